// The score panel: its 60 row labels, showing and hiding it, scrolling and refreshing the rows.
#include "window/GameBoard.h"

#include "classes/Translate.h"
#include "window/Geometry.h"
#include "window/ScoreColors.h"

#include "match/SolveTime.h"
#include "records/ScoreRows.h"

namespace {

// Row labels, in ScoreBox coordinates.
constexpr int LocScoreLeft = 8;
constexpr int AwayScoreLeft = 64;
constexpr int FirstScoreTop = 24;
constexpr int ScoreRowPitch = 16;
constexpr int ScoreLabelWidth = 56;

// What the colours of a row say, for a screen reader: which of the two times was faster.
struct TRowVerdicts {
    UnicodeString Loc;
    UnicodeString Away;
};

TRowVerdicts RowVerdicts(TFasterSide faster)
{
    switch (faster) {
    case TFasterSide::Local:
        return {Translate("Scores", "faster"), Translate("Scores", "slower")};
    case TFasterSide::Away:
        return {Translate("Scores", "slower"), Translate("Scores", "faster")};
    case TFasterSide::Neither:
        break;
    }
    return {Translate("Scores", "same time"), Translate("Scores", "same time")};
}

void PlaceScoreLabel(TLabel& label, TGroupBox* box, int left, int row, const UnicodeString& name)
{
    label.SetAccessibleName(name.Arg({IntToStr(row + 1)}));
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
        PlaceScoreLabel(*LocScoreLabels[i], ScoreBox, LocScoreLeft, i, Translate("Scores", "Row %1, you"));
        AwayScoreLabels[i] = new TLabel(this);
        PlaceScoreLabel(*AwayScoreLabels[i], ScoreBox, AwayScoreLeft, i, Translate("Scores", "Row %1, opponent"));
    }
    // A double click anywhere on the panel, its rows included, opens the statistics.
    const auto openStatistics = [this](TObject* sender) { StatisticsClick(sender); };
    ScoreBox->OnDblClick = openStatistics;
    for (int i = 0; i < ScoreRows; ++i) {
        LocScoreLabels[i]->OnDblClick = openStatistics;
        AwayScoreLabels[i]->OnDblClick = openStatistics;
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
        bScores->SetAccessibleName(Translate("Window", "Hide scores"));
        UpDownScores->SetVisible(true);
        ShowScores();
        AnnounceScores();
    } else {
        ScoresShown = false;
        ScoreBox->SetVisible(false);
        SetMinClientSize(WindowClientWidth, WindowClientHeight);
        SetWidth(OuterWidth(WindowClientWidth));
        bScores->SetCaption(">>>");
        bScores->SetAccessibleName(Translate("Window", "Show scores"));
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
