// LumaDuel's entry routine: the application object, the board window and the message loop.
#include "forms/Application.h"
#include "classes/CommandLine.h"
#include "net/Ports.h"
#include "window/GameBoard.h"
#include "window/Practice.h"

#include <cstdio>

int main(int argc, char** argv)
{
    std::vector<char*> arguments = WithPracticeLevel(argc, argv);
    argc = int(arguments.size()) - 1;
    argv = arguments.data();
    const auto options = ParseCommandLine(
        argc, argv, LUMADUEL_VERSION, "A puzzle duel for two players over one TCP connection.",
        {{"port", "N", "Listen on port N, and connect to N when the host names no port.", DefaultGamePort},
         {"practice", "LEVEL",
          String("Play alone against a practice partner started on loopback; LEVEL (easy, medium or hard, "
                 "by default ") + DefaultPracticeLevel + ") is how many presses its puzzles need.",
          ""}});
    GamePort = options.at("port");
    if (!IsPortNumber(GamePort)) {
        std::fprintf(stderr, "lumaduel: --port takes a number from 1 to 65535, not '%s'\n", GamePort.c_str());
        return 1;
    }

    TApplication application(argc, argv);
    TPracticePartner partner;
    if (!options.at("practice").empty()) {
        Application->EnsureGui();
        try {
            partner = StartPracticePartner(options.at("practice"));
        } catch (const Exception& error) {
            std::fprintf(stderr, "lumaduel: %s\n", error.Message().c_str());
            return 1;
        }
    }
    try {
        Application->Initialize();
        Application->SetTitle("LumaDuel");
        Application->CreateForm(GameBoard);
        if (partner.Process) {
            // As a player alone would: the partner's address in the host box, then Connect.
            GameBoard->eHost->SetText(partner.Address);
            Application->Guard(TEventSource::Input, [] { GameBoard->bConnectClick(GameBoard->bConnect); });
        }
        Application->Run();
    } catch (const Exception& error) {
        Application->ShowException(error);
    }
    return 0;
}
