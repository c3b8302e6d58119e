#pragma once

#include "core/platform/ffmpeg_binary_locator.h"
#include "data/analyze/pause_finder.h"
#include "data/platform/process_runner.h"
#include "domain/repositories/break_finding.h"

#include <QByteArrayView>
#include <QCoreApplication>
#include <QPromise>
#include <QStringList>

#include <chrono>
#include <memory>
#include <optional>

// Finds pauses and changes of scene with the encoder program. The pauses come from one decode of
// the sound alone, delivered as low-rate mono samples and measured here as they stream in; the
// changes of scene from the encoder's scene score on a small grey copy of the picture. Both
// reads go through the process runner, ended once they stop making progress.
class BreakAnalyzer : public BreakFinding {
    Q_DECLARE_TR_FUNCTIONS(BreakAnalyzer)

public:
    explicit BreakAnalyzer(const FFmpegBinaryLocator &locator);

    QFuture<NaturalBreaks> naturalBreaks(const MediaFile &media, BreakKinds kinds) override;
    void cancel() override;

    // A change of scene counts where the picture differs from the one before by this share.
    static constexpr double kSceneScore = 0.3;

    static QStringList soundArguments(const QString &path);
    static QStringList sceneArguments(const QString &path);
    // The time in a "frame:12 pts:115712 pts_time:9.04" line of the scene read.
    static std::optional<std::chrono::microseconds> sceneTime(QByteArrayView line);
    // The time in an "out_time_us=9040000" progress line.
    static std::optional<std::chrono::microseconds> progressTime(QByteArrayView line);

private:
    struct Reading;

    static QStringList inputArguments(const QString &path);

    void readSound(const std::shared_ptr<Reading> &reading);
    void readScenes(const std::shared_ptr<Reading> &reading);
    // Starts the read and ties its failure to the reading; the read's other signals are the caller's.
    ProcessRun *start(const QStringList &arguments, const std::shared_ptr<Reading> &reading, bool splitLines);
    static void finish(const std::shared_ptr<Reading> &reading);

    const FFmpegBinaryLocator &m_locator;
    ProcessRunner m_processes;
};
