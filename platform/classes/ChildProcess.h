// TChildProcess: a program started beside this one, which ends with it at the latest.
#pragma once

#include "SysUtils.h"

#include <memory>
#include <optional>
#include <vector>

class TChildProcess {
public:
    // Starts program with the arguments; what it writes to standard output goes to ours.
    // Raises Exception when it cannot be started.
    TChildProcess(const String& program, const std::vector<String>& arguments);
    // Asks the program to end, and ends it when it does not.
    ~TChildProcess();
    TChildProcess(const TChildProcess&) = delete;
    TChildProcess& operator=(const TChildProcess&) = delete;

    // The next line the program writes to standard error, without its line end; nothing when
    // it ends or writes no whole line within the time.
    std::optional<String> ErrorLine(int milliseconds);
    // What it has written to standard error and nobody has read.
    String UnreadErrors();
    // From now on what it writes to standard error goes to ours.
    void ForwardErrors();

private:
    struct Impl;
    std::unique_ptr<Impl> impl;
};

// The folder that holds the running program; needs the application object.
String ProgramDirectory();
