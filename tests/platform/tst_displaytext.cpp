// Display text: the program's 8-bit text widened into what a person reads and narrowed back,
// and Unicode that reaches the controls whole.
#include "classes/UnicodeQt.h"
#include "forms/Form.h"
#include "forms/StdCtrls.h"
#include "support/Application.h"

#include <QAccessible>

namespace {

// Gives the 128 bytes from 0x80 to 0xFF in order. The counter is an int because a char could not
// count past 0xFF and end the loop.
QByteArray EveryHighByte()
{
    QByteArray bytes;
    for (int c = 0x80; c <= 0xFF; ++c)
        bytes.append(char(c));
    return bytes;
}

} // namespace

// The data rows check the conversion by itself; the last test then sends the same kind of text
// through real controls and the message box.
class DisplayTextTest : public QObject {
    Q_OBJECT

private slots:
    void latin1WidensWithoutLoss_data();
    void latin1WidensWithoutLoss();
    void utf8AndLatin1MeetInOneCharacter();
    void beyondLatin1NarrowsToQuestionMarks();
    void controlsShowUnicodeWhole();
};

void DisplayTextTest::latin1WidensWithoutLoss_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("plain") << QByteArray("Connect Failed");
    // The hex escape ends at the r, which is no hex digit. A letter from a to f there would be
    // taken into the escape.
    QTest::newRow("8-bit letters") << QByteArray("\xC4rger.example");
    QTest::newRow("every high byte") << EveryHighByte();
    // The length is given because the text would otherwise end at the NUL.
    QTest::newRow("NUL and control bytes") << QByteArray("a\0b\x01\x7F", 5);
    QTest::newRow("empty") << QByteArray();
}

void DisplayTextTest::latin1WidensWithoutLoss()
{
    QFETCH(QByteArray, bytes);
    // Built from pointer and length, so a NUL inside the bytes survives.
    const String latin1(bytes.constData(), std::size_t(bytes.size()));
    const UnicodeString text(latin1);
    QCOMPARE(ToQString(text), QString::fromLatin1(bytes));
    QCOMPARE(QByteArray::fromStdString(text.ToLatin1()), bytes);
    QVERIFY(text == latin1);
    QCOMPARE(text.empty(), bytes.isEmpty());
}

void DisplayTextTest::utf8AndLatin1MeetInOneCharacter()
{
    // "ä" written in UTF-8, and the 8-bit byte of its Latin-1 code.
    const UnicodeString fromLiteral("\xC3\xA4");
    // The argument's type decides the reading: a String is taken as Latin-1, a plain literal as
    // UTF-8.
    const UnicodeString fromLatin1(String("\xE4"));
    QVERIFY(fromLiteral == fromLatin1);
    QCOMPARE(ToQString(fromLiteral), QString(QChar(0xE4)));
    QVERIFY(!(fromLiteral == "a"));
}

void DisplayTextTest::beyondLatin1NarrowsToQuestionMarks()
{
    const UnicodeString text("12,05 \xE2\x82\xAC \xC3\xA4");
    QCOMPARE(ToQString(text), QString::fromUtf8("12,05 \xE2\x82\xAC \xC3\xA4"));
    // The euro sign's three UTF-8 bytes are one character and so become one question mark, while ä
    // has a Latin-1 code and becomes the single byte E4.
    QCOMPARE(QByteArray::fromStdString(text.ToLatin1()), QByteArray("12,05 ? \xE4"));
}

void DisplayTextTest::controlsShowUnicodeWhole()
{
    const UnicodeString euro("\xE2\x82\xAC \xC3\xA4");
    const QString shown = QString::fromUtf8("\xE2\x82\xAC \xC3\xA4");
    TForm form(nullptr);
    form.SetCaption(euro);
    auto* label = new TLabel(&form);
    label->SetParent(&form);
    label->SetCaption(euro);
    auto* button = new TButton(&form);
    button->SetParent(&form);
    button->SetCaption(euro);
    auto* box = new TComboBox(&form);
    box->SetParent(&form);
    box->Items().Add(euro);
    box->SetText(euro);

    QCOMPARE(form.Widget()->windowTitle(), shown);
    QVERIFY(form.Caption() == euro);
    // Asks the accessibility interface, which gives the text as a screen reader would get it.
    QCOMPARE(QAccessible::queryAccessibleInterface(label->Widget())->text(QAccessible::Value), shown);
    QCOMPARE(QAccessible::queryAccessibleInterface(button->Widget())->text(QAccessible::Name), shown);
    QVERIFY(button->Caption() == euro);
    QVERIFY(box->Items().Strings(0) == euro);
    // Looks up "€ Ä" and finds "€ ä", so letter case is ignored beyond ASCII too.
    QCOMPARE(box->Items().IndexOf(UnicodeString("\xE2\x82\xAC \xC3\x84")), 0);
    QVERIFY(box->Text() == euro);

    std::vector<UnicodeString> shownInBoxes;
    Application->SetMessageSink(
        [&](TMessageKind, const UnicodeString&, const UnicodeString& text) { shownInBoxes.push_back(text); });
    Application->MessageBox(euro);
    // Taken out before the checks, because a failed check returns at once and the sink refers to a
    // local vector.
    Application->SetMessageSink(nullptr);
    QCOMPARE(shownInBoxes.size(), std::size_t{1});
    QVERIFY(shownInBoxes[0] == euro);
}

APPLICATION_TEST_MAIN(DisplayTextTest)
#include "tst_displaytext.moc"
