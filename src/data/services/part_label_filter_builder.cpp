/*
 * Formats one FFmpeg drawtext filter that centres a text file's content on a point of the frame,
 * or gives nothing when the label is disabled.
 */
#include "data/services/part_label_filter_builder.h"

#include "core/ffmpeg_filter_escaping.h"

#include <cmath>

PartLabelFilterBuilder::PartLabelFilterBuilder(QString fontPath) : m_fontPath(std::move(fontPath)) {}

std::optional<QString> PartLabelFilterBuilder::build(const PartLabelConfig &config, qint64 frameHeight,
                                                     qint64 frameWidth, const QString &textFilePath) const
{
    if (!config.enabled) return std::nullopt;
    // The "percent" is a fraction: 0.5 of a 1080-wide frame gives x=540, from which FFmpeg
    // subtracts half the drawn text's width.
    const qint64 x = std::llround(static_cast<double>(frameWidth) * config.xPercent);
    const qint64 y = std::llround(static_cast<double>(frameHeight) * config.yPercent);
    // With expansion=none, a % in the text file is drawn as it stands.
    return QStringLiteral("drawtext=fontfile='") + escapeFilterPath(m_fontPath) + QStringLiteral("':textfile='") +
           escapeFilterPath(textFilePath) + QStringLiteral("':expansion=none:fontsize=") +
           QString::number(std::llround(config.fontSize)) + QStringLiteral(":fontcolor=white@") +
           QString::number(config.opacity, 'f', 2) + QStringLiteral(":x=") + QString::number(x) +
           QStringLiteral("-text_w/2:y=") + QString::number(y) + QStringLiteral("-text_h/2");
}
