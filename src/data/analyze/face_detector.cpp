/*
 * Copies a grey picture into dlib's image type, runs the frontal face detector over it and turns
 * the pixel boxes into shares of the picture. Detector and image sit in one scanner that each
 * search reuses, so two calls on one object must not overlap.
 */
#include "data/analyze/face_detector.h"

#include <dlib/image_processing/frontal_face_detector.h>

#include <algorithm>

struct FaceDetector::Scanner {
    dlib::frontal_face_detector detector = dlib::get_frontal_face_detector();
    // The picture being searched, kept between calls so its memory is reused.
    dlib::array2d<unsigned char> picture;
};

FaceDetector::FaceDetector() : m_scanner(std::make_unique<Scanner>()) {}

FaceDetector::~FaceDetector() = default;

QList<QRectF> FaceDetector::find(const QByteArray &gray, QSize size) const
{
    const qsizetype width = size.width(), height = size.height();
    if (width <= 0 || height <= 0 || gray.size() != width * height) return {};
    dlib::array2d<unsigned char> &picture = m_scanner->picture;
    picture.set_size(long(height), long(width));
    const auto *pixels = reinterpret_cast<const unsigned char *>(gray.constData());
    for (qsizetype y = 0; y < height; ++y)
        std::copy_n(pixels + y * width, width, &picture[long(y)][0]);

    QList<QRectF> faces;
    for (const dlib::rectangle &found : m_scanner->detector(picture)) {
        // The detector's boxes may reach past the picture's edge: clipped to it.
        const double left = std::clamp(double(found.left()), 0.0, double(width));
        const double top = std::clamp(double(found.top()), 0.0, double(height));
        // dlib's right and bottom are the last pixels inside the box, hence the added one: in a
        // picture 640 wide, 560 to 639 becomes 560 to 640, a share of 0.125.
        const double right = std::clamp(double(found.right() + 1), 0.0, double(width));
        const double bottom = std::clamp(double(found.bottom() + 1), 0.0, double(height));
        // A box wholly outside the picture has no area left after clipping.
        if (right <= left || bottom <= top) continue;
        faces.append(QRectF(left / double(width), top / double(height), (right - left) / double(width),
                            (bottom - top) / double(height)));
    }
    return faces;
}
