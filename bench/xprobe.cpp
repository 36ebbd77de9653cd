// The bench's eyes and hand on its X server: when a program's window maps, when it repaints,
// and clicks at window coordinates. Commands on stdin, one answer line each on stdout; times
// are CLOCK_MONOTONIC nanoseconds, taken the moment the event was read or the click sent.
//
//   map PID     the first window of PID that mapped, when it mapped and when its first frame
//               was drawn: "WINDOW NS NS" (it is watched from then on)
//   watch       forget damage so far: "ok"
//   damage      the first repaint of the watched window since watch: "NS"
//   quiet MS    returns "ok" once the watched window has not repainted for MS milliseconds
//   move X Y    moves the pointer there: "ok"
//   click X Y   moves there and clicks button 1: "NS" just before the press
//   ping MS     for MS milliseconds pings the watched window as a window manager does
//               (_NET_WM_PING), each time once it answered the last ping: the longest wait for an
//               answer, "NS". The answer comes from the window's event loop, so a loop that
//               stalls answers late.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xdamage.h>

#include <poll.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <map>
#include <iostream>
#include <sstream>
#include <stdexcept>
#include <string>

namespace {

// How long any one command waits for what it needs before it answers "none".
constexpr std::int64_t GiveUpNs = 10'000'000'000;

std::int64_t Now()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return std::int64_t(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

struct Mapped {
    Window window;
    long pid;
    std::int64_t at;
};

// Every top-level window is watched for damage from its creation, so that its first frame is
// seen however soon after the map it comes.
struct Created {
    ::Damage damage;
    std::int64_t firstFrame;
};

class Probe {
public:
    explicit Probe(Display* display) : display(display), root(DefaultRootWindow(display))
    {
        int error = 0;
        int major = 0;
        int minor = 0;
        int opcode = 0;
        if (!XDamageQueryExtension(display, &damageEvent, &error) ||
            !XTestQueryExtension(display, &opcode, &error, &major, &minor))
            throw std::runtime_error("the X server lacks DAMAGE or XTEST");
        pidAtom = XInternAtom(display, "_NET_WM_PID", False);
        protocolsAtom = XInternAtom(display, "WM_PROTOCOLS", False);
        pingAtom = XInternAtom(display, "_NET_WM_PING", False);
        // Structure notification too: a window answers a ping with an event sent so to the root.
        XSelectInput(display, root, SubstructureNotifyMask | StructureNotifyMask);
        XSync(display, False);
    }

    std::string Map(long pid)
    {
        const std::int64_t until = Now() + GiveUpNs;
        for (;;) {
            for (auto m = maps.begin(); m != maps.end(); ++m)
                if (m->pid == pid) {
                    const Mapped found = *m;
                    while (created[found.window].firstFrame == 0)
                        if (!Pump(until))
                            return "none";
                    maps.erase(m);
                    const std::int64_t frame = created[found.window].firstFrame;
                    Forget(found.window);
                    Watch(found.window);
                    return std::to_string(found.window) + " " + std::to_string(found.at) + " " +
                           std::to_string(frame);
                }
            if (!Pump(until))
                return "none";
        }
    }

    std::string ForgetDamage()
    {
        XSync(display, False);
        Drain();
        damagedAt = 0;
        return "ok";
    }

    std::string Damage()
    {
        const std::int64_t until = Now() + GiveUpNs;
        while (damagedAt == 0)
            if (!Pump(until))
                return "none";
        return std::to_string(damagedAt);
    }

    std::string Quiet(std::int64_t ms)
    {
        const std::int64_t until = Now() + GiveUpNs;
        std::int64_t last = Now();
        while (Now() - last < ms * 1'000'000) {
            damagedAt = 0;
            if (!Pump(std::min(until, last + ms * 1'000'000)) && Now() >= until)
                return "none";
            if (damagedAt != 0)
                last = damagedAt;
        }
        return "ok";
    }

    // Handles X events until a line can be read from input: between commands the probe still
    // sees windows come and is watching them before they draw. False at the end of input.
    bool NextLine(std::string& line)
    {
        for (;;) {
            const std::size_t end = input.find('\n');
            if (end != std::string::npos) {
                line = input.substr(0, end);
                input.erase(0, end + 1);
                return true;
            }
            Drain();
            pollfd ready[2] = {{0, POLLIN, 0}, {ConnectionNumber(display), POLLIN, 0}};
            if (::poll(ready, 2, -1) < 0)
                return false;
            if (ready[0].revents != 0) {
                char chunk[4096];
                const ssize_t got = ::read(0, chunk, sizeof chunk);
                if (got <= 0)
                    return false;
                input.append(chunk, std::size_t(got));
            }
        }
    }

    std::string Move(int x, int y)
    {
        int rootX = 0;
        int rootY = 0;
        Window child = None;
        XTranslateCoordinates(display, watched, root, x, y, &rootX, &rootY, &child);
        XTestFakeMotionEvent(display, -1, rootX, rootY, CurrentTime);
        XSync(display, False);
        return "ok";
    }

    std::string Ping(std::int64_t ms)
    {
        const std::int64_t end = Now() + ms * 1'000'000;
        std::int64_t longest = 0;
        while (Now() < end) {
            XEvent ping{};
            ping.xclient.type = ClientMessage;
            ping.xclient.window = watched;
            ping.xclient.message_type = protocolsAtom;
            ping.xclient.format = 32;
            ping.xclient.data.l[0] = long(pingAtom);
            ping.xclient.data.l[1] = ++pingSerial;
            ping.xclient.data.l[2] = long(watched);
            pongAt = 0;
            const std::int64_t sent = Now();
            XSendEvent(display, watched, False, NoEventMask, &ping);
            XFlush(display);
            const std::int64_t until = sent + GiveUpNs;
            while (pongAt == 0)
                if (!Pump(until))
                    return "none";
            longest = std::max(longest, pongAt - sent);
        }
        return std::to_string(longest);
    }

    std::string Click(int x, int y)
    {
        Move(x, y);
        const std::int64_t at = Now();
        XTestFakeButtonEvent(display, 1, True, CurrentTime);
        XTestFakeButtonEvent(display, 1, False, CurrentTime);
        XFlush(display);
        return std::to_string(at);
    }

private:
    Display* display;
    Window root;
    Atom pidAtom = None;
    Atom protocolsAtom = None;
    Atom pingAtom = None;
    long pingSerial = 0;
    std::int64_t pongAt = 0;
    int damageEvent = 0;
    std::deque<Mapped> maps;
    std::map<Window, Created> created;
    std::string input;
    Window watched = None;
    ::Damage damage = None;
    std::int64_t damagedAt = 0;

    void Forget(Window window)
    {
        const auto c = created.find(window);
        if (c == created.end())
            return;
        XDamageDestroy(display, c->second.damage);
        created.erase(c);
    }

    void Watch(Window window)
    {
        if (damage != None)
            XDamageDestroy(display, damage);
        watched = window;
        damage = XDamageCreate(display, window, XDamageReportNonEmpty);
        XSync(display, False);
        Drain();
        damagedAt = 0;
    }

    long PidOf(Window window)
    {
        Atom type = None;
        int format = 0;
        unsigned long count = 0;
        unsigned long after = 0;
        unsigned char* data = nullptr;
        long pid = 0;
        if (XGetWindowProperty(display, window, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &count, &after,
                               &data) == Success &&
            data && count == 1 && format == 32)
            pid = *reinterpret_cast<long*>(data);
        if (data)
            XFree(data);
        return pid;
    }

    void Handle(const XEvent& event, std::int64_t at)
    {
        if (event.type == CreateNotify && event.xcreatewindow.parent == root &&
            !event.xcreatewindow.override_redirect) {
            created[event.xcreatewindow.window] = {
                XDamageCreate(display, event.xcreatewindow.window, XDamageReportNonEmpty), 0};
        } else if (event.type == DestroyNotify && event.xdestroywindow.event == root) {
            created.erase(event.xdestroywindow.window);
        } else if (event.type == ClientMessage && event.xclient.window == root &&
                   event.xclient.message_type == protocolsAtom && Atom(event.xclient.data.l[0]) == pingAtom &&
                   event.xclient.data.l[1] == pingSerial) {
            pongAt = at;
        } else if (event.type == MapNotify && event.xmap.event == root && !event.xmap.override_redirect) {
            maps.push_back({event.xmap.window, PidOf(event.xmap.window), at});
        } else if (event.type == damageEvent + XDamageNotify) {
            const auto& notify = reinterpret_cast<const XDamageNotifyEvent&>(event);
            for (auto& [window, watch] : created)
                if (notify.damage == watch.damage && watch.firstFrame == 0) {
                    watch.firstFrame = at;
                    XDamageSubtract(display, watch.damage, None, None);
                }
            if (notify.damage == damage) {
                if (damagedAt == 0)
                    damagedAt = at;
                // Report non-empty damage only once until it is taken away again.
                XDamageSubtract(display, damage, None, None);
            }
        }
    }

    void Drain()
    {
        while (XPending(display)) {
            XEvent event;
            XNextEvent(display, &event);
            Handle(event, Now());
        }
    }

    // Handles the events that arrive before until; false when none came.
    bool Pump(std::int64_t until)
    {
        if (XPending(display)) {
            Drain();
            return true;
        }
        const std::int64_t left = until - Now();
        if (left <= 0)
            return false;
        pollfd ready{ConnectionNumber(display), POLLIN, 0};
        if (::poll(&ready, 1, int(left / 1'000'000) + 1) != 1)
            return false;
        const std::int64_t at = Now();
        while (XPending(display)) {
            XEvent event;
            XNextEvent(display, &event);
            Handle(event, at);
        }
        return true;
    }
};

// A window that goes away takes its damage object along; the errors that follow are expected.
int IgnoreError(Display*, XErrorEvent*)
{
    return 0;
}

} // namespace

int main()
{
    XSetErrorHandler(IgnoreError);
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "xprobe: cannot open the display\n");
        return 1;
    }
    try {
        Probe probe(display);
        std::cout << "ready" << std::endl;
        std::string line;
        while (probe.NextLine(line)) {
            std::istringstream words(line);
            std::string command;
            words >> command;
            long a = 0;
            long b = 0;

            std::string answer = "unknown command";
            if (command == "map" && words >> a)
                answer = probe.Map(a);
            else if (command == "watch")
                answer = probe.ForgetDamage();
            else if (command == "damage")
                answer = probe.Damage();
            else if (command == "quiet" && words >> a)
                answer = probe.Quiet(a);
            else if (command == "move" && words >> a >> b)
                answer = probe.Move(int(a), int(b));
            else if (command == "click" && words >> a >> b)
                answer = probe.Click(int(a), int(b));
            else if (command == "ping" && words >> a)
                answer = probe.Ping(a);
            std::cout << answer << std::endl;
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "xprobe: %s\n", error.what());
        return 1;
    }
    XCloseDisplay(display);
    return 0;
}
