#include "core/IntegerText.h"
#include "store/Error.h"

#include <QTest>

#include <cstdint>
#include <optional>

namespace {

// Tags show the text between brackets with invisible and non-ASCII characters spelled out, so two rows
// that differ only in a tab or a fullwidth digit stay distinguishable in the output.
QByteArray tagFor(const QString& text)
{
    QByteArray tag = "[";
    for (const QChar c : text) {
        if (c.unicode() >= 0x20 && c.unicode() < 0x7F)
            tag += static_cast<char>(c.unicode());
        else
            tag += "\\u" + QByteArray::number(c.unicode(), 16).rightJustified(4, '0');
    }
    return tag + "]";
}

void accepts(const QString& text, std::int32_t value)
{
    QTest::newRow(tagFor(text).constData()) << text << true << value;
}

void rejects(const QString& text)
{
    QTest::newRow(tagFor(text).constData()) << text << false << std::int32_t{0};
}

} // namespace

class tst_IntegerText : public QObject {
    Q_OBJECT

private slots:
    void reads_data();
    void reads();
};

void tst_IntegerText::reads_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<std::int32_t>("expected");

    // Decimal, with its signs, spaces and both ends of the range.
    accepts("0", 0);
    accepts("7", 7);
    accepts("1234567890", 1234567890);
    accepts("+7", 7);
    accepts("-7", -7);
    accepts("-0", 0);
    accepts("+0", 0);
    accepts("2147483647", 2147483647);
    accepts("+2147483647", 2147483647);
    accepts("-2147483647", -2147483647);
    accepts("-2147483648", INT32_MIN);
    accepts("000", 0);
    accepts("0000000000012", 12);
    accepts("-000000000002147483648", INT32_MIN);
    accepts(QString(300, u'0') + "1", 1);
    accepts(" 42", 42);
    accepts("     42", 42);
    accepts("  -42", -42);
    accepts("  +42", 42);

    // Hexadecimal behind each prefix, in both cases, read as a 32-bit pattern before the sign.
    accepts("$0", 0);
    accepts("$FF", 255);
    accepts("$ff", 255);
    accepts("$aBcD", 0xABCD);
    accepts("$01234567", 19088743);
    accepts("$89abcdef", -1985229329);
    accepts("$DEADBEEF", -559038737);
    accepts("x1", 1);
    accepts("X1", 1);
    accepts("0x1", 1);
    accepts("0X1", 1);
    accepts("0xfF", 255);
    accepts("x0", 0);
    accepts("0x0", 0);
    accepts("$7FFFFFFF", 2147483647);
    accepts("$80000000", INT32_MIN);
    accepts("$80000001", -2147483647);
    accepts("$FFFFFFFF", -1);
    accepts("-$FFFFFFFF", 1);
    accepts("-$1", -1);
    accepts("+$10", 16);
    accepts("-$7FFFFFFF", -2147483647);
    accepts("-$80000000", INT32_MIN);
    accepts("-0x0", 0);
    accepts("$000000000FF", 255);
    accepts("0x00000000FFFFFFFF", -1);
    accepts("  -0x10", -16);
    accepts("   X7fffffff", 2147483647);

    // Nothing to read.
    rejects(QString());
    rejects("");
    rejects(" ");
    rejects("   ");
    rejects("-");
    rejects("+");
    rejects("  -");
    rejects("$");
    rejects("x");
    rejects("X");
    rejects("0x");
    rejects("0X");
    rejects("-$");
    rejects("+0x");
    rejects(" x");

    // Out of range, including values that would wrap back into range in 32 or 64 bits.
    rejects("2147483648");
    rejects("+2147483648");
    rejects("-2147483649");
    rejects("4294967295");
    rejects("4294967297");
    rejects("18446744073709551617");
    rejects("99999999999999999999999999999999");
    rejects("$100000000");
    rejects("-$100000000");
    rejects("0x1FFFFFFFF");
    rejects("$10000000000000001");
    rejects("  $FFFFFFFFF");

    // Characters out of place.
    rejects("12 ");
    rejects("  12 ");
    rejects("1 2");
    rejects("- 1");
    rejects("$ 1");
    rejects("x 1");
    rejects("0 x1");
    rejects("\t12");
    rejects("12\t");
    rejects("\n12");
    rejects("12\n");
    rejects(QStringLiteral("12") + QChar(u'\0'));
    rejects(QChar(u'\0') + QStringLiteral("12"));
    rejects("--1");
    rejects("+-1");
    rejects("-+1");
    rejects("1-");
    rejects("$-1");
    rejects("$+1");
    rejects("0x-1");
    rejects("1.0");
    rejects("1e3");
    rejects("1,000");
    rejects("12a");
    rejects("ff");
    rejects("$G");
    rejects("$FG");
    rejects("0xg");
    rejects("00x1");
    rejects("0x0x1");
    rejects("$0x1");
    rejects("$$1");
    rejects("xx1");
    rejects("0b1");
    rejects("%1");

    // Digits, signs and spaces from outside ASCII.
    rejects(QStringLiteral("\u0663"));       // Arabic-Indic three
    rejects(QStringLiteral("\uFF11\uFF12")); // fullwidth one two
    rejects(QStringLiteral("1\u00B2"));      // superscript two
    rejects(QStringLiteral("$\uFF26"));      // fullwidth F
    rejects(QStringLiteral("0x\u0661"));     // Arabic-Indic one after a prefix
    rejects(QStringLiteral("\u22121"));      // minus sign
    rejects(QStringLiteral("\u00A012"));     // no-break space before
    rejects(QStringLiteral("12\u00A0"));     // no-break space after
    rejects(QStringLiteral("\u300012"));     // ideographic space
    rejects(QStringLiteral("\uFF04FF"));     // fullwidth dollar
    rejects(QString(QChar(0xD800)) + "1");   // lone surrogate
}

void tst_IntegerText::reads()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QFETCH(std::int32_t, expected);

    std::optional<std::int32_t> value;
    QString message;
    try {
        value = textToInt32(text);
    } catch (const Error& error) {
        message = error.message();
    }

    if (valid) {
        QVERIFY2(value.has_value(), qPrintable(message));
        QCOMPARE(*value, expected);
    } else {
        QVERIFY2(!value.has_value(), qPrintable(QStringLiteral("read as %1").arg(value.value_or(0))));
        // Built here by concatenation so a message that trimmed or otherwise altered the text fails.
        QCOMPARE(message, u'\'' + text + QStringLiteral("' is not a valid integer value"));
    }
}

QTEST_APPLESS_MAIN(tst_IntegerText)
#include "tst_core_integertext.moc"
