#pragma once

#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QLineEdit;

// The number of parts: digits only; only a whole number above 0 is passed on, so clearing the
// field or typing 0 keeps the last positive count in force. A number above the cap is refused
// and reported, so that the screen does not go on with a count the field no longer shows.
class PartsCountField : public QWidget {
    Q_OBJECT
public:
    using Callback = std::function<void(qint64)>;

    // Every part becomes a clip; more are refused with a message.
    static constexpr qint64 kMaximum = 10'000;

    PartsCountField(std::optional<qint64> initial, Callback onChanged, QWidget *parent = nullptr);

    QLineEdit *field() const { return m_field; }
    QString capMessage() const;

    // False while the field shows a value above the cap: nothing was passed on for it.
    bool isValid() const { return m_valid; }

signals:
    void validityChanged(bool valid);

private:
    void onEdited();
    void showCap(bool over);

    Callback m_onChanged;
    QLineEdit *m_field = nullptr;
    QLabel *m_cap = nullptr;
    bool m_valid = true;
};
