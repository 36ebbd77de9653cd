// The partner program's entry routine: its options, then games until they are played.
#include "classes/CommandLine.h"
#include "classes/CoreApplication.h"
#include "net/Ports.h"
#include "partner/Partner.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>

namespace {

// The ranges come from LevelRange, so the help follows that table and ends in "easy 1-6, medium
// 7-10, hard 11-15." The full stop goes with Hard, which therefore has to stay last in Levels.
String LevelHelp()
{
    String help = "Puzzles of LEVEL, by the fewest presses they need:";
    for (const TLevel level : Levels) {
        const TPressRange range = LevelRange(level);
        help += String(" ") + LevelName(level) + " " + IntToStr(range.Least) + "-" + IntToStr(range.Most) +
                (level == TLevel::Hard ? "." : ",");
    }
    return help;
}

// Exits instead of returning, so the code after a failed check needs no else and may use the
// checked value.
[[noreturn]] void Refuse(const String& text)
{
    std::fprintf(stderr, "lumaduel-partner: %s\n", text.c_str());
    std::exit(ExitFailed);
}

// A whole number from least to most, or a refusal naming the option.
long long WholeNumber(const String& option, const String& text, long long least, long long most)
{
    char* end = nullptr;
    // strtoll reports overflow through errno and never clears it, so an error left from earlier
    // would refuse a valid number.
    errno = 0;
    const long long value = text.empty() ? 0 : std::strtoll(text.c_str(), &end, 10);
    // Empty text is tested first because end is still null then. The test of *end catches a tail,
    // as in "12x", and the last one a leading space, which strtoll skips.
    if (text.empty() || *end != '\0' || errno != 0 || value < least || value > most || text[0] == ' ')
        Refuse("--" + option + " takes a whole number from " + IntToStr(least) + " to " + IntToStr(most) +
               ", not '" + text + "'");
    return value;
}

double Pace(const String& text)
{
    char* end = nullptr;
    const double value = text.empty() ? -1 : std::strtod(text.c_str(), &end);
    // strtod also reads "nan" and "inf". A NaN would pass both range comparisons, so isfinite has
    // to refuse it; a number too large for a double comes back infinite and is refused as well.
    if (text.empty() || *end != '\0' || !std::isfinite(value) || value < 0 || value > MostPace || text[0] == ' ')
        Refuse("--pace takes a number from 0 to " + IntToStr(std::int64_t(MostPace)) + ", not '" + text + "'");
    return value;
}

} // namespace

int main(int argc, char** argv)
{
    const std::map<String, String> options = ParseCommandLine(
        argc, argv, LUMADUEL_VERSION,
        "A practice partner for LumaDuel: it plays a board over the wire as another player's copy would, "
        "and prints one line per game (its time, the board's time, who was faster).\n"
        "With --listen it says on standard error where it waits once it listens.\n"
        "Exit status: 0 when the games are played or the board closed the connection; 1 for a bad option or "
        "a connection that failed; 2 when the board sent what no board sends.",
        {{"listen", "[ADDR:]PORT", "Wait for a board on PORT (0: any free port) and play the first that connects.",
          ""},
         {"connect", "HOST[:PORT]", String("Connect to a board on HOST (port ") + DefaultGamePort +
                                        " unless given); its player then presses Accept.",
          ""},
         {"level", "LEVEL", LevelHelp(), LevelName(DefaultLevel)},
         {"pace", "FACTOR", "Solve FACTOR times as slowly as a steady player (0 answers at once).", "1"},
         {"games", "N", "Play N games, then close the connection (0: for ever).", "0"},
         {"seed", "N", "Draw puzzles and times from seed N, so that they repeat exactly.", ""}})
                                                        .Values;

    TPartnerSettings settings;
    settings.Listen = options.at("listen");
    settings.Connect = options.at("connect");
    // Equal means both given or both missing; exactly one must be set.
    if (settings.Listen.empty() == settings.Connect.empty())
        Refuse("give either --listen [ADDR:]PORT or --connect HOST[:PORT]");
    if (!settings.Listen.empty()) {
        // Without a colon rfind gives npos, and adding 1 wraps it to 0, so "7000" is taken whole;
        // "host:7000" gives "7000" too.
        const String port = settings.Listen.substr(settings.Listen.rfind(':') + 1);
        if (port != "0" && !IsPortNumber(port))
            Refuse("--listen takes a port from 0 to 65535, not '" + settings.Listen + "'");
    }
    const auto level = LevelNamed(options.at("level"));
    if (!level)
        Refuse("--level takes " + LevelNames() + ", not '" + options.at("level") + "'");
    settings.Level = *level;
    settings.Pace = Pace(options.at("pace"));
    // The upper bound fits a 32-bit int, so the cast keeps the value.
    settings.Games = int(WholeNumber("games", options.at("games"), 0, 1'000'000'000));
    const String seedText = options.at("seed");
    // The bound is the largest 32-bit value, so the cast cuts no seed; without the option the seed
    // comes from random_device.
    const auto seed = seedText.empty() ? std::random_device{}() : std::uint32_t(WholeNumber("seed", seedText, 0, 4294967295LL));
    std::mt19937 random(seed);

    TCoreApplication application(argc, argv);
    CoreApplication->Initialize();
    CoreApplication->SetTitle("lumaduel-partner");
    TPartner partner(settings, random);
    partner.Start();
    CoreApplication->Run();
    return partner.ExitCode();
}
