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

class StorageException : public UserFacingException {
public:
    explicit StorageException(QString message)
        : UserFacingException(QStringLiteral("StorageException"), std::move(message))
    {
    }
};
