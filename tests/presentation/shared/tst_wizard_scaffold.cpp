/*
 * Checks the frame around a wizard step: its title, scrolling body, Back and Continue buttons and
 * keys. Tests build a Fixture, which puts the scaffold above a home page on a shown PageStack,
 * then click or type and read the outcome. Going back shows as a stack depth falling from 2 to 1,
 * going on as a counter raised by the action. Continue works only while an action is set, and Back
 * pops the page unless something listens to backRequested.
 */
#include "presentation/shared/page_stack.h"
#include "presentation/shared/theme.h"
#include "presentation/shared/wizard_scaffold.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <stdexcept>

class TestWizardScaffold : public QObject {
    Q_OBJECT

private:
    struct Fixture {
        PageStack stack;
        QWidget *home = new QWidget;
        QLineEdit *edit = nullptr;
        WizardScaffold *page = nullptr;
        int continued = 0;

        Fixture()
        {
            auto *body = new QWidget;
            edit = new QLineEdit(body);
            edit->setAccessibleName(QStringLiteral("Edit"));
            (new QVBoxLayout(body))->addWidget(edit);
            page = new WizardScaffold(QStringLiteral("Split Configuration"), body);
            // Home goes in first: the stack does not pop its bottom page, so without it Back would
            // have nothing to show.
            stack.push(home);
            stack.push(page);
            stack.resize(1000, 720);
            stack.show();
            stack.activateWindow();
        }
    };

private slots:
    void initTestCase() { Theme::apply(*qApp, false); }

    void layoutAndTexts()
    {
        Fixture f;
        QVERIFY(f.page->findChild<QLabel *>());
        QCOMPARE(f.page->findChild<QLabel *>()->text(), QStringLiteral("Split Configuration"));
        QCOMPARE(f.page->backButton()->text(), QStringLiteral("Back"));
        QCOMPARE(f.page->backButton()->property("variant").toString(), QStringLiteral("outlined"));
        QCOMPARE(f.page->continueButton()->property("variant").toString(), QStringLiteral("filled"));
        QVERIFY(f.page->backButton()->geometry().center().x() < f.page->continueButton()->geometry().center().x());
        QVERIFY(f.page->backButton()->isEnabled());
        // The body scrolls and keeps 24 pixels to the window's edges.
        auto *scroll = f.page->findChild<QScrollArea *>();
        QVERIFY(scroll && scroll->isAncestorOf(f.page->body()));
        QCOMPARE(f.page->body()->geometry().left(), 24);
        QCOMPARE(f.page->body()->geometry().top(), 24);
        QVERIFY(!f.page->backButton()->accessibleName().isEmpty());
    }

    void continueIsDisabledWithoutAnAction()
    {
        Fixture f;
        QVERIFY(!f.page->continueButton()->isEnabled());
        f.page->setContinueAction(QStringLiteral("Continue"), [&f] { ++f.continued; });
        QVERIFY(f.page->continueButton()->isEnabled());
        QCOMPARE(f.page->continueButton()->text(), QStringLiteral("Continue"));
        QCOMPARE(f.page->continueButton()->accessibleName(), QStringLiteral("Continue"));
        QTest::mouseClick(f.page->continueButton(), Qt::LeftButton);
        QCOMPARE(f.continued, 1);
        // An empty action takes the old one away and disables the button again.
        f.page->setContinueAction(QStringLiteral("Continue"), {});
        QVERIFY(!f.page->continueButton()->isEnabled());
    }

    void backPopsThePage()
    {
        Fixture f;
        QTest::mouseClick(f.page->backButton(), Qt::LeftButton);
        QCOMPARE(f.stack.depth(), 1);
        QCOMPARE(f.stack.top(), f.home);
    }

    void backCanBeTakenOverByTheScreen()
    {
        Fixture f;
        // The spy is itself a listener on backRequested. That connection alone makes the
        // difference from the test above: the click is reported once and the page stays.
        QSignalSpy back(f.page, &WizardScaffold::backRequested);
        QTest::mouseClick(f.page->backButton(), Qt::LeftButton);
        QCOMPARE(back.size(), 1);
        QCOMPARE(f.stack.depth(), 2);
    }

    void keys()
    {
        Fixture f;
        // The edit can take the focus only in an active window.
        QVERIFY(QTest::qWaitForWindowActive(&f.stack));
        f.edit->setFocus();
        QTest::keyClick(f.edit, Qt::Key_Return); // disabled continue: nothing
        QCOMPARE(f.continued, 0);
        f.page->setContinueAction(QStringLiteral("Continue"), [&f] { ++f.continued; });
        // Return and Enter are separate key codes, for the main keyboard and the keypad; each must
        // run the action once, giving 2.
        QTest::keyClick(f.edit, Qt::Key_Return);
        QTest::keyClick(f.edit, Qt::Key_Enter);
        QCOMPARE(f.continued, 2);
        // Nothing is connected to backRequested here, so Escape pops the page.
        QTest::keyClick(f.edit, Qt::Key_Escape);
        QCOMPARE(f.stack.depth(), 1);
    }

    void altLeftGoesBack()
    {
        Fixture f;
        QVERIFY(QTest::qWaitForWindowActive(&f.stack));
        f.edit->setFocus();
        // The key is sent to the line edit, where Left alone would move the cursor; with Alt it
        // must reach the page and go back.
        QTest::keyClick(f.edit, Qt::Key_Left, Qt::AltModifier);
        QCOMPARE(f.stack.depth(), 1);
    }

    void errorEscapingTheActionIsLoggedAndTheAppGoesOn()
    {
        Fixture f;
        f.page->setContinueAction(QStringLiteral("Continue"), [] { throw std::runtime_error("disk on fire"); });
        // Must come before the click, as it announces the warning to expect. The test fails if no
        // warning matching the text appears.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("disk on fire")));
        QTest::mouseClick(f.page->continueButton(), Qt::LeftButton);
        // The failed action stays set, so the user can press Continue again, and the page has not
        // been left.
        QVERIFY(f.page->continueButton()->isEnabled());
        QCOMPARE(f.stack.depth(), 2);
    }
};

// Creates the QApplication that initTestCase reaches through qApp, then runs the private slots.
QTEST_MAIN(TestWizardScaffold)
#include "tst_wizard_scaffold.moc"
