#pragma once

#include <QCheckBox>

// An on/off setting drawn as a switch: a track with a knob, left of the text. Off shows an
// outlined track, on a filled one, both taken from the palette so that light and dark schemes
// keep it visible. It stays a check box for keyboard, accessibility and tests.
class ToggleSwitch : public QCheckBox {
    Q_OBJECT
public:
    explicit ToggleSwitch(const QString &text, QWidget *parent = nullptr);

    static constexpr int kTrackWidth = 36;
    static constexpr int kTrackHeight = 20;
    static constexpr int kTextGap = 10;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    bool hitButton(const QPoint &pos) const override;
};
