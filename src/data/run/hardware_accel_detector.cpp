#include "data/run/hardware_accel_detector.h"

#include "core/await_future.h"
#include "core/errors.h"
#include "data/plan/ffmpeg_command_builder.h"

#include <QPromise>

#include <memory>

namespace {

const QString fallbackEncoder = QStringLiteral("libx264");

// Hardware encoders have minimum frame sizes (NVENC refuses anything below about 145 pixels);
// the trial frame must be one that every candidate accepts.
const QString trialSource = QStringLiteral("color=c=black:s=256x256:d=0.1");

} // namespace

HardwareAccelDetector::HardwareAccelDetector(const FFmpegBinaryLocator &locator, QObject *parent)
    : QObject(parent), m_locator(locator)
{}

QStringList HardwareAccelDetector::candidates()
{
    return {QStringLiteral("h264_nvenc"), QStringLiteral("h264_qsv"), QStringLiteral("h264_amf")};
}

QFuture<QString> HardwareAccelDetector::detectVideoEncoder()
{
    if (m_cached) return QtFuture::makeReadyFuture(QString(*m_cached));

    auto promise = std::make_shared<QPromise<QString>>();
    promise->start();
    QFuture<QString> future = promise->future();
    tryCandidate(0, promise);
    return future;
}

void HardwareAccelDetector::cancel()
{
    m_trials.cancel();
}

void HardwareAccelDetector::tryCandidate(qsizetype index, const std::shared_ptr<QPromise<QString>> &promise)
{
    const QStringList names = candidates();
    if (index >= names.size()) {
        m_cached = fallbackEncoder;
        promise->addResult(fallbackEncoder);
        promise->finish();
        return;
    }
    const QString encoder = names.at(index);
    // One trial after the other: encoders share the same device and driver.
    awaitFuture(canActuallyEncode(encoder), this, [this, index, encoder, promise](FutureOutcome<bool> outcome) {
        if (outcome.error) {
            // Only a cancel ends a trial with an error; the next detection starts afresh.
            promise->setException(outcome.error);
            promise->finish();
            return;
        }
        if (!*outcome.value) {
            tryCandidate(index + 1, promise);
            return;
        }
        m_cached = encoder;
        promise->addResult(encoder);
        promise->finish();
    });
}

QFuture<bool> HardwareAccelDetector::canActuallyEncode(const QString &encoder)
{
    // The very options the clips will use, so an encoder that refuses them fails here already.
    const QStringList arguments = QStringList{QStringLiteral("-hide_banner"),
                                              QStringLiteral("-loglevel"),
                                              QStringLiteral("error"),
                                              QStringLiteral("-f"),
                                              QStringLiteral("lavfi"),
                                              QStringLiteral("-i"),
                                              trialSource,
                                              QStringLiteral("-frames:v"),
                                              QStringLiteral("1"),
                                              QStringLiteral("-c:v"),
                                              encoder} +
                                  FFmpegCommandBuilder::videoEncoderOptions(encoder) +
                                  QStringList{QStringLiteral("-f"), QStringLiteral("null"), QStringLiteral("-")};

    return m_trials.run(m_locator.ffmpegPath(), arguments)
        .then([](const ProcessResult &result) { return result.succeeded(); })
        .onFailed([](const ProcessException &e) {
            // A trial that cannot start or hangs proves the encoder unusable; a cancel goes on up.
            if (e.kind() == ProcessException::Kind::cancelled) throw e;
            return false;
        });
}
