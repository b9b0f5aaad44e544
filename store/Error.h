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

// A module of the tool's own (platform/Module.h) that could not be loaded, so what needs it was not done.
// The core words it; the message names the module's file and the system's reason, for any other reader.
class ModuleUnavailableError : public Error {
public:
    ModuleUnavailableError(QString file, QString problem)
        : Error(file + QStringLiteral(": ") + problem)
        , file_(std::move(file))
        , problem_(std::move(problem))
    {}
    const QString& file() const noexcept { return file_; }
    const QString& problem() const noexcept { return problem_; }

private:
    QString file_;
    QString problem_;
};
