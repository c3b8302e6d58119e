/*
 * Checks the templates for file names and labels, fills them in for each clip and tests the
 * finished names against one another. The checks return the first problem as text for the user, or
 * nothing when the template is fit. Filling goes through one renderer shared by names and labels.
 * The plan check works on the names the clips already carry, so it belongs after they have been
 * named.
 */
#include "data/plan/clip_names.h"

#include "data/plan/ffmpeg_command_builder.h"
#include "data/plan/split_service.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QHash>

#include <cmath>

using std::chrono::microseconds;

namespace {

// The checks and the renderer share these names, so a placeholder that passes a check is one the
// renderer can fill.
const QString kName = QStringLiteral("name");
const QString kNumber = QStringLiteral("n");
const QString kTotal = QStringLiteral("total");
const QString kStart = QStringLiteral("start");
const QString kEnd = QStringLiteral("end");

QString tr(const char *text)
{
    return QCoreApplication::translate("ClipNames", text);
}

// The longest name most file systems take, in characters.
constexpr qsizetype kLongestName = 255;

// Case and outer spaces don't matter: "com1" is reserved, while "COM0" and "COM10" are not.
bool isReservedOnWindows(const QString &stem)
{
    static const QStringList reserved{QStringLiteral("CON"), QStringLiteral("PRN"), QStringLiteral("AUX"),
                                      QStringLiteral("NUL")};
    const QString upper = stem.trimmed().toUpper();
    if (reserved.contains(upper)) return true;
    return upper.size() == 4 && (upper.startsWith(QLatin1String("COM")) || upper.startsWith(QLatin1String("LPT"))) &&
           upper.at(3) >= u'1' && upper.at(3) <= u'9';
}

} // namespace

// Reads each "{" up to the next "}" and stops at the first name not in the known list. A "}"
// without an opening brace passes as plain text, and "{a{n}" is reported whole, since its name
// reads "a{n".
std::optional<QString> ClipNames::placeholderProblem(const QString &pattern, const QStringList &known)
{
    qsizetype at = 0;
    while ((at = pattern.indexOf(u'{', at)) >= 0) {
        const qsizetype close = pattern.indexOf(u'}', at);
        if (close < 0) return tr("A “{” has no “}” after it.");
        const QString placeholder = pattern.mid(at + 1, close - at - 1);
        if (!known.contains(placeholder)) {
            QStringList shown;
            for (const QString &name : known)
                shown << u'{' + name + u'}';
            return tr("“%1” is not a placeholder; use %2.")
                .arg(pattern.mid(at, close - at + 1), shown.join(QStringLiteral(", ")));
        }
        at = close + 1;
    }
    return std::nullopt;
}

std::optional<QString> ClipNames::fileTemplateProblem(const QString &pattern)
{
    if (pattern.trimmed().isEmpty()) return tr("The name is empty.");
    // Windows refuses these in a file name; the clips should be copyable there from anywhere.
    static const QString refused = QStringLiteral("<>:\"/\\|?*");
    for (const QChar c : pattern) {
        if (c.unicode() < 0x20 || refused.contains(c))
            return c.unicode() < 0x20 ? tr("A name cannot hold a control character.")
                                      : tr("A file name cannot hold “%1”.").arg(c);
    }
    if (pattern.endsWith(u' ') || pattern.endsWith(u'.')) return tr("A name cannot end with a space or a dot.");
    return placeholderProblem(pattern, {kName, kNumber, kTotal, kStart, kEnd});
}

std::optional<QString> ClipNames::labelTemplateProblem(const QString &pattern)
{
    if (pattern.trimmed().isEmpty()) return tr("The label is empty.");
    for (const QChar c : pattern) {
        if (c.unicode() < 0x20) return tr("A label cannot hold a control character.");
    }
    // A label is drawn rather than used as a path, so characters such as ":" are fine here, but
    // the source name and the times are not offered.
    return placeholderProblem(pattern, {kNumber, kTotal});
}

QString ClipNames::timeText(microseconds at)
{
    // Rounds to the nearest second and lifts negative times to zero: 3,725,600,000 µs become 3726
    // seconds, shown as 01-02-06. Hyphens stand between the parts because a file name cannot hold
    // a colon.
    const qint64 seconds = std::max<qint64>(0, std::llround(double(at.count()) / 1e6));
    return QStringLiteral("%1-%2-%3")
        .arg(seconds / 3600, 2, 10, QLatin1Char('0'))
        .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

QString ClipNames::render(const QString &pattern, const Fields &fields)
{
    // Numbers get as many digits as the total has: with 120 clips, 7 becomes 007. A width of 0
    // adds no padding.
    const qsizetype width = fields.padNumbers ? QString::number(fields.total).size() : 0;
    const QHash<QString, QString> values{
        {kName, fields.name},
        {kNumber, QStringLiteral("%1").arg(fields.n, int(width), 10, QLatin1Char('0'))},
        {kTotal, QString::number(fields.total)},
        {kStart, timeText(fields.start)},
        {kEnd, timeText(fields.end)},
    };
    // One scan from left to right: a value that holds a brace is never read as a placeholder.
    QString out;
    qsizetype at = 0;
    while (at < pattern.size()) {
        const qsizetype open = pattern.indexOf(u'{', at);
        const qsizetype close = open < 0 ? -1 : pattern.indexOf(u'}', open);
        // Covers both no further "{" and one that is never closed: the rest is copied as it stands
        // and the scan ends.
        if (close < 0) {
            out += pattern.mid(at);
            break;
        }
        out += pattern.mid(at, open - at);
        const QString placeholder = pattern.mid(open + 1, close - open - 1);
        const auto value = values.constFind(placeholder);
        // An unknown placeholder stays in the text with its braces.
        out += value != values.cend() ? *value : pattern.mid(open, close - open + 1);
        at = close + 1;
    }
    return out;
}

QList<ClipSpec> ClipNames::named(QList<ClipSpec> clips, const SplitConfig &split, const MediaFile &media)
{
    const QString stem = QFileInfo(media.fileName).completeBaseName();
    // A template with a problem gives way to the default one, so naming goes on without reporting
    // anything; callers that want the message ask fileTemplateProblem themselves.
    const QString pattern = fileTemplateProblem(split.nameTemplate) ? SplitConfig().nameTemplate : split.nameTemplate;
    const qint64 total = clips.size();
    for (ClipSpec &clip : clips) {
        // A clip without a name yet takes its extension from the source file.
        const QString current = clip.fileName.isEmpty() ? media.fileName : clip.fileName;
        const QString base = render(pattern, {.name = stem,
                                              .n = clip.index,
                                              .total = total,
                                              .start = clip.start,
                                              .end = clip.start + clip.duration,
                                              .padNumbers = split.padNumbers});
        // The clip keeps its extension as it is, even a bare dot, unless a preset's format names one.
        if (split.clipFormat)
            clip.fileName = base + u'.' + split.clipFormat->container;
        else
            clip.fileName = current.contains(u'.') ? base + u'.' + SplitService::extensionOf(current) : base;
    }
    return clips;
}

// Names are compared case-folded, because "Part.mp4" and "part.mp4" are the same file on many
// systems.
std::optional<QString> ClipNames::planProblem(const QList<ClipSpec> &clips)
{
    QHash<QString, qint64> byName, byWorkingName;
    // The working names of all clips are gathered first, so that a clip's final name is also
    // tested against clips that come later in the list.
    for (const ClipSpec &clip : clips)
        byWorkingName.insert(workingName(clip).toCaseFolded(), clip.index);
    for (const ClipSpec &clip : clips) {
        if (clip.fileName.size() > kLongestName) return tr("“%1” is too long for a file name.").arg(clip.fileName);
        if (isReservedOnWindows(QFileInfo(clip.fileName).completeBaseName()))
            return tr("“%1” is a name Windows keeps for itself.").arg(clip.fileName);
        const QString key = clip.fileName.toCaseFolded();
        if (const auto other = byName.constFind(key); other != byName.cend())
            return tr("Clips %1 and %2 would both be named “%3”: add {n} to the name.")
                .arg(*other)
                .arg(clip.index)
                .arg(clip.fileName);
        byName.insert(key, clip.index);
        // A clip may end up with its own working name; only another clip's is a clash, as one file
        // could then take the other's place.
        if (const auto other = byWorkingName.constFind(key); other != byWorkingName.cend() && *other != clip.index)
            return tr("Clip %1 would be named “%2”, the name clip %3 is written under while it is made: choose "
                      "another name.")
                .arg(clip.index)
                .arg(clip.fileName)
                .arg(*other);
    }
    return std::nullopt;
}

// Built from the index and the extension of the final name, so the clip must have its final name
// before this is asked.
QString ClipNames::workingName(const ClipSpec &clip)
{
    return SplitService::fileName(clip.index, SplitService::extensionOf(clip.fileName));
}

QString ClipNames::labelText(const QString &pattern, qint64 n, qint64 total)
{
    return render(pattern, {.n = n, .total = total});
}

QString ClipNames::passLabelText(const QString &pattern, const QList<ClipSpec> &clips, qint64 total)
{
    // Everything but the number is known before the run; drawtext works the number out.
    const QString placeholder = u'{' + kNumber + u'}';
    // "Part {n} of {total}" with 12 clips becomes the pieces "Part " and " of 12", and the number
    // goes between them. A pattern without {n} stays one piece. No piece still holds {n}, so the
    // number left unset in the fields never shows.
    const QStringList around = pattern.split(placeholder);
    QStringList filled;
    for (const QString &text : around)
        filled << render(text, {.total = total});
    return FFmpegCommandBuilder::segmentLabelText(filled, clips);
}
