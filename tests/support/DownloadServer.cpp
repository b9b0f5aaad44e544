/*
 * Runs two outside programs for the tests: a Python download server that lives as long as its
 * object, and openssl, run once per step to make certificates. The server picks its port and
 * prints it as its first line, so the constructor blocks until that line arrives and url() can
 * rely on it. TestAuthority makes its own key and certificate on construction, and sign() uses
 * both from the same folder. Failures surface as exceptions.
 */
#include "tests/support/DownloadServer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <stdexcept>

namespace {

[[noreturn]] void fail(const QString& what)
{
    // When the DownloadServer constructor throws, its destructor does not run. The process_ member
    // is already built, though, and QProcess's own destructor kills a child that is still running.
    throw std::runtime_error(what.toStdString());
}

} // namespace

DownloadServer::DownloadServer(const QString& folder, const QString& certificate, const QString& key)
    : process_(std::make_unique<QProcess>())
    , tls_(!certificate.isEmpty())
{
    // Debian's: a version manager's shim in PATH costs half a second.
    const QString python = QFileInfo::exists(QStringLiteral("/usr/bin/python3"))
                               ? QStringLiteral("/usr/bin/python3")
                               : QStringLiteral("python3");
    QStringList arguments{QStringLiteral(FETCH_PUBLISHER_SOURCE_DIR "/tests/support/download_server.py"),
                          folder};
    if (tls_)
        arguments << QStringLiteral("--cert") << certificate << QStringLiteral("--key") << key;
    // Only stderr is forwarded to the test's own; stdout stays piped, since the port is read from
    // it.
    process_->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process_->start(python, arguments);
    constexpr int startMs = 20000;
    if (!process_->waitForStarted(startMs))
        fail(QStringLiteral("download_server.py did not start: ") + process_->errorString());
    // Output can arrive in pieces, so one readyRead does not prove a whole line. The 20 seconds
    // apply to each wait, not to the loop as a whole.
    while (!process_->canReadLine()) {
        if (!process_->waitForReadyRead(startMs))
            fail(QStringLiteral("download_server.py printed no port"));
    }
    port_ = process_->readLine().trimmed().toInt();
    // toInt() gives 0 for text that is not a number, so this also catches an unexpected first
    // line.
    if (port_ <= 0)
        fail(QStringLiteral("download_server.py printed no port"));
}

DownloadServer::~DownloadServer()
{
    process_->kill();
    process_->waitForFinished();
}

QString DownloadServer::url() const
{
    return QStringLiteral("%1://127.0.0.1:%2/")
        .arg(tls_ ? QStringLiteral("https") : QStringLiteral("http"))
        .arg(port_);
}

TestAuthority::TestAuthority(QString folder, const QString& name)
    : folder_(std::move(folder))
    , name_(name)
{
    openssl({"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2", "-subj",
             "/CN=Fetch Publisher test authority " + name, "-keyout", name + ".key", "-out", name + ".pem"});
}

QString TestAuthority::certificate() const
{
    return file(name_ + QStringLiteral(".pem"));
}

QString TestAuthority::file(const QString& name) const
{
    return QDir(folder_).filePath(name);
}

void TestAuthority::sign(const QString& name, const QString& altName) const
{
    openssl({"req", "-newkey", "rsa:2048", "-nodes", "-subj", "/CN=" + name, "-keyout", name + ".key", "-out",
             name + ".csr"});
    // The alternative name goes into a file for -extfile because openssl x509 -req does not by
    // default copy extensions from the request.
    QFile extensions(file(name + QStringLiteral(".ext")));
    if (!extensions.open(QIODevice::WriteOnly) ||
        extensions.write("subjectAltName=" + altName.toUtf8() + "\n") < 0)
        fail(QStringLiteral("cannot write ") + extensions.fileName());
    // Closing flushes the text to disk before openssl, a separate process, reads it.
    extensions.close();
    openssl({"x509", "-req", "-in", name + ".csr", "-CA", name_ + ".pem", "-CAkey", name_ + ".key",
             "-CAcreateserial", "-days", "2", "-extfile", name + ".ext", "-out", name + ".pem"});
}

void TestAuthority::openssl(const QStringList& arguments) const
{
    QProcess process;
    process.setWorkingDirectory(folder_);
    process.start(QStringLiteral("openssl"), arguments);
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        fail(QStringLiteral("openssl ") + arguments.join(u' ') + QStringLiteral(": ") +
             QString::fromLocal8Bit(process.readAllStandardError()));
}
