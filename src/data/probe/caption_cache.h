#pragma once

#include "core/shared_reads.h"
#include "domain/repositories/caption_reading.h"

#include <QObject>

// Remembers the captions read, so that the frame screen and the job read a subtitle file, or
// write out a track, once. A subtitle file counts as the same while its size and modification
// time stay; a track while its source's do.
class CaptionCache : public QObject, public CaptionReading {
    Q_OBJECT
public:
    explicit CaptionCache(CaptionReading &reader, QObject *parent = nullptr);

    QFuture<Captions> captions(const MediaFile &media, const CaptionConfig &config) override;
    // Ends the reads that are running; what was read before stays known.
    void cancel() override;

private:
    CaptionReading &m_reader;
    SharedReads<Captions> m_reads;
};
