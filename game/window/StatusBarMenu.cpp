// The status bar's menu and its items: how to play, what the program is, and an invitation.
#include "GameBoard.h"

#include "forms/Application.h"

namespace {

// The rules, the phases and every control, as a newcomer needs them.
const UnicodeString HowToPlayText =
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
    "\n"
    "Keyboard: Tab goes through the buttons, the host box, the two boards and >>>. On a "
    "board the arrow keys move the cursor (Home and End go to the ends of the row) and Space "
    "or Return presses the cell. Return in the host box presses Connect. Alt+C Connect, "
    "Alt+S Send, Alt+A Accept, Alt+T Start Solving, Alt+P Play Again; F1 this help; "
    "Shift+F10 or the Menu key opens the status bar's menu (a right click on the status bar "
    "does too); Ctrl+Q closes the window.";

UnicodeString AboutText()
{
    return UnicodeString("LumaDuel " LUMADUEL_VERSION "\n"
                         "A puzzle duel for two players over one TCP connection.\n"
                         "\n"
                         "Copyright (c) 2026 The LumaDuel developers. MIT License: free to use, copy, "
                         "modify and share, with no warranty.\n"
                         "\n"
                         "To report a problem, write to the maintainers of your LumaDuel package, "
                         "or open an issue in the project's issue tracker.");
}

} // namespace

void TGameBoard::CreateStatusBarMenu()
{
    StatusBarMenu = new TPopupMenu(this);
    StatusBarMenu->Add("How to Play", "F1", [this](TObject* sender) { HowToPlayClick(sender); });
    StatusBarMenu->Add("About LumaDuel", "", [this](TObject* sender) { AboutClick(sender); });
    StatusBarMenu->Add("Copy Invitation", "", [this](TObject* sender) { CopyInvitationClick(sender); });
    StatusBarMenu->AttachTo(StatusBar1);
}

void TGameBoard::HowToPlayClick(TObject*)
{
    Application->MessageBox(HowToPlayText);
}

void TGameBoard::AboutClick(TObject*)
{
    Application->MessageBox(AboutText());
}
