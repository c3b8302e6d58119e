/*
 * Checks the value semantics of WizardState: copying with changes, equality, hashing, and the
 * answers it derives from its fields. The tests share no state; each builds its own, either
 * default-constructed or through filled(), then compares the result of copyWith or of a query with
 * the expected value. Many checks compare whole states, so they lean on operator==, which has
 * tests of its own further down. The last test feeds media, analysis readings and captions into
 * one state step by step and watches which of them seekedBreaks() uses.
 */
#include "wizard/wizard_state.h"
#include "support/media_file_builder.h"

#include <QTest>

namespace {

MediaFile media(const QString &name)
{
    return MediaFileBuilder(QStringLiteral("/in/") + name).sized(1000);
}

// Gives the copy tests a state whose optional strings hold values, so a field that gets cleared or
// overwritten by mistake shows up. The two additional paths let a test tell a replaced list from a
// kept one. The configs, batchJobs and currentJob stay at their defaults.
WizardState filled()
{
    WizardState s;
    s.selectedFilePath = QStringLiteral("C:\\Videos\\clip.mp4");
    s.selectedFileSizeBytes = 1234;
    s.mediaFile = media(QStringLiteral("clip.mp4"));
    s.mediaAnalysisError = QStringLiteral("Unable to read this media file.");
    s.outputFolder = QStringLiteral("D:\\Out");
    s.diskSpaceWarning = QStringLiteral("low");
    s.additionalFilePaths = {QStringLiteral("a.mp4"), QStringLiteral("b.mp4")};
    return s;
}

} // namespace

class TestWizardState : public QObject {
    Q_OBJECT
private slots:
    void clearFlagsWinOverValues()
    {
        const WizardState s = filled();
        // Passes a new value and the clear flag for the same field. The flag must win:
        // diskSpaceWarning starts as "low", is offered "y", and ends up empty, holding neither.
        // selectedFilePath is not mentioned and has to survive.
        const WizardState r = s.copyWith({.mediaFile = media(QStringLiteral("other.mp4")),
                                          .clearMediaFile = true,
                                          .mediaAnalysisError = QStringLiteral("x"),
                                          .clearMediaAnalysisError = true,
                                          .diskSpaceWarning = QStringLiteral("y"),
                                          .clearDiskSpaceWarning = true});
        QVERIFY(!r.mediaFile);
        QVERIFY(!r.mediaAnalysisError);
        QVERIFY(!r.diskSpaceWarning);
        QCOMPARE(r.selectedFilePath, s.selectedFilePath);
    }

    void clearingOneMessageKeepsTheRest()
    {
        const WizardState s = filled();
        // The expected state is made by resetting the member directly, without copyWith, so
        // comparing whole states also catches any other compared field that the clear flag
        // disturbs.
        WizardState expected = s;
        expected.mediaAnalysisError.reset();
        QVERIFY(s.copyWith({.clearMediaAnalysisError = true}) == expected);
        // Guards the check above: if operator== ignored mediaAnalysisError, that check would pass
        // even when nothing had been cleared.
        QVERIFY(!(s.copyWith({.clearMediaAnalysisError = true}) == s));
    }

    void absentArgumentsKeepValues()
    {
        const WizardState s = filled();
        QVERIFY(s.copyWith() == s);
        QVERIFY(s.copyWith({}) == s);
        // An absent optional cannot clear a field: only the initial state has these absent.
        const WizardState r = s.copyWith({.selectedFilePath = std::nullopt, .outputFolder = std::nullopt});
        QCOMPARE(r.selectedFilePath, s.selectedFilePath);
        QCOMPARE(r.outputFolder, s.outputFolder);
        // Equal states must hash alike, or lookups in a QHash or QSet keyed by them would miss.
        QCOMPARE(qHash(s.copyWith()), qHash(s));
    }

    void givenValuesReplace()
    {
        const WizardState s = filled();
        ProcessingJob job;
        job.id = QStringLiteral("7");
        // Designated initializers must follow the declaration order of the argument struct, so
        // keep that order when adding fields here.
        const WizardState r = s.copyWith({.selectedFilePath = QStringLiteral("E:\\x.mov"),
                                          .selectedFileSizeBytes = 9,
                                          .additionalFilePaths = QList<QString>{},
                                          .batchJobs = QList<ProcessingJob>{job},
                                          .splitConfig = SplitConfig::byParts(4),
                                          .outputFolder = QStringLiteral("F:\\"),
                                          .currentJob = job,
                                          .diskSpaceWarning = QStringLiteral("new")});
        QCOMPARE(r.selectedFilePath, std::optional<QString>(QStringLiteral("E:\\x.mov")));
        QCOMPARE(r.selectedFileSizeBytes, std::optional<qint64>(9));
        // An empty list counts as a given value, unlike an absent one: the two paths from filled()
        // are replaced by none.
        QVERIFY(r.additionalFilePaths.isEmpty());
        QCOMPARE(r.batchJobs.size(), 1);
        QVERIFY(r.splitConfig == SplitConfig::byParts(4));
        QCOMPARE(r.outputFolder, std::optional<QString>(QStringLiteral("F:\\")));
        QVERIFY(r.currentJob && r.currentJob->id == job.id);
        QCOMPARE(r.diskSpaceWarning, std::optional<QString>(QStringLiteral("new")));
        QCOMPARE(r.mediaFile, s.mediaFile);
    }

    // Qt Test runs this before selectedFileName() and then calls that test once per row. QFETCH
    // there looks the columns up by name and type, so both places must agree.
    void selectedFileName_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("name");
        QTest::newRow("backslashes") << QStringLiteral("C:\\Videos\\clip.mp4") << QStringLiteral("clip.mp4");
        QTest::newRow("slashes") << QStringLiteral("D:/media/song.mp3") << QStringLiteral("song.mp3");
        QTest::newRow("mixed") << QStringLiteral("C:\\Videos/mixed\\take.mov") << QStringLiteral("take.mov");
        QTest::newRow("no separator") << QStringLiteral("plain.wav") << QStringLiteral("plain.wav");
        // A path ending in a separator yields a name that is present but empty, which differs from
        // the absent name of a state without a path.
        QTest::newRow("trailing separator") << QStringLiteral("C:\\Videos\\") << QString();
    }
    void selectedFileName()
    {
        QFETCH(QString, path);
        QFETCH(QString, name);
        WizardState s;
        QVERIFY(!s.selectedFileName());
        s = s.copyWith({.selectedFilePath = path});
        QCOMPARE(s.selectedFileName(), std::optional<QString>(name));
    }

    void countsAndBatchMode()
    {
        WizardState s;
        QCOMPARE(s.totalFileCount(), 0);
        QVERIFY(!s.isBatchMode());
        s = s.copyWith({.additionalFilePaths = QList<QString>{QStringLiteral("b"), QStringLiteral("c")}});
        // Two additional paths count as 2 and already make a batch though no file is selected;
        // selecting one below raises the total to 3.
        QCOMPARE(s.totalFileCount(), 2);
        QVERIFY(s.isBatchMode());
        s = s.copyWith({.selectedFilePath = QStringLiteral("a")});
        QCOMPARE(s.totalFileCount(), 3);
    }

    void orderOfAdditionalPathsMatters()
    {
        WizardState a;
        a.additionalFilePaths = {QStringLiteral("x"), QStringLiteral("y")};
        WizardState b;
        b.additionalFilePaths = {QStringLiteral("y"), QStringLiteral("x")};
        QVERIFY(!(a == b));
        QVERIFY(a == a.copyWith({}));
    }

    // Builds copies of a default state that differ from it in one field apiece, and expects each
    // to compare unequal. The values must differ from the defaults, or the check would fail.
    void everyFieldTakesPartInEquality()
    {
        const WizardState base;
        QList<WizardState> changed;
        WizardState s;
        s = base;
        s.selectedFilePath = QStringLiteral("p");
        changed << s;
        s = base;
        s.selectedFileSizeBytes = 1;
        changed << s;
        s = base;
        s.mediaFile = media(QStringLiteral("m.mp4"));
        changed << s;
        s = base;
        s.mediaAnalysisError = QStringLiteral("e");
        changed << s;
        s = base;
        s.splitConfig = SplitConfig::byParts(10);
        changed << s;
        s = base;
        s.watermarkConfig = base.watermarkConfig.copyWith({.enabled = true});
        changed << s;
        s = base;
        s.frameConfig = base.frameConfig.copyWith({.scale = 2.0});
        changed << s;
        s = base;
        s.partLabelConfig = base.partLabelConfig.copyWith({.enabled = true});
        changed << s;
        s = base;
        s.outputFolder = QStringLiteral("o");
        changed << s;
        s = base;
        // A default job still makes the optional engaged, which is enough to differ from having no
        // job.
        s.currentJob = ProcessingJob{};
        changed << s;
        s = base;
        s.diskSpaceWarning = QStringLiteral("w");
        changed << s;
        s = base;
        s.additionalFilePaths = {QStringLiteral("a")};
        changed << s;
        s = base;
        s.batchJobs = {ProcessingJob{}};
        changed << s;
        // Catches a changed state that was set up but never appended, which the loop would
        // otherwise silently skip.
        QCOMPARE(changed.size(), 13);
        for (const WizardState &c : changed)
            QVERIFY(!(c == base));
    }

    // The breaks the cuts seek, as the job seeks them: the captions' gaps as pauses, and the
    // changes of shot from the search for faces when the frame follows them.
    void seekedBreaksAreTheJobs()
    {
        using namespace std::chrono_literals;
        WizardState s;
        // The length matters for the caption step at the end, where the last gap runs to 10 s.
        s.mediaFile = MediaFileBuilder(QStringLiteral("/in/talk.mp4")).video().audio().lasting(std::chrono::seconds(10));
        NaturalBreaks read;
        read.pauses = {{std::chrono::seconds(4), std::chrono::milliseconds(4500)}};
        read.sceneChanges = {std::chrono::seconds(7)};
        s.breakReading = BreakReading{.breaks = read, .percent = 100};
        QVERIFY(!s.seekedBreaks()); // cuts seek no breaks
        s.splitConfig.snapTo = {.pauses = true, .scenes = true};
        // With both kinds of break sought, no faces followed and no captions loaded, the reading
        // comes back unchanged.
        QCOMPARE(s.seekedBreaks(), std::optional<NaturalBreaks>(read));

        s.frameConfig = s.frameConfig.copyWith({.mode = FrameSizeMode::instagramReel, .followFaces = true});
        FaceTrack track;
        track.shotChanges = {std::chrono::seconds(6)};
        // The face track has a shot change at 6 s and the break reading one at 7 s. The result
        // holds just 6 s, so the track replaces the reading's scene changes and is not merged with
        // them.
        s.faceReading = FaceReading{.track = track, .percent = 100};
        QCOMPARE(s.seekedBreaks()->sceneChanges, (QList<std::chrono::microseconds>{std::chrono::seconds(6)}));

        s.captionConfig = CaptionConfig{}.copyWith({.source = CaptionSource::file});
        // One caption from 1 s to 5 s in 10 s of media leaves gaps of 0–1 s and 5–10 s. The pause
        // read at 4–4.5 s drops out, since caption gaps take the place of the read pauses.
        s.captionLoad = CaptionLoad{.captions = Captions{{{std::chrono::seconds(1), std::chrono::seconds(5), QStringLiteral("a")}}, {}}};
        // The pause inside the caption is none; the gaps around it are.
        QCOMPARE(s.seekedBreaks()->pauses,
                 (QList<TimeSpan>{{0s, std::chrono::seconds(1)}, {std::chrono::seconds(5), std::chrono::seconds(10)}}));
    }
};

// Runs the tests under QCoreApplication, so no display is needed. The moc include has to stay
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestWizardState)
#include "tst_wizard_state.moc"
