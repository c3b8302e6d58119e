// The presets offered after the media details: a card sets the preset's frame and longest clip,
// "Custom" takes the longest clip away, and the split screen follows either way.
#include "data/presets/preset_catalog.h"
#include "presentation/presets/preset_screen.h"
#include "presentation/screen_harness.h"
#include "presentation/split_config/split_config_screen.h"
#include "presentation/split_config/split_method_card.h"

#include <QLabel>
#include <QTest>

using namespace std::chrono_literals;

namespace {

// Builds the screen from the context as it stands, so a test must set the presets and any problem
// text before calling this. The navigator adopts the screen before it goes on the stack, and the
// tests rely on that order for clicks that lead to another page.
PresetScreen *open(ScreenHarness &h, const ScreenContext &context)
{
    auto *screen = h.navigator.adopt(new PresetScreen(context));
    h.stack->push(screen);
    return screen;
}

// Looks a card up by object name: "reel" finds the child named "preset-reel". An id without a card
// gives null, and the callers use the result unchecked, so pass only ids of cards on the screen.
SplitMethodCard *card(PresetScreen *screen, const QString &id)
{
    return screen->findChild<SplitMethodCard *>(QStringLiteral("preset-") + id);
}

} // namespace

class TestPresetScreen : public QObject {
    Q_OBJECT
private slots:
    void cardsSetTheFrameAndTheLongestClip()
    {
        ScreenHarness h;
        h.select(QStringLiteral("/media/talk.mp4"));
        // Starts from a split into parts, so that the change to byDuration below has to come from
        // the click on the card.
        h.cubit.setSplitParts(3);
        ScreenContext context = h.context();
        context.presets = PresetCatalog::builtIn();
        PresetScreen *screen = open(h, context);

        QStringList titles;
        for (const SplitMethodCard *c : screen->cards())
            titles << c->title();
        // The lists are compared in order, so this also fixes where the cards stand, with "Custom"
        // last.
        QCOMPARE(titles, (QStringList{QStringLiteral("Reel"), QStringLiteral("Short video"), QStringLiteral("Story"),
                                      QStringLiteral("Messenger status"), QStringLiteral("Chat upload"),
                                      QStringLiteral("Email attachment"), QStringLiteral("Custom")}));
        // The description names just the limits a preset has: a length and a size here, a frame
        // and a length for the reel.
        QCOMPARE(card(screen, QStringLiteral("status"))->accessibleDescription(), QStringLiteral("up to 60 s and 16 MB"));
        QCOMPARE(card(screen, QStringLiteral("reel"))->accessibleDescription(), QStringLiteral("1080 × 1920, up to 90 s"));
        // Without a problem the label is not created at all; a hidden one would fail here.
        QVERIFY(!screen->findChild<QLabel *>(QStringLiteral("presetsProblem")));

        QTest::mouseClick(card(screen, QStringLiteral("reel")), Qt::LeftButton);
        QVERIFY(qobject_cast<SplitConfigScreen *>(h.stack->top()));
        const WizardState &s = h.cubit.state();
        QCOMPARE(s.frameConfig.mode, FrameSizeMode::instagramReel);
        QCOMPARE(s.splitConfig.method, SplitMethod::byDuration);
        // The state keeps microseconds, so 90s is compared as 90,000,000. The card sets both the
        // length to cut at and the cap on it.
        QCOMPARE(s.splitConfig.segmentDuration, std::optional<std::chrono::microseconds>(90s));
        QCOMPARE(s.splitConfig.maxClipLength, std::optional<std::chrono::microseconds>(90s));

        // A size alone: the split is by size, the frame and the length stay as they were.
        h.stack->pop();
        QTest::mouseClick(card(screen, QStringLiteral("chat")), Qt::LeftButton);
        QVERIFY(h.cubit.state().splitConfig.isBySizeAlone());
        // Decimal megabytes: 10 MB is 10,000,000 bytes, not 10 × 1024 × 1024 = 10,485,760.
        QCOMPARE(h.cubit.state().splitConfig.maxClipBytes, std::optional<qint64>(10'000'000));
        // The reel's 90 s is gone: a card replaces the earlier limits instead of adding to them.
        QCOMPARE(h.cubit.state().splitConfig.maxClipLength, std::nullopt);
        QCOMPARE(h.cubit.state().frameConfig.mode, FrameSizeMode::instagramReel);

        // Back, and "Custom": the frame chosen stays, the limits go.
        h.stack->pop();
        QCOMPARE(h.stack->top(), screen);
        QTest::mouseClick(card(screen, QStringLiteral("custom")), Qt::LeftButton);
        QVERIFY(qobject_cast<SplitConfigScreen *>(h.stack->top()));
        QCOMPARE(h.cubit.state().splitConfig.maxClipLength, std::nullopt);
        QCOMPARE(h.cubit.state().splitConfig.maxClipBytes, std::nullopt);
        // Clearing the byte limit must also end the split by size that the chat card chose.
        QVERIFY(!h.cubit.state().splitConfig.isBySizeAlone());
        QCOMPARE(h.cubit.state().frameConfig.mode, FrameSizeMode::instagramReel);
    }

    void refusedPresetsFileIsSaid()
    {
        ScreenHarness h;
        h.select(QStringLiteral("/media/talk.mp4"));
        ScreenContext context = h.context();
        context.presets = PresetCatalog::builtIn();
        context.presetsProblem = QStringLiteral("presets.json was not used, line 3: …");
        PresetScreen *screen = open(h, context);
        auto *problem = screen->findChild<QLabel *>(QStringLiteral("presetsProblem"));
        QVERIFY(problem);
        // isVisibleTo asks whether the label would show once its screen does, so no window has to
        // be shown.
        QVERIFY(problem->isVisibleTo(screen));
        QCOMPARE(problem->text(), *context.presetsProblem);
    }
};

QTEST_MAIN(TestPresetScreen)
#include "tst_preset_screen.moc"
