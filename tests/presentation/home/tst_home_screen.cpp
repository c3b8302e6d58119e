/*
 * Checks how files get from a drop or the file dialog into the wizard, and whether that ends in a
 * selection with the next screen on top or in a message naming the refused files. The tests write
 * small files into one temporary directory, pass their paths to the home screen and read the
 * result from the controller's state, the stack depth, the probe's requests and the message. The
 * harness and the screen are made anew for each test, while the directory and the dialogs object
 * last for the whole run. That is why init() clears what an earlier test left in the dialogs.
 */
#include "core/format_utils.h"
#include "presentation/home/drop_zone.h"
#include "presentation/home/home_screen.h"
#include "presentation/media_details/media_details_screen.h"
#include "presentation/screen_harness.h"
#include "presentation/shared/theme.h"
#include "presentation/shared/widgets/page_frame.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

namespace {

// The order counts: the text is compared with the message, the hint under the drop zone and the
// joined list of extensions handed to the file dialog.
const QString kSupported = QStringLiteral("mp4, mov, mkv, avi, webm, mp3, wav, aac, m4a, flac");

// Expected message for the refused names, which the caller joins with a comma and a space. For
// "notes.txt" it gives "Skipped unsupported file(s): notes.txt. Supported: mp4, mov, … flac."
QString skipped(const QString &names)
{
    return QStringLiteral("Skipped unsupported file(s): ") + names + QStringLiteral(". Supported: ") + kSupported +
           QStringLiteral(".");
}

} // namespace

class TestHomeScreen : public QObject {
    Q_OBJECT

private:
    // Files stay here from one test to the next; a test that reuses a name such as a.mp4
    // overwrites the earlier content.
    QTemporaryDir m_dir;
    std::unique_ptr<ScreenHarness> h;
    AnsweringDialogs m_dialogs;
    // Replaced by init() before each test, so the pointer is good only within the test that is
    // running.
    HomeScreen *m_home = nullptr;

    // Only the name and the length of the file matter, as the harness's probe never reads the
    // content. WriteOnly truncates, so the size on disk is exactly the requested number of bytes
    // even if the file existed before.
    QString file(const QString &name, int bytes = 1234)
    {
        const QString path = m_dir.filePath(name);
        QFile f(path);
        if (f.open(QIODevice::WriteOnly)) f.write(QByteArray(bytes, 'x'));
        return path;
    }

    // Makes a real directory, so that tests can drop a folder whose name looks like a media file.
    QString folder(const QString &name)
    {
        QDir(m_dir.path()).mkpath(name);
        return m_dir.filePath(name);
    }

    // Keeps the order of the paths, which decides the file that becomes the selection and those
    // that follow as additional ones.
    void drop(const QStringList &paths)
    {
        QMimeData mime;
        QList<QUrl> urls;
        for (const QString &p : paths)
            urls << QUrl::fromLocalFile(p);
        mime.setUrls(urls);
        drop(mime);
    }

    // Enter, move and drop, as the platform delivers them.
    void drop(const QMimeData &mime)
    {
        QWidget *area = m_home->dropArea();
        const QPoint inside = area->rect().center();
        QDragEnterEvent enter(inside, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(area, &enter);
        // True for a drag of web addresses as well, which emptyDropChangesNothing sends through
        // here. A drag of plain text is refused, so it cannot go through this helper.
        QVERIFY(m_home->isDragging());
        QDragMoveEvent move(inside, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(area, &move);
        QDropEvent dropped(QPointF(inside), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(area, &dropped);
        // The highlight must end with the drop whatever the drop held, refused files included.
        QVERIFY(!m_home->isDragging());
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        Theme::apply(*qApp, false);
    }

    void init()
    {
        h = std::make_unique<ScreenHarness>();
        ScreenContext context = h->context();
        // Has to be set before the screen is built from this context; it lets a test script the
        // dialog's answers and count how often it was asked.
        context.dialogs = &m_dialogs;
        m_dialogs.filesAnswers.clear();
        m_dialogs.askedFileExtensions.clear();
        m_home = h->navigator.adopt(new HomeScreen(context));
        h->stack->push(m_home);
        h->stack->resize(1000, 720);
        // The stack is really shown because some tests ask isVisible() or need keyboard focus, and
        // both are false for a hidden window.
        h->stack->show();
    }

    void cleanup() { h.reset(); }

    void dropOfOneSupportedFileSelectsItAndOpensMediaDetails()
    {
        // The upper-case extension must be accepted, and 4321 differs from the helper's default of
        // 1234, so the size in the state can only come from this file.
        const QString path = file(QStringLiteral("clip.MP4"), 4321);
        drop({path});
        QCOMPARE(h->cubit.state().selectedFilePath, std::optional<QString>(path));
        QCOMPARE(h->cubit.state().selectedFileSizeBytes, std::optional<qint64>(4321));
        QVERIFY(h->cubit.state().additionalFilePaths.isEmpty());
        // Exactly one request: selecting the file starts its analysis without a further step by
        // the user.
        QCOMPARE(h->probe.requestedPaths(), QStringList{path});
        QCOMPARE(h->stack->depth(), 2);
        QVERIFY(qobject_cast<MediaDetailsScreen *>(h->stack->top()));
        QCOMPARE(m_home->message(), QString());
        QVERIFY(!m_home->isDragging());
    }

    void dropSortsFilesByExtension_data()
    {
        // The names are in drop order. The first supported one is expected as the selection and
        // the rest as additional files; an empty "selected" means that nothing may be selected.
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QString>("selected");
        QTest::addColumn<QStringList>("additional");
        QTest::addColumn<QString>("message");

        QTest::newRow("unsupported with supported")
            << QStringList{QStringLiteral("notes.txt"), QStringLiteral("a.mp4")} << QStringLiteral("a.mp4")
            << QStringList() << skipped(QStringLiteral("notes.txt"));
        QTest::newRow("only unsupported")
            << QStringList{QStringLiteral("notes.txt"), QStringLiteral("photo.jpeg")} << QString() << QStringList()
            << skipped(QStringLiteral("notes.txt, photo.jpeg"));
        QTest::newRow("three supported, batch in drop order")
            << QStringList{QStringLiteral("c.mkv"), QStringLiteral("a.flac"), QStringLiteral("b.webm")}
            << QStringLiteral("c.mkv") << QStringList{QStringLiteral("a.flac"), QStringLiteral("b.webm")} << QString();
        // Six of the ten supported extensions in mixed case. The row before adds mkv, flac and
        // webm, and the first row mp4, so the table covers the full list.
        QTest::newRow("every extension in any case")
            << QStringList{QStringLiteral("1.MOV"), QStringLiteral("2.Avi"), QStringLiteral("3.mp3"),
                           QStringLiteral("4.WAV"), QStringLiteral("5.aac"), QStringLiteral("6.m4a")}
            << QStringLiteral("1.MOV")
            << QStringList{QStringLiteral("2.Avi"), QStringLiteral("3.mp3"), QStringLiteral("4.WAV"),
                           QStringLiteral("5.aac"), QStringLiteral("6.m4a")}
            << QString();
        // Spaces, punctuation, a percent sign and a non-ASCII letter must survive the way from
        // path to URL and back.
        QTest::newRow("awkward names") << QStringList{QStringLiteral("it's [a], 50% ü: clip.mp4")}
                                       << QStringLiteral("it's [a], 50% ü: clip.mp4") << QStringList() << QString();
    }

    void dropSortsFilesByExtension()
    {
        QFETCH(QStringList, names);
        QFETCH(QString, selected);
        QFETCH(QStringList, additional);
        QFETCH(QString, message);

        QStringList paths;
        for (const QString &n : names)
            paths << file(n);
        drop(paths);

        QCOMPARE(m_home->message(), message);
        // With nothing supported in the drop there is no selection, no analysis and no new screen,
        // so the remaining checks do not apply.
        if (selected.isEmpty()) {
            QVERIFY(!h->cubit.state().selectedFilePath);
            QVERIFY(h->probe.requests.isEmpty());
            QCOMPARE(h->stack->depth(), 1);
            return;
        }
        // The state holds full paths, so the expected names are resolved against the directory
        // that file() wrote to, in the same order.
        QStringList additionalPaths;
        for (const QString &n : additional)
            additionalPaths << m_dir.filePath(n);
        QCOMPARE(h->cubit.state().selectedFilePath, std::optional<QString>(m_dir.filePath(selected)));
        QCOMPARE(h->cubit.state().additionalFilePaths, additionalPaths);
        // One supported file is a single job; the batch starts with the second. Refused files do
        // not count: notes.txt with a.mp4 is no batch.
        QCOMPARE(h->cubit.state().isBatchMode(), !additional.isEmpty());
        QCOMPARE(h->stack->depth(), 2);
    }

    void folderNamedVideosIsRejectedByName()
    {
        // The folder exists on disk, yet it is refused through the same message as a file, by its
        // name.
        drop({folder(QStringLiteral("Videos"))});
        QCOMPARE(m_home->message(), skipped(QStringLiteral("Videos")));
        QCOMPARE(h->stack->depth(), 1);
    }

    void dotOnlyInAFolderNameIsRejected()
    {
        // The extension is whatever follows the last dot of the whole path: here "media\clip".
        drop({QStringLiteral("C:\\my.media\\clip")});
        // The decision uses the whole path, but the message shows only the part after the last
        // backslash.
        QCOMPARE(m_home->message(), skipped(QStringLiteral("clip")));
        QCOMPARE(h->stack->depth(), 1);
    }

    void folderWithSupportedNameStopsAfterTheMessage()
    {
        // Its size cannot be read: no selection, no next screen, the message of the others stays.
        drop({folder(QStringLiteral("holiday.mp4")), file(QStringLiteral("notes.txt"))});
        // holiday.mp4 passes the extension check because of its name and is therefore missing from
        // the message; only notes.txt is listed.
        QCOMPARE(m_home->message(), skipped(QStringLiteral("notes.txt")));
        QVERIFY(!h->cubit.state().selectedFilePath);
        QVERIFY(h->probe.requests.isEmpty());
        QCOMPARE(h->stack->depth(), 1);
    }

    void supportedDropClearsAnEarlierMessage()
    {
        drop({file(QStringLiteral("notes.txt"))});
        // Makes sure that there is a message to clear, otherwise the empty text checked below
        // would prove nothing.
        QVERIFY(!m_home->message().isEmpty());
        drop({file(QStringLiteral("a.mp4"))});
        QCOMPARE(m_home->message(), QString());
        QCOMPARE(h->stack->depth(), 2);
    }

    void emptyDropChangesNothing()
    {
        // Leaves a message first, so that "unchanged" can be told apart from "cleared".
        drop({file(QStringLiteral("notes.txt"))});
        const QString before = m_home->message();
        QMimeData mime;
        // A web address is no local file, so no path comes out of the drop. That must not count as
        // a new drop that wipes the message.
        mime.setUrls({QUrl(QStringLiteral("https://example.com/a.mp4"))});
        drop(mime);
        QCOMPARE(m_home->message(), before);
        QCOMPARE(h->stack->depth(), 1);
    }

    void dragHighlightsTheZoneUntilItLeaves()
    {
        QMimeData mime;
        mime.setUrls({QUrl::fromLocalFile(file(QStringLiteral("a.mp4")))});
        // Sent by hand because drop() always finishes with a drop event, while this drag has to
        // end by leaving.
        QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(m_home->dropArea(), &enter);
        // Qt delivers the drop only to a widget that accepted the drag, so without this the zone
        // would light up and still take nothing.
        QVERIFY(enter.isAccepted());
        QVERIFY(m_home->isDragging());
        // The screen and the zone each report the state, and both must change on entering and on
        // leaving.
        QVERIFY(m_home->dropZone()->isDragging());
        QDragLeaveEvent leave;
        QCoreApplication::sendEvent(m_home->dropArea(), &leave);
        QVERIFY(!m_home->isDragging());
        QVERIFY(!m_home->dropZone()->isDragging());
        QCOMPARE(h->stack->depth(), 1);
    }

    void dragWithoutFilesIsRefused()
    {
        QMimeData mime;
        mime.setText(QStringLiteral("just text"));
        QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(m_home->dropArea(), &enter);
        QVERIFY(!enter.isAccepted());
        QVERIFY(!m_home->isDragging());
    }

    void browseAnsweredSelectsTheChosenFiles()
    {
        const QString a = file(QStringLiteral("a.mp4"), 10);
        const QString b = file(QStringLiteral("b.mov"), 20);
        // One dialog answer with three paths, the middle one empty. The empty path must be passed
        // over, so that b.mov is the only additional file.
        m_dialogs.filesAnswers = {{a, QString(), b}};
        QTest::mouseClick(m_home->dropZone()->browseButton(), Qt::LeftButton);

        QCOMPARE(m_dialogs.askedFileExtensions.size(), 1);
        QCOMPARE(m_dialogs.askedFileExtensions.first().join(QStringLiteral(", ")), kSupported);
        QCOMPARE(h->cubit.state().selectedFilePath, std::optional<QString>(a));
        // 10 is the length of a.mp4; b.mov has 20 bytes, so a size taken from the wrong file would
        // show.
        QCOMPARE(h->cubit.state().selectedFileSizeBytes, std::optional<qint64>(10));
        QCOMPARE(h->cubit.state().additionalFilePaths, QStringList{b});
        QCOMPARE(h->stack->depth(), 2);
    }

    // The home screen opens with the focus on Browse Files, and any of the keys that press a button opens the
    // dialog, once.
    void keysOnBrowseFilesOpenTheDialog_data()
    {
        QTest::addColumn<int>("key");
        QTest::newRow("return") << int(Qt::Key_Return);
        QTest::newRow("enter") << int(Qt::Key_Enter);
        QTest::newRow("space") << int(Qt::Key_Space);
    }

    void keysOnBrowseFilesOpenTheDialog()
    {
        QFETCH(int, key);
        QVERIFY(QTest::qWaitForWindowActive(h->stack.get()));
        QPushButton *browse = m_home->dropZone()->browseButton();
        // The focus arrives only after the window has become active, hence the polling. The test
        // sets no focus itself: the screen has to do it.
        QTRY_COMPARE(QApplication::focusWidget(), browse);
        const QString a = file(QStringLiteral("a.mp4"), 10);
        // The answer must be in place before the key press, because the dialog is asked while the
        // press is being handled.
        m_dialogs.filesAnswers = {{a}};
        QTest::keyClick(browse, Qt::Key(key));
        // Counts the dialogs, so a press that is handled twice, once by the button and once by the
        // screen, would fail here.
        QCOMPARE(m_dialogs.askedFileExtensions.size(), 1);
        QCOMPARE(h->cubit.state().selectedFilePath, std::optional<QString>(a));
        QCOMPARE(h->stack->depth(), 2);
    }

    void browseCancelledChangesNothingNotEvenTheMessage()
    {
        drop({file(QStringLiteral("notes.txt"))});
        const QString before = m_home->message();
        // No answer was scripted and init() emptied the list, so the dialog returns without files,
        // as after a cancel.
        QTest::mouseClick(m_home->dropZone()->browseButton(), Qt::LeftButton);
        QCOMPARE(m_dialogs.askedFileExtensions.size(), 1);
        QCOMPARE(m_home->message(), before);
        QVERIFY(!h->cubit.state().selectedFilePath);
        QCOMPARE(h->stack->depth(), 1);
    }

    // The note on Home is covered by the next screen at once; the next screen names the files.
    void skippedFilesAreNamedOnTheNextScreen()
    {
        // Refused and supported files alternate, which shows that each group keeps its own drop
        // order.
        drop({file(QStringLiteral("notes.txt")), file(QStringLiteral("a.mp4")), file(QStringLiteral("b.mov")),
              file(QStringLiteral("photo.jpeg"))});
        auto *details = qobject_cast<MediaDetailsScreen *>(h->stack->top());
        QVERIFY(details);
        QCOMPARE(details->skippedText(), QStringLiteral("Skipped: notes.txt — not a supported media file\n"
                                                        "Skipped: photo.jpeg — not a supported media file"));
        QVERIFY(details->findChild<QLabel *>(QStringLiteral("skippedFiles"))->isVisible());
        QCOMPARE(h->cubit.state().skippedFiles.size(), 2);

        // A later drop without rejected files names none.
        QTest::mouseClick(details->frame()->backButton(), Qt::LeftButton);
        drop({file(QStringLiteral("a.mp4"))});
        // Fetched again because the earlier pointer belongs to the screen that Back has just
        // closed.
        details = qobject_cast<MediaDetailsScreen *>(h->stack->top());
        QVERIFY(details);
        QCOMPARE(details->skippedText(), QString());
        QVERIFY(h->cubit.state().skippedFiles.isEmpty());
    }

    void messageIsStillThereAfterComingBack()
    {
        drop({file(QStringLiteral("notes.txt")), file(QStringLiteral("a.mp4"))});
        QCOMPARE(h->stack->depth(), 2);
        auto *details = h->stack->top()->findChild<PageFrame *>();
        QVERIFY(details);
        QTest::mouseClick(details->backButton(), Qt::LeftButton);
        QCOMPARE(h->stack->depth(), 1);
        // The same home screen object comes back instead of a fresh one, which is why its message
        // is still there.
        QCOMPARE(h->stack->top(), m_home);
        QCOMPARE(m_home->message(), skipped(QStringLiteral("notes.txt")));
        QVERIFY(m_home->findChild<QLabel *>(QStringLiteral("homeMessage"))->isVisible());
    }

    void messageIsInTheErrorColour()
    {
        drop({file(QStringLiteral("notes.txt"))});
        auto *label = m_home->findChild<QLabel *>(QStringLiteral("homeMessage"));
        // Style sheet colours reach the palette only when a widget is polished, so this is forced
        // before the colour is read.
        label->ensurePolished();
        // false has to match the value given to Theme::apply() in initTestCase(), or the colours
        // of another theme would be compared.
        QCOMPARE(label->palette().color(QPalette::WindowText), Theme::colors(false).error);
    }

    void texts()
    {
        // Checked on its own because the next line dereferences the same lookup.
        QVERIFY(m_home->findChild<QLabel *>(QStringLiteral("dropZoneTitle")));
        QCOMPARE(m_home->findChild<QLabel *>(QStringLiteral("dropZoneTitle"))->text(),
                 QStringLiteral("Drag & Drop your media files here"));
        QCOMPARE(m_home->findChild<QLabel *>(QStringLiteral("dropZoneHint"))->text(),
                 QStringLiteral("Supports ") + kSupported);
        QCOMPARE(m_home->dropZone()->browseButton()->text(), QStringLiteral("Browse Files"));
        QCOMPARE(m_home->dropZone()->browseButton()->accessibleName(), QStringLiteral("Browse Files"));
        // The stack is 1000 pixels wide here, so this shows that the area stops growing with the
        // window.
        QVERIFY(m_home->dropArea()->width() <= 640);
    }
};

QTEST_MAIN(TestHomeScreen)
#include "tst_home_screen.moc"
