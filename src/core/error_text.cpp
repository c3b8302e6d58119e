#include "core/error_text.h"

#include "core/errors.h"

#include <QCoreApplication>

namespace ErrorText {

QString forUser(const std::exception &error)
{
    if (const auto *user = dynamic_cast<const UserFacingException *>(&error)) return user->message();
    if (const auto *process = dynamic_cast<const ProcessException *>(&error)) return process->message();
    const QString text = QString::fromUtf8(error.what()).trimmed();
    if (text.isEmpty()) return QCoreApplication::translate("ErrorText", "Something went wrong.");
    return text;
}

QString forUser(const std::exception_ptr &error)
{
    if (!error) return {};
    try {
        std::rethrow_exception(error);
    } catch (const std::exception &e) {
        return forUser(e);
    } catch (...) {
        return QCoreApplication::translate("ErrorText", "Something went wrong.");
    }
}

QString forDiagnostics(const std::exception_ptr &error)
{
    if (!error) return {};
    try {
        std::rethrow_exception(error);
    } catch (const UserFacingException &e) {
        return e.toString();
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("unknown error");
    }
}

} // namespace ErrorText
