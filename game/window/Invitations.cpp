// The board's invitations: the one it copies for the player to send, and the links that later
// starts of LumaDuel hand to this copy.
#include "window/GameBoard.h"

#include "classes/Translate.h"
#include "forms/Clipboard.h"
#include "net/Invitation.h"
#include "net/Ports.h"
#include "sockets/HandOff.h"
#include "sockets/LocalAddresses.h"

void TGameBoard::ServeInvitations(const String& path)
{
    auto* invitations = new THandOffServer(this);
    invitations->OnRequest = [this](TObject*, const String& link) { return InvitationReceived(link); };
    invitations->Listen(path);
}

// Where the other player reaches this copy: the router's mapping while one stands, else the
// best own address, the first the status bar's tooltip names.
void TGameBoard::CopyInvitationClick(TObject*)
{
    THostAndPort reached;
    if (!MappedHostPort.empty()) {
        reached = SplitHostPort(MappedHostPort, GamePort);
    } else if (const std::vector<String> addresses = LocalAddresses(); !addresses.empty()) {
        reached = {addresses.front(), GamePort};
    } else {
        StatusBar1->SetSimpleText(Translate("Status", "No invitation copied: this machine has no network address"));
        return;
    }
    const String link = InvitationLink(reached.Host, reached.Port);
    CopyTextAndLink(InvitationLine(reached.Host, reached.Port), link);
    StatusBar1->SetSimpleText(Translate("Status", "Invitation copied: %1").Arg({link}));
}

// A link is taken as the player takes a host: typed into the host box, then Connect. That is
// only while Connect could be pressed; a game, an attempt or a request that waits is never
// ended for it.
String TGameBoard::InvitationReceived(const String& link)
{
    const TInvitationReading invitation = ReadInvitationLink(link);
    if (!invitation.Error.empty())
        return InvitationRefused;
    BringToFront();
    if (!bConnect->Enabled() || InPlaySock->State() != TSocketState::wsClosed) {
        StatusBar1->SetSimpleText(
            Translate("Status", "Not connecting to %1 from the link while a game or a request is under way")
                .Arg({invitation.HostText}));
        return InvitationSetAside;
    }
    eHost->SetText(invitation.HostText);
    bConnect->Click();
    return InvitationTaken;
}
