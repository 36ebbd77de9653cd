// Asking a window over X to close, as a window manager's close button does, or to answer a ping.
#include "system/SystemFixture.h"

#include <X11/Xlib.h>

#include <QDateTime>
#include <QElapsedTimer>
#include <QThread>

bool SystemTest::AskToClose(const QString& display, quint64 window)
{
    Display* connection = XOpenDisplay(display.toLatin1().constData());
    if (!connection)
        return false;
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = Window(window);
    event.xclient.message_type = XInternAtom(connection, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = long(XInternAtom(connection, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    const bool sent = XSendEvent(connection, Window(window), False, NoEventMask, &event) != 0;
    XCloseDisplay(connection);
    return sent;
}

namespace {

// A window that went away while it was pinged is no error of the test's.
int IgnoreError(Display*, XErrorEvent*)
{
    return 0;
}

} // namespace

bool SystemTest::Ping(const QString& display, quint64 window, int timeoutMs)
{
    Display* connection = XOpenDisplay(display.toLatin1().constData());
    if (!connection)
        return false;
    const auto previousHandler = XSetErrorHandler(IgnoreError);
    const Window root = DefaultRootWindow(connection);
    const Atom protocols = XInternAtom(connection, "WM_PROTOCOLS", False);
    const Atom ping = XInternAtom(connection, "_NET_WM_PING", False);
    // The answer is sent to the root window for whoever watches its structure; its children's
    // show that the window went away.
    XSelectInput(connection, root, StructureNotifyMask | SubstructureNotifyMask);
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = Window(window);
    event.xclient.message_type = protocols;
    event.xclient.format = 32;
    event.xclient.data.l[0] = long(ping);
    // The time field tells this ping's answer from any other.
    const long stamp = long(QDateTime::currentMSecsSinceEpoch() & 0x7fffffff);
    event.xclient.data.l[1] = stamp;
    event.xclient.data.l[2] = long(window);
    bool answered = false;
    if (XSendEvent(connection, Window(window), False, NoEventMask, &event) != 0) {
        XFlush(connection);
        QElapsedTimer waited;
        waited.start();
        while (!answered && waited.elapsed() < timeoutMs) {
            while (!answered && XPending(connection) > 0) {
                XEvent reply{};
                XNextEvent(connection, &reply);
                // A window destroyed meanwhile has nothing left to handle.
                answered = (reply.type == ClientMessage && reply.xclient.message_type == protocols &&
                            Atom(reply.xclient.data.l[0]) == ping && reply.xclient.data.l[1] == stamp) ||
                           (reply.type == DestroyNotify && reply.xdestroywindow.window == Window(window));
            }
            if (!answered)
                QThread::msleep(2);
        }
    }
    XCloseDisplay(connection);
    XSetErrorHandler(previousHandler);
    return answered;
}
