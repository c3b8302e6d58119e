/*
 * Answers an encoder query either with a ready future or with a promise that stays open until
 * answerNow() fills it.
 */
#include "support/controlled_encoder_detector.h"

namespace {
const FFmpegBinaryLocator &unusedLocator()
{
    static const FFmpegBinaryLocator locator;
    return locator;
}
} // namespace

ControlledEncoderDetector::ControlledEncoderDetector(QString answer)
    : HardwareAccelDetector(unusedLocator()), m_answer(std::move(answer))
{}

ControlledEncoderDetector::~ControlledEncoderDetector()
{
    // A query still held is finished without a result, so whoever watches its future is not left
    // waiting.
    if (m_pending) m_pending->finish();
}

QFuture<QString> ControlledEncoderDetector::detectVideoEncoder()
{
    ++calls;
    if (!holdAnswer) return QtFuture::makeReadyFuture(m_answer);
    m_pending = std::make_unique<QPromise<QString>>();
    m_pending->start();
    return m_pending->future();
}

void ControlledEncoderDetector::answerNow()
{
    if (!m_pending) return;
    m_pending->addResult(m_answer);
    m_pending->finish();
    m_pending.reset();
}
