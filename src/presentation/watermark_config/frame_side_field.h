#pragma once

#include <QWidget>

#include <functional>

class QLabel;
class QLineEdit;

// A side of a manual frame: digits only, a fresh text each time it is shown, and nothing reported
// while the text is empty (the setting keeps its value) or 0 (no frame can be 0 pixels wide).
class FrameSideField : public QWidget {
    Q_OBJECT
public:
    // The largest side H.264 encoders take; larger frames are not reframed at all.
    static constexpr qint64 kMaxSide = 16384;

    FrameSideField(const QString &label, const QString &name, std::function<void(qint64)> onValue,
                   std::function<void()> onValidity, QWidget *parent = nullptr);

    // A new editing session from the stored value, as when the field is first shown.
    void restart(qint64 value);

    bool isValid() const { return m_valid; }
    QLineEdit *edit() const { return m_edit; }

private:
    void edited(const QString &text);
    void setValid(bool valid, const QString &why = {});

    QLineEdit *m_edit = nullptr;
    QLabel *m_error = nullptr;
    std::function<void(qint64)> m_onValue;
    std::function<void()> m_onValidity;
    bool m_valid = true;
};
