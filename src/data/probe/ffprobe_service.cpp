/*
 * Turns ffprobe's report on a file into a MediaFile. analyze() has the runner fetch the JSON, and
 * parseProbeJson() picks the main video and audio stream and works out the picture as players show
 * it. The file's last packets are probed as well when no length was found, or when a sound-only
 * MP3 needs the start of its last packet. Packet times count from the file's own start time, so
 * both packet readers subtract it. Damaged numbers become 0 or a neutral value, while a report of
 * the wrong shape throws and so fails the future.
 */
#include "data/probe/ffprobe_service.h"

#include "core/errors.h"
#include "core/supported_media.h"

#include <QJsonDocument>
#include <QJsonParseError>
#include <QJsonValue>
#include <QRegularExpression>
#include <QVariant>

#include <algorithm>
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

// Accepts a number written as text or as a JSON number. Unreadable text gives 0, and so does a
// fraction such as "12.5".
qint64 parseInteger(const QJsonValue &value)
{
    bool ok = false;
    const qint64 parsed = textForm(value).toLongLong(&ok, 10);
    return ok ? parsed : 0;
}

// "12.5" gives 12500000 µs. An unreadable value gives 0, which callers cannot tell from a real
// zero.
std::chrono::microseconds parseSeconds(const QJsonValue &value)
{
    bool ok = false;
    const double seconds = textForm(value).toDouble(&ok);
    const double micros = seconds * 1'000'000.0;
    // Out-of-range values would overflow the conversion; treat them like unreadable ones.
    if (!ok || !std::isfinite(micros) || std::fabs(micros) >= 9.2e18) return std::chrono::microseconds(0);
    return std::chrono::microseconds(std::llround(micros));
}

// Stricter than parseInteger(): a missing value is 0, but a text such as "1920" throws. A fraction
// is cut off, not rounded.
qint64 truncatedNumber(const QJsonValue &value, const QString &name)
{
    if (value.isUndefined() || value.isNull()) return 0;
    if (!value.isDouble()) wrongKind(name);
    const double number = std::trunc(value.toDouble());
    if (!std::isfinite(number) || std::fabs(number) >= 9.2e18) return 0;
    return static_cast<qint64>(number);
}

// A missing or null member is nothing; any other kind than text throws.
std::optional<QString> optionalText(const QJsonValue &value, const QString &name)
{
    if (value.isUndefined() || value.isNull()) return std::nullopt;
    if (!value.isString()) wrongKind(name);
    return value.toString();
}

bool isAttachedPicture(const QJsonObject &stream)
{
    // Missing members turn into empty objects along the way, so a stream without a disposition is
    // no attached picture.
    return stream.value(QStringLiteral("disposition")).toObject().value(QStringLiteral("attached_pic")).toInt() == 1;
}

// A length outside what a recording can have (negative, or longer than a month) is a damaged
// header, not a length: it is treated as unknown.
std::chrono::microseconds plausibleDuration(std::chrono::microseconds d)
{
    constexpr std::chrono::microseconds longest = std::chrono::hours(24 * 31);
    // 0 stands for unknown from here on, which is why callers test for a count above 0.
    return d.count() > 0 && d < longest ? d : std::chrono::microseconds(0);
}

// "HH:MM:SS.fraction", as Matroska writes its per-track DURATION tag.
std::chrono::microseconds parseClockText(const QString &text)
{
    // "01:02:03.5" gives (1 * 60 + 2) * 60 + 3.5 = 3723.5 s. A missing tag arrives as empty text,
    // makes a single part and gives 0.
    const QStringList parts = text.trimmed().split(u':');
    if (parts.size() != 3) return std::chrono::microseconds(0);
    bool okH = false, okM = false, okS = false;
    const double hours = parts[0].toDouble(&okH);
    const double minutes = parts[1].toDouble(&okM);
    const double seconds = parts[2].toDouble(&okS);
    if (!okH || !okM || !okS) return std::chrono::microseconds(0);
    const double micros = ((hours * 60.0 + minutes) * 60.0 + seconds) * 1'000'000.0;
    if (!std::isfinite(micros) || micros >= 9.2e18) return std::chrono::microseconds(0);
    return std::chrono::microseconds(std::llround(micros));
}

// Takes each stream's own duration first and its DURATION tag when that is missing or implausible.
// Attached pictures are left out, as they say nothing about the length. The result is 0 when no
// stream has a usable length.
std::chrono::microseconds longestStreamDuration(const QJsonArray &streams)
{
    std::chrono::microseconds longest{0};
    for (const QJsonValue &value : streams) {
        const QJsonObject stream = value.toObject();
        if (isAttachedPicture(stream)) continue;
        std::chrono::microseconds d = plausibleDuration(parseSeconds(stream.value(QStringLiteral("duration"))));
        if (d.count() <= 0) {
            const QJsonObject tags = stream.value(QStringLiteral("tags")).toObject();
            d = plausibleDuration(parseClockText(tags.value(QStringLiteral("DURATION")).toString()));
        }
        longest = std::max(longest, d);
    }
    return longest;
}

// Rounds to the nearest quarter turn and brings it into 0, 90, 180 or 270. The remainder of a
// negative number is negative in C++, hence the added 4: -90 gives -1, then 3, then 270. The
// second remainder turns a sum of 4 back into 0.
qint64 quarterTurns(double degrees)
{
    const qint64 turned = std::llround(degrees / 90.0) % 4;
    return (turned + 4) % 4 * 90;
}

// The clockwise turn players give the picture. The display matrix counts counter-clockwise;
// files from older writers carry a "rotate" tag that counts clockwise.
qint64 rotationOf(const QJsonObject &video)
{
    for (const QJsonValue &entry : video.value(QStringLiteral("side_data_list")).toArray()) {
        const QJsonValue rotation = entry.toObject().value(QStringLiteral("rotation"));
        // The first usable matrix wins and the tag is then not read. The minus sign changes the
        // direction: a matrix rotation of -90 becomes a clockwise 90.
        if (rotation.isDouble() && std::isfinite(rotation.toDouble())) return quarterTurns(-rotation.toDouble());
    }
    bool ok = false;
    const double tag =
        textForm(video.value(QStringLiteral("tags")).toObject().value(QStringLiteral("rotate"))).toDouble(&ok);
    return ok && std::isfinite(tag) ? quarterTurns(tag) : 0;
}

std::pair<qint64, qint64> sampleAspectOf(const QJsonObject &video)
{
    // Returns the pixel's width to height, as {64, 45} for "64:45". Whatever cannot be used gives
    // {1, 1}, so both numbers are positive for the caller. A missing ratio is empty text, which
    // makes a single part.
    const QStringList parts = video.value(QStringLiteral("sample_aspect_ratio")).toString().split(u':');
    if (parts.size() != 2) return {1, 1};
    bool okNum = false, okDen = false;
    const qint64 num = parts[0].toLongLong(&okNum);
    const qint64 den = parts[1].toLongLong(&okDen);
    // 0:1 means unknown; ratios beyond 100:1 are damage, not pixels.
    if (!okNum || !okDen || num <= 0 || den <= 0 || num > 100 * den || den > 100 * num) return {1, 1};
    // Within half a percent of square is a rounded fitted size (1216:1215 for 1080 x 608), not a
    // stretched picture: stretching it would only cost a pixel.
    if (std::abs(double(num) / double(den) - 1.0) < 0.005) return {1, 1};
    return {num, den};
}

} // namespace

// Keeps a pointer without owning the runner, which must outlive this service.
FFprobeService::FFprobeService(FFprobeRunner &runner) : m_runner(&runner) {}

void FFprobeService::cancel()
{
    m_runner->cancel();
}

QFuture<MediaFile> FFprobeService::analyze(const QString &path)
{
    // The continuation captures the runner instead of this, so it does not depend on the service
    // still being there. The runner itself must exist until the returned future has ended.
    FFprobeRunner *runner = m_runner;
    // One path below needs a second probe, so the continuation returns a future on every path, and
    // unwrap() makes the nested futures into one.
    return m_runner->probeJson(path)
        .then([runner, path](const QString &json) {
            const MediaFile media = parseProbeJson(path, json);
            const std::chrono::microseconds start = startTime(json);
            // The length is already known here; the second probe adds only lastSoundPacket.
            if (media.duration.count() > 0 && !media.hasVideo() && media.audioCodec == QStringLiteral("mp3"))
                return withLastSoundPacket(*runner, media, start);
            // A file with neither video nor an audio codec goes back as it is, even with length 0,
            // without a second probe.
            if (media.duration.count() > 0 || (!media.hasVideo() && !media.audioCodec))
                return QtFuture::makeReadyFuture(media);
            // No length in the header or the streams: read it from the file's last timestamps.
            return runner->probeLastPackets(path).then([media, start](const QString &packets) {
                MediaFile found = media;
                found.duration = durationFromPackets(packets, start);
                // Thrown inside the continuation, this reaches the caller as a failed future.
                if (found.duration.count() <= 0) throw UnsupportedMediaException(noLengthMessage());
                return found;
            });
        })
        .unwrap();
}

QFuture<MediaFile> FFprobeService::withLastSoundPacket(FFprobeRunner &runner, const MediaFile &media,
                                                      std::chrono::microseconds start)
{
    // Only the clip planning of an MP3 copy asks for it; a file that cannot tell is still split.
    return runner.probeLastPackets(media.path)
        .then([media, start](const QString &packets) {
            MediaFile found = media;
            found.lastSoundPacket = lastPacketStart(packets, start);
            return found;
        })
        .onFailed([media](const FFprobeException &) { return media; });
}

std::optional<std::chrono::microseconds> FFprobeService::lastPacketStart(const QString &packets,
                                                                         std::chrono::microseconds start)
{
    std::optional<double> last;
    for (const QString &line : packets.split(u'\n', Qt::SkipEmptyParts)) {
        bool ok = false;
        const double pts = line.trimmed().split(u',').value(0).toDouble(&ok);
        if (ok && std::isfinite(pts)) last = std::max(last.value_or(pts), pts);
    }
    if (!last) return std::nullopt;
    // Goes back through text to reuse the range check and rounding of parseSeconds(); six decimals
    // keep whole microseconds.
    const std::chrono::microseconds at = parseSeconds(QJsonValue(QString::number(*last, 'f', 6))) - start;
    if (at.count() <= 0) return std::nullopt;
    return at;
}

QString FFprobeService::noLengthMessage()
{
    return tr("The length of this file cannot be found, so it cannot be split into clips.");
}

// Parses the report a second time without looking at errors, because analyze() calls it after
// parseProbeJson() has accepted the same text. A missing start_time gives 0.
std::chrono::microseconds FFprobeService::startTime(const QString &json)
{
    const QJsonObject format =
        QJsonDocument::fromJson(json.toUtf8()).object().value(QStringLiteral("format")).toObject();
    return parseSeconds(format.value(QStringLiteral("start_time")));
}

// The length is the latest packet end minus the start. With "9.96,0.04", then "9.92,0.04" and a
// start of 1.4 s, the end is 10 and the length 8.6 s. The result is 0 when no line has a time or
// the difference is implausible, and analyze() then refuses the file.
std::chrono::microseconds FFprobeService::durationFromPackets(const QString &packets, std::chrono::microseconds start)
{
    // Packets arrive in file order, not time order (B-frames, interleaving): the end is the latest.
    std::optional<double> end;
    for (const QString &line : packets.split(u'\n', Qt::SkipEmptyParts)) {
        const QStringList fields = line.trimmed().split(u',');
        bool okPts = false;
        const double pts = fields.value(0).toDouble(&okPts);
        if (!okPts || !std::isfinite(pts)) continue;
        bool okDuration = false;
        const double duration = fields.value(1).toDouble(&okDuration);
        // A packet without a usable duration still counts, with its start taken as its end.
        const double packetEnd = pts + (okDuration && std::isfinite(duration) && duration > 0 ? duration : 0.0);
        end = std::max(end.value_or(packetEnd), packetEnd);
    }
    if (!end) return std::chrono::microseconds(0);
    return plausibleDuration(parseSeconds(QJsonValue(QString::number(*end, 'f', 6))) - start);
}

// Checks the report from the outside in before reading values. Broken JSON or a missing "format"
// throws FFprobeException, a member of the wrong kind throws through wrongKind(), and a format
// that holds no media of its own throws UnsupportedMediaException.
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

    const QJsonValue formatValue = root.value(QStringLiteral("format"));
    if (formatValue.isUndefined() || formatValue.isNull())
        throw FFprobeException(QStringLiteral("ffprobe output missing \"format\" section for ") + path);
    if (!formatValue.isObject()) wrongKind(QStringLiteral("\"format\""));
    const QJsonObject format = formatValue.toObject();

    const QJsonValue streamsValue = root.value(QStringLiteral("streams"));
    // A missing "streams" is accepted: the list stays empty, and the file has neither video nor
    // audio.
    QJsonArray streams;
    if (!streamsValue.isUndefined() && !streamsValue.isNull()) {
        if (!streamsValue.isArray()) wrongKind(QStringLiteral("\"streams\""));
        streams = streamsValue.toArray();
    }

    // Refused before anything else: a playlist or a list of other files would cut those files.
    const QString formatName = textForm(format.value(QStringLiteral("format_name")));
    // A report that names no format passes this check.
    if (!formatName.isEmpty() && !SupportedMedia::holdsOwnMedia(formatName))
        throw UnsupportedMediaException(SupportedMedia::notCuttableMessage());

    const std::optional<QJsonObject> video = firstOfType(streams, QStringLiteral("video"));
    const std::optional<QJsonObject> audio = firstOfType(streams, QStringLiteral("audio"));

    // Splits at both kinds of slash, so a Windows path gives its file name on any system. split()
    // returns at least one part, so constLast() has something to return.
    static const QRegularExpression separators(QStringLiteral("[\\\\/]"));
    MediaFile media;
    media.path = path;
    media.fileName = path.split(separators).constLast();
    media.sizeBytes = parseInteger(format.value(QStringLiteral("size")));
    media.duration = plausibleDuration(parseSeconds(format.value(QStringLiteral("duration"))));
    media.bitRate = parseInteger(format.value(QStringLiteral("bit_rate")));
    if (video) {
        const qint64 storedWidth = truncatedNumber(video->value(QStringLiteral("width")), QStringLiteral("\"width\""));
        const qint64 storedHeight =
            truncatedNumber(video->value(QStringLiteral("height")), QStringLiteral("\"height\""));
        media.videoCodec = optionalText(video->value(QStringLiteral("codec_name")), QStringLiteral("\"codec_name\""));
        media.frameRate = parseFrameRate(
            optionalText(video->value(QStringLiteral("r_frame_rate")), QStringLiteral("\"r_frame_rate\"")));
        // -1 marks a stream whose index the report does not give.
        media.videoStreamIndex = video->value(QStringLiteral("index")).toInteger(-1);
        media.rotation = rotationOf(*video);
        const auto [num, den] = sampleAspectOf(*video);
        media.sampleAspectNum = num;
        media.sampleAspectDen = den;
        media.pixelFormat = video->value(QStringLiteral("pix_fmt")).toString();
        media.colorTransfer = video->value(QStringLiteral("color_transfer")).toString();

        // The picture players show: pixels stretched by the aspect ratio, then turned upright.
        qint64 shownWidth = storedWidth;
        // 720 x 576 with 64:45 pixels is shown 1024 wide, since 720 * 64 / 45 = 1024.
        if (num != den && num > 0 && den > 0)
            shownWidth = std::llround(static_cast<double>(storedWidth) * double(num) / double(den));
        // The stretch comes first because the aspect ratio belongs to the stored width. A quarter
        // turn then swaps the sides, so the 1024 x 576 picture becomes 576 x 1024; half a turn
        // leaves them.
        const bool quarterTurn = media.rotation == 90 || media.rotation == 270;
        media.width = quarterTurn ? storedHeight : shownWidth;
        media.height = quarterTurn ? shownWidth : storedHeight;
    }
    if (audio)
        media.audioCodec = optionalText(audio->value(QStringLiteral("codec_name")), QStringLiteral("\"codec_name\""));

    // Lists all streams that have an index, attached pictures included and marked as such, unlike
    // the search for the main streams.
    for (const QJsonValue &value : streams) {
        const QJsonObject stream = value.toObject();
        MediaStream entry;
        entry.index = stream.value(QStringLiteral("index")).toInteger(-1);
        entry.type = stream.value(QStringLiteral("codec_type")).toString();
        entry.codec = stream.value(QStringLiteral("codec_name")).toString();
        entry.attachedPicture = isAttachedPicture(stream);
        entry.reordersFrames = stream.value(QStringLiteral("has_b_frames")).toInteger(0) > 0;
        if (entry.index >= 0) media.streams.append(entry);
    }

    // Recordings that were never finished carry no length in the header; the streams may.
    if (media.duration.count() <= 0) media.duration = longestStreamDuration(streams);
    return media;
}

// Returns the first match in the report's order. Entries before it must be objects or the search
// throws; those after it are not looked at.
std::optional<QJsonObject> FFprobeService::firstOfType(const QJsonArray &streams, const QString &type)
{
    for (const QJsonValue &stream : streams) {
        if (!stream.isObject()) wrongKind(QStringLiteral("a stream"));
        const QJsonObject object = stream.toObject();
        // A cover picture is stored as a one-frame video stream; it does not make the file a video.
        if (object.value(QStringLiteral("codec_type")) == QJsonValue(type) && !isAttachedPicture(object))
            return object;
    }
    return std::nullopt;
}

// "30000/1001" gives about 29.97 and "25" gives 25. A zero denominator, as in "0/0", gives 0 for
// an unknown rate, and an unreadable denominator counts as 1.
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
