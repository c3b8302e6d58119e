#include "data/run/one_pass_run.h"

#include "core/error_text.h"
#include "core/paths.h"
#include "data/plan/clip_names.h"
#include "data/plan/job_planner.h"
#include "data/plan/split_service.h"
#include "data/run/job_run.h"
#include "domain/repositories/storage_accessor.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <utility>

using std::chrono::microseconds;

void OnePassRun::startNextRun()
{
    const ProcessingJob &job = m_run.job();
    const qsizetype position = m_run.position();
    const bool copy = m_run.isStreamCopy();
    const QList<ClipSpec> clips = JobPlanner::clipsForOneRun(m_run.plan(), position, !copy);
    m_passStart = position;
    m_passEnd = position + clips.size();
    m_failedBeforeClosed.clear();
    const bool endsThePlan = m_passEnd >= m_run.plan().size();
    if (copy && JobPlanner::joinsSoundPerClip(job, m_run.recipe())) {
        try {
            m_piecesFolder = m_run.storage()->ensureOutputDirectory(JobPlanner::piecesFolder(job));
        } catch (const std::exception &e) {
            m_run.failJob(tr("The job folder could not be written: %1").arg(ErrorText::forUser(e)));
            return;
        }
        m_piecesPass = clips;
        m_piecesPassEndsPlan = endsThePlan;
    }
    m_run.setOutputPath(filePath(position));
    m_passOrigin = clips.first().start;
    m_run.resetClipTime();
    if (m_run.drawsPartLabel() && !copy &&
        !m_run.writePartLabel(JobPlanner::passLabelText(job, clips, m_run.plan().size())))
        return;
    const QStringList arguments = copy ? JobPlanner::copyCommand(job, m_run.recipe(), clips, endsThePlan)
                                       : JobPlanner::encodeCommand(job, m_run.recipe(), clips, m_run.encoder());
    if (!m_run.startEncoder(arguments, [this](int exitCode) { runExited(exitCode); })) return;
    m_run.reportProgress();
}

bool OnePassRun::takeLine(const QString &line)
{
    // The list (standard output) and the muxer's complaints (standard error) arrive in no fixed
    // order: a failure to end a clip belongs to the clip it names, whether named yet or not.
    if (const auto failed = ClipVerifier::failedClosing(line)) {
        QString name = Paths::fileName(failed->first);
        // A sound piece that could not be finished fails its clip like its picture would.
        if (joinsSound() && name.startsWith(QStringLiteral("Sound-"))) name.replace(0, 6, QStringLiteral("Part-"));
        failClosedClip(name, failed->second);
        return true;
    }
    const QString listed = listedFileName(line);
    if (listed.isEmpty()) return false;
    const QStringList fields = line.split(QLatin1Char(','));
    bool startRead = false, endRead = false;
    const double start = fields.value(1).toDouble(&startRead), end = fields.value(2).toDouble(&endRead);
    // Pieces keep the source's times, where the list's first start says nothing: their clips are
    // as long as the key frames they were planned on.
    m_closedLength = startRead && endRead && end >= start && !joinsSound()
                         ? microseconds(std::llround((end - start) * 1e6))
                         : microseconds(-1);
    const qsizetype position = m_run.position();
    if (position < m_passEnd && listed == ClipNames::workingName(m_run.plan().at(position)))
        clipClosed();
    else
        unplannedFileClosed(listed);
    return true;
}

std::optional<microseconds> OnePassRun::timeInClip(microseconds runTime) const
{
    // The run is still writing its last progress record after its last clip.
    if (m_run.position() >= m_passEnd) return std::nullopt;
    // The run counts its time from where it started in the source.
    return runTime + m_passOrigin - m_run.plan().at(m_run.position()).start;
}

bool OnePassRun::clipClosed()
{
    // After a cancel the muxer still closes the clip it was writing, cut short: it is removed
    // with the rest once the run has ended.
    if (m_run.isCancelled()) return false;
    const ClipSpec &clip = m_run.plan().at(m_run.position());
    const QString name = ClipNames::workingName(clip);
    ClipVerifier::Verdict verdict = m_run.clipCheck().judgeClosedClip(m_run.outputPath());
    if (m_failedBeforeClosed.contains(name)) verdict = m_failedBeforeClosed.take(name);
    if (verdict.written && joinsSound()) {
        queueJoin();
    } else {
        if (verdict.written) giveFinalName(clip, verdict);
        m_run.recordClip(verdict, m_closedLength);
    }
    if (!m_run.reportIfStillWanted()) return false;
    m_run.clipCheck().reset();
    m_run.resetClipTime();
    if (m_run.position() < m_run.plan().size()) m_run.setOutputPath(filePath(m_run.position()));
    return true;
}

void OnePassRun::runExited(int exitCode)
{
    m_run.releaseProcess();
    if (m_run.isCancelled()) {
        removeUnwrittenClips(m_passEnd + 1);
        // Clips whose pieces wait for their join are not written: their pieces go with the rest.
        m_run.finishRun(m_run.position() < m_run.plan().size() && m_joins.isEmpty());
        return;
    }
    if (m_run.position() >= m_passEnd) {
        // This run's clips are all closed: the next run, if any, goes on from here, without the
        // clip this one may have begun where it stopped.
        removeUnwrittenClips(m_passEnd + 1);
        runDone();
        return;
    }
    if (exitCode == 0) {
        // Every cut lies on a key frame, so the muxer names every clip; one it did not name was
        // not cut where planned.
        while (m_run.position() < m_passEnd) {
            m_run.setOutputPath(filePath(m_run.position()));
            m_run.recordClip(notCutWherePlanned(), m_closedLength);
            if (!m_run.reportIfStillWanted()) return;
        }
        removeUnwrittenClips(m_passEnd + 1);
        runDone();
        return;
    }
    const ClipVerifier::Verdict reason = m_run.judgeClip(exitCode);
    if (m_run.position() == m_passStart) {
        // The run failed before its first clip was closed: the same cause would stop a run started
        // at each of its clips again, so all of them fail with it.
        removeUnwrittenClips(m_passEnd + 1);
        while (m_run.position() < m_passEnd) {
            m_run.setOutputPath(filePath(m_run.position()));
            m_run.recordClip(reason, m_closedLength);
        }
        if (!m_run.reportIfStillWanted()) return;
        runDone();
        return;
    }
    // The clip being written fails; the clips after it are written by a new run that starts there.
    m_run.recordClip(reason, m_closedLength);
    if (!m_run.reportIfStillWanted()) return;
    runDone();
}

void OnePassRun::removeUnwrittenClips(qsizetype to)
{
    // The muxer opens a clip only after closing the one before, so at most the current one
    // exists, and the next run's first when this run cut at its end.
    for (qsizetype i = m_run.position(); i < std::min(to, m_run.plan().size()); ++i)
        m_run.removeFile(filePath(i));
    removePieces(m_run.position(), to);
}

void OnePassRun::giveFinalName(const ClipSpec &clip, ClipVerifier::Verdict &verdict)
{
    const QString finalPath = JobPlanner::clipOutputPath(m_run.job(), clip);
    if (finalPath == m_run.outputPath()) return;
    try {
        // Named from the user's template only once whole: until then it is the muxer's name.
        m_run.storage()->renameFile(m_run.outputPath(), finalPath);
    } catch (const std::exception &e) {
        verdict = {false, tr("The clip could not be given its name: %1").arg(ErrorText::forUser(e)), {}};
        return;
    }
    m_run.setOutputPath(finalPath);
}

QString OnePassRun::filePath(qsizetype position) const
{
    const ClipSpec &clip = m_run.plan().at(position);
    return joinsSound() ? JobPlanner::piecePath(m_run.job(), clip, false)
                        : Paths::join(m_run.job().outputFolder, ClipNames::workingName(clip));
}

qsizetype OnePassRun::positionOf(const QString &workingName) const
{
    const QList<ClipSpec> &plan = m_run.plan();
    for (qsizetype i = 0; i < plan.size(); ++i)
        if (ClipNames::workingName(plan.at(i)) == workingName) return i;
    return -1;
}

QString OnePassRun::listedFileName(const QString &line) const
{
    // Only clip names go into the list: "Part-", a number, the clips' extension, then two times.
    const qsizetype comma = line.indexOf(QLatin1Char(','));
    if (comma <= 0 || line.count(QLatin1Char(',')) != 2 || m_run.plan().isEmpty()) return {};
    const QString name = line.left(comma);
    const QString extension = QLatin1Char('.') + SplitService::extensionOf(m_run.plan().first().fileName);
    static const QString prefix = QStringLiteral("Part-");
    if (!name.startsWith(prefix) || !name.endsWith(extension)) return {};
    bool number = false;
    const qint64 index =
        QStringView(name).mid(prefix.size(), name.size() - prefix.size() - extension.size()).toLongLong(&number);
    return number && index > 0 ? name : QString();
}

void OnePassRun::unplannedFileClosed(const QString &fileName)
{
    m_run.removeFile(
        Paths::join(joinsSound() ? JobPlanner::piecesFolder(m_run.job()) : m_run.job().outputFolder, fileName));
    // A run that stops where the next one starts closes one more clip there, which the next run
    // writes again. Any other file means the clip before it was cut short.
    // After a cancel the muxer closes the clip it was writing, and sometimes opens one more.
    const QList<ClipSpec> &plan = m_run.plan();
    const qsizetype position = m_run.position();
    const bool nextRunsClip =
        position == m_passEnd && m_passEnd < plan.size() && fileName == ClipNames::workingName(plan.at(m_passEnd));
    if (nextRunsClip || m_run.isCancelled() || position == 0) return;
    failClosedClip(ClipNames::workingName(plan.at(position - 1)), notCutWherePlanned());
}

void OnePassRun::failClosedClip(const QString &fileName, const ClipVerifier::Verdict &verdict)
{
    const qsizetype named = positionOf(fileName);
    if (named < 0) return;
    const QString path = JobPlanner::clipOutputPath(m_run.job(), m_run.plan().at(named));
    if (m_run.isWritten(path)) {
        m_run.takeBackClip(path, verdict);
        return;
    }
    for (qsizetype i = 0; i < m_joins.size(); ++i) {
        const qsizetype position = m_joins.at(i);
        if (position != named) continue;
        m_joins.removeAt(i);
        m_run.recordFailure(path, verdict);
        removePieces(position, position + 1);
        m_run.reportIfStillWanted();
        return;
    }
    // Not named yet: the clip fails when it is.
    m_failedBeforeClosed.insert(fileName, verdict);
}

void OnePassRun::queueJoin()
{
    m_joins.append(m_run.position());
    m_joinLengths.insert(m_run.position(), m_closedLength);
    m_run.moveToNextClip();
}

void OnePassRun::runDone()
{
    if (!joinsSound()) {
        m_run.writeNext();
        return;
    }
    joinNext();
}

void OnePassRun::joinNext()
{
    if (m_run.isCancelled()) {
        m_run.finishRun();
        return;
    }
    if (m_joins.isEmpty()) {
        // Pieces of failed clips, and the one a run may have begun where it stopped.
        removePieces(m_passStart, m_passEnd + 1);
        m_joinSingly = false;
        m_run.writeNext();
        return;
    }
    m_joining = m_joins.mid(0, m_joinSingly ? 1 : JobPlanner::kJoinsPerRun);
    QList<ClipSpec> clips;
    for (const qsizetype position : std::as_const(m_joining))
        clips.append(m_run.plan().at(position));
    m_run.setOutputPath(JobPlanner::clipOutputPath(m_run.job(), clips.first()));
    m_run.startEncoder(JobPlanner::joinCommand(m_run.job(), m_run.recipe(), m_piecesPass, clips, m_piecesPassEndsPlan),
                       [this](int exitCode) { joinExited(exitCode); });
}

void OnePassRun::joinExited(int exitCode)
{
    m_run.releaseProcess();
    const QList<qsizetype> joined = std::exchange(m_joining, {});
    const auto removeOutputs = [this, &joined] {
        for (const qsizetype position : joined)
            m_run.removeFile(JobPlanner::clipOutputPath(m_run.job(), m_run.plan().at(position)));
    };
    if (m_run.isCancelled()) {
        removeOutputs();
        m_run.finishRun();
        return;
    }
    if (exitCode != 0 && joined.size() > 1) {
        // One bad piece stops the whole run: each clip is joined on its own, so only its own fails.
        removeOutputs();
        m_joinSingly = true;
        joinNext();
        return;
    }
    for (const qsizetype position : joined) {
        const QString path = JobPlanner::clipOutputPath(m_run.job(), m_run.plan().at(position));
        m_run.setOutputPath(path);
        const ClipVerifier::Verdict verdict =
            joined.size() == 1 ? m_run.judgeClip(exitCode) : m_run.clipCheck().judgeClosedClip(path);
        if (!verdict.written) {
            m_run.recordFailure(path, verdict);
            m_run.removePartialClip();
        } else {
            m_run.recordWritten(path, verdict.bytes, m_joinLengths.take(position), m_run.plan().at(position).duration);
        }
        m_joins.removeOne(position);
        removePieces(position, position + 1);
    }
    if (!m_run.reportIfStillWanted()) return;
    joinNext();
}

void OnePassRun::removePieces(qsizetype from, qsizetype to)
{
    StorageAccessor *storage = m_run.storage();
    if (!joinsSound() || !storage) return;
    for (qsizetype i = std::max<qsizetype>(from, 0); i < std::min(to, m_run.plan().size()); ++i) {
        for (const bool sound : {false, true}) {
            try {
                storage->deleteFile(JobPlanner::piecePath(m_run.job(), m_run.plan().at(i), sound));
            } catch (const std::exception &) {
            }
        }
    }
}

void OnePassRun::cleanUp()
{
    if (!joinsSound()) return;
    // Each run's pieces go once its clips are joined: only the last run's can remain.
    removePieces(m_passStart, m_passEnd + 1);
    try {
        m_run.storage()->removeEmptyFolder(m_piecesFolder);
    } catch (const std::exception &) {
    }
}

ClipVerifier::Verdict OnePassRun::notCutWherePlanned()
{
    return {false, tr("ffmpeg did not cut this clip where planned."), {}};
}
