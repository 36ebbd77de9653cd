// The board's side of the router: the player's choice to let players on the internet connect,
// kept beside the history, the mapping asked for while it holds, and its news in the status bar.
#include "window/GameBoard.h"

#include "classes/StringList.h"
#include "classes/Translate.h"
#include "net/Ports.h"
#include "records/HistoryFile.h"

bool OpenPortOnRouter = false;

namespace {

constexpr const char* PortChoiceName = "lumaduel.portmap";
// The choice file's one line.
const String PortOpen = "open";
const String PortClosed = "closed";
// A choice file is one short line; anything longer is not one.
constexpr std::size_t PortChoiceLimit = 64;
// How long the mapping's news stays over a text of the game's before that text comes back:
// long enough to read, short enough that the game's own texts are not kept from the player.
constexpr int PortNewsMs = 10000;

// Where the choice is kept: beside the history, wherever that is.
String PortChoiceFileName()
{
    const String history = HistoryFileName;
    const std::size_t slash = history.rfind('/');
    return slash == String::npos ? String(PortChoiceName) : history.substr(0, slash + 1) + PortChoiceName;
}

bool ReadPortChoice()
{
    const String name = PortChoiceFileName();
    if (!FileExists(name))
        return false;
    // A choice that cannot be read is no choice: the router is asked only when the player
    // said so.
    try {
        const std::vector<String> lines = SplitLines(ReadTextFile(name, PortChoiceLimit));
        return !lines.empty() && lines.front() == PortOpen;
    } catch (const Exception&) {
        return false;
    }
}

// What the status bar says of the mapping, in a line that fits it.
UnicodeString PortNewsText(const TMappingStatus& status)
{
    switch (status.Result) {
    case TMappingResult::Off:
        return "";
    case TMappingResult::Asking:
        return Translate("Router", "Asking the router to open port %1...").Arg({GamePort});
    case TMappingResult::Mapped:
        if (status.ExternalAddress.empty())
            return Translate("Router", "Port %1 is open on the router").Arg({GamePort});
        return Translate("Router", "Players on the internet connect to %1")
            .Arg({JoinHostPort(status.ExternalAddress, IntToStr(status.ExternalPort))});
    case TMappingResult::NoRouter:
        return Translate("Router", "No router answered; forward port %1 by hand").Arg({GamePort});
    case TMappingResult::Refused:
        return Translate("Router", "The router refused port %1; forward it by hand").Arg({GamePort});
    case TMappingResult::Taken:
        return Translate("Router", "Port %1 on the router is another machine's").Arg({GamePort});
    }
    return "";
}

// The whole story, for the status bar's tooltip: what happened, and what to do instead.
UnicodeString PortStoryText(const TMappingStatus& status)
{
    switch (status.Result) {
    case TMappingResult::Off:
        return "";
    case TMappingResult::Asking:
        return Translate("Router", "Asking the router, through UPnP and NAT-PMP, to open port %1 to players on the "
                                   "internet.")
            .Arg({GamePort});
    case TMappingResult::Mapped:
        if (status.ExternalAddress.empty())
            return Translate("Router", "The router (%1) opened port %2 to this copy, but did not say its internet "
                                       "address.")
                .Arg({status.Protocol, IntToStr(status.ExternalPort)});
        return Translate("Router", "Players on the internet connect to %1: the router (%2) opened it to this copy "
                                   "until LumaDuel quits.")
            .Arg({JoinHostPort(status.ExternalAddress, IntToStr(status.ExternalPort)), status.Protocol});
    case TMappingResult::NoRouter:
        return Translate("Router", "No router answered the request to open port %1 (UPnP, NAT-PMP). To let players "
                                   "on the internet connect, forward TCP port %1 to this computer by hand in the "
                                   "router's settings, or let them connect over IPv6.")
            .Arg({GamePort});
    case TMappingResult::Refused:
        if (status.Reason.empty())
            return Translate("Router", "The router refused to open port %1 (%2). Instead, forward TCP port %1 to "
                                       "this computer by hand in the router's settings, or let players connect over "
                                       "IPv6.")
                .Arg({GamePort, status.Protocol});
        return Translate("Router", "The router refused to open port %1 (%2: %3). Instead, forward TCP port %1 to "
                                   "this computer by hand in the router's settings, or let players connect over "
                                   "IPv6.")
            .Arg({GamePort, status.Protocol, status.Reason});
    case TMappingResult::Taken:
        return Translate("Router", "The router already gives port %1 to another machine. Forward another port to "
                                   "this computer by hand and start LumaDuel with --port N, or let players connect "
                                   "over IPv6.")
            .Arg({GamePort});
    }
    return "";
}

} // namespace

void TGameBoard::StartPortMapping()
{
    PortMapper = new TPortMapping(this);
    PortMapper->OnChange = [this](TObject* sender) { PortMapperChange(sender); };
    PortNewsTimer = new TTimer(this);
    PortNewsTimer->SetEnabled(false);
    PortNewsTimer->SetInterval(PortNewsMs);
    PortNewsTimer->OnTimer = [this](TObject* sender) { PortNewsTimerTimer(sender); };
    PortChosen = OpenPortOnRouter || ReadPortChoice();
    ApplyPortChoice();
}

void TGameBoard::OpenPortClick(TObject*)
{
    PortChosen = StatusBarMenu->Checked(OpenPortItem);
    SaveTextFile(PortChoiceFileName(), JoinLines({PortChosen ? PortOpen : PortClosed}));
    ApplyPortChoice();
}

void TGameBoard::ApplyPortChoice()
{
    StatusBarMenu->SetChecked(OpenPortItem, PortChosen);
    if (PortChosen == PortMapper->Active())
        return;
    if (PortChosen) {
        PortMapper->Start(StrToInt(GamePort));
        ShowPortNews(PortNewsText(PortMapper->Status()));
        return;
    }
    const bool stood = !MappedHostPort.empty();
    PortMapper->Stop();
    MappedHostPort.clear();
    ShowPortNews(stood ? Translate("Router", "Port %1 is closed on the router again").Arg({GamePort}) : UnicodeString());
}

void TGameBoard::PortMapperChange(TObject*)
{
    const TMappingStatus status = PortMapper->Status();
    MappedHostPort = status.Result == TMappingResult::Mapped && !status.ExternalAddress.empty()
                         ? JoinHostPort(status.ExternalAddress, IntToStr(status.ExternalPort))
                         : "";
    ShowPortNews(PortNewsText(status));
}

void TGameBoard::ShowPortNews(const UnicodeString& text)
{
    // The text that the news covers is the game's, not older news.
    if (PortNews.empty() || StatusBar1->SimpleText() != PortNews)
        CoveredStatus = StatusBar1->SimpleText();
    PortNews = text;
    StatusBar1->SetSimpleText(text.empty() ? CoveredStatus : text);
    // News over an empty bar stays until the game writes there; over a text of the game's it
    // stays a while, then gives that text back.
    PortNewsTimer->SetEnabled(false);
    PortNewsTimer->SetEnabled(!text.empty() && !CoveredStatus.empty());
}

void TGameBoard::PortNewsTimerTimer(TObject*)
{
    PortNewsTimer->SetEnabled(false);
    if (!PortNews.empty() && StatusBar1->SimpleText() == PortNews)
        StatusBar1->SetSimpleText(CoveredStatus);
    PortNews = UnicodeString();
}

UnicodeString TGameBoard::PortMappingHint() const
{
    return PortStoryText(PortMapper->Status());
}
