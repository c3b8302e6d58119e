#pragma once

#include "data/analyze/face_detector.h"

#include <QMutex>

#include <memory>
#include <vector>

// Detectors for the worker threads: each search borrows one and gives it back, so a detector is
// built once per thread that searches at the same time, never per picture.
class FaceDetectorPool {
public:
    std::unique_ptr<FaceDetector> take();
    void giveBack(std::unique_ptr<FaceDetector> detector);

private:
    QMutex m_mutex;
    std::vector<std::unique_ptr<FaceDetector>> m_idle;
};
