/*
 * Turns the arguments of the command line into a CliOptions value, or into one line saying what is
 * wrong with them. Each option is looked up in one of two name lists, its value is checked and
 * written straight into the options, and the first error ends the reading. What depends on several
 * options is noted in Seen and settled only after the last argument, so options may come in any
 * order. A preset is applied in a later, separate step, which relies on the flags parse() leaves
 * behind about what was given. The help, version and preset list texts are built here too.
 */
#include "cli/cli_options.h"

#include "core/format_utils.h"
#include "core/supported_media.h"
#include "data/presets/preset_catalog.h"
#include "data/plan/clip_names.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <chrono>
#include <cmath>

namespace {

// Upper bounds the screens leave open; they keep the numbers inside 64-bit microseconds and
// the clip count within what a person can mean.
constexpr double kMaxSegmentSeconds = 1e9;
// The help text writes this limit out as "1 to 100000", so the two have to change together.
constexpr qint64 kMaxParts = 100000;
// Holds for each side by itself: 16384x16384 passes, 16385x100 does not.
constexpr qint64 kMaxFrameSide = 16384;

// Puts a value into a message exactly as it was typed; the quotes make an empty value or stray
// spaces visible.
QString quoted(const QString &value)
{
    return QLatin1Char('"') + value + QLatin1Char('"');
}

// Reads the text by the C locale whatever the system's language, so "0.5" is a number and "0,5" is
// not. Spaces around it are ignored.
std::optional<double> toNumber(const QString &text)
{
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(v)) return std::nullopt;
    return v;
}

std::optional<qint64> toWhole(const QString &text)
{
    // Digits only, so a sign, a decimal point or an empty text is refused. Eighteen digits always
    // fit into a qint64, which makes the conversion below unable to overflow.
    static const QRegularExpression digits(QStringLiteral("^\\d{1,18}$"));
    if (!digits.match(text.trimmed()).hasMatch()) return std::nullopt;
    return text.trimmed().toLongLong();
}

// Reads the ranged number of an option or records why it cannot.
std::optional<double> rangedNumber(const QString &option, const QString &value, double lo, double hi,
                                   std::optional<QString> &error)
{
    const std::optional<double> v = toNumber(value);
    // Both ends belong to the range. On failure the message goes into the caller's error and
    // nothing is returned, so callers write a setting only when they get a number.
    if (!v || *v < lo || *v > hi) {
        error = CliOptions::tr("%1 must be a number from %2 to %3, not %4")
                    .arg(option, QString::number(lo), QString::number(hi), quoted(value));
        return std::nullopt;
    }
    return v;
}

// The options that take a value. readOption() decides by this list whether to consume the next
// argument, so a new option needs an entry here as well as a branch in one of the apply functions.
// A name listed without a branch would be accepted and do nothing, since applyMark(), the last in
// the chain, reports no unknown names.
const QStringList &valueOptions()
{
    static const QStringList list = {
        QStringLiteral("--out"),        QStringLiteral("--every"),          QStringLiteral("--parts"),
        QStringLiteral("--frame"),      QStringLiteral("--offset-x"),       QStringLiteral("--offset-y"),
        QStringLiteral("--zoom"),       QStringLiteral("--rotate"),         QStringLiteral("--label-x"),
        QStringLiteral("--label-y"),    QStringLiteral("--watermark-text"), QStringLiteral("--watermark-image"),
        QStringLiteral("--position"),   QStringLiteral("--opacity"),        QStringLiteral("--size"),
        QStringLiteral("--background"), QStringLiteral("--snap"),           QStringLiteral("--snap-window"),
        QStringLiteral("--name"),       QStringLiteral("--label"),          QStringLiteral("--preset"),
        QStringLiteral("--max-size"),   QStringLiteral("--captions"),       QStringLiteral("--caption-style"),
        QStringLiteral("--follow")};
    return list;
}

// The options without a value. --help, --version and --list-presets are answered by parse() before
// any option is read; their entries here matter for a form like "--help=x", which is then told
// that it takes no value instead of being called unknown.
const QStringList &flagOptions()
{
    static const QStringList list = {
        QStringLiteral("--part-number"), QStringLiteral("--zip"),     QStringLiteral("--dry-run"),
        QStringLiteral("--json"),        QStringLiteral("--help"),    QStringLiteral("-h"),
        QStringLiteral("--version"),     QStringLiteral("--outline"), QStringLiteral("--exact"),
        QStringLiteral("--pad-numbers"), QStringLiteral("--list-presets")};
    return list;
}

// Built from the same list that --position is matched against, so the message names exactly the
// positions that are accepted.
QString positionNames()
{
    QStringList names;
    for (WatermarkPosition p : kAllWatermarkPositions)
        names.append(watermarkPositionName(p));
    return names.join(QStringLiteral(", "));
}

// What the options seen so far say beyond the options themselves: what may not be combined and
// what only counts together with another option.
struct Seen {
    // Both are noted because --every and --parts write the same splitConfig: afterwards the config
    // alone could not tell that the two had been given together.
    bool every = false;
    bool parts = false;
    bool outline = false;
    bool snapWindow = false;
    bool captionStyle = false;
    // Kept out of watermarkConfig until the combinations are checked, so that text and image given
    // together can still be told apart. Being optional, they also tell an option that was given
    // from one that was not.
    std::optional<QString> watermarkText;
    std::optional<QString> watermarkImage;
    // Names in the order they were given; the message about a missing partner names the first one.
    QStringList watermarkOnlyOptions;
    QStringList labelOnlyOptions;
};

// Expects a name from flagOptions(). The outline is only noted, since it applies to the watermark
// and the part number alike and parse() sets both at the end.
void applyFlag(const QString &name, CliOptions &o, Seen &seen)
{
    if (name == QStringLiteral("--part-number"))
        o.partLabelConfig = o.partLabelConfig.copyWith({.enabled = true});
    else if (name == QStringLiteral("--zip"))
        o.zip = true;
    else if (name == QStringLiteral("--dry-run"))
        o.dryRun = true;
    else if (name == QStringLiteral("--json"))
        o.json = true;
    else if (name == QStringLiteral("--outline"))
        seen.outline = true;
    else if (name == QStringLiteral("--exact"))
        o.exactCuts = true;
    else if (name == QStringLiteral("--pad-numbers"))
        o.padNumbers = true;
}

// --out, --every and --parts; false when the option is another one.
bool applyOutputOrSplit(const QString &name, const QString &value, CliOptions &o, Seen &seen)
{
    // An alias, so the branches and rangedNumber() report straight into the options, where
    // readOption() looks for a problem.
    std::optional<QString> &error = o.error;
    if (name == QStringLiteral("--preset")) {
        // Only an empty id is refused here. Whether a preset has this id is found out in
        // applyPresetFrom(), which gets the list of presets.
        if (value.trimmed().isEmpty())
            error = CliOptions::tr("--preset needs a preset's id (see --list-presets)");
        else
            o.presetId = value.trimmed();
    } else if (name == QStringLiteral("--out")) {
        // Trimmed for the check only: a folder of nothing but spaces is refused, while the path
        // itself is stored as typed.
        if (value.trimmed().isEmpty())
            error = CliOptions::tr("--out needs a folder");
        else
            o.outputFolder = value;
    } else if (name == QStringLiteral("--every")) {
        seen.every = true;
        const std::optional<double> seconds = toNumber(value);
        // Zero stands for every kind of bad value: no number, not above 0, too large, or so small
        // that it rounds to nothing. 1.5 becomes 1500000 microseconds, while 0.0000004 becomes 0
        // and is refused. The upper bound is tested before the conversion, as a larger number
        // might not fit into 64 bits.
        const qint64 us =
            seconds && *seconds > 0 && *seconds <= kMaxSegmentSeconds ? qint64(std::llround(*seconds * 1e6)) : 0;
        if (us < 1)
            error = CliOptions::tr("--every must be a number of seconds above 0 and at most %1, not %2")
                        .arg(QString::number(kMaxSegmentSeconds, 'f', 0), quoted(value));
        else
            o.splitConfig = SplitConfig::byDuration(std::chrono::microseconds(us));
    } else if (name == QStringLiteral("--max-size")) {
        // Only stored for now. Whether the size alone decides the split depends on --every and
        // --parts, which may still follow.
        const std::optional<qint64> bytes = FormatUtils::parseSize(value);
        if (!bytes)
            error = CliOptions::tr("--max-size must be a size like 16MB, 500KB or 1.5GB, not %1").arg(quoted(value));
        else
            o.maxClipBytes = bytes;
    } else if (name == QStringLiteral("--parts")) {
        seen.parts = true;
        const std::optional<qint64> n = toWhole(value);
        if (!n || *n < 1 || *n > kMaxParts)
            error = CliOptions::tr("--parts must be a whole number from 1 to %1, not %2")
                        .arg(QString::number(kMaxParts), quoted(value));
        else
            o.splitConfig = SplitConfig::byParts(*n);
    } else if (name == QStringLiteral("--snap")) {
        // Case and surrounding spaces do not matter. Each choice replaces the whole value, so with
        // "--snap pauses --snap scenes" only scenes remains.
        const QString choice = value.trimmed().toLower();
        if (choice == QStringLiteral("pauses"))
            o.snapTo = {.pauses = true, .scenes = false};
        else if (choice == QStringLiteral("scenes"))
            o.snapTo = {.pauses = false, .scenes = true};
        else if (choice == QStringLiteral("both"))
            o.snapTo = {.pauses = true, .scenes = true};
        else if (choice == QStringLiteral("off"))
            o.snapTo = {};
        else
            error = CliOptions::tr("--snap must be pauses, scenes, both or off, not %1").arg(quoted(value));
    } else if (name == QStringLiteral("--snap-window")) {
        seen.snapWindow = true;
        // Kept in microseconds, rounded to the nearest: 2.5 seconds become 2500000.
        if (const auto v = rangedNumber(name, value, 0.1, 60, error))
            o.snapWindow = std::chrono::microseconds(std::llround(*v * 1e6));
    } else {
        // False means only that the name belongs to another function. A wrong value of an option
        // handled here still returns true, with the error set, so that the caller does not offer
        // the name to the next function.
        return false;
    }
    return true;
}

void applyFrameSize(const QString &value, CliOptions &o)
{
    // At most nine digits a side keep the conversion to a number from overflowing; the real limit
    // is checked afterwards.
    static const QRegularExpression size(QStringLiteral("^(\\d{1,9})[xX](\\d{1,9})$"));
    const QString v = value.trimmed();
    if (v == QStringLiteral("original")) {
        o.frameConfig = o.frameConfig.copyWith({.mode = FrameSizeMode::original});
    } else if (v == QStringLiteral("reel")) {
        o.frameConfig = o.frameConfig.copyWith({.mode = FrameSizeMode::instagramReel});
    } else if (const auto m = size.match(v); m.hasMatch()) {
        const qint64 w = m.captured(1).toLongLong();
        const qint64 h = m.captured(2).toLongLong();
        // A size of the right form but out of range gets its own message: "0x1080" and "20000x100"
        // end here, while "1080*1920" does not match the pattern and is told about the accepted
        // forms.
        if (w < 1 || h < 1 || w > kMaxFrameSide || h > kMaxFrameSide)
            o.error = CliOptions::tr("--frame width and height must be from 1 to %1, not %2")
                          .arg(QString::number(kMaxFrameSide), quoted(value));
        else
            o.frameConfig =
                o.frameConfig.copyWith({.mode = FrameSizeMode::manual, .manualWidth = w, .manualHeight = h});
    } else {
        o.error = CliOptions::tr("--frame must be original, reel or WIDTHxHEIGHT, not %1").arg(quoted(value));
    }
}

// --frame, --offset-x/-y, --zoom, --background and --rotate; false when the option is another one.
bool applyFrame(const QString &name, const QString &value, CliOptions &o)
{
    std::optional<QString> &error = o.error;
    if (name == QStringLiteral("--frame")) {
        // Tells applyPreset() to leave the frame alone. It is set for "--frame original" too, so
        // asking for the original frame also overrides a preset's.
        o.frameGiven = true;
        applyFrameSize(value, o);
    } else if (name == QStringLiteral("--offset-x")) {
        // The offset is the picture's centre as a fraction of the frame. Values below 0 and above
        // 1 are allowed, which puts that centre outside the frame.
        if (const auto v = rangedNumber(name, value, -0.5, 1.5, error))
            o.frameConfig = o.frameConfig.copyWith({.offsetXPercent = *v});
    } else if (name == QStringLiteral("--offset-y")) {
        if (const auto v = rangedNumber(name, value, -0.5, 1.5, error))
            o.frameConfig = o.frameConfig.copyWith({.offsetYPercent = *v});
    } else if (name == QStringLiteral("--zoom")) {
        // Recorded apart from the value, because "--zoom 1" leaves the same scale as giving no
        // zoom at all.
        o.zoomGiven = true;
        if (const auto v = rangedNumber(name, value, 0.2, 8.0, error))
            o.frameConfig = o.frameConfig.copyWith({.scale = *v});
    } else if (name == QStringLiteral("--background")) {
        const QString choice = value.trimmed().toLower();
        if (choice == QStringLiteral("black"))
            o.frameConfig = o.frameConfig.copyWith({.background = FrameBackground::black});
        else if (choice == QStringLiteral("blurred"))
            o.frameConfig = o.frameConfig.copyWith({.background = FrameBackground::blurred});
        else
            error = CliOptions::tr("--background must be black or blurred, not %1").arg(quoted(value));
    } else if (name == QStringLiteral("--follow")) {
        // Checks both words first, so that the copy below can take the flag from one comparison:
        // faces turns it on, off turns it off.
        const QString choice = value.trimmed().toLower();
        if (choice == QStringLiteral("faces") || choice == QStringLiteral("off"))
            o.frameConfig = o.frameConfig.copyWith({.followFaces = choice == QStringLiteral("faces")});
        else
            error = CliOptions::tr("--follow must be faces or off, not %1").arg(quoted(value));
    } else if (name == QStringLiteral("--rotate")) {
        if (const auto v = rangedNumber(name, value, -180, 180, error))
            o.frameConfig = o.frameConfig.copyWith({.rotationDegrees = *v});
    } else {
        return false;
    }
    return true;
}

// --captions FILE, track:N or off.
void applyCaptions(const QString &value, CliOptions &o)
{
    // The number is limited to six digits, so it always converts. The order of the tests decides
    // what a value means: "off" and "track:2" are never taken as file names, even if such files
    // exist. A file called off can still be given as "./off".
    static const QRegularExpression track(QStringLiteral("^track:(\\d{1,6})$"), QRegularExpression::CaseInsensitiveOption);
    const QString trimmed = value.trimmed();
    if (trimmed.compare(QStringLiteral("off"), Qt::CaseInsensitive) == 0) {
        o.captionConfig = o.captionConfig.copyWith({.source = CaptionSource::off});
    } else if (const QRegularExpressionMatch m = track.match(trimmed); m.hasMatch()) {
        const qint64 n = m.captured(1).toLongLong();
        // Tracks are counted from 1, so "track:0" matches the pattern but is refused.
        if (n < 1)
            o.error = CliOptions::tr("--captions track:N counts the subtitle tracks from 1, not %1").arg(quoted(value));
        else
            o.captionConfig = o.captionConfig.copyWith({.source = CaptionSource::track, .track = n});
    } else if (trimmed.startsWith(QStringLiteral("track:"), Qt::CaseInsensitive) && !QFileInfo::exists(value)) {
        o.error = CliOptions::tr("--captions track:N needs a track number, not %1").arg(quoted(value));
    } else if (value.isEmpty()) {
        o.error = CliOptions::tr("--captions needs a subtitle file, track:N or off");
    } else {
        // A file's path is taken as given: it may begin or end with spaces.
        o.captionConfig = o.captionConfig.copyWith({.source = CaptionSource::file, .filePath = value});
    }
}

// The part number's and the watermark's options.
void applyMark(const QString &name, const QString &value, CliOptions &o, Seen &seen)
{
    // Same alias as in the other apply functions; this one is the last in the chain and returns
    // nothing, so its callers can only learn of a problem through it.
    std::optional<QString> &error = o.error;
    if (name == QStringLiteral("--label")) {
        // A label of one's own is a part number to draw.
        if (const auto problem = ClipNames::labelTemplateProblem(value))
            error = CliOptions::tr("--label %1: %2").arg(quoted(value), *problem);
        else
            o.partLabelConfig = o.partLabelConfig.copyWith({.enabled = true, .text = value});
    } else if (name == QStringLiteral("--name")) {
        // The template is checked while the options are read, so a bad one is reported before any
        // file is looked at.
        if (const auto problem = ClipNames::fileTemplateProblem(value))
            error = CliOptions::tr("--name %1: %2").arg(quoted(value), *problem);
        else
            o.nameTemplate = value;
    } else if (name == QStringLiteral("--label-x") || name == QStringLiteral("--label-y")) {
        // Noted rather than judged at once: --part-number or --label, which it needs, may come
        // later on the line.
        seen.labelOnlyOptions.append(name);
        if (const auto v = rangedNumber(name, value, 0, 1, error))
            o.partLabelConfig = name == QStringLiteral("--label-x") ? o.partLabelConfig.copyWith({.xPercent = *v})
                                                                    : o.partLabelConfig.copyWith({.yPercent = *v});
    } else if (name == QStringLiteral("--watermark-text")) {
        seen.watermarkText = value;
    } else if (name == QStringLiteral("--watermark-image")) {
        // Only a missing name is refused; whether the file exists is not looked at here.
        if (value.isEmpty())
            error = CliOptions::tr("--watermark-image needs a file");
        else
            seen.watermarkImage = value;
    } else if (name == QStringLiteral("--position")) {
        seen.watermarkOnlyOptions.append(name);
        std::optional<WatermarkPosition> position;
        // Compares with every known name, ignoring case and surrounding spaces, so "TOPLEFT" finds
        // topLeft. No match leaves position empty, which is the error case below.
        for (WatermarkPosition p : kAllWatermarkPositions) {
            if (watermarkPositionName(p).compare(value.trimmed(), Qt::CaseInsensitive) == 0) position = p;
        }
        if (!position)
            error = CliOptions::tr("--position must be one of %1, not %2").arg(positionNames(), quoted(value));
        else
            o.watermarkConfig = o.watermarkConfig.copyWith({.position = *position});
    } else if (name == QStringLiteral("--opacity")) {
        seen.watermarkOnlyOptions.append(name);
        // A fraction from 0 to 1, unlike --size below, which is given in percent from 5 to 50.
        if (const auto v = rangedNumber(name, value, 0, 1, error))
            o.watermarkConfig = o.watermarkConfig.copyWith({.opacity = *v});
    } else if (name == QStringLiteral("--size")) {
        seen.watermarkOnlyOptions.append(name);
        if (const auto v = rangedNumber(name, value, 5, 50, error))
            o.watermarkConfig = o.watermarkConfig.copyWith({.scalePercent = *v});
    } else if (name == QStringLiteral("--captions")) {
        applyCaptions(value, o);
    } else if (name == QStringLiteral("--caption-style")) {
        // Remembered because a style without any captions to draw is refused once all options are
        // read.
        seen.captionStyle = true;
        const QString choice = value.trimmed().toLower();
        if (choice == QStringLiteral("reel"))
            o.captionConfig = o.captionConfig.copyWith({.style = CaptionStyle::reel});
        else if (choice == QStringLiteral("classic"))
            o.captionConfig = o.captionConfig.copyWith({.style = CaptionStyle::classic});
        else if (choice == QStringLiteral("file"))
            o.captionConfig = o.captionConfig.copyWith({.style = CaptionStyle::asInFile});
        else
            error = CliOptions::tr("--caption-style must be reel, classic or file, not %1").arg(quoted(value));
    }
}

// Reads the option at arguments[i] (and its value, moving i past it); false once it is wrong.
bool readOption(const QStringList &arguments, qsizetype &i, CliOptions &o, Seen &seen)
{
    const QString &arg = arguments.at(i);
    QString name = arg;
    std::optional<QString> inlineValue;
    // Splits "--name=value" at the first equals sign, so "--name=a=b" keeps "a=b" as its value.
    // Arguments with a single dash are never split.
    if (const qsizetype eq = arg.indexOf(QLatin1Char('=')); eq > 0 && arg.startsWith(QStringLiteral("--"))) {
        name = arg.left(eq);
        inlineValue = arg.mid(eq + 1);
    }

    if (flagOptions().contains(name)) {
        // Even "--zip=" counts as having a value, since inlineValue is set although it is empty.
        if (inlineValue)
            o.error = CliOptions::tr("%1 takes no value").arg(name);
        else
            applyFlag(name, o, seen);
        return !o.error;
    }
    if (!valueOptions().contains(name)) {
        o.error = CliOptions::tr("unknown option %1").arg(name);
        return false;
    }

    QString value;
    // An empty inline value is used as it is: "--out=" leads to the message about a missing folder
    // and does not swallow the next argument.
    if (inlineValue) {
        value = *inlineValue;
    } else if (i + 1 < arguments.size()) {
        // The next argument is taken whatever it begins with, which is what lets "--offset-x -0.2"
        // work. Moving i, which is the loop counter of parse(), keeps the value from being read
        // again as a file or an option.
        value = arguments.at(++i);
    } else {
        o.error = CliOptions::tr("%1 needs a value").arg(name);
        return false;
    }
    // Each function is asked only if the one before did not know the name; applyMark() gets
    // whatever is left.
    if (!applyOutputOrSplit(name, value, o, seen) && !applyFrame(name, value, o)) applyMark(name, value, o, seen);
    return !o.error;
}

// The options that only make sense together, or not at all together; the first broken rule.
std::optional<QString> brokenCombination(const CliOptions &o, const Seen &seen)
{
    // The rules are tested from top to bottom and only the first broken one is reported.
    if (seen.every && seen.parts) return CliOptions::tr("--every and --parts cannot be used together");
    if (seen.watermarkText && seen.watermarkImage)
        return CliOptions::tr("--watermark-text and --watermark-image cannot be used together");
    // The outline is drawn around text, so an image watermark alone does not satisfy it. The
    // label's enabled flag covers both --part-number and --label, as either sets it.
    if (seen.outline && !seen.watermarkText && !o.partLabelConfig.enabled)
        return CliOptions::tr("--outline needs --watermark-text, --part-number or --label");
    if (!seen.watermarkText && !seen.watermarkImage && !seen.watermarkOnlyOptions.isEmpty())
        return CliOptions::tr("%1 needs --watermark-text or --watermark-image").arg(seen.watermarkOnlyOptions.first());
    if (!o.partLabelConfig.enabled && !seen.labelOnlyOptions.isEmpty())
        return CliOptions::tr("%1 needs --part-number or --label").arg(seen.labelOnlyOptions.first());
    // Looks at the result rather than at the option, so a window together with "--snap off" is
    // refused as well. The caption style below is treated the same way with "--captions off".
    if (seen.snapWindow && !o.snapTo.any()) return CliOptions::tr("--snap-window needs --snap");
    if (seen.captionStyle && !o.captionConfig.enabled()) return CliOptions::tr("--caption-style needs --captions");
    // The folder and the files come last, so someone who mixed up two options hears about that
    // first.
    if (o.outputFolder.isEmpty()) return CliOptions::tr("--out DIR is required");
    if (o.files.isEmpty()) return CliOptions::tr("no input FILE given");
    return std::nullopt;
}

} // namespace

// Goes over the arguments twice: once for the requests that only print something, then for files
// and options. A result with error set may be half filled in, because reading stops at the first
// problem; the caller has to look at error before using anything else.
CliOptions CliOptions::parse(const QStringList &arguments)
{
    CliOptions o;

    // Help and version answer whatever else is on the line.
    for (const QString &arg : arguments) {
        // Whatever follows "--" is a file name, so "-- --help" means a file called --help and asks
        // for no help.
        if (arg == QStringLiteral("--")) break;
        if (arg == QStringLiteral("--help") || arg == QStringLiteral("-h"))
            o.help = true;
        else if (arg == QStringLiteral("--version"))
            o.version = true;
        else if (arg == QStringLiteral("--list-presets"))
            o.listPresets = true;
    }
    // Returns before any check, so "--help" works without --out, without a FILE and next to
    // options that are wrong.
    if (o.help || o.version || o.listPresets) return o;

    Seen seen;
    bool onlyFiles = false;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &arg = arguments.at(i);
        // A lone "-" counts as a file name, not as an option. Files and options may be mixed
        // freely.
        if (onlyFiles || !arg.startsWith(QLatin1Char('-')) || arg == QStringLiteral("-"))
            o.files.append(arg);
        else if (arg == QStringLiteral("--"))
            onlyFiles = true;
        else if (!readOption(arguments, i, o, seen))
            return o;
    }

    // Done after the loop because --outline may stand before or after the options it affects.
    if (seen.outline) {
        // One switch for all burned-in text: the watermark text and the part number.
        o.watermarkConfig = o.watermarkConfig.copyWith({.outline = true});
        o.partLabelConfig = o.partLabelConfig.copyWith({.outline = true});
    }
    // Needed by the size rule just below and later by applyPreset(), which must not replace a
    // split chosen here.
    o.splitGiven = seen.every || seen.parts;
    if (o.maxClipBytes) {
        // A size alone splits by size; with a length or a count, the stricter wins.
        if (!o.splitGiven) o.splitConfig = SplitConfig::bySize(*o.maxClipBytes);
        // Set after the split has been chosen, because assigning splitConfig replaces all of it.
        // With "--every 30 --max-size 16MB" the split stays at 30 seconds and carries the size as
        // an extra limit.
        o.splitConfig.maxClipBytes = o.maxClipBytes;
    }
    // Has to follow the loop, since every rule looks at the final state of several options.
    o.error = brokenCombination(o, seen);
    if (o.error) return o;

    // Text and image cannot both be set at this point, as brokenCombination() has refused that, so
    // the order of the two branches hides nothing. Without either, the watermark is not switched
    // on.
    if (seen.watermarkText)
        o.watermarkConfig =
            o.watermarkConfig.copyWith({.enabled = true, .type = WatermarkType::text, .text = seen.watermarkText});
    else if (seen.watermarkImage)
        o.watermarkConfig = o.watermarkConfig.copyWith(
            {.enabled = true, .type = WatermarkType::image, .imagePath = seen.watermarkImage});
    return o;
}

std::optional<QString> CliOptions::applyPreset(const Preset &preset)
{
    // A preset frames the picture starting from the current frameConfig, so this relies on parse()
    // having finished with it.
    if (!frameGiven) frameConfig = PresetCatalog::framed(preset, frameConfig);
    if (preset.maxClipLength) {
        if (!splitGiven) splitConfig = SplitConfig::byDuration(*preset.maxClipLength);
        // Recorded even when the split came from the command line: "--every 120" with a preset of
        // 90 seconds keeps its 120-second split and has the 90 seconds beside it as a limit.
        splitConfig.maxClipLength = preset.maxClipLength;
    } else if (preset.maxClipBytes && !splitGiven && !maxClipBytes) {
        // Reached only for a preset without a longest length: its size then decides the split,
        // provided that neither a split nor a size was given.
        splitConfig = SplitConfig::bySize(*preset.maxClipBytes);
    }
    // A size given here wins over the preset's.
    if (!maxClipBytes && preset.maxClipBytes) splitConfig.maxClipBytes = preset.maxClipBytes;
    // Set last, after any replacement of splitConfig above, which would otherwise drop the format
    // again.
    splitConfig.clipFormat = preset.format;
    return std::nullopt;
}

std::optional<QString> CliOptions::applyPresetFrom(const QList<Preset> &presets)
{
    // No --preset is not an error: the options stay as they are, and the caller gets the same
    // empty answer as after success.
    if (!presetId) return std::nullopt;
    const std::optional<Preset> preset = PresetCatalog::find(presets, *presetId);
    if (!preset) return tr("there is no preset \"%1\" (see --list-presets)").arg(*presetId);
    return applyPreset(*preset);
}

QString CliOptions::presetListText(const QList<Preset> &presets)
{
    QString text;
    // The id is padded on the right to eight characters, so "reel" gets four spaces and the names
    // line up; a longer id pushes its own line to the right. Name and limits go in with one call,
    // so a "%3" inside a preset's name is not taken for a placeholder.
    for (const Preset &preset : presets)
        text += QStringLiteral("%1  %2: %3\n").arg(preset.id, -8).arg(preset.name, PresetCatalog::limitsText(preset));
    return text;
}

// The ranges and defaults are written out by hand, so a limit changed in the code above has to be
// changed here too. Only %1 and %2 are placeholders, for the file extensions and the path of the
// user's own presets; a percent sign not followed by a digit, as in "width in % of", stays as it
// is.
QString CliOptions::helpText()
{
    return tr("Usage: vorlane-cli [options] FILE...\n"
              "Cuts audio and video files into clips, as the Vorlane wizard does, without a window.\n"
              "The first FILE is the selected file, the others make a batch; every file gets its own job folder.\n"
              "Supported files: %1\n"
              "\n"
              "Output:\n"
              "  --out DIR                 folder for the job folders (required; created when missing)\n"
              "  --zip                     pack the clips into a ZIP file after the run (single job: in the job\n"
              "                            folder; batch: in DIR)\n"
              "  --name TEMPLATE           the clips' file names, without extension (default \"Part-{n}\"):\n"
              "                            {name} the file's name, {n} the clip's number, {total} the clip\n"
              "                            count, {start} and {end} its times (00-01-30; a copy's real cuts)\n"
              "  --pad-numbers             {n} with leading zeros to the width of {total} (01, 02, ... 12)\n"
              "\n"
              "Presets:\n"
              "  --preset ID               the frame, longest clip, size and format a place takes (reel, short,\n"
              "                            status, chat, ...); options given here win, and a length from\n"
              "                            --every or --parts is held to the preset's longest clip too\n"
              "  --list-presets            list the presets, one a line, its id first; your own are read from\n"
              "                            %2\n"
              "\n"
              "Splitting (default: every 20 seconds):\n"
              "  --every SECONDS           clips of this length (decimals allowed)\n"
              "  --parts N                 N equal parts (1 to 100000)\n"
              "  --max-size SIZE           no clip larger than SIZE (16MB, 500KB, 1.5GB; 1 MB = 1000000 bytes,\n"
              "                            MiB and KiB too): clips are cut shorter where they would be larger;\n"
              "                            alone, the clips are as long as the size lets them be\n"
              "  --exact                   cut exactly where planned (re-encode); without it a plain split is\n"
              "                            a lossless copy cut on the source's key frames\n"
              "  --snap KIND               move each cut to a natural break near it: pauses, scenes (reads the\n"
              "                            whole picture: slower), both, or off (default)\n"
              "  --snap-window SECONDS     how far a cut may move, 0.1 to 60 (default: a fifth of the clip\n"
              "                            length, at most 5)\n"
              "\n"
              "Frame:\n"
              "  --frame MODE              original (default), reel (1080x1920) or WIDTHxHEIGHT\n"
              "  --offset-x F, --offset-y F  centre of the picture in the frame, -0.5 to 1.5 (default 0.5)\n"
              "  --zoom F                  0.2 to 8 (default 1)\n"
              "  --rotate DEGREES          -180 to 180 (default 0)\n"
              "  --background KIND         black (default) or blurred: what fills the frame around a reframed\n"
              "                            picture (blurred: the picture itself, enlarged, blurred and darkened)\n"
              "  --follow faces|off        the frame follows the speaker's face (off by default; needs a reel or\n"
              "                            WIDTHxHEIGHT frame): the zoom fills the frame unless --zoom says\n"
              "                            otherwise, and the offsets are where it rests when nobody is seen\n"
              "\n"
              "Part number:\n"
              "  --part-number             burn in \"Part1\", \"Part2\", ...\n"
              "  --label TEMPLATE          burn in this label instead: {n} the clip's number, {total} the clip\n"
              "                            count (\"Part {n}/{total}\")\n"
              "  --label-x F, --label-y F  centre of the label, 0 to 1 (defaults 0.5 and 0.9)\n"
              "\n"
              "Watermark:\n"
              "  --watermark-text TEXT     a text watermark\n"
              "  --watermark-image PATH    an image watermark\n"
              "  --position NAME           topLeft, topCenter, topRight, centerLeft, center, centerRight,\n"
              "                            bottomLeft, bottomCenter, bottomRight (default bottomRight)\n"
              "  --opacity F               0 to 1 (default 0.7)\n"
              "  --size PERCENT            5 to 50 (default 15): an image's width in % of the frame width; for\n"
              "                            text, 15 gives 24 px letters on a 1080-wide frame, in proportion\n"
              "  --outline                 a dark outline around the watermark text and the part number\n"
              "\n"
              "Captions:\n"
              "  --captions SOURCE         burn captions into every clip, each clip showing the ones over it:\n"
              "                            a subtitle file (SRT, WebVTT, ASS/SSA; UTF-8 or UTF-16), track:N\n"
              "                            for the file's N-th subtitle track (text, not pictures), or off\n"
              "  --caption-style STYLE     reel (default: large, bold, in the lower third, at most two lines),\n"
              "                            classic (smaller, at the bottom) or file (the file's own styles)\n"
              "\n"
              "Run:\n"
              "  --dry-run                 probe and plan, then print each clip's encoder command as one JSON\n"
              "                            line (a copy: its real cuts, then the one command that writes all\n"
              "                            clips); creates no folder and runs no encoder. Re-encoded clips are\n"
              "                            shown with the encoder libx264: the hardware encoder trial is not run.\n"
              "  --json                    progress as one JSON object per line\n"
              "  --help, --version\n"
              "\n"
              "Exit codes: 0 all clips written; 1 a clip or job failed, or a FILE was skipped; 2 bad usage or an\n"
              "input that cannot be processed; 3 not enough disk space; 130 cancelled (Ctrl-C).\n")
        .arg(SupportedMedia::extensionList(), QDir::toNativeSeparators(PresetCatalog::userFilePath()));
}

QString CliOptions::versionText()
{
    // VORLANE_VERSION has to be defined as a quoted string, because it is joined to its neighbours
    // as adjacent literals while compiling.
    return QStringLiteral("vorlane-cli " VORLANE_VERSION "\n");
}
