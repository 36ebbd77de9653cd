// The hand-off between copies on Qt's local sockets.
#include "HandOff.h"

#include "classes/CoreApplication.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>

#include <unistd.h>

#include <cstdlib>
#include <map>
#include <optional>
#include <string>

namespace {

// A request is one short line; a peer that sends more is no copy of ours.
constexpr qsizetype MostRequestBytes = 4096;
// How long a start looks for a live copy behind a socket that is there already.
constexpr int ProbeTimeoutMs = 1000;

// The first line of what came, once its end has come.
std::optional<String> FirstLine(const QByteArray& received)
{
    const qsizetype end = received.indexOf('\n');
    if (end < 0)
        return std::nullopt;
    return received.left(end).toStdString();
}

} // namespace

String HandOffPath(const String& program)
{
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (!runtime || runtime[0] != '/')
        return "";
    return String(runtime) + "/" + program + "-" + std::to_string(::getuid()) + ".handoff";
}

std::optional<String> HandOff(const String& path, const String& request, int timeoutMs)
{
    // A start hands off before it has made its own application, and the local socket wants one.
    int argc = 1;
    char name[] = "handoff";
    char* argv[] = {name, nullptr};
    std::optional<QCoreApplication> application;
    if (!QCoreApplication::instance())
        application.emplace(argc, argv);

    const QDeadlineTimer deadline(timeoutMs);
    QLocalSocket socket;
    socket.connectToServer(QString::fromStdString(path));
    if (!socket.waitForConnected(int(deadline.remainingTime())))
        return std::nullopt;
    socket.write(QByteArray::fromStdString(request + "\n"));
    QByteArray received;
    while (!deadline.hasExpired()) {
        if (const std::optional<String> answer = FirstLine(received))
            return answer;
        if (!socket.waitForReadyRead(int(deadline.remainingTime())))
            break;
        received += socket.readAll();
    }
    return FirstLine(received);
}

struct THandOffServer::Impl {
    explicit Impl(THandOffServer& self) : self(self) { server.setSocketOptions(QLocalServer::UserAccessOption); }

    // Hears a later start: its request once the line is whole, then the answer, then the end.
    void Take(QLocalSocket* client)
    {
        QObject::connect(client, &QLocalSocket::disconnected, client, &QObject::deleteLater);
        QObject::connect(client, &QLocalSocket::readyRead, client, [this, client] {
            received[client] += client->readAll();
            const std::optional<String> request = FirstLine(received[client]);
            if (!request && received[client].size() <= MostRequestBytes)
                return;
            received.erase(client);
            // One request a connection: what comes after it is not heard.
            QObject::disconnect(client, &QLocalSocket::readyRead, nullptr, nullptr);
            String answer;
            if (request && self.OnRequest && !self.Destroying())
                CoreApplication->Guard(TEventSource::Input, [&] { answer = self.OnRequest(&self, *request); });
            client->write(QByteArray::fromStdString(answer + "\n"));
            client->disconnectFromServer();
        });
        QObject::connect(client, &QObject::destroyed, &context, [this, client] { received.erase(client); });
    }

    THandOffServer& self;
    QLocalServer server;
    // What each client sent so far, until its line is whole.
    std::map<QLocalSocket*, QByteArray> received;
    // Context of the server's and the clients' notices to this, so none comes after it is gone.
    QObject context;
};

THandOffServer::THandOffServer(TComponent* owner) : TComponent(owner), impl(std::make_unique<Impl>(*this))
{
    QObject::connect(&impl->server, &QLocalServer::newConnection, &impl->context, [this] {
        while (QLocalSocket* client = impl->server.nextPendingConnection())
            impl->Take(client);
    });
}

THandOffServer::~THandOffServer() = default;

bool THandOffServer::Listen(const String& path)
{
    // The server puts its socket in place with a rename, over whatever is there: so a socket
    // there is first asked whether a live copy holds it.
    const QString name = QString::fromStdString(path);
    if (QFileInfo::exists(name)) {
        QLocalSocket probe;
        probe.connectToServer(name);
        if (probe.waitForConnected(ProbeTimeoutMs))
            return false;
        // Nobody listens behind the socket: the copy that made it has died.
        QLocalServer::removeServer(name);
    }
    return impl->server.listen(name);
}
