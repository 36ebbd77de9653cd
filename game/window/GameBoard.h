// TGameBoard: the board window, which holds the whole state of a game, and its module data.
#pragma once

#include "classes/StringList.h"
#include "classes/SysUtils.h"
#include "classes/Timer.h"
#include "discovery/Discovery.h"
#include "forms/CellGrid.h"
#include "forms/ComCtrls.h"
#include "forms/ExtCtrls.h"
#include "forms/Form.h"
#include "forms/StdCtrls.h"
#include "puzzle/Grid.h"
#include "sockets/WSocket.h"

#include <cstdint>

// The two values of Mode: where the board's mouse releases go.
// Releases on the top board build the own pattern.
constexpr std::uint8_t BuildingMode = 1;
// Releases on the bottom board press cells of the opponent's puzzle.
constexpr std::uint8_t SolvingMode = 2;

class TGameBoard : public TForm {
public:
    explicit TGameBoard(TComponent* Owner);

    // Published components, created from the window's resource (see Layout.cpp).
    TShape* Shape1;
    TShape* NotSolvableImg;
    TShape* SolvableImg;
    TLabel* HostLabel;
    TStatusBar* StatusBar1;
    TButton* bConnect;
    TButton* bSend;
    TLabel* AwayStatusLabel;
    TButton* bAccept;
    TLabel* NumLitLabel;
    TWSocket* ListenSock;
    TLabel* Label1;
    TLabel* LocTimeLabel;
    TLabel* Label3;
    TLabel* AwayTimeLabel;
    TButton* bPlayAgain;
    TWSocket* InPlaySock;
    TButton* bStartSolve;
    TTimer* Timer;
    TComboBox* eHost;
    TButton* bScores;
    TGroupBox* ScoreBox;
    TUpDown* UpDownScores;

    // Beside the resource: the keyboard cursor and screen-reader face of each board, over its
    // cells. A key press on a cell comes to FormMouseUp as a mouse release over it.
    TCellGrid* LocBoard;
    TCellGrid* AwayBoard;
    // Beside the resource: the other copies on the local network.
    TServiceDiscovery* Finder;

    // Published event handlers, bound to the components by the resource.
    void FormMouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void bConnectClick(TObject* Sender);
    void bSendClick(TObject* Sender);
    void bAcceptClick(TObject* Sender);
    void bStartSolveClick(TObject* Sender);
    void FormDestroy(TObject* Sender);
    void ListenSockSessionAvailable(TObject* Sender, std::uint16_t Error);
    void InPlaySockSessionConnected(TObject* Sender, std::uint16_t Error);
    void InPlaySockDataAvailable(TObject* Sender, std::uint16_t Error);
    void InPlaySockSessionClosed(TObject* Sender, std::uint16_t Error);
    void bPlayAgainClick(TObject* Sender);
    void TimerTimer(TObject* Sender);
    void bScoresClick(TObject* Sender);
    void UpDownScoresClick(TObject* Sender, TUDBtnType Button);
    void FinderChange(TObject* Sender);

private:
    // The window's resource: creates every component with its settings and binds the
    // handlers, the sockets, the clock and the finder first, then the window's controls.
    void CreateComponents();
    void CreateControls();
    TShape* CreateCell(int x, int top, TColor brushColor);
    void CreateBoards();
    TCellGrid* CreateBoardCursor(TShape* const* shapes, const String& name);
    void NameControls();

    // Grids (puzzle/)
    void ToggleSolveLight(int x, int y);
    void SetLocCell(int x, int y, std::uint8_t value);
    std::uint8_t GetLocCell(int x, int y) const;
    void SetAwayCell(int x, int y, std::uint8_t value);
    std::uint8_t GetMode() const;
    void SetMode(std::uint8_t mode);
    bool IsSolvable() const;
    void ShowSolvability(bool solvable);
    void ShowFewestPresses();

    // Match (match/)
    void EndSolve();
    void FinishGame();
    void ResetGame();

    // Records (records/)
    void RememberHost(String host);
    void SaveHistory();
    // Reads the history file into the counters and lists; returns its hosts, which
    // ShowHosts puts into the host box once the window is built.
    TStringList LoadHistory();
    void ShowHosts(const TStringList& hosts);
    void CreateScoreLabels();
    void ShowScores();

    // Network (net/)
    void StartListening();
    bool ReceiveMessages();
    void ActOnMessage(const String& T);
    void StartFinding();
    String StatusBarHint();
    void TakePuzzle(const TCells& puzzle);
    bool GameEnded() const;
    void ForgetPeerMessages();

    std::uint8_t Mode;
    TCells LocPattern;
    TCells AwayPattern;
    std::int32_t NumLit;
    std::int32_t NumHosts;
    std::int32_t NumGames;
    std::int32_t NumSpare;
    double SolveStart;
    double SolveEnd;
    String AwayTime;
    std::uint8_t AwayDone;
    std::uint8_t LocDone;
    std::uint8_t InSession;
    std::uint8_t LocWantsReplay;
    std::uint8_t AwayWantsReplay;
    std::uint8_t PatternSent;
    std::uint8_t AwayReady;
    std::uint8_t ScoresShown;
    // What the connection brings beyond the match's own fields: whether it is this copy's own
    // (made by Connect or accepted by Accept), the front of a message still on its way, and a
    // puzzle for the next game that came while this one was ending.
    std::uint8_t PeerAccepted;
    String UnfinishedMessage;
    TCells NextPuzzle;
    std::uint8_t NextPuzzleHeld;

    // Tests look at the private state through this.
    friend struct BoardProbe;
};

// Module data beside the class: the program has exactly one board window.
constexpr int ScoreRows = 30;

extern TGameBoard* GameBoard;
extern TShape* LocShapes[CellCount];
extern TShape* AwayShapes[CellCount];
extern TLabel* LocScoreLabels[ScoreRows];
extern TLabel* AwayScoreLabels[ScoreRows];
extern const TColor LightColors[2];
extern TStringList SpareLines;
extern TStringList ScoreLines;
