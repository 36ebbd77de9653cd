// The bench's bare Qt button-sender: a window whose button writes 25 bytes to a TCP peer the
// plain Qt way.
#include <QApplication>
#include <QPushButton>
#include <QTcpSocket>
#include <QWidget>

#include <cstdio>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    const int at = arguments.indexOf("--connect");
    const quint16 port = at > 0 && at + 1 < arguments.size() ? quint16(arguments[at + 1].toUInt()) : 0;

    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, port);
    if (port == 0 || !socket.waitForConnected(5000)) {
        std::fprintf(stderr, "bare_sender: cannot connect to --connect %u\n", unsigned(port));
        return 1;
    }
    socket.setSocketOption(QAbstractSocket::LowDelayOption, 1);

    QWidget window;
    window.resize(329, 536);
    // Where the board has its Send button.
    QPushButton button("Send", &window);
    button.setGeometry(240, 112, 81, 25);
    QObject::connect(&button, &QPushButton::clicked, [&] { socket.write(QByteArray(25, 'O')); });

    window.show();
    return application.exec();
}
