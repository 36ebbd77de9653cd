// How to play and About: F1, and the status bar's menu by mouse and by keys, with the boards'
// mouse input as it was.
#include "support/BoardFixture.h"
#include "support/BoardPlay.h"

#include <QAccessible>
#include <QApplication>
#include <QMenu>
#include <QProcess>

namespace {

// Opens the How to Play and About boxes as a player would, by F1 or the status bar's menu, and
// reads their text from the messages the harness captures. init builds and activates a window;
// BoxShownBy empties the captured list, runs one action and returns the text of the single box it
// caused, and HowToPlay and About rest on it. The menu test takes its expected texts from those
// two, then combines ways of opening with ways of choosing. The last test counts the mouse
// releases that reach the board.
enum class Opening { RightClick, ShiftF10, MenuKey };
enum class Choice { AboutByMouse, HowToPlayByKeys };

} // namespace

class HelpTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup() { harness.reset(); }

    void helpKeyShowsHowToPlayWhereverTheFocusIs_data();
    void helpKeyShowsHowToPlayWhereverTheFocusIs();
    void howToPlayNamesEveryControl();
    void menuOpensAndShowsItsBoxes_data();
    void menuOpensAndShowsItsBoxes();
    void aboutGivesVersionLicenceAndWhereToReport();
    void menuLeavesTheBoardsMouseAsItWas();

private:
    TGameBoard& Board() { return harness->Board(); }
    // Sent to the window, not to a widget, so Qt itself routes the key to whatever has the focus
    // or to a shortcut.
    void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(Board().Widget()->windowHandle(), key, modifiers);
    }
    // The middle of the status bar, in client coordinates.
    QPoint OnStatusBar() const
    {
        return {StatusBar1Bounds.Left + StatusBar1Bounds.Width / 2, StatusBar1Bounds.Top + StatusBar1Bounds.Height / 2};
    }
    // The menu that is open, or null.
    static QMenu* OpenMenu() { return qobject_cast<QMenu*>(QApplication::activePopupWidget()); }
    String HowToPlay();
    String About();
    // The text of the one box shown by what show does.
    String BoxShownBy(const std::function<void()>& show);

    std::unique_ptr<BoardHarness> harness;
};

void HelpTest::init()
{
    harness = std::make_unique<BoardHarness>();
    if (!harness->Build())
        return;
    Board().Widget()->activateWindow();
    // Focus and window shortcuts work only in an active window, and activation may arrive a few
    // events later.
    QVERIFY(QTest::qWaitForWindowActive(Board().Widget()));
}

String HelpTest::BoxShownBy(const std::function<void()>& show)
{
    harness->messages.clear();
    show();
    if (harness->messages.size() != 1) {
        // QVERIFY cannot be used here: its bare return does not compile in a function that returns
        // a String. qFail records the failure, and the caller goes on with an empty text.
        QTest::qFail(qPrintable(QString("%1 boxes shown, not one").arg(harness->messages.size())), __FILE__, __LINE__);
        return {};
    }
    const CapturedMessage& box = harness->messages.front();
    // The lambda returns void, so the checks can be used; a failed one leaves only the lambda, and
    // the text is still returned.
    [&] {
        QVERIFY(box.Kind == TMessageKind::Information);
        QCOMPARE(Text(box.Caption), "LumaDuel");
    }();
    return box.Text;
}

String HelpTest::HowToPlay()
{
    return BoxShownBy([this] { Key(Qt::Key_F1); });
}

String HelpTest::About()
{
    return BoxShownBy([this] {
        Board().StatusBarMenu->Popup();
        QMenu* menu = OpenMenu();
        // If no menu is open this leaves the lambda before the click, and BoxShownBy then reports
        // 0 boxes as well.
        QVERIFY(menu);
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(menu->actions().at(1)).center());
    });
}

void HelpTest::helpKeyShowsHowToPlayWhereverTheFocusIs_data()
{
    QTest::addColumn<QString>("focus");
    QTest::newRow("nothing focused") << "";
    QTest::newRow("host box") << "eHost";
    QTest::newRow("top board") << "LocBoard";
    QTest::newRow("Connect") << "bConnect";
}

void HelpTest::helpKeyShowsHowToPlayWhereverTheFocusIs()
{
    QFETCH(QString, focus);
    // Qt Test fills the data table before init has built a board, so the rows carry names and the
    // controls are looked up here.
    const std::map<QString, TControl*> controls{
        {"eHost", Board().eHost}, {"LocBoard", Board().LocBoard}, {"bConnect", Board().bConnect}};
    if (!focus.isEmpty())
        controls.at(focus)->Widget()->setFocus(Qt::TabFocusReason);
    const String text = HowToPlay();
    QVERIFY2(Text(text).startsWith("How to play LumaDuel"), text.c_str());
    // F1 typed into the host box types nothing.
    QCOMPARE(Text(Board().eHost->Text()), "");
}

void HelpTest::howToPlayNamesEveryControl()
{
    const QString text = Text(HowToPlay());
    QStringList expected{"Host:", "Tab", "arrow keys", "Home", "End", "Space", "Return", "F1", "Shift+F10",
                         "Menu key", "right click", "Ctrl+Q", "green", "red", "neighbours"};
    // Captions come from the buttons themselves, so renaming a button without changing the help
    // text fails the test.
    for (const TButton* button : {Board().bConnect, Board().bSend, Board().bAccept, Board().bStartSolve,
                                  Board().bPlayAgain, Board().bScores})
        expected << Text(button->Caption());
    // Each game button's key, as the button itself answers to it.
    for (const TButton* button : {Board().bConnect, Board().bSend, Board().bAccept, Board().bStartSolve,
                                  Board().bPlayAgain}) {
        // The accessibility interface reports the key the button really has; bScores is checked by
        // its caption only.
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(button->Widget());
        expected << face->actionInterface()->keyBindingsForAction(QAccessibleActionInterface::pressAction());
    }
    for (const QString& term : expected)
        QVERIFY2(text.contains(term), qPrintable(term));
}

void HelpTest::menuOpensAndShowsItsBoxes_data()
{
    QTest::addColumn<Opening>("opening");
    QTest::addColumn<Choice>("choice");
    QTest::newRow("right click on the status bar, About by mouse") << Opening::RightClick << Choice::AboutByMouse;
    QTest::newRow("right click on the status bar, How to Play by keys")
        << Opening::RightClick << Choice::HowToPlayByKeys;
    QTest::newRow("Shift+F10, How to Play by keys") << Opening::ShiftF10 << Choice::HowToPlayByKeys;
    QTest::newRow("Menu key in the host box, About by mouse") << Opening::MenuKey << Choice::AboutByMouse;
}

void HelpTest::menuOpensAndShowsItsBoxes()
{
    QFETCH(Opening, opening);
    QFETCH(Choice, choice);
    // The expected texts are taken by F1 and by Popup first, so the last check can tell the two
    // boxes apart without spelling out their wording.
    const String howToPlay = HowToPlay();
    const String about = About();
    QTRY_VERIFY(!OpenMenu());
    // A window system gives the window back its activation when a menu closes; offscreen,
    // the test does.
    Board().Widget()->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(Board().Widget()));
    // HowToPlay and About leave their last box in the list; the checks below count from empty.
    harness->messages.clear();

    switch (opening) {
    case Opening::RightClick:
        QTest::mouseClick(Board().Widget()->windowHandle(), Qt::RightButton, {}, OnStatusBar());
        break;
    case Opening::ShiftF10:
        Key(Qt::Key_F10, Qt::ShiftModifier);
        break;
    case Opening::MenuKey:
        // With the host box focused, the menu that opens must still be the status bar's and not
        // one of the box's own.
        Board().eHost->Widget()->setFocus(Qt::TabFocusReason);
        Key(Qt::Key_Menu);
        break;
    }
    QMenu* menu = OpenMenu();
    QVERIFY(menu);
    // OpenMenu returns whichever menu is up, so this ties it to StatusBarMenu.
    QVERIFY(Board().StatusBarMenu->IsOpen());
    QCOMPARE(Board().StatusBarMenu->Count(), 7);
    QCOMPARE(menu->actions().size(), 7);
    QCOMPARE(menu->actions().at(0)->text(), "How to Play");
    QCOMPARE(menu->actions().at(0)->shortcut(), QKeySequence(Qt::Key_F1));
    QCOMPARE(menu->actions().at(1)->text(), "About LumaDuel");
    QCOMPARE(menu->actions().at(2)->text(), "Statistics");
    QCOMPARE(menu->actions().at(2)->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_I));
    // The items for a game that has ended wait for one.
    QCOMPARE(menu->actions().at(3)->text(), "Game Analysis");
    QVERIFY(!menu->actions().at(3)->isEnabled());
    QCOMPARE(menu->actions().at(4)->text(), "Show the Best Solution");
    QVERIFY(!menu->actions().at(4)->isEnabled());
    QCOMPARE(menu->actions().at(5)->text(), "Let Players on the Internet Connect");
    QVERIFY(menu->actions().at(5)->isCheckable());
    QVERIFY(!menu->actions().at(5)->isChecked());
    QCOMPARE(menu->actions().at(6)->text(), "Copy Invitation");
    QVERIFY(harness->messages.empty());

    if (choice == Choice::AboutByMouse) {
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(menu->actions().at(1)).center());
    } else {
        // One Down must land on the first item, How to Play, and Return chooses it.
        QTest::keyClick(menu, Qt::Key_Down);
        QTest::keyClick(menu, Qt::Key_Return);
    }
    QTRY_VERIFY(!OpenMenu());
    QCOMPARE(harness->messages.size(), std::size_t{1});
    QCOMPARE(harness->messages.front().Text, choice == Choice::AboutByMouse ? about : howToPlay);
}

void HelpTest::aboutGivesVersionLicenceAndWhereToReport()
{
    QProcess program;
    program.start(LUMADUEL_BINARY, {"--version"});
    QVERIFY(program.waitForFinished(10000));
    // The version is the last word of the output; trimmed drops the line end that would otherwise
    // stay on it.
    const QString version = QString::fromUtf8(program.readAllStandardOutput()).trimmed().split(' ').last();
    QVERIFY(!version.isEmpty());

    const QString text = Text(About());
    // The line break after the version matters: without it 1.2 would also match a box that says
    // 1.25.
    QVERIFY2(text.startsWith("LumaDuel " + version + "\n"), qPrintable(text));
    QVERIFY2(text.contains("MIT License"), qPrintable(text));
    QVERIFY2(text.contains("report a problem"), qPrintable(text));
}

void HelpTest::menuLeavesTheBoardsMouseAsItWas()
{
    auto peer = harness->AcceptPeer();
    QVERIFY(peer);
    int releases = 0;
    const TMouseEvent boardHandler = Board().OnMouseUp;
    // The wrapper counts a release and passes it on to the board's own handler, copied above, so
    // clicks still flip cells.
    Board().OnMouseUp = [&](TObject* sender, TMouseButton button, TShiftState shift, int x, int y) {
        ++releases;
        boardHandler(sender, button, shift, x, y);
    };

    // A right click on the status bar opens the menu and is no release on the window.
    QTest::mouseClick(Board().Widget()->windowHandle(), Qt::RightButton, {}, OnStatusBar());
    QVERIFY(OpenMenu());
    QCOMPARE(releases, 0);
    QTest::keyClick(OpenMenu(), Qt::Key_Escape);
    QTRY_VERIFY(!OpenMenu());
    QVERIFY(harness->messages.empty());

    // Clicks of either button on a cell still flip it, the right one included.
    ClickTop(Board(), 1, 1);
    QCOMPARE(releases, 1);
    QCOMPARE(harness->Probe().LocPattern()[CellIndex(1, 1)], 1);
    QTest::mouseClick(Board().Widget()->windowHandle(), Qt::RightButton, {}, TopCellCentre(1, 1));
    QCOMPARE(releases, 2);
    // The same cell flipped a second time is dark again, so the whole pattern is zero while the
    // release count has reached 2.
    QCOMPARE(harness->Probe().LocPattern(), TCells{});
    QVERIFY(!OpenMenu());
    QVERIFY(harness->messages.empty());
}

BOARD_TEST_MAIN(HelpTest)
#include "tst_help.moc"
