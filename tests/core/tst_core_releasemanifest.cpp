#include "core/Publication.h"
#include "core/ReleaseManifest.h"
#include "core/Targets.h"
#include "core/XfsFile.h"
#include "store/Error.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// Release manifests read from files in a folder of the test's: the entries they give, and for every kind of
// mistake, a message naming the manifest, the entry and the field.
class ReleaseManifestTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void goodManifests_data();
    void goodManifests();
    void badManifests_data();
    void badManifests();
    void unreadableManifest();
    void entryOfTargetFileAndVersion_data();
    void entryOfTargetFileAndVersion();

private:
    void write(const QString& name, qint64 size);
    // Writes the manifest (where: "" or a subfolder) with {dir} replaced by the folder; returns its path.
    QString manifest(const QString& where, QString json);

    QTemporaryDir folder;
};

void ReleaseManifestTest::write(const QString& name, qint64 size)
{
    QFile file(folder.filePath(name));
    QVERIFY(file.open(QIODevice::WriteOnly));
    QVERIFY(file.resize(size)); // sparse: a 2 GiB file costs nothing
}

void ReleaseManifestTest::initTestCase()
{
    QVERIFY(folder.isValid());
    QVERIFY(QDir(folder.path()).mkpath(QStringLiteral("sub")));
    QVERIFY(QDir(folder.path()).mkpath(QStringLiteral("dir.xfs")));
    write(QStringLiteral("a.xfs"), 10);
    write(QStringLiteral("b.xfs"), 20);
    write(QStringLiteral("sub/c.xfs"), 30);
    write(QStringLiteral("big.xfs"), qint64(1) << 31);
}

QString ReleaseManifestTest::manifest(const QString& where, QString json)
{
    const QString path = QDir(folder.filePath(where)).filePath(QStringLiteral("release.json"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        qFatal("cannot write %s", qPrintable(path));
    file.write(json.replace(QStringLiteral("{dir}"), folder.path()).toUtf8());
    return path;
}

void ReleaseManifestTest::goodManifests_data()
{
    QTest::addColumn<QString>("where");
    QTest::addColumn<QString>("json");
    QTest::addColumn<QStringList>(
        "entries"); // Verb|LocalFileOrDir|RemoteFile|FileVersion|FileSize, and the path
    QTest::addColumn<int>("limit");

    QTest::newRow("every target, numbers as JSON and as text")
        << ""
        << R"({"limit": "$4B6", "entries": [
                {"target": "root", "file": "a.xfs", "version": 1205},
                {"target": "avatar", "file": "sub/c.xfs", "version": "0x10"},
                {"target": "graphics", "file": "{dir}/b.xfs", "version": -7},
                {"target": "sound", "file": "a.xfs", "version": " +9"}]})"
        << QStringList{R"(R|.\|a.xfs|1205|10|{dir}/a.xfs)", R"(R|.\Avatar.xfs|c.xfs|16|30|{dir}/sub/c.xfs)",
                       R"(M|.\Graphics.xfs|b.xfs|-7|20|{dir}/b.xfs)",
                       R"(R|.\sound.xfs|a.xfs|9|10|{dir}/a.xfs)"}
        << 1206;
    QTest::newRow("files relative to the manifest's folder")
        << "sub"
        << R"({"entries": [{"version": 1, "file": "../a.xfs", "target": "root"},
                           {"target": "root", "file": "c.xfs", "version": 1}], "limit": 5})"
        << QStringList{R"(R|.\|a.xfs|1|10|{dir}/a.xfs)", R"(R|.\|c.xfs|1|30|{dir}/sub/c.xfs)"} << 5;
    QTest::newRow("the ends of the range")
        << ""
        << R"({"limit": -2147483648, "entries": [{"target": "root", "file": "a.xfs", "version": 2147483647},
                                                 {"target": "root", "file": "a.xfs", "version": "$FFFFFFFF"}]})"
        << QStringList{R"(R|.\|a.xfs|2147483647|10|{dir}/a.xfs)", R"(R|.\|a.xfs|-1|10|{dir}/a.xfs)"}
        << std::numeric_limits<int>::min();
}

void ReleaseManifestTest::goodManifests()
{
    QFETCH(QString, where);
    QFETCH(QString, json);
    QFETCH(QStringList, entries);
    QFETCH(int, limit);

    const Release release = readReleaseManifest(manifest(where, json));

    QStringList read;
    for (const ReleaseEntry& entry : release.entries) {
        QCOMPARE(entry.entry.applicationId, 701);
        read << QStringList{entry.entry.verb,
                            entry.entry.localFileOrDir,
                            entry.entry.remoteFile,
                            QString::number(entry.entry.fileVersion),
                            QString::number(entry.entry.fileSize),
                            entry.path}
                    .join(u'|');
    }
    QCOMPARE(read, entries.replaceInStrings(QStringLiteral("{dir}"), folder.path()));
    QCOMPARE(release.versionLimit, limit);
}

void ReleaseManifestTest::badManifests_data()
{
    QTest::addColumn<QString>("json");
    QTest::addColumn<QString>("message"); // %1: the manifest; {dir}: the folder

    const QString entry = QStringLiteral(R"({"target": "root", "file": "a.xfs", "version": 1})");
    const auto row = [&](const char* tag, const QString& json, const char* message) {
        QTest::newRow(tag) << json << QString::fromUtf8(message);
    };
    const auto withEntries = [&](const QString& entries) {
        return QStringLiteral(R"({"limit": 1, "entries": [%1]})").arg(entries);
    };
    row("not JSON", QStringLiteral(R"({"limit": 1,)"),
        "Manifiesto %1: no es JSON válido (unterminated object, en el byte 12).");
    row("a list, not an object", QStringLiteral("[]"),
        "Manifiesto %1: se espera un objeto {\"limit\": …, \"entries\": […]}.");
    row("an unknown field", QStringLiteral(R"({"limit": 1, "entries": [%1], "comment": "x"})").arg(entry),
        "Manifiesto %1, campo \"comment\": campo desconocido; se admiten limit, entries");
    row("no limit", QStringLiteral(R"({"entries": [%1]})").arg(entry),
        "Manifiesto %1, campo \"limit\": falta");
    row("limit true", QStringLiteral(R"({"limit": true, "entries": [%1]})").arg(entry),
        "Manifiesto %1, campo \"limit\": se espera un número entero o un texto");
    row("limit text not a number", QStringLiteral(R"({"limit": "12 KB", "entries": [%1]})").arg(entry),
        "Manifiesto %1, campo \"limit\": '12 KB' is not a valid integer value");
    row("limit beyond 32 bits", QStringLiteral(R"({"limit": 2147483648, "entries": [%1]})").arg(entry),
        "Manifiesto %1, campo \"limit\": '2147483648' is not a valid integer value");
    row("limit with a fraction", QStringLiteral(R"({"limit": 1.5, "entries": [%1]})").arg(entry),
        "Manifiesto %1, campo \"limit\": '1.5' is not a valid integer value");
    row("no entries", QStringLiteral(R"({"limit": 1})"), "Manifiesto %1, campo \"entries\": falta");
    row("entries an object", QStringLiteral(R"({"limit": 1, "entries": %1})").arg(entry),
        "Manifiesto %1, campo \"entries\": se espera una lista de entradas");
    row("no entry", withEntries({}), "Manifiesto %1, campo \"entries\": la lista está vacía");
    row("an entry not an object", withEntries(entry + QStringLiteral(", 5")),
        "Manifiesto %1, entrada 2: se espera un objeto {\"target\": …, \"file\": …, \"version\": …}");
    row("no target", withEntries(QStringLiteral(R"({"file": "a.xfs", "version": 1})")),
        "Manifiesto %1, entrada 1 (a.xfs), campo \"target\": falta");
    row("an unknown target",
        withEntries(QStringLiteral(R"({"target": "music", "file": "a.xfs", "version": 1})")),
        "Manifiesto %1, entrada 1 (a.xfs), campo \"target\": destino \"music\" no válido: use root, avatar, "
        "graphics o sound");
    row("target a number", withEntries(QStringLiteral(R"({"target": 1, "file": "a.xfs", "version": 1})")),
        "Manifiesto %1, entrada 1 (a.xfs), campo \"target\": se espera un texto");
    row("a misspelt field",
        withEntries(QStringLiteral(R"({"target": "root", "file": "a.xfs", "verison": 1})")),
        "Manifiesto %1, entrada 1 (a.xfs), campo \"verison\": campo desconocido; se admiten target, file, "
        "version");
    row("no file", withEntries(QStringLiteral(R"({"target": "root", "version": 1})")),
        "Manifiesto %1, entrada 1, campo \"file\": falta");
    row("file a number", withEntries(QStringLiteral(R"({"target": "root", "file": 5, "version": 1})")),
        "Manifiesto %1, entrada 1, campo \"file\": se espera un texto");
    row("a missing file",
        withEntries(entry + QStringLiteral(R"(, {"target": "root", "file": "nope.xfs", "version": 1})")),
        "Manifiesto %1, entrada 2 (nope.xfs), campo \"file\": no existe el archivo {dir}/nope.xfs");
    row("a folder", withEntries(QStringLiteral(R"({"target": "root", "file": "dir.xfs", "version": 1})")),
        "Manifiesto %1, entrada 1 (dir.xfs), campo \"file\": {dir}/dir.xfs es una carpeta, no un archivo");
    row("a file of 2 GiB",
        withEntries(QStringLiteral(R"({"target": "root", "file": "big.xfs", "version": 1})")),
        "Manifiesto %1, entrada 1 (big.xfs), campo \"file\": El archivo ocupa 2147483648 bytes: el tamaño "
        "máximo que admite la lista de fetch es 2147483647 bytes (menos de 2 GiB). No se modificó ningún "
        "campo.");
    row("no version", withEntries(QStringLiteral(R"({"target": "root", "file": "a.xfs"})")),
        "Manifiesto %1, entrada 1 (a.xfs), campo \"version\": falta");
    row("version beyond 32 bits",
        withEntries(QStringLiteral(R"({"target": "root", "file": "a.xfs", "version": "0x100000000"})")),
        "Manifiesto %1, entrada 1 (a.xfs), campo \"version\": '0x100000000' is not a valid integer value");
    row("version null",
        withEntries(QStringLiteral(R"({"target": "root", "file": "a.xfs", "version": null})")),
        "Manifiesto %1, entrada 1 (a.xfs), campo \"version\": se espera un número entero o un texto");
    row("the same entry twice",
        withEntries(entry + QStringLiteral(R"(, {"target": "sound", "file": "b.xfs", "version": 1}, )") +
                    entry),
        "Manifiesto %1, entrada 3 (a.xfs): es igual que la entrada 1");
}

void ReleaseManifestTest::badManifests()
{
    QFETCH(QString, json);
    QFETCH(QString, message);
    const QString path = manifest({}, json);
    try {
        readReleaseManifest(path);
        QFAIL("the manifest was taken");
    } catch (const Error& error) {
        QCOMPARE(error.message(), message.replace(QStringLiteral("{dir}"), folder.path()).arg(path));
    }
}

void ReleaseManifestTest::unreadableManifest()
{
    // The system's own words for a missing file: they differ between Linux and Windows.
    QFile missing(folder.filePath(QStringLiteral("none.json")));
    QVERIFY(!missing.open(QIODevice::ReadOnly));
    for (const auto& [path, reason] : {std::pair{missing.fileName(), missing.errorString()},
                                       std::pair{folder.filePath(QStringLiteral("sub")),
                                                 QStringLiteral("es una carpeta, no un archivo")}}) {
        try {
            readReleaseManifest(path);
            QFAIL("the manifest was taken");
        } catch (const Error& error) {
            QCOMPARE(error.message(),
                     QStringLiteral("No se puede leer el manifiesto %1: %2").arg(path, reason));
        }
    }
}

void ReleaseManifestTest::entryOfTargetFileAndVersion_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<int>("version");
    QTest::addColumn<QString>("entry"); // ApplicationId|Verb|LocalFileOrDir|RemoteFile|FileVersion|FileSize

    // As the game client looks for them: the archives' names differ in case from one another.
    QTest::newRow("root") << "root" << 1206 << R"(701|R|.\|Graphics_1206.xfs|1206|4096)";
    QTest::newRow("avatar") << "avatar" << 0 << R"(701|R|.\Avatar.xfs|Graphics_1206.xfs|0|4096)";
    QTest::newRow("graphics") << "graphics" << -1 << R"(701|M|.\Graphics.xfs|Graphics_1206.xfs|-1|4096)";
    QTest::newRow("sound") << "sound" << 2147483647
                           << R"(701|R|.\sound.xfs|Graphics_1206.xfs|2147483647|4096)";
}

// The one place the command line's publish and a manifest's entries are made: each field where it belongs.
void ReleaseManifestTest::entryOfTargetFileAndVersion()
{
    QFETCH(QString, target);
    QFETCH(int, version);
    QFETCH(QString, entry);

    const FetchEntry made =
        entryFor(*targetNamed(target), XfsFile{QStringLiteral("Graphics_1206.xfs"), 4096}, version);

    QStringList fields;
    for (std::size_t column = 0; column < FetchColumns::count; ++column) {
        const FetchEntry::Value value = made.value(column);
        fields << (std::holds_alternative<QString>(value) ? std::get<QString>(value)
                                                          : QString::number(std::get<std::int32_t>(value)));
    }
    QCOMPARE(fields.join(u'|'), entry);
}

QTEST_MAIN(ReleaseManifestTest)
#include "tst_core_releasemanifest.moc"
