/*
 * Hands out a new run object for each job and holds the services the runs work with. cancel() and
 * isRunning() look only at the run held in m_active, which the destructor abandons. The two
 * parsers turn single progress lines into numbers and give nothing for other lines.
 */
#include "data/run/job_runner.h"

#include "data/run/job_run.h"

#include <cmath>
#include <utility>

using std::chrono::microseconds;

JobRunner::JobRunner(FFmpegRunner &runner, StorageAccessor &storage, HardwareAccelDetector &detector, QString fontPath,
                     QObject *parent)
    : QObject(parent), m_runner(&runner), m_storage(&storage), m_detector(&detector), m_fontPath(std::move(fontPath))
{
    // An empty clock selects the steady clock, so m_clock is callable from the start.
    setClock({});
}

JobRunner::~JobRunner()
{
    // The active run refers to this runner's services: it stops now, removing what it made.
    if (m_active) m_active->abandon();
}

void JobRunner::setClock(Clock clock)
{
    if (clock) {
        m_clock = std::move(clock);
        return;
    }
    m_clock = [] {
        return std::chrono::duration_cast<microseconds>(std::chrono::steady_clock::now().time_since_epoch());
    };
}

JobStream *JobRunner::run(const ProcessingJob &job)
{
    return new JobRun(*this, job);
}

void JobRunner::cancel()
{
    if (m_active) m_active->cancel();
}

bool JobRunner::isRunning() const
{
    // The QPointer turns null when its run is deleted, so a deleted run does not count.
    return m_active != nullptr;
}

std::optional<microseconds> JobRunner::parseOutTime(const QString &line)
{
    static const QString prefix = QStringLiteral("out_time_us=");
    if (!line.startsWith(prefix)) return std::nullopt;
    bool ok = false;
    const qint64 value = QStringView(line).mid(prefix.size()).trimmed().toLongLong(&ok);
    // ffmpeg writes N/A before the first frame, and a negative value right after a seek.
    if (!ok) return std::nullopt;
    // A negative number is passed on unchanged; "out_time_us=2500000" gives 2.5 seconds.
    return microseconds(value);
}

std::optional<double> JobRunner::parseSpeedField(const QString &line)
{
    static const QString prefix = QStringLiteral("speed=");
    if (!line.startsWith(prefix)) return std::nullopt;
    QString value = line.mid(prefix.size()).trimmed();
    value.remove(QLatin1Char('x'));
    bool ok = false;
    const double speed = value.toDouble(&ok);
    if (!ok || !std::isfinite(speed)) return std::nullopt;
    return speed;
}
