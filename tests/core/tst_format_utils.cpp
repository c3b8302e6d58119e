/*
 * Pins down the text helpers for durations, sizes, dates and file names, mostly with tables of
 * values at the edges of a rule. Sizes come in two families that must not be mixed: bytes()
 * divides by 1024, while decimalBytes() and sizeWithinLimit() divide by 1000. parseSize() reads
 * both, taking MB as decimal and MiB as binary.
 */
#include "core/format_utils.h"

#include <QTest>

using namespace std::chrono;

class TestFormatUtils : public QObject {
    Q_OBJECT
private slots:
    void duration_data()
    {
        QTest::addColumn<qint64>("micros");
        QTest::addColumn<QString>("expected");
        QTest::newRow("zero") << qint64(0) << QStringLiteral("00:00");
        // Fractions of a second are cut off and not rounded, so 59.9 s does not become 01:00.
        QTest::newRow("59.9 s") << qint64(59'900'000) << QStringLiteral("00:59");
        QTest::newRow("65 s") << qint64(65'000'000) << QStringLiteral("01:05");
        QTest::newRow("3599 s") << qint64(3'599'000'000) << QStringLiteral("59:59");
        // Rounding would turn this into 3600 s and switch to the form with hours. Cutting keeps it
        // at 59:59.
        QTest::newRow("59:59.999 is not an hour") << qint64(3'599'999'000) << QStringLiteral("59:59");
        QTest::newRow("one hour") << qint64(3'600'000'000) << QStringLiteral("01:00:00");
        QTest::newRow("1:02:03") << qint64(3'723'000'000) << QStringLiteral("01:02:03");
        // 360,000 s are exactly 100 hours. The hours field grows to three digits, as there is no
        // field for days.
        QTest::newRow("100 hours, no day roll-over") << qint64(360'000'000'000) << QStringLiteral("100:00:00");
    }
    void duration()
    {
        QFETCH(qint64, micros);
        QFETCH(QString, expected);
        QCOMPARE(FormatUtils::duration(microseconds(micros)), expected);
    }

    void bytes_data()
    {
        QTest::addColumn<qint64>("n");
        QTest::addColumn<QString>("expected");
        QTest::newRow("0") << qint64(0) << QStringLiteral("0 B");
        QTest::newRow("1023") << qint64(1023) << QStringLiteral("1023 B");
        QTest::newRow("1024") << qint64(1024) << QStringLiteral("1.00 KB");
        // 1152 / 1024 is exactly 1.125, a true tie at two decimals. It must go up to 1.13, where
        // rounding half to even would give 1.12.
        QTest::newRow("1152 tie up") << qint64(1152) << QStringLiteral("1.13 KB");
        QTest::newRow("1536") << qint64(1536) << QStringLiteral("1.50 KB");
        // The number of decimals is chosen before rounding: 10239 / 1024 is about 9.999, still
        // below ten, so it keeps two decimals and reads 10.00. One byte more gives 10 without
        // decimals.
        QTest::newRow("10239 just below ten") << qint64(10239) << QStringLiteral("10.00 KB");
        QTest::newRow("10240") << qint64(10240) << QStringLiteral("10 KB");
        // 10752 / 1024 is exactly 10.5, the same kind of tie for whole numbers. Half to even would
        // give 10.
        QTest::newRow("10752 tie up") << qint64(10752) << QStringLiteral("11 KB");
        QTest::newRow("1 MiB") << qint64(1048576) << QStringLiteral("1.00 MB");
        QTest::newRow("15 MiB") << qint64(15728640) << QStringLiteral("15 MB");
        QTest::newRow("3.3 GB") << qint64(3'300'000'000) << QStringLiteral("3.07 GB");
        QTest::newRow("3.0 GB") << qint64(3'000'000'000) << QStringLiteral("2.79 GB");
        // TB is the largest unit, so 2^50 bytes stay 1024 TB and do not move on to a next unit.
        QTest::newRow("1024 TB stays TB") << (qint64(1) << 50) << QStringLiteral("1024 TB");
        QTest::newRow("2048 TB") << qint64(2'251'799'813'685'248) << QStringLiteral("2048 TB");
    }
    void bytes()
    {
        QFETCH(qint64, n);
        QFETCH(QString, expected);
        QCOMPARE(FormatUtils::bytes(n), expected);
    }

    // Limits as people write them: decimal units as upload services count, binary when asked.
    void parseSize_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("bytes");
        QTest::newRow("MB") << QStringLiteral("16MB") << 16'000'000LL;
        QTest::newRow("KB with a space") << QStringLiteral("500 KB") << 500'000LL;
        QTest::newRow("decimal GB") << QStringLiteral("1.5GB") << 1'500'000'000LL;
        QTest::newRow("small letters") << QStringLiteral("10mb") << 10'000'000LL;
        // 10 x 1,048,576 = 10,485,760, against 10,000,000 for the row with "10mb" above.
        QTest::newRow("MiB") << QStringLiteral("10MiB") << 10'485'760LL;
        QTest::newRow("KiB") << QStringLiteral("512KiB") << 524'288LL;
        QTest::newRow("bytes") << QStringLiteral("1234") << 1234LL;
        // 1000 TB is 10^15 bytes, the largest size accepted. The next row is one byte more and is
        // refused.
        QTest::newRow("at the limit") << QStringLiteral("1000TB") << 1'000'000'000'000'000LL;
        QTest::newRow("one past") << QStringLiteral("1000000000000001") << 0LL;
        QTest::newRow("zero") << QStringLiteral("0MB") << 0LL;
        QTest::newRow("negative") << QStringLiteral("-5MB") << 0LL;
        QTest::newRow("word") << QStringLiteral("big") << 0LL;
        // The whole rest of the text must be a known unit. Matching just the beginning would take
        // this for 5 MB.
        QTest::newRow("unknown unit") << QStringLiteral("5 MBs") << 0LL;
    }
    void parseSize()
    {
        QFETCH(QString, text);
        QFETCH(qint64, bytes);
        // A refused text gives an empty optional, which is read as 0 here. An expected 0 in the
        // table therefore does not tell a refusal from a size of zero.
        QCOMPARE(FormatUtils::parseSize(text).value_or(0), bytes);
    }

    void decimalBytes_data()
    {
        QTest::addColumn<qint64>("n");
        QTest::addColumn<QString>("expected");
        QTest::newRow("bytes") << 999LL << QStringLiteral("999 B");
        QTest::newRow("16 MB") << 16'000'000LL << QStringLiteral("16 MB");
        // 15.96 rounds to 16 and is shown without a decimal, so it reads the same as exactly 16
        // MB. Text for comparing with a limit comes from sizeWithinLimit(), which rounds down.
        QTest::newRow("one decimal") << 15'960'000LL << QStringLiteral("16 MB");
        QTest::newRow("1.5 GB") << 1'500'000'000LL << QStringLiteral("1.5 GB");
        QTest::newRow("just under") << 9'949'000LL << QStringLiteral("9.9 MB");
    }
    void decimalBytes()
    {
        QFETCH(qint64, n);
        QFETCH(QString, expected);
        QCOMPARE(FormatUtils::decimalBytes(n), expected);
    }

    // Beside its limit a clip reads in the limit's unit, rounded down: at the limit and one past it.
    void sizeWithinLimit_data()
    {
        QTest::addColumn<qint64>("n");
        QTest::addColumn<qint64>("limit");
        QTest::addColumn<QString>("expected");
        QTest::newRow("well within") << 14'200'000LL << 16'000'000LL << QStringLiteral("14.20 MB of 16 MB ✔");
        // 15.999999 is cut to 15.99. Rounding to the nearest would print 16.00 and look as if the
        // clip had reached the limit.
        QTest::newRow("one byte short") << 15'999'999LL << 16'000'000LL << QStringLiteral("15.99 MB of 16 MB ✔");
        // The limit itself still counts as within.
        QTest::newRow("at the limit") << 16'000'000LL << 16'000'000LL << QStringLiteral("16.00 MB of 16 MB ✔");
        // The number shown is the same as in the row above, but the mark differs. The mark has to
        // come from comparing the byte counts and not the rounded text.
        QTest::newRow("one past") << 16'000'001LL << 16'000'000LL << QStringLiteral("16.00 MB of 16 MB ✘");
        QTest::newRow("kilobytes") << 499'999LL << 500'000LL << QStringLiteral("499.99 KB of 500 KB ✔");
        // Below 1000 the unit is plain bytes, and these get no decimals.
        QTest::newRow("bytes") << 120LL << 300LL << QStringLiteral("120 B of 300 B ✔");
    }
    void sizeWithinLimit()
    {
        QFETCH(qint64, n);
        QFETCH(qint64, limit);
        QFETCH(QString, expected);
        QCOMPARE(FormatUtils::sizeWithinLimit(n, limit), expected);
    }

    // Month and day are padded to two digits. The times one minute before midnight and at midnight
    // check that the time of day does not move the date.
    void isoDate()
    {
        QCOMPARE(FormatUtils::isoDate(QDateTime(QDate(2024, 3, 5), QTime(23, 59))), QStringLiteral("2024-03-05"));
        QCOMPARE(FormatUtils::isoDate(QDateTime(QDate(2025, 1, 9), QTime(0, 0))), QStringLiteral("2025-01-09"));
    }

    void stripExtension_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("expected");
        // Only the part from the last dot on is removed.
        QTest::newRow("two dots") << QStringLiteral("holiday.final.mp4") << QStringLiteral("holiday.final");
        QTest::newRow("no dot") << QStringLiteral("README") << QStringLiteral("README");
        // The dot at the very start counts like any other, so nothing is left. Callers must be
        // ready for an empty result.
        QTest::newRow("only a dot") << QStringLiteral(".mp4") << QString();
    }
    void stripExtension()
    {
        QFETCH(QString, name);
        QFETCH(QString, expected);
        QCOMPARE(FormatUtils::stripExtension(name), expected);
    }
};

QTEST_GUILESS_MAIN(TestFormatUtils)
#include "tst_format_utils.moc"
