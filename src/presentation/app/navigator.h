#pragma once

#include "presentation/shared/screen_context.h"
#include "presentation/shared/screen_id.h"

#include <QObject>

class QWidget;

// The one place that knows every screen. It builds the screen a page asks for and puts it on the
// context's page stack: the results take the place of the run they show, a new job starts over
// from the home screen, and every other screen goes on top.
class Navigator : public QObject {
    Q_OBJECT
public:
    explicit Navigator(const ScreenContext &context, QObject *parent = nullptr);

    // The screen, listened to for where it wants to go next.
    QWidget *create(ScreenId screen);
    // Builds the screen and shows it.
    void go(ScreenId screen);

    // Listens to a screen built elsewhere.
    template <typename Screen> Screen *adopt(Screen *screen)
    {
        connect(screen, &Screen::navigationRequested, this, &Navigator::go);
        return screen;
    }

private:
    ScreenContext m_context;
};
