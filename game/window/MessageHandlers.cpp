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
    if (Match.SendPattern())
        bStartSolve->SetEnabled(true);
}

void TGameBoard::InPlaySockDataAvailable(TObject*, std::uint16_t)
{
    // A connection that is not this copy's own yet keeps what it sends until Accept.
    if (Match.PeerAccepted)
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
// other is left over from the game before, or comes from a peer that is out of step. The match
// says which.
void TGameBoard::ActOnMessage(const String& T)
{
    if (IsFinishMessage(T))
        FinishReceived(FinishTime(T));
    if (IsReplayMessage(T))
        ReplayReceived();
    if (IsPatternMessage(T))
        PuzzleReceived(DecodePattern(T));
}

void TGameBoard::FinishReceived(const String& time)
{
    const TFinishStep step = Match.TakeFinish();
    if (step == TFinishStep::Ignore)
        return;
    NumLitLabel->SetCaption("They're Done!");
    AwayTime = time;
    if (step == TFinishStep::Record)
        FinishGame();
}

void TGameBoard::ReplayReceived()
{
    const TReplayStep step = Match.TakeReplay();
    if (step == TReplayStep::Ignore)
        return;
    AwayStatusLabel->SetCaption("Wanna Play Again?");
    if (step == TReplayStep::Reset)
        ResetGame();
}

void TGameBoard::PuzzleReceived(const TCells& puzzle)
{
    if (Match.TakePuzzle(puzzle) != TPuzzleStep::Take)
        return;
    Solve.Load(puzzle);
    AwayStatusLabel->SetCaption("Opponent Ready!");
    if (Match.PatternSent)
        bStartSolve->SetEnabled(true);
}

void TGameBoard::ForgetPeerMessages()
{
    Match.ForgetPeer();
    UnfinishedMessage.clear();
}
