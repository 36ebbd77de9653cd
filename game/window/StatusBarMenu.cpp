// The status bar's menu: its items in their order, how to play, and what the program is.
#include "GameBoard.h"

#include "classes/Translate.h"
#include "forms/Application.h"

namespace {

// Beside Alt and a letter for the buttons, F1 and Ctrl+Q.
const UnicodeString StatisticsShortCut = "Ctrl+I";

// The rules, the phases and every control, as a newcomer needs them.
UnicodeString HowToPlayText()
{
    return Translate("Help",
                     "How to play LumaDuel\n"
                     "\n"
                     "Two players each draw a puzzle for the other; the faster solver wins.\n"
                     "\n"
                     "1. Connect: type the other player's host name or address (host:port for another port) "
                     "into Host: and press Connect. The other copy shows \"Connection Requested\" and its "
                     "player presses Accept.\n"
                     "2. Draw: click cells of the top board to light them. After every click the ovals show "
                     "whether your pattern can be solved (green) or not (red); only a solvable pattern can be "
                     "sent. Press Send.\n"
                     "3. Solve: once the opponent's pattern has come, press Start Solving. It shows on the "
                     "bottom board and the clock starts. A click flips a cell and its neighbours above, below, "
                     "left and right; the puzzle is solved when every light is dark.\n"
                     "4. When both have finished, both times are shown and the game is recorded. Play Again "
                     "starts another game once both players have asked for one. >>> shows the scores.\n"
                     "5. Statistics (Ctrl+I, the status bar's menu, or a double click on the scores) shows your "
                     "wins, times and streaks and the opponent's, and a chart of both times over the games.\n"
                     "6. After a game, Game Analysis in the status bar's menu compares your presses with the "
                     "fewest that solve the puzzle, and Show the Best Solution marks those on the bottom board.\n"
                     "7. Over the internet: Let Players on the Internet Connect in the status bar's menu asks the "
                     "router to open the game's port, and Copy Invitation puts a link for the other player on the "
                     "clipboard.\n"
                     "\n"
                     "Keyboard: Tab goes through the buttons, the host box, the two boards and >>>. On a "
                     "board the arrow keys move the cursor (Home and End go to the ends of the row) and Space "
                     "or Return presses the cell. Return in the host box presses Connect. Alt+C Connect, "
                     "Alt+S Send, Alt+A Accept, Alt+T Start Solving, Alt+P Play Again; F1 this help; "
                     "Shift+F10 or the Menu key opens the status bar's menu (a right click on the status bar "
                     "does too); Ctrl+Q closes the window.");
}

// Builds the text for AboutClick. The version goes in after translation, so a translated text has
// to keep the %1. It comes from LUMADUEL_VERSION, which main also hands to ParseCommandLine, so
// this box and --version show the same one.
UnicodeString AboutText()
{
    return Translate("Help", "LumaDuel %1\n"
                             "A puzzle duel for two players over one TCP connection.\n"
                             "\n"
                             "Copyright (c) 2026 The LumaDuel developers. MIT License: free to use, copy, "
                             "modify and share, with no warranty.\n"
                             "\n"
                             "To report a problem, write to the maintainers of your LumaDuel package, "
                             "or open an issue in the project's issue tracker.")
        .Arg({LUMADUEL_VERSION});
}

} // namespace

// Fills the menu from top to bottom: the order of the calls is the order of the items. Each
// handler captures the board and passes the sender on to an ordinary click method, so the same
// method can serve another control as well. The labels are translated once, as the menu is built.
void TGameBoard::CreateStatusBarMenu()
{
    StatusBarMenu = new TPopupMenu(this);
    StatusBarMenu->Add(Translate("Menu", "How to Play"), "F1", [this](TObject* sender) { HowToPlayClick(sender); });
    StatusBarMenu->Add(Translate("Menu", "About LumaDuel"), "", [this](TObject* sender) { AboutClick(sender); });
    StatusBarMenu->Add(Translate("Menu", "Statistics"), StatisticsShortCut,
                       [this](TObject* sender) { StatisticsClick(sender); });
    // Called between the other items so that the analysis entries, which the help text also places
    // in this menu, come after Statistics and before the internet ones.
    CreateAnalysisItems();
    // This item carries a check mark, and its pointer is kept in OpenPortItem. Its label is quoted
    // in the help text and in the description of --open-port in main.cpp.
    OpenPortItem = StatusBarMenu->AddCheckable(Translate("Menu", "Let Players on the Internet Connect"), "",
                                               [this](TObject* sender) { OpenPortClick(sender); });
    StatusBarMenu->Add(Translate("Menu", "Copy Invitation"), "",
                       [this](TObject* sender) { CopyInvitationClick(sender); });
    StatusBarMenu->AttachTo(StatusBar1);
}

// The text is put together anew at each click, so nothing is stored between calls.
void TGameBoard::HowToPlayClick(TObject*)
{
    Application->MessageBox(HowToPlayText());
}

void TGameBoard::AboutClick(TObject*)
{
    Application->MessageBox(AboutText());
}
