// The wire codec and the host and port texts, without a window.
#include "net/Messages.h"
#include "net/Ports.h"
#include "support/Patterns.h"
#include "support/WireText.h"

#include <QtTest>

// Feeds fixed texts and cells through the message codec and the host and port functions and
// compares the results exactly. Patterns are checked in each direction against literal bytes, so
// an error made alike in encoding and decoding can't cancel out. Joined host texts are also split
// again, which ties the two port functions to each other. The tests share no state.
class MessagesTest : public QObject {
    Q_OBJECT

private slots:
    void encodesPattern_data();
    void encodesPattern();
    void decodesPattern_data();
    void decodesPattern();
    void finishAndReplayTexts();
    void recognisesMessagesByTheirStart_data();
    void recognisesMessagesByTheirStart();
    void splitsHostAndPort_data();
    void splitsHostAndPort();
    void joinsHostAndPort_data();
    void joinsHostAndPort();
    void checksPortNumbers_data();
    void checksPortNumbers();
};

void MessagesTest::encodesPattern_data()
{
    QTest::addColumn<TCells>("cells");
    QTest::addColumn<QByteArray>("bytes");

    QTest::newRow("all unlit") << TCells{} << AllUnlit;
    QTest::newRow("top-left corner and centre") << Lit({CellIndex(0, 0), CellIndex(2, 2)}) << CornerAndCentre;
    // The wire runs along the rows, byte y * 5 + x, while the cells are indexed down the columns,
    // x * 5 + y. Column 1 of the top row is therefore byte 1 but cell 5. This row and the next
    // tell the two orders apart; the corners at either end and the centre have the same number in
    // both.
    QTest::newRow("column 1 of the top row") << Lit({CellIndex(1, 0)}) << "OX" + QByteArray(23, 'O');
    QTest::newRow("column 0 of the second row") << Lit({CellIndex(0, 1)}) << QByteArray(5, 'O') + "X" + QByteArray(19, 'O');
    QTest::newRow("bottom-right corner") << Lit({CellIndex(4, 4)}) << QByteArray(24, 'O') + "X";
}

void MessagesTest::encodesPattern()
{
    QFETCH(TCells, cells);
    QFETCH(QByteArray, bytes);
    QCOMPARE(Bytes(EncodePattern(cells)), bytes);
}

void MessagesTest::decodesPattern_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<TCells>("cells");

    QTest::newRow("all unlit") << AllUnlit << TCells{};
    // Plain numbers instead of CellIndex pin the cell order itself: the centre is 2 * 5 + 2 = 12.
    QTest::newRow("top-left corner and centre") << CornerAndCentre << Lit({0, 12});
    QTest::newRow("second byte is column 1, row 0") << "OX" + QByteArray(23, 'O') << Lit({5});
    QTest::newRow("sixth byte is column 0, row 1") << QByteArray(5, 'O') + "X" + QByteArray(19, 'O') << Lit({1});
    // Six bytes reach just past the first row: byte 0 is the corner, byte 5 starts the second row,
    // and the other 19 cells stay unlit.
    QTest::newRow("short: missing cells unlit") << QByteArray("XOOOOX") << Lit({CellIndex(0, 0), CellIndex(0, 1)});
    QTest::newRow("one byte") << QByteArray("X") << Lit({0});
    QTest::newRow("bytes after the 25th ignored") << AllUnlit + "XXXXX" << TCells{};
    // The length is given because the text holds a zero byte, where a plain literal would end. The
    // small x, the Z and the zero byte each take up a place without lighting it, so the capitals
    // at bytes 2 and 5 light column 2 of the top row and column 0 of the second.
    QTest::newRow("only a capital X lights") << QByteArray("OxXZ\0X", 6) << Lit({CellIndex(2, 0), CellIndex(0, 1)});
}

void MessagesTest::decodesPattern()
{
    QFETCH(QByteArray, text);
    QFETCH(TCells, cells);
    const TCells decoded = DecodePattern(Text(text));
    QCOMPARE(decoded, cells);
    // Counting the ones in the expected cells works because a lit cell is stored as 1.
    QCOMPARE(LitCount(decoded), int(std::count(cells.begin(), cells.end(), 1)));
}

void MessagesTest::finishAndReplayTexts()
{
    QCOMPARE(FinishMessage(1205), String("DO1205"));
    QCOMPARE(FinishMessage(0), String("DO0"));
    // The number is written as it is, sign included; the message sets no lower bound of its own.
    QCOMPARE(FinishMessage(-7), String("DO-7"));
    QCOMPARE(ReplayMessage(), String("PLAYAGAIN"));
    QCOMPARE(FinishTime("DO1205"), String("1205"));
    // FinishTime returns everything after the two letters without parsing it, so a caller who
    // needs a number has to check the text first. With nothing after the prefix, as below, it is
    // empty.
    QCOMPARE(FinishTime("DO12x PLAYAGAIN"), String("12x PLAYAGAIN"));
    QCOMPARE(FinishTime("DO"), String());
}

void MessagesTest::recognisesMessagesByTheirStart_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("finish");
    QTest::addColumn<bool>("replay");
    QTest::addColumn<bool>("pattern");

    QTest::newRow("finish") << QByteArray("DO1205") << true << false << false;
    QTest::newRow("finish prefix alone") << QByteArray("DO") << true << false << false;
    QTest::newRow("replay") << QByteArray("PLAYAGAIN") << false << true << false;
    // Two letters decide: the rest of the word isn't compared with the replay text.
    QTest::newRow("any text starting PL") << QByteArray("PLEASE") << false << true << false;
    QTest::newRow("pattern starting X") << QByteArray("XO") << false << false << true;
    QTest::newRow("pattern starting O") << QByteArray("O") << false << false << true;
    QTest::newRow("lower case") << QByteArray("do12") << false << false << false;
    // Shorter than the prefix, so it must be turned down without a match on the one letter it has.
    QTest::newRow("half a prefix") << QByteArray("D") << false << false << false;
    QTest::newRow("P alone") << QByteArray("P") << false << false << false;
    QTest::newRow("empty") << QByteArray() << false << false << false;
    // The length keeps the leading zero byte; without it the array would be empty and repeat the
    // row above. The prefix must stand at the very start, so the DO behind that byte doesn't
    // count.
    QTest::newRow("binary") << QByteArray("\0DO", 3) << false << false << false;
}

void MessagesTest::recognisesMessagesByTheirStart()
{
    QFETCH(QByteArray, text);
    QFETCH(bool, finish);
    QFETCH(bool, replay);
    QFETCH(bool, pattern);
    // All three questions are put to every text. No row has more than one true answer, so for
    // these texts a caller may ask in any order.
    QCOMPARE(IsFinishMessage(Text(text)), finish);
    QCOMPARE(IsReplayMessage(Text(text)), replay);
    QCOMPARE(IsPatternMessage(Text(text)), pattern);
}

void MessagesTest::splitsHostAndPort_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("host");
    QTest::addColumn<QString>("port");

    QTest::newRow("host alone") << "example.org" << "example.org" << "4000";
    QTest::newRow("address alone") << "10.0.0.7" << "10.0.0.7" << "4000";
    QTest::newRow("host and port") << "example.org:19" << "example.org" << "19";
    QTest::newRow("address and port") << "10.0.0.7:2019" << "10.0.0.7" << "2019";
    QTest::newRow("last colon counts") << "a:b:80" << "a:b" << "80";
    // Splitting asks for digits, not for a valid range; IsPortNumber is what turns such a number
    // down.
    QTest::newRow("port out of range is still split") << "host:99999" << "host" << "99999";
    // A colon with no digits after it isn't a separator, so it stays part of the host and the
    // default port is used.
    QTest::newRow("empty port") << "host:" << "host:" << "4000";
    QTest::newRow("port not a number") << "host:http" << "host:http" << "4000";
    QTest::newRow("blanks kept") << " host " << " host " << "4000";
    QTest::newRow("empty") << "" << "" << "4000";

    // IPv6: a port only after brackets; an address without them is whole, whatever it ends in.
    QTest::newRow("IPv6 address") << "2001:db8::7" << "2001:db8::7" << "4000";
    QTest::newRow("IPv6 loopback") << "::1" << "::1" << "4000";
    // The text is a complete address by itself, so 4019 is its last group and not a port. Cutting
    // at the last colon would change the host to ::1.
    QTest::newRow("IPv6 address ending in digits") << "::1:4019" << "::1:4019" << "4000";
    QTest::newRow("IPv6 address of eight groups") << "2001:db8:0:0:0:0:2:19" << "2001:db8:0:0:0:0:2:19" << "4000";
    QTest::newRow("IPv4 in IPv6") << "::ffff:10.0.0.7" << "::ffff:10.0.0.7" << "4000";
    QTest::newRow("bracketed") << "[2001:db8::7]" << "2001:db8::7" << "4000";
    QTest::newRow("bracketed with port") << "[::1]:4019" << "::1" << "4019";
    QTest::newRow("bracketed, port out of range is still split") << "[::1]:99999" << "::1" << "99999";
    QTest::newRow("link-local with its link") << "fe80::1%eth0" << "fe80::1%eth0" << "4000";
    QTest::newRow("link-local with its link's number") << "fe80::1%2" << "fe80::1%2" << "4000";
    QTest::newRow("link-local bracketed with port") << "[fe80::1%eth0]:19" << "fe80::1%eth0" << "19";
    QTest::newRow("blanks around brackets dropped") << " [::1]:4019 " << "::1" << "4019";
    QTest::newRow("blanks around an IPv6 address dropped") << " ::1 " << "::1" << "4000";
    // Texts that only look like these stay whole, for the socket to turn away.
    QTest::newRow("IPv6 address, then a port, without brackets")
        << "fe80::1%eth0:19" << "fe80::1%eth0:19" << "4000";
    // One group too many for an address, but still not read as eight groups and port 19.
    QTest::newRow("nine groups") << "1:2:3:4:5:6:7:8:19" << "1:2:3:4:5:6:7:8:19" << "4000";
    QTest::newRow("bracket not closed") << "[::1:4019" << "[::1:4019" << "4000";
    QTest::newRow("name in brackets") << "[example.org]:19" << "[example.org]:19" << "4000";
    QTest::newRow("IPv4 in brackets") << "[10.0.0.7]:19" << "[10.0.0.7]:19" << "4000";
    QTest::newRow("text after the bracket") << "[::1]19" << "[::1]19" << "4000";
    // Brackets come off only when the whole text fits: an IPv6 address inside, then nothing or a
    // colon and digits. Otherwise they stay in the host, as here.
    QTest::newRow("empty port after the bracket") << "[::1]:" << "[::1]:" << "4000";
    QTest::newRow("port not a number after the bracket") << "[::1]:http" << "[::1]:http" << "4000";
    QTest::newRow("empty link") << "fe80::1%" << "fe80::1%" << "4000";
    QTest::newRow("link with a blank") << "fe80::1%eth 0" << "fe80::1%eth 0" << "4000";
}

void MessagesTest::splitsHostAndPort()
{
    QFETCH(QString, text);
    QFETCH(QString, host);
    QFETCH(QString, port);
    // None of the rows has 4000 in its text, so that port in a result means the default was used.
    const THostAndPort split = SplitHostPort(text.toStdString(), "4000");
    QCOMPARE(QString::fromStdString(split.Host), host);
    QCOMPARE(QString::fromStdString(split.Port), port);
}

void MessagesTest::joinsHostAndPort_data()
{
    QTest::addColumn<QString>("host");
    QTest::addColumn<QString>("text");

    QTest::newRow("name") << "example.org" << "example.org:19";
    QTest::newRow("IPv4 address") << "10.0.0.7" << "10.0.0.7:19";
    QTest::newRow("IPv6 address") << "2001:db8::7" << "[2001:db8::7]:19";
    // Without brackets the joined text would be ::1:4019:19, itself an IPv6 address, and would
    // read back as a host with no port.
    QTest::newRow("IPv6 address ending in digits") << "::1:4019" << "[::1:4019]:19";
    QTest::newRow("link-local with its link") << "fe80::1%eth0" << "[fe80::1%eth0]:19";
}

// The text names the host and the port, and reads back as the same two.
void MessagesTest::joinsHostAndPort()
{
    QFETCH(QString, host);
    QFETCH(QString, text);
    const String joined = JoinHostPort(host.toStdString(), "19");
    QCOMPARE(QString::fromStdString(joined), text);
    // The default differs from the joined port, so 19 can only have been read from the text.
    const THostAndPort split = SplitHostPort(joined, "4000");
    QCOMPARE(QString::fromStdString(split.Host), host);
    QCOMPARE(QString::fromStdString(split.Port), QString("19"));
}

void MessagesTest::checksPortNumbers_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");

    QTest::newRow("lowest") << "1" << true;
    QTest::newRow("game port") << "19" << true;
    QTest::newRow("highest") << "65535" << true;
    QTest::newRow("zero") << "0" << false;
    // In 16 bits this would wrap to 0, so the range has to be checked on a wider number.
    QTest::newRow("one past the highest") << "65536" << false;
    // This is 2^32 + 19: reduced to 32 bits it would come out as 19, a valid port, so overflow
    // must be caught as well.
    QTest::newRow("far too long") << "4294967315" << false;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("negative") << "-1" << false;
    // Some number parsers, such as strtol, accept a plus sign or leading blanks and stop quietly
    // at a letter. These three rows demand digits from start to end.
    QTest::newRow("plus sign") << "+19" << false;
    QTest::newRow("blank before") << " 19" << false;
    QTest::newRow("letters after") << "19a" << false;
}

void MessagesTest::checksPortNumbers()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QCOMPARE(IsPortNumber(text.toStdString()), valid);
}

// Texts and cells go in and come out without an event loop, so no application object is made.
QTEST_APPLESS_MAIN(MessagesTest)
#include "tst_messages.moc"
