// TPortMapping on libminiupnpc and libnatpmp, with the requests on a worker thread and the
// answers handed to the GUI thread's event loop.
#include "PortMapping.h"

#include "classes/CoreApplication.h"
#include "classes/Translate.h"

#include <QMetaObject>
#include <QObject>

#include <miniupnpc/miniupnpc.h>
#include <miniupnpc/upnpcommands.h>
#include <miniupnpc/upnperrors.h>
#include <natpmp.h>

#include <arpa/inet.h>
#include <sys/select.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// How long the routers on the link may take to answer a UPnP search.
constexpr int DiscoveryMs = 2000;
// A router asked again and again by NAT-PMP (at 250 ms, then twice as long each time) that has
// not answered within this long is taken as not there.
constexpr int NatPmpPatienceMs = 4000;
// Removing waits less: the program is on its way out, and the lease ends the mapping anyway.
constexpr int RemovePatienceMs = 1000;
// A wait for NAT-PMP's answer is cut in slices this long, so a stop is noticed soon.
constexpr int SliceMs = 100;
// Multicast hops of a UPnP search: the router is on the link.
constexpr unsigned char SearchHops = 2;

constexpr const char* GatewayType = "urn:schemas-upnp-org:device:InternetGatewayDevice:1";
constexpr const char* Description = "LumaDuel";
constexpr const char* Tcp = "TCP";

// UPnP IGD's error codes that name another machine holding the port.
constexpr int ConflictInMappingEntry = 718;
constexpr int OnlyPermanentLeasesSupported = 725;

// What one protocol made of an attempt.
struct TAttempt {
    bool Answered = false;
    TMappingStatus Status;
};

TAttempt Answer(TMappingResult result, const String& protocol, const String& reason = "")
{
    TAttempt attempt;
    attempt.Answered = true;
    attempt.Status.Result = result;
    attempt.Status.Protocol = protocol;
    attempt.Status.Reason = reason;
    return attempt;
}

// UPnP IGD: the router found by a search on the link, kept for renewals and removal.
class TUpnpRouter {
public:
    TUpnpRouter() = default;
    ~TUpnpRouter() { Forget(); }
    TUpnpRouter(const TUpnpRouter&) = delete;
    TUpnpRouter& operator=(const TUpnpRouter&) = delete;

    TAttempt Map(int port, int lease)
    {
        // A router found before that no longer answers is searched for again once.
        const bool known = found;
        if (!found && !Find())
            return {};
        const String ports = IntToStr(port);
        const int result = UPNP_AddPortMapping(urls.controlURL, data.first.servicetype, ports.c_str(), ports.c_str(),
                                               lanAddress, Description, Tcp, nullptr, IntToStr(lease).c_str());
        if (result < 0) {
            Forget();
            return known ? Map(port, lease) : TAttempt{};
        }
        if (result == ConflictInMappingEntry) {
            mapped = false;
            return Answer(TMappingResult::Taken, "UPnP");
        }
        // A mapping that outlives the program would be open to anyone after it quits.
        if (result == OnlyPermanentLeasesSupported)
            return Answer(TMappingResult::Refused, "UPnP",
                          Translate("Router", "it gives only permanent mappings").ToLatin1());
        if (result != UPNPCOMMAND_SUCCESS) {
            const char* words = strupnperror(result);
            return Answer(TMappingResult::Refused, "UPnP",
                          String(words ? words : "error") + " (" + IntToStr(result) + ")");
        }
        mapped = true;
        char external[40] = {};
        TAttempt attempt = Answer(TMappingResult::Mapped, "UPnP");
        if (UPNP_GetExternalIPAddress(urls.controlURL, data.first.servicetype, external) == UPNPCOMMAND_SUCCESS)
            attempt.Status.ExternalAddress = external;
        attempt.Status.ExternalPort = port;
        return attempt;
    }

    void Unmap(int port)
    {
        if (!mapped)
            return;
        mapped = false;
        UPNP_DeletePortMapping(urls.controlURL, data.first.servicetype, IntToStr(port).c_str(), Tcp, nullptr);
    }

private:
    bool Find()
    {
        int error = 0;
        // One search, for the first version of the gateway: a router of the second answers it
        // too, and each further kind searched for would cost another wait on a link without one.
        UPNPDev* devices = upnpDiscoverDevice(GatewayType, DiscoveryMs, nullptr, nullptr, UPNP_LOCAL_PORT_ANY, 0,
                                              SearchHops, &error);
        if (!devices)
            return false;
        const int igd = UPNP_GetValidIGD(devices, &urls, &data, lanAddress, sizeof lanAddress);
        freeUPNPDevlist(devices);
        // 1 and 2: an IGD, connected or not; 3: a UPnP device of another kind.
        if (igd == 0)
            return false;
        found = true;
        if (igd == 3)
            Forget();
        return found;
    }

    void Forget()
    {
        if (!found)
            return;
        found = false;
        FreeUPNPUrls(&urls);
    }

    UPNPUrls urls{};
    IGDdatas data{};
    char lanAddress[64] = {};
    bool found = false;
    bool mapped = false;
};

// NAT-PMP: the default gateway, asked over UDP; a PCP router answers it too.
class TNatPmpRouter {
public:
    explicit TNatPmpRouter(const std::atomic<bool>& stopping) : stopping(stopping) {}

    TAttempt Map(int port, int lease)
    {
        natpmp_t gateway;
        if (initnatpmp(&gateway, 0, 0) != 0)
            return {};
        TAttempt attempt = Ask(gateway, port, lease);
        closenatpmp(&gateway);
        return attempt;
    }

    void Unmap(int port)
    {
        if (!requested)
            return;
        requested = false;
        natpmp_t gateway;
        if (initnatpmp(&gateway, 0, 0) != 0)
            return;
        // Lifetime 0 with external port 0 removes the mapping of the internal port.
        natpmpresp_t response;
        if (sendnewportmappingrequest(&gateway, NATPMP_PROTOCOL_TCP, std::uint16_t(port), 0, 0) >= 0)
            (void)Exchange(gateway, response, RemovePatienceMs, false);
        closenatpmp(&gateway);
    }

private:
    TAttempt Ask(natpmp_t& gateway, int port, int lease)
    {
        natpmpresp_t response;
        if (sendpublicaddressrequest(&gateway) < 0)
            return {};
        if (const int result = Exchange(gateway, response, NatPmpPatienceMs, true); result != 0)
            return Failure(result);
        const String external = inet_ntoa(response.pnu.publicaddress.addr);
        const std::uint16_t suggested = publicPort ? publicPort : std::uint16_t(port);
        if (sendnewportmappingrequest(&gateway, NATPMP_PROTOCOL_TCP, std::uint16_t(port), suggested,
                                      std::uint32_t(lease)) < 0)
            return {};
        requested = true;
        if (const int result = Exchange(gateway, response, NatPmpPatienceMs, true); result != 0)
            return Failure(result);
        publicPort = response.pnu.newportmapping.mappedpublicport;
        TAttempt attempt = Answer(TMappingResult::Mapped, "NAT-PMP");
        attempt.Status.ExternalAddress = external;
        attempt.Status.ExternalPort = publicPort;
        return attempt;
    }

    // The router's result codes, which libnatpmp gives as its own negative ones; anything else
    // is no answer at all.
    static TAttempt Failure(int result)
    {
        switch (result) {
        case NATPMP_ERR_NOTAUTHORIZED:
            return Answer(TMappingResult::Refused, "NAT-PMP", Translate("Router", "not authorized").ToLatin1());
        case NATPMP_ERR_NETWORKFAILURE:
            return Answer(TMappingResult::Refused, "NAT-PMP",
                          Translate("Router", "the router has no working internet link").ToLatin1());
        case NATPMP_ERR_OUTOFRESOURCES:
            return Answer(TMappingResult::Refused, "NAT-PMP", Translate("Router", "no free port").ToLatin1());
        case NATPMP_ERR_UNSUPPORTEDVERSION:
        case NATPMP_ERR_UNSUPPORTEDOPCODE:
            return Answer(TMappingResult::Refused, "NAT-PMP", Translate("Router", "request not supported").ToLatin1());
        default:
            return {};
        }
    }

    // Waits for the answer to the request just sent, which libnatpmp sends again as its
    // schedule says; the answer's code, or NATPMP_TRYAGAIN when none came in time.
    int Exchange(natpmp_t& gateway, natpmpresp_t& response, int patienceMs, bool heedStop) const
    {
        const auto deadline = Clock::now() + milliseconds(patienceMs);
        for (;;) {
            timeval timeout{};
            if (getnatpmprequesttimeout(&gateway, &timeout) < 0)
                return NATPMP_ERR_GETTIMEOFDAYERR;
            const long left = long(std::chrono::duration_cast<milliseconds>(deadline - Clock::now()).count());
            const long slice = std::clamp<long>(timeout.tv_sec * 1000 + timeout.tv_usec / 1000, 0, SliceMs);
            timeout.tv_sec = 0;
            timeout.tv_usec = std::max(0L, std::min(slice, left)) * 1000;
            fd_set readable;
            FD_ZERO(&readable);
            FD_SET(gateway.s, &readable);
            (void)select(gateway.s + 1, &readable, nullptr, nullptr, &timeout);
            const int result = readnatpmpresponseorretry(&gateway, &response);
            if (result != NATPMP_TRYAGAIN || Clock::now() >= deadline || (heedStop && stopping))
                return result;
        }
    }

    const std::atomic<bool>& stopping;
    bool requested = false;
    std::uint16_t publicPort = 0;
};

using TReport = std::function<void(const TMappingStatus&)>;

// One run of requests for one port, from Start to Stop, on its own thread; it removes its
// mapping before the thread ends.
class TMapper {
public:
    TMapper(int port, TReport report) : port(port), report(std::move(report)), thread([this] { Run(); }) {}

    ~TMapper()
    {
        RequestStop();
        thread.join();
    }

    TMapper(const TMapper&) = delete;
    TMapper& operator=(const TMapper&) = delete;

    void RequestStop()
    {
        const std::lock_guard lock(mutex);
        stopping = true;
        wake.notify_all();
    }

private:
    void Run()
    {
        TUpnpRouter upnp;
        TNatPmpRouter natpmp(stopping);
        std::unique_lock lock(mutex);
        while (!stopping) {
            lock.unlock();
            const TMappingStatus status = Ask(upnp, natpmp);
            lock.lock();
            if (stopping)
                break;
            report(status);
            const int wait = status.Result == TMappingResult::Mapped ? TPortMapping::LeaseSeconds / 2
                                                                      : TPortMapping::RetrySeconds;
            wake.wait_for(lock, std::chrono::seconds(wait), [this] { return bool(stopping); });
        }
        lock.unlock();
        upnp.Unmap(port);
        natpmp.Unmap(port);
    }

    // UPnP first; NAT-PMP when UPnP gave no mapping. A refusal in words beats silence.
    TMappingStatus Ask(TUpnpRouter& upnp, TNatPmpRouter& natpmp)
    {
        const TAttempt byUpnp = upnp.Map(port, TPortMapping::LeaseSeconds);
        if (byUpnp.Status.Result == TMappingResult::Mapped || stopping)
            return byUpnp.Status;
        const TAttempt byNatPmp = natpmp.Map(port, TPortMapping::LeaseSeconds);
        if (byNatPmp.Status.Result == TMappingResult::Mapped || (byNatPmp.Answered && !byUpnp.Answered))
            return byNatPmp.Status;
        if (byUpnp.Answered)
            return byUpnp.Status;
        TMappingStatus none;
        none.Result = TMappingResult::NoRouter;
        return none;
    }

    const int port;
    const TReport report;
    std::mutex mutex;
    std::condition_variable wake;
    std::atomic<bool> stopping = false;
    // Last, so the thread starts once everything it uses is made.
    std::thread thread;
};

} // namespace

struct TPortMapping::Impl {
    explicit Impl(TPortMapping& self) : self(self) {}

    ~Impl()
    {
        // Every mapper stops at once, then each is waited for as it removes its mapping.
        for (auto& mapper : retired)
            mapper->RequestStop();
        if (current)
            current->RequestStop();
        current.reset();
        retired.clear();
    }

    Impl(const Impl&) = delete;
    Impl& operator=(const Impl&) = delete;

    void Deliver(unsigned run, const TMappingStatus& news)
    {
        if (run != generation || !current || news == status)
            return;
        status = news;
        if (self.OnChange && CoreApplication && !self.Destroying())
            CoreApplication->Guard(TEventSource::Input, [this] { self.OnChange(&self); });
    }

    TPortMapping& self;
    // Context of the answers posted from the worker threads; they are all joined before it goes.
    QObject context;
    TMappingStatus status;
    // Counts the runs, so an answer of one that was stopped is not taken for the current one's.
    unsigned generation = 0;
    std::unique_ptr<TMapper> current;
    // Runs that were stopped and may still be removing their mapping.
    std::vector<std::unique_ptr<TMapper>> retired;
};

TPortMapping::TPortMapping(TComponent* owner) : TComponent(owner), impl(std::make_unique<Impl>(*this)) {}

TPortMapping::~TPortMapping() = default;

void TPortMapping::Start(int port)
{
    Stop();
    // A removal still under way must end first, or it could remove the new mapping.
    impl->retired.clear();
    const unsigned run = ++impl->generation;
    impl->status = TMappingStatus{};
    impl->status.Result = TMappingResult::Asking;
    Impl* const target = impl.get();
    impl->current = std::make_unique<TMapper>(port, [target, run](const TMappingStatus& news) {
        QMetaObject::invokeMethod(
            &target->context, [target, run, news] { target->Deliver(run, news); }, Qt::QueuedConnection);
    });
}

void TPortMapping::Stop()
{
    if (!impl->current)
        return;
    ++impl->generation;
    impl->current->RequestStop();
    impl->retired.push_back(std::move(impl->current));
    impl->status = TMappingStatus{};
}

bool TPortMapping::Active() const
{
    return impl->current != nullptr;
}

TMappingStatus TPortMapping::Status() const
{
    return impl->status;
}
