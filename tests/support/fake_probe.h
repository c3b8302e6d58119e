#pragma once

#include "data/probe/media_probing.h"

#include <QFuture>
#include <QList>
#include <QPromise>
#include <QStringList>

#include <exception>
#include <memory>

// A stand-in for the controller's probe. Every answer is given by hand from the test, so the
// order in which results arrive is the test's choice.
class FakeProbe : public MediaProbing {
public:
    struct Request {
        QString path;
        std::shared_ptr<QPromise<MediaFile>> promise;
    };

    QFuture<MediaFile> analyze(const QString &path) override;
    QStringList requestedPaths() const;

    // Answers the oldest open request for the path; false when there is none.
    bool succeed(const QString &path, const MediaFile &media);
    bool fail(const QString &path, std::exception_ptr error);
    bool failUnreadable(const QString &path, const QString &message);

    // Like the real probe: every probe still running fails as cancelled.
    void cancel() override;

    QList<Request> requests;
    int cancels = 0;

private:
    Request *open(const QString &path);
};
