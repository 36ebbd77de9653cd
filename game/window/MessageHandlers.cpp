// The board's message handlers: sending the own pattern and acting on what the peer sent.
#include "window/GameBoard.h"

#include "forms/Application.h"
#include "net/Messages.h"

namespace {

// One receive takes at most this much; a longer run of bytes comes in several pieces.
constexpr int ReceiveBufferSize = 50;

} // namespace

void TGameBoard::bSendClick(TObject*)
{
    const String pattern = EncodePattern(LocPattern);
    InPlaySock->SendStr(pattern);
    bSend->SetEnabled(false);
    PatternSent = true;
    if (AwayReady)
        bStartSolve->SetEnabled(true);
}

void TGameBoard::InPlaySockDataAvailable(TObject*, std::uint16_t)
{
    // A connection that is not this copy's own yet keeps what it sends until Accept.
    if (PeerAccepted)
        ReceiveMessages();
}

bool TGameBoard::ReceiveMessages()
{
    char buffer[ReceiveBufferSize];
    const int n = InPlaySock->Receive(buffer, ReceiveBufferSize);
    if (n <= 0)
        return false;
    UnfinishedMessage.append(buffer, std::size_t(n));

    // Messages that arrived together are taken one after the other, each from its own bytes,
    // and each as if it had come alone: an error drops the rest of its own handling only.
    for (const String& T : TakeMessages(UnfinishedMessage))
        Application->Guard(TEventSource::GameData, [&] { ActOnMessage(T); });
    return true;
}

// A conforming peer sends each message only in the phases where this copy can take it; any
// other is left over from the game before, or comes from a peer that is out of step.
void TGameBoard::ActOnMessage(const String& T)
{
    // No opponent can have solved a puzzle it was never sent.
    if (IsFinishMessage(T) && PatternSent) {
        // A finish that repeats one already heard this game must not record it again.
        const bool repeated = AwayDone;
        NumLitLabel->SetCaption("They're Done!");
        AwayTime = FinishTime(T);
        AwayDone = true;
        if (LocDone && !repeated)
            FinishGame();
    }
    if (IsReplayMessage(T) && GameEnded()) {
        AwayStatusLabel->SetCaption("Wanna Play Again?");
        AwayWantsReplay = true;
        if (LocWantsReplay)
            ResetGame();
    }
    if (IsPatternMessage(T)) {
        // The puzzle on the screen is the one being solved; one that comes after the game
        // ended is the next game's.
        if (GameEnded()) {
            NextPuzzle = DecodePattern(T);
            NextPuzzleHeld = true;
        } else if (GetMode() != SolvingMode && !LocDone) {
            TakePuzzle(DecodePattern(T));
        }
    }
}

void TGameBoard::TakePuzzle(const TCells& puzzle)
{
    AwayPattern = puzzle;
    NumLit = LitCount(AwayPattern);
    AwayReady = true;
    AwayStatusLabel->SetCaption("Opponent Ready!");
    if (PatternSent)
        bStartSolve->SetEnabled(true);
}

bool TGameBoard::GameEnded() const
{
    return LocDone && AwayDone;
}

void TGameBoard::ForgetPeerMessages()
{
    PeerAccepted = false;
    UnfinishedMessage.clear();
    NextPuzzleHeld = false;
}
