#pragma once

#include <QString>
#include <QStringList>

#include <exception>

// The one place where an error becomes text: a plain sentence for the person, and the full
// text for the diagnostic output.
namespace ErrorText {

// One sentence for the user, without type names or program internals.
QString forUser(const std::exception_ptr &error);
QString forUser(const std::exception &error);
// Everything known about the error, for the diagnostic output.
QString forDiagnostics(const std::exception_ptr &error);

// The last line of an encoder's output that names what went wrong, without the banner, the
// progress records, object addresses or control characters; empty when no line says more than
// the sentence it would follow.
QString encoderErrorLine(const QStringList &outputLines);
// The sentence, followed by the encoder's own last error line where there is one.
QString withEncoderLine(const QString &sentence, const QStringList &outputLines);
// A progress record or statistics line: worth nothing once the run is over.
bool isEncoderProgress(const QString &line);
// The text with control and other unprintable characters removed, cut to a readable length.
QString printable(const QString &text);

} // namespace ErrorText
