// The phase rules of a game: what each step and each message does in each phase.
#include "Match.h"

#include <utility>

void TMatch::StartSession()
{
    InSession = true;
    PeerAccepted = true;
}

void TMatch::ForgetPeer()
{
    PeerAccepted = false;
    nextPuzzle.reset();
}

void TMatch::EndSession()
{
    InSession = false;
}

TRequestStep TMatch::TakeRequest(bool sessionLive, bool fromSessionPeer) const
{
    if (!InSession || !sessionLive)
        return TRequestStep::Take;
    return fromSessionPeer ? TRequestStep::EndSessionFirst : TRequestStep::Wait;
}

bool TMatch::CanBuild() const
{
    return Mode == BuildingMode && InSession && !PatternSent;
}

bool TMatch::CanSolve() const
{
    return Mode == SolvingMode && InSession;
}

bool TMatch::SendPattern()
{
    PatternSent = true;
    return AwayReady;
}

void TMatch::StartSolving()
{
    Mode = SolvingMode;
}

bool TMatch::EndSolve()
{
    // The game is recorded when the second of the two finishes comes, and only then.
    const bool finishedBefore = LocDone;
    LocDone = true;
    Mode = BuildingMode;
    return AwayDone && !finishedBefore;
}

TPlayAgainStep TMatch::PlayAgain()
{
    LocWantsReplay = true;
    return AwayWantsReplay ? TPlayAgainStep::Reset : TPlayAgainStep::Wait;
}

TPuzzleStep TMatch::TakePuzzle(const TCells& puzzle)
{
    // The puzzle on the screen is the one being solved; one that comes after the game ended is
    // the next game's.
    if (GameEnded()) {
        nextPuzzle = puzzle;
        return TPuzzleStep::Hold;
    }
    if (Mode == SolvingMode || LocDone)
        return TPuzzleStep::Ignore;
    AwayReady = true;
    return TPuzzleStep::Take;
}

TFinishStep TMatch::TakeFinish()
{
    if (!PatternSent)
        return TFinishStep::Ignore;
    const bool repeated = AwayDone;
    AwayDone = true;
    if (repeated)
        return TFinishStep::Repeated;
    return LocDone ? TFinishStep::Record : TFinishStep::Heard;
}

TReplayStep TMatch::TakeReplay()
{
    if (!GameEnded())
        return TReplayStep::Ignore;
    AwayWantsReplay = true;
    return LocWantsReplay ? TReplayStep::Reset : TReplayStep::Asked;
}

bool TMatch::GameEnded() const
{
    return LocDone && AwayDone;
}

std::optional<TCells> TMatch::Reset()
{
    AwayDone = false;
    LocDone = false;
    Mode = BuildingMode;
    AwayWantsReplay = false;
    LocWantsReplay = false;
    PatternSent = false;
    AwayReady = false;
    return std::exchange(nextPuzzle, std::nullopt);
}
