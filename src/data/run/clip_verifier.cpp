/*
 * Gathers evidence from the encoder's output while it runs and turns it, together with the exit
 * code and the file on disk, into a verdict. Each line goes through lineSeen, which sets flags and
 * keeps the first telling line of each kind; the judging methods only read that state. It builds
 * up until reset, so a mark left from one clip would also fail the next. The static failedClosing
 * works from a single line and touches none of it.
 */
#include "data/run/clip_verifier.h"

#include "core/error_text.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QStringList>

namespace {

bool containsAny(const QString &line, const QStringList &needles)
{
    for (const QString &needle : needles) {
        if (line.contains(needle, Qt::CaseInsensitive)) return true;
    }
    return false;
}

// What ffmpeg prints when the muxer could not write (a full disk, a removed drive, a quota).
const QStringList &writeErrorMarks()
{
    static const QStringList marks{QStringLiteral("Error writing trailer"),
                                   QStringLiteral("Failure occurred when ending segment"),
                                   QStringLiteral("av_interleaved_write_frame()"),
                                   QStringLiteral("Error muxing a packet"),
                                   QStringLiteral("Error submitting a packet to the muxer"),
                                   QStringLiteral("Error closing file"),
                                   QStringLiteral("No space left on device"),
                                   QStringLiteral("Disk quota exceeded")};
    return marks;
}

// What ffmpeg prints when the output container cannot hold a stream as it is.
const QStringList &containerRefusalMarks()
{
    static const QStringList marks{QStringLiteral("Could not find tag for codec"),
                                   QStringLiteral("not currently supported in container"),
                                   QStringLiteral("incompatible with output codec id"),
                                   QStringLiteral("are supported for WebM"),
                                   QStringLiteral("codec not supported by"),
                                   QStringLiteral("Subtitle codec")};
    return marks;
}

} // namespace

void ClipVerifier::lineSeen(const QString &line)
{
    const QString trimmed = line.trimmed();
    if (trimmed == QStringLiteral("progress=end")) m_progressEnded = true;
    if (trimmed.startsWith(QStringLiteral("Output file is empty"))) m_nothingWritten = true;
    // The first match is kept, so later messages cannot replace it. A line about a segment that
    // failed to end matches here too, so judgeClosedClip then refuses clips until reset.
    if (m_writeError.isEmpty() && containsAny(trimmed, writeErrorMarks())) m_writeError = trimmed;
    if (m_containerRefusal.isEmpty() && containsAny(trimmed, containerRefusalMarks())) m_containerRefusal = trimmed;
}

// Assigning a fresh object also clears fields added later.
void ClipVerifier::reset()
{
    *this = ClipVerifier();
}

ClipVerifier::Verdict ClipVerifier::judge(int exitCode, const QString &outputPath, const QStringList &encoderLines,
                                          const QString &sourcePath) const
{
    const QString extension = QFileInfo(outputPath).suffix().toLower();
    if (exitCode != 0) {
        // A refusal counts only when the exit code is not 0, and goes before a write error because
        // it names a more specific cause.
        if (!m_containerRefusal.isEmpty()) {
            return {false, tr("A .%1 file cannot hold one of the source's streams as it is.").arg(extension),
                    ErrorText::encoderErrorLine({m_containerRefusal})};
        }
        if (!m_writeError.isEmpty()) return writeFailed(tr("The clip could not be written."), m_writeError, outputPath);
        const ErrorText::EncoderFailure failure =
            ErrorText::encoderFailure(encoderLines, QFileInfo(outputPath).absolutePath(), sourcePath);
        return {false, failure.plain.value_or(tr("ffmpeg could not make this clip.")), failure.line};
    }
    if (!m_writeError.isEmpty())
        return writeFailed(tr("The clip could not be written completely."), m_writeError, outputPath);
    // Exit code 0 is not enough: the run must print its progress, or even a complete clip is
    // refused here.
    if (!m_progressEnded) return {false, tr("ffmpeg ended before it reported the clip as finished."), {}};
    if (m_nothingWritten)
        return {false, tr("The clip holds nothing that can be played: no frame or sound falls in its time range."), {}};
    return judgeFile(outputPath);
}

ClipVerifier::Verdict ClipVerifier::judgeClosedClip(const QString &outputPath) const
{
    // The end of progress is not asked for, since the encoder may still be busy with later clips.
    if (!m_writeError.isEmpty())
        return writeFailed(tr("The clip could not be written completely."), m_writeError, outputPath);
    return judgeFile(outputPath);
}

std::optional<std::pair<QString, ClipVerifier::Verdict>> ClipVerifier::failedClosing(const QString &line)
{
    static const QString mark = QStringLiteral("Failure occurred when ending segment '");
    const qsizetype at = line.indexOf(mark);
    // The last quote is taken so that a path with an apostrophe stays whole: for a'b.mp4 in a line
    // starting with the 38-character mark, end is 45 and the length 45 - 0 - 38 = 7. Without a
    // closing quote this finds the mark's own quote, at 37, and the check below gives no answer.
    const qsizetype end = line.lastIndexOf(QLatin1Char('\''));
    if (at < 0 || end < at + mark.size()) return std::nullopt;
    const QString path = line.mid(at + mark.size(), end - at - mark.size());
    return std::pair{path, writeFailed(tr("The clip could not be written completely."), line.trimmed(), path)};
}

ClipVerifier::Verdict ClipVerifier::writeFailed(const QString &sentence, const QString &line, const QString &outputPath)
{
    const ErrorText::EncoderFailure failure = ErrorText::encoderFailure({line}, QFileInfo(outputPath).absolutePath(), {});
    return {false, failure.plain.value_or(sentence), failure.line};
}

ClipVerifier::Verdict ClipVerifier::judgeFile(const QString &outputPath)
{
    const QFileInfo file(outputPath);
    // A folder at this path fails as well, not just a missing file.
    if (!file.isFile()) return {false, tr("ffmpeg reported success but the clip file does not exist."), {}};
    if (file.size() == 0) return {false, tr("ffmpeg reported success but the clip file is empty."), {}};
    // ClipByClipRun compares this size with the clip size limit.
    return {true, {}, {}, file.size()};
}
