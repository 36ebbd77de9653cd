// TWorkQueue: pieces run in order off the window's thread, their ends come back on it, errors
// reach the guard, and freeing the queue finishes what was posted.
#include "classes/StringList.h"
#include "classes/WorkQueue.h"
#include "support/Application.h"
#include "support/WorkingDirectory.h"

#include <QThread>

#include <memory>
#include <thread>
#include <vector>

class WorkQueueTest : public QObject {
    Q_OBJECT

private slots:
    void piecesRunInOrderAndEndOnTheWindowsThread();
    void errorInAPieceGoesToTheGuard();
    void freeingTheQueueFinishesEveryPiece_data();
    void freeingTheQueueFinishesEveryPiece();
};

void WorkQueueTest::piecesRunInOrderAndEndOnTheWindowsThread()
{
    TWorkQueue queue(nullptr);
    auto ran = std::make_shared<std::vector<int>>();
    auto workThreads = std::make_shared<std::vector<std::thread::id>>();
    std::vector<int> ended;
    std::vector<QThread*> endThreads;
    constexpr int Pieces = 100;
    for (int i = 0; i < Pieces; ++i)
        queue.Post(
            [i, ran, workThreads] {
                ran->push_back(i);
                workThreads->push_back(std::this_thread::get_id());
            },
            [i, &ended, &endThreads] {
                ended.push_back(i);
                endThreads.push_back(QThread::currentThread());
            });
    queue.Finish();
    std::vector<int> inOrder(Pieces);
    for (int i = 0; i < Pieces; ++i)
        inOrder[std::size_t(i)] = i;
    QCOMPARE(*ran, inOrder);
    QCOMPARE(ended, inOrder);
    for (const std::thread::id id : *workThreads)
        QVERIFY(id != std::this_thread::get_id());
    for (QThread* thread : endThreads)
        QCOMPARE(thread, QThread::currentThread());

    // A piece posted after Finish runs and ends as well, through the event loop.
    bool later = false;
    queue.Post([] {}, [&later] { later = true; });
    QTRY_VERIFY(later);
}

void WorkQueueTest::errorInAPieceGoesToTheGuard()
{
    std::vector<CapturedMessage> messages;
    const MessageCapture capture(messages);
    TWorkQueue queue(nullptr);
    bool failedEnded = false;
    bool nextEnded = false;
    queue.Post([] { throw Exception("Cannot create file lumaduel.dat"); }, [&failedEnded] { failedEnded = true; });
    queue.Post([] {}, [&nextEnded] { nextEnded = true; });
    queue.Finish();
    QVERIFY(!failedEnded);
    QVERIFY(nextEnded);
    QCOMPARE(messages.size(), std::size_t{1});
    QCOMPARE(messages[0].Kind, TMessageKind::Error);
    QCOMPARE(QString::fromStdString(messages[0].Text), "Cannot create file lumaduel.dat.");
}

void WorkQueueTest::freeingTheQueueFinishesEveryPiece_data()
{
    QTest::addColumn<int>("pieces");
    QTest::newRow("one save") << 1;
    QTest::newRow("many saves in a row") << 30;
}

// Each piece saves the file with one more line; the queue is freed at once, as the window is
// when it closes after a game: every save lands, in order, and no end is called after.
void WorkQueueTest::freeingTheQueueFinishesEveryPiece()
{
    QFETCH(int, pieces);
    TemporaryWorkingDirectory dir;
    bool ended = false;
    {
        TWorkQueue queue(nullptr);
        for (int i = 0; i < pieces; ++i)
            queue.Post(
                [i] {
                    String content;
                    for (int line = 0; line <= i; ++line)
                        content += std::to_string(line) + "\r\n";
                    SaveTextFile("saved.dat", content);
                },
                [&ended] { ended = true; });
    }
    QByteArray expected;
    for (int line = 0; line < pieces; ++line)
        expected += QByteArray::number(line) + "\r\n";
    QCOMPARE(dir.ReadFile("saved.dat"), expected);
    QCoreApplication::processEvents();
    QVERIFY(!ended);
}

APPLICATION_TEST_MAIN(WorkQueueTest)
#include "tst_workqueue.moc"
