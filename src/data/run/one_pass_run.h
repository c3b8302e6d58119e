#pragma once

#include "data/run/clip_verifier.h"
#include "data/run/clip_writing.h"
#include "domain/models/clip_spec.h"

#include <QCoreApplication>
#include <QHash>
#include <QList>
#include <QString>

class JobRun;

// Writes many clips with one encoder run: a stream copy through the segment muxer, which names
// each clip as it closes it, or a re-encode of short clips. Runs follow each other until the plan
// is done, each as long as a command line can hold. A copy whose sound is cut apart from its
// picture writes both as pieces, and joins each clip's pieces once the run has ended.
class OnePassRun : public ClipWriting {
    Q_DECLARE_TR_FUNCTIONS(OnePassRun)

public:
    explicit OnePassRun(JobRun &run) : m_run(run) {}

    void startNextRun() override;
    bool takeLine(const QString &line) override;
    std::optional<std::chrono::microseconds> timeInClip(std::chrono::microseconds runTime) const override;
    void cleanUp() override;

private:
    bool joinsSound() const { return !m_piecesFolder.isEmpty(); }
    // The muxer has closed the clip being written; false when the run stopped.
    bool clipClosed();
    void runExited(int exitCode);
    // Removes the files of the clips from the current one up to (not including) the given one.
    void removeUnwrittenClips(qsizetype to);
    // Where the run writes the clip at this position of the plan: the clip under the muxer's
    // name, or its picture piece when the sound is joined to it afterwards.
    QString filePath(qsizetype position) const;
    // The plan position of the clip the muxer writes under this name; -1 for none.
    qsizetype positionOf(const QString &workingName) const;
    // A whole clip takes its name from the user's template; the verdict fails when it cannot.
    void giveFinalName(const ClipSpec &clip, ClipVerifier::Verdict &verdict);
    // The segment list's file name, when the line is one of its entries ("Part-3.mp4,0.0,2.0").
    QString listedFileName(const QString &line) const;
    // The muxer's list names a file that is not the clip being written: a cut nobody planned.
    void unplannedFileClosed(const QString &fileName);
    // A clip the muxer reports as failed after all (by the name it wrote it under), whether
    // counted as written or waiting for its join.
    void failClosedClip(const QString &fileName, const ClipVerifier::Verdict &verdict);
    // A clip whose pieces the copy has closed: its picture and sound are joined once the run ends.
    void queueJoin();
    // The run's clips are all closed or failed: their pieces are joined, then the next run starts.
    void runDone();
    void joinNext();
    void joinExited(int exitCode);
    void removePieces(qsizetype from, qsizetype to);
    // One sentence, for a clip the muxer did not close where the plan cut.
    static ClipVerifier::Verdict notCutWherePlanned();

    JobRun &m_run;
    // The clips the running encoder run writes: from m_passStart up to m_passEnd.
    qsizetype m_passStart = 0;
    qsizetype m_passEnd = 0;
    // Where the running encoder run started in the source.
    std::chrono::microseconds m_passOrigin{0};
    // Clips the muxer reported it could not finish before naming them as closed, by file name.
    QHash<QString, ClipVerifier::Verdict> m_failedBeforeClosed;
    // The closed clip's length from the segment list's start and end; -1 when unknown.
    std::chrono::microseconds m_closedLength{-1};

    // Set while a copy writes pieces: the folder that holds them, and the plan positions of the
    // clips whose pieces are complete and wait for their join, with their lengths.
    QString m_piecesFolder;
    QList<qsizetype> m_joins;
    QHash<qsizetype, std::chrono::microseconds> m_joinLengths;
    // The clips the running join writes; one at a time once a run for several has failed.
    QList<qsizetype> m_joining;
    bool m_joinSingly = false;
    QList<ClipSpec> m_piecesPass;
    bool m_piecesPassEndsPlan = false;
};
