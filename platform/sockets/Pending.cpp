// Placeholder socket so the program links while the socket component is being written.
#include "WSocket.h"

// Keeps the address, port and protocol it is given and hands them back, while the socket
// operations do nothing and the state stays closed. WSocket.cpp defines the same members, so only
// one of the two can be linked into a program.
struct TWSocket::Impl {
    String addr, port, proto;
};

TWSocket::TWSocket(TComponent* owner) : TComponent(owner), impl(std::make_unique<Impl>()) {}
TWSocket::~TWSocket() = default;
const String& TWSocket::Addr() const { return impl->addr; }
void TWSocket::SetAddr(const String& value) { impl->addr = value; }
const String& TWSocket::Port() const { return impl->port; }
void TWSocket::SetPort(const String& value) { impl->port = value; }
const String& TWSocket::Proto() const { return impl->proto; }
void TWSocket::SetProto(const String& value) { impl->proto = value; }
TSocketState TWSocket::State() const { return TSocketState::wsClosed; }
void TWSocket::Listen() {}
TSocket TWSocket::Accept() { return -1; }
void TWSocket::Dup(TSocket) {}
void TWSocket::Connect() {}
void TWSocket::Close() {}
// In WSocket.cpp, 0 means that the peer closed; -1 does not.
int TWSocket::Receive(void*, int) { return -1; }
// Reports the whole text as taken, though nothing is sent.
int TWSocket::SendStr(const String& text) { return int(text.size()); }
String TWSocket::GetPeerAddr() const { return "error"; }
