#pragma once

#include "presentation/shared/screen_context.h"
#include "presentation/shared/screen_id.h"

#include <QWidget>

#include <QList>
#include <QStringList>

class MediaInfoRow;
class QFrame;
class QLabel;
struct WizardState;

// What is known about the first selected file; it fills in as soon as the probe ends.
class PageFrame;

class MediaDetailsScreen : public QWidget {
    Q_OBJECT
public:
    explicit MediaDetailsScreen(const ScreenContext &context, QWidget *parent = nullptr);

    // The value shown in the row with this label ("File Name", "Duration", ...); empty when there is none.
    QString rowValue(const QString &label) const;
    // The batch note; empty when it is hidden.
    QString batchNote() const;
    // The probe error under the rows; empty when it is hidden.
    QString errorText() const;
    // The files left out when they were picked, one per line; empty when there are none.
    QString skippedText() const;
    // A batch's files as listed, one line each ("b.mp4 — 01:05"); empty for a single file.
    QStringList batchLines() const;

    PageFrame *frame() const { return m_frame; }

signals:
    // Where the user wants to go from here.
    void navigationRequested(ScreenId screen);

private:
    void render(const WizardState &state);
    void listBatchFiles(const WizardState &state);

    ScreenContext m_context;
    PageFrame *m_frame = nullptr;
    QFrame *m_batchNote = nullptr;
    QLabel *m_batchText = nullptr;
    QWidget *m_batchGap = nullptr;
    QList<MediaInfoRow *> m_rows;
    QLabel *m_error = nullptr;
    QLabel *m_skipped = nullptr;
    QWidget *m_files = nullptr;
    QStringList m_fileLines;
};
