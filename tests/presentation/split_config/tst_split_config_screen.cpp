/*
 * Runs the split configuration screen against a controller, h->cubit, and checks both directions:
 * what is typed or clicked arrives in the controller's state, and the preview, cut list, timeline
 * and buttons follow that state. Each test starts with a fresh ScreenHarness and a selected file.
 * open() then puts the screen on the stack, and probe() delivers the file's length, which counting
 * clips by duration needs. Settings made before open() are what the fields start with. Key frames
 * and natural breaks come from fakes, so the tests choose their times.
 */
#include "presentation/screen_harness.h"
#include "presentation/shared/theme.h"
#include "presentation/shared/widgets/page_frame.h"
#include "data/plan/cut_planner.h"
#include "data/plan/split_service.h"
#include "presentation/split_config/break_timeline.h"
#include "presentation/split_config/duration_input.h"
#include "presentation/split_config/max_size_field.h"
#include "presentation/shared/widgets/toggle_switch.h"
#include "presentation/split_config/natural_breaks_section.h"
#include "presentation/split_config/parts_count_field.h"
#include "presentation/split_config/split_config_screen.h"
#include "presentation/split_config/split_method_card.h"
#include "support/fake_break_finder.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QHelpEvent>
#include <QProgressBar>
#include <QToolTip>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace std::chrono;

namespace {

// Shown in place of a count when none can be worked out: before the length is known, and also for
// a known file when the clip length is zero.
const QString kPhase4 =
    QStringLiteral("Expected output count will be shown once media analysis (Phase 4) is available.");

QString expected(qint64 n)
{
    return QStringLiteral("Expected output: ") + QString::number(n) + (n == 1 ? QStringLiteral(" clip") : QStringLiteral(" clips"));
}

// Replaces the field's text the way a user does: select all, delete, type.
void retype(QLineEdit *field, const QString &text)
{
    // The controller hears of each step, not just the result: replacing "20" by "45" passes an
    // empty field, then 4, then 45. Tests that look at what was kept after a refused value depend
    // on this.
    field->setFocus();
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Backspace);
    if (!text.isEmpty()) QTest::keyClicks(field, text);
}

QWidget *nextTabStop(QWidget *from)
{
    // The focus chain is a ring that also holds widgets Tab passes over, so hidden, disabled and
    // click-only ones are skipped. Coming back to the start means there is no other stop, which
    // gives null.
    for (QWidget *w = from->nextInFocusChain(); w && w != from; w = w->nextInFocusChain()) {
        if ((w->focusPolicy() & Qt::TabFocus) && w->isVisibleTo(from->window()) && w->isEnabled()) return w;
    }
    return nullptr;
}

// Answers at once with the same list for any path, so cancel() has nothing to stop. The controller
// is given a plain pointer to it, so a test that keeps one as a local resets the harness before it
// goes out of scope.
class FixedKeyframes : public KeyframeProbe {
public:
    // To be filled before the file is selected, as the tests here do.
    QList<microseconds> times;
    QFuture<QList<microseconds>> keyframeTimes(const QString &) override { return QtFuture::makeReadyFuture(times); }
    void cancel() override {}
};

} // namespace

class TestSplitConfigScreen : public QObject {
    Q_OBJECT

private:
    // Replaced before each test and data row. m_screen belongs to the harness of the last open()
    // and must not be used once that harness is gone.
    std::unique_ptr<ScreenHarness> h;
    SplitConfigScreen *m_screen = nullptr;
    const QString m_path = QStringLiteral("/media/source.mp4");

    // A blank page lies under the screen, so the depth is 2 while the screen is on top, 3 once it
    // has gone on, and 1 after going back.
    void open()
    {
        h->stack->push(new QWidget);
        m_screen = h->navigator.adopt(new SplitConfigScreen(h->context()));
        h->stack->push(m_screen);
        h->stack->resize(1000, 720);
        h->stack->show();
    }

    void probe(microseconds length)
    {
        MediaFile m = ScreenHarness::media(m_path);
        m.duration = length;
        // succeed() returns false if it could not deliver the result, so this also catches a probe
        // that was never asked for. A failed check leaves only this helper; the calling test runs
        // on.
        QVERIFY(h->probe.succeed(m_path, m));
        // The result reaches the controller through the event loop, so wait for the state and not
        // just for the call.
        QTRY_VERIFY(h->cubit.state().mediaFile.has_value());
    }

    static QList<microseconds> cutTimes(const BreakTimeline *timeline)
    {
        QList<microseconds> times;
        // Takes the time each cut ends up at, which differs from the planned time once a cut has
        // moved to a break.
        for (const BreakTimeline::Cut &cut : timeline->content().cuts)
            times << cut.chosen;
        return times;
    }

    // Reads the controller and not the screen, so a match proves that the typed value got there.
    std::optional<microseconds> stateDuration() const { return h->cubit.state().splitConfig.segmentDuration; }

    QStringList fields() const
    {
        // The duration editor exists only while splitting by duration; with the parts card chosen
        // durationInput() is null and this must not be called. The texts are returned unparsed so
        // that empty fields and leading zeros can be compared.
        DurationInput *in = m_screen->durationInput();
        return {in->hoursField()->text(), in->minutesField()->text(), in->secondsField()->text()};
    }

private slots:
    void initTestCase() { Theme::apply(*qApp, false); }
    void init()
    {
        // The file is selected before any screen exists. A test that needs another harness has to
        // repeat both steps.
        h = std::make_unique<ScreenHarness>();
        h->cubit.selectFile(m_path, 1000);
    }
    void cleanup() { h.reset(); }

    // A page under another one does not redraw on every change; it catches up when it shows again.
    void coveredPageCatchesUpWhenShownAgain()
    {
        open();
        probe(seconds(100));
        // 100 s in the default clips of 20 s.
        QCOMPARE(m_screen->previewText(), expected(5));
        h->stack->push(new QWidget);
        QVERIFY(m_screen->isHidden());
        h->cubit.setSplitDuration(seconds(10));
        // The state already says 10 s, but the covered page still shows the count for 20 s.
        QCOMPARE(m_screen->previewText(), expected(5));
        h->stack->pop();
        QVERIFY(m_screen->isVisible());
        QCOMPARE(m_screen->previewText(), expected(10));
    }

    void firstVisitShowsTheDefaultAndPreviewsOnceProbed()
    {
        open();
        QVERIFY(m_screen->durationCard()->isSelected());
        QVERIFY(!m_screen->partsCard()->isSelected());
        QCOMPARE(fields(), (QStringList{QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("20")}));
        QVERIFY(m_screen->frame()->primaryButton()->isEnabled());
        QCOMPARE(m_screen->previewText(), kPhase4);
        probe(seconds(125));
        // 125 s in 20 s clips is six full ones and a rest of 5 s, which is a clip too.
        QCOMPARE(m_screen->previewText(), expected(7));
    }

    void partsPreviewNeedsNoProbe()
    {
        open();
        QTest::mouseClick(m_screen->partsCard(), Qt::LeftButton);
        QCOMPARE(h->cubit.state().splitConfig, SplitConfig::byParts(10));
        QVERIFY(m_screen->partsCard()->isSelected());
        // Changing the method replaces the editor, so a pointer to the old one must not be kept
        // across the click.
        QVERIFY(!m_screen->durationInput());
        QVERIFY(m_screen->partsField());
        QCOMPARE(m_screen->partsField()->field()->text(), QStringLiteral("10"));
        // The part count is the answer itself, so it shows although no length was ever reported.
        QCOMPARE(m_screen->previewText(), expected(10));
        QVERIFY(m_screen->frame()->primaryButton()->isEnabled());
    }

    void durationFieldsAddUp_data()
    {
        QTest::addColumn<QStringList>("start"); // the length the screen is set up with, as fields
        QTest::addColumn<QStringList>("typed");
        QTest::addColumn<qint64>("seconds");

        const auto row = [](const char *name, std::initializer_list<const char *> start,
                            std::initializer_list<const char *> typed, qint64 s) {
            const auto texts = [](std::initializer_list<const char *> list) {
                QStringList out;
                for (const char *t : list)
                    out << QString::fromLatin1(t);
                return out;
            };
            QTest::newRow(name) << texts(start) << texts(typed) << s;
        };
        row("90 s from 0/1/30", {"0", "0", "20"}, {"0", "1", "30"}, 90);
        // Minutes and seconds may go past 59: 90 * 60 + 75 = 5475. An empty field counts as zero.
        row("5475 s from empty/90/75", {"0", "0", "20"}, {"", "90", "75"}, 5475);
        // The same typing from another start gives the same length, so nothing of the 4500 s set
        // up before is left over.
        row("from a set-up of 1:15:00", {"1", "15", "0"}, {"", "90", "75"}, 5475);
        row("hours only", {"0", "0", "20"}, {"2", "", ""}, 7200);
        row("one zero, others empty", {"0", "0", "20"}, {"0", "", ""}, 0);
        // 7 * 60 + 9 = 429; the zeros do not count, but they stay in the fields as typed.
        row("leading zeros", {"0", "0", "20"}, {"00", "007", "0009"}, 429);
        // The cap itself is allowed. On the way there, 99 hours with the default 20 s still in the
        // last field is above it, so this row also shows that the message goes away once the
        // seconds are 0.
        row("exactly the cap", {"0", "0", "20"}, {"99", "0", "0"}, 99 * 3600);
    }

    void durationFieldsAddUp()
    {
        QFETCH(QStringList, start);
        QFETCH(QStringList, typed);
        // This name hides the chrono type of the same name inside the function, hence
        // std::chrono::seconds in full below.
        QFETCH(qint64, seconds);

        const qint64 setUp = start[0].toLongLong() * 3600 + start[1].toLongLong() * 60 + start[2].toLongLong();
        // Has to come before open(): the fields are filled when the editor is made, and later
        // changes to the state do not rewrite them.
        h->cubit.setSplitDuration(std::chrono::seconds(setUp));
        open();
        QCOMPARE(fields(), start);
        DurationInput *in = m_screen->durationInput();
        retype(in->hoursField(), typed[0]);
        retype(in->minutesField(), typed[1]);
        retype(in->secondsField(), typed[2]);
        QCOMPARE(fields(), typed);
        QCOMPARE(stateDuration(), std::optional<microseconds>(std::chrono::seconds(seconds)));
        // A length of zero does reach the controller, but it cannot be continued with.
        QCOMPARE(m_screen->frame()->primaryButton()->isEnabled(), seconds > 0);
        QCOMPARE(in->capMessage(), QString());
    }

    void everyKeystrokeReachesTheController()
    {
        open();
        QLineEdit *ss = m_screen->durationInput()->secondsField();
        ss->setFocus();
        // Puts the cursor at the end without selecting, so the digit is added to "20" and does not
        // replace it.
        ss->end(false);
        QTest::keyClick(ss, Qt::Key_5); // "205"
        QCOMPARE(stateDuration(), std::optional<microseconds>(seconds(205)));
        QTest::keyClick(ss, Qt::Key_Backspace); // "20"
        QCOMPARE(stateDuration(), std::optional<microseconds>(seconds(20)));
    }

    void clearingAllThreeFieldsPassesZero()
    {
        open();
        probe(seconds(125));
        QCOMPARE(m_screen->previewText(), expected(7));
        DurationInput *in = m_screen->durationInput();
        for (QLineEdit *f : {in->hoursField(), in->minutesField(), in->secondsField()})
            retype(f, QString());
        // Empty fields give a length of zero and not a missing one; the optional still holds a
        // value.
        QCOMPARE(stateDuration(), std::optional<microseconds>(seconds(0)));
        QVERIFY(!m_screen->frame()->primaryButton()->isEnabled());
        QCOMPARE(m_screen->previewText(), kPhase4);
        // The fields keep what the user left; state changes never write them back.
        QCOMPARE(fields(), (QStringList{QString(), QString(), QString()}));
    }

    void lettersAreDropped()
    {
        open();
        QLineEdit *mm = m_screen->durationInput()->minutesField();
        retype(mm, QStringLiteral("1a2-b"));
        QCOMPARE(mm->text(), QStringLiteral("12"));
        // The minutes are 12 and the default 20 s are still there: 740 s.
        QCOMPARE(stateDuration(), std::optional<microseconds>(seconds(12 * 60 + 20)));
        // Between the 1 and the 2. The cursor must end up right after the one digit kept, at
        // position 2, although three characters were inserted.
        mm->setCursorPosition(1);
        mm->insert(QStringLiteral("x3y")); // a paste in the middle keeps only its digits
        QCOMPARE(mm->text(), QStringLiteral("132"));
        QCOMPARE(mm->cursorPosition(), 2);
        QCOMPARE(stateDuration(), std::optional<microseconds>(seconds(132 * 60 + 20)));
    }

    void durationAboveTheCapIsRefusedWithAMessage_data()
    {
        QTest::addColumn<int>("field");
        QTest::addColumn<QString>("text");
        // The first column is the field's place: 0 for hours, 1 for minutes, 2 for seconds.
        QTest::newRow("100 hours") << 0 << QStringLiteral("100");
        // 99 * 3600 = 356400, so this is the smallest whole number of seconds above the cap.
        QTest::newRow("99 h and a second") << 2 << QStringLiteral("356401");
        // Too many digits for a qint64; it has to be refused like the others and not be taken for
        // some smaller number.
        QTest::newRow("too long for 64 bits") << 1 << QStringLiteral("99999999999999999999999");
    }

    void durationAboveTheCapIsRefusedWithAMessage()
    {
        QFETCH(int, field);
        QFETCH(QString, text);
        open();
        DurationInput *in = m_screen->durationInput();
        retype(in->secondsField(), QStringLiteral("45"));
        QCOMPARE(stateDuration(), std::optional<microseconds>(seconds(45)));
        QLineEdit *f = QList<QLineEdit *>{in->hoursField(), in->minutesField(), in->secondsField()}[field];
        retype(f, text);
        QCOMPARE(f->text(), text);
        QCOMPARE(in->capMessage(), QStringLiteral("A clip can be at most 99 hours long."));
        auto *cap = in->findChild<QLabel *>(QStringLiteral("durationCap"));
        // The label's colour may not be in its palette until the style has polished it.
        cap->ensurePolished();
        QCOMPARE(cap->palette().color(QPalette::WindowText), Theme::colors(false).error);
        // Nothing above the cap is stored, and the stored length cannot be used while the field
        // shows another: no count, no way on.
        const std::optional<microseconds> kept = stateDuration();
        // Only the bound is checked, since the length kept depends on the digits typed before the
        // refused one. For "100" hours those are 1 and 10, so 10 h 45 s is what stays.
        QVERIFY(kept && *kept <= hours(99));
        QVERIFY(!m_screen->frame()->primaryButton()->isEnabled());
        QCOMPARE(m_screen->previewText(), QStringLiteral("Expected output: —"));
        retype(f, QStringLiteral("1"));
        QCOMPARE(in->capMessage(), QString());
        QVERIFY(m_screen->frame()->primaryButton()->isEnabled());
        // One expected length per field. In hours or minutes the 1 joins the 45 s typed earlier;
        // in the seconds field it replaces them.
        QCOMPARE(stateDuration(), std::optional<microseconds>(
                                      QList<microseconds>{hours(1) + seconds(45), minutes(1) + seconds(45), seconds(1)}[field]));
    }

    void switchingMethodsAndBackShowsTheDefaultAgain()
    {
        open();
        retype(m_screen->durationInput()->secondsField(), QStringLiteral("45"));
        QCOMPARE(stateDuration(), std::optional<microseconds>(seconds(45)));
        QTest::mouseClick(m_screen->partsCard(), Qt::LeftButton);
        QCOMPARE(m_screen->partsField()->field()->text(), QStringLiteral("10"));
        QTest::mouseClick(m_screen->durationCard(), Qt::LeftButton);
        QCOMPARE(fields(), (QStringList{QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("20")}));
        // The 45 s are not remembered: each change of method starts again from that method's
        // default, 10 parts or 20 s.
        QCOMPARE(h->cubit.state().splitConfig, SplitConfig::byDuration(seconds(20)));
    }

    void tappingTheSelectedCardKeepsTheValueAndTheEditor()
    {
        open();
        DurationInput *before = m_screen->durationInput();
        retype(before->minutesField(), QStringLiteral("090"));
        QTest::mouseClick(m_screen->durationCard(), Qt::LeftButton);
        // The same pointer means the editor was not rebuilt. The text proves it too, as a new
        // editor would split 5420 s into 1, 30 and 20 and lose the "090".
        QCOMPARE(m_screen->durationInput(), before);
        QCOMPARE(before->minutesField()->text(), QStringLiteral("090"));
        QCOMPARE(stateDuration(), std::optional<microseconds>(seconds(90 * 60 + 20)));
    }

    void partsFieldKeepsTheLastPositiveCount()
    {
        open();
        QTest::mouseClick(m_screen->partsCard(), Qt::LeftButton);
        QLineEdit *parts = m_screen->partsField()->field();
        retype(parts, QStringLiteral("4"));
        QCOMPARE(h->cubit.state().splitConfig.partCount, std::optional<qint64>(4));
        retype(parts, QString());
        QCOMPARE(parts->text(), QString());
        // Unlike an empty duration, an empty count is not passed on: the 4 stays in force, the
        // preview still shows it and the page can go on.
        QCOMPARE(h->cubit.state().splitConfig.partCount, std::optional<qint64>(4));
        QCOMPARE(m_screen->previewText(), expected(4));
        QVERIFY(m_screen->frame()->primaryButton()->isEnabled());
        retype(parts, QStringLiteral("0"));
        QCOMPARE(h->cubit.state().splitConfig.partCount, std::optional<qint64>(4));
        // The leading zeros pass through "0" and "00", which are ignored like the 0 above; only
        // the 7 changes the count.
        retype(parts, QStringLiteral("007"));
        QCOMPARE(parts->text(), QStringLiteral("007"));
        QCOMPARE(h->cubit.state().splitConfig.partCount, std::optional<qint64>(7));
        QCOMPARE(m_screen->previewText(), expected(7));
    }

    void partsAboveTheCapAreRefusedWithAMessage()
    {
        open();
        QTest::mouseClick(m_screen->partsCard(), Qt::LeftButton);
        QLineEdit *parts = m_screen->partsField()->field();
        retype(parts, QStringLiteral("10000"));
        // The cap is inclusive: 10,000 is stored and brings no message.
        QCOMPARE(h->cubit.state().splitConfig.partCount, std::optional<qint64>(10000));
        QCOMPARE(m_screen->partsField()->capMessage(), QString());
        parts->end(false);
        QTest::keyClick(parts, Qt::Key_1);
        // The refused text is left in the field as typed, while the controller stays at the last
        // count allowed. That mismatch is why the preview shows no number and the button is
        // disabled.
        QCOMPARE(parts->text(), QStringLiteral("100001"));
        QCOMPARE(m_screen->partsField()->capMessage(), QStringLiteral("At most 10,000 parts."));
        QCOMPARE(h->cubit.state().splitConfig.partCount, std::optional<qint64>(10000));
        QVERIFY(!m_screen->frame()->primaryButton()->isEnabled());
        QCOMPARE(m_screen->previewText(), QStringLiteral("Expected output: —"));
        QTest::keyClicks(parts, QStringLiteral("23456789012345678901234567890")); // past 64 bits
        QCOMPARE(m_screen->partsField()->capMessage(), QStringLiteral("At most 10,000 parts."));
        QCOMPARE(h->cubit.state().splitConfig.partCount, std::optional<qint64>(10000));
        QVERIFY(!m_screen->frame()->primaryButton()->isEnabled());
        // Enter goes nowhere either while the field is invalid.
        QWidget *before = h->stack->top();
        // The top page has to be the same one afterwards, so Enter is blocked along with the
        // button.
        QTest::keyClick(parts, Qt::Key_Return);
        QCOMPARE(h->stack->top(), before);
        retype(parts, QStringLiteral("12"));
        QCOMPARE(m_screen->partsField()->capMessage(), QString());
        QCOMPARE(h->cubit.state().splitConfig.partCount, std::optional<qint64>(12));
        QVERIFY(m_screen->frame()->primaryButton()->isEnabled());
        QCOMPARE(m_screen->previewText(), expected(12));
    }

    // The preview shows the count the job will really cut, as the clip planner makes it.
    void previewMatchesThePlan_data()
    {
        QTest::addColumn<qint64>("sourceMicros");
        QTest::addColumn<qint64>("segmentSeconds");
        QTest::addColumn<qint64>("clips");
        // Two full minutes and half a second: the short rest makes a third clip.
        QTest::newRow("120.5 s every 60 s") << qint64(120'500'000) << qint64(60) << qint64(3);
        QTest::newRow("shorter than a second") << qint64(700'000) << qint64(5) << qint64(1);
        // No rest, so there must be no empty third clip.
        QTest::newRow("exact multiple") << qint64(120'000'000) << qint64(60) << qint64(2);
        QTest::newRow("one clip") << qint64(10'000'000) << qint64(60) << qint64(1);
    }

    void previewMatchesThePlan()
    {
        QFETCH(qint64, sourceMicros);
        QFETCH(qint64, segmentSeconds);
        QFETCH(qint64, clips);
        h->cubit.setSplitDuration(seconds(segmentSeconds));
        open();
        probe(microseconds(sourceMicros));
        QCOMPARE(m_screen->previewText(), expected(clips));
    }

    void continuePushesTheNextScreenAndKeysWork()
    {
        open();
        h->stack->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(h->stack.get()));
        QLineEdit *ss = m_screen->durationInput()->secondsField();
        ss->setFocus();
        QTest::keyClick(ss, Qt::Key_Return);
        // The blank page, this screen and the one Continue pushed.
        QCOMPARE(h->stack->depth(), 3);
        // Sent to the new top page, since that is the one to be left; the old screen object must
        // then be on top again.
        QTest::keyClick(h->stack->top(), Qt::Key_Escape);
        QCOMPARE(h->stack->depth(), 2);
        QCOMPARE(h->stack->top(), m_screen);
        // Disabled continue: Enter does nothing; Alt+Left goes back.
        for (QLineEdit *f : {m_screen->durationInput()->hoursField(), m_screen->durationInput()->minutesField(), ss})
            retype(f, QString());
        // The fields are empty, so the length is zero and Enter has no enabled button to act on.
        QTest::keyClick(ss, Qt::Key_Enter);
        QCOMPARE(h->stack->depth(), 2);
        QTest::keyClick(ss, Qt::Key_Left, Qt::AltModifier);
        QCOMPARE(h->stack->depth(), 1);
    }

    // Once the key frames are read, the screen shows where a copy really cuts, warns when a cut
    // moves far, and offers exact cuts, which the controller keeps.
    void realCutsAndTheExactChoice()
    {
        FixedKeyframes keyframes;
        keyframes.times = {0s, 5s, 10s};
        // The harness from init() selected its file without these key frames. A new one lets the
        // probe be set before the file is selected.
        h = std::make_unique<ScreenHarness>();
        h->cubit.setKeyframeProbe(&keyframes);
        h->cubit.selectFile(m_path, 1000);
        open();
        QCOMPARE(m_screen->cutModeBox()->currentText(), QStringLiteral("Cut on keyframes (fast, lossless)"));
        probe(seconds(12));
        QTRY_VERIFY(h->cubit.state().keyframeTimes.has_value());
        // 20 s clips of a 12 s file: one clip, nothing to warn about.
        QVERIFY(m_screen->sparseKeyframesWarning()->isHidden());
        // The comma keeps this from matching a plural "clips".
        QVERIFY(m_screen->cutPointsText().contains(QStringLiteral("1 clip,")));

        retype(m_screen->durationInput()->secondsField(), QStringLiteral("3"));
        QCOMPARE(stateDuration(), microseconds(seconds(3)));
        // Cuts asked at 3, 6 and 9 s move to the key frames at 5 and 10 s.
        const QString cuts = m_screen->cutPointsText();
        // Three clips and not four, because the cuts asked at 3 and 6 s both land on the key frame
        // at 5 s.
        QVERIFY2(cuts.contains(QStringLiteral("3 clips")) && cuts.contains(QStringLiteral("4 asked for")), qPrintable(cuts));
        QVERIFY(!m_screen->sparseKeyframesWarning()->isHidden());
        QVERIFY(m_screen->sparseKeyframesWarning()->text().contains(QStringLiteral("Exact cuts (re-encode)")));

        QComboBox *box = m_screen->cutModeBox();
        box->setFocus();
        // Down on the closed box steps to its second entry without opening the list.
        QTest::keyClick(box, Qt::Key_Down);
        QVERIFY(h->cubit.state().splitConfig.exactCuts);
        QCOMPARE(box->currentText(), QStringLiteral("Exact cuts (re-encode)"));
        // A re-encode cuts where planned: those times, and no advice to choose what is chosen.
        QCOMPARE(m_screen->cutPointsText(), QStringLiteral("Exact cuts: 4 clips, starting at 00:00, 00:03, 00:06, 00:09"));
        QVERIFY(m_screen->sparseKeyframesWarning()->isHidden());
        // Another length keeps the choice.
        retype(m_screen->durationInput()->secondsField(), QStringLiteral("4"));
        QVERIFY(h->cubit.state().splitConfig.exactCuts);
        QTest::mouseClick(m_screen->partsCard(), Qt::LeftButton);
        // The choice of exact cuts outlives a change of method as well, although the clip length
        // does not.
        QVERIFY(h->cubit.state().splitConfig.exactCuts);
        // The controller still points to the local key frames, so the harness has to go first.
        h.reset();
    }

    // Exact cuts list the planned times; a copy lists its key-frame cuts and warns only when one
    // of them moves by more than a tenth of a clip. A 12 s source in 3 s clips: cuts asked at 3, 6, 9 s.
    void cutPointsAndAdvice_data()
    {
        QTest::addColumn<QList<qint64>>("keyframesMs");
        QTest::addColumn<bool>("exact");
        QTest::addColumn<QString>("cutPoints");
        QTest::addColumn<QString>("warning"); // a piece of it; empty when none is shown

        const QString planned = QStringLiteral("00:00, 00:03, 00:06, 00:09");
        QTest::newRow("exact: the planned times, no advice")
            << QList<qint64>{0, 5000, 10000} << true << QStringLiteral("Exact cuts: 4 clips, starting at ") + planned
            << QString();
        // An empty list is still an answer: the state counts the key frames as read, and exact
        // cuts need none of them.
        QTest::newRow("exact without key frames read")
            << QList<qint64>{} << true << QStringLiteral("Exact cuts: 4 clips, starting at ") + planned << QString();
        QTest::newRow("copy, key frames at the planned cuts")
            << QList<qint64>{0, 3000, 6000, 9000} << false
            << QStringLiteral("Cut on keyframes: 4 clips, starting at ") + planned << QString();
        // The cut moves from 3 to 3.3 s, which is exactly a tenth of a 3 s clip and so not yet
        // over the limit. The list shows whole seconds, so it still reads 00:03.
        QTest::newRow("copy, a cut moves by a tenth")
            << QList<qint64>{0, 3300, 6000, 9000} << false
            << QStringLiteral("Cut on keyframes: 4 clips, starting at ") + planned << QString();
        // 0.4 s is more than the 0.3 s allowed. The listed starts look the same as in the row
        // above, so only the advice tells the user about it.
        QTest::newRow("copy, a cut moves by more than a tenth")
            << QList<qint64>{0, 3400, 6000, 9000} << false
            << QStringLiteral("Cut on keyframes: 4 clips, starting at ") + planned
            << QStringLiteral("some cuts move by more than a tenth of a clip's length, by up to 0.4 s");
        // The key frames nearest to 3, 6 and 9 s are 5, 5 and 10 s. Two cuts fall together, which
        // leaves three clips, and the longest move is the 2 s from 3 to 5.
        QTest::newRow("copy, key frames 5 s apart")
            << QList<qint64>{0, 5000, 10000} << false
            << QStringLiteral("Cut on keyframes: 3 clips, starting at 00:00, 00:05, 00:10 (4 asked for; the "
                              "keyframes allow no more)")
            << QStringLiteral("by up to 2.0 s");
    }

    void cutPointsAndAdvice()
    {
        QFETCH(QList<qint64>, keyframesMs);
        QFETCH(bool, exact);
        QFETCH(QString, cutPoints);
        QFETCH(QString, warning);
        FixedKeyframes keyframes;
        for (const qint64 ms : keyframesMs)
            keyframes.times.append(milliseconds(ms));
        h = std::make_unique<ScreenHarness>();
        h->cubit.setKeyframeProbe(&keyframes);
        h->cubit.selectFile(m_path, 1000);
        // Set before the screen opens, so the 3 s are in the state from its first drawing on.
        h->cubit.setSplitDuration(seconds(3));
        open();
        probe(seconds(12));
        // The cut list depends on both the length and the key frames, so wait for the second
        // before reading it.
        QTRY_VERIFY(h->cubit.state().keyframeTimes.has_value());
        if (exact) {
            QComboBox *box = m_screen->cutModeBox();
            box->setFocus();
            QTest::keyClick(box, Qt::Key_Down);
            QVERIFY(h->cubit.state().splitConfig.exactCuts);
        }
        QCOMPARE(m_screen->cutPointsText(), cutPoints);
        QLabel *advice = m_screen->sparseKeyframesWarning();
        // Whether the label shows is checked in each row, so a row with an empty warning proves
        // that no advice is given.
        QCOMPARE(advice->isVisibleTo(m_screen), !warning.isEmpty());
        if (!warning.isEmpty()) {
            QVERIFY2(advice->text().contains(warning), qPrintable(advice->text()));
            QVERIFY(advice->text().contains(QStringLiteral("Choose \"Exact cuts (re-encode)\"")));
        }
        h.reset();
    }

    // Turning on cuts at natural breaks reads the file's breaks with progress and a way to stop;
    // once read, the timeline draws the cuts the planner chose, and hovering one says why.
    void timelineDrawsTheCutsAtNaturalBreaks()
    {
        FakeBreakFinder finder;
        h->cubit.setBreakFinder(&finder);
        h->cubit.setSplitDuration(seconds(3));
        h->cubit.setExactCuts(true);
        open();
        // Without a length there is nothing to lay the cuts out on.
        QVERIFY(!m_screen->timeline()->isVisible());
        probe(seconds(12));
        BreakTimeline *timeline = m_screen->timeline();
        QVERIFY(timeline->isVisible());
        // Before anything is read, the cuts are where planned.
        QCOMPARE(cutTimes(timeline), (QList<microseconds>{3s, 6s, 9s}));
        QVERIFY(timeline->toolTipAt({timeline->xOf(6s), 50}).endsWith(QStringLiteral("cut as planned")));

        NaturalBreaksSection *breaks = m_screen->naturalBreaks();
        // Scene changes can be chosen only after breaks are switched on; this is checked again,
        // the other way round, further down.
        QVERIFY(!breaks->scenesSwitch()->isEnabled());
        QTest::mouseClick(breaks->breaksSwitch(), Qt::LeftButton);
        QCOMPARE(h->cubit.state().splitConfig.snapTo, (BreakKinds{.pauses = true, .scenes = false}));
        // One read per change of choice: switching scenes on later must make it two.
        QCOMPARE(finder.requests.size(), 1);
        QVERIFY(breaks->cancelButton()->isVisible());
        QCOMPARE(breaks->readingText()->text(), QStringLiteral("Finding pauses…"));
        QVERIFY(finder.progress(50));
        QTRY_COMPARE(breaks->readingProgress()->value(), 50);

        NaturalBreaks found;
        // Their middles are (2.8 + 3.4) / 2 = 3.1 s and (5.7 + 6.1) / 2 = 5.9 s, close to the cuts
        // planned at 3 and 6 s. Nothing lies near 9 s.
        found.pauses = {{2800ms, 3400ms}, {5700ms, 6100ms}};
        found.soundLevels = QList<float>(600, -20.0f);
        QVERIFY(finder.succeed(found));
        QTRY_VERIFY(!breaks->cancelButton()->isVisible());
        QCOMPARE(breaks->readingText()->text(), QStringLiteral("Found 2 pauses."));
        // The planner's own choice: the middles of the pauses, and 9 s where none is near.
        const QList<CutPlanner::SnappedCut> chosen = CutPlanner::snapToBreaks(
            SplitService().planClips(h->cubit.state().splitConfig, *h->cubit.state().mediaFile), found,
            CutPlanner::defaultWindow(3s), {});
        QList<microseconds> chosenTimes;
        for (const CutPlanner::SnappedCut &cut : chosen)
            chosenTimes << cut.chosen;
        // Pins the planner's result to fixed numbers first; otherwise the timeline could agree
        // with a wrong plan and still pass.
        QCOMPARE(chosenTimes, (QList<microseconds>{3100ms, 5900ms, 9s}));
        QCOMPARE(cutTimes(timeline), chosenTimes);

        // Drawn where they are: a solid line in the accent colour at each chosen cut, not between.
        const QImage drawn = timeline->grab().toImage();
        const QColor accent = Theme::colors(Theme::isDark()).primary;
        const int y = 30;
        for (const microseconds at : chosenTimes)
            QCOMPARE(drawn.pixelColor(timeline->xOf(at), y), accent);
        // 4.5 s lies between two cuts, so a timeline filled with the accent colour would fail
        // here.
        QVERIFY(drawn.pixelColor(timeline->xOf(4500ms), y) != accent);

        const QPoint atFirstCut(timeline->xOf(3100ms), y);
        // A tooltip event made by hand takes the same path as a real hover, without waiting for
        // the delay or moving the mouse.
        QHelpEvent hover(QEvent::ToolTip, atFirstCut, timeline->mapToGlobal(atFirstCut));
        QApplication::sendEvent(timeline, &hover);
        QCOMPARE(QToolTip::text(), QStringLiteral("Cut at 3.1 s (planned 3.0 s): pause 2.8–3.4 s"));
        QCOMPARE(timeline->toolTipAt({timeline->xOf(9s), y}),
                 QStringLiteral("Cut at 9.0 s: no break found, cut as planned"));
        QVERIFY(timeline->toolTipAt({timeline->xOf(4500ms), y}).isEmpty());

        // Scene changes as well read the file again; stopping that turns the choice off.
        QVERIFY(breaks->scenesSwitch()->isEnabled());
        QTest::mouseClick(breaks->scenesSwitch(), Qt::LeftButton);
        QCOMPARE(finder.requests.size(), 2);
        QCOMPARE(breaks->readingText()->text(), QStringLiteral("Finding pauses and scene changes…"));
        QTest::mouseClick(breaks->cancelButton(), Qt::LeftButton);
        // Stopping clears both kinds, including the pauses that had been read before, so the cuts
        // return to the planned times.
        QVERIFY(!h->cubit.state().splitConfig.snapTo.any());
        QVERIFY(!breaks->breaksSwitch()->isChecked());
        QVERIFY(!breaks->readingText()->isVisible());
        QCOMPARE(cutTimes(timeline), (QList<microseconds>{3s, 6s, 9s}));

        // A file whose breaks cannot be read says so and keeps the planned cuts.
        QTest::mouseClick(breaks->breaksSwitch(), Qt::LeftButton);
        // The reason given here is added to the screen's own sentence, as the full text compared
        // below shows.
        QVERIFY(finder.fail(QStringLiteral("This file has no sound to find pauses in.")));
        QTRY_COMPARE(breaks->readingText()->text(),
                     QStringLiteral("No natural breaks could be found, so the cuts are where planned. This file "
                                    "has no sound to find pauses in."));
        QCOMPARE(cutTimes(timeline), (QList<microseconds>{3s, 6s, 9s}));
    }

    // "Max size per clip" is off until switched on; the megabytes go to the controller as decimal
    // bytes, and the preview says clips over it are cut shorter.
    void maxSizeReachesTheControllerAndThePreview()
    {
        open();
        probe(seconds(100));
        MaxSizeField *size = m_screen->maxSize();
        QVERIFY(!size->sizeSwitch()->isChecked());
        QVERIFY(!size->megabytes()->isEnabled());
        QTest::mouseClick(size->sizeSwitch(), Qt::LeftButton);
        // Switching on starts at 16 MB, counted as 16 * 1,000,000 bytes and not in powers of 1024.
        QCOMPARE(h->cubit.state().splitConfig.maxClipBytes, std::optional<qint64>(16'000'000));
        // 5 clips of 20 s are now only the least there can be, as the size limit may end a clip
        // early.
        QCOMPARE(m_screen->previewText(), expected(5) + QStringLiteral(" or more: clips over 16 MB are cut shorter"));

        QDoubleSpinBox *megabytes = size->megabytes();
        QVERIFY(megabytes->isEnabled());
        // Selects the old number so that typing replaces it. Like the other fields, the box passes
        // its value on while it is being typed, with no Enter needed.
        megabytes->selectAll();
        QTest::keyClicks(megabytes, QStringLiteral("2.5"));
        QCOMPARE(h->cubit.state().splitConfig.maxClipBytes, std::optional<qint64>(2'500'000));

        QTest::mouseClick(size->sizeSwitch(), Qt::LeftButton);
        // Off means no limit at all, not a limit of zero.
        QCOMPARE(h->cubit.state().splitConfig.maxClipBytes, std::nullopt);
        QCOMPARE(m_screen->previewText(), expected(5));
    }

    // A preset with a size and no length splits by size alone: the length shown is the whole file's.
    void sizeAloneShowsTheWholeFileAsTheLength()
    {
        open();
        probe(seconds(100));
        Preset chat;
        chat.id = QStringLiteral("chat");
        chat.maxClipBytes = 10'000'000;
        h->cubit.applyPreset(chat);
        QVERIFY(h->cubit.state().splitConfig.isBySizeAlone());
        // The duration fields are not rewritten by the state. Going to parts and applying the
        // preset again forces a new editor, which is filled from the preset.
        h->cubit.setSplitMethod(SplitMethod::byParts);
        h->cubit.applyPreset(chat);
        QTRY_VERIFY(m_screen->durationInput());
        // The 100 s of the whole file, as 1 minute and 40 seconds.
        QCOMPARE(fields(), (QStringList{QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("40")}));
        QVERIFY(m_screen->maxSize()->sizeSwitch()->isChecked());
        QCOMPARE(m_screen->maxSize()->megabytes()->value(), 10.0);
        // Switching the size off leaves a length of its own, not a split by nothing.
        QTest::mouseClick(m_screen->maxSize()->sizeSwitch(), Qt::LeftButton);
        QVERIFY(!h->cubit.state().splitConfig.isBySizeAlone());
        // With neither size nor length there would be nothing to split by, so the default of 20 s
        // takes over.
        QCOMPARE(h->cubit.state().splitConfig.segmentDuration, std::optional<microseconds>(seconds(20)));
    }

    void tabFollowsReadingOrder()
    {
        open();
        DurationInput *in = m_screen->durationInput();
        // The megabytes box and the scenes switch are missing because they are disabled until
        // their switches are turned on, and Tab passes over disabled widgets. A new control on the
        // screen has to be added here in its place.
        QList<QWidget *> expectedOrder{m_screen->durationCard(),  m_screen->partsCard(), in->hoursField(),
                                       in->minutesField(),        in->secondsField(),    m_screen->cutModeBox(),
                                       m_screen->maxSize()->sizeSwitch(),
                                       m_screen->naturalBreaks()->breaksSwitch(),
                                       m_screen->frame()->backButton(), m_screen->frame()->primaryButton()};
        // Each neighbouring pair is checked, so a widget slipped in between two of them fails at
        // that exact spot.
        for (qsizetype i = 0; i + 1 < expectedOrder.size(); ++i)
            QCOMPARE(nextTabStop(expectedOrder[i]), expectedOrder[i + 1]);
        for (QWidget *w : expectedOrder)
            QVERIFY2(!w->accessibleName().isEmpty(), qPrintable(w->objectName()));
    }
};

QTEST_MAIN(TestSplitConfigScreen)
#include "tst_split_config_screen.moc"
