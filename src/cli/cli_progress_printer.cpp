/*
 * Turns job values into lines on two C streams, as compact JSON objects or as translated plain
 * text, depending on the mode given at construction. Progress lines and summary entries share one
 * set of common fields. Progress lines then add counts and the newest clip, found by comparing
 * with counts remembered per job id, while the summary lists the clips in full. In JSON mode notes
 * move to the error stream, so the output stream carries nothing but JSON. The dry-run methods
 * write JSON in both modes.
 */
#include "cli/cli_progress_printer.h"

#include "core/format_utils.h"
#include "core/paths.h"

#include <QCoreApplication>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>

#include <cmath>

namespace {

// Keeps the fraction: 2500000 microseconds become 2.5.
double seconds(std::chrono::microseconds d)
{
    return double(d.count()) / 1e6;
}

// One JSON value as text: Qt writes only whole documents, so it goes inside an array first.
QString jsonText(const QJsonValue &value)
{
    // Compact output has no spaces or line breaks, so cutting one byte off each end removes just
    // the array's brackets: ["a"] becomes "a", with its quotes and escapes intact.
    const QByteArray wrapped = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(wrapped.mid(1, wrapped.size() - 2));
}

// QJsonObject sorts its keys; a line is written in the documented field order instead.
QString orderedObject(const QList<std::pair<QString, QJsonValue>> &fields)
{
    // The order holds for the top level. A nested object, such as the newest clip, still gets its
    // keys sorted by Qt.
    QStringList parts;
    for (const auto &[key, value] : fields)
        parts.append(jsonText(key) + QLatin1Char(':') + jsonText(value));
    return QLatin1Char('{') + parts.join(QLatin1Char(',')) + QLatin1Char('}');
}

// A tag that names, at the call, what the number counts; countText doesn't read its value.
enum class Count { written };

// Correct English without a translation loaded, and still one text per form for translators.
QString countText(qsizetype n, Count)
{
    // translate takes the count as an int. With no catalogue loaded it just replaces %n, so one
    // shared text would give "1 clips written"; 0 takes the plural form.
    const int count = int(n);
    return count == 1 ? QCoreApplication::translate("CliProgressPrinter", "%n clip written", nullptr, count)
                      : QCoreApplication::translate("CliProgressPrinter", "%n clips written", nullptr, count);
}

QString statusText(JobStatus status)
{
    // The status name itself is the source text, so it comes back unchanged when no translation
    // matches.
    return QCoreApplication::translate("JobStatus", jobStatusName(status).toLatin1().constData());
}

QString fixed(double v, int decimals)
{
    // The 'f' format avoids exponents and keeps trailing zeros, and the decimal point doesn't
    // depend on the locale: 1.5 with two decimals gives "1.50".
    return QString::number(v, 'f', decimals);
}

} // namespace

// The streams are borrowed: they aren't closed here and must stay open as long as the printer is
// used.
CliProgressPrinter::CliProgressPrinter(bool json, std::FILE *out, std::FILE *err) : m_json(json), m_out(out), m_err(err)
{}

QList<std::pair<QString, QJsonValue>> CliProgressPrinter::progressFields(const ProcessingJob &job)
{
    // Only the newest clip goes into a progress line: repeating every path in every line grows
    // with the square of the clip count. The summary lists them all.
    QJsonValue newest(QJsonValue::Null);
    // An id not seen before counts as 0. A failure takes precedence: if the last line saw 3
    // written and 0 failed, and now there are 4 and 1, newestClip is the failure, while
    // completedCount still shows 4.
    if (job.failedFiles.size() > m_failedSeen.value(job.id))
        newest = QJsonObject{{QStringLiteral("path"), job.failedFiles.last().outputPath},
                             {QStringLiteral("reason"), job.failedFiles.last().reason}};
    else if (job.completedFiles.size() > m_writtenSeen.value(job.id))
        newest = QJsonObject{{QStringLiteral("path"), job.completedFiles.last()}};
    // Stored after the comparison above, which would otherwise find nothing new. Call this method
    // once per printed line: a second call with an unchanged job gives a null newestClip.
    m_failedSeen.insert(job.id, job.failedFiles.size());
    m_writtenSeen.insert(job.id, job.completedFiles.size());
    QList<std::pair<QString, QJsonValue>> fields = commonFields(job);
    fields.append({{QStringLiteral("completedCount"), qint64(job.completedFiles.size())},
                   {QStringLiteral("failedCount"), qint64(job.failedFiles.size())},
                   {QStringLiteral("newestClip"), newest}});
    // The key is left out when there is no reason, unlike newestClip, which is then written as
    // null.
    if (!job.failureReason.isEmpty()) fields.append({QStringLiteral("reason"), job.failureReason});
    return fields;
}

// Reads no remembered counts, so building a summary entry doesn't affect what the next progress
// line calls new.
QList<std::pair<QString, QJsonValue>> CliProgressPrinter::updateFields(const ProcessingJob &job)
{
    QJsonArray failed;
    for (const ClipFailure &f : job.failedFiles) {
        QJsonObject entry{{QStringLiteral("path"), f.outputPath}, {QStringLiteral("reason"), f.reason}};
        if (!f.details.isEmpty()) entry.insert(QStringLiteral("details"), f.details);
        failed.append(entry);
    }
    QList<std::pair<QString, QJsonValue>> fields = commonFields(job);
    // Each written clip as it was written: its real length (a copy cuts on key frames) and size.
    QJsonArray completed;
    for (qsizetype i = 0; i < job.completedFiles.size(); ++i) {
        const QString &path = job.completedFiles.at(i);
        // Paths and written clips are matched by position. If writtenClips is shorter, the missing
        // entry is replaced by one with zero length and zero bytes, so the path is still listed.
        const WrittenClip clip = job.writtenClips.value(i, WrittenClip{path, {}, 0});
        completed.append(QJsonObject{{QStringLiteral("path"), path},
                                     {QStringLiteral("duration"), seconds(clip.duration)},
                                     {QStringLiteral("bytes"), clip.bytes}});
    }
    fields.append({{QStringLiteral("completed"), completed}, {QStringLiteral("failed"), failed}});
    return fields;
}

// Unknown values such as eta are written as null instead of being left out, so a reader finds the
// same keys in each line.
QList<std::pair<QString, QJsonValue>> CliProgressPrinter::commonFields(const ProcessingJob &job)
{
    const JobProgress &p = job.progress;
    return {
        {QStringLiteral("job"), job.id},
        {QStringLiteral("file"), job.mediaFile.path},
        {QStringLiteral("folder"), job.outputFolder},
        {QStringLiteral("status"), jobStatusName(job.status)},
        {QStringLiteral("currentClip"), p.currentClip},
        {QStringLiteral("totalClips"), p.totalClips},
        {QStringLiteral("percent"), p.percent},
        {QStringLiteral("speed"), p.speed},
        {QStringLiteral("elapsed"), seconds(p.elapsed)},
        {QStringLiteral("eta"), p.eta ? QJsonValue(seconds(*p.eta)) : QJsonValue(QJsonValue::Null)},
        // The search for faces before any clip: its own step, with its own percent.
        {QStringLiteral("facesPercent"), p.facesPercent ? QJsonValue(*p.facesPercent) : QJsonValue(QJsonValue::Null)},
    };
}

QJsonObject CliProgressPrinter::updateObject(const ProcessingJob &job)
{
    // A QJsonObject sorts its keys, so the order of updateFields is lost here and a summary entry
    // comes out alphabetically.
    QJsonObject object;
    for (const auto &[key, value] : updateFields(job))
        object.insert(key, value);
    return object;
}

// Appends just the parts that are known, so a job without clips, speed or eta gets a shorter line.
// Clip 4 of 10 at 35.2 percent with speed 1.5 adds ", clip 4/10, 35%, 1.50x".
QString CliProgressPrinter::updateLine(const ProcessingJob &job, qsizetype jobNumber, qsizetype jobCount)
{
    const JobProgress &p = job.progress;
    QString line;
    // A single job needs no number; the second of three starts with "[2/3] ".
    if (jobCount > 1)
        line += QLatin1Char('[') + QString::number(jobNumber) + QLatin1Char('/') + QString::number(jobCount) +
                QStringLiteral("] ");
    line += Paths::fileName(job.mediaFile.path) + QStringLiteral(": ") + statusText(job.status);
    if (p.facesPercent) line += tr(", finding faces %1%").arg(fixed(*p.facesPercent, 0));
    if (p.totalClips > 0) {
        line += tr(", clip %1/%2, %3%").arg(p.currentClip).arg(p.totalClips).arg(fixed(p.percent, 0));
    }
    if (p.speed > 0) line += QStringLiteral(", ") + fixed(p.speed, 2) + QLatin1Char('x');
    line += tr(", elapsed %1").arg(FormatUtils::duration(p.elapsed));
    if (p.eta) line += tr(", eta %1").arg(FormatUtils::duration(*p.eta));
    if (!job.failedFiles.isEmpty()) line += tr(", %n failed", nullptr, int(job.failedFiles.size()));
    if (!job.failureReason.isEmpty()) line += QStringLiteral(": ") + job.failureReason;
    return line;
}

// The job number and count appear in plain text alone; JSON lines identify the job by its id. The
// remembered counts change in JSON mode only.
void CliProgressPrinter::update(const ProcessingJob &job, qsizetype jobNumber, qsizetype jobCount)
{
    if (m_json)
        writeLine(m_out, orderedObject(progressFields(job)));
    else
        writeLine(m_out, updateLine(job, jobNumber, jobCount));
}

void CliProgressPrinter::plannedCommand(qsizetype jobNumber, qint64 clipIndex, const QString &program,
                                        const QStringList &arguments)
{
    // The arguments stay a JSON array, so one that contains spaces remains a single item and needs
    // no shell quoting.
    writeLine(m_out, orderedObject({{QStringLiteral("job"), qint64(jobNumber)},
                                    {QStringLiteral("clip"), clipIndex},
                                    {QStringLiteral("program"), program},
                                    {QStringLiteral("args"), QJsonArray::fromStringList(arguments)}}));
}

void CliProgressPrinter::plannedCut(qsizetype jobNumber, const ClipSpec &clip)
{
    // Times are kept as microseconds and written as seconds: a start of 90500000 becomes 90.5.
    writeLine(m_out, orderedObject({{QStringLiteral("job"), qint64(jobNumber)},
                                    {QStringLiteral("clip"), clip.index},
                                    {QStringLiteral("start"), double(clip.start.count()) / 1e6},
                                    {QStringLiteral("duration"), double(clip.duration.count()) / 1e6}}));
}

void CliProgressPrinter::plannedSnap(qsizetype jobNumber, qsizetype cutNumber, const CutPlanner::SnappedCut &cut)
{
    writeLine(m_out, orderedObject({{QStringLiteral("job"), qint64(jobNumber)},
                                    {QStringLiteral("cut"), qint64(cutNumber)},
                                    {QStringLiteral("planned"), double(cut.planned.count()) / 1e6},
                                    {QStringLiteral("chosen"), double(cut.chosen.count()) / 1e6},
                                    {QStringLiteral("reason"), CutPlanner::reasonText(cut)}}));
}

void CliProgressPrinter::plannedPass(qsizetype jobNumber, qsizetype clipCount, qsizetype requestedCount,
                                     const QString &program, const QStringList &arguments)
{
    // The caller decides what was requested. A re-encode passes this run's own clip count; a copy
    // passes the count for the whole plan, so several runs of one copy repeat the same number.
    writeLine(m_out, orderedObject({{QStringLiteral("job"), qint64(jobNumber)},
                                    {QStringLiteral("clips"), qint64(clipCount)},
                                    {QStringLiteral("requested"), qint64(requestedCount)},
                                    {QStringLiteral("program"), program},
                                    {QStringLiteral("args"), QJsonArray::fromStringList(arguments)}}));
}

void CliProgressPrinter::summary(const QList<JobOutcome> &jobs, const QList<SkippedFile> &skippedFiles,
                                 const std::optional<QString> &zipPath)
{
    // JSON mode writes the whole summary as one line and returns; the keys error and zip appear
    // only when there is a value for them.
    if (m_json) {
        QJsonArray list;
        for (const JobOutcome &o : jobs) {
            QJsonObject entry = updateObject(o.job);
            if (o.error) entry.insert(QStringLiteral("error"), *o.error);
            list.append(entry);
        }
        QJsonArray skipped;
        for (const SkippedFile &file : skippedFiles)
            skipped.append(QJsonObject{{QStringLiteral("path"), file.path}, {QStringLiteral("reason"), file.reason}});
        QJsonObject summary{{QStringLiteral("summary"), list}, {QStringLiteral("skipped"), skipped}};
        if (zipPath) summary.insert(QStringLiteral("zip"), *zipPath);
        writeLine(m_out, QString::fromUtf8(QJsonDocument(summary).toJson(QJsonDocument::Compact)));
        return;
    }

    writeLine(m_out, tr("Summary:"));
    for (const JobOutcome &o : jobs) {
        const ProcessingJob &job = o.job;
        // For 9 written and 1 failed clip of a completed job: "  a.mp4 -> /out/a: 9 clips written,
        // 1 failed".
        QString line = QStringLiteral("  ") + Paths::fileName(job.mediaFile.path) + QStringLiteral(" -> ") +
                       job.outputFolder + QStringLiteral(": ") + countText(job.completedFiles.size(), Count::written);
        if (!job.failedFiles.isEmpty()) line += tr(", %n failed", nullptr, int(job.failedFiles.size()));
        // An error hides the status text, and a completed job gets neither, since its clip count
        // says enough.
        if (o.error)
            line += tr(", failed");
        else if (job.status != JobStatus::completed)
            line += QStringLiteral(", ") + statusText(job.status);
        writeLine(m_out, line);
        // The three texts go into one arg call, which fills the markers together, so a "%2" inside
        // a file name isn't taken for a marker.
        for (const WrittenClip &clip : job.writtenClips) {
            // Beside a limit, a size is in the limit's decimal units.
            writeLine(m_out, tr("    %1  %2  %3")
                                 .arg(Paths::fileName(clip.path), FormatUtils::duration(clip.duration),
                                      job.splitConfig.maxClipBytes
                                          ? FormatUtils::sizeWithinLimit(clip.bytes, *job.splitConfig.maxClipBytes)
                                          : FormatUtils::bytes(clip.bytes)));
        }
        for (const ClipFailure &f : job.failedFiles) {
            writeLine(m_out, tr("    failed %1: %2").arg(Paths::fileName(f.outputPath), f.reason));
            if (!f.details.isEmpty()) writeLine(m_out, tr("      ffmpeg said: %1").arg(f.details));
        }
        for (const QString &note : job.notes)
            writeLine(m_out, tr("    note: %1").arg(note));
        if (o.error) writeLine(m_out, tr("    reason: %1").arg(*o.error));
    }
    for (const SkippedFile &file : skippedFiles)
        writeLine(m_out, tr("  skipped (%1): %2").arg(file.reason, file.path));
    if (zipPath) writeLine(m_out, tr("ZIP created: %1").arg(*zipPath));
}

void CliProgressPrinter::note(const QString &line)
{
    // A plain sentence among the JSON lines would break a reader that parses line by line.
    writeLine(m_json ? m_err : m_out, line);
}

void CliProgressPrinter::error(const QString &line)
{
    writeLine(m_err, QStringLiteral("vorlane-cli: ") + line);
}

void CliProgressPrinter::writeLine(std::FILE *stream, const QString &line)
{
    // The length is passed on explicitly, so the bytes are written without relying on a
    // terminating zero.
    const QByteArray bytes = line.toUtf8() + '\n';
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
    // Output to a pipe or file is normally buffered in blocks; flushing lets a reader follow the
    // progress line by line.
    std::fflush(stream);
}
