// LumaDuel's entry routine: the command line, the application object, the board window and
// the message loop.
#include "forms/Application.h"
#include "classes/AddressText.h"
#include "classes/CommandLine.h"
#include "classes/StartupTrace.h"
#include "classes/Translate.h"
#include "net/FoundCopies.h"
#include "net/Invitation.h"
#include "net/Ports.h"
#include "partner/Strategy.h"
#include "records/HistoryFile.h"
#include "sockets/HandOff.h"
#include "sockets/WSocket.h"
#include "window/GameBoard.h"
#include "window/Identity.h"
#include "window/Practice.h"

#include <cstdio>
#include <cstdlib>

namespace {

// The practice levels as the option takes them, with the language's "or".
UnicodeString LevelChoices()
{
    std::vector<UnicodeString> names;
    for (const TLevel level : Levels)
        names.push_back(LevelName(level));
    return Alternatives(names);
}

TCommandLine ReadCommandLine(int argc, char** argv)
{
    return ParseCommandLine(
        argc, argv, LUMADUEL_VERSION,
        Translate("CommandLine", "A puzzle duel for two players over one TCP connection.\n"
                                 "Qt's standard options (-platform, -display, -style, -reverse and the others) work as "
                                 "well."),
        {
            {"port", "N", Translate("CommandLine", "Listen on port N, and connect to N when the host names no port."),
             DefaultGamePort},
            {"history", "FILE",
             Translate("CommandLine", "Keep the history in FILE instead of lumaduel.dat in the current directory."), ""},
            {"state-dir", "",
             Translate("CommandLine", "Keep the history in lumaduel.dat in $XDG_STATE_HOME/lumaduel (by default "
                                      "~/.local/state/lumaduel), made when missing; the desktop menu starts LumaDuel "
                                      "so."),
             ""},
            {"no-discovery", "",
             Translate("CommandLine", "Do not announce this copy on the local network, nor list the copies found there."),
             ""},
            {"practice", "LEVEL",
             Translate("CommandLine", "Play alone against a practice partner started on loopback; LEVEL (%1, by default "
                                      "%2) is how many presses its puzzles need.")
                 .Arg({LevelChoices(), LevelName(DefaultLevel)}),
             ""},
            {"open-port", "",
             Translate("CommandLine", "Ask the router, through UPnP IGD or NAT-PMP, to let players on the internet "
                                      "reach this copy's port, for this run, as the status bar's menu item \"Let "
                                      "Players on the Internet Connect\" does."),
             ""},
        },
        {{"host",
          Translate("CommandLine", "Connect to HOST at once, on PORT or else the listening port, as Connect does. An "
                                   "invitation's lumaduel://HOST:PORT link does the same; when this user's LumaDuel "
                                   "runs already, the link goes to that copy instead."),
          "[HOST[:PORT]]"}});
}

// Where the history lives: a named file, the state directory, or the current directory.
void PlaceHistory(const TCommandLine& commandLine)
{
    static String path;
    if (const String& named = commandLine.Values.at("history"); !named.empty()) {
        path = named;
    } else if (!commandLine.Values.at("state-dir").empty()) {
        const String directory = StateDirectory("lumaduel");
        if (!ForceDirectories(directory))
            throw Exception(Translate("Errors", "Cannot create directory %1").Arg({directory}).ToLatin1());
        path = directory + "/" + HistoryFileName;
    } else {
        return;
    }
    HistoryFileName = path.c_str();
}

// Where this user's copies hand links to the one that runs.
String InvitationsPath()
{
    return HandOffPath("lumaduel");
}

// Gives the link to this user's copy that runs already, if one does, and says what that copy
// makes of it; false when no copy took it.
bool HandedToRunningCopy(const String& link, const String& host)
{
    const String path = InvitationsPath();
    if (path.empty())
        return false;
    const std::optional<String> answer = HandOff(path, TrimmedHost(link));
    if (answer == InvitationTaken)
        std::fputs(Translate("CommandLine", "LumaDuel runs already: it connects to %1.\n").Arg({host}).Utf8().c_str(),
                   stdout);
    else if (answer == InvitationSetAside)
        std::fputs(Translate("CommandLine",
                             "LumaDuel runs already, with a game or a request under way: it does not connect to %1 "
                             "now.\n")
                       .Arg({host})
                       .Utf8()
                       .c_str(),
                   stdout);
    else
        return false;
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    MarkStartup("main");
    UseTranslations("lumaduel");
    std::vector<char*> arguments = WithPracticeLevel(argc, argv);
    argc = int(arguments.size()) - 1;
    argv = arguments.data();
    const TCommandLine commandLine = ReadCommandLine(argc, argv);
    GamePort = commandLine.Values.at("port");
    FindCopiesOnNetwork = commandLine.Values.at("no-discovery").empty();
    OpenPortOnRouter = !commandLine.Values.at("open-port").empty();
    if (!IsPortNumber(GamePort)) {
        std::fputs(Translate("CommandLine", "lumaduel: --port takes a number from 1 to 65535, not '%1'\n")
                       .Arg({GamePort})
                       .Utf8()
                       .c_str(),
                   stderr);
        return EXIT_FAILURE;
    }

    // The host to connect to at once: as given, or what a link names. Only a link goes to a copy
    // that runs already; a host or nothing starts a copy of its own, as it always has.
    String host = commandLine.Arguments.empty() ? "" : commandLine.Arguments.front();
    if (IsInvitationLink(host)) {
        const TInvitationReading invitation = ReadInvitationLink(host);
        if (!invitation.Error.empty()) {
            std::fputs(Translate("CommandLine", "lumaduel: '%1' is no invitation link: %2\n")
                           .Arg({UnicodeString::FromUtf8(TrimmedHost(host)), invitation.Error})
                           .Utf8()
                           .c_str(),
                       stderr);
            return EXIT_FAILURE;
        }
        if (commandLine.Values.at("practice").empty() && HandedToRunningCopy(host, invitation.HostText))
            return 0;
        host = invitation.HostText;
    }

    RaiseOpenFileLimit();
    TApplication application(argc, argv);
    TPracticePartner partner;
    if (const String& level = commandLine.Values.at("practice"); !level.empty()) {
        Application->EnsureGui();
        try {
            partner = StartPracticePartner(level);
        } catch (const Exception& error) {
            std::fprintf(stderr, "lumaduel: %s\n", UnicodeString(error.Message()).Utf8().c_str());
            return EXIT_FAILURE;
        }
    }
    try {
        Application->Initialize();
        Application->SetTitle("LumaDuel");
        Application->SetDesktopIdentity(DesktopFileName, IconSvg);
        PlaceHistory(commandLine);
        Application->CreateForm(GameBoard);
        if (const String path = InvitationsPath(); !path.empty())
            GameBoard->ServeInvitations(path);
        // The practice partner's address, or a host on the command line, is typed into the
        // host box and Connect is pressed, as a player would.
        if (partner.Process) {
            GameBoard->ConnectToPracticePartner(partner.Address);
        } else if (!commandLine.Arguments.empty()) {
            GameBoard->eHost->SetText(host);
            GameBoard->bConnect->Click();
        }
        Application->Run();
    } catch (const Exception& error) {
        // The board could not be built: why, on stderr for a shell and in the error box for
        // the desktop, then a failure the caller can see.
        std::fprintf(stderr, "lumaduel: %s.\n", UnicodeString(error.Message()).Utf8().c_str());
        std::fflush(stderr);
        Application->ShowException(error);
        return EXIT_FAILURE;
    }
    return 0;
}
