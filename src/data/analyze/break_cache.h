#pragma once

#include "core/shared_reads.h"
#include "domain/repositories/break_finding.h"

#include <QObject>

// Remembers the natural breaks found in each source, so that the split screen, the dry run and
// the job itself read a file once for each kind of break.
class BreakCache : public QObject, public BreakFinding {
    Q_OBJECT
public:
    explicit BreakCache(BreakFinding &finder, QObject *parent = nullptr);

    QFuture<NaturalBreaks> naturalBreaks(const MediaFile &media, BreakKinds kinds) override;
    // Ends the reads that are running; what was found before stays known.
    void cancel() override;

private:
    BreakFinding &m_finder;
    SharedReads<NaturalBreaks> m_reads;
};
