// LumaDuel's entry routine: the command line, the application object, the board window and
// the message loop.
#include "forms/Application.h"
#include "classes/CommandLine.h"
#include "classes/StartupTrace.h"
#include "net/FoundCopies.h"
#include "net/Ports.h"
#include "partner/Strategy.h"
#include "records/HistoryFile.h"
#include "sockets/WSocket.h"
#include "window/GameBoard.h"
#include "window/Identity.h"
#include "window/Practice.h"

#include <cstdio>
#include <cstdlib>

namespace {

TCommandLine ReadCommandLine(int argc, char** argv)
{
    return ParseCommandLine(
        argc, argv, LUMADUEL_VERSION,
        "A puzzle duel for two players over one TCP connection.\n"
        "Qt's standard options (-platform, -display, -style, -reverse and the others) work as well.",
        {
            {"port", "N", "Listen on port N, and connect to N when the host names no port.", DefaultGamePort},
            {"history", "FILE", "Keep the history in FILE instead of lumaduel.dat in the current directory.", ""},
            {"state-dir", "",
             "Keep the history in lumaduel.dat in $XDG_STATE_HOME/lumaduel (by default "
             "~/.local/state/lumaduel), made when missing; the desktop menu starts LumaDuel so.",
             ""},
            {"no-discovery", "", "Do not announce this copy on the local network, nor list the copies found there.", ""},
            {"practice", "LEVEL",
             "Play alone against a practice partner started on loopback; LEVEL (" + LevelNames() + ", by default " +
                 LevelName(DefaultLevel) + ") is how many presses its puzzles need.",
             ""},
        },
        {{"host", "Connect to HOST at once, on PORT or else the listening port, as Connect does.",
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
            throw Exception("Cannot create directory " + directory);
        path = directory + "/" + HistoryFileName;
    } else {
        return;
    }
    HistoryFileName = path.c_str();
}

} // namespace

int main(int argc, char** argv)
{
    MarkStartup("main");
    std::vector<char*> arguments = WithPracticeLevel(argc, argv);
    argc = int(arguments.size()) - 1;
    argv = arguments.data();
    const TCommandLine commandLine = ReadCommandLine(argc, argv);
    GamePort = commandLine.Values.at("port");
    FindCopiesOnNetwork = commandLine.Values.at("no-discovery").empty();
    if (!IsPortNumber(GamePort)) {
        std::fprintf(stderr, "lumaduel: --port takes a number from 1 to 65535, not '%s'\n", GamePort.c_str());
        return EXIT_FAILURE;
    }

    RaiseOpenFileLimit();
    TApplication application(argc, argv);
    TPracticePartner partner;
    if (const String& level = commandLine.Values.at("practice"); !level.empty()) {
        Application->EnsureGui();
        try {
            partner = StartPracticePartner(level);
        } catch (const Exception& error) {
            std::fprintf(stderr, "lumaduel: %s\n", error.Message().c_str());
            return EXIT_FAILURE;
        }
    }
    try {
        Application->Initialize();
        Application->SetTitle("LumaDuel");
        Application->SetDesktopIdentity(DesktopFileName, IconSvg);
        PlaceHistory(commandLine);
        Application->CreateForm(GameBoard);
        // The practice partner's address, or a host on the command line, is typed into the
        // host box and Connect is pressed, as a player would.
        if (partner.Process) {
            GameBoard->ConnectToPracticePartner(partner.Address);
        } else if (!commandLine.Arguments.empty()) {
            GameBoard->eHost->SetText(commandLine.Arguments.front());
            GameBoard->bConnect->Click();
        }
        Application->Run();
    } catch (const Exception& error) {
        // The board could not be built: why, on stderr for a shell and in the error box for
        // the desktop, then a failure the caller can see.
        std::fprintf(stderr, "lumaduel: %s.\n", error.Message().c_str());
        std::fflush(stderr);
        Application->ShowException(error);
        return EXIT_FAILURE;
    }
    return 0;
}
