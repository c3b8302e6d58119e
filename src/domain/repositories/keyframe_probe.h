#pragma once

#include <QFuture>
#include <QList>
#include <QString>

#include <chrono>

// Reads where a stream copy can cut a media file: the presentation times of the key frames of
// its first video stream, measured from the start of the file, ascending and without repeats.
// A file without video has none. Fails with FFprobeException when the probe cannot read the file,
// and with ProcessException when it cannot start, stops making progress or is cancelled. A read
// that takes a while reports how far it has come as the future's progress value (between
// progressMinimum() and progressMaximum(); a QFutureWatcher tells each change).
class KeyframeProbe {
public:
    virtual ~KeyframeProbe() = default;

    virtual QFuture<QList<std::chrono::microseconds>> keyframeTimes(const QString &path) = 0;
    // Ends every probe that is running; their futures fail with ProcessException (cancelled).
    virtual void cancel() = 0;
};
