// Renders the screens in their main states, light and dark, to <build>/screenshots/<name>-<scheme>.png
// so that anyone can look at them. Add a screen by adding a stop to the table below.

#include "core/errors.h"
#include "presentation/home/home_screen.h"
#include "presentation/screen_harness.h"
#include "presentation/shared/screen_factory.h"
#include "presentation/shared/theme.h"
#include "presentation/split_config/duration_input.h"
#include "presentation/split_config/split_config_screen.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QMimeData>
#include <QTest>

#include <functional>

using namespace std::chrono;

namespace {

// One picture: a name and a function that brings the harness into a state and returns the page.
struct TourStop {
    const char *name;
    std::function<QWidget *(ScreenHarness &)> build;
};

const QString kSource = QStringLiteral("C:\\Users\\Ana\\Videos\\Holiday in Lisbon.mp4");

MediaFile probedSource()
{
    MediaFile m = ScreenHarness::media(kSource, 734'003'200);
    m.duration = seconds(125);
    m.width = 1920;
    m.height = 1080;
    m.frameRate = 30000.0 / 1001.0;
    return m;
}

void selectAndProbe(ScreenHarness &h, const QStringList &more = {})
{
    h.cubit.selectFile(kSource, 734'003'200, more);
    h.probe.succeed(kSource, probedSource());
    (void)QTest::qWaitFor([&h] { return h.cubit.state().mediaFile.has_value(); }, 5000);
}

QWidget *screen(ScreenHarness &h, ScreenId id)
{
    return ScreenFactory::create(id, h.context());
}

const QList<TourStop> &stops()
{
    static const QList<TourStop> table{
        {"home", [](ScreenHarness &h) -> QWidget * { return screen(h, ScreenId::home); }},
        {"home-dragging",
         [](ScreenHarness &h) -> QWidget * {
             auto *home = new HomeScreen(h.context());
             QMimeData mime;
             mime.setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/a.mp4"))});
             QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
             QCoreApplication::sendEvent(home->dropArea(), &enter);
             return home;
         }},
        {"home-message",
         [](ScreenHarness &h) -> QWidget * {
             auto *home = new HomeScreen(h.context());
             home->acceptFiles({QStringLiteral("C:\\notes.txt"), QStringLiteral("C:\\cover.jpg")});
             return home;
         }},
        {"media-details-pending",
         [](ScreenHarness &h) -> QWidget * {
             h.cubit.selectFile(kSource, 734'003'200);
             return screen(h, ScreenId::mediaDetails);
         }},
        {"media-details",
         [](ScreenHarness &h) -> QWidget * {
             selectAndProbe(h);
             return screen(h, ScreenId::mediaDetails);
         }},
        {"media-details-batch-failed",
         [](ScreenHarness &h) -> QWidget * {
             h.cubit.selectFile(kSource, 734'003'200, {QStringLiteral("C:\\b.mov"), QStringLiteral("C:\\c.mkv")});
             h.probe.failUnreadable(kSource, QStringLiteral("Invalid data"));
             (void)QTest::qWaitFor([&h] { return h.cubit.state().mediaAnalysisError.has_value(); }, 5000);
             return screen(h, ScreenId::mediaDetails);
         }},
        {"split-duration",
         [](ScreenHarness &h) -> QWidget * {
             selectAndProbe(h);
             return screen(h, ScreenId::splitConfig);
         }},
        {"split-parts",
         [](ScreenHarness &h) -> QWidget * {
             selectAndProbe(h);
             h.cubit.setSplitMethod(SplitMethod::byParts);
             return screen(h, ScreenId::splitConfig);
         }},
        {"split-cap",
         [](ScreenHarness &h) -> QWidget * {
             h.cubit.selectFile(kSource, 734'003'200);
             auto *split = new SplitConfigScreen(h.context());
             split->durationInput()->hoursField()->setText(QStringLiteral("120"));
             return split;
         }},
    };
    return table;
}

} // namespace

class TestScreenshotTour : public QObject {
    Q_OBJECT

private slots:
    void tour_data()
    {
        QTest::addColumn<int>("stop");
        QTest::addColumn<bool>("dark");
        for (qsizetype i = 0; i < stops().size(); ++i) {
            for (bool dark : {false, true}) {
                const QByteArray row = QByteArray(stops()[i].name) + (dark ? "-dark" : "-light");
                QTest::newRow(row.constData()) << int(i) << dark;
            }
        }
    }

    void tour()
    {
        QFETCH(int, stop);
        QFETCH(bool, dark);
        Theme::apply(*qApp, dark);
        const QString folder = QStringLiteral(QT_TESTCASE_BUILDDIR "/../screenshots");
        QVERIFY(QDir().mkpath(folder));

        ScreenHarness h;
        QWidget *page = stops()[stop].build(h);
        QVERIFY(page);
        h.stack->push(page);
        h.stack->resize(1000, 720);
        h.stack->show();
        QVERIFY(QTest::qWaitForWindowExposed(h.stack.get()));
        QCoreApplication::processEvents();

        const QImage shot = h.stack->grab().toImage();
        QCOMPARE(shot.size(), QSize(1000, 720));
        // The scheme reached the page: the corner pixel is the window colour of the scheme.
        QCOMPARE(QColor(shot.pixel(2, shot.height() - 2)).lightness() < 128, dark);
        const QString file = folder + QLatin1Char('/') + QString::fromLatin1(stops()[stop].name) +
                             (dark ? QStringLiteral("-dark.png") : QStringLiteral("-light.png"));
        QVERIFY(shot.save(file));
    }
};

QTEST_MAIN(TestScreenshotTour)
#include "tst_screenshot_tour.moc"
