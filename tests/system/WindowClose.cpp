// Asking a window to close over X, as a window manager's close button does.
#include "system/SystemFixture.h"

#include <X11/Xlib.h>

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
