/*
 * Runs SplitService::planClips over tables of rows and checks the returned clip list down to the
 * microsecond, so a rounding or merging mistake shows up as a wrong number. Each slot builds a
 * MediaFile from a duration, plans it with a SplitConfig and compares starts, lengths or file
 * names with those the row expects. The first tables pin exact plans and general rules such as
 * contiguity. Later ones cover remainders too short to stand alone and a cap on clip length, where
 * the same arithmetic has to give way to a second rule. Slots share nothing but the media()
 * helper, so they can run in any order.
 */
#include "data/plan/split_service.h"
#include "support/media_file_builder.h"

#include <QTest>

using namespace std::chrono;
using Micros = qint64;

// QTest keeps each row's values as QVariants, so a SplitConfig column and its QFETCH need the type
// registered. The macro has to stand outside any namespace.
Q_DECLARE_METATYPE(SplitConfig)

namespace {

// Only the name and the duration are given here. A test whose result depends on streams has to add
// codecs and frame rate to the returned value, as shortRemaindersMerge() does.
MediaFile media(qint64 durationUs, const QString &name = QStringLiteral("clip.mp4"))
{
    return MediaFileBuilder(QStringLiteral("/media/") + name).lasting(microseconds(durationUs));
}

} // namespace

class TestSplitService : public QObject {
    Q_OBJECT
private slots:
    // A row lists the expected starts and lengths separately, so a clip with the right length in
    // the wrong place still fails.
    void plans_data()
    {
        QTest::addColumn<SplitConfig>("config");
        QTest::addColumn<Micros>("duration");
        QTest::addColumn<QList<Micros>>("starts");
        QTest::addColumn<QList<Micros>>("lengths");

        // Being a qint64, s makes products such as 125 * s the exact type of a Micros column.
        // QTest stops the run when a streamed value's type differs from its column's, which is
        // also why plain numbers are wrapped in Micros().
        const Micros s = 1'000'000;
        // 125 s holds two full 60 s clips, and the 5 s left over become a third, shorter clip.
        QTest::newRow("125 s by 60 s") << SplitConfig::byDuration(seconds(60)) << 125 * s
                                       << QList<Micros>{0, 60 * s, 120 * s} << QList<Micros>{60 * s, 60 * s, 5 * s};
        // An exact multiple must end at the second clip. Counting the parts as 120 / 60 + 1 would
        // add an empty clip at 120 s.
        QTest::newRow("120 s by 60 s, no short clip") << SplitConfig::byDuration(seconds(60)) << 120 * s
                                                      << QList<Micros>{0, 60 * s} << QList<Micros>{60 * s, 60 * s};
        QTest::newRow("30 s by 60 s") << SplitConfig::byDuration(seconds(60)) << 30 * s << QList<Micros>{0}
                                      << QList<Micros>{30 * s};
        // 10'000'003 / 4 is 2'500'000 with 3 left over. The first three parts take the quotient
        // and the last one takes the 3 as well, so its length is 2'500'003.
        QTest::newRow("4 parts with remainder on the last")
            << SplitConfig::byParts(4) << Micros(10'000'003) << QList<Micros>{0, 2'500'000, 5'000'000, 7'500'000}
            << QList<Micros>{2'500'000, 2'500'000, 2'500'000, 2'500'003};
        QTest::newRow("one part") << SplitConfig::byParts(1) << 42 * s << QList<Micros>{0} << QList<Micros>{42 * s};
        // Empty parts are never planned: fewer parts, each at least as long as the shortest playable clip.
        QTest::newRow("more parts than microseconds")
            << SplitConfig::byParts(3) << Micros(2) << QList<Micros>{0, 1} << QList<Micros>{1, 1};
        // With nothing to cut the plan is an empty list, not a single clip of length zero.
        QTest::newRow("zero duration, by length")
            << SplitConfig::byDuration(seconds(20)) << Micros(0) << QList<Micros>{} << QList<Micros>{};
        QTest::newRow("zero duration, by parts")
            << SplitConfig::byParts(3) << Micros(0) << QList<Micros>{} << QList<Micros>{};
        // A zero length or a zero part count would be a divisor of zero or a step that never
        // advances. Both give an empty plan and no exception, unlike the absent value in
        // missingFieldIsAProgrammingError().
        QTest::newRow("zero length") << SplitConfig::byDuration(microseconds(0)) << 10 * s << QList<Micros>{}
                                     << QList<Micros>{};
        QTest::newRow("zero parts") << SplitConfig::byParts(0) << 10 * s << QList<Micros>{} << QList<Micros>{};
    }
    void plans()
    {
        QFETCH(SplitConfig, config);
        QFETCH(Micros, duration);
        QFETCH(QList<Micros>, starts);
        QFETCH(QList<Micros>, lengths);

        const QList<ClipSpec> clips = SplitService().planClips(config, media(duration));
        // The sizes are compared first because the loop indexes starts and lengths by the position
        // in clips. A failed QCOMPARE leaves the function, so the loop can't run past the shorter
        // list.
        QCOMPARE(clips.size(), starts.size());
        for (qsizetype i = 0; i < clips.size(); ++i) {
            // Clip numbers count from 1 while list positions count from 0, and the number in the
            // file name is the same one.
            QCOMPARE(clips[i].index, i + 1);
            QCOMPARE(clips[i].start.count(), starts[i]);
            QCOMPARE(clips[i].duration.count(), lengths[i]);
            QCOMPARE(clips[i].fileName, QStringLiteral("Part-%1.mp4").arg(i + 1));
        }
    }

    // Contiguous from 0 to exactly D for long sources and awkward lengths.
    void invariants_data()
    {
        QTest::addColumn<SplitConfig>("config");
        QTest::addColumn<Micros>("duration");
        // The LL makes the whole product 64-bit, as 360'000'000'000 doesn't fit in 32 bits. The
        // extra 7 leaves a remainder in each of the long rows: 4'000'007 us after 7 s clips,
        // 26'674 us after clips of 333'333 us and 3'607 us after 9999 parts.
        const Micros hundredHours = 100LL * 3600 * 1'000'000 + 7;
        QTest::newRow("100 h by 7 s") << SplitConfig::byDuration(seconds(7)) << hundredHours;
        QTest::newRow("100 h by 333333 us") << SplitConfig::byDuration(microseconds(333'333)) << hundredHours;
        QTest::newRow("100 h in 9999 parts") << SplitConfig::byParts(9999) << hundredHours;
        QTest::newRow("1 us in 1 part") << SplitConfig::byParts(1) << Micros(1);
    }
    // Checks rules that hold for a plan of any size, since these rows give far too many clips to
    // list. No gap, no overlap and an exact end together mean that the lengths add up to the
    // source's duration.
    void invariants()
    {
        QFETCH(SplitConfig, config);
        QFETCH(Micros, duration);
        const QList<ClipSpec> clips = SplitService().planClips(config, media(duration));
        // Comes before first() and last(), which need a list that isn't empty.
        QVERIFY(!clips.isEmpty());
        QCOMPARE(clips.first().start.count(), 0);
        for (qsizetype i = 1; i < clips.size(); ++i)
            QCOMPARE(clips[i].start, clips[i - 1].start + clips[i - 1].duration);
        // Rounding that loses even one microsecond per clip would show here, as the contiguity
        // check alone accepts a plan that stops early.
        QCOMPARE((clips.last().start + clips.last().duration).count(), duration);
        // Only a split by length promises equal clips of a known size, so segmentDuration is read
        // under this condition. The last clip is left out because it holds the remainder, or a
        // full length with a short remainder merged into it.
        if (config.method == SplitMethod::byDuration) {
            for (qsizetype i = 0; i + 1 < clips.size(); ++i)
                QCOMPARE(clips[i].duration, *config.segmentDuration);
        }
    }

    void names_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("first");
        QTest::newRow("upper-case extension kept") << QStringLiteral("talk.MP4") << QStringLiteral("Part-1.MP4");
        QTest::newRow("last extension only") << QStringLiteral("clip.final.MOV") << QStringLiteral("Part-1.MOV");
        // The dot is written even when there is nothing to put after it, so README and "odd." give
        // the same clip name.
        QTest::newRow("no extension: bare dot") << QStringLiteral("README") << QStringLiteral("Part-1.");
        QTest::newRow("trailing dot") << QStringLiteral("odd.") << QStringLiteral("Part-1.");
    }
    void names()
    {
        QFETCH(QString, source);
        QFETCH(QString, first);
        // 12'000'000 us in 12 parts makes one-second clips, enough to reach a number of two
        // digits.
        const auto clips = SplitService().planClips(SplitConfig::byParts(12), media(12'000'000, source));
        QCOMPARE(clips.first().fileName, first);
        // The dot after 12 closes the number. Together with "Part-1." for the first clip it shows
        // that numbers aren't padded with zeros.
        QVERIFY(clips.last().fileName.startsWith(QStringLiteral("Part-12.")));
    }

    // A remainder too short to hold a frame or a few sound packets goes into the clip before it.
    void shortRemaindersMerge_data()
    {
        QTest::addColumn<SplitConfig>("config");
        QTest::addColumn<Micros>("duration");
        QTest::addColumn<bool>("video");
        QTest::addColumn<bool>("audio");
        QTest::addColumn<QList<Micros>>("lengths");
        const Micros s = 1'000'000;
        // Two clips of 20 s leave 50'000 us, which is too short for sound, so the second clip
        // grows to 20'050'000 us.
        QTest::newRow("mp3, 40.05 s every 20 s") << SplitConfig::byDuration(seconds(20)) << Micros(40'050'000) << false
                                                 << true << QList<Micros>{20 * s, 20'050'000};
        // Here 200'000 us are left and stay a clip of their own, so the limit for sound lies
        // between this row and the one above.
        QTest::newRow("mp3, 40.2 s every 20 s keeps its remainder")
            << SplitConfig::byDuration(seconds(20)) << Micros(40'200'000) << false << true
            << QList<Micros>{20 * s, 20 * s, 200'000};
        // At 25 frames a second a frame lasts 40'000 us. The 30'000 us after two seconds can't
        // hold one, so they join the second clip.
        QTest::newRow("video, remainder under one frame")
            << SplitConfig::byDuration(seconds(1)) << Micros(2'030'000) << true << false << QList<Micros>{s, 1'030'000};
        // Exactly one frame is enough: the limit itself still counts as playable, so a comparison
        // with <= in place of < would break this row.
        QTest::newRow("video, remainder of one frame")
            << SplitConfig::byDuration(seconds(1)) << Micros(2'040'000) << true << false << QList<Micros>{s, s, 40'000};
        // 40'000 / 5 would give parts of 8'000 us, less than a frame, so the part count drops to
        // the one that fits.
        QTest::newRow("one frame in five parts")
            << SplitConfig::byParts(5) << Micros(40'000) << true << false << QList<Micros>{40'000};
        // 120'000 / 5 is 24'000 us, again under a frame. Three parts of 40'000 us are the most
        // that the source can hold.
        QTest::newRow("three frames in five parts")
            << SplitConfig::byParts(5) << Micros(120'000) << true << false << QList<Micros>{40'000, 40'000, 40'000};
    }
    void shortRemaindersMerge()
    {
        QFETCH(SplitConfig, config);
        QFETCH(Micros, duration);
        QFETCH(bool, video);
        QFETCH(bool, audio);
        QFETCH(QList<Micros>, lengths);
        MediaFile m = media(duration);
        // The frame rate sets the shortest clip with a picture, 1 / 25 s = 40'000 us, and the
        // rows' numbers are worked out from it.
        if (video) {
            m.videoCodec = QStringLiteral("h264");
            m.frameRate = 25.0;
        }
        if (audio) m.audioCodec = QStringLiteral("mp3");
        const QList<ClipSpec> clips = SplitService().planClips(config, m);
        QList<Micros> got;
        for (const ClipSpec &clip : clips)
            got << clip.duration.count();
        QCOMPARE(got, lengths);
        // Merging may move a boundary but not drop media, so the plan still ends at the source's
        // end. The comparison above has already ruled out an empty list, as each row expects at
        // least one clip.
        QCOMPARE((clips.last().start + clips.last().duration).count(), duration);
    }

    // A longest clip holds whatever the split asks for: lengths get shorter, parts more, and a
    // remainder is never merged past it.
    void longestClipHolds_data()
    {
        QTest::addColumn<SplitConfig>("config");
        QTest::addColumn<Micros>("duration");
        QTest::addColumn<QList<Micros>>("lengths");
        // Takes the config by value and returns the changed copy, so a row can wrap a factory call
        // in place.
        const auto longest = [](SplitConfig c) {
            c.maxClipLength = std::chrono::seconds(60);
            return c;
        };
        // The 90 s asked for are cut to the 60 s cap, and 150 s then split as 60 + 60 + 30.
        QTest::newRow("longer clips asked") << longest(SplitConfig::byDuration(std::chrono::seconds(90))) << Micros(150'000'000)
                                            << QList<Micros>{60'000'000, 60'000'000, 30'000'000};
        // Two parts would last 75 s each. Three is the smallest count that stays within 60 s, and
        // the parts stay equal at 50 s.
        QTest::newRow("too few parts") << longest(SplitConfig::byParts(2)) << Micros(150'000'000)
                                       << QList<Micros>{50'000'000, 50'000'000, 50'000'000};
        // 150 / 4 is 37.5 s, already under the cap, so the count asked for is kept.
        QTest::newRow("enough parts") << longest(SplitConfig::byParts(4)) << Micros(150'000'000)
                                      << QList<Micros>{37'500'000, 37'500'000, 37'500'000, 37'500'000};
        // After two 60 s clips 20'000 us remain, too short to stand alone, and merging them would
        // make a clip of 60'020'000 us, over the cap. The last full clip and the sliver are halved
        // instead: 60'020'000 / 2 = 30'010'000.
        QTest::newRow("a sliver at the end is shared out")
            << longest(SplitConfig::byDuration(std::chrono::seconds(60))) << Micros(120'020'000)
            << QList<Micros>{60'000'000, 30'010'000, 30'010'000};
    }
    void longestClipHolds()
    {
        QFETCH(SplitConfig, config);
        QFETCH(Micros, duration);
        QFETCH(QList<Micros>, lengths);
        QList<Micros> got;
        // With a picture: a remainder shorter than a frame is merged.
        const MediaFile video = MediaFileBuilder(QStringLiteral("/media/clip.mp4")).video().lasting(microseconds(duration));
        for (const ClipSpec &clip : SplitService().planClips(config, video))
            got << clip.duration.count();
        QCOMPARE(got, lengths);
    }

    // The method asks for a part count that the config doesn't hold. That is a caller's mistake
    // and not user input, so planClips throws std::logic_error where a count of zero would return
    // an empty list.
    void missingFieldIsAProgrammingError()
    {
        SplitConfig broken;
        broken.method = SplitMethod::byParts;
        broken.segmentDuration.reset();
        QVERIFY_THROWS_EXCEPTION(std::logic_error, SplitService().planClips(broken, media(1'000'000)));
    }
};

// Starts a QCoreApplication only, so the tests need no display. The .moc include after it is
// required because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestSplitService)
#include "tst_split_service.moc"
