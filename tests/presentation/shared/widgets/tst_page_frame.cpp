/*
 * Drives a real PageFrame inside a PageStack with simulated clicks and keys, and checks what its
 * buttons, Enter, Escape and Alt+Left do. Most tests build their own Fixture, which pushes a home
 * page and then the frame under test, so a stack depth of 2 means the page is still there and 1
 * means it was left. Counters in the fixture tell which button's action ran. Tests that send keys
 * first wait for the window to become active, because keyboard focus depends on it.
 */
#include "presentation/shared/page_stack.h"
#include "presentation/shared/theme.h"
#include "presentation/shared/widgets/page_frame.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>
#include <QVBoxLayout>

#include <stdexcept>

class TestPageFrame : public QObject {
    Q_OBJECT

private:
    // The lambdas set up in here capture this, so a fixture has to stay where it was built, as a
    // local of one test.
    struct Fixture {
        PageStack stack;
        QWidget *home = new QWidget;
        QLineEdit *edit = nullptr;
        QComboBox *list = nullptr;
        QPushButton *browse = nullptr;
        PageFrame *page = nullptr;
        int continued = 0;
        int browsed = 0;

        Fixture()
        {
            auto *body = new QWidget;
            auto *layout = new QVBoxLayout(body);
            edit = new QLineEdit(body);
            edit->setAccessibleName(QStringLiteral("Edit"));
            list = new QComboBox(body);
            // The first item added to an empty combo box becomes the current one, so the list
            // starts at "Original" and one step down reaches "Reel".
            list->addItems({QStringLiteral("Original"), QStringLiteral("Reel"), QStringLiteral("Square")});
            browse = new QPushButton(QStringLiteral("Browse"), body);
            // The body is the context object, so the connection ends when the body is destroyed.
            QObject::connect(browse, &QPushButton::clicked, body, [this] { ++browsed; });
            layout->addWidget(edit);
            layout->addWidget(list);
            layout->addWidget(browse);
            page = new PageFrame(QStringLiteral("Split Configuration"), body);
            page->setBackVisible(true);
            // An empty function gives the button its text but leaves it disabled; tests that need
            // it to work call canContinue().
            page->setPrimaryAction(QStringLiteral("Continue"), {});
            // The home page goes in first so that going back has a page to reveal.
            stack.push(home);
            stack.push(page);
            stack.resize(1000, 720);
            stack.show();
            // This only asks for activation, which may come later; hence the
            // qWaitForWindowActive() calls in the key tests.
            stack.activateWindow();
        }

        void canContinue()
        {
            page->setPrimaryAction(QStringLiteral("Continue"), [this] { ++continued; });
        }
    };

private slots:
    void initTestCase() { Theme::apply(*qApp, false); }

    void layoutAndTexts()
    {
        Fixture f;
        QCOMPARE(f.page->title(), QStringLiteral("Split Configuration"));
        // findChild() without a name returns the first label it meets, which has to be the title;
        // the fixture's body adds no label of its own.
        QCOMPARE(f.page->findChild<QLabel *>()->text(), QStringLiteral("Split Configuration"));
        QCOMPARE(f.page->backButton()->text(), QStringLiteral("Back"));
        QCOMPARE(f.page->backButton()->property("variant").toString(), QStringLiteral("outlined"));
        QCOMPARE(f.page->primaryButton()->property("variant").toString(), QStringLiteral("filled"));
        QVERIFY(f.page->backButton()->geometry().center().x() < f.page->primaryButton()->geometry().center().x());
        QVERIFY(f.page->backButton()->isEnabled());
        // The body scrolls and keeps 24 pixels to the window's edges.
        QVERIFY(f.page->scrollArea()->isAncestorOf(f.page->body()));
        QCOMPARE(f.page->body()->geometry().left(), 24);
        QCOMPARE(f.page->body()->geometry().top(), 24);
        QVERIFY(!f.page->backButton()->accessibleName().isEmpty());
    }

    void barShowsOnlyWhatThePageOffers()
    {
        PageFrame bare(QStringLiteral("Processing"), new QWidget);
        bare.resize(600, 400);
        bare.show();
        // isVisibleTo() tells whether a widget would show if the page did, so the answer does not
        // depend on when the window system maps the window.
        QVERIFY(!bare.backButton()->isVisibleTo(&bare));
        QVERIFY(!bare.primaryButton()->isVisibleTo(&bare));
        // The button's parent is checked as well: with nothing to offer, the strip around the
        // buttons is hidden too.
        QVERIFY(!bare.backButton()->parentWidget()->isVisibleTo(&bare));

        auto *cancel = new QPushButton(QStringLiteral("Cancel"));
        bare.addAction(cancel);
        // This holds only if the widgets between the button and the page are shown too, so adding
        // an action has brought the bar back.
        QVERIFY(cancel->isVisibleTo(&bare));
        bare.setPrimaryAction(QStringLiteral("View Results"), [] {});
        QVERIFY(cancel->geometry().right() < bare.primaryButton()->geometry().left());
        QVERIFY(!bare.backButton()->isVisibleTo(&bare));
    }

    void primaryIsDisabledWithoutAnAction()
    {
        Fixture f;
        QVERIFY(!f.page->primaryButton()->isEnabled());
        f.canContinue();
        QVERIFY(f.page->primaryButton()->isEnabled());
        QCOMPARE(f.page->primaryButton()->text(), QStringLiteral("Continue"));
        QCOMPARE(f.page->primaryButton()->accessibleName(), QStringLiteral("Continue"));
        QTest::mouseClick(f.page->primaryButton(), Qt::LeftButton);
        QCOMPARE(f.continued, 1);
        // The text is the same as before, so it is the empty function alone that disables the
        // button again.
        f.page->setPrimaryAction(QStringLiteral("Continue"), {});
        QVERIFY(!f.page->primaryButton()->isEnabled());
    }

    void backPopsThePageUnlessTheScreenTakesItOver()
    {
        Fixture f;
        int taken = 0;
        // A back action replaces the pop: the click is counted and the depth stays at 2. Setting
        // an empty function below brings the pop back.
        f.page->setBackAction([&taken] { ++taken; });
        QTest::mouseClick(f.page->backButton(), Qt::LeftButton);
        QCOMPARE(taken, 1);
        QCOMPARE(f.stack.depth(), 2);

        f.page->setBackAction({});
        QTest::mouseClick(f.page->backButton(), Qt::LeftButton);
        QCOMPARE(f.stack.depth(), 1);
        QCOMPARE(f.stack.top(), f.home);
    }

    // Enter goes on only from a field; on a button it presses that button (once). A key that an open
    // drop-down list takes (to pick or to close) does nothing else.
    void enterPressesTheFocusedButtonOrGoesOn_data()
    {
        // The first two columns say where the focus is and which key is pressed; the others are
        // the state expected afterwards. A depth of 1 means the page was popped.
        QTest::addColumn<QString>("focus");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("continued");
        QTest::addColumn<int>("browsed");
        QTest::addColumn<int>("depth");
        QTest::addColumn<QString>("listItem");
        const QString first = QStringLiteral("Original");
        const QString second = QStringLiteral("Reel");
        QTest::newRow("return in a field") << "edit" << int(Qt::Key_Return) << 1 << 0 << 2 << first;
        QTest::newRow("enter in a field") << "edit" << int(Qt::Key_Enter) << 1 << 0 << 2 << first;
        QTest::newRow("return on Browse") << "browse" << int(Qt::Key_Return) << 0 << 1 << 2 << first;
        QTest::newRow("enter on Browse") << "browse" << int(Qt::Key_Enter) << 0 << 1 << 2 << first;
        QTest::newRow("enter on Back") << "back" << int(Qt::Key_Enter) << 0 << 0 << 1 << first;
        QTest::newRow("return on Back") << "back" << int(Qt::Key_Return) << 0 << 0 << 1 << first;
        QTest::newRow("return on Continue") << "continue" << int(Qt::Key_Return) << 1 << 0 << 2 << first;
        // A closed list counts as a field here: Return continues and the chosen item stays.
        QTest::newRow("return on a closed list") << "list" << int(Qt::Key_Return) << 1 << 0 << 2 << first;
        QTest::newRow("return in an open list") << "open list" << int(Qt::Key_Return) << 0 << 0 << 2 << second;
        QTest::newRow("enter in an open list") << "open list" << int(Qt::Key_Enter) << 0 << 0 << 2 << second;
        // The test moves the highlight to "Reel" first, so "Original" shows that Escape dropped
        // it, and depth 2 that the same key did not also leave the page.
        QTest::newRow("escape in an open list") << "open list" << int(Qt::Key_Escape) << 0 << 0 << 2 << first;
    }

    void enterPressesTheFocusedButtonOrGoesOn()
    {
        QFETCH(QString, focus);
        QFETCH(int, key);
        Fixture f;
        QVERIFY(QTest::qWaitForWindowActive(&f.stack));
        f.canContinue();
        // Both "list" and "open list" end in "list" and start from the combo box; "continue" is
        // the name left for the last branch.
        QWidget *target = focus == QLatin1String("edit")     ? static_cast<QWidget *>(f.edit)
                          : focus == QLatin1String("browse") ? f.browse
                          : focus == QLatin1String("back")   ? f.page->backButton()
                          : focus.endsWith(QLatin1String("list")) ? static_cast<QWidget *>(f.list)
                                                                  : f.page->primaryButton();
        target->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), target);
        if (focus == QLatin1String("open list")) {
            f.list->showPopup();
            QTRY_VERIFY(f.list->view()->isVisible());
            QTest::keyClick(f.list->view(), Qt::Key_Down);
            // While the popup is open its view takes the keys, so the key under test goes there
            // and not to the combo box.
            target = f.list->view();
        }
        QTest::keyClick(target, Qt::Key(key));
        // Passes at once where no list was opened; otherwise it waits until the popup has closed.
        QTRY_VERIFY(!f.list->view()->isVisible());
        // Lets events still queued run before the counters are read, so that a second, unwanted
        // press would be counted.
        QCoreApplication::processEvents();
        QTEST(f.continued, "continued");
        QTEST(f.browsed, "browsed");
        QTEST(int(f.stack.depth()), "depth");
        QTEST(f.list->currentText(), "listItem");
    }

    void enterDoesNothingWhileThePrimaryIsDisabled()
    {
        Fixture f;
        QVERIFY(QTest::qWaitForWindowActive(&f.stack));
        f.edit->setFocus();
        // canContinue() was not called, so the primary button is still disabled and Enter has
        // nothing to run.
        QTest::keyClick(f.edit, Qt::Key_Return);
        QCOMPARE(f.continued, 0);
        QCOMPARE(f.stack.depth(), 2);
    }

    void escapeInAFieldStaysOnThePage()
    {
        Fixture f;
        QVERIFY(QTest::qWaitForWindowActive(&f.stack));
        f.edit->setFocus();
        f.edit->setText(QStringLiteral("12"));
        // The field swallows Escape: the page stays and the text is not cleared. From a button,
        // further down, the same key goes back.
        QTest::keyClick(f.edit, Qt::Key_Escape);
        QCOMPARE(f.stack.depth(), 2);
        QCOMPARE(f.edit->text(), QStringLiteral("12"));

        f.browse->setFocus();
        QTest::keyClick(f.browse, Qt::Key_Escape);
        QCOMPARE(f.stack.depth(), 1);
    }

    void altLeftGoesBack()
    {
        Fixture f;
        QVERIFY(QTest::qWaitForWindowActive(&f.stack));
        f.edit->setFocus();
        // Alt+Left leaves the page even from a text field, where Left alone would move the cursor.
        QTest::keyClick(f.edit, Qt::Key_Left, Qt::AltModifier);
        QCOMPARE(f.stack.depth(), 1);
    }

    void errorEscapingTheActionIsLoggedAndTheAppGoesOn()
    {
        Fixture f;
        f.page->setPrimaryAction(QStringLiteral("Continue"), [] { throw std::runtime_error("disk on fire"); });
        // This has to come before the click. It also makes the test fail if no warning with this
        // text appears.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("disk on fire")));
        QTest::mouseClick(f.page->primaryButton(), Qt::LeftButton);
        QVERIFY(f.page->primaryButton()->isEnabled());
        QCOMPARE(f.stack.depth(), 2);
    }
};

// The class is declared in a .cpp file, so the moc output has to be included after it.
QTEST_MAIN(TestPageFrame)
#include "tst_page_frame.moc"
