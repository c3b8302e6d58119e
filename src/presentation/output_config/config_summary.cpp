#include "presentation/output_config/config_summary.h"

#include "data/services/frame_filter_builder.h"

#include <QGridLayout>
#include <QLabel>

#include <chrono>
#include <cmath>

namespace {

constexpr int kLabelWidth = 100;

} // namespace

ConfigSummary::ConfigSummary(QWidget *parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("card"));
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(16, 12, 16, 12);
    grid->setHorizontalSpacing(0);
    grid->setVerticalSpacing(0);
    grid->setColumnStretch(1, 1);
    m_file = row(tr("File"));
    m_split = row(tr("Split"));
    m_frame = row(tr("Frame Size"));
    m_watermark = row(tr("Watermark"));
    m_partNumber = row(tr("Part Number"));
    setValues(std::nullopt, {}, {}, {}, {});
}

void ConfigSummary::setValues(const std::optional<QString> &fileText, const SplitConfig &split,
                              const WatermarkConfig &watermark, const FrameConfig &frame,
                              const PartLabelConfig &partLabel)
{
    m_file->setText(fileText.value_or(QStringLiteral("—")));
    m_split->setText(splitText(split));
    m_frame->setText(frameText(frame));
    m_watermark->setText(watermarkText(watermark));
    m_partNumber->setText(partNumberText(partLabel));
}

QString ConfigSummary::value(const QString &label) const
{
    const auto *grid = static_cast<QGridLayout *>(layout());
    for (int r = 0; r < grid->rowCount(); ++r) {
        const auto *name = qobject_cast<QLabel *>(grid->itemAtPosition(r, 0)->widget());
        if (name && name->text() == label) return qobject_cast<QLabel *>(grid->itemAtPosition(r, 1)->widget())->text();
    }
    return {};
}

QString ConfigSummary::splitText(const SplitConfig &split)
{
    if (split.method == SplitMethod::byDuration) {
        // Always whole seconds, however long: five minutes read "Every 300s".
        const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(
            split.segmentDuration.value_or(std::chrono::microseconds(0)));
        return tr("Every %1s").arg(seconds.count());
    }
    const int parts = int(split.partCount.value_or(0));
    return parts == 1 ? tr("%n part", nullptr, parts) : tr("%n parts", nullptr, parts);
}

QString ConfigSummary::frameText(const FrameConfig &frame)
{
    QString text;
    switch (frame.mode) {
    case FrameSizeMode::original: return tr("Original (no resize)");
    case FrameSizeMode::instagramReel: text = tr("Instagram Reel (1080 × 1920)"); break;
    case FrameSizeMode::manual: {
        // The size the clips really get: encoders round odd sides up to even.
        const QSize size = FrameFilterBuilder::encodedFrameSize(QSize(int(frame.manualWidth), int(frame.manualHeight)));
        text = tr("Manual (%1 × %2)").arg(size.width()).arg(size.height());
        break;
    }
    }
    if (frame.background == FrameBackground::blurred) text += tr(", blurred background");
    return text;
}

QString ConfigSummary::watermarkText(const WatermarkConfig &watermark)
{
    if (!watermark.enabled) return tr("Disabled");
    // std::llround rounds halves away from zero: 0.125 reads 13%.
    return tr("%1 watermark, %2, %3% opacity")
        .arg(watermarkTypeName(watermark.type), watermarkPositionName(watermark.position))
        .arg(std::llround(watermark.opacity * 100.0));
}

QString ConfigSummary::partNumberText(const PartLabelConfig &partLabel)
{
    return partLabel.enabled ? tr("Enabled (\"Part1\", \"Part2\", ...)") : tr("Disabled");
}

QLabel *ConfigSummary::row(const QString &label)
{
    auto *grid = static_cast<QGridLayout *>(layout());
    const int r = grid->rowCount() == 1 && !grid->itemAtPosition(0, 0) ? 0 : grid->rowCount();
    auto *name = new QLabel(label, this);
    name->setProperty("role", QStringLiteral("muted"));
    name->setFixedWidth(kLabelWidth);
    name->setContentsMargins(0, 4, 0, 4);
    auto *value = new QLabel(this);
    value->setWordWrap(true);
    value->setContentsMargins(0, 4, 0, 4);
    value->setTextInteractionFlags(Qt::TextSelectableByMouse);
    grid->addWidget(name, r, 0, Qt::AlignTop);
    grid->addWidget(value, r, 1);
    return value;
}
