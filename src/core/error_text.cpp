#include "core/error_text.h"

#include "core/errors.h"

#include <QCoreApplication>
#include <QRegularExpression>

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

namespace {

constexpr qsizetype kLongestLine = 300;

// Lines ffmpeg prints on every run, or that report progress: they never say what went wrong.
bool isRoutine(const QString &line)
{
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
    static const QRegularExpression words(
        QStringLiteral("error|invalid|fail|cannot|can't|could not|unable|no such|not found|not supported|"
                       "unsupported|denied|unknown|does not|incorrect|too many|too large|missing|not allowed|"
                       "no space|quota|refus|unrecognized|impossible|corrupt|supported|incompatible"),
        QRegularExpression::CaseInsensitiveOption);
    return words.match(line).hasMatch();
}

} // namespace

bool isEncoderProgress(const QString &line)
{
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
        if (c == QLatin1Char('\t'))
            out += QLatin1Char(' ');
        else if (c.isPrint())
            out += c;
    }
    out = out.trimmed();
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
        line.remove(address);
        return line;
    }
    return {};
}

QString withEncoderLine(const QString &sentence, const QStringList &outputLines)
{
    const QString line = encoderErrorLine(outputLines);
    if (line.isEmpty()) return sentence;
    return QCoreApplication::translate("ErrorText", "%1 ffmpeg said: %2").arg(sentence, line);
}

} // namespace ErrorText
