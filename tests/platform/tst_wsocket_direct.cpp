// TWSocket connects straight to its peer whatever proxy the process is told of, in a network
// namespace of the test's own that gives it an address other than loopback (Qt asks no proxy
// for loopback). Needs root; skipped otherwise.
#include "sockets/WSocket.h"
#include "support/Application.h"

#include <QNetworkProxy>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QtTest>

#include <sched.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

// The namespace's own address besides loopback, where the peer listens.
const char* const PeerAddress = "10.219.0.1";

// How the process is told of a proxy.
enum class ProxySetting { Application, Environment };

// The environment variables of a desktop's proxy that the system's lookup reads.
const char* const ProxyVariables[] = {"http_proxy", "HTTP_PROXY", "https_proxy", "all_proxy", "no_proxy", "NO_PROXY"};

bool Succeeds(const QString& program, const QStringList& arguments, QString& output)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    const bool ok = process.waitForFinished(30000) && process.exitStatus() == QProcess::NormalExit &&
                    process.exitCode() == 0;
    output = QString::fromLocal8Bit(process.readAll()).trimmed();
    return ok;
}

} // namespace

Q_DECLARE_METATYPE(ProxySetting)

class WSocketDirectTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void connectionGoesStraightToThePeer_data();
    void connectionGoesStraightToThePeer();
};

void WSocketDirectTest::initTestCase()
{
    if (::geteuid() != 0)
        QSKIP("a network namespace of its own needs root");
    // This thread's namespace, and so that of every socket and child it makes from here on.
    if (::unshare(CLONE_NEWNET) != 0)
        QSKIP(qPrintable(QString("cannot make a network namespace: %1").arg(std::strerror(errno))));
    QString output;
    for (const QStringList& step : {QStringList{"link", "set", "lo", "up"},
                                    QStringList{"address", "add", QString(PeerAddress) + "/32", "dev", "lo"}})
        QVERIFY2(Succeeds("ip", step, output), qPrintable("ip " + step.join(' ') + ": " + output));
}

void WSocketDirectTest::cleanup()
{
    for (const char* name : ProxyVariables)
        qunsetenv(name);
    QNetworkProxy::setApplicationProxy(QNetworkProxy::DefaultProxy);
}

void WSocketDirectTest::connectionGoesStraightToThePeer_data()
{
    QTest::addColumn<ProxySetting>("setting");
    QTest::newRow("application proxy") << ProxySetting::Application;
    QTest::newRow("desktop proxy in the environment") << ProxySetting::Environment;
}

void WSocketDirectTest::connectionGoesStraightToThePeer()
{
    QFETCH(ProxySetting, setting);

    // The "proxy": a listener of the test's, on loopback, that counts what reaches it.
    QTcpServer proxy;
    QVERIFY(proxy.listen(QHostAddress::LocalHost, 0));
    QList<QTcpSocket*> proxied;
    QByteArray proxiedBytes;
    connect(&proxy, &QTcpServer::newConnection, this, [&] {
        while (QTcpSocket* taken = proxy.nextPendingConnection()) {
            proxied << taken;
            connect(taken, &QIODevice::readyRead, this, [&, taken] { proxiedBytes += taken->readAll(); });
        }
    });
    QTcpServer peer;
    // The test's own listener must not be sent to the proxy either.
    peer.setProxy(QNetworkProxy::NoProxy);
    QVERIFY(peer.listen(QHostAddress(PeerAddress), 0));

    const QString proxyUrl = QString("http://127.0.0.1:%1").arg(proxy.serverPort());
    switch (setting) {
    case ProxySetting::Application:
        QNetworkProxy::setApplicationProxy(
            QNetworkProxy(QNetworkProxy::HttpProxy, "127.0.0.1", proxy.serverPort()));
        break;
    case ProxySetting::Environment:
        for (const char* name : ProxyVariables)
            qunsetenv(name);
        qputenv("http_proxy", proxyUrl.toLatin1());
        qputenv("https_proxy", proxyUrl.toLatin1());
        // As a Qt built to follow the desktop's settings does from the start.
        QNetworkProxyFactory::setUseSystemConfiguration(true);
        break;
    }

    // A plain Qt socket is sent through the proxy: the setting is in force.
    QTcpSocket plain;
    plain.connectToHost(PeerAddress, peer.serverPort());
    const QByteArray request = QString("CONNECT %1:%2 HTTP/1.1").arg(PeerAddress).arg(peer.serverPort()).toLatin1();
    QTRY_VERIFY2(proxiedBytes.startsWith(request), proxiedBytes.constData());
    plain.abort();
    QTRY_COMPARE(proxied.size(), 1);
    QVERIFY(!peer.hasPendingConnections());
    proxiedBytes.clear();

    // The game's socket goes to the peer itself, and the two talk.
    TWSocket socket(nullptr);
    QList<int> connected;
    QByteArray received;
    socket.OnSessionConnected = [&](TObject*, std::uint16_t error) { connected << error; };
    socket.OnDataAvailable = [&](TObject*, std::uint16_t) {
        char buffer[64];
        const int n = socket.Receive(buffer, sizeof buffer);
        if (n > 0)
            received += QByteArray(buffer, n);
    };
    socket.SetAddr(PeerAddress);
    socket.SetPort(QByteArray::number(peer.serverPort()).toStdString());
    socket.Connect();
    QTRY_VERIFY2(peer.hasPendingConnections(), "the game's connection did not reach the peer");
    QTcpSocket* far = peer.nextPendingConnection();
    QTRY_COMPARE(connected, QList<int>{0});
    QCOMPARE(socket.GetPeerAddr(), String(PeerAddress));
    QCOMPARE(far->peerAddress(), QHostAddress(PeerAddress));
    far->write("DO1205");
    QTRY_COMPARE(received, QByteArray("DO1205"));
    socket.SendStr("PLAYAGAIN");
    QByteArray echoed;
    QVERIFY(QTest::qWaitFor([&] { return (echoed += far->readAll()) == "PLAYAGAIN"; }, 5000));

    // Nothing more reached the proxy.
    QCoreApplication::processEvents();
    QCOMPARE(proxied.size(), 1);
    QCOMPARE(proxiedBytes, QByteArray());
}

APPLICATION_TEST_MAIN(WSocketDirectTest)
#include "tst_wsocket_direct.moc"
