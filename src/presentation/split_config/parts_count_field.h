#pragma once

#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QLineEdit;

// The number of parts: digits only; only a whole number above 0 is passed on, so clearing the
// field or typing 0 keeps the last positive count in force.
class PartsCountField : public QWidget {
    Q_OBJECT
public:
    using Callback = std::function<void(qint64)>;

    // Every part becomes a clip; more are refused with a message.
    static constexpr qint64 kMaximum = 10'000;

    PartsCountField(std::optional<qint64> initial, Callback onChanged, QWidget *parent = nullptr);

    QLineEdit *field() const { return m_field; }
    QString capMessage() const;

private:
    void onEdited();
    void showCap(bool over);

    Callback m_onChanged;
    QLineEdit *m_field = nullptr;
    QLabel *m_cap = nullptr;
};
