// The practice partner: found beside the program, listening on loopback, told its level.
#include "Practice.h"

#include "classes/Exception.h"
#include "classes/Translate.h"
#include "partner/Readiness.h"
#include "partner/Strategy.h"

namespace {

// Runs the practice partner as a child process and reads its error output until a line gives the
// address it listens on. WithPracticeLevel works on the command line alone, filling in a level
// where none was named.
constexpr const char* PartnerProgram = "lumaduel-partner";
constexpr int StartPatience = 10000;

} // namespace

std::vector<char*> WithPracticeLevel(int argc, char** argv)
{
    // Static because the returned list points into this string after the function has returned.
    static String defaultLevel = LevelName(DefaultLevel);
    std::vector<char*> arguments(argv, argv + argc);
    for (std::size_t i = 1; i < arguments.size(); ++i) {
        if (String(arguments[i]) != PracticeOption)
            continue;
        // "--practice --port" gets the default level between the two, while "--practice x" is left
        // as it is.
        const bool levelGiven = i + 1 < arguments.size() && arguments[i + 1][0] != '-';
        if (!levelGiven)
            arguments.insert(arguments.begin() + std::ptrdiff_t(i) + 1, defaultLevel.data());
        // Steps over the level, given or inserted.
        ++i;
    }
    arguments.push_back(nullptr);
    return arguments;
}

TPracticePartner StartPracticePartner(const String& level)
{
    TPracticePartner partner;
    partner.Process = std::make_unique<TChildProcess>(ProgramDirectory() + "/" + PartnerProgram,
                                                      std::vector<String>{"--listen", "127.0.0.1:0", "--level", level});
    String said;
    for (;;) {
        // The patience is counted afresh for each line, not for the whole start.
        const auto line = partner.Process->ErrorLine(StartPatience);
        if (!line)
            throw Exception((said.empty() ? Translate("Errors", "the practice partner did not start")
                                            : Translate("Errors", "the practice partner did not start: %1").Arg({said}))
                                .ToLatin1());
        if (line->starts_with(PartnerReadyText)) {
            partner.Address = line->substr(String(PartnerReadyText).size());
            break;
        }
        // Only the latest line is kept, to be quoted if the partner fails to start.
        said = *line;
    }
    partner.Process->ForwardErrors();
    return partner;
}
