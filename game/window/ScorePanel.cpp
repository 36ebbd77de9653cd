// The score panel: its 60 row labels, showing and hiding it, scrolling and refreshing the rows.
#include "window/GameBoard.h"
#include "window/Geometry.h"

#include "match/SolveTime.h"
#include "records/ScoreRows.h"

namespace {

// Row labels, in ScoreBox coordinates.
constexpr int LocScoreLeft = 8;
constexpr int AwayScoreLeft = 64;
constexpr int FirstScoreTop = 24;
constexpr int ScoreRowPitch = 16;
constexpr int ScoreLabelWidth = 56;

constexpr TColor FasterColor = clAqua;
constexpr TColor SlowerColor = clWhite;
constexpr TColor TieColor = clLime;

struct TRowColors {
    TColor Loc;
    TColor Away;
};

// What the colours of a row say, for a screen reader: which of the two times was faster.
struct TRowVerdicts {
    const char* Loc;
    const char* Away;
};

TRowVerdicts RowVerdicts(TFasterSide faster)
{
    switch (faster) {
    case TFasterSide::Local:
        return {"faster", "slower"};
    case TFasterSide::Away:
        return {"slower", "faster"};
    case TFasterSide::Neither:
        break;
    }
    return {"same time", "same time"};
}

TRowColors RowColors(TFasterSide faster)
{
    switch (faster) {
    case TFasterSide::Local:
        return {FasterColor, SlowerColor};
    case TFasterSide::Away:
        return {SlowerColor, FasterColor};
    case TFasterSide::Neither:
        break;
    }
    return {TieColor, TieColor};
}

void PlaceScoreLabel(TLabel& label, TGroupBox* box, int left, int row, const char* whose)
{
    label.SetAccessibleName("Row " + IntToStr(row + 1) + ", " + whose);
    label.SetParent(box);
    label.SetCaption("");
    label.SetTop(FirstScoreTop + ScoreRowPitch * row);
    label.SetLeft(left);
    label.SetWidth(ScoreLabelWidth);
    label.SetAutoSize(false);
    label.SetAlignment(TAlignment::taCenter);
}

} // namespace

// The rows are made when the panel first opens: a window that never shows its scores, and every
// first frame, is spared 60 hidden labels.
void TGameBoard::CreateScoreLabels()
{
    if (ScoreLabelsMade)
        return;
    ScoreLabelsMade = true;
    for (int i = 0; i < ScoreRows; ++i) {
        LocScoreLabels[i] = new TLabel(this);
        PlaceScoreLabel(*LocScoreLabels[i], ScoreBox, LocScoreLeft, i, "you");
        AwayScoreLabels[i] = new TLabel(this);
        PlaceScoreLabel(*AwayScoreLabels[i], ScoreBox, AwayScoreLeft, i, "opponent");
    }
}

void TGameBoard::bScoresClick(TObject*)
{
    if (!ScoresShown) {
        CreateScoreLabels();
        ScoresShown = true;
        SetWidth(OuterWidth(WindowClientWidth + ScorePanelWidth));
        SetMinClientSize(WindowClientWidth + ScorePanelWidth, WindowClientHeight);
        ScoreBox->SetVisible(true);
        bScores->SetCaption("<<<");
        bScores->SetAccessibleName("Hide scores");
        UpDownScores->SetVisible(true);
        ShowScores();
    } else {
        ScoresShown = false;
        ScoreBox->SetVisible(false);
        SetMinClientSize(WindowClientWidth, WindowClientHeight);
        SetWidth(OuterWidth(WindowClientWidth));
        bScores->SetCaption(">>>");
        bScores->SetAccessibleName("Show scores");
        UpDownScores->SetVisible(false);
    }
}

// The arrows have already moved the position within the range that ShowScores keeps.
void TGameBoard::UpDownScoresClick(TObject*, TUDBtnType)
{
    ShowScores();
}

void TGameBoard::ShowScores()
{
    // The range follows the number of games, before any row can fail, so that the arrows never
    // scroll the most recent game away while all games fit.
    UpDownScores->SetMin(LowestScorePosition(Results.Count(), ScoreRows));
    if (!ScoresShown)
        return;
    for (int i = 0; i < ScoreRows; ++i) {
        const std::optional<int> j = ScoreItemOfRow(i, UpDownScores->Position(), Results.Count());
        if (!j)
            continue;
        const TResult result = Results.AtLine(*j);
        const std::int32_t L = StrToInt(result.LocTime);
        const std::int32_t A = StrToInt(result.AwayTime);
        const TRowColors colors = RowColors(FasterSide(L, A));
        LocScoreLabels[i]->SetCaption(FinalTimeText(L));
        AwayScoreLabels[i]->SetCaption(FinalTimeText(A));
        LocScoreLabels[i]->SetColor(colors.Loc);
        AwayScoreLabels[i]->SetColor(colors.Away);
        const TRowVerdicts verdicts = RowVerdicts(FasterSide(L, A));
        LocScoreLabels[i]->SetAccessibleDescription(verdicts.Loc);
        AwayScoreLabels[i]->SetAccessibleDescription(verdicts.Away);
    }
}
