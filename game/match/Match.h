// TMatch: the state of one game between two copies and the phase rules, which say what a step
// of the player or a message of the peer does in each phase.
#pragma once

#include "puzzle/Grid.h"

#include <cstdint>
#include <optional>

// The two values of Mode: where the board's mouse releases go.
// Releases on the top board build the own pattern.
constexpr std::uint8_t BuildingMode = 1;
// Releases on the bottom board press cells of the opponent's puzzle.
constexpr std::uint8_t SolvingMode = 2;

// What the opponent's puzzle does when it arrives.
enum class TPuzzleStep {
    Take,   // the puzzle of this game: the opponent is ready
    Hold,   // the game has ended, so it is the next game's: kept until the reset gives it back
    Ignore, // the puzzle being solved, or already solved, stays
};

// What the opponent's finish does when it arrives.
enum class TFinishStep {
    Ignore,   // no opponent can have solved a puzzle it was never sent
    Heard,    // the opponent is done; the game ends when this player is
    Repeated, // a finish already heard this game: shown again, never recorded again
    Record,   // this player was done already: the game has ended and is recorded
};

// What the opponent's request for another game does when it arrives.
enum class TReplayStep {
    Ignore, // left over from the game before: this game has not ended
    Asked,  // the opponent wants another game; this player has not asked yet
    Reset,  // both have asked: the next game starts
};

// What this player's request for another game does.
enum class TPlayAgainStep {
    Wait,  // the opponent has not asked yet
    Reset, // both have asked: the next game starts
};

// What a new incoming request does to the connection this copy holds.
enum class TRequestStep {
    Take,            // no session the player chose: the request replaces what was there
    EndSessionFirst, // the peer of the session asks again (its copy restarted): the session
                     // ends as a close ends it, and the request is taken
    Wait,            // another host, while the player's chosen session runs: the request waits
                     // unheard until that session ends, and the game never hears of it
};

// The phase of a game is not kept anywhere: it follows from Mode and the flags. Every step
// returns what the caller has to do about it; the board and the practice partner both play by
// these rules, each showing or sending what its own side needs.
class TMatch {
public:
    std::uint8_t Mode = BuildingMode;
    // A peer is connected and, on the accepting side, accepted: the boards take clicks.
    std::uint8_t InSession = false;
    std::uint8_t PatternSent = false;
    std::uint8_t AwayReady = false;
    std::uint8_t LocDone = false;
    std::uint8_t AwayDone = false;
    std::uint8_t LocWantsReplay = false;
    std::uint8_t AwayWantsReplay = false;
    // The connection is this copy's own (made by Connect, or accepted by Accept): only then
    // are its messages heard.
    std::uint8_t PeerAccepted = false;

    // The game connection: one of this copy's own begins a session; a new one that is not
    // accepted yet is not heard, and what the old one left for the next game is dropped.
    void StartSession();
    void ForgetPeer();
    void EndSession();
    // A session the player chose is one that this copy connected, or whose request the player
    // accepted; live while its connection stands.
    TRequestStep TakeRequest(bool sessionLive, bool fromSessionPeer) const;

    // Clicks on the top board build the own pattern only while it is not sent; clicks on the
    // bottom board press cells only while solving.
    bool CanBuild() const;
    bool CanSolve() const;

    // The own pattern is sent; true when the opponent's puzzle is here, so solving can start.
    bool SendPattern();
    void StartSolving();
    // The last light went out; true when the opponent was done already and the game is to be
    // recorded now.
    bool EndSolve();
    TPlayAgainStep PlayAgain();

    TPuzzleStep TakePuzzle(const TCells& puzzle);
    TFinishStep TakeFinish();
    TReplayStep TakeReplay();

    bool GameEnded() const;
    // Clears the flags of one game for the next; gives back a puzzle for that game that came
    // while this one was ending, to be taken again now.
    std::optional<TCells> Reset();

private:
    std::optional<TCells> nextPuzzle;
};
