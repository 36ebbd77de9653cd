// TPartner: a headless opponent that plays one board over the wire, game after game.
#pragma once

#include "classes/Component.h"
#include "classes/SysUtils.h"
#include "classes/Timer.h"
#include "match/Match.h"
#include "partner/Strategy.h"
#include "puzzle/Grid.h"
#include "sockets/WSocket.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <random>

struct TPartnerSettings {
    // Either a port to listen on ("[ADDR:]PORT", port 0 for any free one) or a board to connect
    // to ("HOST[:PORT]").
    String Listen;
    String Connect;
    TLevel Level = TLevel::Medium;
    double Pace = 1.0;
    // Games to play before closing the connection; 0 plays for ever.
    int Games = 0;
};

// Exit statuses of the partner program.
constexpr int ExitPlayed = 0;
constexpr int ExitFailed = 1;
constexpr int ExitBadPeer = 2;

class TPartner : public TComponent {
public:
    TPartner(const TPartnerSettings& settings, std::mt19937& random);

    // Listens or connects; the games follow from the events.
    void Start();
    // ExitPlayed once the games are played or the board has closed the connection; ExitFailed
    // or ExitBadPeer after an error, which has been written to standard error.
    int ExitCode() const { return exitCode; }

private:
    void ListenSockSessionAvailable(TObject* Sender, std::uint16_t Error);
    void PlaySockSessionConnected(TObject* Sender, std::uint16_t Error);
    void PlaySockDataAvailable(TObject* Sender, std::uint16_t Error);
    void PlaySockSessionClosed(TObject* Sender, std::uint16_t Error);
    void SolveTimerTimer(TObject* Sender);
    void ReplayTimerTimer(TObject* Sender);

    void Guarded(const std::function<void()>& handler);
    void StartListening();
    void StartGame();
    void TakeMessages();
    void PuzzleReceived(TMask lit);
    void FinishReceived(std::int32_t hundredths);
    void ReplayReceived();
    void StartSolving(TMask puzzle);
    void EndGame();
    // Ends the program with the error on standard error.
    void Fail(const String& text, int code);
    void Stop(int code);

    TPartnerSettings settings;
    std::mt19937& random;

    TWSocket* ListenSock;
    TWSocket* PlaySock;
    TTimer* SolveTimer;
    TTimer* ReplayTimer;

    // The state of one game, by the rules a board plays by; the partner's pattern is sent as
    // the game starts, and it starts solving as soon as the board's puzzle comes.
    TMatch Match;
    std::int32_t LocTime = 0;
    std::int32_t AwayTime = 0;

    int GamesPlayed = 0;
    // The front of a message whose rest has not arrived yet.
    String Unfinished;
    bool stopping = false;
    int exitCode = ExitFailed;
};
