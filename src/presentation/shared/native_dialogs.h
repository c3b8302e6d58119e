#pragma once

#include <QString>
#include <QStringList>

#include <optional>

class QWidget;

// The native dialogs, behind one seam so that tests can answer them.
class NativeDialogs {
public:
    virtual ~NativeDialogs() = default;

    // Several files, filtered to the extensions (without dots). Empty when cancelled.
    virtual QStringList openFiles(QWidget *parent, const QString &title, const QStringList &extensions) = 0;
    // One file, filtered to the extensions. None when cancelled.
    virtual std::optional<QString> openFile(QWidget *parent, const QString &title, const QStringList &extensions) = 0;
    // One folder. None when cancelled.
    virtual std::optional<QString> selectFolder(QWidget *parent, const QString &title) = 0;
    // A yes/no question; true for yes.
    virtual bool confirm(QWidget *parent, const QString &title, const QString &text) = 0;
};

// The real dialogs (QFileDialog / QMessageBox static functions).
class QtNativeDialogs : public NativeDialogs {
public:
    QStringList openFiles(QWidget *parent, const QString &title, const QStringList &extensions) override;
    std::optional<QString> openFile(QWidget *parent, const QString &title, const QStringList &extensions) override;
    std::optional<QString> selectFolder(QWidget *parent, const QString &title) override;
    bool confirm(QWidget *parent, const QString &title, const QString &text) override;
};
