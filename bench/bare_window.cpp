// The bench's bare Qt 6 window: the board's size, one label, a listener; it shows what it
// receives and then runs a 100 ms clock, as the board does while a solve runs. It marks the
// steps of its start-up as LumaDuel does, so the bench can set the two side by side.
#include "classes/StartupTrace.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QWidget>

#include <cstdio>

namespace {

// Marks its first frame once that is on the screen, as LumaDuel's window does.
class TWindow : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override
    {
        if (painted)
            return;
        painted = true;
        QTimer::singleShot(0, this, [] { MarkStartup("first-frame"); });
    }

private:
    bool painted = false;
};

} // namespace

int main(int argc, char** argv)
{
    MarkStartup("main");
    QApplication application(argc, argv);
    MarkStartup("qt");
    const QStringList arguments = application.arguments();
    const int at = arguments.indexOf("--port");
    const quint16 port = at > 0 && at + 1 < arguments.size() ? quint16(arguments[at + 1].toUInt()) : 0;

    TWindow window;
    window.resize(329, 536);
    // Some text from the start, as the board has: the first text drawn loads the fonts.
    QLabel label("Waiting", &window);
    label.setGeometry(240, 152, 81, 33);
    MarkStartup("controls");

    QTcpServer server;
    if (port == 0 || !server.listen(QHostAddress::AnyIPv4, port)) {
        std::fprintf(stderr, "bare_window: cannot listen on --port %u\n", unsigned(port));
        return 1;
    }
    MarkStartup("listening");
    QTimer clock;
    clock.setInterval(100);
    QElapsedTimer running;
    QObject::connect(&clock, &QTimer::timeout, [&] {
        label.setText(QString::number(double(running.elapsed() / 100) / 10, 'f', 1));
    });
    QObject::connect(&server, &QTcpServer::newConnection, [&] {
        QTcpSocket* peer = server.nextPendingConnection();
        QObject::connect(peer, &QIODevice::readyRead, [&, peer] {
            label.setText(QString::fromLatin1(peer->readAll().left(25)));
                if (!clock.isActive()) {
                running.start();
                clock.start();
            }
        });
    });

    window.show();
    MarkStartup("shown");
    return application.exec();
}
