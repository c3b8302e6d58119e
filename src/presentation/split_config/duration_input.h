#pragma once

#include <QWidget>

#include <chrono>
#include <functional>

class QLabel;
class QLineEdit;

// Hours, minutes and seconds in three digit-only fields. Every change passes the composed length
// on; minutes and seconds above 59 simply add up. The fields are written only when it is set up.
class DurationInput : public QWidget {
    Q_OBJECT
public:
    using Callback = std::function<void(std::chrono::microseconds)>;

    // Longer clip lengths are refused with a message and reported as invalid.
    static constexpr std::chrono::hours kMaximum{99};

    DurationInput(std::chrono::microseconds initial, Callback onChanged, QWidget *parent = nullptr);

    QLineEdit *hoursField() const { return m_hours; }
    QLineEdit *minutesField() const { return m_minutes; }
    QLineEdit *secondsField() const { return m_seconds; }
    // The cap's message; empty when hidden.
    QString capMessage() const;

    // False while the field shows a value above the cap: nothing was passed on for it.
    bool isValid() const { return m_valid; }

signals:
    void validityChanged(bool valid);

private:
    QLineEdit *field(const QString &label);
    void onEdited(QLineEdit *field);
    void emitDuration();
    void showCap(bool over);

    Callback m_onChanged;
    QLineEdit *m_hours = nullptr;
    QLineEdit *m_minutes = nullptr;
    QLineEdit *m_seconds = nullptr;
    QLabel *m_cap = nullptr;
    bool m_valid = true;
};
