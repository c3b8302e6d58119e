#pragma once

#include <QString>
#include <QStringList>

#include <exception>
#include <optional>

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
// What an encoder's lines tell of why it failed.
struct EncoderFailure {
    // A plain sentence for the common causes (a full disk, a source that is gone or cannot be
    // read, a permission refused, memory run out); none for anything else.
    std::optional<QString> plain;
    // The encoder's own line that says the most: one naming a file it could not use, or else
    // its last error line; empty when it said nothing useful.
    QString line;
};
// ffmpeg names a file before its complaint: a path inside outputFolder is about the clips, the
// source path about the source; another file's trouble (a watermark image) gets no plain sentence.
EncoderFailure encoderFailure(const QStringList &outputLines, const QString &outputFolder, const QString &sourcePath);
// A progress record or statistics line: worth nothing once the run is over.
bool isEncoderProgress(const QString &line);
// The text with control and other unprintable characters removed, cut to a readable length.
QString printable(const QString &text);

} // namespace ErrorText
