#include "presentation/shared/page_stack.h"

#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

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
        auto *back = new QPushButton(QStringLiteral("Back"), top);
        stack.push(top);
        QString seenAfterPop;
        // The handler still touches its page after popping it; the page must outlive the handler.
        connect(back, &QPushButton::clicked, &stack, [&] {
            stack.pop();
            seenAfterPop = back->text();
        });
        back->click();
        QCOMPARE(seenAfterPop, QStringLiteral("Back"));
        QCOMPARE(stack.depth(), 1);
    }
};

QTEST_MAIN(TestPageStack)
#include "tst_page_stack.moc"
