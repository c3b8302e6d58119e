/*
 * Runs the whole application window: one test lets the window build its own services and read a
 * generated clip, the others hand it a harness context whose probe, storage and runners answer as
 * the test tells them. In both cases the outcome is read from the window's page stack, its notice
 * text or the shared controller. A harness is declared before the window that uses it, so the
 * window is destroyed first while the controller it works with is still alive.
 */
#include "core/errors.h"
#include "presentation/app/navigator.h"
#include "presentation/app/vorlane_app.h"
#include "presentation/home/home_screen.h"
#include "presentation/media_details/media_details_screen.h"
#include "presentation/screen_harness.h"
#include "presentation/shared/page_stack.h"
#include "presentation/shared/theme.h"
#include "presentation/shared/widgets/page_frame.h"
#include "support/test_media.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

namespace {

// Sends the events straight to the drop area with sendEvent(), so the handlers have finished when
// this returns and the caller can look at the stack at once. The events hold only a pointer to the
// mime data, which therefore has to live until the second send is over.
void dropOn(HomeScreen *home, const QString &path)
{
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(path)});
    QWidget *area = home->dropArea();
    const QPoint inside = area->rect().center();
    QDragEnterEvent enter(inside, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(area, &enter);
    QDropEvent dropped(QPointF(inside), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(area, &dropped);
}

} // namespace

// QFETCH and addColumn carry values in a QVariant, which needs the type declared at namespace
// scope before the test class uses it.
Q_DECLARE_METATYPE(ScreenId)

class TestVorlaneApp : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { Theme::apply(*qApp, false); }

    void startsWithHomeOnlyAndWiresServicesOnFirstNeed()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // The apostrophe, brackets, comma, spaces and percent sign would be altered by careless
        // quoting or formatting; the File Name row must give them back unchanged.
        const QString path = dir.filePath(QStringLiteral("it's a [clip], 100%.mp4"));
        QVERIFY(TestMedia::generate(path, {.seconds = 1.0}));

        VorlaneApp app;
        QCOMPARE(app.windowTitle(), QStringLiteral("Vorlane"));
        QCOMPARE(app.stack()->depth(), 1);
        auto *home = qobject_cast<HomeScreen *>(app.stack()->top());
        QVERIFY(home);
        // Building the window alone must not create the services; the drop further down is the
        // first thing that needs them.
        QVERIFY(!app.servicesBuilt());
        app.show();

        // The real probe on a real file: the rows fill in without any user action.
        dropOn(home, path);
        QVERIFY(app.servicesBuilt());
        QCOMPARE(app.stack()->depth(), 2);
        auto *details = qobject_cast<MediaDetailsScreen *>(app.stack()->top());
        QVERIFY(details);
        QCOMPARE(details->rowValue(QStringLiteral("File Name")), QStringLiteral("it's a [clip], 100%.mp4"));
        // The read runs in the background, so this row is polled for up to 60 seconds. The rows
        // after it are compared without waiting, which holds only as long as one result fills them
        // together.
        QTRY_COMPARE_WITH_TIMEOUT(details->rowValue(QStringLiteral("Resolution")), QStringLiteral("160 × 90"), 60000);
        QCOMPARE(details->rowValue(QStringLiteral("Video Codec")), QStringLiteral("h264"));
        QCOMPARE(details->rowValue(QStringLiteral("Audio Codec")), QStringLiteral("aac"));
        QCOMPARE(details->rowValue(QStringLiteral("Frame Rate")), QStringLiteral("25.00 FPS"));
        QCOMPARE(details->rowValue(QStringLiteral("Duration")), QStringLiteral("00:01"));
        QCOMPARE(app.controller(), app.controller());
    }

    void anErrorReachingTheControllerIsShownAndTheAppGoesOn()
    {
        ScreenHarness h;
        // With a context passed in there is nothing left to build, so the services count as built
        // from the start and the controller is the harness's own object.
        auto app = std::make_unique<VorlaneApp>(h.context());
        QVERIFY(app->servicesBuilt());
        QCOMPARE(app->controller(), &h.cubit);
        // The free-space query fails: the user reads the sentence, not the exception's type.
        h.storage.spaceError = std::make_exception_ptr(StorageException(QStringLiteral("Disk vanished")));
        // Has to be registered before the failure happens. It also acts as a check: QTest fails
        // the test if no matching warning is logged.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("Disk vanished")));
        h.select(QStringLiteral("/media/a.mp4"));
        h.cubit.setOutputFolder(QStringLiteral("/out"));
        h.cubit.startProcessing();
        QTRY_COMPARE(app->noticeText(), QStringLiteral("Disk vanished"));
        // Still usable: a setting goes through.
        h.cubit.setSplitParts(3);
        QCOMPARE(h.cubit.state().splitConfig.partCount, std::optional<qint64>(3));
    }

    // Each page the wizard shows takes the focus where Enter helps: its first input, else its primary
    // button, never Back. A page with neither (a run going on) leaves every button alone.
    void arrivingOnEachPageFocusesItsFirstInput_data()
    {
        QTest::addColumn<ScreenId>("screen");
        QTest::addColumn<QString>("focus");
        QTest::newRow("home, after Start New Job") << ScreenId::home << "Browse Files";
        QTest::newRow("media details") << ScreenId::mediaDetails << "Continue";
        QTest::newRow("presets") << ScreenId::presets << "Custom";
        QTest::newRow("split") << ScreenId::splitConfig << "By Duration";
        QTest::newRow("watermark and frame") << ScreenId::watermarkConfig << "Original";
        QTest::newRow("output") << ScreenId::outputConfig << "Browse";
        // An empty text means that the focus must not rest on a button with a caption.
        QTest::newRow("processing") << ScreenId::processing << "";
        QTest::newRow("results") << ScreenId::results << "Open Output Folder";
    }

    void arrivingOnEachPageFocusesItsFirstInput()
    {
        QFETCH(ScreenId, screen);
        QFETCH(QString, focus);
        ScreenHarness h;
        VorlaneApp app(h.context());
        app.resize(1000, 720);
        app.show();
        // QApplication::focusWidget() is null while no window of the application is active, so the
        // focus checks need this wait.
        QVERIFY(QTest::qWaitForWindowActive(&app));
        h.startSingle(QStringLiteral("/m/talk.mp4"), QStringLiteral("/out"));
        // The results page needs a finished job to show; the other pages are opened with the job
        // still running.
        const JobStatus status = screen == ScreenId::results ? JobStatus::completed : JobStatus::running;
        h.jobRunner.streams.last()->push(
            ScreenHarness::with(*h.cubit.state().currentJob, status, {}, {QStringLiteral("/out/Part-1.mp4")}));
        // A copy of the harness context is pointed at the window's own stack, so pages made by the
        // navigator below work with the stack under test.
        ScreenContext context = h.context();
        context.stack = app.stack();
        // The page before it, left with the focus on its Back.
        auto *before = new PageFrame(QStringLiteral("Before"), new QWidget);
        before->setBackVisible(true);
        app.stack()->push(before);
        before->backButton()->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), before->backButton());

        Navigator navigator(context);
        QWidget *page = navigator.create(screen);
        // Home takes the place of the whole stack, the other pages go on top of the previous one;
        // both ways of arriving must move the focus.
        if (screen == ScreenId::home)
            app.stack()->replaceAll(page);
        else
            app.stack()->push(page);

        // Read without polling: the focus must already have moved when push() or replaceAll()
        // returns. Had it stayed on the old Back button, the ancestor check would fail.
        QWidget *focused = QApplication::focusWidget();
        QVERIFY(focused);
        QVERIFY(page->isAncestorOf(focused));
        auto *button = qobject_cast<QAbstractButton *>(focused);
        QCOMPARE(button ? button->text() : QString(), focus);
    }

    void shutdownClosesTheController()
    {
        ScreenHarness h;
        auto app = std::make_unique<VorlaneApp>(h.context());
        QVERIFY(!h.cubit.isClosed());
        // Destroying the window is the shutdown. The controller belongs to the harness, so it can
        // still be asked afterwards.
        app.reset();
        QVERIFY(h.cubit.isClosed());
    }
};

QTEST_MAIN(TestVorlaneApp)
#include "tst_vorlane_app.moc"
