#pragma once

#include "core/platform/ffmpeg_binary_locator.h"
#include "data/platform/process_runner.h"
#include "domain/repositories/caption_reading.h"

#include <QCoreApplication>
#include <QStringList>

// Reads captions: a subtitle file on a worker thread, a text subtitle track of the source by one
// encoder run that writes it out as a subtitle script, through the process runner.
class CaptionReader : public CaptionReading {
    Q_DECLARE_TR_FUNCTIONS(CaptionReader)

public:
    explicit CaptionReader(const FFmpegBinaryLocator &locator);

    QFuture<Captions> captions(const MediaFile &media, const CaptionConfig &config) override;
    void cancel() override;

    // A subtitle file larger than this is no subtitle file: it is refused before it is read.
    static constexpr qint64 kLargestFile = 32LL * 1024 * 1024;

    // The encoder's arguments that write the source's stream as a subtitle script to standard output.
    static QStringList trackArguments(const QString &path, qint64 streamIndex);
    // Whether a subtitle codec draws pictures rather than text: those cannot be restyled.
    static bool isBitmapCodec(const QString &codec);
    // Reads and checks a subtitle file; throws CaptionException with the reason it cannot be used.
    static Captions readFile(const QString &path, std::chrono::microseconds sourceLength);
    // What to tell the user of captions that start after the end of the source, which no clip
    // shows; empty when there are none.
    static QString lateCaptionsNote(const Captions &captions, std::chrono::microseconds sourceLength);
    // Refuses captions none of which lie within the source: they belong to another video.
    static void checkWithin(const Captions &captions, std::chrono::microseconds sourceLength);

private:
    const FFmpegBinaryLocator &m_locator;
    ProcessRunner m_processes;
};
