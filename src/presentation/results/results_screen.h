#pragma once

#include "presentation/results/results_scaffold.h"
#include "presentation/shared/screen_context.h"
#include "presentation/shared/screen_id.h"
#include "wizard/wizard_state.h"

#include <QDateTime>
#include <QFuture>
#include <QWidget>

#include <exception>
#include <functional>
#include <optional>

class QVBoxLayout;
class ZipService;

// What the run wrote, the folder, a ZIP of the clips, and the way to a new job.
class ResultsScreen : public QWidget {
    Q_OBJECT
public:
    using Clock = std::function<QDateTime()>;

    explicit ResultsScreen(const ScreenContext &context, QWidget *parent = nullptr);

    // Tests fix the date that names a batch ZIP; the default is the system clock.
    void setClock(Clock clock);

    static QString singleSummary(const WizardState &state);
    static QString batchSummary(const WizardState &state);
    // Failure when no clip was written and something failed; partial when anything failed.
    static ResultsScaffold::Outcome outcomeOf(const QList<ProcessingJob> &jobs);

signals:
    // Where the user wants to go from here.
    void navigationRequested(ScreenId screen);

public:
    // A written clip's length and size, each against the limit the split holds it to, if any.
    static QString lengthText(const WrittenClip &clip, const SplitConfig &split);
    static QString sizeText(const WrittenClip &clip, const SplitConfig &split);

private:
    void render(const WizardState &state);
    void renderSingle(const WizardState &state);
    void renderBatch(const WizardState &state);
    QWidget *batchDetails(const WizardState &state) const;
    // Where the clips are, why a failed job stopped, and each written clip with its length.
    QWidget *singleDetails(const ProcessingJob &job) const;
    // Each failed clip named with its reason, and ffmpeg's own words below where there are any.
    static void addFailedClips(QVBoxLayout *rows, const QList<ClipFailure> &failures);
    void openFolder(const QString &folder);
    void createZip(const std::function<QFuture<QString>()> &write);
    void finishZip(std::exception_ptr error, const std::optional<QString> &zipPath);
    void startNewJob();

    ScreenContext m_context;
    ResultsScaffold *m_scaffold = nullptr;
    Clock m_clock;
    bool m_zipping = false;
    std::optional<QString> m_lastZipPath;
    // Why the last ZIP could not be written; empty once one is.
    QString m_zipError;
    // The folder that the desktop did not open, shown with its path until an open succeeds.
    std::optional<QString> m_unopenedFolder;
};
