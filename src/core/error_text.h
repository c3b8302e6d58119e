#pragma once

#include <QString>

#include <exception>

// The one place where an error becomes text: a plain sentence for the person, and the full
// text for the diagnostic output.
namespace ErrorText {

// One sentence for the user, without type names or program internals.
QString forUser(const std::exception_ptr &error);
QString forUser(const std::exception &error);
// Everything known about the error, for the diagnostic output.
QString forDiagnostics(const std::exception_ptr &error);

} // namespace ErrorText
