// Start-up under a real X server: the fresh board window, Twinkler, no display, a taken port.
#include "system/SystemFixture.h"

#include <QTcpServer>

#include <cmath>
#include <numbers>

using namespace SystemTest;

// Checks the look of a fresh board, then how the programs start and end with a display, without
// one and on a taken port. initTestCase starts an X server and one copy, waits until both boards
// are painted and keeps that screenshot and the window's own colour. The layout slots read these
// shared values and change nothing, so their order does not matter, and none may press or move
// anything in the copy. The later slots start processes of their own on the same server. Checks
// mostly return a text that is empty when all is well, so several can be joined and reported
// together.
class StartupTest : public QObject {
    Q_OBJECT

    std::unique_ptr<XServer> x;
    // One copy and one screenshot of its fresh board serve every look at the layout.
    std::unique_ptr<LumaDuel> copy;
    // Overwritten by each look that initTestCase takes while waiting, so it ends as the image that
    // was judged last. The layout slots need it to show the untouched board.
    QImage shot;
    // Sampled from the screenshot instead of fixed here; gapsInWindowColour makes sure that it
    // differs from the cell colours.
    QRgb windowColour = 0;

    // Takes client coordinates, the same ones that the Layout rectangles use.
    QRgb At(int cx, int cy) const { return copy->Pixel(shot, {cx, cy}); }

    // Close to a pen colour, allowing for the smoothing along a curve.
    static bool Near(QRgb seen, QRgb wanted)
    {
        // Counted per channel and inclusive: where 255 is wanted, 207 still passes and 206 does
        // not. All three channels must be close.
        constexpr int tolerance = 48;
        const auto close = [](int a, int b) { return std::abs(a - b) <= tolerance; };
        return close(qRed(seen), qRed(wanted)) && close(qGreen(seen), qGreen(wanted)) &&
               close(qBlue(seen), qBlue(wanted));
    }

private slots:
    // Qt Test skips the other test slots when this one fails, so they use the copy and the
    // screenshot without checking them.
    void initTestCase()
    {
        x = std::make_unique<XServer>();
        QVERIFY2(x->Running(), qPrintable(x->Failure()));
        copy = std::make_unique<LumaDuel>(*x);
        QVERIFY(copy->Launch());
        // Each check gives an empty string once it is satisfied, so the joined text is empty only
        // when one and the same image shows both boards painted.
        const QString painted = Await(*x, [&](const QImage& s) {
            shot = s;
            return copy->TopBoardShows(s, TCells{}) + copy->BottomBoardHidden(s);
        });
        QVERIFY2(painted.isEmpty(), qPrintable(painted));
        // A place the layout leaves empty, between the boards and the right-hand column.
        windowColour = At(236, 140);
    }

    void windowAtItsDesignedPlace()
    {
        // Asks the copy for its geometry instead of using the screenshot, and compares place and
        // client size in one go.
        QCOMPARE(copy->Geometry(), QRect(Layout::DesignedPosition, Layout::ClientSize));
    }

    // Qt Test runs this first and then calls cells() once for each row; the other _data slots work
    // the same way.
    void cells_data()
    {
        QTest::addColumn<bool>("bottom");
        QTest::addColumn<QRgb>("brush");
        QTest::newRow("top board black") << false << Colour::Black;
        QTest::newRow("bottom board gray") << true << Colour::Gray;
    }

    // Gathers the problems of the whole board before failing, so one run names each area that is
    // wrong.
    void cells()
    {
        QFETCH(bool, bottom);
        QFETCH(QRgb, brush);
        QString problems;
        for (int cx = 0; cx < Layout::BoardSize; ++cx)
            for (int cy = 0; cy < Layout::BoardSize; ++cy) {
                const QRect cell = bottom ? Layout::BottomCell(cx, cy) : Layout::TopCell(cx, cy);
                const QString name = QString("cell %1,%2").arg(cx).arg(cy);
                // Leaves out the outermost pixel on each side, which belongs to the pen. On the
                // top board brush and pen are both black, so only the gray row can tell them
                // apart.
                problems += copy->AreaIs(shot, cell.adjusted(1, 1, -1, -1), brush, name + " inside");
                // The black pen, one pixel along each edge.
                problems += copy->AreaIs(shot, {cell.left(), cell.top(), cell.width(), 1}, Colour::Black,
                                         name + " top edge");
                // QRect::bottom() is top + height - 1, the last line still inside the cell, so the
                // pen is expected within the bounds; right() works the same way.
                problems += copy->AreaIs(shot, {cell.left(), cell.bottom(), cell.width(), 1}, Colour::Black,
                                         name + " bottom edge");
                problems += copy->AreaIs(shot, {cell.left(), cell.top(), 1, cell.height()}, Colour::Black,
                                         name + " left edge");
                problems += copy->AreaIs(shot, {cell.right(), cell.top(), 1, cell.height()}, Colour::Black,
                                         name + " right edge");
            }
        QVERIFY2(problems.isEmpty(), qPrintable(problems));
    }

    void gapsInWindowColour()
    {
        // If the sampled colour were also a cell colour, a cell painted across a gap would go
        // unnoticed below.
        for (const QRgb cellColour : {Colour::Black, Colour::Gray, Colour::White})
            QVERIFY2(windowColour != cellColour, qPrintable(Name(windowColour)));
        // No gap follows the last cell. With five cells of size 8 at a pitch of 10, for example,
        // the span is 10 * 4 + 8 = 48, not 50.
        const int boardSpan = Layout::CellPitch * (Layout::BoardSize - 1) + Layout::CellSize;
        const int gap = Layout::CellPitch - Layout::CellSize;
        QString problems;
        for (const int boardTop : {0, Layout::BottomBoardTop})
            for (int i = 0; i < Layout::BoardSize - 1; ++i) {
                // Where the gap after cell i begins. With the same example sizes that is 8 for i =
                // 0 and 18 for i = 1, each gap being 2 wide. It serves as x for columns and as y
                // for rows.
                const int offset = Layout::CellPitch * i + Layout::CellSize;
                problems += copy->AreaIs(shot, {offset, boardTop, gap, boardSpan}, windowColour,
                                         QString("column gap %1").arg(i));
                problems += copy->AreaIs(shot, {0, boardTop + offset, boardSpan, gap}, windowColour,
                                         QString("row gap %1").arg(i));
            }
        problems += copy->AreaIs(shot, {0, boardSpan, boardSpan, Layout::BottomBoardTop - boardSpan}, windowColour,
                                 "between the boards");
        QVERIFY2(problems.isEmpty(), qPrintable(problems));
    }

    void indicators_data()
    {
        QTest::addColumn<QRect>("bounds");
        QTest::addColumn<QRgb>("pen");
        QTest::addColumn<bool>("dotted");
        QTest::newRow("NotSolvableImg red dotted") << Layout::NotSolvableImg << Colour::Red << true;
        QTest::newRow("SolvableImg green solid") << Layout::SolvableImg << Colour::Green << false;
    }

    // A gray circle as wide as the bounds are high, centred in them, with its pen around it.
    void indicators()
    {
        QFETCH(QRect, bounds);
        QFETCH(QRgb, pen);
        QFETCH(bool, dotted);
        const double radius = std::min(bounds.width(), bounds.height()) / 2.0;
        // QRectF gives the true middle, while QRect::center() rounds to a pixel: for a width of 10
        // from 0 it is 5.0 against 4.
        const QPointF centre = QRectF(bounds).center();

        // A pixel's middle lies half a pixel past its coordinates. Stopping 4 pixels short of the
        // radius keeps the pen and its smoothing out of the exact comparison with gray.
        for (int cy = bounds.top(); cy <= bounds.bottom(); ++cy)
            for (int cx = bounds.left(); cx <= bounds.right(); ++cx)
                if (std::hypot(cx + 0.5 - centre.x(), cy + 0.5 - centre.y()) < radius - 4)
                    QVERIFY2(At(cx, cy) == Colour::Gray,
                             qPrintable(QString("%1 at %2,%3").arg(Name(At(cx, cy))).arg(cx).arg(cy)));

        // One probe every 5 degrees.
        constexpr int angles = 72;
        int penned = 0;
        for (int a = 0; a < angles; ++a) {
            const double angle = 2 * std::numbers::pi * a / angles;
            bool found = false;
            // Tries six radii, from 2.5 pixels inside the edge out to the edge itself, since the
            // pen may fall on either side of a pixel border. One hit is enough for the angle.
            for (double r = radius - 2.5; r <= radius && !found; r += 0.5)
                found = Near(At(int(std::floor(centre.x() + r * std::cos(angle))),
                                int(std::floor(centre.y() + r * std::sin(angle)))),
                             pen);
            penned += found;
        }
        // A dotted pen must hit some angles and miss others: with 72 probes the limits are 14 and
        // 57, so 15 to 56 hits pass. A solid one must be found at all 72.
        if (dotted)
            QVERIFY2(penned > angles / 5 && penned < angles * 4 / 5, qPrintable(QString::number(penned)));
        else
            QCOMPARE(penned, angles);

        // Beside the circle, within the bounds, neither brush nor pen.
        const int middle = int(centre.y());
        for (int cx = bounds.left(); cx <= bounds.right(); ++cx)
            if (std::abs(cx + 0.5 - centre.x()) > radius + 2)
                QVERIFY2(At(cx, middle) != Colour::Gray && !Near(At(cx, middle), pen),
                         qPrintable(QString("%1 at %2,%3").arg(Name(At(cx, middle))).arg(cx).arg(middle)));
    }

    // The blue frame behind the indicators, white where no oval covers it.
    void indicatorFrame()
    {
        const QRect frame = Layout::Shape1;
        QString problems = copy->AreaIs(shot, {frame.left(), frame.top(), frame.width(), 1}, Colour::Blue, "top edge");
        problems += copy->AreaIs(shot, {frame.left(), frame.bottom(), frame.width(), 1}, Colour::Blue, "bottom edge");
        problems += copy->AreaIs(shot, {frame.left(), frame.top(), 1, frame.height()}, Colour::Blue, "left edge");
        problems += copy->AreaIs(shot, {frame.right(), frame.top(), 1, frame.height()}, Colour::Blue, "right edge");
        // The squares touch the frame's one-pixel edge from within: the first begins at left + 1,
        // and the last one ends at right - 1. They sit in corners, which the ovals leave free.
        problems += copy->AreaIs(shot, {frame.left() + 1, frame.top() + 1, 5, 5}, Colour::White, "inside");
        problems += copy->AreaIs(shot, {frame.right() - 5, frame.bottom() - 5, 5, 5}, Colour::White, "inside");
        QVERIFY2(problems.isEmpty(), qPrintable(problems));
    }

    void buttons_data()
    {
        QTest::addColumn<QRect>("bounds");
        QTest::addColumn<bool>("enabled");
        // With no opponent connected yet, only these first two buttons can be pressed.
        QTest::newRow("bConnect") << Layout::bConnect << true;
        QTest::newRow("bScores") << Layout::bScores << true;
        QTest::newRow("bSend") << Layout::bSend << false;
        QTest::newRow("bAccept") << Layout::bAccept << false;
        QTest::newRow("bPlayAgain") << Layout::bPlayAgain << false;
        QTest::newRow("bStartSolve") << Layout::bStartSolve << false;
    }

    void buttons()
    {
        QFETCH(QRect, bounds);
        QFETCH(bool, enabled);
        const QString problem = copy->ButtonIs(shot, bounds, enabled, QTest::currentDataTag());
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        // Its face covers its bounds: the window shows at neither side.
        QVERIFY(At(bounds.left() + 1, bounds.center().y()) != windowColour);
        QVERIFY(At(bounds.right() - 1, bounds.center().y()) != windowColour);
        // One pixel further out the window must show again, so a face wider than its bounds fails
        // too.
        QCOMPARE(At(bounds.left() - 1, bounds.center().y()), windowColour);
        QCOMPARE(At(bounds.right() + 1, bounds.center().y()), windowColour);
    }

    // The insets drop the box's border and, on the right, the arrow. Any pixel of text would break
    // the plain white that is expected.
    void hostBoxEmptyAndUsable()
    {
        // The edit part, left of the drop-down arrow, is white and holds no text.
        const QString problem = copy->AreaIs(shot, Layout::eHost.adjusted(3, 3, -24, -3), Colour::White, "eHost");
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
    }

    void labels_data()
    {
        QTest::addColumn<QRect>("bounds");
        QTest::addColumn<bool>("written");
        QTest::newRow("HostLabel") << Layout::HostLabel << true;
        QTest::newRow("Label1") << Layout::Label1 << true;
        QTest::newRow("Label3") << Layout::Label3 << true;
        QTest::newRow("AwayStatusLabel") << Layout::AwayStatusLabel << false;
        QTest::newRow("NumLitLabel") << Layout::NumLitLabel << false;
        QTest::newRow("LocTimeLabel") << Layout::LocTimeLabel << false;
        QTest::newRow("AwayTimeLabel") << Layout::AwayTimeLabel << false;
    }

    // Fixed texts start at their label's place and stay on its line; the others are empty.
    void labels()
    {
        QFETCH(QRect, bounds);
        QFETCH(bool, written);
        QCOMPARE(copy->HasText(shot, bounds), written);
        if (!written)
            return;
        // An auto-sized label may come out a few pixels wider in the window's font.
        const QRect around = bounds.adjusted(-3, -2, 6, 2) & QRect(QPoint(0, 0), Layout::ClientSize);
        // Starts as a null rectangle, which uniting leaves out, and grows to the smallest one
        // around all text pixels found.
        QRect text;
        for (int cy = around.top(); cy <= around.bottom(); ++cy)
            for (int cx = around.left(); cx <= around.right(); ++cx)
                if (copy->HasText(shot, {cx, cy, 1, 1}))
                    text |= QRect(cx, cy, 1, 1);
        // The search went 6 pixels past the right edge but only 3 are allowed here, so text
        // running 4 to 6 pixels over is seen and fails.
        QVERIFY2(bounds.adjusted(0, 0, 3, 0).contains(text), qPrintable(QString("text at %1,%2 %3x%4")
                                                                        .arg(text.left())
                                                                        .arg(text.top())
                                                                        .arg(text.width())
                                                                        .arg(text.height())));
        QVERIFY(text.left() <= bounds.left() + 2);
    }

    // The bottom 24 pixels: the status bar's edge on its first line, then no text yet.
    void statusBarAlongTheBottom()
    {
        const QRect bar = Layout::StatusBar;
        const int width = Layout::ClientSize.width();
        QString problems = copy->AreaIs(shot, {0, bar.top() - 1, width, 1}, windowColour, "above the status bar");
        // The style chooses this colour, so the test only asks that it differs from the window's
        // and runs the full width.
        const QRgb edge = At(0, bar.top());
        QVERIFY2(edge != windowColour, qPrintable(Name(edge)));
        problems += copy->AreaIs(shot, {0, bar.top(), width, 1}, edge, "status bar edge");
        problems += copy->AreaIs(shot, {0, bar.top() + 1, width, bar.height() - 1}, windowColour, "status bar");
        QVERIFY2(problems.isEmpty(), qPrintable(problems));
        QCOMPARE(bar.bottom(), Layout::ClientSize.height() - 1);
    }

    void twinkler_data()
    {
        QTest::addColumn<bool>("display");
        QTest::newRow("with a display") << true;
        QTest::newRow("without a display") << false;
    }

    void twinkler()
    {
        QFETCH(bool, display);
        // Must be watching before the program starts, or a window shown briefly at the start could
        // be missed. The shared copy's board is already up by then and does not count.
        MapWatch watch(*x);
        QVERIFY(watch.Started());
        QTemporaryDir runtime;
        QProcessEnvironment environment = display ? x->Environment() : WithoutDisplay();
        // With no display named, a Wayland client tries the default socket in this directory. An
        // empty one keeps it away from a compositor of the user's session.
        environment.insert("XDG_RUNTIME_DIR", runtime.path());
        const Outcome run = Run(TWINKLER_BINARY, {}, environment);
        QVERIFY(run.Ended);
        QCOMPARE(run.Status, QProcess::NormalExit);
        QCOMPARE(run.ExitCode, 0);
        const auto mapped = watch.Mapped();
        // No value means that the watch itself failed, which must not pass for an empty list of
        // windows.
        QVERIFY(mapped);
        QCOMPARE(*mapped, QList<quint64>());
    }

    void lumaDuelWithoutDisplay()
    {
        LumaDuel headless(*x);
        headless.Start(WithoutDisplay());
        QVERIFY(headless.Process().waitForFinished(Patience));
        // Ended by itself, not by a signal, so there is no core dump.
        QCOMPARE(headless.Process().exitStatus(), QProcess::NormalExit);
        QVERIFY(headless.Process().exitCode() != 0);
        const QByteArray said = headless.StandardError();
        // Exactly one line that is not blank: a single newline, at the end, with something before
        // it.
        QVERIFY2(said.count('\n') == 1 && said.endsWith('\n') && said.size() > 1, said.constData());
        // It names what is missing: neither kind of display is named.
        QVERIFY2(said.contains("neither DISPLAY nor WAYLAND_DISPLAY is set"), said.constData());
        QCOMPARE(QDir(headless.Dir()).entryList({"core*"}), QStringList());
    }

    void lumaDuelOnTakenPort()
    {
        LumaDuel second(*x);
        QTcpServer other;
        // Holds the port before the copy starts and until the slot ends, so the copy cannot get
        // it.
        QVERIFY(other.listen(QHostAddress::LocalHost, second.Port()));
        MapWatch watch(*x);
        QVERIFY(watch.Started());
        second.Start();

        std::vector<TopLevel> shown;
        // The assignment inside the condition keeps the list from the last poll for the checks
        // that follow.
        QVERIFY(QTest::qWaitFor([&] { return !(shown = VisibleWindows(*x, second.Pid())).empty(); }, Patience));
        QCOMPARE(shown.size(), size_t(1));
        const TopLevel box = shown.front();
        // Tells the box from a board, whose client area has exactly that size.
        QVERIFY(box.Geometry.size() != Layout::ClientSize);
        QCOMPARE(x->Xdotool({"getwindowname", QString::number(box.Id)}).Out.trimmed(), QByteArray("LumaDuel"));

        second.PressReturnIn(box);
        QVERIFY(second.Process().waitForFinished(Patience));
        QCOMPARE(second.Process().exitStatus(), QProcess::NormalExit);
        // A board that could not be built is a failed start.
        QCOMPARE(second.Process().exitCode(), 1);
        // The error box was the only window it ever showed.
        const auto mapped = watch.Mapped();
        QVERIFY(mapped);
        // Polling for visible windows could miss a board that came and went; the watch's list
        // would hold its id as well.
        QCOMPARE(*mapped, QList<quint64>{box.Id});
    }

    void cleanupTestCase()
    {
        // The copy goes before the server it is shown on. Qt Test calls this slot even after a
        // failed initTestCase, and resetting an empty pointer does nothing.
        copy.reset();
        x.reset();
    }
};

// The test process opens no window of its own, so it needs no display; the windows belong to the
// programs it starts.
QTEST_GUILESS_MAIN(StartupTest)
#include "tst_startup.moc"
