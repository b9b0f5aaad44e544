#pragma once

#include <QByteArray>
#include <QString>

#include <exception>

// A failure on its way to the operator: the message is shown after the command's own prefix.
class Error : public std::exception {
public:
    explicit Error(QString message)
        : message_(std::move(message))
        , utf8_(message_.toUtf8())
    {}

    const QString& message() const noexcept { return message_; }
    const char* what() const noexcept override { return utf8_.constData(); }

private:
    QString message_;
    QByteArray utf8_;
};
