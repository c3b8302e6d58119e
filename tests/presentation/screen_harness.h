#pragma once

// A controller on stand-in services, a page stack and answered dialogs, so that a screen can be
// driven through the states of a run without encoding anything.

#include "data/package/zip_service.h"
#include "presentation/app/navigator.h"
#include "presentation/shared/page_stack.h"
#include "presentation/shared/screen_context.h"
#include "support/answering_dialogs.h"
#include "support/fake_batch_runner.h"
#include "support/fake_caption_reader.h"
#include "support/fake_face_finder.h"
#include "support/fake_job_runner.h"
#include "support/fake_probe.h"
#include "support/fake_storage.h"
#include "support/media_file_builder.h"
#include "support/recording_folder_opener.h"
#include "wizard/wizard_cubit.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QList>
#include <QPushButton>
#include <QTest>

#include <memory>
#include <optional>

struct ScreenHarness {
    FakeProbe probe;
    FakeJobRunner jobRunner;
    FakeBatchRunner batchRunner;
    FakeStorage storage;
    // Readings of captions stay open until a test answers them (or sets an answer).
    FakeCaptionReader captions;
    // Searches for faces likewise.
    FakeFaceFinder faces;
    WizardCubit cubit{probe, jobRunner, batchRunner, storage};
    AnsweringDialogs dialogs;
    ZipService zip;
    RecordingFolderOpener opener;
    // Declared last: its pages point at everything above and go first.
    std::unique_ptr<PageStack> stack = std::make_unique<PageStack>();
    // Builds the screen a page asks for on this stack; a test's own screen is adopted to reach it.
    Navigator navigator{context()};

    ScreenHarness()
    {
        cubit.setClock([] { return QDateTime(QDate(2025, 3, 1), QTime(10, 0)); });
        cubit.setCaptionReader(&captions);
        cubit.setFaceFinder(&faces);
    }
    ~ScreenHarness() { stack.reset(); }

    ScreenContext context()
    {
        ScreenContext c;
        c.cubit = &cubit;
        c.stack = stack.get();
        c.dialogs = &dialogs;
        c.zip = &zip;
        c.folderOpener = &opener;
        return c;
    }

    static MediaFile media(const QString &path, qint64 sizeBytes = 1000)
    {
        return MediaFileBuilder(path).sized(sizeBytes).lasting(std::chrono::seconds(10)).video(160, 90, 25).audio();
    }

    // Selects the files and answers the probe of the first one.
    void select(const QString &path, const QStringList &more = {})
    {
        cubit.selectFile(path, 1000, more);
        QVERIFY(probe.succeed(path, media(path)));
        QTRY_VERIFY(cubit.state().mediaFile.has_value());
    }

    // A single job started on the stand-in runner: its stream is jobRunner.streams.last().
    void startSingle(const QString &path, const QString &folder)
    {
        select(path);
        cubit.setOutputFolder(folder);
        cubit.startProcessing();
        QTRY_COMPARE_WITH_TIMEOUT(jobRunner.streams.size(), 1, 5000);
    }

    // A batch started on the stand-in runner, every file readable: batchRunner.streams.last().
    void startBatch(const QStringList &paths, const QString &folder)
    {
        select(paths.first(), paths.mid(1));
        cubit.setOutputFolder(folder);
        cubit.startProcessing();
        for (const QString &p : paths.mid(1)) {
            QTRY_VERIFY(probe.requestedPaths().contains(p));
            QVERIFY(probe.succeed(p, media(p)));
        }
        QTRY_COMPARE_WITH_TIMEOUT(batchRunner.streams.size(), 1, 5000);
    }

    static ProcessingJob with(const ProcessingJob &job, JobStatus status, JobProgress progress = {},
                              const QStringList &written = {}, const QList<ClipFailure> &failed = {})
    {
        return job.copyWith({.status = status, .progress = progress, .completedFiles = written, .failedFiles = failed});
    }

    // The button with that text, a visible one first.
    static QPushButton *button(QWidget *root, const QString &text)
    {
        QPushButton *hidden = nullptr;
        for (QPushButton *b : root->findChildren<QPushButton *>()) {
            if (b->text() != text) continue;
            if (b->isVisibleTo(root)) return b;
            if (!hidden) hidden = b;
        }
        return hidden;
    }

    // A button the user can see and press (its page may be hidden under others).
    static bool offered(QWidget *root, const QString &text)
    {
        QPushButton *b = button(root, text);
        return b && b->isVisibleTo(root) && b->isEnabled();
    }
};
