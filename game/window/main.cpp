// LumaDuel's entry routine: the application object, the board window and the message loop.
#include "forms/Application.h"
#include "classes/CommandLine.h"
#include "net/Ports.h"
#include "sockets/WSocket.h"
#include "window/GameBoard.h"

#include <cstdio>

int main(int argc, char** argv)
{
    const auto options = ParseCommandLine(
        argc, argv, LUMADUEL_VERSION, "A puzzle duel for two players over one TCP connection.",
        {{"port", "N", "Listen on port N, and connect to N when the host names no port.", DefaultGamePort}});
    GamePort = options.at("port");
    if (!IsPortNumber(GamePort)) {
        std::fprintf(stderr, "lumaduel: --port takes a number from 1 to 65535, not '%s'\n", GamePort.c_str());
        return 1;
    }

    RaiseOpenFileLimit();
    TApplication application(argc, argv);
    try {
        Application->Initialize();
        Application->SetTitle("LumaDuel");
        Application->CreateForm(GameBoard);
        Application->Run();
    } catch (const Exception& error) {
        Application->ShowException(error);
    }
    return 0;
}
