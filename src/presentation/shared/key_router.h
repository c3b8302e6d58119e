#pragma once

#include <QObject>

// Decides, before the pages' window-wide shortcuts see it, which widget a Return, Enter or Escape
// belongs to, the same way on every page:
// - while a popup is open (a drop-down list, a completer, a menu) the key is the popup's: it closes
//   the popup and does nothing else, even though the popup is gone by the time shortcuts are matched;
// - Return and Enter on a focused button press that button, once.
// Anything else goes on to the page (its Enter presses the primary button, its Escape goes back).
class KeyRouter : public QObject {
    Q_OBJECT
public:
    // Watches the whole application from now on; calling it again changes nothing.
    static void install();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit KeyRouter(QObject *parent);
};
