// The board window right after start: its controls, texts, states and colours.
#include "board/BoardFixture.h"

class WindowTest : public QObject {
    Q_OBJECT

private slots:
    void init() { harness = std::make_unique<BoardHarness>(); }
    void cleanup() { harness.reset(); }

    void startsEmptyAndUnconnected();

private:
    std::unique_ptr<BoardHarness> harness;
};

void WindowTest::startsEmptyAndUnconnected()
{
    TGameBoard& board = harness->Create();
    QCOMPARE(board.StatusBar1->SimpleText(), String());
    QVERIFY(board.bConnect->Enabled());
    QVERIFY(!board.bSend->Enabled());
}

BOARD_TEST_MAIN(WindowTest)
#include "tst_window.moc"
