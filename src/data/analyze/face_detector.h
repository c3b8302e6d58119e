#pragma once

#include <QByteArray>
#include <QList>
#include <QRectF>
#include <QSize>

#include <memory>

// Finds faces in a grey picture with dlib's HOG detector of frontal faces, which needs no model
// file. Its scanning window is 80 pixels: smaller faces are not found. One detector serves one
// thread at a time; each worker keeps its own.
class FaceDetector {
public:
    FaceDetector();
    ~FaceDetector();
    FaceDetector(const FaceDetector &) = delete;
    FaceDetector &operator=(const FaceDetector &) = delete;

    // The smallest face found, in pixels of the picture searched.
    static constexpr int kSmallestFace = 80;

    // The faces in a picture of 8-bit grey pixels, row after row without padding, as shares of
    // the picture (0 to 1 from its top left). A picture of the wrong size gives none.
    QList<QRectF> find(const QByteArray &gray, QSize size) const;

private:
    struct Scanner;
    std::unique_ptr<Scanner> m_scanner;
};
