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
    char buffer[ReceiveBufferSize];
    const int n = InPlaySock->Receive(buffer, ReceiveBufferSize);
    if (n <= 0)
        return;
    String received(buffer, std::size_t(n));

    // Messages that arrived together are taken one after the other, each from its own bytes,
    // and each as if it had come alone: an error drops the rest of its own handling only.
    while (!received.empty()) {
        const String T = received.substr(0, MessageLength(received));
        received.erase(0, T.size());
        Application->Guard(TEventSource::GameData, [&] { ActOnMessage(T); });
    }
}

void TGameBoard::ActOnMessage(const String& T)
{
    if (IsFinishMessage(T)) {
        // A finish that repeats one already heard this game must not record it again.
        const bool repeated = AwayDone;
        NumLitLabel->SetCaption("They're Done!");
        AwayTime = FinishTime(T);
        AwayDone = true;
        if (LocDone && !repeated)
            FinishGame();
    }
    if (IsReplayMessage(T)) {
        AwayStatusLabel->SetCaption("Wanna Play Again?");
        AwayWantsReplay = true;
        if (LocWantsReplay)
            ResetGame();
    }
    if (IsPatternMessage(T)) {
        AwayPattern = DecodePattern(T);
        NumLit = LitCount(AwayPattern);
        AwayReady = true;
        AwayStatusLabel->SetCaption("Opponent Ready!");
        if (PatternSent)
            bStartSolve->SetEnabled(true);
    }
}
