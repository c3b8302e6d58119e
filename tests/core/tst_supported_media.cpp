/*
 * Checks how a path is judged by its extension, how a mixed batch of paths is split, and which
 * texts are built from the list of extensions. The tests share no state and hand literal paths
 * straight to the functions, so no file has to exist.
 */
#include "core/supported_media.h"

#include <QTest>

class TstSupportedMedia : public QObject {
    Q_OBJECT
private slots:
    void listInOrder()
    {
        QCOMPARE(SupportedMedia::extensionList(), QStringLiteral("mp4, mov, mkv, avi, webm, mp3, wav, aac, m4a, flac"));
        QCOMPARE(SupportedMedia::dropZoneHint(),
                 QStringLiteral("Supports mp4, mov, mkv, avi, webm, mp3, wav, aac, m4a, flac"));
    }

    void isSupported_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("supported");
        QTest::newRow("upper case") << QStringLiteral("C:\\clips\\clip.MP4") << true;
        QTest::newRow("flac") << QStringLiteral("/music/song.flac") << true;
        QTest::newRow("two dots") << QStringLiteral("interview.take2.mov") << true;
        QTest::newRow("text file") << QStringLiteral("notes.txt") << false;
        QTest::newRow("no dot") << QStringLiteral("Videos") << false;
        // The only dot sits in the folder name, so the extension has to come from the last part of
        // the path. Cutting at the last dot of the whole string would give "media\clip".
        QTest::newRow("dot only in folder") << QStringLiteral("C:\\my.media\\clip") << false;
        QTest::newRow("trailing dot") << QStringLiteral("clip.") << false;
        // A name without a dot is compared whole, so "mp4" passes where "Videos" does not.
        QTest::newRow("mp4 as whole name") << QStringLiteral("mp4") << true;
    }
    void isSupported()
    {
        QFETCH(QString, path);
        QFETCH(bool, supported);
        QCOMPARE(SupportedMedia::isSupported(path), supported);
    }

    void sortKeepsOrderAndNamesRejectedFiles()
    {
        // Backslash and slash paths are mixed on purpose: accepted files keep their full path,
        // rejected ones are cut to the name after the last separator of either kind.
        const auto intake = SupportedMedia::sort({QStringLiteral("C:\\in\\a.mp4"), QStringLiteral("D:/docs/notes.txt"),
                                                  QStringLiteral("/x/b.wav"), QStringLiteral("C:\\Videos")});
        QCOMPARE(intake.accepted, QStringList({QStringLiteral("C:\\in\\a.mp4"), QStringLiteral("/x/b.wav")}));
        QCOMPARE(intake.rejectedNames, QStringList({QStringLiteral("notes.txt"), QStringLiteral("Videos")}));
    }

    void rejectionMessage()
    {
        // With nothing rejected there is no message at all, rather than a sentence with an empty
        // list.
        QVERIFY(!SupportedMedia::rejectionMessage({}).has_value());
        QCOMPARE(SupportedMedia::rejectionMessage({QStringLiteral("notes.txt"), QStringLiteral("Videos")}).value(),
                 QStringLiteral("Skipped unsupported file(s): notes.txt, Videos. Supported: mp4, mov, mkv, avi, "
                                "webm, mp3, wav, aac, m4a, flac."));
    }
};

QTEST_GUILESS_MAIN(TstSupportedMedia)
#include "tst_supported_media.moc"
