/*
 * Keeps the user's last split, watermark, frame, part label and output folder choices in a
 * QSettings store, so that a later run can start from them. Saving writes each choice under a
 * grouped key together with a version number; loading refuses any other version, then passes enums
 * and numbers through helpers that replace a missing, unreadable or out-of-range value with a
 * default. Both directions share one QSettings object and must agree on key names, units and enum
 * numbers.
 */
#include "data/platform/qsettings_store.h"

#include "data/plan/clip_names.h"

#include <QSettings>

#include <algorithm>
#include <chrono>
#include <memory>

namespace {

// Saved settings are read back with what this version understands; a newer or edited file
// cannot push a value outside what the screens offer.
constexpr int kVersion = 1;

// An empty path selects the platform's native store for the user; any other path is an INI file,
// which keeps a run apart from the real settings.
std::unique_ptr<QSettings> open(const QString &iniPath)
{
    if (iniPath.isEmpty()) return std::make_unique<QSettings>(QStringLiteral("Vorlane"), QStringLiteral("Vorlane"));
    return std::make_unique<QSettings>(iniPath, QSettings::IniFormat);
}

// Enums are stored as their integers, so last must be the highest enumerator: a value above it,
// below 0 or not a number gives the fallback. Reordering an enum changes what saved files mean,
// and appending to one needs a new last in load().
template <typename Enum> Enum readEnum(const QSettings &s, const QString &key, Enum fallback, Enum last)
{
    bool ok = false;
    const int value = s.value(key).toInt(&ok);
    if (!ok || value < 0 || value > int(last)) return fallback;
    return Enum(value);
}

// Both bounds are inclusive, and a value outside them gives the fallback rather than the nearest
// bound: an opacity of 1.5 becomes the default, not 1. NaN fails both comparisons and falls back
// too.
double readNumber(const QSettings &s, const QString &key, double fallback, double low, double high)
{
    bool ok = false;
    const double value = s.value(key).toDouble(&ok);
    return ok && value >= low && value <= high ? value : fallback;
}

// Tells a missing key (nothing) from a stored empty text (an empty string), which a plain
// toString() would merge.
std::optional<QString> readText(const QSettings &s, const QString &key)
{
    const QVariant value = s.value(key);
    if (!value.isValid()) return std::nullopt;
    return value.toString();
}

} // namespace

QSettingsStore::QSettingsStore(QString iniPath) : m_settings(open(iniPath)) {}

// Deleting the settings object needs the complete QSettings type, which this file includes.
// QSettings writes out pending changes as it is destroyed.
QSettingsStore::~QSettingsStore() = default;

std::optional<RememberedSettings> QSettingsStore::load()
{
    // Another store on the same file (the window of an earlier run, a test) may have written it.
    m_settings->sync();
    QSettings *s = m_settings.get();
    // A missing version reads as 0, so an empty store also gives nothing instead of a set of
    // defaults.
    if (s->value(QStringLiteral("version")).toInt() != kVersion) return std::nullopt;
    RememberedSettings r;

    const SplitConfig defaultSplit;
    // The method picks which amount is read; the other one may still be in the store from an
    // earlier save and is ignored.
    const auto method = readEnum(*s, QStringLiteral("split/method"), defaultSplit.method, SplitMethod::byParts);
    if (method == SplitMethod::byParts) {
        // Read as a double and cut to a whole number, so 2.7 gives 2 parts.
        const auto parts = qint64(readNumber(*s, QStringLiteral("split/parts"), 2, 1, 1e6));
        r.split = SplitConfig::byParts(parts);
    } else {
        const double seconds = readNumber(*s, QStringLiteral("split/seconds"), 20, 0.001, 1e7);
        // Rounded, not cut, because the product can land just below a whole microsecond; 12.5
        // seconds gives 12500000.
        r.split = SplitConfig::byDuration(std::chrono::microseconds(std::llround(seconds * 1e6)));
    }
    // Set after the branches above, since each of them replaces the whole split configuration.
    r.split.exactCuts = s->value(QStringLiteral("split/exactCuts"), false).toBool();
    // A template that cannot be used (edited by hand) is not taken over.
    const std::optional<QString> names = readText(*s, QStringLiteral("split/names"));
    if (names && !ClipNames::fileTemplateProblem(*names)) r.split.nameTemplate = *names;
    r.split.padNumbers = s->value(QStringLiteral("split/padNumbers"), false).toBool();

    const WatermarkConfig w;
    r.watermark = w.copyWith({
        .enabled = s->value(QStringLiteral("watermark/enabled"), w.enabled).toBool(),
        .type = readEnum(*s, QStringLiteral("watermark/type"), w.type, WatermarkType::image),
        .imagePath = readText(*s, QStringLiteral("watermark/imagePath")),
        .text = readText(*s, QStringLiteral("watermark/text")),
        .position = readEnum(*s, QStringLiteral("watermark/position"), w.position, WatermarkPosition::bottomRight),
        .opacity = readNumber(*s, QStringLiteral("watermark/opacity"), w.opacity, 0, 1),
        .scalePercent = readNumber(*s, QStringLiteral("watermark/scalePercent"), w.scalePercent, 1, 100),
        .outline = s->value(QStringLiteral("watermark/outline"), w.outline).toBool(),
    });

    const FrameConfig f;
    r.frame = f.copyWith({
        .mode = readEnum(*s, QStringLiteral("frame/mode"), f.mode, FrameSizeMode::manual),
        .manualWidth = qint64(readNumber(*s, QStringLiteral("frame/width"), double(f.manualWidth), 2, 8192)),
        .manualHeight = qint64(readNumber(*s, QStringLiteral("frame/height"), double(f.manualHeight), 2, 8192)),
        .offsetXPercent = readNumber(*s, QStringLiteral("frame/offsetX"), f.offsetXPercent, -10, 10),
        .offsetYPercent = readNumber(*s, QStringLiteral("frame/offsetY"), f.offsetYPercent, -10, 10),
        .scale = readNumber(*s, QStringLiteral("frame/scale"), f.scale, 0.01, 100),
        .rotationDegrees = readNumber(*s, QStringLiteral("frame/rotation"), f.rotationDegrees, -360, 360),
        .background = readEnum(*s, QStringLiteral("frame/background"), f.background, FrameBackground::blurred),
        .followFaces = s->value(QStringLiteral("frame/followFaces"), f.followFaces).toBool(),
    });

    const PartLabelConfig p;
    r.partLabel = p.copyWith({
        .enabled = s->value(QStringLiteral("partLabel/enabled"), p.enabled).toBool(),
        .xPercent = readNumber(*s, QStringLiteral("partLabel/x"), p.xPercent, 0, 1),
        .yPercent = readNumber(*s, QStringLiteral("partLabel/y"), p.yPercent, 0, 1),
        .outline = s->value(QStringLiteral("partLabel/outline"), p.outline).toBool(),
    });
    // Taken over only when the label template check finds no problem; otherwise the text from the
    // copy above stays.
    if (const std::optional<QString> text = readText(*s, QStringLiteral("partLabel/text"));
        text && !ClipNames::labelTemplateProblem(*text))
        r.partLabel.text = *text;

    r.outputFolder = readText(*s, QStringLiteral("output/folder"));
    // An empty folder counts as none chosen, so callers need to test only whether the value is
    // there.
    if (r.outputFolder && r.outputFolder->isEmpty()) r.outputFolder.reset();
    return r;
}

// Values are written unchecked, as load() does the checking. Nothing is synced here: QSettings
// writes the changes later by itself, or at the next sync().
void QSettingsStore::save(const RememberedSettings &r)
{
    QSettings *s = m_settings.get();
    s->setValue(QStringLiteral("version"), kVersion);
    s->setValue(QStringLiteral("split/method"), int(r.split.method));
    // Only an amount that is set is written; the key of an unset one keeps its earlier value,
    // which load() skips because of the saved method.
    if (r.split.partCount) s->setValue(QStringLiteral("split/parts"), *r.split.partCount);
    if (r.split.segmentDuration)
        s->setValue(QStringLiteral("split/seconds"), double(r.split.segmentDuration->count()) / 1e6);
    s->setValue(QStringLiteral("split/exactCuts"), r.split.exactCuts);
    s->setValue(QStringLiteral("split/names"), r.split.nameTemplate);
    s->setValue(QStringLiteral("split/padNumbers"), r.split.padNumbers);

    const WatermarkConfig &w = r.watermark;
    s->setValue(QStringLiteral("watermark/enabled"), w.enabled);
    s->setValue(QStringLiteral("watermark/type"), int(w.type));
    // An unset optional removes its key, or load() would bring back the path from an earlier save.
    // The text below and the output folder follow the same rule.
    if (w.imagePath)
        s->setValue(QStringLiteral("watermark/imagePath"), *w.imagePath);
    else
        s->remove(QStringLiteral("watermark/imagePath"));
    if (w.text)
        s->setValue(QStringLiteral("watermark/text"), *w.text);
    else
        s->remove(QStringLiteral("watermark/text"));
    s->setValue(QStringLiteral("watermark/position"), int(w.position));
    s->setValue(QStringLiteral("watermark/opacity"), w.opacity);
    s->setValue(QStringLiteral("watermark/scalePercent"), w.scalePercent);
    s->setValue(QStringLiteral("watermark/outline"), w.outline);

    const FrameConfig &f = r.frame;
    s->setValue(QStringLiteral("frame/mode"), int(f.mode));
    s->setValue(QStringLiteral("frame/width"), f.manualWidth);
    s->setValue(QStringLiteral("frame/height"), f.manualHeight);
    s->setValue(QStringLiteral("frame/offsetX"), f.offsetXPercent);
    s->setValue(QStringLiteral("frame/offsetY"), f.offsetYPercent);
    s->setValue(QStringLiteral("frame/scale"), f.scale);
    s->setValue(QStringLiteral("frame/rotation"), f.rotationDegrees);
    s->setValue(QStringLiteral("frame/background"), int(f.background));
    s->setValue(QStringLiteral("frame/followFaces"), f.followFaces);

    const PartLabelConfig &p = r.partLabel;
    s->setValue(QStringLiteral("partLabel/enabled"), p.enabled);
    s->setValue(QStringLiteral("partLabel/x"), p.xPercent);
    s->setValue(QStringLiteral("partLabel/y"), p.yPercent);
    s->setValue(QStringLiteral("partLabel/outline"), p.outline);
    s->setValue(QStringLiteral("partLabel/text"), p.text);

    if (r.outputFolder)
        s->setValue(QStringLiteral("output/folder"), *r.outputFolder);
    else
        s->remove(QStringLiteral("output/folder"));
}

void QSettingsStore::clear()
{
    // The version goes with the other keys, which is what makes a later load() give nothing. The
    // sync writes the removal at once instead of leaving it pending.
    m_settings->clear();
    m_settings->sync();
}
