/*
 * Reads presets from JSON and turns a chosen one into frame settings and a short text. load()
 * tries the user's file and falls back to builtIn() with an explanation when the file cannot be
 * read or used. Both go through parse(), which is all or nothing: one bad entry rejects the whole
 * list. QJsonDocument keeps no positions, so the line in a message is found by scanning the raw
 * bytes again.
 */
#include "data/presets/preset_catalog.h"

#include "core/format_utils.h"
#include "data/plan/frame_filter_builder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>

#include <cmath>

namespace {

// PresetCatalog is no QObject and has no tr() of its own; this gives its texts their translation
// context.
QString tr(const char *text)
{
    return QCoreApplication::translate("PresetCatalog", text);
}

// No encoder takes a larger frame.
constexpr int kMaxFrameSide = 16384;

// The index of the preset entry that begins at or after the offset's line, for a message that
// names where a wrong value is.
qsizetype entryOffset(const QByteArray &json, qsizetype entry)
{
    // Each entry is an object inside the list: count the opening braces at the list's depth.
    qsizetype depth = 0;
    // Starts at -1 so that the first entry found gets index 0, like the index in parse().
    qsizetype seen = -1;
    bool inString = false;
    for (qsizetype i = 0; i < json.size(); ++i) {
        const char c = json.at(i);
        if (inString) {
            // Skips the escaped character, so that \" does not end the string. Braces inside
            // strings must not be counted.
            if (c == '\\') ++i;
            else if (c == '"') inString = false;
            continue;
        }
        if (c == '"') inString = true;
        else if (c == '{' || c == '[') {
            // The root's brace raises the depth to 1 and a list's bracket to 2, so a brace met at
            // depth 2 counts as an entry. Objects nested inside an entry are met at 3 or deeper
            // and are passed over.
            if (c == '{' && depth == 2 && ++seen == entry) return i;
            ++depth;
        } else if (c == '}' || c == ']') {
            --depth;
        }
    }
    return 0;
}

} // namespace

qsizetype PresetCatalog::lineAt(const QByteArray &json, qsizetype offset)
{
    // Lines count from 1: with two line breaks before the offset the result is 3.
    return json.left(offset).count('\n') + 1;
}

PresetCatalog::Parsed PresetCatalog::parse(const QByteArray &json)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError)
        return {{}, tr("line %1: %2").arg(lineAt(json, error.offset)).arg(error.errorString())};
    // A missing "presets", one that is no list and an empty list all end up as an empty array, so
    // one check covers them.
    const QJsonArray list = document.object().value(QStringLiteral("presets")).toArray();
    if (!document.isObject() || list.isEmpty())
        return {{}, tr("line 1: there is no list of presets (\"presets\": [ … ])")};

    Parsed parsed;
    QSet<QString> ids;
    // A letter or digit comes first, followed by at most 31 more characters.
    static const QRegularExpression idPattern(QStringLiteral("^[a-z0-9][a-z0-9_-]{0,31}$"));
    static const QRegularExpression framePattern(QStringLiteral("^(\\d{1,5})x(\\d{1,5})$"));
    for (qsizetype i = 0; i < list.size(); ++i) {
        // Returns an empty list, so the entries already read are dropped with the bad one. It
        // reads the loop's current i to find the line.
        const auto fail = [&](const QString &what) {
            return Parsed{{}, tr("line %1: %2").arg(lineAt(json, entryOffset(json, i))).arg(what)};
        };
        // An entry that is no object becomes an empty one and is refused for its missing id.
        const QJsonObject entry = list.at(i).toObject();
        Preset preset;
        preset.id = entry.value(QStringLiteral("id")).toString();
        if (!idPattern.match(preset.id).hasMatch())
            return fail(tr("a preset needs an id of small letters, digits, \"-\" or \"_\""));
        if (ids.contains(preset.id)) return fail(tr("the id \"%1\" is used twice").arg(preset.id));
        ids.insert(preset.id);
        preset.name = entry.value(QStringLiteral("name")).toString().trimmed();
        if (preset.name.isEmpty()) return fail(tr("the preset \"%1\" needs a name").arg(preset.id));

        if (entry.contains(QStringLiteral("frame"))) {
            // Without a match both captures are empty and read as 0. Five digits allow up to
            // 99999, so the upper bound still has to be checked.
            const QRegularExpressionMatch m = framePattern.match(entry.value(QStringLiteral("frame")).toString());
            const int w = m.captured(1).toInt(), h = m.captured(2).toInt();
            if (!m.hasMatch() || w < 2 || h < 2 || w > kMaxFrameSide || h > kMaxFrameSide)
                return fail(tr("the frame of \"%1\" must read WIDTHxHEIGHT, as \"1080x1920\"").arg(preset.id));
            preset.frame = QSize(w, h);
        }
        if (entry.contains(QStringLiteral("maxSeconds"))) {
            // Anything but a JSON number reads as -1 and fails the range, even a quoted "90".
            const double seconds = entry.value(QStringLiteral("maxSeconds")).toDouble(-1);
            if (!(seconds >= 1 && seconds <= 86400))
                return fail(tr("maxSeconds of \"%1\" must be a number of seconds from 1 to 86400").arg(preset.id));
            preset.maxClipLength = std::chrono::microseconds(std::llround(seconds * 1e6));
        }
        if (entry.contains(QStringLiteral("maxSize"))) {
            const std::optional<qint64> bytes = FormatUtils::parseSize(entry.value(QStringLiteral("maxSize")).toString());
            if (!bytes || *bytes < 100'000)
                return fail(tr("maxSize of \"%1\" must be a size of at least 100KB, as \"16MB\"").arg(preset.id));
            preset.maxClipBytes = *bytes;
        }
        // Such a preset would change nothing when chosen.
        if (!preset.frame && !preset.maxClipLength && !preset.maxClipBytes)
            return fail(tr("the preset \"%1\" sets no frame, maxSeconds or maxSize").arg(preset.id));
        parsed.presets.append(preset);
    }
    return parsed;
}

QList<Preset> PresetCatalog::builtIn()
{
    // The path lies in the Qt resources built into the program. A problem found by parse() is not
    // passed on here; the list is then just empty.
    QFile file(QStringLiteral(":/presets/presets.json"));
    if (!file.open(QIODevice::ReadOnly)) return {};
    return parse(file.readAll()).presets;
}

QString PresetCatalog::userFilePath()
{
    // The same folder for the app and the command line, whatever each program is called.
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation))
        .filePath(QStringLiteral("Vorlane/presets.json"));
}

PresetCatalog::Loaded PresetCatalog::load(const QString &userFile)
{
    QFile file(userFile);
    if (userFile.isEmpty() || !file.exists()) return {builtIn(), std::nullopt};
    if (!file.open(QIODevice::ReadOnly))
        return {builtIn(), tr("%1 could not be read (%2); the presets that come with Vorlane are used.")
                               .arg(QDir::toNativeSeparators(userFile), file.errorString())};
    const Parsed parsed = parse(file.readAll());
    if (parsed.problem)
        return {builtIn(), tr("%1 was not used, %2; the presets that come with Vorlane are used.")
                               .arg(QDir::toNativeSeparators(userFile), *parsed.problem)};
    // The user's list replaces the built-in one; the two are not merged.
    return {parsed.presets, std::nullopt};
}

std::optional<Preset> PresetCatalog::find(const QList<Preset> &presets, const QString &id)
{
    for (const Preset &preset : presets)
        if (preset.id == id) return preset;
    return std::nullopt;
}

FrameConfig PresetCatalog::framed(const Preset &preset, const FrameConfig &current)
{
    if (!preset.frame) return current;
    // The reel size is asked from the filter builder instead of being repeated here, so the two
    // cannot drift apart. A preset of exactly that size selects the reel mode, and another size
    // goes in as a manual width and height.
    const std::optional<QSize> reel =
        FrameFilterBuilder::targetFrameSize(FrameConfig{}.copyWith({.mode = FrameSizeMode::instagramReel}));
    if (preset.frame == reel) return current.copyWith({.mode = FrameSizeMode::instagramReel});
    return current.copyWith(
        {.mode = FrameSizeMode::manual, .manualWidth = preset.frame->width(), .manualHeight = preset.frame->height()});
}

QString PresetCatalog::limitsText(const Preset &preset)
{
    QStringList limits;
    if (preset.maxClipLength) {
        const double seconds = double(preset.maxClipLength->count()) / 1e6;
        // Six significant digits without trailing zeros: 90 reads "90", 2.5 reads "2.5", and the
        // largest allowed value, 86400, still avoids the exponent form.
        limits << tr("%1 s").arg(QString::number(seconds, 'g', 6));
    }
    if (preset.maxClipBytes) limits << FormatUtils::decimalBytes(*preset.maxClipBytes);
    QString text;
    if (preset.frame) text = tr("%1 × %2").arg(preset.frame->width()).arg(preset.frame->height());
    if (limits.isEmpty()) return text;
    const QString upTo = tr("up to %1").arg(limits.join(tr(" and ")));
    return text.isEmpty() ? upTo : tr("%1, %2").arg(text, upTo);
}
