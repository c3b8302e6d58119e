/*
 * Lends out the detector returned last, or a new one when none is idle.
 */
#include "data/analyze/face_detector_pool.h"

#include <QMutexLocker>

std::unique_ptr<FaceDetector> FaceDetectorPool::take()
{
    {
        const QMutexLocker lock(&m_mutex);
        if (!m_idle.empty()) {
            std::unique_ptr<FaceDetector> detector = std::move(m_idle.back());
            m_idle.pop_back();
            return detector;
        }
    }
    // Built after the lock is released, so other workers need not wait for it.
    return std::make_unique<FaceDetector>();
}

void FaceDetectorPool::giveBack(std::unique_ptr<FaceDetector> detector)
{
    const QMutexLocker lock(&m_mutex);
    m_idle.push_back(std::move(detector));
}
