// The board's own end of a peer's loopback connection, found among this process's descriptors,
// and a wait until the board has handled every byte the peer sent.
#pragma once

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QHostAddress>
#include <QTcpSocket>
#include <QTest>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/ioctl.h>
#include <sys/socket.h>

#include <memory>

// The descriptor whose local port is the board's and whose remote port is the peer's, or -1.
inline int BoardSideDescriptor(quint16 boardPort, quint16 peerPort)
{
    for (const QString& name : QDir("/proc/self/fd").entryList(QDir::Files | QDir::System)) {
        const int fd = name.toInt();
        sockaddr_in local{}, remote{};
        socklen_t localSize = sizeof local, remoteSize = sizeof remote;
        if (::getsockname(fd, reinterpret_cast<sockaddr*>(&local), &localSize) != 0 || local.sin_family != AF_INET)
            continue;
        if (::getpeername(fd, reinterpret_cast<sockaddr*>(&remote), &remoteSize) != 0)
            continue;
        if (ntohs(local.sin_port) == boardPort && ntohs(remote.sin_port) == peerPort)
            return fd;
    }
    return -1;
}

// True once the other end's kernel has taken every byte the socket sent: nothing left in its
// send queue, unsent or unacknowledged.
inline bool AllAcknowledged(const QTcpSocket& socket)
{
    int queued = 0;
    return socket.bytesToWrite() == 0 && ::ioctl(int(socket.socketDescriptor()), TIOCOUTQ, &queued) == 0 &&
           queued == 0;
}

// Runs the event loop until the board's kernel holds every byte the peer sent, none of them
// waits there unread, and the board has had its turn at what Qt read; false after five seconds.
inline bool Settle(quint16 boardPort, const QTcpSocket& peer)
{
    const int fd = BoardSideDescriptor(boardPort, peer.localPort());
    const QDeadlineTimer deadline(5000);
    while (!deadline.hasExpired()) {
        int waiting = 0;
        const bool arrived = peer.state() != QAbstractSocket::ConnectedState || AllAcknowledged(peer);
        if (fd >= 0 && ::ioctl(fd, FIONREAD, &waiting) != 0)
            waiting = 0;
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        if (arrived && waiting == 0) {
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents(QEventLoop::AllEvents);
            return true;
        }
    }
    return false;
}

// A peer from source (an address of the loopback range) that connects to the board on
// boardPort, once the board holds the connection and has had its turn at it; null otherwise.
// Unlike a player's Accept, nothing on the board need show it.
inline std::unique_ptr<QTcpSocket> ConnectFrom(const char* source, quint16 boardPort)
{
    auto peer = std::make_unique<QTcpSocket>();
    if (!peer->bind(QHostAddress(QString(source))))
        return nullptr;
    peer->connectToHost(QHostAddress::LocalHost, boardPort);
    if (!peer->waitForConnected(5000))
        return nullptr;
    const quint16 from = peer->localPort();
    if (!QTest::qWaitFor([&] { return BoardSideDescriptor(boardPort, from) >= 0; }, 5000) || !Settle(boardPort, *peer))
        return nullptr;
    return peer;
}
