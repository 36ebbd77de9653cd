// Start-up's steps on the clock, for the bench's breakdown of the time to the first frame.
#pragma once

// When LUMADUEL_STARTUP_TRACE names a file, appends "<step> <ns>" to it: the step's name (one
// word) and CLOCK_MONOTONIC in nanoseconds, the clock the bench starts its programs by.
// Otherwise, and when the file cannot be opened, does nothing. Safe from any thread.
void MarkStartup(const char* step);
