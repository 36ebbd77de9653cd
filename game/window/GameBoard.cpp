// The board window's module data and its construction order.
#include "GameBoard.h"

#include "records/HistoryFile.h"

TGameBoard* GameBoard = nullptr;
TShape* LocShapes[CellCount];
TShape* AwayShapes[CellCount];
TLabel* LocScoreLabels[ScoreRows];
TLabel* AwayScoreLabels[ScoreRows];

// Created when the program is loaded, in this order, and kept until it ends; the file's
// lines go straight into these, and no other copy of them is kept.
TStringList SpareLines;
TStringList ScoreLines;

TGameBoard::TGameBoard(TComponent* Owner) : TForm(Owner)
{
    CreateComponents();

    SolveStart = 0;
    SolveEnd = 0;
    AwayTime = "";
    SetMode(BuildingMode);
    LocDone = false;
    AwayDone = false;
    PatternSent = false;
    AwayReady = false;
    ScoresShown = false;
    InSession = false;
    NumLit = 0;
    LocWantsReplay = false;
    AwayWantsReplay = false;
    LocPattern.fill(0);
    AwayPattern.fill(0);
    PeerAccepted = false;
    NextPuzzle.fill(0);
    NextPuzzleHeld = false;

    // What saves cut short by a kill left behind is of no use to anyone.
    RemoveSaveLeftovers(HistoryFileName);
    TStringList hosts;
    if (FileExists(HistoryFileName)) {
        hosts = LoadHistory();
    } else {
        NumHosts = 0;
        NumGames = 0;
        NumSpare = 0;
    }

    // The two steps that can fail, reading the file and taking the port, come first and in
    // this order; the window is built after them. No event is handled before the constructor
    // returns, so the port is open as soon as the file is read and nothing can tell the
    // difference, except a peer that connects during start-up: it waits in the backlog.
    StartListening();
    CreateControls();
    ShowHosts(hosts);
    CreateBoards();
    CreateScoreLabels();
    StartFinding();
}
