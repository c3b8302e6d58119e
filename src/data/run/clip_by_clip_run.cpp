#include "data/run/clip_by_clip_run.h"

#include "data/plan/job_planner.h"
#include "data/plan/size_planner.h"
#include "data/run/job_run.h"

void ClipByClipRun::startNextRun()
{
    const ClipSpec &clip = m_run.plan().at(m_run.position());
    m_run.setOutputPath(JobPlanner::clipOutputPath(m_run.job(), clip));
    m_run.resetClipTime();
    if (m_run.drawsPartLabel() &&
        !m_run.writePartLabel(JobPlanner::partLabelText(m_run.job(), clip, m_run.plan().size())))
        return;
    const QStringList arguments =
        JobPlanner::clipCommand(m_run.job(), m_run.recipe(), clip, m_run.encoder(), m_rateScale);
    if (!m_run.startEncoder(arguments, [this](int exitCode) { clipExited(exitCode); })) return;
    // "Current Clip" names the clip being made from its first moment.
    m_run.reportProgress();
}

std::optional<std::chrono::microseconds> ClipByClipRun::timeInClip(std::chrono::microseconds runTime) const
{
    if (m_run.position() >= m_run.plan().size()) return std::nullopt;
    return runTime;
}

void ClipByClipRun::clipExited(int exitCode)
{
    m_run.releaseProcess();
    if (m_run.isCancelled()) {
        m_run.removePartialClip();
        // The value shows where the cancelled clip was stopped.
        m_run.finishRun(true);
        return;
    }
    ClipVerifier::Verdict verdict = m_run.judgeClip(exitCode);
    const std::optional<qint64> limit = m_run.job().splitConfig.maxClipBytes;
    if (verdict.written && limit && !m_run.isStreamCopy() && verdict.bytes > *limit) {
        // Never handed over: encoded again at a lower rate, a few times at most.
        m_run.removePartialClip();
        constexpr int kTries = 3;
        if (++m_triesOverLimit < kTries) {
            m_rateScale *= double(*limit) / double(verdict.bytes) * 0.95;
            startNextRun();
            return;
        }
        verdict = {.written = false, .reason = SizePlanner::overLimitReason(verdict.bytes, *limit)};
    }
    m_triesOverLimit = 0;
    // The clip's length is the encoder's last progress time.
    m_run.recordClip(verdict, m_run.lastOutTime());
    if (!m_run.reportIfStillWanted()) return;
    m_run.writeNext();
}
