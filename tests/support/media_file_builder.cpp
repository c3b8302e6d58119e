/*
 * Fills a MediaFile step by step, each setter returning the builder so that calls chain; fields
 * left unset keep their defaults.
 */
#include "support/media_file_builder.h"

MediaFileBuilder::MediaFileBuilder(const QString &path)
{
    m_media.path = path;
    // A missing separator counts as -1, so for "a.mp4" the name starts at 0 and is kept whole.
    // With both kinds, as in "C:\x/a.mp4", the later one (index 4) wins.
    const qsizetype cut = std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    m_media.fileName = path.mid(cut + 1);
}

MediaFileBuilder &MediaFileBuilder::sized(qint64 bytes)
{
    m_media.sizeBytes = bytes;
    return *this;
}

MediaFileBuilder &MediaFileBuilder::lasting(std::chrono::microseconds duration)
{
    m_media.duration = duration;
    return *this;
}

MediaFileBuilder &MediaFileBuilder::video(qint64 width, qint64 height, double frameRate, const QString &codec)
{
    m_media.width = width;
    m_media.height = height;
    m_media.frameRate = frameRate;
    m_media.videoCodec = codec;
    return *this;
}

MediaFileBuilder &MediaFileBuilder::audio(const QString &codec)
{
    m_media.audioCodec = codec;
    return *this;
}
