/*
 * Turns the JSON report of ffprobe into a MediaFile. analyze gets the text from the runner and
 * chains parseProbeJson to the future, so whatever the parser throws reaches the caller through
 * the returned future. Broken JSON or a missing format section raises FFprobeException, while a
 * member of the wrong JSON kind raises a plain runtime_error through wrongKind. Absent numbers
 * become 0 and absent codec names stay empty optionals, so an incomplete report still gives a
 * usable result.
 */
#include "data/services/ffprobe_service.h"

#include "core/errors.h"

#include <QJsonDocument>
#include <QJsonParseError>
#include <QJsonValue>
#include <QRegularExpression>
#include <QVariant>

#include <cmath>
#include <limits>
#include <stdexcept>

namespace {

// Reports the probe never writes: wrong JSON kinds are a program error, not the user's file.
[[noreturn]] void wrongKind(const QString &what)
{
    throw std::runtime_error(QString(QStringLiteral("Unexpected JSON type for ") + what).toStdString());
}

// Whatever the member holds, as text: a string as it is, a number as written, else nothing parseable.
QString textForm(const QJsonValue &value)
{
    if (value.isString()) return value.toString();
    if (value.isDouble()) return value.toVariant().toString();
    return {};
}

// Accepts the number as JSON text or as a JSON number, so "1048576" and 1048576 give the same
// result. A missing member, "N/A" or a value too large for 64 bits gives 0.
qint64 parseInteger(const QJsonValue &value)
{
    bool ok = false;
    const qint64 parsed = textForm(value).toLongLong(&ok, 10);
    return ok ? parsed : 0;
}

// "12.345" becomes 12,345,000 microseconds. The product is rounded, not cut, because a decimal
// fraction times a million can land just below the whole number.
std::chrono::microseconds parseSeconds(const QJsonValue &value)
{
    bool ok = false;
    const double seconds = textForm(value).toDouble(&ok);
    const double micros = seconds * 1'000'000.0;
    // Out-of-range values would overflow the conversion; treat them like unreadable ones.
    if (!ok || !std::isfinite(micros) || std::fabs(micros) >= 9.2e18) return std::chrono::microseconds(0);
    return std::chrono::microseconds(std::llround(micros));
}

// Stricter than parseInteger: text is rejected as a wrong kind, even when it spells a number.
// Fractions are cut towards zero, so 1080.9 gives 1080. The range check comes before the cast,
// which would be undefined for a value outside 64 bits.
qint64 truncatedNumber(const QJsonValue &value, const QString &name)
{
    if (value.isUndefined() || value.isNull()) return 0;
    if (!value.isDouble()) wrongKind(name);
    const double number = std::trunc(value.toDouble());
    if (!std::isfinite(number) || std::fabs(number) >= 9.2e18) return 0;
    return static_cast<qint64>(number);
}

// An absent or null member gives no value, which keeps it apart from a member that holds an empty
// string.
std::optional<QString> optionalText(const QJsonValue &value, const QString &name)
{
    if (value.isUndefined() || value.isNull()) return std::nullopt;
    if (!value.isString()) wrongKind(name);
    return value.toString();
}

} // namespace

FFprobeService::FFprobeService(FFprobeRunner &runner) : m_runner(&runner) {}

void FFprobeService::cancel()
{
    if (m_runner) m_runner->cancel();
}

QFuture<MediaFile> FFprobeService::analyze(const QString &path)
{
    // The path is captured by value because the continuation runs after this call may have
    // returned; it uses nothing of the service object.
    return m_runner->probeJson(path).then([path](const QString &json) { return parseProbeJson(path, json); });
}

MediaFile FFprobeService::parseProbeJson(const QString &path, const QString &json)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(json.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError) {
        throw FFprobeException(QStringLiteral("Could not parse ffprobe output for ") + path + QStringLiteral(": ") +
                               error.errorString());
    }
    if (!document.isObject()) wrongKind(QStringLiteral("the ffprobe report of ") + path);
    const QJsonObject root = document.object();

    // The order of the two checks decides the kind of error: an absent section is reported as a
    // probe failure, a present one that is not an object as a program error.
    const QJsonValue formatValue = root.value(QStringLiteral("format"));
    if (formatValue.isUndefined() || formatValue.isNull())
        throw FFprobeException(QStringLiteral("ffprobe output missing \"format\" section for ") + path);
    if (!formatValue.isObject()) wrongKind(QStringLiteral("\"format\""));
    const QJsonObject format = formatValue.toObject();

    const QJsonValue streamsValue = root.value(QStringLiteral("streams"));
    // A report without streams is accepted: the array stays empty, so neither a video nor an audio
    // stream is found and their fields keep their defaults.
    QJsonArray streams;
    if (!streamsValue.isUndefined() && !streamsValue.isNull()) {
        if (!streamsValue.isArray()) wrongKind(QStringLiteral("\"streams\""));
        streams = streamsValue.toArray();
    }

    const std::optional<QJsonObject> video = firstOfType(streams, QStringLiteral("video"));
    const std::optional<QJsonObject> audio = firstOfType(streams, QStringLiteral("audio"));

    // Splitting at both kinds of slash gives "a.mp4" for "C:\clips\a.mp4" as well as for
    // "/clips/a.mp4", whatever the platform.
    static const QRegularExpression separators(QStringLiteral("[\\\\/]"));
    MediaFile media;
    media.path = path;
    media.fileName = path.split(separators).constLast();
    media.sizeBytes = parseInteger(format.value(QStringLiteral("size")));
    media.duration = parseSeconds(format.value(QStringLiteral("duration")));
    media.bitRate = parseInteger(format.value(QStringLiteral("bit_rate")));
    if (video) {
        media.width = truncatedNumber(video->value(QStringLiteral("width")), QStringLiteral("\"width\""));
        media.height = truncatedNumber(video->value(QStringLiteral("height")), QStringLiteral("\"height\""));
        media.videoCodec = optionalText(video->value(QStringLiteral("codec_name")), QStringLiteral("\"codec_name\""));
        media.frameRate = parseFrameRate(
            optionalText(video->value(QStringLiteral("r_frame_rate")), QStringLiteral("\"r_frame_rate\"")));
    }
    if (audio)
        media.audioCodec = optionalText(audio->value(QStringLiteral("codec_name")), QStringLiteral("\"codec_name\""));
    return media;
}

// The first match in report order wins and later streams of the same type are ignored. The search
// stops there, so a malformed entry raises an error only when it comes before the match.
std::optional<QJsonObject> FFprobeService::firstOfType(const QJsonArray &streams, const QString &type)
{
    for (const QJsonValue &stream : streams) {
        if (!stream.isObject()) wrongKind(QStringLiteral("a stream"));
        const QJsonObject object = stream.toObject();
        if (object.value(QStringLiteral("codec_type")) == QJsonValue(type)) return object;
    }
    return std::nullopt;
}

// Reads a fraction or a plain number: "30000/1001" gives about 29.97 and "25" gives 25. An
// unreadable numerator counts as 0 and an unreadable denominator as 1, while a zero denominator,
// as in "0/0", gives 0 without dividing.
double FFprobeService::parseFrameRate(const std::optional<QString> &text)
{
    if (!text) return 0.0;
    const QStringList parts = text->split(u'/');
    bool ok = false;
    double rate = 0.0;
    if (parts.size() != 2) {
        rate = text->toDouble(&ok);
        if (!ok) rate = 0.0;
    } else {
        double numerator = parts[0].toDouble(&ok);
        if (!ok) numerator = 0.0;
        double denominator = parts[1].toDouble(&ok);
        if (!ok) denominator = 1.0;
        rate = denominator == 0.0 ? 0.0 : numerator / denominator;
    }
    // "inf" or "nan" in the report would poison every later computation.
    return std::isfinite(rate) ? rate : 0.0;
}
