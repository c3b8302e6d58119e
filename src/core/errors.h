#pragma once

#include <QString>

#include <exception>
#include <string>

// Errors whose message is meant for the user. The text form is "<Type>: <message>".
class UserFacingException : public std::exception {
public:
    QString message() const { return m_message; }
    QString toString() const { return m_typeName + QStringLiteral(": ") + m_message; }
    const char *what() const noexcept override { return m_what.c_str(); }

protected:
    UserFacingException(QString typeName, QString message)
        : m_typeName(std::move(typeName)), m_message(std::move(message)), m_what(toString().toStdString())
    {
    }

private:
    QString m_typeName;
    QString m_message;
    std::string m_what;
};

class FFprobeException : public UserFacingException {
public:
    explicit FFprobeException(QString message)
        : UserFacingException(QStringLiteral("FFprobeException"), std::move(message))
    {
    }
};

// The probe read the file, but it is not something the clips can be cut from; the message says
// why in the user's words and is shown as it is.
class UnsupportedMediaException : public FFprobeException {
public:
    explicit UnsupportedMediaException(QString message) : FFprobeException(std::move(message)) {}
};

// A file's sound or picture could not be read to find where to cut it.
class AnalysisException : public UserFacingException {
public:
    explicit AnalysisException(QString message)
        : UserFacingException(QStringLiteral("AnalysisException"), std::move(message))
    {
    }
};

// A subtitle file or track cannot give captions; the message says why in the user's words.
class CaptionException : public UserFacingException {
public:
    explicit CaptionException(QString message)
        : UserFacingException(QStringLiteral("CaptionException"), std::move(message))
    {
    }
};

class StorageException : public UserFacingException {
public:
    explicit StorageException(QString message)
        : UserFacingException(QStringLiteral("StorageException"), std::move(message))
    {
    }
};

// A program that did not run to its own end: it could not be started, ran past its time limit,
// or was ended on request. The message is a plain sentence; the detail is for the diagnostic output.
class ProcessException : public std::exception {
public:
    enum class Kind { failedToStart, timedOut, cancelled };

    ProcessException(Kind kind, QString message, QString detail = {})
        : m_kind(kind), m_message(std::move(message)), m_detail(std::move(detail)),
          m_what((m_detail.isEmpty() ? m_message : m_message + QStringLiteral(" (") + m_detail + QLatin1Char(')'))
                     .toStdString())
    {
    }

    Kind kind() const { return m_kind; }
    QString message() const { return m_message; }
    QString detail() const { return m_detail; }
    const char *what() const noexcept override { return m_what.c_str(); }

private:
    Kind m_kind;
    QString m_message;
    QString m_detail;
    std::string m_what;
};
