// The board window's resource: every control with its settings, in the resource's order.
#include "GameBoard.h"

#include "net/Ports.h"

namespace {

struct TBounds {
    int Left, Top, Width, Height;
};

// The window's client area and its designed place on the screen.
constexpr int WindowClientWidth = 329;
constexpr int WindowClientHeight = 536;
constexpr int WindowLeft = 278;
constexpr int WindowTop = 187;

constexpr TBounds HostLabelBounds{8, 492, 25, 13};
constexpr TBounds AwayStatusLabelBounds{240, 152, 73, 33};
constexpr TBounds NumLitLabelBounds{240, 288, 3, 13};
constexpr TBounds Label1Bounds{240, 320, 51, 13};
constexpr TBounds LocTimeLabelBounds{240, 336, 3, 13};
constexpr TBounds Label3Bounds{240, 360, 83, 13};
constexpr TBounds AwayTimeLabelBounds{240, 376, 3, 13};
constexpr TBounds Shape1Bounds{240, 8, 49, 95};
constexpr TBounds NotSolvableImgBounds{232, 16, 65, 35};
constexpr TBounds SolvableImgBounds{232, 56, 65, 35};
constexpr TBounds ScoreBoxBounds{201, 0, 128, 512};
constexpr TBounds StatusBar1Bounds{0, 512, 329, 24};
constexpr TBounds bConnectBounds{248, 486, 75, 25};
constexpr TBounds bSendBounds{240, 112, 81, 25};
constexpr TBounds bAcceptBounds{248, 456, 75, 25};
constexpr TBounds bPlayAgainBounds{240, 240, 81, 25};
constexpr TBounds bStartSolveBounds{240, 200, 81, 25};
constexpr TBounds eHostBounds{40, 488, 193, 21};
constexpr TBounds bScoresBounds{296, 8, 25, 33};
constexpr TBounds UpDownScoresBounds{296, 48, 25, 33};

constexpr int IndicatorPenWidth = 2;
constexpr std::int16_t ScoreScrollMin = -20000;
constexpr std::int16_t ScoreScrollStep = 2;
constexpr int ClockInterval = 100;

template <class Control>
Control* Create(TGameBoard* board, const TBounds& bounds)
{
    auto* control = new Control(board);
    control->SetParent(board);
    control->SetBounds(bounds.Left, bounds.Top, bounds.Width, bounds.Height);
    return control;
}

TLabel* CreateLabel(TGameBoard* board, const TBounds& bounds, const String& caption)
{
    auto* label = Create<TLabel>(board, bounds);
    label->SetCaption(caption);
    return label;
}

TButton* CreateButton(TGameBoard* board, const TBounds& bounds, const String& caption, bool enabled,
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

void TGameBoard::CreateControls()
{
    SetCaption("LumaDuel");
    SetClientWidth(WindowClientWidth);
    SetClientHeight(WindowClientHeight);
    SetBounds(WindowLeft, WindowTop, Width(), Height());
    OnDestroy = [this](TObject* sender) { FormDestroy(sender); };
    OnMouseUp = [this](TObject* sender, TMouseButton button, TShiftState shift, int x, int y) {
        FormMouseUp(sender, button, shift, x, y);
    };

    HostLabel = CreateLabel(this, HostLabelBounds, "Host:");
    HostLabel->SetColor(clBtnFace);

    AwayStatusLabel = Create<TLabel>(this, AwayStatusLabelBounds);
    AwayStatusLabel->SetAutoSize(false);
    AwayStatusLabel->SetAlignment(TAlignment::taCenter);
    AwayStatusLabel->SetWordWrap(true);

    NumLitLabel = CreateLabel(this, NumLitLabelBounds, "");
    NumLitLabel->SetWordWrap(true);
    Label1 = CreateLabel(this, Label1Bounds, "Your Time:");
    LocTimeLabel = CreateLabel(this, LocTimeLabelBounds, "");
    Label3 = CreateLabel(this, Label3Bounds, "Opponent's Time:");
    AwayTimeLabel = CreateLabel(this, AwayTimeLabelBounds, "");

    Shape1 = Create<TShape>(this, Shape1Bounds);
    Shape1->SetPenColor(clBlue);
    NotSolvableImg = CreateIndicator(this, NotSolvableImgBounds, clRed, TPenStyle::psDot);
    SolvableImg = CreateIndicator(this, SolvableImgBounds, clGreen, TPenStyle::psSolid);

    ScoreBox = Create<TGroupBox>(this, ScoreBoxBounds);
    ScoreBox->SetAlign(TAlign::alRight);
    ScoreBox->SetCaption("  You       Opponent");
    ScoreBox->SetColor(clBtnFace);
    ScoreBox->SetVisible(false);

    StatusBar1 = Create<TStatusBar>(this, StatusBar1Bounds);
    StatusBar1->OnHint = [this] { return StatusBarHint(); };

    bConnect = CreateButton(this, bConnectBounds, "Connect", true, &TGameBoard::bConnectClick);
    bSend = CreateButton(this, bSendBounds, "Send", false, &TGameBoard::bSendClick);
    bAccept = CreateButton(this, bAcceptBounds, "Accept", false, &TGameBoard::bAcceptClick);
    bPlayAgain = CreateButton(this, bPlayAgainBounds, "Play Again", false, &TGameBoard::bPlayAgainClick);
    bStartSolve = CreateButton(this, bStartSolveBounds, "Start Solving", false, &TGameBoard::bStartSolveClick);
    eHost = Create<TComboBox>(this, eHostBounds);
    bScores = CreateButton(this, bScoresBounds, ">>>", true, &TGameBoard::bScoresClick);

    UpDownScores = Create<TUpDown>(this, UpDownScoresBounds);
    UpDownScores->SetMin(ScoreScrollMin);
    UpDownScores->SetMax(0);
    UpDownScores->SetIncrement(ScoreScrollStep);
    UpDownScores->SetPosition(0);
    UpDownScores->SetVisible(false);
    UpDownScores->OnClick = [this](TObject* sender, TUDBtnType button) { UpDownScoresClick(sender, button); };

    ListenSock = CreateSocket(this, "0.0.0.0", GamePort);
    ListenSock->OnSessionAvailable = [this](TObject* sender, std::uint16_t error) {
        ListenSockSessionAvailable(sender, error);
    };

    Finder = new TServiceDiscovery(this);
    Finder->OnChange = [this](TObject* sender) { FinderChange(sender); };

    InPlaySock = CreateSocket(this, "", "20");
    InPlaySock->OnSessionConnected = [this](TObject* sender, std::uint16_t error) {
        InPlaySockSessionConnected(sender, error);
    };
    InPlaySock->OnDataAvailable = [this](TObject* sender, std::uint16_t error) {
        InPlaySockDataAvailable(sender, error);
    };
    InPlaySock->OnSessionClosed = [this](TObject* sender, std::uint16_t error) {
        InPlaySockSessionClosed(sender, error);
    };

    Timer = new TTimer(this);
    Timer->SetEnabled(false);
    Timer->SetInterval(ClockInterval);
    Timer->OnTimer = [this](TObject* sender) { TimerTimer(sender); };
}

TShape* TGameBoard::CreateCell(int x, int top, TColor brushColor)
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
    return cell;
}

void TGameBoard::CreateBoards()
{
    for (int x = 0; x < BoardSize; ++x)
        for (int y = 0; y < BoardSize; ++y) {
            LocShapes[CellIndex(x, y)] = CreateCell(x, CellPitch * y, LightColors[0]);
            SetLocCell(x, y, 0);
        }
    for (int x = 0; x < BoardSize; ++x)
        for (int y = 0; y < BoardSize; ++y) {
            AwayShapes[CellIndex(x, y)] = CreateCell(x, CellPitch * y + BottomBoardTop, clGray);
            SetAwayCell(x, y, 0);
        }
}
