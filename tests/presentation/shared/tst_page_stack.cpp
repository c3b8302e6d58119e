/*
 * Checks how a PageStack shows, drops and focuses pages, with bare widgets standing in for real
 * screens. The early tests push, pop and replace pages, then compare depth, top page and current
 * widget. Pages due to be dropped are held in a QPointer, which turns null when the widget dies;
 * deletion comes after the call, so those checks wait with QTRY_VERIFY. The last test shows the
 * stack in an active window and looks at which widget holds the keyboard focus after a page
 * arrives.
 */
#include "presentation/shared/page_stack.h"
#include "presentation/shared/widgets/page_frame.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

class TestPageStack : public QObject {
    Q_OBJECT

private slots:
    void pushShowsThePageOnTop()
    {
        PageStack stack;
        auto *home = new QWidget;
        auto *next = new QWidget;
        QSignalSpy top(&stack, &PageStack::topChanged);
        stack.push(home);
        stack.push(next);
        QCOMPARE(stack.depth(), 2);
        QCOMPARE(stack.top(), next);
        QCOMPARE(stack.currentWidget(), next);
        QCOMPARE(top.size(), 2);
        // last() is the signal from the second push and first() its single checked argument, the
        // page now on top.
        QCOMPARE(top.last().first().value<QWidget *>(), next);
    }

    void popClosesTheTopPageButNeverTheBottomOne()
    {
        PageStack stack;
        auto *home = new QWidget;
        QPointer<QWidget> next = new QWidget;
        stack.push(home);
        stack.push(next);
        stack.pop();
        QCOMPARE(stack.depth(), 1);
        QCOMPARE(stack.top(), home);
        QCOMPARE(stack.currentWidget(), home);
        QTRY_VERIFY(next.isNull()); // deleted once control returns to the event loop
        // Only the home page is left, so this pop must change nothing: depth stays 1 and home
        // stays on top.
        stack.pop();
        QCOMPARE(stack.depth(), 1);
        QCOMPARE(stack.top(), home);
    }

    void replaceTopSwapsOnlyTheTopPage()
    {
        PageStack stack;
        auto *home = new QWidget;
        QPointer<QWidget> processing = new QWidget;
        auto *results = new QWidget;
        stack.push(home);
        stack.push(processing);
        stack.replaceTop(results);
        QCOMPARE(stack.depth(), 2);
        QCOMPARE(stack.widget(0), home);
        QCOMPARE(stack.top(), results);
        QTRY_VERIFY(processing.isNull());
    }

    void replaceAllLeavesOnlyTheNewPage()
    {
        PageStack stack;
        QList<QPointer<QWidget>> old;
        for (int i = 0; i < 4; ++i) {
            old << new QWidget;
            stack.push(old.last());
        }
        auto *fresh = new QWidget;
        stack.replaceAll(fresh);
        QCOMPARE(stack.depth(), 1);
        QCOMPARE(stack.top(), fresh);
        QCOMPARE(stack.currentWidget(), fresh);
        for (const QPointer<QWidget> &p : old)
            QTRY_VERIFY(p.isNull());
    }

    void aPageMayPopItselfFromItsOwnHandler()
    {
        PageStack stack;
        stack.push(new QWidget);
        auto *top = new QWidget;
        // The button is a child of the page, so deleting the page would delete it too.
        auto *back = new QPushButton(QStringLiteral("Back"), top);
        stack.push(top);
        QString seenAfterPop;
        // The handler still touches its page after popping it; the page must outlive the handler.
        connect(back, &QPushButton::clicked, &stack, [&] {
            stack.pop();
            seenAfterPop = back->text();
        });
        // click() runs the handler before it returns, so the pop is already done when the depth is
        // compared below, without an event loop turn in between.
        back->click();
        QCOMPARE(seenAfterPop, QStringLiteral("Back"));
        QCOMPARE(stack.depth(), 1);
    }

    // Arriving on a page, Enter must not mean "Back": the focus goes to the page's first input, else to
    // its primary button, else to no button at all.
    void arrivalFocus_data()
    {
        // "page" picks the branch that builds the page under test; "focus" names the widget that
        // must hold the focus afterwards.
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("focus");
        QTest::newRow("a field and a button") << "field" << "field";
        QTest::newRow("nothing to fill in") << "text" << "primary";
        QTest::newRow("nothing to fill in, primary disabled") << "text, disabled" << "no button";
        QTest::newRow("the frame inside a screen") << "screen" << "field";
        QTest::newRow("no frame (the home screen)") << "bare" << "button";
        QTest::newRow("coming back to a page left on Back") << "back to Back" << "field";
    }

    void arrivalFocus()
    {
        QFETCH(QString, page);
        QFETCH(QString, focus);
        PageStack stack;
        stack.resize(800, 600);
        stack.show();
        // QApplication::focusWidget() is null while no window of the application is active, so the
        // checks below need this wait.
        QVERIFY(QTest::qWaitForWindowActive(&stack));

        QLineEdit *field = nullptr;
        QPushButton *button = nullptr;
        PageFrame *frame = nullptr;
        // Builds a framed page and points the captured variables at its parts. A later call
        // overwrites frame, but field and button change only when withInput is true, so the order
        // of calls decides what the final checks compare with.
        const auto framed = [&](bool withInput, bool canGoOn) {
            auto *body = new QWidget;
            auto *layout = new QVBoxLayout(body);
            layout->addWidget(new QLabel(QStringLiteral("Media Information")));
            if (withInput) {
                field = new QLineEdit;
                button = new QPushButton(QStringLiteral("Browse"));
                layout->addWidget(field);
                layout->addWidget(button);
            }
            frame = new PageFrame(QStringLiteral("Page"), body);
            frame->setBackVisible(true);
            // An empty function as the action leaves the primary button disabled, as the "no
            // button" row needs.
            frame->setPrimaryAction(QStringLiteral("Continue"), canGoOn ? std::function<void()>([] {}) : nullptr);
            return frame;
        };

        // Lies below the page under test, so that page is reached from another one rather than
        // being the bottom of the stack.
        stack.push(framed(false, true));
        if (page == QLatin1String("field")) {
            stack.push(framed(true, true));
        } else if (page == QLatin1String("text")) {
            stack.push(framed(false, true));
        } else if (page == QLatin1String("text, disabled")) {
            stack.push(framed(false, false));
        } else if (page == QLatin1String("screen")) {
            auto *screen = new QWidget;
            auto *layout = new QVBoxLayout(screen);
            // The hidden frame comes first in the layout and has an enabled primary button; focus
            // must pass it over and go to the field of the visible frame.
            PageFrame *hidden = framed(false, true);
            layout->addWidget(hidden);
            hidden->hide();
            layout->addWidget(framed(true, true));
            stack.push(screen);
        } else if (page == QLatin1String("bare")) {
            auto *bare = new QWidget;
            auto *layout = new QVBoxLayout(bare);
            layout->addWidget(new QLabel(QStringLiteral("Vorlane")));
            button = new QPushButton(QStringLiteral("Browse Files"));
            layout->addWidget(button);
            stack.push(bare);
        } else {
            // After the second framed() call below, frame belongs to the page that gets popped,
            // while field still belongs to this one. That is why the Back button is fetched before
            // that call.
            stack.push(framed(true, true));
            QWidget *left = frame->backButton();
            left->setFocus();
            QTRY_COMPARE(QApplication::focusWidget(), left);
            stack.push(framed(false, true));
            // Arriving on the new page must already have taken the focus off the old Back button;
            // the pop then checks that it does not return there.
            QVERIFY(QApplication::focusWidget() != left);
            stack.pop();
        }

        QWidget *focused = QApplication::focusWidget();
        QVERIFY(focused);
        // isAncestorOf() is false for the widget itself, so a focused page is accepted by the
        // second comparison.
        QVERIFY(stack.top()->isAncestorOf(focused) || stack.top() == focused);
        if (focus == QLatin1String("field")) QCOMPARE(focused, field);
        if (focus == QLatin1String("button")) QCOMPARE(focused, button);
        if (focus == QLatin1String("primary")) QCOMPARE(focused, frame->primaryButton());
        // Any focused widget that is not a button passes here; on failure its class name is
        // printed.
        if (focus == QLatin1String("no button")) QVERIFY2(!qobject_cast<QAbstractButton *>(focused), focused->metaObject()->className());
    }
};

QTEST_MAIN(TestPageStack)
#include "tst_page_stack.moc"
