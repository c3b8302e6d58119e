#pragma once

#include "core/shared_reads.h"
#include "domain/repositories/face_finding.h"

#include <QObject>

// Remembers the faces found in each source, so that the canvas, the dry run and the job read a
// file once for them.
class FaceCache : public QObject, public FaceFinding {
    Q_OBJECT
public:
    explicit FaceCache(FaceFinding &finder, QObject *parent = nullptr);

    QFuture<FaceTrack> faces(const MediaFile &media) override;
    // Ends the reads that are running; what was found before stays known.
    void cancel() override;

private:
    FaceFinding &m_finder;
    SharedReads<FaceTrack> m_reads;
};
