#include "app/WindowTexts.h"
#include "core/NearestName.h"
#include "core/Texts.h"

#include <QTest>

// How the tool words what it counts and what it guesses: plurals as Spanish has them, and the names a slip
// was most likely meant to be.
class WordingTest : public QObject {
    Q_OBJECT

private slots:
    void counts_data();
    void counts();
    void nearestNames_data();
    void nearestNames();
};

void WordingTest::counts_data()
{
    QTest::addColumn<QString>("counted"); // which Texts::Counted
    QTest::addColumn<qint64>("count");
    QTest::addColumn<QString>("said");

    QTest::newRow("one identical") << "identical" << qint64(1) << "1 igual";
    QTest::newRow("two identical") << "identical" << qint64(2) << "2 iguales";
    QTest::newRow("no entry") << "entries" << qint64(0) << "0 entradas";
    QTest::newRow("one entry") << "entries" << qint64(1) << "1 entrada";
    QTest::newRow("one byte") << "bytes" << qint64(1) << "1 byte";
    QTest::newRow("2 GiB of bytes") << "bytes" << qint64(2147483648) << "2147483648 bytes";
    QTest::newRow("the last change") << "last changes" << qint64(1) << "el último cambio";
    QTest::newRow("the last 200") << "last changes" << qint64(200) << "los 200 últimos cambios";
    QTest::newRow("no change yet") << "last changes" << qint64(0) << "ningún cambio";
}

void WordingTest::counts()
{
    QFETCH(QString, counted);
    QFETCH(qint64, count);
    QFETCH(QString, said);
    const Texts::Counted& noun = counted == QLatin1String("identical") ? Texts::countOfIdentical
                                 : counted == QLatin1String("entries") ? Texts::countOfEntries
                                 : counted == QLatin1String("bytes")   ? Texts::countOfBytes
                                                                       : Texts::countOfLastChanges;
    QCOMPARE(noun.of(count), said);
}

void WordingTest::nearestNames_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("known");
    QTest::addColumn<QStringList>("nearest");

    const QStringList commands{"show",    "publish", "release",  "undo",      "verify",
                               "history", "check",   "password", "log-table", "help"};
    QTest::newRow("a letter missing") << "publsh" << commands << QStringList{"publish"};
    QTest::newRow("two letters swapped")
        << "hots" << QStringList{"host", "port", "user"} << QStringList{"host"};
    QTest::newRow("in capitals") << "Host" << QStringList{"host", "port"} << QStringList{"host"};
    QTest::newRow("a letter too many") << "shoow" << commands << QStringList{"show"};
    QTest::newRow("the start of a name") << "hist" << commands << QStringList{"history"};
    QTest::newRow("one edit from two") << "hep" << QStringList{"help", "hex"} << QStringList{"help", "hex"};
    QTest::newRow("as near, both named")
        << "chek" << QStringList{"check", "cheek"} << QStringList{"check", "cheek"};
    QTest::newRow("nothing like it") << "bogus" << commands << QStringList();
    QTest::newRow("a short word far off") << "xyz" << commands << QStringList();
    QTest::newRow("nothing typed") << "" << commands << QStringList();
}

void WordingTest::nearestNames()
{
    QFETCH(QString, typed);
    QFETCH(QStringList, known);
    QFETCH(QStringList, nearest);
    QCOMPARE(::nearestNames(typed, known), nearest);
}

QTEST_MAIN(WordingTest)
#include "tst_core_wording.moc"
