/*
 * Turns exceptions and ffmpeg's output into short texts, and keeps no state between calls. For a
 * failed encode, encoderFailure reads the lines from the last to the first and looks for a known
 * cause. When it finds none, it falls back on encoderErrorLine, which takes the last line that is
 * not routine and contains a word of trouble. Both pass the lines through printable first.
 */
#include "core/error_text.h"

#include "core/errors.h"

#include <QCoreApplication>
#include <QDir>
#include <QRegularExpression>

namespace ErrorText {

// The two exception types of the program's own are tried first, for their message(); any other
// error gives its what(), and a blank one the general sentence.
QString forUser(const std::exception &error)
{
    if (const auto *user = dynamic_cast<const UserFacingException *>(&error)) return user->message();
    if (const auto *process = dynamic_cast<const ProcessException *>(&error)) return process->message();
    const QString text = QString::fromUtf8(error.what()).trimmed();
    if (text.isEmpty()) return QCoreApplication::translate("ErrorText", "Something went wrong.");
    return text;
}

// Rethrowing is the way to reach the exception behind the pointer. A null pointer gives an empty
// string, and a thrown object that is no std::exception gives the general sentence.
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
        // This clause stays ahead of the std::exception one because the first matching catch wins.
        return e.toString();
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("unknown error");
    }
}

namespace {

constexpr qsizetype kLongestLine = 300;

// Lines ffmpeg prints on every run, or that report progress: they never say what went wrong.
bool isRoutine(const QString &line)
{
    // "Conversion failed" is listed because its "fail" would pass soundsLikeAnError, and that
    // closing line would then be picked instead of the cause printed before it.
    static const QStringList prefixes{QStringLiteral("ffmpeg version"), QStringLiteral("Input #"),
                                      QStringLiteral("Output #"), QStringLiteral("Stream mapping"),
                                      QStringLiteral("Press [q]"), QStringLiteral("Conversion failed")};
    if (isEncoderProgress(line)) return true;
    for (const QString &prefix : prefixes) {
        if (line.startsWith(prefix)) return true;
    }
    return false;
}

bool soundsLikeAnError(const QString &line)
{
    // Matches parts of words, whatever their case: "refus" finds both "refused" and "Refusing".
    static const QRegularExpression words(
        QStringLiteral("error|invalid|fail|cannot|can't|could not|unable|no such|not found|not supported|"
                       "unsupported|denied|unknown|does not|incorrect|too many|too large|missing|not allowed|"
                       "no space|quota|refus|unrecognized|impossible|corrupt|supported|incompatible"),
        QRegularExpression::CaseInsensitiveOption);
    return words.match(line).hasMatch();
}

} // namespace

// The first line that matches, counted from the end, decides, and the walk stops there. With the
// source /v/a.mp4, "/v/a.mp4: No such file or directory" gives the sentence about a missing
// source, plus the line itself.
EncoderFailure encoderFailure(const QStringList &outputLines, const QString &outputFolder, const QString &sourcePath)
{
    const auto any = [](const QString &line, std::initializer_list<const char *> marks) {
        for (const char *mark : marks) {
            if (line.contains(QLatin1String(mark), Qt::CaseInsensitive)) return true;
        }
        return false;
    };
    const auto names = [](const QString &line, const QString &path) {
        // An empty path is ruled out first, since every string contains the empty one. Both
        // spellings are tried because ffmpeg may print C:\v\a.mp4 where Qt holds C:/v/a.mp4.
        return !path.isEmpty() && (line.contains(path) || line.contains(QDir::toNativeSeparators(path)));
    };
    const auto tr = [](const char *text) { return QCoreApplication::translate("ErrorText", text); };
    for (auto it = outputLines.crbegin(); it != outputLines.crend(); ++it) {
        const QString line = printable(*it);
        if (any(line, {"No space left on device", "Disk quota exceeded", "not enough space on the disk"}))
            return {tr("The disk is full. Free some space and run the job again."), line};
        if (any(line, {"Cannot allocate memory", "Out of memory", "Not enough memory"}))
            return {tr("The computer ran out of memory."), line};
        const bool clips = names(line, outputFolder);
        // A line that names both counts as being about the clips, which matters when the source
        // lies inside the output folder.
        const bool source = !clips && names(line, sourcePath);
        if (any(line, {"Permission denied", "Access is denied", "Operation not permitted"})) {
            if (clips) return {tr("Vorlane may not write into the job folder."), line};
            if (source) return {tr("Vorlane may not read the source file."), line};
            // Some other file was refused: the line is handed back without a sentence, and earlier
            // lines are not searched.
            return {std::nullopt, line};
        }
        if (any(line, {"No such file or directory", "cannot find the file", "cannot find the path"})) {
            if (clips) return {tr("The job folder is no longer there."), line};
            if (source) return {tr("The source file is no longer there: it was moved, renamed or deleted."), line};
            return {std::nullopt, line};
        }
        // Unlike the cases above, this one lets the walk go on to earlier lines when the source is
        // not named.
        if (source && any(line, {"Invalid data found when processing input"}))
            return {tr("The source file cannot be read: it may be damaged."), line};
        if (any(line, {"Input/output error"})) {
            if (source) return {tr("The source file cannot be read."), line};
            return {std::nullopt, line};
        }
    }
    return {std::nullopt, encoderErrorLine(outputLines)};
}

bool isEncoderProgress(const QString &line)
{
    // Matches key=value records without spaces, such as "fps=25.0". The statistics line "frame=
    // 120 fps= 25" has spaces and is caught by the prefix test below instead.
    static const QRegularExpression record(QStringLiteral("^[A-Za-z0-9_]+=\\S*$"));
    const QString trimmed = line.trimmed();
    if (trimmed.startsWith(QLatin1String("frame=")) || trimmed.startsWith(QLatin1String("size="))) return true;
    return record.match(trimmed).hasMatch();
}

QString printable(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        // Tabs are handled before isPrint(), which would drop them and join the words on either
        // side.
        if (c == QLatin1Char('\t'))
            out += QLatin1Char(' ');
        else if (c.isPrint())
            out += c;
    }
    out = out.trimmed();
    // The ellipsis counts towards the limit: 301 characters become at most 299 plus the ellipsis.
    if (out.size() > kLongestLine) out = out.left(kLongestLine - 1).trimmed() + QChar(0x2026);
    return out;
}

QString encoderErrorLine(const QStringList &outputLines)
{
    // "[libx264 @ 0x55d0c3a1e2c0] ..." : the address means nothing to anyone.
    static const QRegularExpression address(QStringLiteral("\\s*@\\s*0x[0-9A-Fa-f]+"));
    for (auto it = outputLines.crbegin(); it != outputLines.crend(); ++it) {
        // Indented lines belong to the banner and the stream listing.
        if (it->isEmpty() || it->front().isSpace()) continue;
        QString line = printable(*it);
        if (line.isEmpty() || isRoutine(line) || !soundsLikeAnError(line)) continue;
        // Also takes the space before the @, so "[libx264 @ 0x55d0] error" becomes "[libx264]
        // error".
        line.remove(address);
        return line;
    }
    return {};
}

QString withEncoderLine(const QString &sentence, const QStringList &outputLines)
{
    const QString line = encoderErrorLine(outputLines);
    if (line.isEmpty()) return sentence;
    // Passing both texts to one arg() call fills the places in a single pass, so a "%2" inside the
    // sentence is left as it is.
    return QCoreApplication::translate("ErrorText", "%1 ffmpeg said: %2").arg(sentence, line);
}

} // namespace ErrorText
