// The bench's bare Qt button-sender: a window whose button writes 25 bytes to a TCP peer the
// plain Qt way. With --host-box an editable combo box holds the focus, as the board's host box
// does, and takes it back after every click, so each press moves the focus to the button.
#include <QApplication>
#include <QComboBox>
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

    // Where the board has its host box.
    QComboBox host(&window);
    host.setEditable(true);
    host.setGeometry(40, 488, 193, 21);
    const bool hostBox = arguments.contains("--host-box");
    host.setVisible(hostBox);
    if (hostBox)
        QObject::connect(&button, &QPushButton::clicked, [&] { host.setFocus(); });

    window.show();
    if (hostBox)
        host.setFocus();
    return application.exec();
}
