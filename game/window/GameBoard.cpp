// The board window's module data and its construction order.
#include "GameBoard.h"

#include "classes/StartupTrace.h"
#include "records/HistoryFile.h"

TGameBoard* GameBoard = nullptr;
TShape* LocShapes[CellCount];
TShape* AwayShapes[CellCount];
TLabel* LocScoreLabels[ScoreRows];
TLabel* AwayScoreLabels[ScoreRows];

TGameBoard::TGameBoard(TComponent* Owner) : TForm(Owner)
{
    CreateComponents();

    // The match and the bottom board start in their first phase: building, nothing sent,
    // nothing received, no puzzle.
    SolveStart = 0;
    SolveEnd = 0;
    AwayTime = "";
    ScoresShown = false;
    LocPattern.fill(0);

    // What saves cut short by a kill left behind is of no use to anyone.
    RemoveSaveLeftovers(HistoryFileName);
    TStringList hosts;
    if (FileExists(HistoryFileName)) {
        hosts = LoadHistory();
    } else {
        NumHosts = 0;
        NumSpare = 0;
    }
    MarkStartup("history");

    // The two steps that can fail, reading the file and taking the port, come first and in
    // this order; the window is built after them. No event is handled before the constructor
    // returns, so the port is open as soon as the file is read and nothing can tell the
    // difference, except a peer that connects during start-up: it waits in the backlog.
    StartListening();
    MarkStartup("listening");
    CreateControls();
    ShowHosts(hosts);
    MarkStartup("controls");
    CreateBoards();
    MarkStartup("boards");
    // Starting discovery waits on the system's message bus; the window is on the screen first.
    OnFirstFrame = [this](TObject*) { StartFinding(); };
    StartPortMapping();
}
