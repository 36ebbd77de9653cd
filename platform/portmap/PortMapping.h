// TPortMapping: a mapping of this machine's listening port on the router, asked for through
// UPnP IGD and NAT-PMP, held for a lease that is renewed, and removed when no longer wanted.
#pragma once

#include "classes/Component.h"
#include "classes/SysUtils.h"

#include <functional>
#include <memory>

// What the routers said, as the last attempt found it.
enum class TMappingResult {
    Off,      // nothing asked for, or the mapping was removed
    Asking,   // the first answer has not come yet
    Mapped,   // the mapping stands
    NoRouter, // no router answered either protocol
    Refused,  // a router answered and would not map the port
    Taken,    // the router maps that port to another machine already
};

struct TMappingStatus {
    TMappingResult Result = TMappingResult::Off;
    // Where the internet reaches the port, while Mapped: the router's dotted IPv4 address and
    // the external port, which a NAT-PMP router may choose other than the one asked for.
    String ExternalAddress;
    int ExternalPort = 0;
    // "UPnP" or "NAT-PMP": the protocol that gave the mapping, or whose refusal is reported.
    String Protocol;
    // The router's own words for a refusal, such as "Action Failed (501)"; empty otherwise.
    String Reason;

    bool operator==(const TMappingStatus&) const = default;
};

// The requests run on a thread of their own, since a router that does not answer keeps them
// waiting for seconds; OnChange comes on the GUI thread. UPnP IGD is asked first, then NAT-PMP
// (which routers that speak PCP answer as well). Only a mapping this component made is ever
// removed; one left by a process that was killed expires with its lease.
class TPortMapping : public TComponent {
public:
    // How long a mapping is asked for; it is renewed when half of it has passed.
    static constexpr int LeaseSeconds = 1200;
    // How soon an attempt that failed is made again.
    static constexpr int RetrySeconds = 60;

    explicit TPortMapping(TComponent* owner);
    // Removes a mapping that stands, waiting a moment for the router to confirm.
    ~TPortMapping() override;

    // Asks for the TCP port on this machine to be reached at the same port of the router, and
    // keeps asking, until Stop. Status is Asking until the first answer.
    void Start(int port);
    // Removes the mapping in the background; Status is Off at once, and OnChange is not raised
    // for that.
    void Stop();
    bool Active() const;

    TMappingStatus Status() const;
    // Raised on the GUI thread whenever Status changes.
    std::function<void(TObject* sender)> OnChange;

private:
    struct Impl;
    std::unique_ptr<Impl> impl;
};
