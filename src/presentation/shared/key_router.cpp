#include "presentation/shared/key_router.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QPointer>

namespace {

bool isEnter(const QKeyEvent *key)
{
    return key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
}

// A plain Return, Enter or Escape: the keypad flag comes with Enter, nothing else may.
bool isRoutedKey(const QKeyEvent *key)
{
    if ((key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) return false;
    return isEnter(key) || key->key() == Qt::Key_Escape;
}

QAbstractButton *focusedButton(QObject *receiver)
{
    auto *button = qobject_cast<QAbstractButton *>(receiver);
    if (!button || button != QApplication::focusWidget()) return nullptr;
    return button->isEnabled() && button->isVisible() ? button : nullptr;
}

} // namespace

KeyRouter::KeyRouter(QObject *parent) : QObject(parent) {}

void KeyRouter::install()
{
    static QPointer<KeyRouter> router;
    if (router || !qApp) return;
    router = new KeyRouter(qApp);
    qApp->installEventFilter(router);
}

bool KeyRouter::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::ShortcutOverride && event->type() != QEvent::KeyPress)
        return QObject::eventFilter(watched, event);
    auto *key = static_cast<QKeyEvent *>(event);
    if (!isRoutedKey(key)) return QObject::eventFilter(watched, event);

    if (event->type() == QEvent::ShortcutOverride) {
        // Accepting the override keeps the window's shortcuts out of it; the popup (or the button)
        // still gets the key. A drop-down list closes on the override itself, so the popup has to be
        // asked for now, not when the shortcuts are matched.
        if (QApplication::activePopupWidget() || (isEnter(key) && focusedButton(watched))) key->accept();
        return QObject::eventFilter(watched, event);
    }

    if (isEnter(key) && !QApplication::activePopupWidget()) {
        if (QAbstractButton *button = focusedButton(watched)) {
            // Taken here, so a button that presses itself on Enter (a dialog's) does not press twice.
            button->click();
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}
