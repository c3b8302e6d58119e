/*
 * Answers the dialog interface with Qt's static dialogs, which block until the user is done, and
 * turns a cancelled choice into an empty result.
 */
#include "presentation/shared/native_dialogs.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QMessageBox>

namespace {

QString filterFor(const QStringList &extensions)
{
    QStringList patterns;
    for (const QString &extension : extensions)
        patterns << QStringLiteral("*.") + extension;
    return QCoreApplication::translate("NativeDialogs", "Supported files (%1)").arg(patterns.join(QLatin1Char(' ')));
}

} // namespace

QStringList QtNativeDialogs::openFiles(QWidget *parent, const QString &title, const QStringList &extensions)
{
    return QFileDialog::getOpenFileNames(parent, title, QString(), filterFor(extensions));
}

std::optional<QString> QtNativeDialogs::openFile(QWidget *parent, const QString &title, const QStringList &extensions)
{
    const QString path = QFileDialog::getOpenFileName(parent, title, QString(), filterFor(extensions));
    // Qt reports a cancelled dialog as an empty path.
    if (path.isEmpty()) return std::nullopt;
    return path;
}

std::optional<QString> QtNativeDialogs::selectFolder(QWidget *parent, const QString &title)
{
    const QString path = QFileDialog::getExistingDirectory(parent, title);
    if (path.isEmpty()) return std::nullopt;
    return path;
}

bool QtNativeDialogs::confirm(QWidget *parent, const QString &title, const QString &text)
{
    // No is the default button, so a hasty Enter does not confirm.
    return QMessageBox::question(parent, title, text, QMessageBox::Yes | QMessageBox::No, QMessageBox::No) ==
           QMessageBox::Yes;
}
