#pragma once

#include "data/plan/cut_planner.h"

#include "domain/models/clip_spec.h"
#include "domain/models/processing_job.h"
#include "wizard/wizard_state.h"

#include <QCoreApplication>
#include <QHash>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>

#include <cstdio>
#include <optional>
#include <utility>

// Writes what a command-line run has to say: one line per job update (JSON or plain text),
// the dry run's command lines and the closing summary.
class CliProgressPrinter {
    Q_DECLARE_TR_FUNCTIONS(CliProgressPrinter)

public:
    CliProgressPrinter(bool json, std::FILE *out, std::FILE *err);

    // jobNumber counts from 1; jobCount is the number of jobs of the run.
    void update(const ProcessingJob &job, qsizetype jobNumber, qsizetype jobCount);
    // One clip of a dry run: {"job": n, "clip": index, "program": path, "args": [...]}.
    void plannedCommand(qsizetype jobNumber, qint64 clipIndex, const QString &program, const QStringList &arguments);
    // One real cut of a dry run's stream copy: {"job": n, "clip": index, "start": s, "duration": s}.
    void plannedCut(qsizetype jobNumber, const ClipSpec &clip);
    // Where a cut between two clips was planned, where it went to reach a natural break, and why.
    void plannedSnap(qsizetype jobNumber, qsizetype cutNumber, const CutPlanner::SnappedCut &cut);
    // The one run that writes all clips of a stream copy: {"job": n, "clips": count, "requested":
    // count asked for, "program": path, "args": [...]}.
    void plannedPass(qsizetype jobNumber, qsizetype clipCount, qsizetype requestedCount, const QString &program,
                     const QStringList &arguments);

    struct JobOutcome {
        ProcessingJob job;
        std::optional<QString> error; // the run ended with an error after this last value
    };
    // skippedFiles: the files that got no job, each with its reason.
    void summary(const QList<JobOutcome> &jobs, const QList<SkippedFile> &skippedFiles,
                 const std::optional<QString> &zipPath);

    // A line for the user that is not an error: stdout in plain mode, stderr beside JSON.
    void note(const QString &line);
    // One line on stderr, prefixed with the program name.
    void error(const QString &line);

    // The fields of one job in the summary, in the order they are written.
    static QList<std::pair<QString, QJsonValue>> updateFields(const ProcessingJob &job);
    // The fields of one progress line: counts and only the clip that is new since the last line.
    QList<std::pair<QString, QJsonValue>> progressFields(const ProcessingJob &job);
    static QJsonObject updateObject(const ProcessingJob &job);
    static QString updateLine(const ProcessingJob &job, qsizetype jobNumber, qsizetype jobCount);

private:
    // What a progress line and a summary entry both say of a job, first and in this order.
    static QList<std::pair<QString, QJsonValue>> commonFields(const ProcessingJob &job);

    void writeLine(std::FILE *stream, const QString &line);

    // Per job id: how many clips the previous progress line had seen.
    QHash<QString, qsizetype> m_writtenSeen;
    QHash<QString, qsizetype> m_failedSeen;
    bool m_json;
    std::FILE *m_out;
    std::FILE *m_err;
};
