// The board's connection handlers: listening, connecting, adopting a peer, the end of a session.
#include "window/GameBoard.h"

#include "classes/Translate.h"
#include "forms/Application.h"
#include "net/Ports.h"

#include <cerrno>
#include <exception>
#include <utility>

namespace {

// The socket's own text, then what the player can do about a port that cannot be listened
// on; empty where there is nothing to do.
String ListeningAdvice(int error, const String& reason)
{
    switch (error) {
    case EADDRINUSE:
        return Translate("Errors", "%1; port %2 is taken, maybe by another copy of LumaDuel: close that copy, or start "
                                   "this one with --port N")
            .Arg({reason, GamePort})
            .ToLatin1();
    case EACCES:
        // Linux keeps ports below 1024 to privileged processes, and the game's own port is one of them.
        return Translate("Errors", "%1; ports below 1024 need a privilege, and LumaDuel listens on port %2: the "
                                   "LumaDuel package grants it when it is installed; for a build, grant it once with "
                                   "sudo setcap cap_net_bind_service=+ep %3; or start LumaDuel with --port N")
            .Arg({reason, GamePort, Application->ExeName()})
            .ToLatin1();
    default:
        return "";
    }
}

// "Connect Failed", then why in the player's words, where the error code tells.
UnicodeString ConnectFailedText(int error)
{
    switch (error) {
    case SocketHostNotFound:
        return Translate("Status", "Connect Failed: host name not found");
    case SocketNotAHost:
        return Translate("Status", "Connect Failed: not a host name or address");
    case ECONNREFUSED:
        return Translate("Status", "Connect Failed: connection refused (no copy listening on that port)");
    case ETIMEDOUT:
        return Translate("Status", "Connect Failed: no answer");
    case ENETUNREACH:
    case EHOSTUNREACH:
        return Translate("Status", "Connect Failed: network unreachable");
    default:
        return Translate("Status", "Connect Failed");
    }
}

} // namespace

void TGameBoard::StartListening()
{
    try {
        ListenSock->Listen();
    } catch (const ESocketException& error) {
        const String advice = ListeningAdvice(error.ErrorCode, error.Message());
        if (advice.empty())
            throw;
        throw ESocketException(advice, error.ErrorCode);
    }
}

void TGameBoard::ConnectToPracticePartner(const String& address)
{
    PracticeAddress = address;
    eHost->SetText(address);
    bConnect->Click();
}

void TGameBoard::bConnectClick(TObject*)
{
    const String host = eHost->Text().ToLatin1();
    if (host.empty()) {
        Application->MessageBox(Translate("Boxes", "You must indicate host to connect to"));
        return;
    }
    StatusBar1->SetSimpleText(Translate("Status", "Attempting to connect to host..."));
    bConnect->SetEnabled(false);
    RememberHost(host);
    try {
        const THostAndPort target = SplitHostPort(host, GamePort);
        InPlaySock->SetAddr(target.Host);
        InPlaySock->SetPort(target.Port);
        InPlaySock->Connect();
    } catch (const ESocketException& error) {
        StatusBar1->SetSimpleText(ConnectFailedText(error.ErrorCode));
        bConnect->SetEnabled(true);
    } catch (const std::exception&) {
        StatusBar1->SetSimpleText(Translate("Status", "Connect Failed"));
        bConnect->SetEnabled(true);
    }
}

void TGameBoard::InPlaySockSessionConnected(TObject*, std::uint16_t Error)
{
    // An attempt that never stood is a failure to connect, not a session that closed.
    if (Error != 0) {
        StatusBar1->SetSimpleText(ConnectFailedText(Error));
        bConnect->SetEnabled(true);
        return;
    }
    StatusBar1->SetSimpleText(Translate("Status", "Connected to host"));
    bSend->SetEnabled(false);
    bConnect->SetEnabled(false);
    Match.StartSession();
}

void TGameBoard::BindGameSocket()
{
    InPlaySock->OnSessionConnected = [this](TObject* sender, std::uint16_t error) {
        InPlaySockSessionConnected(sender, error);
    };
    InPlaySock->OnDataAvailable = [this](TObject* sender, std::uint16_t error) {
        InPlaySockDataAvailable(sender, error);
    };
    InPlaySock->OnSessionClosed = [this](TObject* sender, std::uint16_t error) {
        InPlaySockSessionClosed(sender, error);
    };
    WaitingSock->OnSessionConnected = nullptr;
    WaitingSock->OnDataAvailable = nullptr;
    WaitingSock->OnSessionClosed = nullptr;
}

void TGameBoard::ListenSockSessionAvailable(TObject*, std::uint16_t)
{
    const TSocket request = ListenSock->Accept();
    const bool live = InPlaySock->State() == TSocketState::wsConnected;
    switch (Match.TakeRequest(live, request.PeerAddr == InPlaySock->GetPeerAddr())) {
    case TRequestStep::Wait:
        // The newest such request waits; an older one is closed.
        WaitingSock->Dup(request);
        return;
    case TRequestStep::EndSessionFirst:
        WaitingSock->Close();
        InPlaySock->Close();
        break;
    case TRequestStep::Take:
        break;
    }
    InPlaySock->Dup(request);
    ShowRequest();
}

// The connection InPlaySock holds now is a request that waits for Accept; it is heard only
// once the player accepts it.
void TGameBoard::ShowRequest()
{
    StatusBar1->SetSimpleText(Translate("Status", "Connection Requested"));
    AnnounceRequest();
    bAccept->SetEnabled(true);
    ForgetPeerMessages();
    bConnect->SetEnabled(false);
}

// The session has ended: a request that came during it, and is still there, is the one that
// waits for Accept now, with what it sent so far still unread.
void TGameBoard::TakeWaitingRequest()
{
    if (WaitingSock->State() != TSocketState::wsConnected)
        return;
    std::swap(InPlaySock, WaitingSock);
    BindGameSocket();
    ShowRequest();
}

void TGameBoard::bAcceptClick(TObject*)
{
    StatusBar1->SetSimpleText(Translate("Status", "Connected"));
    bSend->SetEnabled(true);
    bConnect->SetEnabled(false);
    bAccept->SetEnabled(false);
    Match.StartSession();
    StatusBar1->SetSimpleText(InPlaySock->GetPeerAddr());
    AwayStatusLabel->SetCaption(Translate("Opponent", "Create a Pattern"));
    // What the peer sent while it waited counts from now on, in the order it came.
    while (ReceiveMessages()) {
    }
    // A peer enters the host list once the player has chosen it: requests nobody accepts,
    // such as a port scan's, leave the list and the file alone. The address is the one the
    // listener took at accept; a connection without one leaves no trace.
    if (const String peer = InPlaySock->GetPeerAddr(); peer != NoPeerAddr)
        RememberHost(peer);
}

void TGameBoard::InPlaySockSessionClosed(TObject*, std::uint16_t)
{
    StatusBar1->SetSimpleText(Translate("Status", "Session Closed"));
    ForgetPeerMessages();
    ResetGame();
    SaveHistory();
    AwayStatusLabel->SetCaption("");
    Match.EndSession();
    // Nothing is under way any more: Connect can start another game, and Accept has no request
    // left to accept, unless one waited for this session's end.
    bConnect->SetEnabled(true);
    bAccept->SetEnabled(false);
    TakeWaitingRequest();
}

void TGameBoard::FormDestroy(TObject*)
{
    if (ListenSock->State() != TSocketState::wsClosed)
        ListenSock->Close();
    if (InPlaySock->State() != TSocketState::wsClosed)
        InPlaySock->Close();
    if (WaitingSock->State() != TSocketState::wsClosed)
        WaitingSock->Close();
}
