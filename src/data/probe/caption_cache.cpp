/*
 * Puts shared reads in front of another caption reader, keyed by the file that holds the captions
 * plus a text for what else shapes the result; any other source goes straight to that reader.
 */
#include "data/probe/caption_cache.h"

CaptionCache::CaptionCache(CaptionReading &reader, QObject *parent) : QObject(parent), m_reader(reader) {}

QFuture<Captions> CaptionCache::captions(const MediaFile &media, const CaptionConfig &config)
{
    const auto read = [this, &media, &config] { return m_reader.captions(media, config); };
    // Whether every caption lies past the end depends on the source's length too.
    const QString length = QString::number(media.duration.count());
    if (config.source == CaptionSource::file)
        return m_reads.get(config.filePath, QStringLiteral("captions for %1 us").arg(length), this, read);
    // The length is left out of this key, as it belongs to the same file as the track.
    if (config.source == CaptionSource::track)
        return m_reads.get(media.path, QStringLiteral("subtitle track %1").arg(config.track), this, read);
    return read();
}

void CaptionCache::cancel()
{
    m_reads.forgetRunning();
    m_reader.cancel();
}
