#include "tests/support/CommandLineSuite.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QScopeGuard>
#include <QStringDecoder>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

namespace {

QByteArray hex(const QString& text)
{
    return text.toUtf8().toHex();
}

// A text value as SQL, byte for byte, whatever it holds.
QString sqlText(const QString& text)
{
    return text.isEmpty()
               ? QStringLiteral("''")
               : QStringLiteral("CONVERT(X'%1' USING utf8mb4)").arg(QString::fromLatin1(hex(text)));
}

// The mariadb client's batch-mode escapes undone.
QString unescapeTsv(const QString& field)
{
    QString text;
    for (qsizetype at = 0; at < field.size(); ++at) {
        if (field[at] != u'\\' || at + 1 == field.size()) {
            text += field[at];
            continue;
        }
        const QChar next = field[++at];
        text += next == u't'   ? QChar(u'\t')
                : next == u'n' ? QChar(u'\n')
                : next == u'r' ? QChar(u'\r')
                : next == u'0' ? QChar(u'\0')
                               : next;
    }
    return text;
}

} // namespace

// `show` in each format, whatever the server's rows hold, and what a server may send that must never reach
// the terminal as it is.
class CliShowTest : public CommandLineSuite {
    Q_OBJECT

private slots:
    void showAsJson_data() { contents(); }
    void showAsJson();
    void showAsTsv_data() { contents(); }
    void showAsTsv();
    void showAsTable_data() { contents(); }
    void showAsTable();
    void serverTextCannotDriveTheTerminal();
    void jsonIsValidUtf8WhateverTheColumnHolds();

private:
    // What table and tsv say of the limit on stderr.
    QString limitOnStderr();
    void contents();
    void loadContents();
};

// What the server holds for a show: the fetch list (beyond the row init() adds) and velkarisver.
void CliShowTest::contents()
{
    QTest::addColumn<QList<QStringList>>("rows");
    QTest::addColumn<QString>("versionRows");

    QTest::newRow("one entry") << QList<QStringList>{} << QStringLiteral("(701, 100)");
    QTest::newRow("every target, extreme numbers")
        << QList<QStringList>{{"701", "R", ".\\Avatar.xfs", "avatar.xfs", "-2147483648", "0"},
                              {"701", "M", ".\\Graphics.xfs", "graphics.xfs", "2147483647", "2147483647"},
                              {"701", "R", ".\\sound.xfs", "sound.xfs", "0", "1"},
                              {"12", "R", ".\\", "other-application.xfs", "3", "4"}}
        << QStringLiteral("(1, 11), (701, 77), (900, 99)");
    QTest::newRow("text that needs care")
        << QList<QStringList>{{"701", "R", ".\\", "tab\there \"quoted\" it's.xfs", "5", "6"},
                              {"701", "R", ".\\new\\line", "line\nbreak\r\n.xfs", "7", "8"},
                              {"701", "R", ".\\", "🎮 Ñandú \\t back\\slash.xfs", "9", "10"},
                              {"701", "R", "", "", "11", "12"}}
        << QStringLiteral("(701, -5)");
    QTest::newRow("no row for 701") << QList<QStringList>{{"701", "R", ".\\", "x.xfs", "1", "2"}}
                                    << QStringLiteral("(1, 11)");
    QTest::newRow("empty velkarisver") << QList<QStringList>{} << QString();
}

void CliShowTest::loadContents()
{
    QFETCH(QList<QStringList>, rows);
    QFETCH(QString, versionRows);
    for (const QStringList& row : rows)
        server.exec(QStringLiteral("INSERT INTO velkarisfile VALUES (%1, %2, %3, %4, %5, %6)")
                        .arg(row[0], sqlText(row[1]), sqlText(row[2]), sqlText(row[3]), row[4], row[5]));
    server.exec(QStringLiteral("DELETE FROM velkarisver"));
    if (!versionRows.isEmpty())
        server.exec(QStringLiteral("INSERT INTO velkarisver VALUES ") + versionRows);
}

QString CliShowTest::limitOnStderr()
{
    const QVariant serverLimit = limit();
    return serverLimit.isValid() ? QStringLiteral("VersionLimit: %1\n").arg(serverLimit.toInt())
                                 : QStringLiteral("No se encontró el valor de VersionLimit.\n");
}

void CliShowTest::showAsJson()
{
    loadContents();

    const Run shown = run({QStringLiteral("show"), QStringLiteral("--format"), QStringLiteral("json")});

    QCOMPARE(shown.exitCode, 0);
    QCOMPARE(shown.err, used());
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(shown.out.toUtf8(), &error);
    QVERIFY2(error.error == QJsonParseError::NoError, qPrintable(error.errorString() + u'\n' + shown.out));
    const QJsonObject object = document.object();
    QCOMPARE(object.value(QStringLiteral("server")).toString(), serverName());
    QCOMPARE(object.value(QStringLiteral("application_id")), QJsonValue(701));
    const QVariant serverLimit = limit();
    QCOMPARE(object.value(QStringLiteral("version_limit")),
             serverLimit.isValid() ? QJsonValue(serverLimit.toInt()) : QJsonValue(QJsonValue::Null));

    const QJsonArray shownRows = object.value(QStringLiteral("entries")).toArray();
    const std::vector<QStringList> held = entries();
    QCOMPARE(static_cast<std::size_t>(shownRows.size()), held.size());
    const QStringList names{"ApplicationId", "Verb",        "LocalFileOrDir",
                            "RemoteFile",    "FileVersion", "FileSize"};
    for (std::size_t row = 0; row < held.size(); ++row) {
        const QJsonObject entry = shownRows[static_cast<qsizetype>(row)].toObject();
        QCOMPARE(entry.keys().size(), 6);
        for (int column = 0; column < 6; ++column) {
            const QJsonValue value = entry.value(names[column]);
            const bool number = column == 0 || column >= 4;
            QVERIFY2(number ? value.isDouble() : value.isString(), qPrintable(names[column]));
            QCOMPARE(number ? QString::number(value.toInteger()) : value.toString(), held[row][column]);
        }
    }
}

void CliShowTest::showAsTsv()
{
    loadContents();

    const Run shown = run({QStringLiteral("show"), QStringLiteral("--format"), QStringLiteral("tsv")});

    QCOMPARE(shown.exitCode, 0);
    QCOMPARE(shown.err, used() + limitOnStderr());
    QVERIFY(shown.out.endsWith(u'\n'));
    const QStringList lines = shown.out.chopped(1).split(u'\n');
    QCOMPARE(lines.constFirst(), fetchListTitles);
    const std::vector<QStringList> held = entries();
    QCOMPARE(static_cast<std::size_t>(lines.size() - 1), held.size());
    for (std::size_t row = 0; row < held.size(); ++row) {
        QStringList fields = lines[static_cast<qsizetype>(row) + 1].split(u'\t');
        QCOMPARE(fields.size(), 6);
        for (QString& field : fields)
            field = unescapeTsv(field);
        QCOMPARE(fields, held[row]);
    }
    // As the mariadb client writes it.
    if (QByteArray(QTest::currentDataTag()) == "text that needs care") {
        QVERIFY(lines.contains(QStringLiteral("701\tR\t.\\\\\ttab\\there \"quoted\" it's.xfs\t5\t6")));
        QVERIFY(lines.contains(QStringLiteral("701\tR\t.\\\\new\\\\line\tline\\nbreak\\r\\n.xfs\t7\t8")));
        QVERIFY(lines.contains(QStringLiteral("701\tR\t.\\\\\t🎮 Ñandú \\\\t back\\\\slash.xfs\t9\t10")));
    }
}

void CliShowTest::showAsTable()
{
    loadContents();

    const Run shown = run({QStringLiteral("show")});

    QCOMPARE(shown.exitCode, 0);
    QCOMPARE(shown.err, used() + limitOnStderr());
    QVERIFY(shown.out.endsWith(u'\n'));
    const QStringList lines = shown.out.chopped(1).split(u'\n');
    const std::vector<QStringList> held = entries();
    QCOMPARE(static_cast<std::size_t>(lines.size() - 1), held.size()); // one line per row, whatever it holds
    QCOMPARE(lines[0].simplified(),
             QStringLiteral("ApplicationId Verb LocalFileOrDir RemoteFile FileVersion FileSize"));
    for (const QString& line : lines)
        QCOMPARE(line.size(), lines[0].size()); // aligned: the last column is right-aligned

    // Control characters as their pictures; everything else as the server holds it.
    for (std::size_t row = 0; row < held.size(); ++row) {
        QString pictured = held[row][3];
        pictured.replace(u'\t', QChar(0x2409)).replace(u'\n', QChar(0x240A)).replace(u'\r', QChar(0x240D));
        const QString& line = lines[static_cast<qsizetype>(row) + 1];
        QVERIFY2(line.contains(held[row][2] + u' '), qPrintable(line));
        QVERIFY2(line.contains(pictured), qPrintable(line));
        QVERIFY2(line.trimmed().startsWith(held[row][0] + u' '), qPrintable(line));
        QVERIFY2(line.endsWith(u' ' + held[row][5]), qPrintable(line));
    }
    if (QByteArray(QTest::currentDataTag()) == "text that needs care")
        QVERIFY(shown.out.contains(QStringLiteral("line␊break␍␊.xfs")));
}

void CliShowTest::serverTextCannotDriveTheTerminal()
{
    // A server that greets with an error whose text would retitle the terminal and clear it.
    QTcpServer hostile;
    QVERIFY(hostile.listen(QHostAddress::LocalHost));
    const QByteArray text = "Access denied \x1b]0;owned\x07\x1b[2J\x9b"
                            "31m for you";
    const QByteArray payload = QByteArray("\xff\x15\x04#28000", 9) + text; // error 1045, SQL state 28000
    QByteArray packet(4, '\0');                                            // 3-byte length, sequence 0
    packet[0] = static_cast<char>(payload.size() & 0xff);
    packet[1] = static_cast<char>(payload.size() >> 8);
    packet += payload;
    connect(&hostile, &QTcpServer::newConnection, this, [&] {
        QTcpSocket* client = hostile.nextPendingConnection();
        client->write(packet);
        client->flush();
    });
    QProcessEnvironment environment = this->environment();
    environment.insert(QStringLiteral("FETCH_PUBLISHER_PORT"), QString::number(hostile.serverPort()));
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(FETCH_PUBLISHER_EXECUTABLE), {QStringLiteral("show")});
    QTRY_VERIFY_WITH_TIMEOUT(process.state() == QProcess::NotRunning, 20000);

    const QByteArray err = process.readAllStandardError();
    QCOMPARE(process.exitCode(), 1);
    QVERIFY2(err.contains(QStringLiteral("Access denied ␛]0;owned␇␛[2J").toUtf8()), err.constData());
    // The message and the hint below it: nothing but the lines' ends.
    const QStringList lines = QString::fromUtf8(err).chopped(1).split(u'\n');
    QCOMPARE(lines.size(), 2);
    for (const QString& line : lines) {
        for (const QChar c : line)
            QVERIFY2(c.category() != QChar::Other_Control, err.toHex().constData());
    }
}

void CliShowTest::jsonIsValidUtf8WhateverTheColumnHolds()
{
    // A binary column hands over bytes that are not UTF-8, and control characters C0 and C1.
    server.exec(QStringLiteral("ALTER TABLE velkarisfile MODIFY RemoteFile VARBINARY(255) NOT NULL"));
    const auto restore = qScopeGuard([&] {
        server.exec(QStringLiteral("DELETE FROM velkarisfile"));
        server.exec(QStringLiteral("ALTER TABLE velkarisfile MODIFY RemoteFile VARCHAR(255) NOT NULL"));
    });
    server.exec(
        QStringLiteral("INSERT INTO velkarisfile VALUES (701, 'R', '.\\\\', X'41FF421BC29B432E78', 1, 2)"));

    QProcess process;
    process.setProcessEnvironment(environment());
    process.start(QStringLiteral(FETCH_PUBLISHER_EXECUTABLE),
                  {QStringLiteral("show"), QStringLiteral("--format"), QStringLiteral("json")});
    QVERIFY(process.waitForFinished(30000));

    QCOMPARE(process.exitCode(), 0);
    const QByteArray out = process.readAllStandardOutput();
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString decoded = utf8(out);
    QVERIFY2(!utf8.hasError(), out.toHex().constData());
    QVERIFY2(!out.contains('\x1b') && !out.contains("\xc2\x9b"), out.toHex().constData());
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(out, &error);
    QVERIFY2(error.error == QJsonParseError::NoError, qPrintable(error.errorString() + decoded));
    const QJsonArray rows = document.object().value(QStringLiteral("entries")).toArray();
    QCOMPARE(rows.size(), 2);
    QCOMPARE(rows[1].toObject().value(QStringLiteral("RemoteFile")).toString(),
             QStringLiteral("A\uFFFDB\x1b\u009bC.x"));
}

QTEST_MAIN(CliShowTest)
#include "tst_cli_show.moc"
