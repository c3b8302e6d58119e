/*
 * Lets files into the wizard from a drop or from the file dialog. Both routes reduce what they got
 * to non-empty local paths and meet in acceptFiles, which splits off the rejected names, shows
 * them as a message, checks the first accepted file on disk and hands the selection to the
 * wizard's cubit. Only then does navigationRequested go out, so a drop with nothing usable leaves
 * the user here. Drag events belong to the drop area, not to this widget, and arrive through
 * eventFilter.
 */
#include "presentation/home/home_screen.h"

#include "core/supported_media.h"
#include "presentation/home/drop_zone.h"
#include "presentation/shared/guarded_action.h"
#include "presentation/shared/native_dialogs.h"
#include "wizard/wizard_cubit.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>
#include <QtDebug>

#include <algorithm>

HomeScreen::HomeScreen(const ScreenContext &context, QWidget *parent) : QWidget(parent), m_context(context)
{
    setObjectName(QStringLiteral("homeScreen"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto *title = new QLabel(tr("Vorlane"), this);
    title->setProperty("role", QStringLiteral("titleBar"));
    title->setAccessibleName(tr("Vorlane"));
    layout->addWidget(title);

    auto *centre = new QVBoxLayout();
    centre->setContentsMargins(24, 24, 24, 24);
    layout->addLayout(centre, 1);

    m_dropArea = new QWidget(this);
    m_dropArea->setObjectName(QStringLiteral("dropArea"));
    m_dropArea->setAcceptDrops(true);
    m_dropArea->setMaximumWidth(640);
    // The drop area is a plain QWidget, so this filter is what brings its drag and drop events to
    // HomeScreen.
    m_dropArea->installEventFilter(this);
    auto *column = new QVBoxLayout(m_dropArea);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    m_zone = new DropZone(m_dropArea);
    column->addWidget(m_zone);
    connect(m_zone, &DropZone::browseRequested, this,
            [this] { runGuarded("Browse Files", [this] { browseFiles(); }); });

    m_message = new QLabel(m_dropArea);
    m_message->setObjectName(QStringLiteral("homeMessage"));
    m_message->setProperty("role", QStringLiteral("error"));
    m_message->setAlignment(Qt::AlignCenter);
    m_message->setWordWrap(true);
    m_message->setContentsMargins(0, 16, 0, 0);
    m_message->hide();
    column->addWidget(m_message);

    centre->addStretch(1);
    centre->addWidget(m_dropArea, 0, Qt::AlignHCenter);
    centre->addStretch(1);
}

// An aligned layout item gets its size hint, not the full cell, so the width has to be set by
// hand. The 48 is the left and right margin of 24 around the column: a 1000-pixel window gives
// 640, a 600-pixel one 552, and a 200-pixel one stops at the floor of 240.
void HomeScreen::resizeEvent(QResizeEvent *event)
{
    // The column is 640 pixels wide, or the window's width inside its margins when that is less.
    m_dropArea->setFixedWidth(std::min(640, std::max(240, width() - 48)));
    QWidget::resizeEvent(event);
}

QString HomeScreen::message() const
{
    // isHidden() looks at the label's own flag, so the message can be read even while the window
    // itself is not on show.
    return m_message->isHidden() ? QString() : m_message->text();
}

bool HomeScreen::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_dropArea) return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::DragEnter: {
        auto *drag = static_cast<QDragEnterEvent *>(event);
        // Only the presence of URLs is checked while dragging. A web link is therefore accepted
        // here and falls out at the drop, where toLocalFile() gives an empty path for it.
        if (drag->mimeData() && drag->mimeData()->hasUrls()) {
            drag->acceptProposedAction();
            setDragging(true);
        } else {
            drag->ignore();
        }
        return true;
    }
    case QEvent::DragMove: {
        auto *drag = static_cast<QDragMoveEvent *>(event);
        if (drag->mimeData() && drag->mimeData()->hasUrls()) drag->acceptProposedAction();
        return true;
    }
    case QEvent::DragLeave: setDragging(false); return true;
    case QEvent::Drop: {
        auto *drop = static_cast<QDropEvent *>(event);
        // A drop ends the drag without a DragLeave, so the dragging state has to be cleared here
        // as well.
        setDragging(false);
        QStringList paths;
        if (drop->mimeData()) {
            for (const QUrl &url : drop->mimeData()->urls()) {
                const QString path = url.toLocalFile();
                if (!path.isEmpty()) paths << path;
            }
        }
        drop->acceptProposedAction();
        // The lambda owns a copy of the paths and does not depend on the event or its mime data.
        runGuarded("Drop", [this, paths] { onDragDone(paths); });
        return true;
    }
    default: return QWidget::eventFilter(watched, event);
    }
}

void HomeScreen::setDragging(bool dragging)
{
    m_dragging = dragging;
    m_zone->setDragging(dragging);
}

void HomeScreen::onDragDone(const QStringList &paths)
{
    if (paths.isEmpty()) return;
    acceptFiles(paths);
}

void HomeScreen::browseFiles()
{
    // Without a dialog service the browse request does nothing; files can still be dropped.
    if (!m_context.dialogs) return;
    const QStringList chosen =
        m_context.dialogs->openFiles(window(), tr("Select media files"), SupportedMedia::extensions());
    QStringList paths;
    for (const QString &path : chosen) {
        if (!path.isEmpty()) paths << path;
    }
    if (paths.isEmpty()) return;
    acceptFiles(paths);
}

void HomeScreen::acceptFiles(const QStringList &paths)
{
    const SupportedMedia::Intake intake = SupportedMedia::sort(paths);
    // Set before the early return, so a selection with no usable file still says why. With no
    // message the optional turns into an empty string, which hides the note left by an earlier
    // attempt.
    setMessage(SupportedMedia::rejectionMessage(intake.rejectedNames).value_or(QString()));
    if (intake.accepted.isEmpty()) return;

    const QString &first = intake.accepted.first();
    const QFileInfo info(first);
    if (!info.exists() || !info.isFile()) {
        // A folder named like a media file, or a file gone since the drop: nothing to select.
        qWarning().noquote() << "Vorlane: cannot read the size of" << first;
        return;
    }
    // The controller is asked for only after the checks above, so a missing file never gets that
    // far. A null result ends the attempt without navigation.
    WizardCubit *cubit = m_context.controller();
    if (!cubit) return;
    m_context.cubit = cubit;

    // Not awaited: the probe runs while the next screen is already shown. The handler holds no
    // object, so it may run even after the controller is gone at shutdown.
    // The note on this screen is hidden by the next one at once: the skipped files travel on.
    QList<SkippedFile> skipped;
    for (const QString &name : intake.rejectedNames)
        skipped.append({name, tr("not a supported media file")});
    // With a, b and c accepted, a is the selected file and mid(1) passes on b and c; with one file
    // the list is empty. Only the first file was checked on disk here.
    cubit->selectFile(first, info.size(), intake.accepted.mid(1), skipped).onFailed([first] {
        qWarning().noquote() << "Vorlane: the probe of" << first << "ended with an unexpected error";
    });
    emit navigationRequested(ScreenId::mediaDetails);
}

void HomeScreen::setMessage(const QString &message)
{
    m_message->setText(message);
    m_message->setVisible(!message.isEmpty());
}
