// The partner's play: its puzzle at the start of each game, the board's messages in their phase,
// its finish after a human-like while, and a request for another game a moment after both have
// finished.
#include "Partner.h"

#include "classes/CoreApplication.h"
#include "match/SolveTime.h"
#include "net/Messages.h"
#include "net/Ports.h"
#include "partner/Readiness.h"
#include "partner/Reading.h"
#include "puzzle/Solver.h"
#include "records/ScoreRows.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>

namespace {

constexpr const char* AnyAddress = "0.0.0.0";
constexpr int ReceiveBufferSize = 4096;
constexpr int MillisecondsPerHundredth = 10;
// What an error quotes of the bytes it is about.
constexpr std::size_t QuotedLength = 32;

String Quoted(const String& text)
{
    String quoted = "\"";
    for (const unsigned char c : text.substr(0, QuotedLength)) {
        if (c >= ' ' && c < 0x7F && c != '"' && c != '\\') {
            quoted += char(c);
        } else {
            char escape[5];
            std::snprintf(escape, sizeof escape, "\\x%02X", c);
            quoted += escape;
        }
    }
    return quoted + (text.size() > QuotedLength ? "\"..." : "\"");
}

const char* FasterText(std::int32_t partnerTime, std::int32_t boardTime)
{
    switch (FasterSide(partnerTime, boardTime)) {
    case TFasterSide::Local:
        return "partner faster";
    case TFasterSide::Away:
        return "board faster";
    case TFasterSide::Neither:
        break;
    }
    return "tie";
}

} // namespace

void TPartner::Guarded(const std::function<void()>& handler)
{
    // A send can find the connection closed before the close is reported: the board has left,
    // as it may. Any other error ends the games with its text.
    try {
        handler();
    } catch (const ESocketException& error) {
        if (error.ErrorCode == ENOTCONN)
            Stop(ExitPlayed);
        else
            Fail(error.Message(), ExitFailed);
    } catch (const Exception& error) {
        Fail(error.Message(), ExitFailed);
    }
}

TPartner::TPartner(const TPartnerSettings& settings, std::mt19937& random)
    : TComponent(nullptr), settings(settings), random(random), ListenSock(new TWSocket(this)),
      PlaySock(new TWSocket(this)), SolveTimer(new TTimer(this)), ReplayTimer(new TTimer(this))
{
    SolveTimer->SetEnabled(false);
    SolveTimer->OnTimer = [this](TObject* sender) { Guarded([&] { SolveTimerTimer(sender); }); };
    ReplayTimer->SetEnabled(false);
    ReplayTimer->SetInterval(ReplayPauseMilliseconds(settings.Pace));
    ReplayTimer->OnTimer = [this](TObject* sender) { Guarded([&] { ReplayTimerTimer(sender); }); };
    ListenSock->OnSessionAvailable = [this](TObject* sender, std::uint16_t error) {
        Guarded([&] { ListenSockSessionAvailable(sender, error); });
    };
    PlaySock->OnSessionConnected = [this](TObject* sender, std::uint16_t error) {
        Guarded([&] { PlaySockSessionConnected(sender, error); });
    };
    PlaySock->OnDataAvailable = [this](TObject* sender, std::uint16_t error) {
        Guarded([&] { PlaySockDataAvailable(sender, error); });
    };
    PlaySock->OnSessionClosed = [this](TObject* sender, std::uint16_t error) {
        Guarded([&] { PlaySockSessionClosed(sender, error); });
    };
}

void TPartner::Start()
{
    Guarded([this] {
        if (!settings.Listen.empty()) {
            StartListening();
            return;
        }
        const THostAndPort board = SplitHostPort(settings.Connect, DefaultGamePort);
        PlaySock->SetAddr(board.Host);
        PlaySock->SetPort(board.Port);
        PlaySock->Connect();
    });
}

void TPartner::StartListening()
{
    const bool addressGiven = settings.Listen.find(':') != String::npos;
    const THostAndPort place = addressGiven ? SplitHostPort(settings.Listen, AnyPort)
                                            : THostAndPort{AnyAddress, settings.Listen};
    ListenSock->SetAddr(place.Host);
    ListenSock->SetPort(place.Port);
    try {
        ListenSock->Listen();
    } catch (const ESocketException& error) {
        throw Exception("cannot listen on " + JoinHostPort(place.Host, place.Port) + ": " + error.Message());
    }
    std::fprintf(stderr, "%s%s\n", PartnerReadyText, JoinHostPort(place.Host, ListenSock->Port()).c_str());
}

void TPartner::ListenSockSessionAvailable(TObject*, std::uint16_t)
{
    // The first board to come is the one played; nobody else is heard.
    PlaySock->Dup(ListenSock->Accept());
    ListenSock->Close();
    Match.StartSession();
    StartGame();
}

void TPartner::PlaySockSessionConnected(TObject*, std::uint16_t Error)
{
    if (Error != 0) {
        const String reason = Error == SocketHostNotFound ? "no such host" : std::strerror(Error);
        Fail("cannot connect to " + settings.Connect + ": " + reason, ExitFailed);
        return;
    }
    Match.StartSession();
    StartGame();
}

void TPartner::PlaySockSessionClosed(TObject*, std::uint16_t)
{
    // The board may leave at any time, as a player closing the window does.
    if (!stopping)
        Stop(ExitPlayed);
}

void TPartner::StartGame()
{
    ReplayTimer->SetEnabled(false);
    const std::optional<TCells> boardPuzzle = Match.Reset();
    const TMask puzzle = RandomPuzzle(settings.Level, random);
    PlaySock->SendStr(EncodePattern(CellsOf(puzzle)));
    Match.SendPattern();
    if (boardPuzzle)
        PuzzleReceived(MaskOf(*boardPuzzle));
}

void TPartner::PlaySockDataAvailable(TObject*, std::uint16_t)
{
    char buffer[ReceiveBufferSize];
    int n = 0;
    while (!stopping && (n = PlaySock->Receive(buffer, ReceiveBufferSize)) > 0) {
        Unfinished.append(buffer, std::size_t(n));
        TakeMessages();
    }
}

void TPartner::TakeMessages()
{
    while (!Unfinished.empty() && !stopping) {
        const TPiece piece = FirstMessage(Unfinished);
        switch (piece.Kind) {
        case TPieceKind::Unfinished:
            return;
        case TPieceKind::Invalid:
            Fail("the board sent " + Quoted(Unfinished) + ", which no board sends", ExitBadPeer);
            return;
        case TPieceKind::Pattern:
            PuzzleReceived(piece.Lit);
            break;
        case TPieceKind::Replay:
            ReplayReceived();
            break;
        case TPieceKind::Finish:
            FinishReceived(piece.Hundredths);
            break;
        }
        Unfinished.erase(0, piece.Length);
    }
}

void TPartner::PuzzleReceived(TMask lit)
{
    if (!IsSolvableMask(lit)) {
        Fail("the board sent a puzzle that cannot be solved: " + Quoted(EncodePattern(CellsOf(lit))), ExitBadPeer);
        return;
    }
    switch (Match.TakePuzzle(CellsOf(lit))) {
    case TPuzzleStep::Take:
        StartSolving(lit);
        break;
    case TPuzzleStep::Hold:
        // Only a board that has started the next game sends a puzzle now: one that still
        // counts a request for another game from before. Play on with it: the next game
        // starts at once and takes it.
        StartGame();
        break;
    case TPuzzleStep::Ignore:
        // The puzzle being solved stays, as on a board.
        break;
    }
}

void TPartner::StartSolving(TMask puzzle)
{
    Match.StartSolving();
    LocTime = SolveHundredths(*FewestPresses(puzzle), settings.Pace, random);
    SolveTimer->SetInterval(std::max(1, LocTime * MillisecondsPerHundredth));
    SolveTimer->SetEnabled(true);
}

void TPartner::SolveTimerTimer(TObject*)
{
    SolveTimer->SetEnabled(false);
    PlaySock->SendStr(FinishMessage(LocTime));
    if (Match.EndSolve())
        EndGame();
}

void TPartner::FinishReceived(std::int32_t hundredths)
{
    // A board finishes once a game, and only after it sent its puzzle.
    if (!Match.AwayReady) {
        Fail("the board sent a finish before its puzzle", ExitBadPeer);
        return;
    }
    const TFinishStep step = Match.TakeFinish();
    if (step == TFinishStep::Repeated) {
        Fail("the board sent a finish twice in one game", ExitBadPeer);
        return;
    }
    AwayTime = hundredths;
    if (step == TFinishStep::Record)
        EndGame();
}

void TPartner::ReplayReceived()
{
    // A request that comes before the game has ended is left over from the game before.
    if (Match.TakeReplay() == TReplayStep::Reset)
        StartGame();
}

void TPartner::EndGame()
{
    ++GamesPlayed;
    std::printf("game %d: partner %s s, board %s s, %s\n", GamesPlayed, FinalTimeText(LocTime).c_str(),
                FinalTimeText(AwayTime).c_str(), FasterText(LocTime, AwayTime));
    std::fflush(stdout);
    if (settings.Games > 0 && GamesPlayed >= settings.Games) {
        Stop(ExitPlayed);
        return;
    }
    ReplayTimer->SetEnabled(true);
}

void TPartner::ReplayTimerTimer(TObject*)
{
    ReplayTimer->SetEnabled(false);
    PlaySock->SendStr(ReplayMessage());
    if (Match.PlayAgain() == TPlayAgainStep::Reset)
        StartGame();
}

void TPartner::Fail(const String& text, int code)
{
    // The first error is the one that ended the games; what follows from it is not news.
    if (stopping)
        return;
    std::fprintf(stderr, "lumaduel-partner: %s\n", text.c_str());
    Stop(code);
}

void TPartner::Stop(int code)
{
    if (stopping)
        return;
    stopping = true;
    exitCode = code;
    SolveTimer->SetEnabled(false);
    ReplayTimer->SetEnabled(false);
    ListenSock->Close();
    PlaySock->Flush();
    PlaySock->Close();
    CoreApplication->Terminate();
}
