// The history file on a real board: remembering hosts, a damaged file, saves that fail.
#include "support/BoardFixture.h"
#include "support/BoardPlay.h"
#include "support/StringItems.h"

#include <QTcpServer>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace {

// The last line gets its line end too, and an empty list gives empty text, so a section without
// entries adds nothing to the file.
QByteArray CrLfLines(const QList<QByteArray>& lines)
{
    QByteArray text;
    for (const QByteArray& line : lines)
        text += line + "\r\n";
    return text;
}

// Builds the history as the board writes it: three counter lines, then hosts, scores and spare
// lines. Scores are counted in pairs, so pass an even number. One host, the scores 934 and 502 and
// one spare line give the counters 1, 1, 1 followed by four lines.
QByteArray History(const QList<QByteArray>& hosts, const QList<QByteArray>& scores, const QList<QByteArray>& spare)
{
    return CrLfLines({QByteArray::number(hosts.size()), QByteArray::number(scores.size() / 2),
                      QByteArray::number(spare.size())}) +
           CrLfLines(hosts) + CrLfLines(scores) + CrLfLines(spare);
}

QList<QByteArray> Hosts(TGameBoard& board)
{
    return Items(board.eHost->Items());
}

// The player types a host and presses Connect, which remembers the host before the attempt
// starts. On port 0 the attempt fails at once, so no name is ever looked up.
void Remember(TGameBoard& board, const QByteArray& typed)
{
    GamePort = String("0");
    board.eHost->SetText(typed.toStdString());
    ClickButton(board.bConnect);
}

// The number in a name is its index in the list: a count of 3 gives prefix0, prefix1, prefix2. The
// expected lists below rely on this when they slice by position.
QList<QByteArray> Numbered(const char* prefix, int count)
{
    QList<QByteArray> names;
    for (int i = 0; i < count; ++i)
        names.append(prefix + QByteArray::number(i));
    return names;
}

// A few pages of tmpfs mounted over a directory for one test; root ignores permissions, but
// not a full or read-only file system.
class ScratchDisk {
public:
    // Does not throw when the mount is refused; the caller must ask Mounted() and can show
    // Failure(). Inside the body, path is the QString parameter and this->path the member holding
    // the bytes for the system calls.
    explicit ScratchDisk(const QString& path) : path(path.toLocal8Bit())
    {
        QDir().mkpath(path);
        if (::mount("tmpfs", this->path.constData(), "tmpfs", 0, "size=16k") == 0)
            mounted = true;
        else
            failure = QString("cannot mount a tmpfs here: %1").arg(std::strerror(errno));
    }
    // The test makes this directory its working directory, which would keep a plain unmount busy.
    // MNT_DETACH takes the mount out of the tree at once and lets the kernel finish when the last
    // use ends.
    ~ScratchDisk()
    {
        if (mounted)
            ::umount2(path.constData(), MNT_DETACH);
    }
    // A copy would unmount the same path a second time.
    ScratchDisk(const ScratchDisk&) = delete;
    ScratchDisk& operator=(const ScratchDisk&) = delete;

    bool Mounted() const { return mounted; }
    const QString& Failure() const { return failure; }

    // A remount changes the flags of the mount already at this path, so source and type can be
    // null. Turning it read-only fails while a file on it is open for writing, hence the result to
    // check.
    bool SetReadOnly(bool readOnly)
    {
        const unsigned long flags = MS_REMOUNT | (readOnly ? MS_RDONLY : 0);
        return ::mount(nullptr, path.constData(), nullptr, flags, "size=16k") == 0;
    }

    // Writes a filler file until the disk has no block left.
    bool Fill()
    {
        const int fd = ::open((path + "/filler").constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd < 0)
            return false;
        const QByteArray block(512, 'f');
        // A short write still returns more than zero and the loop goes on; it ends when write
        // fails.
        while (::write(fd, block.constData(), block.size()) > 0) {
        }
        // Read errno before close, which may overwrite it. Another error than ENOSPC means that
        // the disk is not full, and Fill() reports false.
        const bool full = errno == ENOSPC;
        ::close(fd);
        struct statvfs stats {};
        return full && ::statvfs(path.constData(), &stats) == 0 && stats.f_bavail == 0;
    }

    // Works because Fill() has closed its descriptor: the blocks of an unlinked file are given
    // back once nobody holds it open.
    bool Unfill() { return ::unlink((path + "/filler").constData()) == 0; }

private:
    QByteArray path;
    // Set after a successful mount, so the destructor does not detach a mount that this object did
    // not make.
    bool mounted = false;
    QString failure;
};

} // namespace

class RecordsTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls init() and cleanup() around each data row, so a row gets a harness of its own.
    void init() { harness = std::make_unique<BoardHarness>(); }
    void cleanup() { harness.reset(); }

    void firstHostStartsTheFile();
    void knownHostInOtherCaseChangesNothing_data();
    void knownHostInOtherCaseChangesNothing();
    void newHostGoesToTheTop_data();
    void newHostGoesToTheTop();
    void damagedFileStopsConstruction_data();
    void damagedFileStopsConstruction();
    void failedSaveLeavesTheOldFile_data();
    void failedSaveLeavesTheOldFile();

private:
    std::unique_ptr<BoardHarness> harness;
};

void RecordsTest::firstHostStartsTheFile()
{
    if (!harness->Build())
        return;
    TGameBoard& board = harness->Board();
    // Starting without a history is no error, and starting alone does not create the file.
    QVERIFY(!QFile::exists(harness->FilePath("lumaduel.dat")));

    Remember(board, "alpha.example");

    QCOMPARE(board.StatusBar1->SimpleText(), String("Connect Failed"));
    // The counters say one host, no scores and no spare lines; the one host follows.
    QCOMPARE(harness->ReadFile("lumaduel.dat"), QByteArray("1\r\n0\r\n0\r\nalpha.example\r\n"));
    QCOMPARE(Hosts(board), QList<QByteArray>{"alpha.example"});
    QCOMPARE(harness->Probe().NumHosts(), 1);
}

void RecordsTest::knownHostInOtherCaseChangesNothing_data()
{
    QTest::addColumn<QByteArray>("known");
    QTest::addColumn<QByteArray>("typed");

    QTest::newRow("same text") << QByteArray("Alpha.Example") << QByteArray("Alpha.Example");
    QTest::newRow("other case") << QByteArray("Alpha.Example") << QByteArray("aLPHA.eXAMPLE");
    // The bytes C4 and E4 are the two cases of one letter in Latin-1, so folding ASCII letters
    // alone would not match them. The letter after a hex escape must not be a hex digit, or it
    // would become part of the escape.
    QTest::newRow("8-bit letters") << QByteArray("\xC4rger.example") << QByteArray("\xE4RGER.EXAMPLE");
    QTest::newRow("second entry") << QByteArray("10.0.0.7") << QByteArray("10.0.0.7");
}

void RecordsTest::knownHostInOtherCaseChangesNothing()
{
    QFETCH(QByteArray, known);
    QFETCH(QByteArray, typed);
    // The known host stands second, so a board that moved it to the top would fail the comparison
    // of the lists.
    const QList<QByteArray> hosts{"first.example", known};
    harness->WriteFile("lumaduel.dat", History(hosts, {"934", "502"}, {"kept"}));
    if (!harness->Build())
        return;
    TGameBoard& board = harness->Board();
    // Whatever the file holds now must still be there if nothing was saved.
    const QByteArray sentinel = "untouched";
    // This has to come after Build(): the board reads the file while it is constructed, and this
    // text is no valid counter.
    harness->WriteFile("lumaduel.dat", sentinel);

    Remember(board, typed);

    QCOMPARE(Hosts(board), hosts);
    QCOMPARE(harness->ReadFile("lumaduel.dat"), sentinel);
}

void RecordsTest::newHostGoesToTheTop_data()
{
    QTest::addColumn<QList<QByteArray>>("hosts");
    QTest::addColumn<QList<QByteArray>>("remembered");

    const QList<QByteArray> ten = Numbered("host", 10);
    const QList<QByteArray> twelve = Numbered("host", 12);
    QTest::newRow("one host") << QList<QByteArray>{"old.example"}
                              << QList<QByteArray>{"new.example", "old.example"};
    // The list stays at ten: new.example, then host0 to host8; host9 is gone.
    QTest::newRow("ten hosts: the oldest drops out") << ten << QList<QByteArray>{"new.example"} + ten.first(9);
    // The index counts after the insertion. With new.example at 0, host9 sits at 10 and is
    // removed, while host10 and host11 stay. One entry goes for one that comes, so twelve remain
    // twelve and the list is not cut to ten.
    QTest::newRow("twelve by hand: index 10 drops out")
        << twelve << QList<QByteArray>{"new.example"} + twelve.first(9) + twelve.sliced(10);
}

void RecordsTest::newHostGoesToTheTop()
{
    QFETCH(QList<QByteArray>, hosts);
    QFETCH(QList<QByteArray>, remembered);
    const QList<QByteArray> scores{"934", "502", "710", "876"};
    // The empty line in the middle must survive the rewrite and be counted, giving 3 spare lines.
    const QList<QByteArray> spare{"first", "", "last"};
    harness->WriteFile("lumaduel.dat", History(hosts, scores, spare));
    if (!harness->Build())
        return;
    TGameBoard& board = harness->Board();
    // A list longer than ten is loaded whole; entries drop out when a host is added, not on
    // reading.
    QCOMPARE(Hosts(board), hosts);

    Remember(board, "new.example");

    QCOMPARE(Hosts(board), remembered);
    QCOMPARE(harness->ReadFile("lumaduel.dat"), History(remembered, scores, spare));
}

void RecordsTest::damagedFileStopsConstruction_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("message");

    QTest::newRow("second line x") << QByteArray("1\r\nx\r\n0\r\nhost\r\n") << "'x' is not a valid integer value";
    QTest::newRow("empty counter line") << QByteArray("\r\n0\r\n0\r\n") << "'' is not a valid integer value";
    QTest::newRow("three hosts counted, two there") << QByteArray("3\r\n0\r\n0\r\na\r\nb\r\n")
                                                    << "List index out of bounds";
    // Bare line feeds end lines as well: this text holds two counters, and asking for the third
    // goes past the end.
    QTest::newRow("fewer than three lines") << QByteArray("0\n0\n") << "List index out of bounds";
}

void RecordsTest::damagedFileStopsConstruction()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, message);
    harness->WriteFile("lumaduel.dat", content);
    // The file is read before the port is taken: with the port taken as well, what is wrong
    // with the file is what the player is told.
    QTcpServer taken;
    QVERIFY(taken.listen(QHostAddress::AnyIPv4, harness->port));

    // Stays empty if construction succeeds, and the comparison below then fails.
    QString raised;
    try {
        harness->Create();
    } catch (const Exception& error) {
        raised = QString::fromStdString(error.Message());
    }

    QCOMPARE(raised, message);
    QCOMPARE(harness->ReadFile("lumaduel.dat"), content);
}

void RecordsTest::failedSaveLeavesTheOldFile_data()
{
    QTest::addColumn<bool>("diskFull");
    QTest::addColumn<QString>("message");

    QTest::newRow("read-only directory") << false << "Cannot create file lumaduel.dat";
    QTest::newRow("disk full") << true << "Stream write error";
}

void RecordsTest::failedSaveLeavesTheOldFile()
{
    QFETCH(bool, diskFull);
    QFETCH(QString, message);
    const QString where = harness->FilePath("disk");
    const bool asRoot = ::geteuid() == 0;
    std::unique_ptr<ScratchDisk> disk;
    // Root passes permission checks, so as root both rows need the mount. An ordinary user can
    // manage the read-only row with chmod, but a full disk needs the mount in any case, and the
    // row is skipped where mounting is refused.
    if (asRoot || diskFull) {
        disk = std::make_unique<ScratchDisk>(where);
        if (!disk->Mounted())
            QSKIP(qPrintable(disk->Failure() + (asRoot ? "; as root, permissions alone do not stop a write"
                                                       : "; without one no disk can be made full")));
    } else {
        QVERIFY(QDir().mkpath(where));
    }
    // Enter the directory after the mount: a working directory taken earlier would still be the
    // one hidden underneath. The board opens lumaduel.dat relative to it, the same file the
    // harness writes as disk/lumaduel.dat.
    QDir::setCurrent(where);
    const QByteArray old = History({"alpha.example"}, {"934", "502"}, {"kept"});
    harness->WriteFile("disk/lumaduel.dat", old);
    if (!harness->Build())
        return;
    TGameBoard& board = harness->Board();

    // The disk is spoilt after the old file is written and the board has read it, so the save is
    // the step that fails.
    if (diskFull)
        QVERIFY(disk->Fill());
    else if (asRoot)
        QVERIFY(disk->SetReadOnly(true));
    else
        QVERIFY(::chmod(where.toLocal8Bit().constData(), 0555) == 0);

    Remember(board, "beta.example");

    // Play goes on: the attempt is made (and on port 0 fails at once). Once the handler is done,
    // the error box says why, and that the games are not kept, where, and what to do.
    QCOMPARE(board.StatusBar1->SimpleText(), String("Connect Failed"));
    QTRY_COMPARE(harness->messages.size(), std::size_t{1});
    QCOMPARE(harness->messages[0].Kind, TMessageKind::Error);
    QCOMPARE(QString::fromStdString(harness->messages[0].Text),
             message + "; games and hosts are not kept while " + QDir::current().absoluteFilePath("lumaduel.dat") +
                 " cannot be written: start LumaDuel with --history FILE to keep them in another file.");
    QCOMPARE(harness->ReadFile("disk/lumaduel.dat"), old);
    // Hidden files are listed too, so a partly written file left behind by the failed save would
    // show up under whatever name.
    QStringList left = QDir(where).entryList(QDir::Files | QDir::Hidden);
    left.removeAll("filler");
    QCOMPARE(left, QStringList{"lumaduel.dat"});
    // Memory keeps the new host although the file does not. The extra parentheses stop the macro
    // from splitting its arguments at the comma inside the braces.
    QCOMPARE(Hosts(board), (QList<QByteArray>{"beta.example", "alpha.example"}));

    // The next save fails too, without a word.
    Remember(board, "gamma.example");
    // The first box came after the handler had finished, so events must run before the count can
    // show that no second one follows.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    QCOMPARE(harness->messages.size(), std::size_t{1});
    QCOMPARE(harness->ReadFile("disk/lumaduel.dat"), old);

    if (diskFull)
        QVERIFY(disk->Unfill());
    else if (asRoot)
        QVERIFY(disk->SetReadOnly(false));
    else
        QVERIFY(::chmod(where.toLocal8Bit().constData(), 0755) == 0);
    // The next save that can write writes what memory holds, and says nothing.
    Remember(board, "delta.example");
    // The save writes the whole list from memory, so beta and gamma, whose own saves failed, reach
    // the file together with delta.
    QCOMPARE(harness->ReadFile("disk/lumaduel.dat"),
             History({"delta.example", "gamma.example", "beta.example", "alpha.example"}, {"934", "502"}, {"kept"}));
    QCoreApplication::processEvents();
    QCOMPARE(harness->messages.size(), std::size_t{1});
}

BOARD_TEST_MAIN(RecordsTest)
#include "tst_records.moc"
