// TServiceDiscovery: this copy announced on the local network, and the other copies found there.
#pragma once

#include "classes/SysUtils.h"
#include "classes/Component.h"

#include <functional>
#include <memory>
#include <vector>

// Another copy announced on the network: its name as it announced it, where it listens.
struct TFoundService {
    String Name;
    String Address; // dotted IPv4, or IPv6 (fe80::1%eth0 for a link-local one)
    int Port = 0;

    bool operator==(const TFoundService&) const = default;
};

// DNS-SD over multicast DNS through the system's Avahi daemon, driven from the GUI event loop.
// Without a daemon, or without the system's message bus, it does nothing and says nothing; a
// daemon that starts (or restarts) later is picked up.
class TServiceDiscovery : public TComponent {
public:
    explicit TServiceDiscovery(TComponent* owner);
    ~TServiceDiscovery() override;

    // Announces a service of type on port under name (another name is taken if a copy on the
    // network holds it) and looks for the other services of that type, this one left out.
    void Start(const String& type, const String& name, int port);

    // The services found, by name, each listed once.
    std::vector<TFoundService> Found() const;
    // The name this copy is announced under, once the daemon has taken it; empty before.
    String AnnouncedName() const;

    // Raised on the GUI thread whenever Found changes.
    std::function<void(TObject* sender)> OnChange;

    // "user@machine", the way a player tells copies apart.
    static String LocalName();

private:
    struct Impl;
    std::unique_ptr<Impl> impl;
};
