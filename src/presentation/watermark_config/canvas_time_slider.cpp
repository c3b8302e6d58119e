/*
 * Turns a track of whole milliseconds into a time in microseconds and shows that time as text
 * beside it. The track's value is the one record of the position: time() and the label are both
 * worked out from it. setDuration() sets the range that setTime() clamps to, so it has to come
 * first, as the range starts out as zero. Only changes that reach valueChanged are reported
 * through timeChanged; the two setters block that signal and refresh the label themselves.
 */
#include "presentation/watermark_config/canvas_time_slider.h"

#include "presentation/watermark_config/setting_slider.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>

#include <algorithm>
#include <limits>

namespace {

// The track counts milliseconds: fine enough for a drag, and an int holds hundreds of hours.
constexpr qint64 kUsPerStep = 1000;
// Both steps are in track units of a millisecond: one second and ten seconds.
constexpr int kArrowStep = 1000;
constexpr int kPageStep = 10'000;

} // namespace

CanvasTimeSlider::CanvasTimeSlider(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("canvasTimeSlider"));
    m_slider = new SettingSlider(this);
    m_slider->setObjectName(QStringLiteral("canvasTimeTrack"));
    m_slider->setAccessibleName(tr("Time in the video"));
    m_slider->setSingleStep(kArrowStep);
    m_slider->setPageStep(kPageStep);
    m_time = new QLabel(this);
    m_time->setObjectName(QStringLiteral("canvasTimeText"));
    m_time->setProperty("role", QStringLiteral("muted"));
    // Wide enough for "00:00:00" at any time, so the track does not twitch while it moves.
    m_time->setMinimumWidth(m_time->fontMetrics().horizontalAdvance(QStringLiteral("00:00:00")) + 4);
    m_time->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    row->addWidget(m_slider, 1);
    row->addWidget(m_time);

    connect(m_slider, &QSlider::valueChanged, this, [this] {
        showTime();
        emit timeChanged(time());
    });
    setDuration(std::chrono::microseconds(0));
}

void CanvasTimeSlider::setDuration(std::chrono::microseconds duration)
{
    m_duration = std::max(duration, std::chrono::microseconds(0));
    const qint64 steps = std::min<qint64>(m_duration.count() / kUsPerStep, std::numeric_limits<int>::max());
    // A shorter range can pull the handle back, which would otherwise be reported as a move.
    const QSignalBlocker blocker(m_slider);
    m_slider->setRange(0, int(steps));
    m_slider->setEnabled(steps > 0);
    showTime();
}

void CanvasTimeSlider::setTime(std::chrono::microseconds at)
{
    // The part below a millisecond is lost: 1'234'567 µs becomes step 1234, and time() then
    // returns 1'234'000.
    const qint64 step = std::clamp<qint64>(at.count() / kUsPerStep, 0, m_slider->maximum());
    const QSignalBlocker blocker(m_slider);
    m_slider->setValue(int(step));
    showTime();
}

std::chrono::microseconds CanvasTimeSlider::time() const
{
    return std::chrono::microseconds(qint64(m_slider->value()) * kUsPerStep);
}

QSlider *CanvasTimeSlider::slider() const
{
    return m_slider;
}

QString CanvasTimeSlider::timeText() const
{
    return m_time->text();
}

QString CanvasTimeSlider::format(std::chrono::microseconds at)
{
    // 3'723'900'000 µs gives 3723 seconds, shown as "01:02:03"; a negative time shows as zero.
    const qint64 seconds = std::max<qint64>(0, at.count() / 1'000'000);
    return QStringLiteral("%1:%2:%3")
        .arg(seconds / 3600, 2, 10, QLatin1Char('0'))
        .arg((seconds / 60) % 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

void CanvasTimeSlider::showTime()
{
    m_time->setText(format(time()));
}
