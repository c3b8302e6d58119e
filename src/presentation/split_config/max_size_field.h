#pragma once

#include <QWidget>

#include <functional>
#include <optional>

class QDoubleSpinBox;
class ToggleSwitch;

// "Max size per clip": off, or a size in megabytes as upload limits count them (1 MB = 1,000,000
// bytes). Every change goes out at once; none means no limit.
class MaxSizeField : public QWidget {
    Q_OBJECT
public:
    using Callback = std::function<void(std::optional<qint64>)>;

    MaxSizeField(Callback onChanged, QWidget *parent = nullptr);

    // Shows the limit in force without telling anyone.
    void showLimit(std::optional<qint64> bytes);
    ToggleSwitch *sizeSwitch() const { return m_switch; }
    QDoubleSpinBox *megabytes() const { return m_megabytes; }

private:
    void tell();

    Callback m_onChanged;
    ToggleSwitch *m_switch = nullptr;
    QDoubleSpinBox *m_megabytes = nullptr;
};
