// The statistics window: its table and chart, and what they show of the statistics.
#include "window/StatisticsForm.h"

#include "window/ScoreColors.h"

#include "classes/Translate.h"

#include "match/SolveTime.h"

#include <array>

namespace {

// Lays out a fixed table of figures above a chart and fills both from one TStatistics. The
// constructor builds the empty controls, and ShowStatistics then sets rows, cells, series, strips
// and the spoken description, so nothing is shown until it has been called. The values of
// TFigureRow serve as row numbers throughout, which ties the table's height, its heads and its
// cells to the order of that enum.
constexpr int FormClientWidth = 560;
constexpr int FormClientHeight = 500;
constexpr int Margin = 8;
constexpr int FigureRowHeight = 19;
// Every row with the heads above, inside the table's frame; the row of unreadable results,
// which only a hand-edited file has, scrolls into view.
constexpr int FiguresHeight = (int(TFigureRow::Unreadable) + 1) * FigureRowHeight + 4;
// FiguresHeight is 10 * 19 + 4 = 194, so the chart starts at 8 + 194 + 8 = 210 and is left 500 -
// 210 - 8 = 282 of the client height.
constexpr int ChartTop = Margin + FiguresHeight + Margin;

// The figures' columns: one for each player.
constexpr int LocColumn = 0;
constexpr int AwayColumn = 1;

// Dots of single games in light tones, the running medians over them in dark ones of the same hue.
constexpr TColor LocTimeColor = 0xE6A078;
constexpr TColor AwayTimeColor = 0x6EAAF0;
constexpr TColor LocMedianColor = 0x702000;
constexpr TColor AwayMedianColor = 0x003C96;

constexpr double HundredthsPerSecond = 100.0;

// The rows' heads, in the order of TFigureRow.
std::array<UnicodeString, 10> FigureNames()
{
    // ShowStatistics looks these up by row number, so a new figure needs its name at the same
    // place here as in the enum, and the array's size raised in both functions.
    return {Translate("Statistics", "Games"),
            Translate("Statistics", "Won"),
            Translate("Statistics", "Lost"),
            Translate("Statistics", "Tied"),
            Translate("Statistics", "Best time"),
            Translate("Statistics", "Median time"),
            Translate("Statistics", "Mean time"),
            Translate("Statistics", "Current winning streak"),
            Translate("Statistics", "Longest winning streak"),
            Translate("Statistics", "Results left out, not numbers")};
}

// A time that is absent, as opposed to zero, reads "none".
UnicodeString TimeText(const std::optional<std::int32_t>& time)
{
    return time ? UnicodeString(FinalTimeText(*time)) : Translate("Statistics", "none");
}

// The chart's value axis is titled in seconds, while the statistics hold hundredths: 1234 becomes
// 12.34. The order of the games is kept.
std::vector<double> Seconds(const std::vector<std::int32_t>& hundredths)
{
    std::vector<double> seconds;
    seconds.reserve(hundredths.size());
    for (const std::int32_t time : hundredths)
        seconds.push_back(time / HundredthsPerSecond);
    return seconds;
}

UnicodeString ChartDescription(const TStatistics& statistics)
{
    // With no games there are no dots, lines or strips to explain, so the long text is passed
    // over.
    if (statistics.Games == 0)
        return Translate("Statistics", "No games recorded yet.");
    // The colour words are written into the text, so a change to the constants in ScoreColors.h
    // has to be made here as well.
    return Translate("Statistics",
                     "%1 games, the oldest on the left. Dots are the times of single games, lines the median "
                     "of the last %2 games. The strips below mark the faster of each game as the score panel "
                     "does: aqua for the faster, white for the slower, lime for the same time. The table gives "
                     "the figures.")
        .Arg({IntToStr(statistics.Games), IntToStr(RunningMedianGames)});
}

} // namespace

TStatisticsForm::TStatisticsForm(TComponent* Owner) : TForm(Owner)
{
    SetCaption(Translate("Statistics", "LumaDuel Statistics"));
    SetClientWidth(FormClientWidth);
    SetClientHeight(FormClientHeight);
    SetMinClientSize(FormClientWidth, FormClientHeight);

    Figures = new TStringGrid(this);
    Figures->SetParent(this);
    Figures->SetBounds(Margin, Margin, FormClientWidth - 2 * Margin, FiguresHeight);
    Figures->SetAccessibleName(Translate("Statistics", "Statistics"));
    Figures->SetDefaultRowHeight(FigureRowHeight);
    Figures->SetColCount(2);
    Figures->SetColumnHead(LocColumn, Translate("Statistics", "You"));
    Figures->SetColumnHead(AwayColumn, Translate("Statistics", "Opponent"));

    Times = new TChart(this);
    Times->SetParent(this);
    Times->SetBounds(Margin, ChartTop, FormClientWidth - 2 * Margin, FormClientHeight - ChartTop - Margin);
    Times->SetAccessibleName(Translate("Statistics", "Times over the games"));
    Times->SetValueTitle(Translate("Statistics", "Seconds"));
    Times->SetIndexTitle(Translate("Statistics", "Games, the newest on the right"));
    Times->SetEmptyText(Translate("Statistics", "No games yet"));
}

// Each call sets the whole content afresh, so a later call with newer statistics replaces what the
// earlier one showed.
void TStatisticsForm::ShowStatistics(const TStatistics& s)
{
    // Unreadable is the last value, 9, which is also the number of rows before it. The table thus
    // has 9 rows normally and 10 when some results could not be read.
    const int rows = int(TFigureRow::Unreadable) + (s.Unreadable > 0 ? 1 : 0);
    Figures->SetRowCount(rows);
    const std::array<UnicodeString, 10> names = FigureNames();
    for (int row = 0; row < rows; ++row)
        Figures->SetRowHead(row, names[std::size_t(row)]);
    // Takes the figure for the local player first and the opponent's second, matching the two
    // column constants.
    const auto set = [&](TFigureRow row, const UnicodeString& loc, const UnicodeString& away) {
        Figures->SetCell(LocColumn, int(row), loc);
        Figures->SetCell(AwayColumn, int(row), away);
    };
    // There is no separate count of losses: the Lost row below shows each player the other's wins.
    // Games and ties are common to both, so their rows repeat one number.
    const auto count = [](std::int32_t n) { return UnicodeString(IntToStr(n)); };
    set(TFigureRow::Games, count(s.Games), count(s.Games));
    set(TFigureRow::Won, count(s.Loc.Won), count(s.Away.Won));
    set(TFigureRow::Lost, count(s.Away.Won), count(s.Loc.Won));
    set(TFigureRow::Tied, count(s.Tied), count(s.Tied));
    set(TFigureRow::Best, TimeText(s.Loc.Best), TimeText(s.Away.Best));
    set(TFigureRow::Median, TimeText(s.Loc.Median), TimeText(s.Away.Median));
    set(TFigureRow::Mean, TimeText(s.Loc.Mean), TimeText(s.Away.Mean));
    set(TFigureRow::CurrentStreak, count(s.Loc.CurrentStreak), count(s.Away.CurrentStreak));
    set(TFigureRow::LongestStreak, count(s.Loc.LongestStreak), count(s.Away.LongestStreak));
    // Must be the same condition as in the row count above, since row 9 exists only then. The
    // number belongs to the history rather than to a player, so both columns show it.
    if (s.Unreadable > 0)
        set(TFigureRow::Unreadable, count(s.Unreadable), count(s.Unreadable));

    std::vector<TColor> locMarks;
    std::vector<TColor> awayMarks;
    locMarks.reserve(s.Loc.Times.size());
    awayMarks.reserve(s.Away.Times.size());
    // One index stands for the same game in both lists, so Away.Times must be at least as long as
    // Loc.Times. Each game adds one mark to either strip: a local 1200 against 1500 gives
    // FasterColor to the local strip and SlowerColor to the opponent's, and equal times give
    // TieColor to both.
    for (std::size_t game = 0; game < s.Loc.Times.size(); ++game) {
        const TRowColors colors = RowColors(FasterSide(s.Loc.Times[game], s.Away.Times[game]));
        locMarks.push_back(colors.Loc);
        awayMarks.push_back(colors.Away);
    }
    const UnicodeString you = Translate("Statistics", "You");
    const UnicodeString opponent = Translate("Statistics", "Opponent");
    // The names you and opponent are used again for the strips, so that a player's dots and strip
    // carry the same label.
    Times->SetSeries(
        {{you, LocTimeColor, TChartStyle::Points, Seconds(s.Loc.Times)},
         {opponent, AwayTimeColor, TChartStyle::Points, Seconds(s.Away.Times)},
         {Translate("Statistics", "Your median"), LocMedianColor, TChartStyle::Line, Seconds(s.Loc.RunningMedian)},
         {Translate("Statistics", "Opponent's median"), AwayMedianColor, TChartStyle::Line,
          Seconds(s.Away.RunningMedian)}});
    // The marks are moved out here, so neither list may be read after this line.
    Times->SetStrips({{you, std::move(locMarks)}, {opponent, std::move(awayMarks)}});
    Times->SetAccessibleDescription(ChartDescription(s));
}
