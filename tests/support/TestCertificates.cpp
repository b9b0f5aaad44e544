/*
 * Runs the openssl command line to make keys and certificates inside one temporary folder. The
 * calls hand files to each other by name there: a request or key written by one is read by the
 * next. An authority named "ca" has to exist before anything is signed, since signing reads ca.pem
 * and ca.key.
 */
#include "tests/support/TestCertificates.h"

#include <QFile>
#include <QProcess>
#include <QTest>

TestCertificates::TestCertificates()
{
    if (!folder_.isValid())
        QTest::qFail("no temporary folder for certificates", __FILE__, __LINE__);
}

QByteArray TestCertificates::openssl(const QStringList& arguments, const QByteArray& input)
{
    QProcess process;
    // Lets relative names in the arguments, such as "ca.pem", resolve in the temporary folder.
    process.setWorkingDirectory(folder_.path());
    process.start(QStringLiteral("openssl"), arguments);
    process.write(input);
    // Gives openssl its end of input; a command reading standard input would otherwise wait until
    // the timeout.
    process.closeWriteChannel();
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        QTest::qFail(process.readAllStandardError().constData(), __FILE__, __LINE__);
    return process.readAllStandardOutput();
}

void TestCertificates::authority(const QString& name, const QString& subject)
{
    openssl({"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2", "-subj", subject, "-keyout",
             name + ".key", "-out", name + ".pem"});
}

void TestCertificates::signedBy(const QString& name, const QString& subject, const QByteArray& altName)
{
    openssl({"req", "-newkey", "rsa:2048", "-nodes", "-subj", subject, "-keyout", name + ".key", "-out",
             name + ".csr"});
    QFile extensions(file(name + ".ext"));
    if (!extensions.open(QIODevice::WriteOnly))
        QTest::qFail("cannot write the certificate's extensions", __FILE__, __LINE__);
    // For altName "DNS:name" the file holds subjectAltName=DNS:name, which the signing call reads
    // through -extfile.
    extensions.write("subjectAltName=" + altName + "\n");
    extensions.close();
    openssl({"x509", "-req", "-in", name + ".csr", "-CA", "ca.pem", "-CAkey", "ca.key", "-CAcreateserial",
             "-days", "2", "-extfile", name + ".ext", "-out", name + ".pem"});
}

void TestCertificates::rsaKeyPair(const QString& name)
{
    openssl({"genpkey", "-algorithm", "RSA", "-pkeyopt", "rsa_keygen_bits:2048", "-out", name + ".key"});
    openssl({"pkey", "-in", name + ".key", "-pubout", "-out", name + ".pem"});
}
