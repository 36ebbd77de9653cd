// TWSocket: a TCP socket component on Qt Network whose events all arrive on the GUI thread.
#pragma once

#include "classes/Exception.h"
#include "classes/SysUtils.h"
#include "classes/Component.h"

#include <cstdint>
#include <functional>
#include <memory>

enum class TSocketState { wsClosed, wsConnecting, wsConnected, wsListening };

// The port that Listen takes for "any free port".
constexpr const char* AnyPort = "0";
// The address that Listen takes for every local address of both families, a socket for each;
// where the system has no IPv6, every local IPv4 address, as 0.0.0.0 is.
constexpr const char* AllAddresses = "::";

// What GetPeerAddr gives for a socket without a connection (or without a known peer).
constexpr const char* NoPeerAddr = "error";

// An accepted connection, as Accept gives it and Dup takes it: its descriptor, and the peer's
// address as the listener saw it when it accepted the connection, in GetPeerAddr's form.
struct TSocket {
    std::intptr_t Handle = -1;
    String PeerAddr;
};

// Every event passes the socket and an error code: 0, or the errno value of what went wrong
// (ETIMEDOUT for an attempt that had no answer within ConnectTimeoutMs), or SocketHostNotFound.
using TSessionEvent = std::function<void(TObject* sender, std::uint16_t error)>;

// The error code of an attempt whose host name could not be looked up; no errno value says that.
constexpr std::uint16_t SocketHostNotFound = 11001;
// The error code of a Connect whose host is neither an address nor made like a host name.
constexpr std::uint16_t SocketNotAHost = 11002;
// How long an attempt, name lookup included, may wait for an answer before it gives up.
constexpr int ConnectTimeoutMs = 10000;

// A failure of the socket layer; ErrorCode is the system's errno value, or 0.
class ESocketException : public Exception {
public:
    ESocketException(const String& message, int errorCode) : Exception(message), ErrorCode(errorCode) {}
    int ErrorCode;
};

class TWSocket : public TComponent {
public:
    explicit TWSocket(TComponent* owner);
    ~TWSocket() override;

    const String& Addr() const;
    void SetAddr(const String& value);
    const String& Port() const;
    void SetPort(const String& value);
    const String& Proto() const;
    void SetProto(const String& value);
    TSocketState State() const;

    // Binds Addr:Port and listens; Addr is an IPv4 or IPv6 address (AllAddresses: both families,
    // or IPv4 alone where the system has no IPv6), Port AnyPort lets the system choose a free
    // port, which Port() names from then on. Raises ESocketException whose message
    // names the failing socket function and the system's error text.
    void Listen();
    // Takes the pending incoming connection; the socket goes on listening. Only the newest
    // request waits: an older one not taken yet is closed as soon as a newer one is accepted,
    // and a request the OnSessionAvailable handler does not take is closed when it returns.
    // When the system runs out of descriptors, accepting pauses briefly and then resumes.
    TSocket Accept();
    // Adopts an accepted connection, which is connected at once, without OnSessionConnected.
    // A connection held before is closed first, without OnSessionClosed. The peer address is
    // the one taken at accept, so a peer that resets at once still has its real address.
    void Dup(TSocket handle);
    // Starts an attempt on Addr (blanks trimmed; a dotted IPv4 address, an IPv6 address with its
    // link if it is link-local, or a host name, looked up without blocking) and Port. Each
    // address a name gives is tried in the resolver's order, one at a time, until one connects;
    // all share the attempt's bound, so one that never answers leaves time for the rest. Raises
    // when the attempt cannot get under way: no address, a host that is neither an address nor
    // made like a name (SocketNotAHost), a link that this machine does not have, a port that is
    // not a number from 1 to 65535, or a socket that is not closed. The outcome arrives as
    // OnSessionConnected: error 0 for a connection, otherwise the failure of the last address
    // tried, after which the socket is closed again without OnSessionClosed (there was no session).
    void Connect();
    // Closes the socket, dropping unsent data. Raises OnSessionClosed for a connection that
    // was open, except while the owner is being destroyed.
    void Close();

    // Copies at most size pending bytes into buffer and returns their count; 0 when the peer
    // has closed and nothing is left; -1 when nothing could be read.
    int Receive(void* buffer, int size);
    // Sends the bytes of text after those of earlier sends, at once as far as the kernel takes
    // them, queuing the rest, and returns their count. Raises ESocketException when the
    // socket is not connected.
    int SendStr(const String& text);
    // Hands the queued bytes to the system now, as many as it takes without waiting, so that a
    // Close right after them does not drop them.
    void Flush();
    // The peer's address, or "error" when not connected: dotted for an IPv4 peer, also one that
    // reached an IPv6 socket, otherwise IPv6 text, with the link for a link-local address
    // (fe80::1%eth0), so the text connects to the peer again. Every connection probes
    // a silent peer after an idle minute (TCP keep-alive), so a peer that vanished ends the
    // connection as a close does.
    String GetPeerAddr() const;

    TSessionEvent OnSessionAvailable;
    TSessionEvent OnSessionConnected;
    // Raised while bytes are pending, again at once after each handler that read some, and
    // once more before OnSessionClosed. An exception from it is dropped without a report.
    TSessionEvent OnDataAvailable;
    TSessionEvent OnSessionClosed;

private:
    struct Impl;
    std::unique_ptr<Impl> impl;
};

// Raises the process's soft limit of open descriptors to its hard limit, so that a burst of
// connections runs into the system's bound rather than the default 1,024.
void RaiseOpenFileLimit();
