// The board's side of the router: the player's choice to let players on the internet connect,
// kept beside the history, the mapping asked for while it holds, and its news in the status bar.
#include "window/GameBoard.h"

#include "classes/StringList.h"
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
String PortNewsText(const TMappingStatus& status)
{
    switch (status.Result) {
    case TMappingResult::Off:
        return "";
    case TMappingResult::Asking:
        return "Asking the router to open port " + GamePort + "...";
    case TMappingResult::Mapped:
        if (status.ExternalAddress.empty())
            return "Port " + GamePort + " is open on the router";
        return "Players on the internet connect to " +
               JoinHostPort(status.ExternalAddress, IntToStr(status.ExternalPort));
    case TMappingResult::NoRouter:
        return "No router answered; forward port " + GamePort + " by hand";
    case TMappingResult::Refused:
        return "The router refused port " + GamePort + "; forward it by hand";
    case TMappingResult::Taken:
        return "Port " + GamePort + " on the router is another machine's";
    }
    return "";
}

// The whole story, for the status bar's tooltip: what happened, and what to do instead.
String PortStoryText(const TMappingStatus& status)
{
    const String byHand = "forward TCP port " + GamePort +
                          " to this computer by hand in the router's settings, or let them connect over IPv6";
    switch (status.Result) {
    case TMappingResult::Off:
        return "";
    case TMappingResult::Asking:
        return "Asking the router, through UPnP and NAT-PMP, to open port " + GamePort + " to players on the internet.";
    case TMappingResult::Mapped:
        if (status.ExternalAddress.empty())
            return "The router (" + status.Protocol + ") opened port " + IntToStr(status.ExternalPort) +
                   " to this copy, but did not say its internet address.";
        return "Players on the internet connect to " +
               JoinHostPort(status.ExternalAddress, IntToStr(status.ExternalPort)) + ": the router (" +
               status.Protocol + ") opened it to this copy until LumaDuel quits.";
    case TMappingResult::NoRouter:
        return "No router answered the request to open port " + GamePort +
               " (UPnP, NAT-PMP). To let players on the internet connect, " + byHand + ".";
    case TMappingResult::Refused:
        return "The router refused to open port " + GamePort + " (" + status.Protocol +
               (status.Reason.empty() ? "" : ": " + status.Reason) + "). Instead, " + byHand + ".";
    case TMappingResult::Taken:
        return "The router already gives port " + GamePort +
               " to another machine. Forward another port to this computer by hand and start LumaDuel "
               "with --port N, or let players connect over IPv6.";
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
    ShowPortNews(stood ? "Port " + GamePort + " is closed on the router again" : "");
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

String TGameBoard::PortMappingHint() const
{
    return PortStoryText(PortMapper->Status());
}
