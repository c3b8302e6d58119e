/*
 * Builds the drawtext filter that burns a part label into a clip, or gives nothing when labels are
 * turned off. The text reaches ffmpeg through a file, so only the two paths are escaped here and
 * the label's own characters never meet the filter syntax.
 */
#include "data/plan/part_label_filter_builder.h"

#include "core/ffmpeg_filter_escaping.h"
#include "domain/models/burned_text.h"

#include <cmath>

PartLabelFilterBuilder::PartLabelFilterBuilder(QString fontPath) : m_fontPath(std::move(fontPath)) {}

std::optional<QString> PartLabelFilterBuilder::build(const PartLabelConfig &config, qint64 frameHeight,
                                                     qint64 frameWidth, const QString &textFilePath,
                                                     bool expandsNumber) const
{
    if (!config.enabled) return std::nullopt;
    // Used as a fraction in spite of its name: 0.5 on a frame 1080 wide gives 540, with no
    // division by 100.
    const qint64 x = std::llround(static_cast<double>(frameWidth) * config.xPercent);
    const qint64 y = std::llround(static_cast<double>(frameHeight) * config.yPercent);
    const qint64 size = config.pixelSize(frameWidth);
    const QString opacity = QString::number(config.opacity, 'f', 2);
    QString filter = QStringLiteral("drawtext=fontfile='") + escapeFilterPath(m_fontPath) +
                     QStringLiteral("':textfile='") + escapeFilterPath(textFilePath) +
                     QStringLiteral("':expansion=") +
                     (expandsNumber ? QStringLiteral("normal") : QStringLiteral("none")) + QStringLiteral(":fontsize=") + QString::number(size) +
                     QStringLiteral(":fontcolor=white@") + opacity;
    if (config.outline)
        filter += QStringLiteral(":borderw=") + QString::number(BurnedText::outlineWidth(size)) +
                  QStringLiteral(":bordercolor=black@") + opacity;
    // The configured point is the label's centre, while drawtext places the text's top left
    // corner, so half the text's size comes off: "540-text_w/2". It stays an expression because
    // only drawtext knows the drawn size.
    return filter + QStringLiteral(":x=") + QString::number(x) + QStringLiteral("-text_w/2:y=") + QString::number(y) +
           QStringLiteral("-text_h/2");
}
