// Clips on real media: a split must hand back the source, every frame once and in order.
#include "core/platform/font_locator.h"
#include "data/plan/clip_names.h"
#include "data/plan/job_planner.h"
#include "data/plan/split_service.h"
#include "support/clip_checks.h"
#include "support/real_job_rig.h"
#include "support/test_media.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace std::chrono;
using namespace std::chrono_literals;

using namespace ClipChecks;

class TestTiling : public QObject {
    Q_OBJECT
private:
    QTemporaryDir m_root;
    RealJobRig m_rig{m_root.path()};

    // Runs the job to its end and hands back its last value.
    ProcessingJob runJob(const MediaFile &media, const SplitConfig &split, const PartLabelConfig &label = {})
    {
        ProcessingJob job = m_rig.job(media);
        job.splitConfig = split;
        job.partLabelConfig = label;
        return m_rig.run(job);
    }

    static QStringList clipChecksums(const ProcessingJob &done)
    {
        QStringList sums;
        for (const QString &clip : done.completedFiles)
            sums << frameChecksums(clip);
        return sums;
    }

private slots:
    void copyTilesTheSource_data()
    {
        QTest::addColumn<QString>("extension");
        QTest::addColumn<int>("keyframeEvery");
        QTest::addColumn<int>("clipSeconds");
        QTest::addColumn<int>("clips");
        for (const char *ext : {"mp4", "mov", "mkv", "webm", "avi"}) {
            QTest::addRow("%s, key frame every second", ext) << QString::fromLatin1(ext) << 25 << 3 << 4;
            QTest::addRow("%s, key frame every 10 s", ext) << QString::fromLatin1(ext) << 250 << 3 << 2;
            QTest::addRow("%s, cuts on the key frames", ext) << QString::fromLatin1(ext) << 125 << 5 << 3;
        }
    }

    void copyTilesTheSource()
    {
        QFETCH(QString, extension);
        QFETCH(int, keyframeEvery);
        QFETCH(int, clipSeconds);
        QFETCH(int, clips);

        TestMedia::VideoSpec shape;
        shape.seconds = 12;
        shape.color = QStringLiteral("testsrc");
        shape.keyframeEvery = keyframeEvery;
        const QString path =
            m_rig.source(QStringLiteral("source-%1.%2").arg(keyframeEvery).arg(extension), shape);
        QVERIFY(!path.isEmpty());
        const MediaFile media = m_rig.analyze(path);
        QVERIFY(media.hasVideo());

        const ProcessingJob done = runJob(media, SplitConfig::byDuration(seconds(clipSeconds)));
        QCOMPARE(done.status, JobStatus::completed);
        QVERIFY(done.failedFiles.isEmpty());
        QCOMPARE(done.completedFiles.size(), clips);
        QCOMPARE(done.progress.totalClips, clips);
        QStringList names;
        for (int i = 1; i <= clips; ++i)
            names << QStringLiteral("Part-%1.%2").arg(i).arg(extension);
        QCOMPARE(QDir(done.outputFolder).entryList(QDir::Files, QDir::Name).size(), clips);
        for (qsizetype i = 0; i < done.completedFiles.size(); ++i)
            QCOMPARE(QFileInfo(done.completedFiles.at(i)).fileName(), names.at(i));

        const QStringList original = frameChecksums(path);
        QCOMPARE(original.size(), 300);
        QCOMPARE(clipChecksums(done), original);

        // Audio follows its pictures: together the clips hold the source's sound, give or take
        // an audio frame (at most 1024 samples here) at each cut.
        qint64 samples = 0;
        for (const QString &clip : done.completedFiles)
            samples += audioSamples(clip);
        const qint64 sourceSamples = audioSamples(path);
        QVERIFY(sourceSamples > 0);
        QVERIFY2(qAbs(samples - sourceSamples) <= 1024 * clips,
                 qPrintable(QStringLiteral("%1 against %2").arg(samples).arg(sourceSamples)));
    }

    // Re-encoded clips (exact cuts, or anything drawn on the picture) start and end where planned,
    // whatever the key frames: every clip holds the frames from its start up to the next clip's,
    // and together all of them. Short clips are written by one encoder run; equal parts of a
    // 12 s source fall between frames, where a key frame forced at the nearest frame would miss.
    void reencodedClipsHaveThePlannedLengths_data()
    {
        QTest::addColumn<QString>("extension");
        QTest::addColumn<bool>("exact");
        QTest::addColumn<bool>("label");
        QTest::addColumn<int>("parts");
        for (const char *ext : {"mp4", "mov", "mkv", "webm", "avi"}) {
            QTest::addRow("%s, exact cuts", ext) << QString::fromLatin1(ext) << true << false << 0;
            QTest::addRow("%s, part number", ext) << QString::fromLatin1(ext) << false << true << 0;
        }
        QTest::newRow("mp4, 7 parts between frames") << QStringLiteral("mp4") << true << false << 7;
        QTest::newRow("mkv, 7 parts with part number") << QStringLiteral("mkv") << false << true << 7;
        // Clips over 10 s are made one encoder run each.
        QTest::newRow("mp4, one run per clip") << QStringLiteral("mp4") << false << true << -11;
    }

    void reencodedClipsHaveThePlannedLengths()
    {
        QFETCH(QString, extension);
        QFETCH(bool, exact);
        QFETCH(bool, label);
        QFETCH(int, parts);

        TestMedia::VideoSpec shape;
        shape.seconds = parts < 0 ? 24 : 12;
        shape.color = QStringLiteral("testsrc");
        shape.keyframeEvery = 250;
        const QString path = m_rig.source(QStringLiteral("source-250-%1s.%2").arg(shape.seconds).arg(extension), shape);
        QVERIFY(!path.isEmpty());
        const MediaFile media = m_rig.analyze(path);
        QVERIFY(media.hasVideo());

        SplitConfig split = parts > 0 ? SplitConfig::byParts(parts)
                                      : SplitConfig::byDuration(parts < 0 ? seconds(-parts) : seconds(3));
        split.exactCuts = exact;
        PartLabelConfig partLabel;
        partLabel.enabled = label;
        const ProcessingJob done = runJob(media, split, partLabel);
        QCOMPARE(done.status, JobStatus::completed);
        QVERIFY(done.failedFiles.isEmpty());

        // A clip holds the frames whose time lies in [start, start + duration).
        const auto firstFrameFrom = [](microseconds t) { return (t.count() * 25 + 999999) / 1000000; };
        const QList<ClipSpec> plan = SplitService().planClips(split, media);
        const int sourceFrames = int(shape.seconds * 25);
        qsizetype frames = 0;
        qsizetype withFrames = 0;
        for (const ClipSpec &clip : plan) {
            if (firstFrameFrom(clip.start) < sourceFrames) ++withFrames;
        }
        // Containers whose audio outlasts the picture by a few milliseconds get one more clip of
        // that remainder, without a whole frame.
        QVERIFY2(done.completedFiles.size() == withFrames || done.completedFiles.size() == withFrames + 1,
                 qPrintable(QStringLiteral("%1 clips for %2 planned").arg(done.completedFiles.size()).arg(plan.size())));
        for (qsizetype i = 0; i < done.completedFiles.size(); ++i) {
            const qsizetype inClip = frameChecksums(done.completedFiles.at(i)).size();
            if (i < withFrames) {
                const ClipSpec &clip = plan.at(i);
                const qint64 expected = std::min<qint64>(sourceFrames, firstFrameFrom(clip.start + clip.duration)) -
                                        firstFrameFrom(clip.start);
                // An AVI's index lists one picture more than it decodes; re-encoding the end,
                // clip by clip or in one run alike, repeats the last picture for it.
                const bool aviEnd = extension == QStringLiteral("avi") && i == withFrames - 1;
                QVERIFY2(inClip == expected || (aviEnd && inClip == expected + 1),
                         qPrintable(QStringLiteral("clip %1: %2 frames, planned %3").arg(i + 1).arg(inClip).arg(expected)));
            }
            frames += inClip;
        }
        QVERIFY(frames == sourceFrames || (extension == QStringLiteral("avi") && frames == sourceFrames + 1));
    }

    // A clip made on its own whose first frame lies more than half a frame after its start: neither
    // a copy of that frame fills the gap, nor is its time moved past the clip's end; nor, with
    // captions drawn on the source's time line, does a picture at a clip's very end slip inside it.
    void cutsBetweenFramesKeepEachFrameOnce_data()
    {
        QTest::addColumn<int>("seconds");
        QTest::addColumn<int>("every");
        QTest::addColumn<bool>("captions");
        // 11.01 s clips start 30 ms before a frame; the fourth of 11.03 s clips ends on one.
        QTest::newRow("first frame late") << 24 << 11010 << false;
        QTest::newRow("captions, a clip ending on a frame") << 45 << 11030 << true;
    }

    void cutsBetweenFramesKeepEachFrameOnce()
    {
        QFETCH(int, seconds);
        QFETCH(int, every);
        QFETCH(bool, captions);
        TestMedia::VideoSpec shape;
        shape.seconds = seconds;
        shape.width = 64;
        shape.height = 36;
        shape.color = QStringLiteral("testsrc");
        const QString path = m_rig.source(QStringLiteral("between-%1s.mp4").arg(seconds), shape);
        QVERIFY(!path.isEmpty());
        const MediaFile media = m_rig.analyze(path);
        // Clips over 10 s are made one encoder run each.
        SplitConfig split = SplitConfig::byDuration(milliseconds(every));
        split.exactCuts = true;
        ProcessingJob job = m_rig.job(media);
        job.splitConfig = split;
        if (captions) {
            const QString subtitles = m_root.filePath(QStringLiteral("between.srt"));
            QFile file(subtitles);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("1\n00:00:01,000 --> 00:00:20,000\nAll along\n");
            file.close();
            job.captionConfig = CaptionConfig{}.copyWith({.source = CaptionSource::file, .filePath = subtitles});
        }
        const ProcessingJob done = m_rig.run(job);
        QCOMPARE(done.status, JobStatus::completed);
        const int sourceFrames = seconds * 25;
        QCOMPARE(frameChecksums(done.completedFiles).size(), sourceFrames);
        // Each clip holds the frames whose time lies in [start, start + duration).
        const auto firstFrameFrom = [](microseconds t) { return (t.count() * 25 + 999999) / 1000000; };
        const QList<ClipSpec> plan = SplitService().planClips(split, media);
        QCOMPARE(done.completedFiles.size(), plan.size());
        for (qsizetype i = 0; i < plan.size(); ++i) {
            const ClipSpec &clip = plan.at(i);
            const qint64 expected = std::min<qint64>(sourceFrames, firstFrameFrom(clip.start + clip.duration)) -
                                    firstFrameFrom(clip.start);
            QVERIFY2(qint64(frameChecksums(done.completedFiles.at(i)).size()) == expected,
                     qPrintable(QStringLiteral("clip %1").arg(i + 1)));
        }
    }

    // One encoder run for many clips works each clip's number out from the frame's time: the first
    // and the last picture of every clip show the same label as a clip made on its own.
    void oneRunNumbersEveryClip_data()
    {
        QTest::addColumn<QString>("labelTemplate");
        QTest::newRow("default") << QStringLiteral("Part{n}");
        QTest::newRow("count and signs") << QStringLiteral("{n}/{total} 50%");
    }

    void oneRunNumbersEveryClip()
    {
        QFETCH(QString, labelTemplate);
        TestMedia::VideoSpec shape;
        shape.seconds = 3;
        shape.width = 1280;
        shape.height = 720;
        shape.color = QStringLiteral("black");
        const QString path = m_rig.source(QStringLiteral("black 1280.mp4"), shape);
        QVERIFY(!path.isEmpty());
        const MediaFile media = m_rig.analyze(path);
        QVERIFY(media.hasVideo());
        PartLabelConfig label;
        label.enabled = true;
        label.text = labelTemplate;
        const ProcessingJob done = runJob(media, SplitConfig::byDuration(1s), label);
        QCOMPARE(done.status, JobStatus::completed);
        QCOMPARE(done.completedFiles.size(), 3);

        // Each number drawn alone on black by the label's own filter, as a single clip gets it.
        ProcessingJob job;
        job.id = QStringLiteral("reference");
        job.mediaFile = media;
        job.partLabelConfig = label;
        const JobPlanner::ClipRecipe recipe = JobPlanner::planPieces(job, FontLocator::defaultFontPath(), m_root.path());
        QVERIFY(recipe.partLabelFilter);
        QList<QByteArray> references;
        for (int part = 1; part <= 3; ++part) {
            QFile text(recipe.partLabelTextFile);
            QVERIFY(text.open(QIODevice::WriteOnly));
            text.write(ClipNames::labelText(labelTemplate, part, 3).toUtf8());
            text.close();
            references << grayPicture({QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                                       QStringLiteral("color=black:size=1280x720"), QStringLiteral("-vf"),
                                       *recipe.partLabelFilter});
            QCOMPARE(references.last().size(), 1280 * 720);
        }
        const int between = differingPixels(references.at(0), references.at(1));
        QVERIFY2(between > 100, qPrintable(QString::number(between)));

        for (int part = 1; part <= 3; ++part) {
            const QString clip = done.completedFiles.at(part - 1);
            const QByteArray first = grayPicture({QStringLiteral("-i"), clip});
            const QByteArray last = grayPicture({QStringLiteral("-sseof"), QStringLiteral("-0.2"), QStringLiteral("-i"), clip});
            for (const QByteArray &picture : {first, last}) {
                QCOMPARE(picture.size(), 1280 * 720);
                for (int other = 1; other <= 3; ++other) {
                    const int differing = differingPixels(picture, references.at(other - 1));
                    if (other == part)
                        QVERIFY2(differing < between / 4,
                                 qPrintable(QStringLiteral("clip %1: %2 pixels off").arg(part).arg(differing)));
                    else
                        QVERIFY2(differing > between / 2,
                                 qPrintable(QStringLiteral("clip %1 looks like part %2").arg(part).arg(other)));
                }
            }
        }
    }

    // Re-encoded clips made in one run: each clip's sound begins with its first picture and the
    // clips' sound together is the source's, within an audio packet at each join (decoded, not
    // read from the container's durations, which an edit list can make look right).
    void reencodedSoundFollowsItsPictures_data()
    {
        QTest::addColumn<int>("fps");
        QTest::newRow("25 fps") << 25;
        QTest::newRow("2 fps") << 2;
    }

    void reencodedSoundFollowsItsPictures()
    {
        QFETCH(int, fps);
        TestMedia::VideoSpec shape;
        shape.seconds = 12;
        shape.fps = fps;
        shape.color = QStringLiteral("testsrc");
        shape.bFrames = 2;
        shape.keyframeEvery = 4 * fps;
        const QString path = m_rig.source(QStringLiteral("b-frames %1 fps.mp4").arg(fps), shape);
        QVERIFY(!path.isEmpty());
        const MediaFile media = m_rig.analyze(path);
        SplitConfig split = SplitConfig::byDuration(3s);
        split.exactCuts = true;
        const ProcessingJob done = runJob(media, split);
        QCOMPARE(done.status, JobStatus::completed);
        QCOMPARE(done.completedFiles.size(), 4);

        const qint64 sourceSamples = audioSamples(path);
        const double rate = double(sourceSamples) / 12.0;
        qint64 total = 0;
        // A packet of 1024 samples at each join, and the AAC encoder's priming (1024) in the first clip.
        for (const QString &clip : done.completedFiles) {
            const qint64 samples = audioSamples(clip);
            QVERIFY2(qAbs(double(samples) - 3.0 * rate) <= 2048,
                     qPrintable(QStringLiteral("%1: %2 s of sound").arg(clip).arg(samples / rate)));
            total += samples;
        }
        QVERIFY2(qAbs(total - sourceSamples) <= 1024 * 4, qPrintable(QString::number(total / rate)));
    }

    // A stream copy of audio: clips cut where asked, together the source's sound.
    void audioCopyFollowsThePlan_data()
    {
        QTest::addColumn<QString>("extension");
        for (const char *ext : {"mp3", "m4a", "flac", "wav", "aac"})
            QTest::newRow(ext) << QString::fromLatin1(ext);
    }

    void audioCopyFollowsThePlan()
    {
        QFETCH(QString, extension);
        TestMedia::VideoSpec shape;
        shape.seconds = 7.3;
        shape.withVideo = false;
        const QString path = m_rig.source(QStringLiteral("sound.%1").arg(extension), shape);
        QVERIFY(!path.isEmpty());
        const MediaFile media = m_rig.analyze(path);
        QVERIFY(!media.hasVideo());

        const ProcessingJob done = runJob(media, SplitConfig::byDuration(2s));
        QCOMPARE(done.status, JobStatus::completed);
        QVERIFY(done.failedFiles.isEmpty());
        QCOMPARE(done.completedFiles.size(), 4);
        qint64 samples = 0;
        for (const QString &clip : done.completedFiles) {
            QVERIFY(QFileInfo(clip).fileName().endsWith(QLatin1Char('.') + extension));
            const qint64 inClip = audioSamples(clip);
            QVERIFY(inClip > 0);
            samples += inClip;
        }
        // An MP3 decoder drops its priming at the start of every file: up to two frames a clip.
        const qint64 sourceSamples = audioSamples(path);
        QVERIFY2(qAbs(samples - sourceSamples) <= 4 * 2304,
                 qPrintable(QStringLiteral("%1 against %2").arg(samples).arg(sourceSamples)));
    }

    // An MP3 clip tells players how much priming to skip at its start. A clip from the middle that
    // reaches the source's end must not tell them to skip 80 ms of real sound: each clip holds its
    // planned length, give or take the decoder's priming and the source's last packet.
    void mp3ClipsKeepTheirFirstSound_data()
    {
        QTest::addColumn<QStringList>("encoding");
        QTest::newRow("constant bit rate") << QStringList{QStringLiteral("-b:a"), QStringLiteral("128k")};
        QTest::newRow("variable bit rate") << QStringList{QStringLiteral("-q:a"), QStringLiteral("4")};
    }

    void mp3ClipsKeepTheirFirstSound()
    {
        QFETCH(QStringList, encoding);
        const QString path = m_root.filePath(QStringLiteral("speech %1.mp3").arg(QString::fromUtf8(QTest::currentDataTag())));
        QStringList args{QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y"),
                         QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                         QStringLiteral("sine=f=440:d=12:r=48000"), QStringLiteral("-c:a"),
                         QStringLiteral("libmp3lame")};
        QCOMPARE(TestMedia::run(TestMedia::ffmpegProgram(), args << encoding << path), 0);
        const MediaFile media = m_rig.analyze(path);
        QVERIFY(media.lastSoundPacket.has_value());

        const ProcessingJob done = runJob(media, SplitConfig::byDuration(4s));
        QCOMPARE(done.status, JobStatus::completed);
        QCOMPARE(done.completedFiles.size(), 3);
        constexpr qint64 rate = 48000;
        constexpr qint64 packet = 1152;
        for (const QString &clip : done.completedFiles) {
            const qint64 samples = audioSamples(clip);
            QVERIFY2(samples >= 4 * rate - 2 * packet,
                     qPrintable(QStringLiteral("%1: %2 samples").arg(QFileInfo(clip).fileName()).arg(samples)));
        }
        const qint64 total = audioSamples(done.completedFiles);
        QVERIFY2(qAbs(total - audioSamples(path)) <= 3 * 2 * packet, qPrintable(QString::number(total)));
    }
};

QTEST_GUILESS_MAIN(TestTiling)
#include "tst_tiling.moc"
