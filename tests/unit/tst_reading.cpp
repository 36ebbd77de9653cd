// The board's and the practice partner's readings of the same received text, side by side.
#include "net/Messages.h"
#include "partner/Reading.h"
#include "support/Patterns.h"
#include "support/WireText.h"

#include <QtTest>

namespace {

// What the partner makes of what is left once it has taken the whole messages at the front.
enum class Rest {
    None,    // nothing is left
    Waits,   // the front of a message, which waits for the bytes that follow
    Refused, // nothing a board sends
};

const QByteArray PressAtCorner = "XXOOOXOOOOOOOOOOOOOOOOOOO";

} // namespace

Q_DECLARE_METATYPE(Rest)

class ReadingTest : public QObject {
    Q_OBJECT

private slots:
    void boardAndPartnerReadings_data();
    void boardAndPartnerReadings();
    void boardJoinsAFinishInPieces_data();
    void boardJoinsAFinishInPieces();
};

void ReadingTest::boardJoinsAFinishInPieces_data()
{
    QTest::addColumn<QByteArrayList>("receives");
    QTest::addColumn<QByteArrayList>("messages");
    QTest::newRow("whole") << QByteArrayList{"DO4321"} << QByteArrayList{"DO4321"};
    QTest::newRow("split after D") << QByteArrayList{"D", "O4321"} << QByteArrayList{"DO4321"};
    QTest::newRow("split after DO") << QByteArrayList{"DO", "4321"} << QByteArrayList{"DO4321"};
    QTest::newRow("split inside the digits") << QByteArrayList{"DO12", "34"} << QByteArrayList{"DO1234"};
    QTest::newRow("a byte at a time") << QByteArrayList{"D", "O", "4", "3", "2", "1"} << QByteArrayList{"DO4321"};
    QTest::newRow("negative, split after the sign") << QByteArrayList{"DO-", "7"} << QByteArrayList{"DO-7"};
    // The next receive does not go on with the digits: the finish was whole.
    QTest::newRow("then the replay") << QByteArrayList{"DO12", "PLAYAGAIN"} << QByteArrayList{"DO12", "PLAYAGAIN"};
    QTest::newRow("then a pattern") << QByteArrayList{"DO12", AllUnlit} << QByteArrayList{"DO12", AllUnlit};
    QTest::newRow("then other bytes") << QByteArrayList{"DO12", "z"} << QByteArrayList{"DO12", "z"};
    QTest::newRow("D, then no finish") << QByteArrayList{"D", PressAtCorner} << QByteArrayList{"D", PressAtCorner};
    QTest::newRow("pattern and the front of a finish")
        << QByteArrayList{AllUnlit + "D", "O5PLAYAGAIN"} << QByteArrayList{AllUnlit, "DO5", "PLAYAGAIN"};
}

void ReadingTest::boardJoinsAFinishInPieces()
{
    QFETCH(QByteArrayList, receives);
    QFETCH(QByteArrayList, messages);
    String kept;
    QByteArrayList taken;
    for (const QByteArray& bytes : receives)
        for (const String& message : TakeReceived(kept, Text(bytes)))
            taken << Bytes(message);
    // No more bytes come: what is left open is whole.
    for (const String& message : TakeMessagesAtEnd(kept))
        taken << Bytes(message);
    QCOMPARE(taken, messages);
    QCOMPARE(Bytes(kept), QByteArray());
}

void ReadingTest::boardAndPartnerReadings_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArrayList>("boardTakes");
    QTest::addColumn<QByteArray>("boardKeeps");
    QTest::addColumn<QByteArrayList>("partnerTakes");
    QTest::addColumn<Rest>("partnerRest");

    const auto row = [](const char* name, const QByteArray& text, const QByteArrayList& boardTakes,
                        const QByteArray& boardKeeps, const QByteArrayList& partnerTakes, Rest partnerRest) {
        QTest::newRow(name) << text << boardTakes << boardKeeps << partnerTakes << partnerRest;
    };
    // The board reads as every copy of LumaDuel does: it takes each message that has begun, keeps
    // only the front of a pattern, of the replay or of a finish, or a finish whose digits may go
    // on, for the next receive, and ignores later, by message and phase, what it cannot use. The partner takes only what a board sends, written
    // as a board writes it, and refuses anything else.

    // Whole messages, read alike.
    row("one pattern", AllUnlit, {AllUnlit}, "", {AllUnlit}, Rest::None);
    row("a pattern", PressAtCorner, {PressAtCorner}, "", {PressAtCorner}, Rest::None);
    row("two patterns", AllUnlit + CornerAndCentre, {AllUnlit, CornerAndCentre}, "", {AllUnlit, CornerAndCentre},
        Rest::None);
    row("pattern, finish", CornerAndCentre + "DO1205", {CornerAndCentre}, "DO1205", {CornerAndCentre, "DO1205"},
        Rest::None);
    row("a pattern and the next", PressAtCorner + "DO5", {PressAtCorner}, "DO5", {PressAtCorner, "DO5"},
        Rest::None);
    row("the replay", "PLAYAGAIN", {"PLAYAGAIN"}, "", {"PLAYAGAIN"}, Rest::None);
    row("replay, replay", "PLAYAGAINPLAYAGAIN", {"PLAYAGAIN", "PLAYAGAIN"}, "", {"PLAYAGAIN", "PLAYAGAIN"},
        Rest::None);
    row("the replay and a pattern", "PLAYAGAIN" + PressAtCorner, {"PLAYAGAIN", PressAtCorner}, "",
        {"PLAYAGAIN", PressAtCorner}, Rest::None);
    // A finish that ends the text: the board keeps it, as its digits may go on in the next
    // receive; the partner takes it.
    row("a finish", "DO1205", {}, "DO1205", {"DO1205"}, Rest::None);
    row("a finish of no time", "DO0", {}, "DO0", {"DO0"}, Rest::None);
    row("a negative finish", "DO-7", {}, "DO-7", {"DO-7"}, Rest::None);
    row("the lowest finish", "DO-2147483648", {}, "DO-2147483648", {"DO-2147483648"}, Rest::None);
    row("finish, replay", "DO1205PLAYAGAIN", {"DO1205", "PLAYAGAIN"}, "", {"DO1205", "PLAYAGAIN"}, Rest::None);
    row("a finish and the replay", "DO934PLAYAGAIN", {"DO934", "PLAYAGAIN"}, "", {"DO934", "PLAYAGAIN"},
        Rest::None);
    row("negative finish, replay", "DO-5PLAYAGAIN", {"DO-5", "PLAYAGAIN"}, "", {"DO-5", "PLAYAGAIN"}, Rest::None);
    row("finish, pattern", "DO7" + AllUnlit, {"DO7", AllUnlit}, "", {"DO7", AllUnlit}, Rest::None);
    row("a finish and a pattern", "DO934" + PressAtCorner, {"DO934", PressAtCorner}, "", {"DO934", PressAtCorner},
        Rest::None);

    // The front of a pattern or of the replay: both wait for the rest.
    row("front of a pattern", "XOX", {}, "XOX", {}, Rest::Waits);
    row("the front of a pattern", PressAtCorner.left(24), {}, PressAtCorner.left(24), {}, Rest::Waits);
    row("pattern, front of a pattern", AllUnlit + "XX", {AllUnlit}, "XX", {AllUnlit}, Rest::Waits);
    row("replay, front of a pattern", "PLAYAGAINXO", {"PLAYAGAIN"}, "XO", {"PLAYAGAIN"}, Rest::Waits);
    row("front of a replay", "PLAYAGAI", {}, "PLAYAGAI", {}, Rest::Waits);
    row("the front of the replay", "PLAYA", {}, "PLAYA", {}, Rest::Waits);
    row("replay, front of a replay", "PLAYAGAINPLAY", {"PLAYAGAIN"}, "PLAY", {"PLAYAGAIN"}, Rest::Waits);
    row("finish, front of a replay", "DO12PLA", {"DO12"}, "PLA", {"DO12"}, Rest::Waits);
    row("finish, front of a pattern", "DO12XXO", {"DO12"}, "XXO", {"DO12"}, Rest::Waits);

    // The front of a finish: both wait for the rest.
    row("D alone", "D", {}, "D", {}, Rest::Waits);
    row("finish prefix alone", "DO", {}, "DO", {}, Rest::Waits);
    row("DO and a minus", "DO-", {}, "DO-", {}, Rest::Waits);
    row("finish, half a finish prefix", "DO12D", {"DO12"}, "D", {"DO12"}, Rest::Waits);

    // A finish that does not end where a message starts: the board takes the rest of the text
    // as its time, the partner refuses it.
    row("finish without digits keeps the rest", "DOPLAYAGAIN", {"DOPLAYAGAIN"}, "", {}, Rest::Refused);
    row("finish with a sign only", "DO-PLAYAGAIN", {"DO-PLAYAGAIN"}, "", {}, Rest::Refused);
    row("finish with a trailing blank", "DO42 ", {"DO42 "}, "", {}, Rest::Refused);
    row("a finish with letters", "DO12x", {"DO12x"}, "", {}, Rest::Refused);
    row("finish with junk, then replay", "DO42xPLAYAGAIN", {"DO42xPLAYAGAIN"}, "", {}, Rest::Refused);
    row("a finish in hexadecimal", "DO$10", {"DO$10"}, "", {}, Rest::Refused);
    row("a finish with a plus", "DO+5", {"DO+5"}, "", {}, Rest::Refused);
    // The partner's finish ends before a letter that starts a message, and reads on from there.
    row("finish with a hexadecimal time", "DO0XB", {"DO0XB"}, "", {"DO0"}, Rest::Refused);
    row("finish, PL that starts no replay", "DO12PLXY", {"DO12PLXY"}, "", {"DO12"}, Rest::Refused);

    // A finish whose time no board writes: the board takes it, the partner refuses it.
    row("a finish with leading zeros", "DO0042", {}, "DO0042", {}, Rest::Refused);
    row("finish, finish", "DO12DO034", {"DO12"}, "DO034", {"DO12"}, Rest::Refused);
    row("a finish of minus zero", "DO-0", {}, "DO-0", {}, Rest::Refused);
    row("a finish past 32 bits", "DO2147483648", {}, "DO2147483648", {}, Rest::Refused);

    // Text that starts no message, or a pattern or replay gone wrong: the board takes it as one
    // text, the partner refuses it.
    row("a pattern with another mark", "XXOOx", {"XXOOx"}, "", {}, Rest::Refused);
    row("short pattern with other bytes", "XOz", {"XOz"}, "", {}, Rest::Refused);
    row("a lower-case pattern", "xxooo", {"xxooo"}, "", {}, Rest::Refused);
    row("a replay misspelt", "PLAYAGIAN", {"PLAYAGIAN"}, "", {}, Rest::Refused);
    row("PL that is no replay", "PLEASE", {"PLEASE"}, "", {}, Rest::Refused);
    row("replay, garbage", "PLAYAGAINzz", {"PLAYAGAIN", "zz"}, "", {"PLAYAGAIN"}, Rest::Refused);
    row("DX", "DX", {"DX"}, "", {}, Rest::Refused);
    row("a NUL", QByteArray(1, '\0'), {QByteArray(1, '\0')}, "", {}, Rest::Refused);
    row("text", "HELLO", {"HELLO"}, "", {}, Rest::Refused);
    row("garbage", "hello DO12", {"hello DO12"}, "", {}, Rest::Refused);
}

void ReadingTest::boardAndPartnerReadings()
{
    QFETCH(QByteArray, text);
    QFETCH(QByteArrayList, boardTakes);
    QFETCH(QByteArray, boardKeeps);
    QFETCH(QByteArrayList, partnerTakes);
    QFETCH(Rest, partnerRest);

    String kept = Text(text);
    QByteArrayList taken;
    for (const String& message : TakeMessages(kept))
        taken << Bytes(message);
    QCOMPARE(taken, boardTakes);
    QCOMPARE(Bytes(kept), boardKeeps);

    // The partner reads the message at the front, takes it and reads on, as it does with what
    // comes in. What it made of each message it took, written as a board writes it, is the
    // message again.
    String unread = Text(text);
    TPiece piece{TPieceKind::Invalid};
    taken.clear();
    while (!unread.empty()) {
        piece = FirstMessage(unread);
        if (piece.Kind == TPieceKind::Unfinished || piece.Kind == TPieceKind::Invalid)
            break;
        QVERIFY(piece.Length > 0 && piece.Length <= unread.size());
        const QByteArray message = Bytes(unread.substr(0, piece.Length));
        if (piece.Kind == TPieceKind::Pattern)
            QCOMPARE(message, PatternBytes(CellsOf(piece.Lit)));
        else if (piece.Kind == TPieceKind::Replay)
            QCOMPARE(message, QByteArray("PLAYAGAIN"));
        else
            QCOMPARE(message, "DO" + QByteArray::number(piece.Hundredths));
        taken << message;
        unread.erase(0, piece.Length);
    }
    QCOMPARE(taken, partnerTakes);
    const Rest rest = unread.empty()                           ? Rest::None
                      : piece.Kind == TPieceKind::Unfinished ? Rest::Waits
                                                             : Rest::Refused;
    QCOMPARE(rest, partnerRest);
}

QTEST_APPLESS_MAIN(ReadingTest)
#include "tst_reading.moc"
