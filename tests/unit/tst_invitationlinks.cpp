// Invitation links read and written, and the invitation's line for a chat.
#include "net/Invitation.h"
#include "net/Ports.h"

#include <QtTest>

namespace {

// The 8-bit text of a row, NUL bytes kept.
String Latin1(const QString& text)
{
    const QByteArray bytes = text.toLatin1();
    // The size is passed along because a String made from the pointer alone would end at the first
    // NUL, and the NUL row would then test a shorter link.
    return String(bytes.constData(), std::size_t(bytes.size()));
}

QString Text(const String& text)
{
    return QString::fromStdString(text);
}

} // namespace

// Links go two ways here. Reading takes a link through ReadInvitationLink and its HostText on
// through SplitHostPort; writing starts from host and port, compares the link text and then reads
// it back the same way. No test keeps state in the class.
class InvitationTest : public QObject {
    Q_OBJECT

private slots:
    void readsLinks_data();
    void readsLinks();
    void tellsLinksFromHosts_data();
    void tellsLinksFromHosts();
    void writesLinksThatReadBack_data();
    void writesLinksThatReadBack();
    void lineNamesLinkAndHostText();
};

void InvitationTest::readsLinks_data()
{
    // A good link gives the host box's text, which SplitHostPort reads as host and port (the
    // port by default being 19); a bad one says why.
    QTest::addColumn<QString>("link");
    QTest::addColumn<QString>("hostText");
    QTest::addColumn<QString>("host");
    QTest::addColumn<QString>("port");
    QTest::addColumn<QString>("why");

    QTest::newRow("name") << "lumaduel://example.org" << "example.org" << "example.org" << "19" << "";
    QTest::newRow("name and port") << "lumaduel://example.org:4019" << "example.org:4019" << "example.org" << "4019"
                                   << "";
    QTest::newRow("IPv4 address and port") << "lumaduel://203.0.113.7:4019" << "203.0.113.7:4019" << "203.0.113.7"
                                           << "4019" << "";
    // HostText keeps the brackets, which mark where the address ends and the port begins.
    // SplitHostPort takes them off, so the host itself has none.
    QTest::newRow("IPv6 address and port") << "lumaduel://[2001:db8::7]:4019" << "[2001:db8::7]:4019"
                                           << "2001:db8::7" << "4019" << "";
    QTest::newRow("IPv6 address alone") << "lumaduel://[2001:db8::7]" << "[2001:db8::7]" << "2001:db8::7" << "19"
                                        << "";
    // %25 is the URL escape for a percent sign, so "%25eth0" in the link becomes "%eth0" in the
    // host text. The next row shows that a bare percent sign is accepted there as well.
    QTest::newRow("link-local address, its link escaped")
        << "lumaduel://[fe80::1%25eth0]:4019" << "[fe80::1%eth0]:4019" << "fe80::1%eth0" << "4019" << "";
    QTest::newRow("link-local address, its link unescaped")
        << "lumaduel://[fe80::1%eth0]:4019" << "[fe80::1%eth0]:4019" << "fe80::1%eth0" << "4019" << "";
    // One slash after the host and port is dropped, since programs often add it to a link.
    // Anything more is refused further down.
    QTest::newRow("trailing slash") << "lumaduel://example.org:4019/" << "example.org:4019" << "example.org" << "4019"
                                    << "";
    QTest::newRow("trailing slash after an IPv6 address")
        << "lumaduel://[::1]:4019/" << "[::1]:4019" << "::1" << "4019" << "";
    QTest::newRow("scheme in capitals") << "LumaDuel://example.org:4019" << "example.org:4019" << "example.org"
                                        << "4019" << "";
    // Blanks and line ends are trimmed at the two ends only. Inside the link they are errors, as
    // two rows below show.
    QTest::newRow("blanks and a line end around it, as pasted")
        << " lumaduel://example.org:4019\n" << "example.org:4019" << "example.org" << "4019" << "";
    // The colon with nothing after it is left out of HostText, so SplitHostPort falls back on the
    // default port.
    QTest::newRow("empty port is the default one") << "lumaduel://example.org:" << "example.org" << "example.org"
                                                   << "19" << "";

    QTest::newRow("another scheme") << "http://example.org:4019" << "" << "" << ""
                                    << "it does not start with lumaduel://";
    QTest::newRow("no slashes") << "lumaduel:example.org:4019" << "" << "" << ""
                                << "it does not start with lumaduel://";
    QTest::newRow("nothing after the scheme") << "lumaduel://" << "" << "" << "" << "it names no host";
    // The third slash counts as the trailing one. With it gone no host is left, so the reason is
    // the missing host and not a path.
    QTest::newRow("slash alone") << "lumaduel:///" << "" << "" << "" << "it names no host";
    QTest::newRow("port alone") << "lumaduel://:4019" << "" << "" << "" << "it names no host";
    QTest::newRow("a path") << "lumaduel://example.org:4019/game" << "" << "" << ""
                            << "it names more than a host and a port";
    // Only one trailing slash is forgiven, so the second one counts as a path.
    QTest::newRow("two slashes") << "lumaduel://example.org:4019//" << "" << "" << ""
                                 << "it names more than a host and a port";
    QTest::newRow("a query") << "lumaduel://example.org:4019?x=1" << "" << "" << ""
                             << "it names more than a host and a port";
    QTest::newRow("a fragment") << "lumaduel://example.org#top" << "" << "" << ""
                                << "it names more than a host and a port";
    QTest::newRow("a user") << "lumaduel://me@example.org:4019" << "" << "" << ""
                            << "it names more than a host and a port";
    QTest::newRow("port not a number") << "lumaduel://example.org:x19" << "" << "" << ""
                                       << "its port is not a number from 1 to 65535";
    // This row and the next sit just outside the two ends of the range, 0 and 65536.
    QTest::newRow("port 0") << "lumaduel://example.org:0" << "" << "" << ""
                            << "its port is not a number from 1 to 65535";
    QTest::newRow("port past 65535") << "lumaduel://example.org:65536" << "" << "" << ""
                                     << "its port is not a number from 1 to 65535";
    QTest::newRow("IPv6 port not a number") << "lumaduel://[::1]:x" << "" << "" << ""
                                            << "its port is not a number from 1 to 65535";
    // Without brackets the last colon could belong to the address or start a port: the 7 here
    // might be either. The link is refused and the message shows the bracketed form.
    QTest::newRow("IPv6 address without brackets")
        << "lumaduel://2001:db8::7" << "" << "" << ""
        << "an IPv6 address in it goes in brackets, as in lumaduel://[2001:db8::7]:19";
    QTest::newRow("bracket not closed") << "lumaduel://[2001:db8::7:4019" << "" << "" << ""
                                        << "the bracket before its address is not closed";
    QTest::newRow("name in brackets") << "lumaduel://[example.org]:4019" << "" << "" << ""
                                      << "what its brackets hold is not an IPv6 address";
    // After the closing bracket there may be nothing, a slash or a colon with its port, so digits
    // straight after it are refused.
    QTest::newRow("junk after the brackets") << "lumaduel://[::1]4019" << "" << "" << ""
                                             << "what follows its address is not a colon and a port";
    QTest::newRow("blank inside") << "lumaduel://exam ple.org:4019" << "" << "" << ""
                                  << "it holds a blank or a character that no link has";
    QTest::newRow("line end inside") << "lumaduel://example.org\n:4019" << "" << "" << ""
                                     << "it holds a blank or a character that no link has";
    // The length of 28 carries the text past the NUL, which would otherwise end it after "[::1"
    // and test an unclosed bracket instead.
    QTest::newRow("NUL byte after an IPv6 address") << QString::fromLatin1("lumaduel://[::1\0x%eth0]:4019", 28)
                                                    << "" << "" << "" << "it holds a blank or a character that no link has";
    // Latin1 turns this character into the single byte 0xE9, which is outside ASCII and so has no
    // place in a link.
    QTest::newRow("character outside ASCII") << QString::fromLatin1("lumaduel://caf\xe9.example:4019") << "" << ""
                                             << "" << "it holds a blank or a character that no link has";
    QTest::newRow("other character in a name") << "lumaduel://exa<mple>.org" << "" << "" << ""
                                               << "its host is neither a host name nor an address";
    // %6D is the escape for "m", but escapes are not undone in a host name, so the percent sign
    // makes the name invalid.
    QTest::newRow("escaped character in a name") << "lumaduel://exa%6Dple.org" << "" << "" << ""
                                                 << "its host is neither a host name nor an address";
}

void InvitationTest::readsLinks()
{
    QFETCH(QString, link);
    QFETCH(QString, hostText);
    QFETCH(QString, host);
    QFETCH(QString, port);
    QFETCH(QString, why);
    const TInvitationReading reading = ReadInvitationLink(Latin1(link));
    // Error is compared for good links too, where it must be empty. HostText must be empty for bad
    // ones, so no half-read host can reach the host box.
    QCOMPARE(Text(reading.Error), why);
    QCOMPARE(Text(reading.HostText), hostText);
    // A bad link has no host to split, so the host and port columns of those rows are left empty
    // and never compared.
    if (why.isEmpty()) {
        const THostAndPort target = SplitHostPort(reading.HostText, "19");
        QCOMPARE(Text(target.Host), host);
        QCOMPARE(Text(target.Port), port);
    }
}

void InvitationTest::tellsLinksFromHosts_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("link");
    QTest::newRow("link") << "lumaduel://example.org:4019" << true;
    // A link with a fault in it is still a link. This test asks only what kind of text it is, and
    // ReadInvitationLink gives the reason for refusing it.
    QTest::newRow("bad link") << "lumaduel://example.org:4019/game" << true;
    // Leading blanks and the case of the scheme are ignored here just as in ReadInvitationLink, so
    // both agree on what a link is.
    QTest::newRow("link in capitals, after a blank") << " LUMADUEL://example.org" << true;
    // A machine named lumaduel, on a port of its own, stays a host.
    QTest::newRow("host named lumaduel with a port") << "lumaduel:4019" << false;
    QTest::newRow("host") << "example.org:4019" << false;
    QTest::newRow("IPv6 address") << "[2001:db8::7]:4019" << false;
    QTest::newRow("another scheme") << "http://example.org" << false;
}

void InvitationTest::tellsLinksFromHosts()
{
    QFETCH(QString, text);
    QFETCH(bool, link);
    QCOMPARE(IsInvitationLink(Latin1(text)), link);
}

void InvitationTest::writesLinksThatReadBack_data()
{
    QTest::addColumn<QString>("host");
    QTest::addColumn<QString>("port");
    QTest::addColumn<QString>("link");
    // The port is written out even when it is 19, the default in these tests, so the link does not
    // depend on the reader's default.
    QTest::newRow("IPv4 address") << "203.0.113.7" << "19" << "lumaduel://203.0.113.7:19";
    QTest::newRow("name") << "game.example.org" << "4019" << "lumaduel://game.example.org:4019";
    QTest::newRow("IPv6 address") << "2001:db8::7" << "4019" << "lumaduel://[2001:db8::7]:4019";
    // The percent sign before the interface name has to be escaped as %25 in a link. Reading turns
    // it back, so the host compares equal to the one started from.
    QTest::newRow("link-local address") << "fe80::1%eth0" << "4019" << "lumaduel://[fe80::1%25eth0]:4019";
}

void InvitationTest::writesLinksThatReadBack()
{
    QFETCH(QString, host);
    QFETCH(QString, port);
    QFETCH(QString, link);
    QCOMPARE(Text(InvitationLink(Latin1(host), Latin1(port))), link);
    // Reads the link from the table, which the comparison above has shown to be the very text
    // InvitationLink wrote.
    const TInvitationReading reading = ReadInvitationLink(Latin1(link));
    QCOMPARE(Text(reading.Error), QString());
    const THostAndPort target = SplitHostPort(reading.HostText, "19");
    QCOMPARE(Text(target.Host), host);
    QCOMPARE(Text(target.Port), port);
}

void InvitationTest::lineNamesLinkAndHostText()
{
    // The address needs brackets in both places, in the link and in the text to type, because each
    // is followed by a colon and the port.
    QCOMPARE(Text(InvitationLine("2001:db8::7", "4019")),
             "Play LumaDuel with me: open lumaduel://[2001:db8::7]:4019 or type [2001:db8::7]:4019 into "
             "LumaDuel's Host: box and press Connect");
    // A line end would split the invitation in two when it is pasted into a chat.
    QVERIFY(!Text(InvitationLine("203.0.113.7", "19")).contains('\n'));
}

// Links are only read and written as text here, with no connection made, so no application object
// or event loop is needed.
QTEST_APPLESS_MAIN(InvitationTest)
#include "tst_invitationlinks.moc"
