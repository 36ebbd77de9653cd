// The history file: its name in the current directory.
#pragma once

constexpr const char* HistoryFileName = "lumaduel.dat";
