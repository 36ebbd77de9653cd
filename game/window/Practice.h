// Practice alone: the partner program started beside the board, and the option that asks for it.
#pragma once

#include "classes/ChildProcess.h"
#include "classes/SysUtils.h"

#include <memory>
#include <vector>

constexpr const char* PracticeOption = "--practice";

// The arguments, with the default level after a --practice that names none, so that the
// command-line parser always finds its value.
std::vector<char*> WithPracticeLevel(int argc, char** argv);

struct TPracticePartner {
    std::unique_ptr<TChildProcess> Process;
    // Where it waits for the board: "127.0.0.1:PORT".
    String Address;
};

// Starts lumaduel-partner from this program's folder on a free loopback port, with puzzles of
// the level, and waits until it listens. Raises Exception with the partner's own words when
// it does not start.
TPracticePartner StartPracticePartner(const String& level);
