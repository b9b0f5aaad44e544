#include "store/NamedParameters.h"

#include <QTest>

// How statement texts with :Name markers reach the server: markers become positions, literals stay text.
class NamedParametersTest : public QObject {
    Q_OBJECT

private slots:
    void markersBecomePositions_data();
    void markersBecomePositions();
    void aNameUsedTwiceHoldsBothPositions();
};

void NamedParametersTest::markersBecomePositions_data()
{
    QTest::addColumn<QString>("statement");
    QTest::addColumn<QString>("sent");
    QTest::addColumn<QStringList>("names");

    QTest::newRow("none") << "SELECT 1"
                          << "SELECT 1" << QStringList();
    QTest::newRow("insert") << "INSERT INTO t (a, b) VALUES (:ApplicationId, :Verb)"
                            << "INSERT INTO t (a, b) VALUES (?, ?)" << QStringList{"ApplicationId", "Verb"};
    QTest::newRow("order of use, not of name")
        << "UPDATE v SET VersionLimit = :VersionLimit WHERE ApplicationId = :ApplicationId"
        << "UPDATE v SET VersionLimit = ? WHERE ApplicationId = ?"
        << QStringList{"VersionLimit", "ApplicationId"};
    QTest::newRow("digits and underscore") << "x = :a_1 + :_b2"
                                           << "x = ? + ?" << QStringList{"a_1", "_b2"};
    QTest::newRow("marker at the very end") << "WHERE a=:Id"
                                            << "WHERE a=?" << QStringList{"Id"};
    QTest::newRow("colon in a single-quoted literal")
        << "WHERE a = ':NotOne' AND b = :Yes"
        << "WHERE a = ':NotOne' AND b = ?" << QStringList{"Yes"};
    QTest::newRow("doubled quote inside a literal")
        << "WHERE a = 'it''s :no' AND b = :Yes"
        << "WHERE a = 'it''s :no' AND b = ?" << QStringList{"Yes"};
    QTest::newRow("backslash-escaped quote inside a literal")
        << "WHERE a = 'c:\\' :no' AND b = :Yes"
        << "WHERE a = 'c:\\' :no' AND b = ?" << QStringList{"Yes"};
    QTest::newRow("double quotes and backticks")
        << "SELECT \":no\", `:no` FROM t WHERE c = :Yes"
        << "SELECT \":no\", `:no` FROM t WHERE c = ?" << QStringList{"Yes"};
    QTest::newRow("comments") << "SELECT 1 -- :no\n, :Yes /* :no */ # :no"
                              << "SELECT 1 -- :no\n, ? /* :no */ # :no" << QStringList{"Yes"};
    QTest::newRow("colon without a name") << "SET @a := 1, @b = ':' , @c = :c"
                                          << "SET @a := 1, @b = ':' , @c = ?" << QStringList{"c"};
    QTest::newRow("non-ASCII text kept") << "WHERE n = 'Ñandú' AND m = :M"
                                         << "WHERE n = 'Ñandú' AND m = ?" << QStringList{"M"};
    QTest::newRow("unterminated literal") << "WHERE a = ':x"
                                          << "WHERE a = ':x" << QStringList();
}

void NamedParametersTest::markersBecomePositions()
{
    QFETCH(QString, statement);
    QFETCH(QString, sent);
    QFETCH(QStringList, names);
    const PositionalStatement positional = toPositional(statement);
    QCOMPARE(QString::fromUtf8(positional.text), sent);
    QCOMPARE(positional.names, names);
}

void NamedParametersTest::aNameUsedTwiceHoldsBothPositions()
{
    const PositionalStatement positional = toPositional(u"SELECT :A, :B, :A");
    QCOMPARE(positional.positionsOf(u"A"), (QList<int>{0, 2}));
    QCOMPARE(positional.positionsOf(u"B"), QList<int>{1});
    QCOMPARE(positional.positionsOf(u"C"), QList<int>());
}

QTEST_GUILESS_MAIN(NamedParametersTest)
#include "tst_store_namedparameters.moc"
