#pragma once

#include "presentation/shared/native_dialogs.h"

#include <QList>
#include <QStringList>

#include <optional>

// Stands in for the native dialogs: answers from lists set up by the test, used front to back
// (then the fallback), and records how each dialog was asked.
class AnsweringDialogs : public NativeDialogs {
public:
    QStringList openFiles(QWidget *, const QString &, const QStringList &extensions) override
    {
        askedFileExtensions.append(extensions);
        return filesAnswers.isEmpty() ? QStringList() : filesAnswers.takeFirst();
    }
    std::optional<QString> openFile(QWidget *, const QString &, const QStringList &extensions) override
    {
        ++fileAsks;
        lastFileExtensions = extensions;
        return fileAnswer;
    }
    std::optional<QString> selectFolder(QWidget *, const QString &title) override
    {
        folderTitles.append(title);
        return folderAnswers.isEmpty() ? folderFallback : folderAnswers.takeFirst();
    }
    bool confirm(QWidget *, const QString &, const QString &text) override
    {
        confirmTexts.append(text);
        return confirmAnswer;
    }

    QList<QStringList> filesAnswers;
    QList<QStringList> askedFileExtensions;

    std::optional<QString> fileAnswer;
    QStringList lastFileExtensions;
    int fileAsks = 0;

    QList<std::optional<QString>> folderAnswers;
    std::optional<QString> folderFallback;
    QStringList folderTitles;

    bool confirmAnswer = true;
    QStringList confirmTexts;
};
