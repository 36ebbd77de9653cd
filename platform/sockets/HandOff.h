// Handing a request from a later start of the program to the copy of the same user that runs
// already, over a local socket only that user can reach.
#pragma once

#include "classes/Component.h"
#include "classes/SysUtils.h"

#include <functional>
#include <memory>
#include <optional>

// How long a later start waits for the running copy to answer before it starts on its own.
constexpr int HandOffTimeoutMs = 5000;

// Where the copies of a program meet: a socket in $XDG_RUNTIME_DIR named after the program and
// the user's id, so that users who share that directory never meet. Empty where XDG_RUNTIME_DIR
// is unset or not an absolute path: then every copy is on its own.
String HandOffPath(const String& program);

// Sends the request, one line, to the copy that serves at path and returns that copy's one-line
// answer; nothing when no copy serves there, or none answers within timeoutMs.
std::optional<String> HandOff(const String& path, const String& request, int timeoutMs = HandOffTimeoutMs);

// The running copy's end: it hears each later start's request and answers with what OnRequest
// returns.
class THandOffServer : public TComponent {
public:
    explicit THandOffServer(TComponent* owner);
    ~THandOffServer() override;

    // Serves at path unless a live copy serves there already; a socket left behind by a copy
    // that died is replaced. Returns whether this copy serves; when it does not, it stays quiet.
    bool Listen(const String& path);

    // Runs inside the event guard as an input handler; the request comes without its line end.
    std::function<String(TObject* sender, const String& request)> OnRequest;

private:
    struct Impl;
    std::unique_ptr<Impl> impl;
};
