// TGameBoard: the board window, which holds the whole state of a game, and its module data.
#pragma once

#include "classes/StringList.h"
#include "classes/SysUtils.h"
#include "classes/Timer.h"
#include "classes/WorkQueue.h"
#include "discovery/Discovery.h"
#include "forms/CellGrid.h"
#include "forms/ComCtrls.h"
#include "forms/ExtCtrls.h"
#include "forms/Form.h"
#include "forms/Menus.h"
#include "forms/StdCtrls.h"
#include "match/Match.h"
#include "portmap/PortMapping.h"
#include "puzzle/Grid.h"
#include "puzzle/SolveBoard.h"
#include "records/HistoryFile.h"
#include "records/Results.h"
#include "sockets/WSocket.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class TStatisticsForm;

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
    // Beside the resource: tells the player of a save that failed, once the handler that saved
    // has returned.
    TTimer* SaveFailedTimer;
    // Beside the resource: gives a finish that ended a receive time for digits still on their
    // way, then takes it as whole.
    TTimer* OpenFinishTimer;
    TComboBox* eHost;
    TButton* bScores;
    TGroupBox* ScoreBox;
    TUpDown* UpDownScores;

    // Beside the resource: the keyboard cursor and screen-reader face of each board, over its
    // cells. A key press on a cell comes to FormMouseUp as a mouse release over it.
    TCellGrid* LocBoard;
    TCellGrid* AwayBoard;
    // Beside the resource: the status bar's menu, opened by a right click on it or from the
    // keyboard, whose items' keys work anywhere in the window.
    TPopupMenu* StatusBarMenu;
    // Beside the resource: the other copies on the local network.
    TServiceDiscovery* Finder;
    // Beside the resource: a request from another host that came during the session the player
    // chose. It is held unread, with no handler, until that session ends; then it changes
    // places with InPlaySock and becomes the request that waits for Accept.
    TWSocket* WaitingSock;
    // Beside the resource: writes the history file off the window's thread, one save after
    // another, and finishes the saves still under way before the board is freed.
    TWorkQueue* Saver;

    // Beside the resource: the mapping of the listening port on the router, asked for only
    // while the player lets players on the internet connect; the timer gives the status bar
    // back to the text that the mapping's news covered.
    TPortMapping* PortMapper;
    TTimer* PortNewsTimer;
    // The external host:port a router maps to this copy's port; empty when none stands.
    String MappedHostPort;

    // Types the practice partner's address into the host box and presses Connect, as a player
    // would; the partner's address, a loopback port of this run, never enters the host list.
    void ConnectToPracticePartner(const String& address);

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
    void SaveFailedTimerTimer(TObject* Sender);
    void OpenFinishTimerTimer(TObject* Sender);
    void bScoresClick(TObject* Sender);
    void UpDownScoresClick(TObject* Sender, TUDBtnType Button);
    void FinderChange(TObject* Sender);
    void HowToPlayClick(TObject* Sender);
    void AboutClick(TObject* Sender);
    // After a game (GameAnalysis.cpp): how the solve compares with the fewest presses, and the
    // fewest marked on the bottom board.
    void AnalysisClick(TObject* Sender);
    void BestSolutionClick(TObject* Sender);

    // Statistics (StatisticsView.cpp): opens the statistics window, from the status bar's menu,
    // its key, or a double click on the score panel.
    void StatisticsClick(TObject* Sender);

    // The router's handlers, beside the resource (PortMapping.cpp).
    void OpenPortClick(TObject* Sender);
    void PortMapperChange(TObject* Sender);
    void PortNewsTimerTimer(TObject* Sender);

    // Invitations (Invitations.cpp). Takes the links that later starts of this user's LumaDuel
    // hand to the copy that runs, at path, unless another copy takes them there already; the
    // board owns what hears them.
    void ServeInvitations(const String& path);
    void CopyInvitationClick(TObject* Sender);

private:
    // The window's resource: creates every component with its settings and binds the
    // handlers, the sockets, the clock and the finder first, then the window's controls.
    void CreateComponents();
    void CreateControls();
    // A cell of either board; state says what it shows, for a screen reader.
    TShape* CreateCell(int x, int top, TColor brushColor, std::function<UnicodeString()> state);
    void CreateBoards();
    TCellGrid* CreateBoardCursor(TShape* const* shapes, const UnicodeString& name);
    void NameControls();
    void CreateStatusBarMenu();
    void CreateAnalysisItems();

    // Board input (BoardInput.cpp)
    void SetLocCell(int x, int y, std::uint8_t value);
    std::uint8_t GetLocCell(int x, int y) const;
    bool IsSolvable() const;
    void ShowSolvability(bool solvable);
    void ShowFewestPresses();
    void PressSolveCell(int x, int y);
    // Paints the bottom board's cells from Solve, those of mask only.
    void ShowSolveCells(TMask cells);

    // The match (MatchPhases.cpp, MatchResults.cpp)
    void EndSolve();
    void FinishGame();
    void ResetGame();

    // After a game (GameAnalysis.cpp): offered from the game's end until the next game, which
    // takes the marks away.
    void OfferAnalysis(bool offered);
    UnicodeString AnalysisText() const;

    // Records (HistoryRecords.cpp, ScorePanel.cpp)
    void RememberHost(String host);
    void SaveHistory();
    // Reads the history file into the counters and lists; returns its hosts, which
    // ShowHosts puts into the host box once the window is built.
    TStringList LoadHistory();
    void ShowHosts(const TStringList& hosts);
    THistory OwnHistory() const;
    void CreateScoreLabels();
    void ShowScores();

    // The network (ConnectionHandlers.cpp, MessageHandlers.cpp, FindingHandlers.cpp)
    void StartListening();
    // The game's handlers go to InPlaySock's events; the waiting request's events go nowhere.
    void BindGameSocket();
    void ShowRequest();
    void TakeWaitingRequest();
    bool ReceiveMessages();
    void ActOnMessages(const std::vector<String>& messages);
    void ActOnMessage(const String& T);
    void PuzzleReceived(const TCells& puzzle);
    void FinishReceived(const String& time);
    void ReplayReceived();
    void StartFinding();
    UnicodeString StatusBarHint();
    void ForgetPeerMessages();

    // The router (PortMapping.cpp)
    void StartPortMapping();
    // Asks for the mapping, or removes it, as the player's choice now says.
    void ApplyPortChoice();
    void ShowPortNews(const UnicodeString& text);
    UnicodeString PortMappingHint() const;
    // Invitations (Invitations.cpp): a link handed over by a later start, and the answer to it.
    String InvitationReceived(const String& link);

    // The game: its phase and flags, and the puzzle on the bottom board.
    TMatch Match;
    TSolveBoard Solve;
    TCells LocPattern;
    std::int32_t NumHosts;
    std::int32_t NumSpare;
    double SolveStart;
    double SolveEnd;
    String AwayTime;
    std::uint8_t ScoresShown;
    // Where the practice partner of this run listens, if there is one.
    String PracticeAddress;
    // Why the last save failed, for the player; empty while saves succeed.
    String SaveFailure;
    // The front of a message still on its way.
    String UnfinishedMessage;
    // What the history file holds besides the hosts, as the last load or save found it: the
    // results (with this copy's games since on top), and the last section, carried through.
    TResults Results;
    TStringList SpareLines;
    // What this copy added since its last save, which the next save adds to what the file
    // holds then: the newest games of Results, and the hosts remembered, oldest first.
    std::int32_t UnsavedGames = 0;
    std::vector<String> UnsavedHosts;
    // The status bar menu's items for the game that has ended.
    int AnalysisItem = -1;
    int BestSolutionItem = -1;

    // Statistics (StatisticsView.cpp): the window, made when first opened; a game recorded
    // while it is open shows there at once.
    TStatisticsForm* StatisticsForm = nullptr;
    void RefreshStatistics();

    // Whether players on the internet may connect: the router is asked for a mapping only then.
    bool PortChosen = false;
    // The status bar's menu item that shows and changes that choice.
    int OpenPortItem = -1;
    // The mapping's news in the status bar and the game's text it covered, given back when the
    // news has been read, unless the game has written another text since.
    UnicodeString PortNews;
    UnicodeString CoveredStatus;

    // What a screen reader hears of the game besides its focus (Announcements.cpp): a press
    // says the cell's new state (and, while solving, the lights left); each step of the
    // match is said once, wherever the reader's focus is.
    void AnnouncePatternPress(int x, int y);
    void AnnounceSolvePress(int x, int y);
    void AnnounceSolveStart();
    void AnnounceRequest();
    void AnnounceResult(std::int32_t loc, std::int32_t away);
    void AnnounceScores();
    // The running clock tells a screen reader its time at most once a second.
    void TellClockRunning(bool running);

    // Games and hosts this copy added, oldest first, for a save to add to the file.
    struct TAdditions {
        std::vector<TResult> Games;
        std::vector<String> Hosts;
    };
    // The unsaved games, the newest of Results, oldest first.
    std::vector<TResult> UnsavedResults() const;
    // Saves handed to Saver whose end has not come back yet, oldest first: what each one added,
    // so that memory can take a save's outcome and keep what later saves add on top of it.
    std::deque<TAdditions> PostedSaves;
    // Saver's own: what no save has written yet, which a save that fails keeps for the next one.
    // Only Saver's thread touches it.
    std::shared_ptr<TAdditions> Unwritten;
    void SaveDone(const std::optional<THistory>& saved, const String& failure);
    // The score panel's rows exist once the panel has opened (ScorePanel.cpp).
    bool ScoreLabelsMade = false;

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
// Set by --open-port: this run lets players on the internet connect, whatever was kept.
extern bool OpenPortOnRouter;
