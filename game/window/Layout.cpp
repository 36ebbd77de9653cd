// The board window's resource: every control with its settings, in the resource's order.
#include "CellWords.h"
#include "GameBoard.h"
#include "Geometry.h"

#include "classes/Translate.h"
#include "net/Messages.h"
#include "net/Ports.h"

#include <functional>
#include <utility>

namespace {

constexpr int IndicatorPenWidth = 2;
// The light ground reaches this far past the boards' last cells, so their outer edges show.
constexpr int LightAreaMargin = 4;
constexpr std::int16_t ScoreScrollMin = -20000;
constexpr std::int16_t ScoreScrollStep = 2;
constexpr int ClockInterval = 100;
// A timer of the shortest interval fires as soon as the handler that started it has returned
// (a timer of interval 0 never fires).
constexpr int SoonInterval = 1;

} // namespace

// What a screen reader says a cell shows: its light, or nothing yet on the hidden solve board.
UnicodeString LightText(bool lit)
{
    return lit ? Translate("Boards", "lit") : Translate("Boards", "dark");
}

UnicodeString SolveCellText(TSolveCell cell)
{
    return cell == TSolveCell::Hidden ? Translate("Boards", "hidden") : LightText(cell == TSolveCell::Lit);
}

namespace {

// An indicator is on while it shows the outcome, in its own colour instead of gray.
UnicodeString IndicatorState(const TShape& indicator)
{
    return indicator.BrushColor() == clGray ? Translate("Window", "off") : Translate("Window", "on");
}

template <class Control>
Control* Create(TGameBoard* board, const TBounds& bounds)
{
    auto* control = new Control(board);
    control->SetParent(board);
    control->SetBounds(bounds.Left, bounds.Top, bounds.Width, bounds.Height);
    return control;
}

TLabel* CreateLabel(TGameBoard* board, const TBounds& bounds, const UnicodeString& caption)
{
    auto* label = Create<TLabel>(board, bounds);
    label->SetCaption(caption);
    return label;
}

TButton* CreateButton(TGameBoard* board, const TBounds& bounds, const UnicodeString& caption, bool enabled,
                      void (TGameBoard::*handler)(TObject*))
{
    auto* button = Create<TButton>(board, bounds);
    button->SetCaption(caption);
    button->SetEnabled(enabled);
    button->OnClick = [board, handler](TObject* sender) { (board->*handler)(sender); };
    return button;
}

TShape* CreateIndicator(TGameBoard* board, const TBounds& bounds, TColor penColor, TPenStyle penStyle)
{
    auto* shape = Create<TShape>(board, bounds);
    shape->SetShape(TShapeType::stCircle);
    shape->SetBrushColor(clGray);
    shape->SetPenColor(penColor);
    shape->SetPenStyle(penStyle);
    shape->SetPenWidth(IndicatorPenWidth);
    return shape;
}

TWSocket* CreateSocket(TGameBoard* board, const String& addr, const String& port)
{
    auto* socket = new TWSocket(board);
    socket->SetAddr(addr);
    socket->SetPort(port);
    socket->SetProto("tcp");
    return socket;
}

} // namespace

void TGameBoard::CreateComponents()
{
    ListenSock = CreateSocket(this, AllAddresses, GamePort);
    ListenSock->OnSessionAvailable = [this](TObject* sender, std::uint16_t error) {
        ListenSockSessionAvailable(sender, error);
    };

    Finder = new TServiceDiscovery(this);
    Finder->OnChange = [this](TObject* sender) { FinderChange(sender); };

    InPlaySock = CreateSocket(this, "", "20");
    WaitingSock = CreateSocket(this, "", "20");
    BindGameSocket();

    Timer = new TTimer(this);
    Timer->SetEnabled(false);
    Timer->SetInterval(ClockInterval);
    Timer->OnTimer = [this](TObject* sender) { TimerTimer(sender); };

    SaveFailedTimer = new TTimer(this);
    SaveFailedTimer->SetEnabled(false);
    SaveFailedTimer->SetInterval(SoonInterval);
    SaveFailedTimer->OnTimer = [this](TObject* sender) { SaveFailedTimerTimer(sender); };

    Saver = new TWorkQueue(this);

    OpenFinishTimer = new TTimer(this);
    OpenFinishTimer->SetEnabled(false);
    OpenFinishTimer->SetInterval(OpenFinishPatienceMs);
    OpenFinishTimer->OnTimer = [this](TObject* sender) { OpenFinishTimerTimer(sender); };
}

void TGameBoard::CreateControls()
{
    SetCaption("LumaDuel");
    SetClientWidth(WindowClientWidth);
    SetClientHeight(WindowClientHeight);
    SetBounds(WindowLeft, WindowTop, Width(), Height());
    SetMinClientSize(WindowClientWidth, WindowClientHeight);
    // The cells' colours are fixed, black among them: the boards lie on a light ground in
    // any theme, which is the window's own in a light one.
    SetLightArea(0, 0, BoardSpan + LightAreaMargin, BottomBoardTop + BoardSpan + LightAreaMargin);
    OnDestroy = [this](TObject* sender) { FormDestroy(sender); };
    OnMouseUp = [this](TObject* sender, TMouseButton button, TShiftState shift, int x, int y) {
        FormMouseUp(sender, button, shift, x, y);
    };

    HostLabel = CreateLabel(this, HostLabelBounds, Translate("Window", "Host:"));
    HostLabel->SetColor(clBtnFace);

    AwayStatusLabel = Create<TLabel>(this, AwayStatusLabelBounds);
    AwayStatusLabel->SetAutoSize(false);
    AwayStatusLabel->SetAlignment(TAlignment::taCenter);
    AwayStatusLabel->SetWordWrap(true);

    NumLitLabel = CreateLabel(this, NumLitLabelBounds, "");
    NumLitLabel->SetWordWrap(true);
    Label1 = CreateLabel(this, Label1Bounds, Translate("Window", "Your Time:"));
    LocTimeLabel = CreateLabel(this, LocTimeLabelBounds, "");
    Label3 = CreateLabel(this, Label3Bounds, Translate("Window", "Opponent's Time:"));
    AwayTimeLabel = CreateLabel(this, AwayTimeLabelBounds, "");

    Shape1 = Create<TShape>(this, Shape1Bounds);
    Shape1->SetPenColor(clBlue);
    // White in a light palette, as the resource has it; the palette's own dark one in a dark
    // palette, instead of a white glare beside the dark window.
    Shape1->SetBrushColor(clWindow);
    NotSolvableImg = CreateIndicator(this, NotSolvableImgBounds, clRed, TPenStyle::psDot);
    SolvableImg = CreateIndicator(this, SolvableImgBounds, clGreen, TPenStyle::psSolid);

    ScoreBox = Create<TGroupBox>(this, ScoreBoxBounds);
    ScoreBox->SetAlign(TAlign::alRight);
    ScoreBox->SetCaption(Translate("Window", "  You       Opponent"));
    ScoreBox->SetColor(clBtnFace);
    ScoreBox->SetVisible(false);

    StatusBar1 = Create<TStatusBar>(this, StatusBar1Bounds);
    StatusBar1->OnHint = [this] { return StatusBarHint(); };

    bConnect = CreateButton(this, bConnectBounds, Translate("Window", "Connect"), true, &TGameBoard::bConnectClick);
    bSend = CreateButton(this, bSendBounds, Translate("Window", "Send"), false, &TGameBoard::bSendClick);
    bAccept = CreateButton(this, bAcceptBounds, Translate("Window", "Accept"), false, &TGameBoard::bAcceptClick);
    bPlayAgain = CreateButton(this, bPlayAgainBounds, Translate("Window", "Play Again"), false, &TGameBoard::bPlayAgainClick);
    bStartSolve = CreateButton(this, bStartSolveBounds, Translate("Window", "Start Solving"), false, &TGameBoard::bStartSolveClick);
    eHost = Create<TComboBox>(this, eHostBounds);
    bScores = CreateButton(this, bScoresBounds, ">>>", true, &TGameBoard::bScoresClick);

    UpDownScores = Create<TUpDown>(this, UpDownScoresBounds);
    UpDownScores->SetMin(ScoreScrollMin);
    UpDownScores->SetMax(0);
    UpDownScores->SetIncrement(ScoreScrollStep);
    UpDownScores->SetPosition(0);
    UpDownScores->SetVisible(false);
    UpDownScores->OnClick = [this](TObject* sender, TUDBtnType button) { UpDownScoresClick(sender, button); };

    NameControls();
    CreateStatusBarMenu();
}

// For the keyboard and screen readers, on top of the resource: names for what shows no text
// of its own or shows a value without saying of what, Alt and a letter of each game button's
// caption, and Return in the host box for Connect.
void TGameBoard::NameControls()
{
    Shape1->SetAccessibleName(Translate("Window", "Solvability"));
    NotSolvableImg->SetAccessibleName(Translate("Window", "Not solvable"));
    NotSolvableImg->AccessibleState = IndicatorState;
    SolvableImg->SetAccessibleName(Translate("Window", "Solvable"));
    SolvableImg->AccessibleState = IndicatorState;
    StatusBar1->SetAccessibleName(Translate("Window", "Status"));
    AwayStatusLabel->SetAccessibleName(Translate("Window", "Opponent"));
    NumLitLabel->SetAccessibleName(Translate("Window", "Solve"));
    LocTimeLabel->SetAccessibleName(Translate("Window", "Your time"));
    AwayTimeLabel->SetAccessibleName(Translate("Window", "Opponent's time"));
    eHost->SetAccessibleName(Translate("Window", "Host"));
    bScores->SetAccessibleName(Translate("Window", "Show scores"));
    ScoreBox->SetAccessibleName(Translate("Window", "Scores"));
    UpDownScores->SetAccessibleName(Translate("Window", "Scroll scores"));

    bConnect->SetAccelerator('C');
    bConnect->SetDefault(true);
    bSend->SetAccelerator('S');
    bAccept->SetAccelerator('A');
    bPlayAgain->SetAccelerator('P');
    bStartSolve->SetAccelerator('T');
}

TShape* TGameBoard::CreateCell(int x, int top, TColor brushColor, std::function<UnicodeString()> state)
{
    TShape* cell = new TShape(this);
    cell->SetParent(this);
    cell->SetLeft(CellPitch * x);
    cell->SetTop(top);
    cell->SetHeight(CellSize);
    cell->SetWidth(CellSize);
    cell->SetBrushColor(brushColor);
    cell->SetPenColor(clBlack);
    cell->SetShape(TShapeType::stRectangle);
    cell->SetVisible(true);
    // Disabled, so the mouse goes through to the window and FormMouseUp.
    cell->SetEnabled(false);
    cell->AccessibleState = [state = std::move(state)](const TShape&) { return state(); };
    return cell;
}

// Lies over the board's cells, so that its cursor's frame is drawn over them; takes the focus
// right after the host box and before the scores button.
TCellGrid* TGameBoard::CreateBoardCursor(TShape* const* shapes, const UnicodeString& name)
{
    auto* grid = new TCellGrid(this, BoardSize, BoardSize);
    grid->SetParent(this);
    const TShape* first = shapes[CellIndex(0, 0)];
    grid->SetBounds(first->Left(), first->Top(), BoardSpan, BoardSpan);
    for (int x = 0; x < BoardSize; ++x)
        for (int y = 0; y < BoardSize; ++y)
            grid->SetCell(x, y, shapes[CellIndex(x, y)]);
    grid->SetAccessibleName(name);
    return grid;
}

void TGameBoard::CreateBoards()
{
    for (int x = 0; x < BoardSize; ++x)
        for (int y = 0; y < BoardSize; ++y) {
            LocShapes[CellIndex(x, y)] =
                CreateCell(x, CellPitch * y, LightColors[0], [this, x, y] { return LightText(GetLocCell(x, y) == 1); });
            SetLocCell(x, y, 0);
        }
    for (int x = 0; x < BoardSize; ++x)
        for (int y = 0; y < BoardSize; ++y) {
            AwayShapes[CellIndex(x, y)] = CreateCell(x, CellPitch * y + BottomBoardTop, clGray,
                                                     [this, x, y] { return SolveCellText(Solve.Cell(x, y)); });
        }

    LocBoard = CreateBoardCursor(LocShapes, Translate("Boards", "Your pattern"));
    AwayBoard = CreateBoardCursor(AwayShapes, Translate("Boards", "Puzzle to solve"));
    LocBoard->SetTabOrderAfter(eHost);
    AwayBoard->SetTabOrderAfter(LocBoard);
}
