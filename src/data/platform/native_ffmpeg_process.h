#pragma once

#include "domain/repositories/ffmpeg_runner.h"

#include <QProcess>
#include <QString>
#include <QStringDecoder>
#include <QStringList>

class QTimer;

// One encoder run: starts the program on the next turn of the event loop, turns both pipes
// into one stream of UTF-8 lines and reports the end once every line is out.
class NativeFFmpegProcess : public FFmpegProcess {
    Q_OBJECT
public:
    NativeFFmpegProcess(const QString &program, const QStringList &arguments, QObject *parent = nullptr);
    ~NativeFFmpegProcess() override;

    void cancel() override;

private:
    // The undelivered tail of one pipe: the decoder keeps a character split across reads, and
    // a carriage return at the end of a read may still be the first half of a CRLF.
    struct PipeLines {
        QStringDecoder decoder{QStringDecoder::Utf8};
        QString partial;
        bool afterCarriageReturn = false;
    };

    void launch();
    void readChannel(QProcess::ProcessChannel channel);
    void splitInto(PipeLines &pipe, const QString &text, QStringList &lines);
    bool deliver(const QStringList &lines);
    void onFinished(int exitCode, QProcess::ExitStatus status);
    void onErrorOccurred(QProcess::ProcessError error);
    void terminateProcess();

    QString m_program;
    QStringList m_arguments;
    QProcess *m_process = nullptr;
    QTimer *m_killTimer = nullptr;
    PipeLines m_stdout;
    PipeLines m_stderr;
    bool m_cancelRequested = false;
    bool m_ended = false;
};
