#pragma once

#include <QImage>
#include <QSize>

// The blurred background of a frame as the encoder makes it, for the canvas: the picture scaled
// to cover the frame at the background's small size, blurred by the same recursive filter as
// the encoder's gblur and darkened as its lutyuv darkens the brightness. The result has that
// small size; scaled up to the canvas it is the clip's background in miniature.
class BlurredBackground {
public:
    BlurredBackground() = delete;

    // A null image for a null picture or an empty frame.
    static QImage render(const QImage &picture, QSize frame);
};
