/*
 * Feeds generated 16-bit sound to the pause finder and compares the pauses it reports with the
 * gaps built into the sound. Sound goes in through any number of feed() calls and one finish()
 * call returns the levels and pauses. The signals are made here with exact edges, without an
 * encoder, so the tolerances can be as tight as one step.
 */
#include "data/analyze/pause_finder.h"

#include <QRandomGenerator>
#include <QTest>
#include <QtEndian>

#include <cmath>
#include <numbers>

using namespace std::chrono;

namespace {

using Ms = qint64;

// Speech-like sound: a 220 Hz tone at the given level with the listed gaps of faint noise.
QByteArray talk(Ms length, const QList<Ms> &gaps, double level, double noise)
{
    const int rate = PauseFinder::kSampleRate;
    // Counts samples, not bytes: the sound is mono with two bytes for each sample.
    const qsizetype count = qsizetype(length) * rate / 1000;
    QByteArray bytes(count * 2, Qt::Uninitialized);
    // A fixed seed gives the same noise on each run, so a failure can be repeated.
    QRandomGenerator random(7);
    for (qsizetype i = 0; i < count; ++i) {
        const Ms at = Ms(i * 1000 / rate);
        bool inGap = false;
        // A gap includes its start and excludes its end. A last time without a partner is ignored.
        for (qsizetype g = 0; g + 1 < gaps.size(); g += 2)
            inGap = inGap || (at >= gaps.at(g) && at < gaps.at(g + 1));
        const double hiss = noise * (random.generateDouble() * 2.0 - 1.0);
        const double tone = inGap ? 0.0 : level * std::sin(2.0 * std::numbers::pi * 220.0 * double(i) / rate);
        // The sum of level and noise has to stay at or below 1.0, or the value no longer fits 16
        // bits. The loudest row reaches at most 0.82, which gives 26869 of 32767.
        qToLittleEndian<qint16>(qint16(std::lround((tone + hiss) * 32767.0)), bytes.data() + 2 * i);
    }
    return bytes;
}

} // namespace

class TestPauseFinder : public QObject {
    Q_OBJECT
private slots:
    // The same talk, quiet or loud: every gap is found, and no pause reaches into the sound.
    void findsThePausesOfQuietAndLoudTalks_data()
    {
        // The noise is scaled roughly with the level, and the last row has none at all, so its
        // gaps are pure zeros.
        QTest::addColumn<double>("level");
        QTest::addColumn<double>("noise");
        QTest::newRow("quiet lecture") << 0.03 << 0.0006;
        QTest::newRow("loud vlog") << 0.8 << 0.02;
        QTest::newRow("digital silence between") << 0.3 << 0.0;
    }

    void findsThePausesOfQuietAndLoudTalks()
    {
        QFETCH(double, level);
        QFETCH(double, noise);
        const QList<Ms> gaps{2000, 2400, 5500, 6300, 8000, 8500, 11200, 11500};
        PauseFinder finder;
        finder.feed(talk(14000, gaps, level, noise));
        const PauseFinder::Result result = finder.finish();

        // There is one level for each full step of the 14 s, pauses included.
        QCOMPARE(result.levels.size(), qsizetype(14000 / PauseFinder::kStep.count()));
        QCOMPARE(result.pauses.size(), gaps.size() / 2);
        for (qsizetype g = 0; g < result.pauses.size(); ++g) {
            const TimeSpan found = result.pauses.at(g);
            const milliseconds start(gaps.at(2 * g));
            const milliseconds end(gaps.at(2 * g + 1));
            // Within one step of the gap's edges, never into the sound.
            QVERIFY2(found.start >= start && found.start <= start + PauseFinder::kStep,
                     qPrintable(QString::number(found.start.count())));
            QVERIFY2(found.end <= end && found.end >= end - PauseFinder::kStep,
                     qPrintable(QString::number(found.end.count())));
        }
    }

    // Few pauses, or a lead-in of digital silence below a room's noise: the pauses are still found.
    void findsPausesWhateverTheirShare_data()
    {
        QTest::addColumn<QList<Ms>>("gaps");
        QTest::addColumn<double>("noise");
        QTest::addColumn<int>("found");
        QTest::newRow("two short pauses in 14 s") << QList<Ms>{2000, 2400, 5500, 6300} << 0.0 << 2;
        QTest::newRow("room noise in the pauses") << QList<Ms>{3000, 3500, 9000, 9600} << 0.003 << 2;
    }

    void findsPausesWhateverTheirShare()
    {
        QFETCH(QList<Ms>, gaps);
        QFETCH(double, noise);
        QFETCH(int, found);
        // The first 300 ms are overwritten with zeros, two bytes for each sample. With noise of
        // 0.003 the real pauses are louder than this lead-in, so a limit set just above the
        // quietest sound would miss them.
        QByteArray sound = talk(14000, gaps, 0.3, noise);
        // The file opens with 300 ms of digital silence.
        sound.replace(0, 300 * PauseFinder::kSampleRate / 1000 * 2,
                      QByteArray(300 * PauseFinder::kSampleRate / 1000 * 2, 0));
        PauseFinder finder;
        finder.feed(sound);
        const QList<TimeSpan> pauses = finder.finish().pauses;
        // The lead-in is a pause too.
        QCOMPARE(pauses.size(), found + 1);
        // Index 0 is the lead-in, so gap g is pause g + 1. Only the middle is checked: for
        // 2000-2400 the pause has to contain 2200.
        for (qsizetype g = 0; g < found; ++g)
            QVERIFY(pauses.at(g + 1).contains(milliseconds((gaps.at(2 * g) + gaps.at(2 * g + 1)) / 2)));
    }

    void gapsTooShortOrSoundWithoutQuietGiveNoPauses_data()
    {
        QTest::addColumn<QList<Ms>>("gaps");
        QTest::addColumn<double>("noise");
        // Noise of 0.2 under a tone of 0.3 without a break: no stretch stands out as quiet, so
        // nothing may be reported.
        QTest::newRow("steady noise, no gaps") << QList<Ms>{} << 0.2;
        // These gaps last 100, 150 and 120 ms and are too short to count, whereas the 300 ms
        // lead-in of the test above is long enough.
        QTest::newRow("gaps between syllables only") << QList<Ms>{1000, 1100, 3000, 3150, 5000, 5120} << 0.001;
    }

    void gapsTooShortOrSoundWithoutQuietGiveNoPauses()
    {
        QFETCH(QList<Ms>, gaps);
        QFETCH(double, noise);
        PauseFinder finder;
        finder.feed(talk(8000, gaps, 0.3, noise));
        QVERIFY(finder.finish().pauses.isEmpty());
    }

    // The decoder hands over pieces of any size, odd ones included: the result is the same.
    void piecesOfAnySizeGiveTheSameResult()
    {
        const QByteArray sound = talk(6000, {1000, 1500, 4000, 4600}, 0.4, 0.002);
        PauseFinder whole;
        whole.feed(sound);
        PauseFinder pieces;
        // 333 is odd, so the first piece ends after 166 samples and one byte. The finder has to
        // keep that byte for the next call; dropping it would shift the bytes of all later
        // samples.
        for (qsizetype at = 0; at < sound.size(); at += 333)
            pieces.feed(QByteArrayView(sound).sliced(at, std::min<qsizetype>(333, sound.size() - at)));
        const PauseFinder::Result a = whole.finish();
        const PauseFinder::Result b = pieces.finish();
        // Levels are compared for exact equality, so steps that straddle two pieces have to be
        // summed just as in one go.
        QCOMPARE(b.levels, a.levels);
        QCOMPARE(b.pauses, a.pauses);
        // Guards against two results that agree only because both are empty.
        QCOMPARE(a.pauses.size(), 2);
    }
};

QTEST_GUILESS_MAIN(TestPauseFinder)
#include "tst_pause_finder.moc"
