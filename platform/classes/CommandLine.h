// The command line, read with Qt's parser: options with or without values, positional
// arguments, --help and --version, and Qt's own standard options let through.
#pragma once

#include "SysUtils.h"
#include "UnicodeString.h"

#include <map>
#include <vector>

struct TCommandLineOption {
    String Name;
    String ValueName; // empty for an option that takes no value
    UnicodeString Description;
    String DefaultValue;
};

struct TCommandLineArgument {
    String Name;
    UnicodeString Description;
    String Syntax; // as --help shows it, such as "[HOST[:PORT]]"
};

struct TCommandLine {
    // Every option's value by name; an option without a value has "1" when given, else "".
    std::map<String, String> Values;
    // The positional arguments given, at most one for each that the program takes.
    std::vector<String> Arguments;
};

// Reads the command line. --help and --version print their text and end the program with
// exit code 0; an unknown option, a missing value or an argument too many prints why, and
// how to get help, and ends it with exit code 1. Qt's standard options (-platform, -display,
// -style, -reverse and the others) are accepted and left in argv for the Qt application.
TCommandLine ParseCommandLine(int argc, char** argv, const String& version, const UnicodeString& description,
                              const std::vector<TCommandLineOption>& options,
                              const std::vector<TCommandLineArgument>& arguments = {});
