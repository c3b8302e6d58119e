#pragma once

#include <QCoreApplication>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

// Decides whether a clip the encoder has finished counts as written. ffmpeg can exit 0 after
// failing to write its trailer (a full disk) or after writing no packet at all, so the exit
// code alone is not enough: the verifier also reads the run's output lines and looks at the file.
class ClipVerifier {
    Q_DECLARE_TR_FUNCTIONS(ClipVerifier)

public:
    struct Verdict {
        bool written = false;
        // Why the clip is not a real clip, as a plain sentence; empty when written.
        QString reason;
        // The encoder's own last error line, where the sentence does not say it all.
        QString details;
        // The written clip's size, as checked.
        qint64 bytes = 0;
    };

    // Every output line of one clip's encoder run, in order.
    void lineSeen(const QString &line);
    // Forgets what the previous clip's run printed.
    void reset();

    // encoderLines are the run's last lines: a non-zero exit is explained from them, in a plain
    // sentence where the cause is a common one.
    Verdict judge(int exitCode, const QString &outputPath, const QStringList &encoderLines,
                  const QString &sourcePath = {}) const;
    // A clip of a run that writes several: the muxer has named it as closed, so it is complete
    // unless a write failed since reset(); the file must still be there and hold something.
    Verdict judgeClosedClip(const QString &outputPath) const;
    // The muxer of such a run names a clip it could not finish ("Failure occurred when ending
    // segment '<path>'"), possibly only after naming it as closed: the clip's path and the reason.
    static std::optional<std::pair<QString, Verdict>> failedClosing(const QString &line);

private:
    static Verdict judgeFile(const QString &outputPath);
    // The sentence for a clip whose writing failed, plainer where the line names a common cause.
    static Verdict writeFailed(const QString &sentence, const QString &line, const QString &outputPath);

    bool m_progressEnded = false;
    bool m_nothingWritten = false;
    QString m_writeError;
    QString m_containerRefusal;
};
