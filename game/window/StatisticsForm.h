// TStatisticsForm: the window of the statistics, a table of the figures over a chart of the times.
#pragma once

#include "forms/Chart.h"
#include "forms/Form.h"
#include "forms/Grids.h"
#include "records/Statistics.h"

// Rows of the figures' table, in the order it lists them.
enum class TFigureRow {
    Games,
    Won,
    Lost,
    Tied,
    Best,
    Median,
    Mean,
    CurrentStreak,
    LongestStreak,
    // Listed only when the history has such results.
    Unreadable,
};

// A window of its own, beside the board, that stays open while the player goes on playing.
class TStatisticsForm : public TForm {
public:
    explicit TStatisticsForm(TComponent* Owner);

    // One row a figure, a column for each player; the same figures a screen reader reads.
    TStringGrid* Figures;
    // Both players' times over the games, the newest on the right.
    TChart* Times;

    void ShowStatistics(const TStatistics& statistics);
};
