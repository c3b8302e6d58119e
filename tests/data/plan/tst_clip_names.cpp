// Clip names and part labels from the user's templates.
#include "data/plan/clip_names.h"
#include "data/plan/job_planner.h"
#include "data/plan/split_service.h"
#include "support/media_file_builder.h"

#include <QTest>

using namespace std::chrono;
using namespace std::chrono_literals;

// Checks ClipNames at three stages: filling in one name, judging a template as typed, and judging
// a finished plan, where names can clash with each other. Qt Test feeds each test from the slot
// with the same name plus "_data", so the two must be renamed together, and column names and types
// must match the QFETCH lines.
class TestClipNames : public QObject {
    Q_OBJECT
private slots:
    void render_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<qint64>("n");
        QTest::addColumn<qint64>("total");
        QTest::addColumn<bool>("pad");
        QTest::addColumn<QString>("expected");
        QTest::newRow("default") << QStringLiteral("Part-{n}") << 3LL << 12LL << false << QStringLiteral("Part-3");
        // The width comes from the total, not from the number: 120 has three digits, so 3 becomes
        // 003, while a total of 9 in the next row leaves 3 unpadded.
        QTest::newRow("padded to the count's width") << QStringLiteral("Part-{n}") << 3LL << 120LL << true
                                                     << QStringLiteral("Part-003");
        QTest::newRow("padding a count of one digit") << QStringLiteral("{n}") << 3LL << 9LL << true << QStringLiteral("3");
        // Times use dashes, as a colon is refused in file names, and drop the fraction: 90400 ms
        // becomes 00-01-30, and 3725 s, or 1 h 2 min 5 s, becomes 01-02-05.
        QTest::newRow("every placeholder") << QStringLiteral("{name} {n} of {total} {start}_{end}") << 2LL << 3LL << false
                                           << QStringLiteral("talk {n} 2 of 3 00-01-30_01-02-05");
        QTest::newRow("twice") << QStringLiteral("{n}-{n}") << 4LL << 4LL << false << QStringLiteral("4-4");
        // Rendering does not fail on an unknown or unclosed placeholder but copies it through;
        // reporting it is left to the template checks.
        QTest::newRow("braces left as typed") << QStringLiteral("{x} {n} {") << 1LL << 1LL << false
                                              << QStringLiteral("{x} 1 {");
    }

    void render()
    {
        QFETCH(QString, pattern);
        QFETCH(qint64, n);
        QFETCH(qint64, total);
        QFETCH(bool, pad);
        QFETCH(QString, expected);
        // The source's name holds a placeholder: it is not filled in again.
        QCOMPARE(ClipNames::render(pattern, {.name = QStringLiteral("talk {n}"),
                                             .n = n,
                                             .total = total,
                                             .start = 90400ms,
                                             .end = 3725s,
                                             .padNumbers = pad}),
                 expected);
    }

    void templateProblems_data()
    {
        QTest::addColumn<bool>("label");
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("problem");
        // The "⁄" is the fraction slash, a different character from the "/" refused below, so it
        // may stand in a file name.
        QTest::newRow("name: fine") << false << QStringLiteral("{name} – {n}⁄{total} [{start}] 100%") << QString();
        // Spaces alone count as empty, and this is reported ahead of the rule against a trailing
        // space.
        QTest::newRow("name: empty") << false << QStringLiteral("  ") << QStringLiteral("The name is empty.");
        QTest::newRow("name: slash") << false << QStringLiteral("a/{n}") << QStringLiteral("A file name cannot hold “/”.");
        QTest::newRow("name: colon") << false << QStringLiteral("{n}: intro") << QStringLiteral("A file name cannot hold “:”.");
        QTest::newRow("name: question mark") << false << QStringLiteral("{n}?") << QStringLiteral("A file name cannot hold “?”.");
        QTest::newRow("name: tab") << false << QStringLiteral("{n}\t") << QStringLiteral("A name cannot hold a control character.");
        QTest::newRow("name: trailing dot") << false << QStringLiteral("{n}.")
                                            << QStringLiteral("A name cannot end with a space or a dot.");
        QTest::newRow("name: unknown placeholder")
            << false << QStringLiteral("{n} {title}")
            << QStringLiteral("“{title}” is not a placeholder; use {name}, {n}, {total}, {start}, {end}.");
        QTest::newRow("name: unclosed") << false << QStringLiteral("{n") << QStringLiteral("A “{” has no “}” after it.");
        // A label is drawn on the picture and is not part of a path, so "/" and "\" are accepted
        // here although a file name may not hold "/".
        QTest::newRow("label: fine") << true << QStringLiteral("Part {n}/{total} – 50% \\o/") << QString();
        QTest::newRow("label: empty") << true << QString() << QStringLiteral("The label is empty.");
        QTest::newRow("label: times are not drawn")
            << true << QStringLiteral("{start}") << QStringLiteral("“{start}” is not a placeholder; use {n}, {total}.");
    }

    void templateProblems()
    {
        QFETCH(bool, label);
        QFETCH(QString, pattern);
        QFETCH(QString, problem);
        // A template without a problem gives an empty optional, which value_or turns into the
        // empty string that the "fine" rows expect.
        const std::optional<QString> found =
            label ? ClipNames::labelTemplateProblem(pattern) : ClipNames::fileTemplateProblem(pattern);
        QCOMPARE(found.value_or(QString()), problem);
    }

    // A whole plan's names: two clips with one name, as a file system that ignores letter case
    // sees them, and a name the muxer writes another clip under.
    void planProblems_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<int>("clips");
        QTest::addColumn<QString>("problem");
        QTest::newRow("default") << QStringLiteral("Part-{n}") << 12 << QString();
        QTest::newRow("one clip needs no number") << QStringLiteral("{name}") << 1 << QString();
        QTest::newRow("no number") << QStringLiteral("{name}") << 2
                                   << QStringLiteral("Clips 1 and 2 would both be named “Talk.mp4”: add {n} to the name.");
        // The media lasts one second per clip, so the three clips start at 0, 1 and 2 s and their
        // names differ even without fractions.
        QTest::newRow("start times to the second") << QStringLiteral("{start}") << 3 << QString();
        // While being made, the ten clips are called Part-1 to Part-10, and their final names run
        // from Part-11 and Part-21 to Part-101, so the two sets do not meet. An eleventh clip is
        // written as Part-11, which is clip 1's final name.
        QTest::newRow("a muxer's name, at the limit") << QStringLiteral("Part-{n}1") << 10 << QString();
        QTest::newRow("a muxer's name, one past")
            << QStringLiteral("Part-{n}1") << 11
            << QStringLiteral("Clip 1 would be named “Part-11.mp4”, the name clip 11 is written under while it is "
                              "made: choose another name.");
        // The extension does not help: Windows reserves the device name "con" whatever follows the
        // dot.
        QTest::newRow("kept by Windows") << QStringLiteral("con") << 1
                                         << QStringLiteral("“con.mp4” is a name Windows keeps for itself.");
        // 252 letters and the four characters of ".mp4" make 256, one more than the 255 that
        // common file systems allow.
        QTest::newRow("too long") << QString(252, u'x') << 1
                                  << QStringLiteral("“%1.mp4” is too long for a file name.").arg(QString(252, u'x'));
    }

    void planProblems()
    {
        QFETCH(QString, pattern);
        QFETCH(int, clips);
        QFETCH(QString, problem);
        SplitConfig split = SplitConfig::byParts(clips);
        split.nameTemplate = pattern;
        const MediaFile media = MediaFileBuilder(QStringLiteral("/m/Talk.mp4")).video().lasting(seconds(clips)).build();
        // The plan is judged by its finished names, extension included, so naming has to come
        // before planProblem.
        const QList<ClipSpec> plan = ClipNames::named(SplitService().planClips(split, media), split, media);
        QCOMPARE(plan.size(), clips);
        QCOMPARE(ClipNames::planProblem(plan).value_or(QString()), problem);
    }

    // A copy's {start} and {end} are the key frames it is cut on, not the times asked for.
    void copiesAreNamedByTheirRealCuts()
    {
        ProcessingJob job;
        job.mediaFile = MediaFileBuilder(QStringLiteral("/m/Talk.MOV")).video().lasting(30s).build();
        job.splitConfig = SplitConfig::byDuration(10s);
        job.splitConfig.nameTemplate = QStringLiteral("{start}–{end}");
        const QList<ClipSpec> asked = SplitService().planClips(job.splitConfig, job.mediaFile);
        QCOMPARE(asked.at(1).fileName, QStringLiteral("00-00-10–00-00-20.MOV"));
        // The cuts asked for at 10 s and 20 s move to the nearest key frames, 12 s and 18 s; the
        // one at 24 s goes unused. The names must be made again after that move, or clip 2 would
        // keep 00-00-10–00-00-20.
        const CutPlanner::CutPlan cut = JobPlanner::copyClips(job, asked, {0s, 12s, 18s, 24s});
        QStringList names;
        for (const ClipSpec &clip : cut.clips)
            names << clip.fileName;
        QCOMPARE(names, (QStringList{QStringLiteral("00-00-00–00-00-12.MOV"), QStringLiteral("00-00-12–00-00-18.MOV"),
                                     QStringLiteral("00-00-18–00-00-30.MOV")}));
        // The muxer writes them under their numbers until they are closed.
        QCOMPARE(ClipNames::workingName(cut.clips.at(2)), QStringLiteral("Part-3.MOV"));
    }

    // The label of a run of many clips: the number is drawn from the frame's time, {total} and
    // the words as typed, "%" and "\" drawn as they are.
    void labels()
    {
        QCOMPARE(ClipNames::labelText(QStringLiteral("Part {n}/{total}"), 3, 12), QStringLiteral("Part 3/12"));
        // Clips 3 and 4 of a longer plan, rendered in one pass that starts at 4 s. The label's
        // clock starts with the pass, so clip 4 begins at t = 2 s, not 6 s.
        const QList<ClipSpec> clips{{3, 4s, 2s, {}}, {4, 6s, 2s, {}}};
        // FFmpeg's gte() gives 0 or 1, so the number is 3 until the threshold and 4 after it. The
        // threshold lies 0.1 ms before 2 s, so a frame stamped 1.99995 s already counts as clip 4.
        QCOMPARE(ClipNames::passLabelText(QStringLiteral("{n}/{total} 50% \\"), clips, 12),
                 QStringLiteral("%{eif:3+gte(t,1.999900):d}/12 50\\% \\\\"));
        QCOMPARE(ClipNames::passLabelText(QStringLiteral("Part{n}"), clips, 12),
                 QStringLiteral("Part%{eif:3+gte(t,1.999900):d}"));
        QCOMPARE(ClipNames::passLabelText(QStringLiteral("clip"), clips, 12), QStringLiteral("clip"));
    }
};

// The tests need no window, so this main sets up only a core application. The moc include below is
// required because the Q_OBJECT class is declared in a .cpp file.
QTEST_GUILESS_MAIN(TestClipNames)
#include "tst_clip_names.moc"
