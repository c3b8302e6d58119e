// Jobs that burn captions in, on a flat grey picture with a subtitle file of known cue times: each
// clip shows exactly the captions over it, from its own time zero, one run for many clips and clip
// by clip alike, from an SRT file, an ASS file and a subtitle track of the source.
#include "data/plan/job_planner.h"
#include "support/real_job_rig.h"
#include "support/test_media.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

using namespace std::chrono;
using namespace std::chrono_literals;

namespace {

constexpr int kWidth = 320;
constexpr int kHeight = 180;

// A cue in the first clip, one across the cut at 3 s, and one with markup in the second clip.
const QByteArray kSrt = "1\r\n00:00:00,500 --> 00:00:01,500\r\nHello\r\n\r\n"
                        "2\r\n00:00:02,500 --> 00:00:03,500\r\nGr\xc3\xbc\xc3\x9f" "e, \xc3\x91" "and\xc3\xba\r\n\r\n"
                        "3\r\n00:00:04,200 --> 00:00:05,000\r\n<i>slanted</i> {\\an8}words\r\n";

const QByteArray kAss = "[Script Info]\nScriptType: v4.00+\nPlayResX: 384\nPlayResY: 288\n\n"
                        "[V4+ Styles]\nFormat: Name, Fontname, Fontsize, PrimaryColour, SecondaryColour, "
                        "OutlineColour, BackColour, Bold, Italic, Underline, StrikeOut, ScaleX, ScaleY, Spacing, "
                        "Angle, BorderStyle, Outline, Shadow, Alignment, MarginL, MarginR, MarginV, Encoding\n"
                        "Style: Default,DejaVu Sans,20,&H00FFFFFF,&H000000FF,&H00000000,&H00000000,0,0,0,0,100,100,"
                        "0,0,1,1,0,2,10,10,10,1\n\n"
                        "[Events]\nFormat: Layer, Start, End, Style, Name, MarginL, MarginR, MarginV, Effect, Text\n"
                        "Dialogue: 0,0:00:00.50,0:00:01.50,Default,,0,0,0,,Hello\n"
                        "Dialogue: 0,0:00:02.50,0:00:03.50,Default,,0,0,0,,Gr\xc3\xbc\xc3\x9f" "e, \xc3\x91" "and\xc3\xba\n"
                        "Dialogue: 0,0:00:04.20,0:00:05.00,Default,,0,0,0,,{\\i1}slanted{\\i0} words\n";

// Pixels that stand out from the flat grey: the caption's white letters and dark outline.
struct Marks {
    int count = 0;
    int lowestRow = -1;
    int highestRow = -1;
};

Marks marksIn(const QImage &frame)
{
    Marks marks;
    const QImage gray = frame.convertToFormat(QImage::Format_Grayscale8);
    for (int y = 0; y < gray.height(); ++y) {
        const uchar *row = gray.constScanLine(y);
        for (int x = 0; x < gray.width(); ++x) {
            if (std::abs(int(row[x]) - 128) <= 60) continue;
            ++marks.count;
            marks.lowestRow = y;
            if (marks.highestRow < 0) marks.highestRow = y;
        }
    }
    return marks;
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace

class TestCaptionsRun : public QObject {
    Q_OBJECT
private:
    QTemporaryDir m_root;
    RealJobRig m_rig{m_root.path()};
    // Quotes, a colon, brackets, a percent sign and non-ASCII: the filter's path must hold them all.
    QString m_subtitles;

    QString subtitleFile(const QString &name, const QByteArray &bytes)
    {
        const QString path = QDir(m_subtitles).filePath(name);
        return writeFile(path, bytes) ? path : QString();
    }

    QString greySource(const QString &name)
    {
        return m_rig.source(name, {.seconds = 6.0, .width = kWidth, .height = kHeight, .color = QStringLiteral("gray")});
    }

    // The same picture with the subtitle file as its first subtitle track.
    QString sourceWithTrack()
    {
        const QString path = m_root.filePath(QStringLiteral("with track.mkv"));
        if (QFileInfo::exists(path)) return path;
        const QString srt = subtitleFile(QStringLiteral("track.srt"), kSrt);
        const int code = TestMedia::run(
            TestMedia::ffmpegProgram(),
            {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y"), QStringLiteral("-i"),
             greySource(QStringLiteral("grey.mp4")), QStringLiteral("-i"), srt, QStringLiteral("-map"),
             QStringLiteral("0"), QStringLiteral("-map"), QStringLiteral("1"), QStringLiteral("-c:v"),
             QStringLiteral("copy"), QStringLiteral("-c:a"), QStringLiteral("copy"), QStringLiteral("-c:s"),
             QStringLiteral("srt"), path});
        return code == 0 ? path : QString();
    }

    ProcessingJob captionJob(const QString &source, const CaptionConfig &captions)
    {
        ProcessingJob job = m_rig.job(m_rig.analyze(source));
        job.splitConfig = SplitConfig::byDuration(3s);
        job.captionConfig = captions;
        return job;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_root.isValid());
        m_subtitles = m_root.filePath(QStringLiteral("it's: \"sub\" [titles] 50% \u00fc"));
        QVERIFY(QDir().mkpath(m_subtitles));
    }

    void eachClipShowsTheCaptionsOverIt_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("clipByClip");
        QTest::newRow("SRT file, one run for both clips") << QStringLiteral("srt") << false;
        QTest::newRow("SRT file, clip by clip") << QStringLiteral("srt") << true;
        QTest::newRow("ASS file restyled") << QStringLiteral("ass") << false;
        QTest::newRow("subtitle track") << QStringLiteral("track") << false;
    }

    void eachClipShowsTheCaptionsOverIt()
    {
        QFETCH(QString, kind);
        QFETCH(bool, clipByClip);
        CaptionConfig captions;
        QString source = greySource(QStringLiteral("grey.mp4"));
        if (kind == QStringLiteral("track")) {
            source = sourceWithTrack();
            captions = captions.copyWith({.source = CaptionSource::track, .track = 1});
        } else {
            const QString file = kind == QStringLiteral("ass") ? subtitleFile(QStringLiteral("cues.ass"), kAss)
                                                               : subtitleFile(QStringLiteral("cues.srt"), kSrt);
            captions = captions.copyWith({.source = CaptionSource::file, .filePath = file});
        }
        QVERIFY(!source.isEmpty());
        ProcessingJob job = captionJob(source, captions);
        // A size limit gives every clip a run of its own.
        if (clipByClip) job.splitConfig.maxClipBytes = 50'000'000;
        const ProcessingJob done = m_rig.run(job);
        QVERIFY2(done.status == JobStatus::completed, qPrintable(done.failureReason));
        QCOMPARE(done.completedFiles.size(), 2);

        struct Sample {
            int clip;
            double at;
            bool captioned;
        };
        // Times in each clip's own time line; the second clip starts at 3 s of the source.
        const QList<Sample> samples{{0, 1.0, true},  {0, 2.0, false}, {0, 2.8, true}, {1, 0.2, true},
                                    {1, 0.8, false}, {1, 1.6, true},  {1, 2.5, false}};
        for (const Sample &sample : samples) {
            const QImage frame = TestMedia::frameAt(done.completedFiles.at(sample.clip), sample.at);
            QVERIFY(!frame.isNull());
            const Marks marks = marksIn(frame);
            const QString where = QStringLiteral("clip %1 at %2 s: %3 marked pixels")
                                      .arg(sample.clip + 1)
                                      .arg(sample.at)
                                      .arg(marks.count);
            QVERIFY2(sample.captioned ? marks.count > 40 : marks.count == 0, qPrintable(where));
        }
        // A track that is burned in is not kept as a track beside it.
        for (const QString &clip : done.completedFiles) {
            for (const TestMedia::StreamInfo &stream : TestMedia::streams(clip))
                QVERIFY2(stream.type != QStringLiteral("subtitle"), qPrintable(clip));
        }
        // The script was a temporary file of the job's own.
        QVERIFY(!QFileInfo::exists(JobPlanner::captionScriptFilePath(NativeStorageAccessor().temporaryDirectory(), job.id)));
    }

    void stylesPlaceTheCaptions_data()
    {
        QTest::addColumn<CaptionStyle>("style");
        QTest::addColumn<double>("at");
        QTest::addColumn<int>("lowest");
        QTest::addColumn<int>("highest");
        // The reel's captions end in the lower third above a phone's controls, the classic ones near
        // the bottom; the file's own {\an8} puts that cue at the top, which a fixed style ignores.
        QTest::newRow("reel") << CaptionStyle::reel << 1.0 << int(0.70 * kHeight) << int(0.84 * kHeight);
        QTest::newRow("classic") << CaptionStyle::classic << 1.0 << int(0.86 * kHeight) << kHeight;
        QTest::newRow("reel ignores the file's placement") << CaptionStyle::reel << 4.6 << int(0.70 * kHeight)
                                                           << int(0.84 * kHeight);
        QTest::newRow("as in the file keeps it") << CaptionStyle::asInFile << 4.6 << 0 << int(0.3 * kHeight);
    }

    void stylesPlaceTheCaptions()
    {
        QFETCH(CaptionStyle, style);
        QFETCH(double, at);
        QFETCH(int, lowest);
        QFETCH(int, highest);
        const QString file = subtitleFile(QStringLiteral("styled.srt"), kSrt);
        ProcessingJob job = captionJob(greySource(QStringLiteral("grey.mp4")),
                                       CaptionConfig{}.copyWith(
                                           {.source = CaptionSource::file, .filePath = file, .style = style}));
        job.splitConfig = SplitConfig::byParts(1);
        const ProcessingJob done = m_rig.run(job);
        QVERIFY2(done.status == JobStatus::completed, qPrintable(done.failureReason));
        const Marks marks = marksIn(TestMedia::frameAt(done.completedFiles.first(), at));
        QVERIFY(marks.count > 40);
        QVERIFY2(marks.lowestRow >= lowest && marks.lowestRow <= highest,
                 qPrintable(QStringLiteral("lowest marked row %1").arg(marks.lowestRow)));
    }

    void unusableCaptionsEndTheJobBeforeWriting_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("said");
        QTest::newRow("no cues") << QByteArray("just some words\nand more\n") << QStringLiteral("captions");
        QTest::newRow("Latin-1 text") << QByteArray("1\n00:00:01,000 --> 00:00:02,000\nGr\xfc\xdf" "e\n")
                                      << QStringLiteral("UTF-8");
        QTest::newRow("every cue after the end")
            << QByteArray("1\n00:10:01,000 --> 00:10:02,000\nLate\n") << QStringLiteral("another video");
    }

    void unusableCaptionsEndTheJobBeforeWriting()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, said);
        const QString file = subtitleFile(QStringLiteral("broken.srt"), bytes);
        const ProcessingJob job = captionJob(greySource(QStringLiteral("grey.mp4")),
                                             CaptionConfig{}.copyWith({.source = CaptionSource::file, .filePath = file}));
        const ProcessingJob done = m_rig.run(job);
        QCOMPARE(done.status, JobStatus::failed);
        QVERIFY2(done.failureReason.contains(said), qPrintable(done.failureReason));
        QVERIFY(done.completedFiles.isEmpty());
        QVERIFY(!QFileInfo::exists(job.outputFolder));
    }
};

QTEST_GUILESS_MAIN(TestCaptionsRun)
#include "tst_captions_run.moc"
