// Text-to-integer conversion, with and without its message.
#include "classes/Exception.h"
#include "classes/SysUtils.h"

#include <QtTest>

// Puts StrToInt and TryStrToInt through the same texts, so that the form that raises and the form
// that returns false keep to one grammar. Qt Test calls each method once for every row that its
// _data partner adds, and QFETCH picks up that row's columns by name. An accepted text must give
// the same number from both forms; a refused one must raise with the exact message and leave the
// output argument untouched.
class SysUtilsTest : public QObject {
    Q_OBJECT

private slots:
    void accepted_data();
    void accepted();
    void refused_data();
    void refused();
};

void SysUtilsTest::accepted_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("value");
    QTest::newRow("plain") << "42" << 42;
    QTest::newRow("leading zeros") << "0042" << 42;
    QTest::newRow("leading blanks") << "   42" << 42;
    QTest::newRow("plus") << "+42" << 42;
    QTest::newRow("minus") << "-7" << -7;
    QTest::newRow("blanks then sign") << "  -7" << -7;
    QTest::newRow("dollar hex") << "$1F" << 31;
    QTest::newRow("x hex") << "x1f" << 31;
    QTest::newRow("X hex") << "X1F" << 31;
    QTest::newRow("0x hex") << "0x10" << 16;
    QTest::newRow("0X hex") << "0X10" << 16;
    QTest::newRow("negative hex") << "-$10" << -16;
    QTest::newRow("zero") << "0" << 0;
    QTest::newRow("largest") << "2147483647" << 2147483647;
    // 2147483648 does not fit an int, so the minus is applied to a long long and only the result,
    // which does fit, is narrowed.
    QTest::newRow("smallest") << "-2147483648" << int(-2147483648LL);
    QTest::newRow("largest hex") << "$7FFFFFFF" << 2147483647;
}

void SysUtilsTest::accepted()
{
    QFETCH(QString, text);
    QFETCH(int, value);
    QCOMPARE(StrToInt(text.toStdString()), value);
    std::int32_t tried = 0;
    QVERIFY(TryStrToInt(text.toStdString(), tried));
    QCOMPARE(tried, value);
}

void SysUtilsTest::refused_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("empty") << "";
    QTest::newRow("blanks only") << "   ";
    QTest::newRow("trailing blank") << "42 ";
    QTest::newRow("trailing junk") << "42x";
    QTest::newRow("sign only") << "-";
    QTest::newRow("prefix only") << "$";
    QTest::newRow("0x only") << "0x";
    QTest::newRow("decimal point") << "4.2";
    QTest::newRow("one past largest") << "2147483648";
    QTest::newRow("one past smallest") << "-2147483649";
    // Hex digits are a number, not a bit pattern: $80000000 is 2147483648 and must not wrap to
    // -2147483648.
    QTest::newRow("hex one past largest") << "$80000000";
    QTest::newRow("far too long") << "99999999999999999999999";
    QTest::newRow("hex digit in decimal") << "1F";
    QTest::newRow("tab before") << "\t42";
    QTest::newRow("two signs") << "+-4";
}

void SysUtilsTest::refused()
{
    QFETCH(QString, text);
    // Starting from a value other than zero shows up a refusal that clears the output.
    std::int32_t tried = 12345;
    QVERIFY(!TryStrToInt(text.toStdString(), tried));
    QCOMPARE(tried, 12345);
    try {
        StrToInt(text.toStdString());
        QFAIL("the conversion accepted the text");
    } catch (const Exception& error) {
        QCOMPARE(QString::fromStdString(error.Message()), "'" + text + "' is not a valid integer value");
    }
}

QTEST_APPLESS_MAIN(SysUtilsTest)
#include "tst_sysutils.moc"
