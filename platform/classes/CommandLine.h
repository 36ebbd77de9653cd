// The command line, read with Qt's parser: options with values, --help and --version.
#pragma once

#include "SysUtils.h"

#include <map>
#include <vector>

struct TCommandLineOption {
    String Name;
    String ValueName;
    String Description;
    String DefaultValue;
};

// The value of every option, by name; an option without a ValueName is a switch, "1" when
// given and empty otherwise. --help and --version print their text and end the
// program with exit code 0; an unknown option or a missing value prints why and ends it
// with exit code 1.
std::map<String, String> ParseCommandLine(int argc, char** argv, const String& version, const String& description,
                                          const std::vector<TCommandLineOption>& options);
