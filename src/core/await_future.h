#pragma once

#include <QCoreApplication>
#include <QFuture>
#include <QFutureWatcher>
#include <QObject>

#include <exception>
#include <optional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>

// How a future ended: its value, or the error it holds (a cancelled future holds one too).
template <typename T> struct FutureOutcome {
    std::optional<T> value;
    std::exception_ptr error;
};

template <> struct FutureOutcome<void> {
    std::exception_ptr error;
};

// The one way to wait for a future on the event loop: handler gets the outcome once the future
// has finished, on the context's thread. The watcher belongs to the context, so nothing is called
// once the context is gone (a continuation with a context would assert in that case).
template <typename T, typename Handler> void awaitFuture(const QFuture<T> &future, QObject *context, Handler handler)
{
    auto *watcher = new QFutureWatcher<T>(context);
    QObject::connect(watcher, &QFutureWatcherBase::finished, context, [watcher, handler]() mutable {
        watcher->deleteLater();
        QFuture<T> finished = watcher->future();
        FutureOutcome<T> outcome;
        try {
            // The future has finished: this does not block, it only rethrows a stored error.
            finished.waitForFinished();
            if constexpr (std::is_void_v<T>) {
                if (finished.isCanceled())
                    throw std::runtime_error(
                        QCoreApplication::translate("ErrorText", "The operation was cancelled.").toStdString());
            } else {
                if (finished.resultCount() > 0)
                    outcome.value = finished.result();
                else
                    throw std::runtime_error(
                        QCoreApplication::translate("ErrorText", "The operation was cancelled.").toStdString());
            }
        } catch (...) {
            outcome.error = std::current_exception();
        }
        handler(std::move(outcome));
    });
    watcher->setFuture(future);
}

// Hands the future's progress value to onProgress, on the context's thread, each time it changes
// until the future has finished; nothing once the context is gone.
template <typename T, typename Handler> void watchProgress(const QFuture<T> &future, QObject *context, Handler onProgress)
{
    auto *watcher = new QFutureWatcher<T>(context);
    QObject::connect(watcher, &QFutureWatcherBase::progressValueChanged, context, std::move(onProgress));
    QObject::connect(watcher, &QFutureWatcherBase::finished, watcher, &QObject::deleteLater);
    watcher->setFuture(future);
}
