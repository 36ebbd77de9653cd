// The board's connection handlers: listening, connecting, adopting a peer, the end of a session.
#include "window/GameBoard.h"

#include "forms/Application.h"
#include "net/Ports.h"

#include <cerrno>
#include <exception>

namespace {

// Linux keeps ports below 1024 to privileged processes, and the game's own port is one of them.
constexpr const char* PrivilegedPortHint = "; ports below 1024 need a privilege: start LumaDuel with --port N";

} // namespace

void TGameBoard::StartListening()
{
    try {
        ListenSock->Listen();
    } catch (const ESocketException& error) {
        if (error.ErrorCode != EACCES)
            throw;
        throw ESocketException(error.Message() + PrivilegedPortHint, error.ErrorCode);
    }
}

void TGameBoard::bConnectClick(TObject*)
{
    const String host = eHost->Text();
    if (host.empty()) {
        Application->MessageBox("You must indicate host to connect to");
        return;
    }
    StatusBar1->SetSimpleText("Attempting to connect to host...");
    bConnect->SetEnabled(false);
    RememberHost(host);
    try {
        const THostAndPort target = SplitHostPort(host, GamePort);
        InPlaySock->SetAddr(target.Host);
        InPlaySock->SetPort(target.Port);
        InPlaySock->Connect();
    } catch (const std::exception&) {
        StatusBar1->SetSimpleText("Connect Failed");
        bConnect->SetEnabled(true);
    }
}

void TGameBoard::InPlaySockSessionConnected(TObject*, std::uint16_t Error)
{
    // An attempt that never stood is a failure to connect, not a session that closed.
    if (Error != 0) {
        StatusBar1->SetSimpleText("Connect Failed");
        bConnect->SetEnabled(true);
        return;
    }
    StatusBar1->SetSimpleText("Connected to host");
    bSend->SetEnabled(false);
    bConnect->SetEnabled(false);
    InSession = true;
    PeerAccepted = true;
}

void TGameBoard::ListenSockSessionAvailable(TObject*, std::uint16_t)
{
    StatusBar1->SetSimpleText("Connection Requested");
    bAccept->SetEnabled(true);
    InPlaySock->Dup(ListenSock->Accept());
    // The new connection is heard only once the player accepts it.
    ForgetPeerMessages();
    bConnect->SetEnabled(false);
    // The address the listener took at accept; a connection without one leaves no trace.
    const String peer = InPlaySock->GetPeerAddr();
    if (peer != NoPeerAddr)
        RememberHost(peer);
}

void TGameBoard::bAcceptClick(TObject*)
{
    StatusBar1->SetSimpleText("Connected");
    bSend->SetEnabled(true);
    bConnect->SetEnabled(false);
    bAccept->SetEnabled(false);
    InSession = true;
    StatusBar1->SetSimpleText(InPlaySock->GetPeerAddr());
    AwayStatusLabel->SetCaption("Create a Pattern");
    // What the peer sent while it waited counts from now on, in the order it came.
    PeerAccepted = true;
    while (ReceiveMessages()) {
    }
}

void TGameBoard::InPlaySockSessionClosed(TObject*, std::uint16_t)
{
    StatusBar1->SetSimpleText("Session Closed");
    ForgetPeerMessages();
    ResetGame();
    SaveHistory();
    AwayStatusLabel->SetCaption("");
    InSession = false;
}

void TGameBoard::FormDestroy(TObject*)
{
    if (ListenSock->State() != TSocketState::wsClosed)
        ListenSock->Close();
    if (InPlaySock->State() != TSocketState::wsClosed)
        InPlaySock->Close();
}
