// Twinkler: an application shell that starts, finds no window to run, and ends.
#include "forms/Application.h"
#include "classes/CommandLine.h"

int main(int argc, char** argv)
{
    ParseCommandLine(argc, argv, TWINKLER_VERSION, "An empty application shell: it starts, shows nothing and ends.",
                     {});
    TApplication application(argc, argv);
    try {
        Application->Initialize();
        Application->Run();
    } catch (const Exception& error) {
        Application->ShowException(error);
    }
    return 0;
}
