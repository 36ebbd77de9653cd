// TServiceDiscovery on libavahi-client, with Avahi's event loop run on Qt's socket notifiers and timers.
#include "Discovery.h"

#include "classes/CoreApplication.h"

#include <QMetaObject>
#include <QObject>
#include <QSocketNotifier>
#include <QTimer>

#include <avahi-client/client.h>
#include <avahi-client/lookup.h>
#include <avahi-client/publish.h>
#include <avahi-common/alternative.h>
#include <avahi-common/error.h>
#include <avahi-common/malloc.h>
#include <avahi-common/timeval.h>
#include <avahi-common/watch.h>

#include <net/if.h>
#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <map>
#include <set>
#include <tuple>

// Avahi's watch and timeout, on the GUI thread's event loop. Avahi may free either from inside
// its own callback, so the Qt objects behind them are deleted later, never under their signal.
struct AvahiWatch {
    int fd;
    AvahiWatchCallback callback;
    void* userdata;
    // The watches of its poll that are alive, so a callback can tell whether it freed its own.
    std::set<AvahiWatch*>* live;
    AvahiWatchEvent happened = AvahiWatchEvent(0);
    QSocketNotifier* read = nullptr;
    QSocketNotifier* write = nullptr;
};

struct AvahiTimeout {
    AvahiTimeoutCallback callback;
    void* userdata;
    QTimer* timer = nullptr;
};

namespace {

// Avahi limits a service name to 63 bytes.
constexpr std::size_t LongestServiceName = 63;

void Retire(QObject* object)
{
    object->disconnect();
    object->deleteLater();
}

class TQtPoll {
public:
    TQtPoll()
    {
        api.userdata = this;
        api.watch_new = &WatchNew;
        api.watch_update = &WatchUpdate;
        api.watch_get_events = [](AvahiWatch* watch) { return watch->happened; };
        api.watch_free = &WatchFree;
        api.timeout_new = &TimeoutNew;
        api.timeout_update = &TimeoutUpdate;
        api.timeout_free = &TimeoutFree;
    }
    TQtPoll(const TQtPoll&) = delete;
    TQtPoll& operator=(const TQtPoll&) = delete;

    const AvahiPoll* Api() const { return &api; }

private:
    static TQtPoll& Of(const AvahiPoll* api) { return *static_cast<TQtPoll*>(api->userdata); }

    static AvahiWatch* WatchNew(const AvahiPoll* api, int fd, AvahiWatchEvent events, AvahiWatchCallback callback,
                                void* userdata)
    {
        TQtPoll& poll = Of(api);
        auto* watch = new AvahiWatch{fd, callback, userdata, &poll.watches};
        watch->read = new QSocketNotifier(fd, QSocketNotifier::Read);
        watch->write = new QSocketNotifier(fd, QSocketNotifier::Write);
        const auto bind = [&poll, watch](QSocketNotifier* notifier, AvahiWatchEvent event) {
            QObject::connect(notifier, &QSocketNotifier::activated, notifier,
                             [&poll, watch, event] { poll.Dispatch(watch, event); });
        };
        bind(watch->read, AVAHI_WATCH_IN);
        bind(watch->write, AVAHI_WATCH_OUT);
        poll.watches.insert(watch);
        WatchUpdate(watch, events);
        return watch;
    }

    static void WatchUpdate(AvahiWatch* watch, AvahiWatchEvent events)
    {
        watch->read->setEnabled((events & AVAHI_WATCH_IN) != 0);
        watch->write->setEnabled((events & AVAHI_WATCH_OUT) != 0);
    }

    static void WatchFree(AvahiWatch* watch)
    {
        watch->live->erase(watch);
        // At once, not later: the descriptor is about to be closed, and Qt must not poll it.
        watch->read->setEnabled(false);
        watch->write->setEnabled(false);
        Retire(watch->read);
        Retire(watch->write);
        delete watch;
    }

    void Dispatch(AvahiWatch* watch, AvahiWatchEvent event)
    {
        watch->happened = event;
        watch->callback(watch, watch->fd, event, watch->userdata);
        if (watches.count(watch))
            watch->happened = AvahiWatchEvent(0);
    }

    static AvahiTimeout* TimeoutNew(const AvahiPoll*, const timeval* when, AvahiTimeoutCallback callback,
                                    void* userdata)
    {
        auto* timeout = new AvahiTimeout{callback, userdata};
        timeout->timer = new QTimer;
        timeout->timer->setSingleShot(true);
        QObject::connect(timeout->timer, &QTimer::timeout, timeout->timer,
                         [timeout] { timeout->callback(timeout, timeout->userdata); });
        TimeoutUpdate(timeout, when);
        return timeout;
    }

    // Avahi gives the moment as a time of day; nullptr stops the timeout.
    static void TimeoutUpdate(AvahiTimeout* timeout, const timeval* when)
    {
        if (!when) {
            timeout->timer->stop();
            return;
        }
        const AvahiUsec ahead = -avahi_age(when);
        const AvahiUsec ms = std::clamp<AvahiUsec>((ahead + 999) / 1000, 0, INT_MAX);
        timeout->timer->start(int(ms));
    }

    static void TimeoutFree(AvahiTimeout* timeout)
    {
        timeout->timer->stop();
        Retire(timeout->timer);
        delete timeout;
    }

    AvahiPoll api{};
    std::set<AvahiWatch*> watches;
};

// One service as the browser reports it: it may be seen on several interfaces.
using TServiceKey = std::tuple<AvahiIfIndex, AvahiProtocol, String, String>;

// An address as the player types it: a link-local IPv6 one with the name of the link it was
// found on, since it connects through that link only.
String AddressText(const AvahiAddress& address, AvahiIfIndex interface)
{
    char text[AVAHI_ADDRESS_STR_MAX];
    avahi_address_snprint(text, sizeof text, &address);
    char link[IF_NAMESIZE];
    const bool linkLocal = address.proto == AVAHI_PROTO_INET6 && address.data.ipv6.address[0] == 0xfe &&
                           (address.data.ipv6.address[1] & 0xc0) == 0x80;
    if (linkLocal && interface >= 0 && ::if_indextoname(unsigned(interface), link))
        return String(text) + "%" + link;
    return text;
}

// How well an address serves another machine, best first: IPv4, as players have always seen
// copies listed; IPv6 that needs no link named; link-local IPv6; loopback, which serves this
// machine alone.
int Reach(const String& address)
{
    if (address.starts_with("127.") || address == "::1")
        return 3;
    if (address.find(':') == String::npos)
        return 0;
    return address.find('%') == String::npos ? 1 : 2;
}

} // namespace

struct TServiceDiscovery::Impl {
    explicit Impl(TServiceDiscovery& self) : self(self) {}
    ~Impl() { FreeClient(); }

    TServiceDiscovery& self;
    TQtPoll poll;
    // Context of every deferred call, so none runs after the component is gone.
    QObject context;

    String type;
    String name;
    int port = 0;
    String announced;

    AvahiClient* client = nullptr;
    AvahiEntryGroup* group = nullptr;
    AvahiServiceBrowser* browser = nullptr;
    std::map<TServiceKey, AvahiServiceResolver*> resolving;
    std::map<TServiceKey, TFoundService> found;
    bool changeQueued = false;

    void Connect()
    {
        int error = 0;
        // NO_FAIL: a daemon that is not running yet, or restarts, is waited for; without the
        // message bus the client cannot be made at all, and discovery stays quiet.
        client = avahi_client_new(poll.Api(), AVAHI_CLIENT_NO_FAIL, &ClientEvent, this, &error);
    }

    void FreeClient()
    {
        Forget();
        group = nullptr;
        announced.clear();
        if (AvahiClient* old = std::exchange(client, nullptr))
            avahi_client_free(old);
    }

    // Drops the browser, the lookups under way and what they found.
    void Forget()
    {
        for (auto& entry : resolving)
            avahi_service_resolver_free(entry.second);
        resolving.clear();
        if (AvahiServiceBrowser* old = std::exchange(browser, nullptr))
            avahi_service_browser_free(old);
        if (!found.empty()) {
            found.clear();
            Changed();
        }
    }

    static void ClientEvent(AvahiClient* c, AvahiClientState state, void* userdata)
    {
        auto& impl = *static_cast<Impl*>(userdata);
        switch (state) {
        case AVAHI_CLIENT_S_RUNNING:
            impl.Announce(c);
            impl.Browse(c);
            return;
        case AVAHI_CLIENT_S_COLLISION:
        case AVAHI_CLIENT_S_REGISTERING:
            // The machine's own name changed hands; the service is announced again once it settles.
            if (impl.group)
                avahi_entry_group_reset(impl.group);
            return;
        case AVAHI_CLIENT_FAILURE:
            impl.Forget();
            if (avahi_client_errno(c) == AVAHI_ERR_DISCONNECTED)
                QMetaObject::invokeMethod(
                    &impl.context,
                    [&impl] {
                        impl.FreeClient();
                        impl.Connect();
                    },
                    Qt::QueuedConnection);
            return;
        case AVAHI_CLIENT_CONNECTING:
            impl.Forget();
            return;
        }
    }

    void Announce(AvahiClient* c)
    {
        if (!group)
            group = avahi_entry_group_new(c, &GroupEvent, this);
        if (!group || !avahi_entry_group_is_empty(group))
            return;
        for (;;) {
            const int result = avahi_entry_group_add_service(group, AVAHI_IF_UNSPEC, AVAHI_PROTO_UNSPEC,
                                                             AvahiPublishFlags(0), name.c_str(), type.c_str(),
                                                             nullptr, nullptr, std::uint16_t(port), nullptr);
            if (result == AVAHI_ERR_COLLISION) {
                TakeAlternativeName();
                continue;
            }
            if (result >= 0)
                avahi_entry_group_commit(group);
            return;
        }
    }

    void TakeAlternativeName()
    {
        char* alternative = avahi_alternative_service_name(name.c_str());
        name = alternative;
        avahi_free(alternative);
    }

    static void GroupEvent(AvahiEntryGroup* g, AvahiEntryGroupState state, void* userdata)
    {
        auto& impl = *static_cast<Impl*>(userdata);
        switch (state) {
        case AVAHI_ENTRY_GROUP_ESTABLISHED:
            impl.announced = impl.name;
            return;
        case AVAHI_ENTRY_GROUP_COLLISION:
            impl.announced.clear();
            impl.TakeAlternativeName();
            avahi_entry_group_reset(g);
            impl.Announce(avahi_entry_group_get_client(g));
            return;
        default:
            return;
        }
    }

    void Browse(AvahiClient* c)
    {
        if (!browser)
            browser = avahi_service_browser_new(c, AVAHI_IF_UNSPEC, AVAHI_PROTO_UNSPEC, type.c_str(), nullptr,
                                                AvahiLookupFlags(0), &BrowserEvent, this);
    }

    static void BrowserEvent(AvahiServiceBrowser* b, AvahiIfIndex interface, AvahiProtocol protocol,
                             AvahiBrowserEvent event, const char* name, const char* type, const char* domain,
                             AvahiLookupResultFlags flags, void* userdata)
    {
        auto& impl = *static_cast<Impl*>(userdata);
        if (event != AVAHI_BROWSER_NEW && event != AVAHI_BROWSER_REMOVE)
            return;
        const TServiceKey key{interface, protocol, name, domain};
        impl.StopResolving(key);
        if (event == AVAHI_BROWSER_REMOVE) {
            if (impl.found.erase(key))
                impl.Changed();
            return;
        }
        // This copy's own announcement comes back to it too.
        if (flags & AVAHI_LOOKUP_RESULT_OUR_OWN)
            return;
        // Resolved to an address of the family it was seen through, so a copy on both families
        // is known at an address of each.
        if (AvahiServiceResolver* resolver =
                avahi_service_resolver_new(avahi_service_browser_get_client(b), interface, protocol, name, type,
                                           domain, protocol, AvahiLookupFlags(0), &ResolverEvent, &impl))
            impl.resolving[key] = resolver;
    }

    void StopResolving(const TServiceKey& key)
    {
        const auto pending = resolving.find(key);
        if (pending == resolving.end())
            return;
        avahi_service_resolver_free(pending->second);
        resolving.erase(pending);
    }

    static void ResolverEvent(AvahiServiceResolver*, AvahiIfIndex interface, AvahiProtocol protocol,
                              AvahiResolverEvent event, const char* name, const char*, const char* domain,
                              const char*, const AvahiAddress* address, uint16_t port, AvahiStringList*,
                              AvahiLookupResultFlags, void* userdata)
    {
        auto& impl = *static_cast<Impl*>(userdata);
        const TServiceKey key{interface, protocol, name, domain};
        impl.StopResolving(key);
        if (event != AVAHI_RESOLVER_FOUND || !address ||
            (address->proto != AVAHI_PROTO_INET && address->proto != AVAHI_PROTO_INET6))
            return;
        const TFoundService service{name, AddressText(*address, interface), port};
        auto& slot = impl.found[key];
        if (slot == service)
            return;
        slot = service;
        impl.Changed();
    }

    // One OnChange for a burst of news, raised from the event loop rather than from inside
    // Avahi's callbacks.
    void Changed()
    {
        if (changeQueued)
            return;
        changeQueued = true;
        QMetaObject::invokeMethod(
            &context,
            [this] {
                changeQueued = false;
                if (self.OnChange && CoreApplication && !self.Destroying())
                    CoreApplication->Guard(TEventSource::Input, [this] { self.OnChange(&self); });
            },
            Qt::QueuedConnection);
    }
};

TServiceDiscovery::TServiceDiscovery(TComponent* owner) : TComponent(owner), impl(std::make_unique<Impl>(*this)) {}

TServiceDiscovery::~TServiceDiscovery() = default;

void TServiceDiscovery::Start(const String& type, const String& name, int port)
{
    impl->FreeClient();
    impl->type = type;
    impl->name = name.substr(0, LongestServiceName);
    impl->port = port;
    impl->Connect();
}

std::vector<TFoundService> TServiceDiscovery::Found() const
{
    // A copy seen on several links or through both families is listed once, at the address
    // that serves best.
    std::vector<TFoundService> services;
    for (const auto& entry : impl->found) {
        const TFoundService& service = entry.second;
        const auto listed = std::find_if(services.begin(), services.end(),
                                         [&](const TFoundService& other) { return other.Name == service.Name; });
        if (listed == services.end())
            services.push_back(service);
        else if (Reach(service.Address) < Reach(listed->Address))
            *listed = service;
    }
    std::sort(services.begin(), services.end(),
              [](const TFoundService& a, const TFoundService& b) { return a.Name < b.Name; });
    return services;
}

String TServiceDiscovery::AnnouncedName() const
{
    return impl->announced;
}

String TServiceDiscovery::LocalName()
{
    const passwd* user = getpwuid(geteuid());
    const char* userName = user ? user->pw_name : std::getenv("USER");
    char machine[256] = {};
    if (gethostname(machine, sizeof machine - 1) != 0)
        machine[0] = '\0';
    return String(userName ? userName : "player") + "@" + machine;
}
