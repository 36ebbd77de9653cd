// The strict reading of what a board sends: whole messages, fronts that wait, and refusals.
#include "partner/Reading.h"

#include <QtTest>

Q_DECLARE_METATYPE(TPieceKind)

class ReadingTest : public QObject {
    Q_OBJECT

private slots:
    void firstMessage_data();
    void firstMessage();
};

void ReadingTest::firstMessage_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<TPieceKind>("kind");
    QTest::addColumn<int>("length");
    QTest::addColumn<int>("hundredths");

    const QByteArray corner = "XXOOOXOOOOOOOOOOOOOOOOOOO";
    const auto row = [](const char* name, const QByteArray& text, TPieceKind kind, int length = 0, int value = 0) {
        QTest::newRow(name) << text << kind << length << value;
    };
    row("a pattern", corner, TPieceKind::Pattern, 25);
    row("a pattern and the next", corner + "DO5", TPieceKind::Pattern, 25);
    row("the front of a pattern", corner.left(24), TPieceKind::Unfinished);
    row("a pattern with another mark", "XXOOx", TPieceKind::Invalid);
    row("a lower-case pattern", "xxooo", TPieceKind::Invalid);
    row("the replay", "PLAYAGAIN", TPieceKind::Replay, 9);
    row("the replay and a pattern", "PLAYAGAIN" + corner, TPieceKind::Replay, 9);
    row("the front of the replay", "PLAYA", TPieceKind::Unfinished);
    row("a replay misspelt", "PLAYAGIAN", TPieceKind::Invalid);
    row("a finish", "DO1205", TPieceKind::Finish, 6, 1205);
    row("a finish of no time", "DO0", TPieceKind::Finish, 3, 0);
    row("a negative finish", "DO-7", TPieceKind::Finish, 4, -7);
    row("the lowest finish", "DO-2147483648", TPieceKind::Finish, 13, -2147483647 - 1);
    row("a finish and the replay", "DO934PLAYAGAIN", TPieceKind::Finish, 5, 934);
    row("a finish and a pattern", "DO934" + corner, TPieceKind::Finish, 5, 934);
    row("D alone", "D", TPieceKind::Unfinished);
    row("DO alone", "DO", TPieceKind::Unfinished);
    row("DO and a minus", "DO-", TPieceKind::Unfinished);
    row("a finish without digits before another", "DOPLAYAGAIN", TPieceKind::Invalid);
    row("a finish with a blank", "DO42 ", TPieceKind::Invalid);
    // The X may start a pattern: the finish ends before it, and what follows is read on its own.
    row("a finish and letters", "DO0XB", TPieceKind::Finish, 3, 0);
    row("a finish with letters", "DO12x", TPieceKind::Invalid);
    row("a finish with leading zeros", "DO0042", TPieceKind::Invalid);
    row("a finish of minus zero", "DO-0", TPieceKind::Invalid);
    row("a finish with a plus", "DO+5", TPieceKind::Invalid);
    row("a finish past 32 bits", "DO2147483648", TPieceKind::Invalid);
    row("a finish in hexadecimal", "DO$10", TPieceKind::Invalid);
    row("DX", "DX", TPieceKind::Invalid);
    row("a NUL", QByteArray(1, '\0'), TPieceKind::Invalid);
    row("text", "HELLO", TPieceKind::Invalid);
}

void ReadingTest::firstMessage()
{
    QFETCH(QByteArray, text);
    QFETCH(TPieceKind, kind);
    QFETCH(int, length);
    QFETCH(int, hundredths);
    const TPiece piece = FirstMessage(text.toStdString());
    QCOMPARE(piece.Kind, kind);
    if (kind == TPieceKind::Invalid || kind == TPieceKind::Unfinished)
        return;
    QCOMPARE(int(piece.Length), length);
    if (kind == TPieceKind::Finish)
        QCOMPARE(piece.Hundredths, hundredths);
    if (kind == TPieceKind::Pattern)
        QCOMPARE(piece.Lit, CellBit(0, 0) | CellBit(1, 0) | CellBit(0, 1));
}

QTEST_APPLESS_MAIN(ReadingTest)
#include "tst_reading.moc"
