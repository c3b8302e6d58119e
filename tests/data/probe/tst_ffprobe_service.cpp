/*
 * Checks how an ffprobe JSON report turns into a MediaFile. Most tests pass literal text to the
 * static functions parseProbeJson, startTime and durationFromPackets, so they start no process,
 * and the _data slots supply the rows that the slot of the same name fetches. The path through
 * analyze is covered twice over: with CannedRunner, which returns a fixed report or error at once,
 * and with NativeFFprobeRunner on media generated into a temporary folder. The service works on
 * the runner object it is given, so each test declares the runner first and lets it outlive the
 * service. Times are compared as whole microseconds.
 */
#include "core/errors.h"
#include "data/platform/native_ffprobe_runner.h"
#include "data/probe/ffprobe_service.h"
#include "support/test_media.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <stdexcept>

using Micros = qint64;

// Lets a QTest column carry a VideoSpec. The macro has to stand outside any namespace, hence its
// place above the anonymous one.
Q_DECLARE_METATYPE(TestMedia::VideoSpec)

namespace {

// Answers with a fixed report, or fails like a probe that exited non-zero.
class CannedRunner : public FFprobeRunner {
public:
    // With fails set, the report text serves as the message of the exception instead.
    explicit CannedRunner(QString report, bool fails = false) : m_report(std::move(report)), m_fails(fails) {}
    QFuture<QString> probeJson(const QString &path) override
    {
        // Recorded before the outcome is chosen, so the path can be checked after a failure too.
        lastPath = path;
        // The exception is stored in the future, not thrown from here; it surfaces when the
        // future's result is read.
        if (m_fails)
            return QtFuture::makeExceptionalFuture<QString>(std::make_exception_ptr(FFprobeException(m_report)));
        // The future gets a copy, so m_report is still there for another call.
        return QtFuture::makeReadyFuture(QString(m_report));
    }
    // Nothing to stop: both kinds of future are already finished when probeJson returns.
    void cancel() override {}
    QString lastPath;

private:
    QString m_report;
    bool m_fails;
};

// An ordinary function, although its name is also a literal prefix: the parenthesis after it makes
// u8("x") a call. Decoding as UTF-8 keeps accented file names in the rows intact.
QString u8(const char *text)
{
    return QString::fromUtf8(text);
}

// Returns the message of the FFprobeException that parsing throws. If nothing is thrown, the
// marker text comes back, which matches none of the expected messages and so fails the caller's
// check. Exceptions of other types pass through.
QString parseError(const QString &path, const QString &json)
{
    try {
        FFprobeService::parseProbeJson(path, json);
    } catch (const FFprobeException &e) {
        return e.message();
    }
    return QStringLiteral("<no exception>");
}

// Runs analyze to its end and returns the file. A stored exception is rethrown by result(), while
// a timeout yields a default MediaFile, so the caller's comparisons fail instead of the test
// hanging.
MediaFile analyzed(FFprobeService &service, const QString &path)
{
    QFuture<MediaFile> future = service.analyze(path);
    // qWaitFor keeps processing events while it waits, which a bare result() would not do.
    if (!QTest::qWaitFor([&] { return future.isFinished(); }, 60000)) return {};
    return future.result();
}

} // namespace

class TestFFprobeService : public QObject {
    Q_OBJECT
private slots:
    // Columns are matched by name and exact type with the QFETCH lines of readsTheReport. That is
    // why numbers are wrapped in qint64 or Micros: a bare int would not match a qint64 column.
    void readsTheReport_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<Micros>("duration");
        QTest::addColumn<qint64>("size");
        QTest::addColumn<qint64>("bitRate");
        QTest::addColumn<qint64>("width");
        QTest::addColumn<qint64>("height");
        QTest::addColumn<QString>("videoCodec"); // empty: absent
        QTest::addColumn<QString>("audioCodec");
        QTest::addColumn<double>("frameRate");

        // 12.5 s becomes 12'500'000 µs, and the rate fraction is divided out: 30000 / 1001 is
        // about 29.97.
        QTest::newRow("typical") << u8(R"({"format":{"duration":"12.5","size":"1048576","bit_rate":"671088"},
                      "streams":[{"codec_type":"video","codec_name":"h264","width":1920,"height":1080,
                                  "r_frame_rate":"30000/1001"},
                                 {"codec_type":"audio","codec_name":"aac"}]})")
                                 << Micros(12'500'000) << qint64(1048576) << qint64(671088) << qint64(1920)
                                 << qint64(1080) << u8("h264") << u8("aac") << 30000.0 / 1001.0;
        // The same members are accepted as JSON numbers, so 3 gives 3'000'000 µs. This report has
        // no streams member at all, which is allowed and leaves the picture fields at 0.
        QTest::newRow("numbers instead of strings")
            << u8(R"({"format":{"duration":3,"size":2048,"bit_rate":96000}})") << Micros(3'000'000) << qint64(2048)
            << qint64(96000) << qint64(0) << qint64(0) << QString() << QString() << 0.0;
        // 0.0000005 s is 0.5 µs. Truncating, or rounding halves to even, would give 0 instead of
        // 1.
        QTest::newRow("half a microsecond rounds away from zero")
            << u8(R"({"format":{"duration":"0.0000005"}})") << Micros(1) << qint64(0) << qint64(0) << qint64(0)
            << qint64(0) << QString() << QString() << 0.0;
        // A bad value costs only its own field, not the whole report. The size "12.5" is not a
        // whole number and gives 0, not 12.
        QTest::newRow("unreadable members fall back")
            << u8(R"({"format":{"duration":"N/A","size":"12.5","bit_rate":"fast"}})") << Micros(0) << qint64(0)
            << qint64(0) << qint64(0) << qint64(0) << QString() << QString() << 0.0;
        // 1e300 s is far beyond what a qint64 of microseconds can hold (about 9.2e18), so it has
        // to be turned down before the conversion.
        QTest::newRow("absurd duration falls back")
            << u8(R"({"format":{"duration":"1e300"}})") << Micros(0) << qint64(0) << qint64(0) << qint64(0) << qint64(0)
            << QString() << QString() << 0.0;
        // An empty format section is enough for a valid report; missingFormat covers the case
        // where it is absent or null.
        QTest::newRow("empty format") << u8(R"({"format":{}})") << Micros(0) << qint64(0) << qint64(0) << qint64(0)
                                      << qint64(0) << QString() << QString() << 0.0;
        QTest::newRow("audio only")
            << u8(R"({"format":{"duration":"2.0"},"streams":[{"codec_type":"audio","codec_name":"mp3"}]})")
            << Micros(2'000'000) << qint64(0) << qint64(0) << qint64(0) << qint64(0) << QString() << u8("mp3") << 0.0;
        // The order of streams does not matter. A fractional width is cut, not rounded: 640.9
        // gives 640.
        QTest::newRow("audio before video")
            << u8(R"({"format":{},"streams":[{"codec_type":"audio","codec_name":"opus"},
                      {"codec_type":"video","codec_name":"vp9","width":640.9,"height":360,"r_frame_rate":"25/1"}]})")
            << Micros(0) << qint64(0) << qint64(0) << qint64(640) << qint64(360) << u8("vp9") << u8("opus") << 25.0;
        // The larger second picture must not replace the first. A rate without a slash is read as
        // a plain number, so "24" gives 24.0.
        QTest::newRow("only the first video stream")
            << u8(R"({"format":{},"streams":[{"codec_type":"video","codec_name":"h264","width":320,"height":240,
                      "r_frame_rate":"24"},
                      {"codec_type":"video","codec_name":"mjpeg","width":3840,"height":2160}]})")
            << Micros(0) << qint64(0) << qint64(0) << qint64(320) << qint64(240) << u8("h264") << QString() << 24.0;
        // Dividing 0 by 0 would give NaN, so a zero denominator has to end in 0.0. The stream also
        // has no codec_name, which leaves the codec absent.
        QTest::newRow("frame rate 0/0")
            << u8(R"({"format":{},"streams":[{"codec_type":"video","r_frame_rate":"0/0"}]})") << Micros(0) << qint64(0)
            << qint64(0) << qint64(0) << qint64(0) << QString() << QString() << 0.0;
        // A malformed fraction is dropped as a whole; neither 30 nor 30 / 1 is taken from it.
        QTest::newRow("frame rate with two slashes")
            << u8(R"({"format":{},"streams":[{"codec_type":"video","r_frame_rate":"30/1/2"}]})") << Micros(0)
            << qint64(0) << qint64(0) << qint64(0) << qint64(0) << QString() << QString() << 0.0;
        // Here the numerator survives: an unreadable denominator acts as 1, so "50/x" gives 50.0.
        QTest::newRow("frame rate with unreadable denominator")
            << u8(R"({"format":{},"streams":[{"codec_type":"video","r_frame_rate":"50/x"}]})") << Micros(0) << qint64(0)
            << qint64(0) << qint64(0) << qint64(0) << QString() << QString() << 50.0;
        QTest::newRow("frame rate not a number")
            << u8(R"({"format":{},"streams":[{"codec_type":"video","r_frame_rate":"inf"}]})") << Micros(0) << qint64(0)
            << qint64(0) << qint64(0) << qint64(0) << QString() << QString() << 0.0;
    }
    void readsTheReport()
    {
        QFETCH(QString, json);
        QFETCH(Micros, duration);
        QFETCH(qint64, size);
        QFETCH(qint64, bitRate);
        QFETCH(qint64, width);
        QFETCH(qint64, height);
        QFETCH(QString, videoCodec);
        QFETCH(QString, audioCodec);
        QFETCH(double, frameRate);

        // No file exists at this path as far as the test is concerned: parsing uses it as text,
        // for the name and for messages.
        const MediaFile m = FFprobeService::parseProbeJson(QStringLiteral("/media/talk.mp4"), json);
        QCOMPARE(m.path, QStringLiteral("/media/talk.mp4"));
        QCOMPARE(m.fileName, QStringLiteral("talk.mp4"));
        QCOMPARE(m.duration.count(), duration);
        QCOMPARE(m.sizeBytes, size);
        QCOMPARE(m.bitRate, bitRate);
        QCOMPARE(m.width, width);
        QCOMPARE(m.height, height);
        QCOMPARE(m.videoCodec.value_or(QString()), videoCodec);
        // value_or() alone cannot tell an absent codec from an empty one, so presence is checked
        // separately.
        QCOMPARE(m.videoCodec.has_value(), !videoCodec.isEmpty());
        QCOMPARE(m.audioCodec.value_or(QString()), audioCodec);
        QCOMPARE(m.audioCodec.has_value(), !audioCodec.isEmpty());
        // QCOMPARE allows doubles a tiny relative error, which suits 30000 / 1001. Against 0.0
        // that margin vanishes, so those rows need exactly 0.
        QCOMPARE(m.frameRate, frameRate);
    }

    // Both separators count on every platform, and the name starts after the last one of either
    // kind. A path with no separator is its own name.
    void fileNameFromEitherSeparator_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("backslashes") << u8("C:\\media\\talk.mp4");
        QTest::newRow("slashes") << u8("C:/media/talk.mp4");
        QTest::newRow("mixed") << u8("/home/me\\media/talk.mp4");
        QTest::newRow("bare") << u8("talk.mp4");
    }
    void fileNameFromEitherSeparator()
    {
        QFETCH(QString, path);
        const MediaFile m = FFprobeService::parseProbeJson(path, QStringLiteral("{\"format\":{}}"));
        QCOMPARE(m.fileName, QStringLiteral("talk.mp4"));
        // The path itself is kept as given, without converting its separators.
        QCOMPARE(m.path, path);
    }

    // Text that is no complete JSON document. Empty text belongs here and is not treated like an
    // empty object, which missingFormat covers.
    void invalidJson_data()
    {
        QTest::addColumn<QString>("json");
        QTest::newRow("empty") << QString();
        QTest::newRow("truncated") << u8(R"({"format":{"duration":"1.0")");
        QTest::newRow("not JSON") << u8("Invalid data found when processing input");
    }
    void invalidJson()
    {
        QFETCH(QString, json);
        // Both kinds of quote are in the path to show that the message carries it unescaped.
        const QString path = u8("/media/it's a \"talk\".mp4");
        const QString message = parseError(path, json);
        // Only this part is compared exactly, since the wording after it comes from the JSON
        // decoder.
        const QString prefix = QStringLiteral("Could not parse ffprobe output for ") + path + QStringLiteral(": ");
        QVERIFY2(message.startsWith(prefix), qPrintable(message));
        QVERIFY(message.size() > prefix.size()); // the decoder's own description follows
    }

    // Valid JSON without a usable format section. A null counts as missing, unlike the empty
    // object that readsTheReport accepts, and streams cannot stand in for it.
    void missingFormat_data()
    {
        QTest::addColumn<QString>("json");
        QTest::newRow("empty object") << u8("{}");
        QTest::newRow("null format") << u8(R"({"format":null,"streams":[]})");
        QTest::newRow("streams only") << u8(R"({"streams":[{"codec_type":"video"}]})");
    }
    void missingFormat()
    {
        QFETCH(QString, json);
        QCOMPARE(parseError(QStringLiteral("/media/a.mp4"), json),
                 QStringLiteral("ffprobe output missing \"format\" section for /media/a.mp4"));
    }

    // Kinds the probe never writes are a program error, not the user's file.
    void wrongKindsAreNotProbeErrors_data()
    {
        // Each row decodes as JSON but has a member, or the top level, of the wrong kind. Width
        // must be a number, whereas duration, size and bit rate may also come as strings and fall
        // back to 0.
        QTest::addColumn<QString>("json");
        QTest::newRow("array at the top") << u8("[1,2]");
        QTest::newRow("format a list") << u8(R"({"format":[]})");
        QTest::newRow("streams an object") << u8(R"({"format":{},"streams":{}})");
        QTest::newRow("width a string") << u8(R"({"format":{},"streams":[{"codec_type":"video","width":"wide"}]})");
    }
    void wrongKindsAreNotProbeErrors()
    {
        QFETCH(QString, json);
        bool typeError = false;
        // The order of the handlers matters: the probe error is tried first, so it could not slip
        // through as a std::runtime_error if it derives from one. No exception at all leaves
        // typeError false and fails the last check.
        try {
            FFprobeService::parseProbeJson(QStringLiteral("/a.mp4"), json);
        } catch (const FFprobeException &) {
            QFAIL("not a probe error");
        } catch (const std::runtime_error &) {
            typeError = true;
        }
        QVERIFY(typeError);
    }

    // Phone, camera and recorder reports: the picture as players show it, cover art, lost lengths.
    void readsFootageShapes_data()
    {
        // Width and height are the size as shown, after rotation and pixel shape, not the coded
        // size in the report.
        QTest::addColumn<QString>("json");
        QTest::addColumn<qint64>("width");
        QTest::addColumn<qint64>("height");
        QTest::addColumn<qint64>("rotation");
        QTest::addColumn<bool>("video");
        QTest::addColumn<Micros>("duration");

        // The side data's -90 is expected as 90, so the sign is turned round and the angle kept
        // positive. A quarter turn swaps the sides: 1920x1080 becomes 1080x1920.
        QTest::newRow("display matrix turned a quarter")
            << u8(R"({"format":{"duration":"2"},"streams":[{"index":0,"codec_type":"video","codec_name":"h264",
                   "width":1920,"height":1080,"side_data_list":[{"side_data_type":"Display Matrix","rotation":-90}]}]})")
            << qint64(1080) << qint64(1920) << qint64(90) << true << Micros(2'000'000);
        // A half turn keeps the sides as they are. The entry has no side_data_type, so the
        // rotation member alone is enough.
        QTest::newRow("upside down") << u8(R"({"format":{"duration":"2"},"streams":[{"index":0,"codec_type":"video",
                   "codec_name":"h264","width":1920,"height":1080,"side_data_list":[{"rotation":180}]}]})")
                                     << qint64(1920) << qint64(1080) << qint64(180) << true << Micros(2'000'000);
        // The tag is a string and keeps its sign: "270" stays 270, while the side data's angle is
        // negated. The sides swap here as well.
        QTest::newRow("older rotate tag") << u8(R"({"format":{"duration":"2"},"streams":[{"index":0,"codec_type":"video",
                   "codec_name":"h264","width":1920,"height":1080,"tags":{"rotate":"270"}}]})")
                                          << qint64(1080) << qint64(1920) << qint64(270) << true << Micros(2'000'000);
        // Pixels are wider than high: 720 * 64 / 45 = 1024. Only the width is stretched; the
        // height stays 576.
        QTest::newRow("anamorphic PAL") << u8(R"({"format":{"duration":"2"},"streams":[{"index":0,"codec_type":"video",
                   "codec_name":"mpeg2video","width":720,"height":576,"sample_aspect_ratio":"64:45"}]})")
                                        << qint64(1024) << qint64(576) << qint64(0) << true << Micros(2'000'000);
        // Taken literally, 0:1 would shrink the width to 0, so it counts as 1:1.
        QTest::newRow("unknown aspect is square") << u8(R"({"format":{"duration":"2"},"streams":[{"index":0,
                   "codec_type":"video","codec_name":"h264","width":640,"height":480,"sample_aspect_ratio":"0:1"}]})")
                                                  << qint64(640) << qint64(480) << qint64(0) << true << Micros(2'000'000);
        // 1080 * 1216 / 1215 is about 1080.9, which would round to 1081. A ratio this close to 1
        // is ignored, and the width stays 1080.
        QTest::newRow("a fitted size's rounding is square") << u8(R"({"format":{"duration":"2"},"streams":[{"index":0,
                   "codec_type":"video","codec_name":"h264","width":1080,"height":1920,"sample_aspect_ratio":"1216:1215"}]})")
                                                            << qint64(1080) << qint64(1920) << qint64(0) << true
                                                            << Micros(2'000'000);
        // The stream calls itself video, but attached_pic marks it as a still. It must give no
        // size and no video, and its 90000/1 must not end up as the frame rate.
        QTest::newRow("cover art is not video") << u8(R"({"format":{"duration":"3","format_name":"mp3"},"streams":[
                   {"index":0,"codec_type":"audio","codec_name":"mp3"},
                   {"index":1,"codec_type":"video","codec_name":"mjpeg","width":600,"height":600,"r_frame_rate":"90000/1",
                    "disposition":{"attached_pic":1}}]})")
                                                << qint64(0) << qint64(0) << qint64(0) << false << Micros(3'000'000);
        // With no readable length in the format section, the longest stream decides: 5.25 s beats
        // 4.5 s. The two streams also cover both notations, plain seconds and an hh:mm:ss tag.
        QTest::newRow("length from the streams") << u8(R"({"format":{"duration":"N/A"},"streams":[
                   {"index":0,"codec_type":"video","codec_name":"h264","width":16,"height":16,"duration":"4.5"},
                   {"index":1,"codec_type":"audio","codec_name":"aac","tags":{"DURATION":"00:00:05.250000000"}}]})")
                                                 << qint64(16) << qint64(16) << qint64(0) << true << Micros(5'250'000);
        // No stream offers a length to fall back on, so the result is 0 and never negative.
        QTest::newRow("negative length is unknown") << u8(R"({"format":{"duration":"-3"},"streams":[
                   {"index":0,"codec_type":"audio","codec_name":"aac"}]})")
                                                    << qint64(0) << qint64(0) << qint64(0) << false << Micros(0);
        // 9000000000 s is 9e15 µs, which still fits a qint64, so an overflow check alone would let
        // it through. It has to be refused as implausible, and the stream's 7.5 s is used.
        QTest::newRow("absurd length is unknown") << u8(R"({"format":{"duration":"9000000000"},"streams":[
                   {"index":0,"codec_type":"audio","codec_name":"aac","duration":"7.5"}]})")
                                                  << qint64(0) << qint64(0) << qint64(0) << false << Micros(7'500'000);
    }
    void readsFootageShapes()
    {
        QFETCH(QString, json);
        QFETCH(qint64, width);
        QFETCH(qint64, height);
        QFETCH(qint64, rotation);
        QFETCH(bool, video);
        QFETCH(Micros, duration);
        const MediaFile m = FFprobeService::parseProbeJson(QStringLiteral("/m/f.mp4"), json);
        QCOMPARE(m.width, width);
        QCOMPARE(m.height, height);
        QCOMPARE(m.rotation, rotation);
        QCOMPARE(m.hasVideo(), video);
        QCOMPARE(m.duration.count(), duration);
        // Guards the cover art row, whose stream does carry a rate.
        if (!video) QCOMPARE(m.frameRate, 0.0);
    }

    // These formats are lists or manifests that name other files to read. The decision rests on
    // the format ffprobe detected, not on the extension: every row is parsed under the name
    // list.mp4.
    void refusesFilesThatPointElsewhere_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<bool>("refused");
        QTest::newRow("hls") << QStringLiteral("hls") << true;
        QTest::newRow("concat") << QStringLiteral("concat") << true;
        QTest::newRow("dash") << QStringLiteral("dash") << true;
        QTest::newRow("mp4") << QStringLiteral("mov,mp4,m4a,3gp,3g2,mj2") << false;
        QTest::newRow("matroska") << QStringLiteral("matroska,webm") << false;
    }
    void refusesFilesThatPointElsewhere()
    {
        QFETCH(QString, format);
        QFETCH(bool, refused);
        // The format name is spliced between two raw literals, so it must contain nothing that
        // needs JSON escaping.
        const QString json = u8(R"({"format":{"duration":"2","format_name":")") + format + u8(R"("},"streams":[]})");
        // Stays empty when nothing is thrown, so the one comparison below covers both accepted and
        // refused formats.
        QString message;
        try {
            FFprobeService::parseProbeJson(QStringLiteral("/m/list.mp4"), json);
        } catch (const UnsupportedMediaException &e) {
            message = e.message();
        }
        QCOMPARE(message, refused ? QStringLiteral("This file is not a media file Vorlane can cut.") : QString());
    }

    // The latest end of any packet, counted from where the timestamps start.
    void lengthFromTheLastPackets_data()
    {
        // Each line of packets holds a start time and a duration in seconds, separated by a comma.
        QTest::addColumn<QString>("packets");
        QTest::addColumn<Micros>("start");
        QTest::addColumn<Micros>("length");
        // The ends are 3.000, 3.041 and 3.018 s. The greatest is on the middle line, so taking the
        // first or the last line would be wrong.
        const QString last = u8("2.960000,0.040000\n3.018000,0.023000\n2.995000,0.023000\n");
        QTest::newRow("starting at 0") << last << Micros(0) << Micros(3'041'000);
        // 15.991 + 0.023 = 16.014 s, less the start at 10 s, leaves 6.014 s.
        QTest::newRow("starting at 10 s")
            << u8("15.960000,0.040000\n15.991000,0.023000\n") << Micros(10'000'000) << Micros(6'014'000);
        // A negative start adds to the length: 3.041 + 0.023 = 3.064 s.
        QTest::newRow("starting before 0") << last << Micros(-23'000) << Micros(3'064'000);
        QTest::newRow("no times") << u8("N/A,N/A\n") << Micros(0) << Micros(0);
        // If unreadable times counted as an end at 0, subtracting -0.5 s would invent half a
        // second. No readable packet has to mean 0 whatever the start is.
        QTest::newRow("no times, starting before 0") << u8("N/A,N/A\n") << Micros(-500'000) << Micros(0);
        QTest::newRow("nothing") << QString() << Micros(0) << Micros(0);
        // 3.041 - 5 is negative, so the length is held at 0.
        QTest::newRow("ends before its start") << last << Micros(5'000'000) << Micros(0);
    }
    void lengthFromTheLastPackets()
    {
        QFETCH(QString, packets);
        QFETCH(Micros, start);
        QFETCH(Micros, length);
        QCOMPARE(FFprobeService::durationFromPackets(packets, std::chrono::microseconds(start)).count(), length);
    }

    // Unlike a duration, a negative start is kept, since durationFromPackets needs its sign. A
    // missing or unreadable start gives 0 and cannot be told apart from a real start at 0.
    void startTimeFromTheReport_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<Micros>("start");
        QTest::newRow("given") << u8(R"({"format":{"start_time":"9.977000"}})") << Micros(9'977'000);
        QTest::newRow("before 0") << u8(R"({"format":{"start_time":"-0.021333"}})") << Micros(-21'333);
        QTest::newRow("not given") << u8(R"({"format":{}})") << Micros(0);
        QTest::newRow("not a time") << u8(R"({"format":{"start_time":"N/A"}})") << Micros(0);
    }
    void startTimeFromTheReport()
    {
        QFETCH(QString, json);
        QFETCH(Micros, start);
        QCOMPARE(FFprobeService::startTime(json).count(), start);
    }

    // A recording written as it happened carries no length; its timestamps need not start at 0.
    void lengthOfALiveRecording_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<TestMedia::VideoSpec>("media");
        const TestMedia::VideoSpec live{.seconds = 2.0, .unknownDuration = true};
        // The content lasts 2 s but ends near 12 s on its own clock, so a length that ignored the
        // start would be far off.
        const TestMedia::VideoSpec late{.seconds = 2.0, .unknownDuration = true, .startSeconds = 10.0};
        TestMedia::VideoSpec lateSilent = late;
        lateSilent.withAudio = false;
        QTest::newRow("starting at 0") << u8("live.mkv") << live;
        QTest::newRow("starting at 10 s") << u8("late.mkv") << late;
        QTest::newRow("starting at 10 s, no sound") << u8("late silent.mkv") << lateSilent;
        QTest::newRow("WebM starting at 10 s") << u8("late.webm") << late;
    }
    void lengthOfALiveRecording()
    {
        QFETCH(QString, name);
        QFETCH(TestMedia::VideoSpec, media);
        QTemporaryDir dir;
        const QString path = dir.filePath(name);
        QVERIFY(TestMedia::generate(path, media));
        const FFmpegBinaryLocator locator;
        NativeFFprobeRunner runner(locator);

        // The report itself gives no length: the length comes from the last packets.
        QFuture<QString> report = runner.probeJson(path);
        QTRY_VERIFY_WITH_TIMEOUT(report.isFinished(), 60000);
        // Makes sure the generated file really lacks a length; otherwise the final check could
        // pass without the packets being read.
        QCOMPARE(FFprobeService::parseProbeJson(path, report.result()).duration.count(), Micros(0));
        // Both sides are booleans: a file made to start at 10 s must report at least 9 s, and one
        // starting at 0 must report less.
        QCOMPARE(FFprobeService::startTime(report.result()) >= std::chrono::seconds(9), media.startSeconds > 0);

        FFprobeService service(runner);
        const MediaFile m = analyzed(service, path);
        // The last packets need not end exactly at 2 s, so 100 ms of slack is allowed. The
        // measured value is the message because QVERIFY2 prints no operands.
        QVERIFY2(qAbs(m.duration.count() - 2'000'000) < 100'000, qPrintable(QString::number(m.duration.count())));
    }

    void analyzePassesThePathAndTheRunnersError()
    {
        // First half: the run itself fails, and its error must reach the caller with the message
        // unchanged.
        CannedRunner failing(QStringLiteral("ffprobe exited with code 1"), true);
        FFprobeService service(failing);
        QFuture<MediaFile> future = service.analyze(QStringLiteral("/x/y.mkv"));
        QTRY_VERIFY_WITH_TIMEOUT(future.isFinished(), 10000);
        QCOMPARE(failing.lastPath, QStringLiteral("/x/y.mkv"));
        // Remains empty if result() does not throw, which fails the comparison below.
        QString message;
        try {
            future.result();
        } catch (const FFprobeException &e) {
            message = e.message();
        }
        QCOMPARE(message, QStringLiteral("ffprobe exited with code 1"));

        // Second half: the run succeeds but its text is no JSON. The parse error has to arrive
        // through the future, as a throw from analyze itself would escape before the check.
        CannedRunner invalid(QStringLiteral("nonsense"));
        FFprobeService invalidService(invalid);
        QFuture<MediaFile> bad = invalidService.analyze(QStringLiteral("/x/y.mkv"));
        QTRY_VERIFY_WITH_TIMEOUT(bad.isFinished(), 10000);
        QVERIFY_THROWS_EXCEPTION(FFprobeException, bad.result());
    }

    // The real probe on tiny generated files.
    void analyzesRealFiles_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<TestMedia::VideoSpec>("media");
        QTest::addColumn<QString>("videoCodec");
        QTest::addColumn<QString>("audioCodec");
        // Accents, quotes, brackets, blanks and a percent sign in the names show that paths reach
        // ffprobe and come back unchanged.
        QTest::newRow("video with audio")
            << u8("Vidéo 'one', [1].mp4") << TestMedia::VideoSpec{} << u8("h264") << u8("aac");
        QTest::newRow("audio only") << u8("song 50%.mp3") << TestMedia::VideoSpec{.withVideo = false} << QString()
                                    << u8("mp3");
        QTest::newRow("video without audio")
            << u8("silent.mp4") << TestMedia::VideoSpec{.withAudio = false} << u8("h264") << QString();
    }
    void analyzesRealFiles()
    {
        QFETCH(QString, name);
        QFETCH(TestMedia::VideoSpec, media);
        QFETCH(QString, videoCodec);
        QFETCH(QString, audioCodec);

        QTemporaryDir dir;
        const QString path = dir.filePath(name);
        QVERIFY(TestMedia::generate(path, media));
        const FFmpegBinaryLocator locator;
        NativeFFprobeRunner runner(locator);
        FFprobeService service(runner);
        const MediaFile m = analyzed(service, path);

        QCOMPARE(m.path, path);
        QCOMPARE(m.fileName, name);
        QCOMPARE(m.sizeBytes, QFileInfo(path).size());
        // Encoders work in whole frames, so the length may miss 2 s slightly; 150 ms is allowed.
        QVERIFY2(qAbs(m.duration.count() - 2'000'000) < 150'000, qPrintable(QString::number(m.duration.count())));
        QVERIFY(m.bitRate > 0);
        QCOMPARE(m.videoCodec.value_or(QString()), videoCodec);
        QCOMPARE(m.audioCodec.value_or(QString()), audioCodec);
        if (videoCodec.isEmpty()) {
            QCOMPARE(m.width, 0);
            QCOMPARE(m.height, 0);
            QCOMPARE(m.frameRate, 0.0);
        } else {
            // Size and rate have to match what TestMedia::generate makes from a default VideoSpec;
            // a change to those defaults must be repeated here.
            QCOMPARE(m.width, 160);
            QCOMPARE(m.height, 90);
            QCOMPARE(m.frameRate, 25.0);
        }
    }
};

// Needs an event loop but no GUI. The moc include after it is required because the Q_OBJECT class
// is defined in a source file.
QTEST_GUILESS_MAIN(TestFFprobeService)
#include "tst_ffprobe_service.moc"
