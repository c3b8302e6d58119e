// The presets: the ones that come with the app, a user's own file read first, and a broken one
// refused with the line that is wrong.
#include "data/presets/preset_catalog.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace std::chrono;
using namespace std::chrono_literals;

// Covers the catalog in three steps: the built-in presets with their limits as text, parse() on
// JSON given in memory, and load() on a real file with its fallback.
class TestPresetCatalog : public QObject {
    Q_OBJECT
private slots:
    void builtInPresets_data()
    {
        QTest::addColumn<QString>("id");
        // In these columns an empty QSize, 0 seconds or 0 bytes means that the preset sets no such
        // limit.
        QTest::addColumn<QSize>("frame");
        QTest::addColumn<int>("seconds");
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<QString>("limits");
        QTest::newRow("reel") << QStringLiteral("reel") << QSize(1080, 1920) << 90 << 0LL
                              << QStringLiteral("1080 × 1920, up to 90 s");
        QTest::newRow("short") << QStringLiteral("short") << QSize(1080, 1920) << 60 << 0LL
                               << QStringLiteral("1080 × 1920, up to 60 s");
        QTest::newRow("story") << QStringLiteral("story") << QSize(1080, 1920) << 60 << 0LL
                               << QStringLiteral("1080 × 1920, up to 60 s");
        // Without a frame the text starts at "up to", and time and size are joined by "and". Sizes
        // are decimal: 16'000'000 bytes read as 16 MB.
        QTest::newRow("status") << QStringLiteral("status") << QSize() << 60 << 16'000'000LL
                                << QStringLiteral("up to 60 s and 16 MB");
        QTest::newRow("chat") << QStringLiteral("chat") << QSize() << 0 << 10'000'000LL << QStringLiteral("up to 10 MB");
        QTest::newRow("email") << QStringLiteral("email") << QSize() << 0 << 20'000'000LL
                               << QStringLiteral("up to 20 MB");
    }

    void builtInPresets()
    {
        QFETCH(QString, id);
        QFETCH(QSize, frame);
        QFETCH(int, seconds);
        QFETCH(qint64, bytes);
        QFETCH(QString, limits);
        const std::optional<Preset> preset = PresetCatalog::find(PresetCatalog::builtIn(), id);
        QVERIFY(preset);
        QVERIFY(!preset->name.isEmpty());
        // Missing limits are turned into the table's fillers. A default QSize is -1 by -1, so it
        // cannot be mistaken for a real frame.
        QCOMPARE(preset->frame.value_or(QSize()), frame);
        // The catalog keeps lengths in microseconds: 90 seconds become 90'000'000. The LL suffix
        // makes the product 64 bits wide.
        QCOMPARE(preset->maxClipLength.value_or(0us), microseconds(seconds * 1'000'000LL));
        QCOMPARE(preset->maxClipBytes.value_or(0), bytes);
        QCOMPARE(PresetCatalog::limitsText(*preset), limits);
        // What every preset writes: H.264 High, 8-bit 4:2:0, AAC at 48 kHz, the index first.
        QCOMPARE(preset->format.videoCodec, QStringLiteral("h264"));
        QCOMPARE(preset->format.videoProfile, QStringLiteral("high"));
        QCOMPARE(preset->format.pixelFormat, QStringLiteral("yuv420p"));
        QCOMPARE(preset->format.audioCodec, QStringLiteral("aac"));
        QCOMPARE(preset->format.audioSampleRate, 48000);
        QCOMPARE(preset->format.container, QStringLiteral("mp4"));
    }

    void brokenFilesNameTheirLine_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("problem");
        // A valid preset, put next to broken ones to show that the line named is that of the
        // faulty entry and not the start of the list.
        const QByteArray good = "{ \"id\": \"a\", \"name\": \"A\", \"maxSeconds\": 30 }";
        // The words after the line number are Qt's own text for this JSON error.
        QTest::newRow("missing comma") << QByteArray("{\n  \"presets\": [\n    { \"id\": \"a\" \"name\": \"A\" }\n  ]\n}")
                                       << QStringLiteral("line 3: unterminated object");
        QTest::newRow("no list") << QByteArray("{\n  \"preset\": []\n}")
                                 << QStringLiteral("line 1: there is no list of presets (\"presets\": [ … ])");
        QTest::newRow("bad frame") << QByteArray("{ \"presets\": [\n  " + good + ",\n  { \"id\": \"b\", \"name\": \"B\", "
                                                 "\"frame\": \"1080 by 1920\" }\n] }")
                                   << QStringLiteral("line 3: the frame of \"b\" must read WIDTHxHEIGHT, as \"1080x1920\"");
        QTest::newRow("id twice") << QByteArray("{ \"presets\": [\n  " + good + ",\n\n  " + good + "\n] }")
                                  << QStringLiteral("line 4: the id \"a\" is used twice");
        // The size is valid, so the missing name is the one thing wrong.
        QTest::newRow("no name") << QByteArray("{ \"presets\": [ { \"id\": \"a\", \"maxSize\": \"1MB\" } ] }")
                                 << QStringLiteral("line 1: the preset \"a\" needs a name");
        QTest::newRow("size too small") << QByteArray("{ \"presets\": [ { \"id\": \"a\", \"name\": \"A\", \"maxSize\": \"99KB\" } ] }")
                                        << QStringLiteral("line 1: maxSize of \"a\" must be a size of at least 100KB, as \"16MB\"");
        // The floor itself is allowed: 100KB passes with no problem, while 99KB in the row above
        // is refused.
        QTest::newRow("size at the floor") << QByteArray("{ \"presets\": [ { \"id\": \"a\", \"name\": \"A\", \"maxSize\": \"100KB\" } ] }")
                                           << QString();
        QTest::newRow("no limits") << QByteArray("{ \"presets\": [ { \"id\": \"a\", \"name\": \"A\" } ] }")
                                   << QStringLiteral("line 1: the preset \"a\" sets no frame, maxSeconds or maxSize");
        QTest::newRow("id in capitals") << QByteArray("{ \"presets\": [ { \"id\": \"Reel\", \"name\": \"A\", \"maxSeconds\": 5 } ] }")
                                        << QStringLiteral("line 1: a preset needs an id of small letters, digits, \"-\" or \"_\"");
    }

    void brokenFilesNameTheirLine()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, problem);
        const PresetCatalog::Parsed parsed = PresetCatalog::parse(json);
        QCOMPARE(parsed.problem.value_or(QString()), problem);
        // Parsing is all or nothing. In the row "bad frame" a valid preset comes before the broken
        // one, and still no preset may be returned.
        QCOMPARE(parsed.presets.isEmpty(), !problem.isEmpty());
    }

    // The user's own file comes first; a broken one is refused with its line, and the app's own
    // presets are used instead.
    void usersFileFirstWithFallback()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("presets.json"));
        // Nothing has been written yet. A missing file is no problem to report; the built-in
        // presets are used silently.
        const PresetCatalog::Loaded none = PresetCatalog::load(path);
        QVERIFY(!none.problem);
        QCOMPARE(none.presets, PresetCatalog::builtIn());
        QCOMPARE(none.presets.size(), 6);

        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // "1.5GB" checks fractions and decimal units at once: 1.5 times 1'000'000'000 is
        // 1'500'000'000 bytes, beyond half the range of a signed 32-bit number.
        file.write("{ \"presets\": [ { \"id\": \"club\", \"name\": \"Club upload\", \"maxSize\": \"1.5GB\" } ] }");
        // Closing flushes the text to disk, so that load() reads it whole.
        file.close();
        const PresetCatalog::Loaded own = PresetCatalog::load(path);
        QVERIFY(!own.problem);
        // A valid file replaces the built-in presets and is not added to them: 1 preset, not 7.
        QCOMPARE(own.presets.size(), 1);
        QCOMPARE(own.presets.first().maxClipBytes, std::optional<qint64>(1'500'000'000));

        // The new text is shorter than the first, so the old content has to be cleared or its tail
        // would remain.
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write("{ \"presets\": [\n  { \"id\": \"club\", \"name\": \"Club\", \"maxSize\": 5 }\n] }");
        file.close();
        const PresetCatalog::Loaded broken = PresetCatalog::load(path);
        // Unlike parse(), which returns no presets along with a problem, load() gives both the
        // fallback presets and the reason.
        QCOMPARE(broken.presets, PresetCatalog::builtIn());
        QVERIFY(broken.problem);
        QVERIFY2(broken.problem->contains(QStringLiteral("line 2: maxSize of \"club\"")), qPrintable(*broken.problem));
        QVERIFY2(broken.problem->contains(QStringLiteral("the presets that come with Vorlane are used")),
                 qPrintable(*broken.problem));
    }
};

QTEST_GUILESS_MAIN(TestPresetCatalog)
#include "tst_preset_catalog.moc"
