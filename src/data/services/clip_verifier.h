#pragma once

#include <QCoreApplication>
#include <QString>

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
        // Why the clip is not a real clip; empty when written.
        QString reason;
    };

    // Every output line of one clip's encoder run, in order.
    void lineSeen(const QString &line);
    // Forgets what the previous clip's run printed.
    void reset();

    // encoderReport is the failure text made from the run's last lines; it is used as the reason
    // of a non-zero exit, behind a plainer sentence where the cause is known.
    Verdict judge(int exitCode, const QString &outputPath, const QString &encoderReport) const;
    // A clip of a run that writes several: the muxer has named it as closed, so it is complete
    // unless a write failed since reset(); the file must still be there and hold something.
    Verdict judgeClosedClip(const QString &outputPath) const;
    // The muxer of such a run names a clip it could not finish ("Failure occurred when ending
    // segment '<path>'"), possibly only after naming it as closed: the clip's path and the reason.
    static std::optional<std::pair<QString, QString>> failedClosing(const QString &line);

private:
    static Verdict judgeFile(const QString &outputPath);

    bool m_progressEnded = false;
    bool m_nothingWritten = false;
    QString m_writeError;
    QString m_containerRefusal;
};
