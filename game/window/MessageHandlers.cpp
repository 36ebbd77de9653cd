// The board's message handlers: sending the own pattern and acting on what the peer sent.
#include "window/GameBoard.h"

#include "classes/Translate.h"

#include "forms/Application.h"
#include "net/Messages.h"

#include <string_view>

namespace {

// One receive takes at most this much; a longer run of bytes comes in several pieces.
constexpr int ReceiveBufferSize = 50;

} // namespace

void TGameBoard::bSendClick(TObject*)
{
    const String pattern = EncodePattern(LocPattern);
    InPlaySock->SendStr(pattern);
    bSend->SetEnabled(false);
    Application->Announce(Translate("Speech", "Pattern sent"));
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
    if (n == 0) {
        // The peer has closed: nothing more comes, so a finish at the end is whole.
        OpenFinishTimer->SetEnabled(false);
        ActOnMessages(TakeMessagesAtEnd(UnfinishedMessage));
    }
    if (n <= 0)
        return false;
    ActOnMessages(TakeReceived(UnfinishedMessage, std::string_view(buffer, std::size_t(n))));
    // A finish at the end may still go on; the patience starts again with every receive.
    OpenFinishTimer->SetEnabled(IsOpenFinish(UnfinishedMessage));
    return true;
}

// No more bytes came for the finish at the end of what was received: it is whole. Bytes that
// are there by now are read first, in case the timer came before them.
void TGameBoard::OpenFinishTimerTimer(TObject*)
{
    OpenFinishTimer->SetEnabled(false);
    while (Match.PeerAccepted && ReceiveMessages()) {
    }
    OpenFinishTimer->SetEnabled(false);
    ActOnMessages(TakeMessagesAtEnd(UnfinishedMessage));
}

// Messages that arrived together are taken one after the other, each from its own bytes, and
// each as if it had come alone: an error drops the rest of its own handling only, without a
// report.
void TGameBoard::ActOnMessages(const std::vector<String>& messages)
{
    for (const String& T : messages)
        Application->Guard(TEventSource::GameData, [&] { ActOnMessage(T); });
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
    NumLitLabel->SetCaption(Translate("Solve", "They're Done!"));
    Application->Announce(Translate("Solve", "They're Done!"));
    AwayTime = time;
    if (step == TFinishStep::Record)
        FinishGame();
}

void TGameBoard::ReplayReceived()
{
    const TReplayStep step = Match.TakeReplay();
    if (step == TReplayStep::Ignore)
        return;
    AwayStatusLabel->SetCaption(Translate("Opponent", "Wanna Play Again?"));
    Application->Announce(Translate("Opponent", "Wanna Play Again?"));
    if (step == TReplayStep::Reset)
        ResetGame();
}

void TGameBoard::PuzzleReceived(const TCells& puzzle)
{
    if (Match.TakePuzzle(puzzle) != TPuzzleStep::Take)
        return;
    Solve.Load(puzzle);
    AwayStatusLabel->SetCaption(Translate("Opponent", "Opponent Ready!"));
    Application->Announce(Translate("Opponent", "Opponent Ready!"));
    if (Match.PatternSent)
        bStartSolve->SetEnabled(true);
}

void TGameBoard::ForgetPeerMessages()
{
    Match.ForgetPeer();
    UnfinishedMessage.clear();
    OpenFinishTimer->SetEnabled(false);
}
