#pragma once

#include "core/errors.h"
#include "domain/models/packet_sizes.h"

#include <QCoreApplication>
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
    // The size and time of every packet of the file, every stream together, on the key frames'
    // clock: what a copy of a stretch of it holds. Fails like keyframeTimes; a reader that cannot
    // tell fails with FFprobeException.
    virtual QFuture<PacketSizes> packetSizes(const QString &path)
    {
        Q_UNUSED(path)
        return QtFuture::makeExceptionalFuture<PacketSizes>(
            std::make_exception_ptr(FFprobeException(QCoreApplication::translate(
                "KeyframeProbe", "The sizes of this file's packets could not be read."))));
    }
    // Ends every probe that is running; their futures fail with ProcessException (cancelled).
    virtual void cancel() = 0;
};
