#include "data/plan/caption_filter_builder.h"

#include "core/caption_text.h"
#include "core/ffmpeg_filter_escaping.h"
#include "data/plan/ffmpeg_command_builder.h"
#include "domain/models/caption_layout.h"

#include <QStringList>

#include <algorithm>
#include <cmath>

using std::chrono::microseconds;

namespace {

// Characters a line of the given width holds at the given size, as the canvas estimates too.
qint64 charsPerLine(qint64 lineWidth, double fontPixels)
{
    return std::max<qint64>(1, qint64(double(lineWidth) / (CaptionLayout::kCharWidth * fontPixels)));
}

// Lines a text needs when wrapped at that many characters; each explicit line wraps on its own.
qint64 linesNeeded(const QString &plain, qint64 perLine)
{
    qint64 lines = 0;
    for (const QString &line : plain.split(u'\n'))
        lines += std::max<qint64>(1, (line.size() + perLine - 1) / perLine);
    return lines;
}

} // namespace

QString CaptionFilterBuilder::scriptTime(microseconds at)
{
    const qint64 cs = std::max<qint64>(0, (at.count() + 5000) / 10000);
    return QStringLiteral("%1:%2:%3.%4")
        .arg(cs / 360000)
        .arg((cs / 6000) % 60, 2, 10, QLatin1Char('0'))
        .arg((cs / 100) % 60, 2, 10, QLatin1Char('0'))
        .arg(cs % 100, 2, 10, QLatin1Char('0'));
}

QString CaptionFilterBuilder::styledText(const QString &text, CaptionStyle style, qint64 fontPixels, qint64 lineWidth)
{
    QString styled = CaptionText::styledOnly(text);
    // The renderer would read a raw line break as the end of the event.
    styled.replace(u'\n', QStringLiteral("\\N"));
    if (style != CaptionStyle::reel) return styled;
    // A reel caption is one block of at most two lines, wrapped by width.
    styled.replace(QStringLiteral("\\N"), QStringLiteral(" "));
    styled.replace(QStringLiteral("\\n"), QStringLiteral(" "));
    const QString plain = CaptionText::plain(styled);
    double size = double(fontPixels);
    const double smallest = 0.6 * double(fontPixels);
    while (size > smallest && linesNeeded(plain, charsPerLine(lineWidth, size)) > CaptionLayout::kReelLines)
        size *= 0.95;
    size = std::max(size, smallest);
    if (std::llround(size) >= fontPixels) return styled;
    return QStringLiteral("{\\fs%1}").arg(std::llround(size)) + styled;
}

QString CaptionFilterBuilder::script(const Captions &captions, const Look &look)
{
    const CaptionConfig &config = look.captions;
    if (config.style == CaptionStyle::asInFile && !captions.assScript.isEmpty()) return captions.assScript;

    const qint64 width = std::max(1, look.frame.width());
    const qint64 height = std::max(1, look.frame.height());
    // The file's own look, for a file that has none of its own, is the classic one.
    const CaptionStyle style = config.style == CaptionStyle::reel ? CaptionStyle::reel : CaptionStyle::classic;
    const qint64 font = CaptionLayout::fontPixels(style, width);
    const qint64 margin = CaptionLayout::sideMargin(width);
    const double bottom =
        CaptionLayout::bottomShare(config.copyWith({.style = style}), look.label, look.watermark, width, height);
    const qint64 marginV = std::max<qint64>(0, std::llround(double(height) * (1.0 - bottom)));
    const qint64 lineWidth = width - 2 * margin;

    QStringList lines;
    lines << QStringLiteral("[Script Info]") << QStringLiteral("ScriptType: v4.00+")
          << QStringLiteral("PlayResX: %1").arg(width) << QStringLiteral("PlayResY: %1").arg(height)
          << QStringLiteral("WrapStyle: 0") << QStringLiteral("ScaledBorderAndShadow: yes")
          << QStringLiteral("YCbCr Matrix: None") << QString() << QStringLiteral("[V4+ Styles]")
          << QStringLiteral("Format: Name, Fontname, Fontsize, PrimaryColour, SecondaryColour, OutlineColour, "
                            "BackColour, Bold, Italic, Underline, StrikeOut, ScaleX, ScaleY, Spacing, Angle, "
                            "BorderStyle, Outline, Shadow, Alignment, MarginL, MarginR, MarginV, Encoding")
          << QStringLiteral("Style: Caption,%1,%2,&H00FFFFFF,&H000000FF,&H00000000,&H80000000,%3,0,0,0,100,100,0,0,1,"
                            "%4,0,2,%5,%5,%6,1")
                 .arg(QString(look.fontFamily).remove(u','))
                 .arg(font)
                 .arg(CaptionLayout::bold(style) ? QStringLiteral("-1") : QStringLiteral("0"))
                 .arg(CaptionLayout::outlinePixels(style, font))
                 .arg(margin)
                 .arg(marginV)
          << QString() << QStringLiteral("[Events]")
          << QStringLiteral("Format: Layer, Start, End, Style, Name, MarginL, MarginR, MarginV, Effect, Text");
    for (const CaptionCue &cue : captions.cues) {
        // The file's own markup (positions included) stays for "as in the file".
        QString text = config.style == CaptionStyle::asInFile ? QString(cue.text).replace(u'\n', QStringLiteral("\\N"))
                                                               : styledText(cue.text, style, font, lineWidth);
        lines << QStringLiteral("Dialogue: 0,%1,%2,Caption,,0,0,0,,%3")
                     .arg(scriptTime(cue.start), scriptTime(cue.end), text);
    }
    return lines.join(u'\n') + u'\n';
}

QString CaptionFilterBuilder::filter(const QString &scriptPath, const QString &fontsFolder, microseconds offset)
{
    QString draw = QStringLiteral("subtitles=filename='") + escapeFilterPath(scriptPath) + u'\'';
    // The renderer finds the font beside the one the other burned-in texts use, on every system.
    if (!fontsFolder.isEmpty()) draw += QStringLiteral(":fontsdir='") + escapeFilterPath(fontsFolder) + u'\'';
    return FFmpegCommandBuilder::onSourceTimeLine(draw, offset);
}
