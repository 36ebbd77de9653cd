// The statistics window from the board: opening it, and keeping it up to date while it is open.
#include "window/GameBoard.h"
#include "window/StatisticsForm.h"

#include "records/Statistics.h"

void TGameBoard::StatisticsClick(TObject*)
{
    if (!StatisticsForm) {
        StatisticsForm = new TStatisticsForm(this);
        StatisticsForm->SetPopupParent(this);
    }
    StatisticsForm->ShowStatistics(Summarize(Results));
    StatisticsForm->Show();
    StatisticsForm->BringToFront();
}

void TGameBoard::RefreshStatistics()
{
    if (StatisticsForm && StatisticsForm->Showing())
        StatisticsForm->ShowStatistics(Summarize(Results));
}
