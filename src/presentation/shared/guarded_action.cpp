/*
 * Calls the action, logs whatever it throws under the caller's label and returns false;
 * UserFacingException is caught ahead of the general handlers so that its own text is logged.
 */
#include "presentation/shared/guarded_action.h"

#include "core/errors.h"

#include <QtDebug>

#include <exception>

bool runGuarded(const char *what, const std::function<void()> &action)
{
    try {
        action();
        return true;
    } catch (const UserFacingException &e) {
        qWarning().noquote() << what << "failed:" << e.toString();
    } catch (const std::exception &e) {
        qWarning().noquote() << what << "failed:" << e.what();
    } catch (...) {
        qWarning().noquote() << what << "failed with an unknown error";
    }
    return false;
}
