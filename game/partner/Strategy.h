// How the partner plays: puzzles of a chosen difficulty and a human-like solving pace.
#pragma once

#include "classes/SysUtils.h"
#include "puzzle/Grid.h"

#include <cstdint>
#include <optional>
#include <random>

enum class TLevel { Easy, Medium, Hard };
constexpr TLevel Levels[]{TLevel::Easy, TLevel::Medium, TLevel::Hard};
// What the partner plays when no level is named.
constexpr TLevel DefaultLevel = TLevel::Medium;

// The fewest presses a puzzle of a level needs lie from Least to Most, both included.
struct TPressRange {
    int Least;
    int Most;
};

TPressRange LevelRange(TLevel level);
const char* LevelName(TLevel level);
// The level of that name ("easy", "medium", "hard"), or nothing.
std::optional<TLevel> LevelNamed(const String& name);
// Every level's name, as a sentence lists them: "easy, medium or hard".
String LevelNames();

// A random solvable puzzle whose fewest presses lie in the level's range: each count of presses
// in the range equally likely, and each puzzle needing that count equally likely.
TMask RandomPuzzle(TLevel level, std::mt19937& random);

// How long the partner takes for a puzzle that needs fewest presses, in hundredths of a
// second: a look at the puzzle and a while for each press, spread as a person's times are,
// all times pace (0 answers at once).
std::int32_t SolveHundredths(int fewest, double pace, std::mt19937& random);

// How long the partner waits after a game before it asks for another, in milliseconds, as a
// player takes a moment to press Play Again; never less than one, so the request never shares
// a send with the finish before it.
int ReplayPauseMilliseconds(double pace);

// The largest pace the partner takes; it keeps every time within a day.
constexpr double MostPace = 100.0;
