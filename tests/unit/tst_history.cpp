// The history file's layout: reading counters and sections, and writing them back.
#include "classes/Exception.h"
#include "records/HistoryFile.h"
#include "support/StringItems.h"
#include "support/WorkingDirectory.h"

#include <memory>

// Most tests write raw bytes under HistoryFileName and run them through ReadTextFile and
// ReadHistory; the save test goes on through HistoryText and SaveTextFile. The merge test works on
// histories built in memory and touches no file.
class HistoryTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void loadsAndSavesBackWithCrLf_data();
    void loadsAndSavesBackWithCrLf();
    void readsCountedSections_data();
    void readsCountedSections();
    void damagedFileRaises_data();
    void damagedFileRaises();
    void mergeKeepsWhatIsOnDisk_data();
    void mergeKeepsWhatIsOnDisk();

private:
    // Writes the bytes as given, with no change of line ends, which the rows on CR, LF and CR LF
    // rely on. It needs the directory that init makes.
    void WriteFile(const QByteArray& content) { dir->WriteFile(HistoryFileName, content); }
    QByteArray ReadFile() { return dir->ReadFile(HistoryFileName); }

    // Owned by the fixture and replaced for each row, so no history file is left over from the row
    // before.
    std::unique_ptr<TemporaryWorkingDirectory> dir;
};

// Qt Test calls this before each row of each test, not once for the class.
void HistoryTest::init()
{
    dir = std::make_unique<TemporaryWorkingDirectory>();
}

// Ends the directory's life before the next init. Assigning over a live one would build the new
// object first and destroy the old one after it.
void HistoryTest::cleanup()
{
    dir.reset();
}

namespace {

// A history as the file would hold it: hosts, results two lines a game, the last section.
THistory HistoryOf(const QList<QByteArray>& hosts, const QList<QByteArray>& scores, const QList<QByteArray>& spare)
{
    const auto lines = [](const QList<QByteArray>& items) {
        TStringList list;
        for (const QByteArray& item : items)
            list.Add(item.toStdString());
        return list;
    };
    THistory history;
    history.Hosts = lines(hosts);
    history.Results = TResults(lines(scores));
    history.Spare = lines(spare);
    // The counters are taken from the lists themselves, so a history built here always agrees with
    // its own sections.
    history.Counters = {history.Hosts.Count(), history.Results.Count(), history.Spare.Count()};
    return history;
}

// The words of a text, as the table below writes its lists.
QList<QByteArray> Words(const QString& text)
{
    // Splitting an empty text gives one empty word. Removing the empty words turns "" into an
    // empty list, which the rows below use for no hosts or no games.
    QList<QByteArray> words = text.toLatin1().split(' ');
    words.removeAll(QByteArray());
    return words;
}

} // namespace

void HistoryTest::mergeKeepsWhatIsOnDisk_data()
{
    QTest::addColumn<QString>("diskHosts");
    QTest::addColumn<QString>("diskScores");
    QTest::addColumn<QString>("newGames");
    QTest::addColumn<QString>("newHosts");
    QTest::addColumn<QString>("hosts");
    QTest::addColumn<QString>("scores");

    // Scores are own time, opponent's time, newest game first; new games and hosts oldest first.
    QTest::newRow("nothing new") << "b a" << "300 301" << "" << "" << "b a" << "300 301";
    // The file holds games 300/301 and 100/101, and this copy adds 200/201. The new game goes on
    // top, and both games on disk stay below it in their order.
    QTest::newRow("another copy's game stays below this one's")
        << "a" << "300 301 100 101" << "200 201" << "" << "a" << "200 201 300 301 100 101";
    // 200/201 was played first and 210/211 after it, so adding them in turn leaves 210/211 on top.
    QTest::newRow("several new games, newest on top")
        << "" << "100 101" << "200 201 210 211" << "" << "" << "210 211 200 201 100 101";
    QTest::newRow("a new host goes on top of the file's") << "b a" << "" << "" << "c" << "c b a" << "";
    // Host names are compared without regard to case. The file's spelling stays and no second
    // entry is added.
    QTest::newRow("a host the file has already, in other letters")
        << "Alpha.Example b" << "" << "" << "alpha.example" << "Alpha.Example b" << "";
    QTest::newRow("hosts remembered in turn, the last on top") << "a" << "" << "" << "b c" << "c b a" << "";
    // The new host takes the top place and pushes h10 off the end, so ten remain.
    QTest::newRow("ten at most") << "h1 h2 h3 h4 h5 h6 h7 h8 h9 h10" << "" << "" << "n"
                                 << "n h1 h2 h3 h4 h5 h6 h7 h8 h9" << "";
}

void HistoryTest::mergeKeepsWhatIsOnDisk()
{
    QFETCH(QString, diskHosts);
    QFETCH(QString, diskScores);
    QFETCH(QString, newGames);
    QFETCH(QString, newHosts);
    QFETCH(QString, hosts);
    QFETCH(QString, scores);
    std::vector<TResult> games;
    const QList<QByteArray> times = Words(newGames);
    // Takes the times two by two, own time first. The i + 1 test also leaves out a last time that
    // has no partner.
    for (qsizetype i = 0; i + 1 < times.size(); i += 2)
        games.push_back({times[i].toStdString(), times[i + 1].toStdString()});
    std::vector<String> remembered;
    for (const QByteArray& host : Words(newHosts))
        remembered.push_back(host.toStdString());

    // The last section gets one line, "kept", which no row mentions, to show that a merge carries
    // it over unchanged.
    const THistory merged = MergeHistory(HistoryOf(Words(diskHosts), Words(diskScores), {"kept"}), games, remembered);
    QCOMPARE(Items(merged.Hosts), Words(hosts));
    QCOMPARE(Items(merged.Results.Lines()), Words(scores));
    QCOMPARE(Items(merged.Spare), QList<QByteArray>{"kept"});
    // The counters say how many lines each section takes when the file is read again, so they must
    // follow the merged lists and not those from disk.
    QCOMPARE(merged.Counters.NumHosts, merged.Hosts.Count());
    QCOMPARE(merged.Counters.NumGames, merged.Results.Count());
    QCOMPARE(merged.Counters.NumSpare, 1);
}

void HistoryTest::loadsAndSavesBackWithCrLf_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QByteArray>("saved");

    // Two hosts, two games, a last section with an empty line and 8-bit text in it.
    const QByteArray canonical = "2\r\n2\r\n3\r\nbeta.example\r\n10.0.0.7\r\n934\r\n502\r\n0042\r\n 42\r\n"
                                 "kept\r\n\r\n\xE9t\xE9\r\n";
    QTest::newRow("CR LF") << canonical << canonical;
    // replace works in place, so it is given a copy and canonical stays intact for the rows after
    // it.
    QTest::newRow("LF") << QByteArray(canonical).replace("\r\n", "\n") << canonical;
    QTest::newRow("CR") << QByteArray(canonical).replace("\r\n", "\r") << canonical;
    // Cuts the last CR LF. The last line still counts, and saving puts its line end back.
    QTest::newRow("no final line end") << canonical.chopped(2) << canonical;
    // Lines past those the counters cover are not read into a section, so saving drops them.
    QTest::newRow("lines after the counted ones")
        << canonical + "extra\r\nmore\r\n" << canonical;
    // The -2 is saved as 0. The game's two lines stay where they were, right after the counters.
    QTest::newRow("negative host count") << QByteArray("-2\r\n1\r\n0\r\n934\r\n502\r\n")
                                         << QByteArray("0\r\n1\r\n0\r\n934\r\n502\r\n");
    QTest::newRow("negative game count") << QByteArray("1\r\n-3\r\n1\r\nh\r\ns\r\n")
                                         << QByteArray("1\r\n0\r\n1\r\nh\r\ns\r\n");
}

// The file is read and then overwritten under the same name, with nothing changed in between. The
// comparison is on raw bytes, so a wrong line end fails as surely as a wrong line.
void HistoryTest::loadsAndSavesBackWithCrLf()
{
    QFETCH(QByteArray, content);
    QFETCH(QByteArray, saved);
    WriteFile(content);

    const THistory history = ReadHistory(ReadTextFile(HistoryFileName, HistoryFileLimit));
    SaveTextFile(HistoryFileName, HistoryText(history.Counters, history.Hosts, history.Results, history.Spare));

    QCOMPARE(ReadFile(), saved);
}

void HistoryTest::readsCountedSections_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QList<int>>("counters");
    QTest::addColumn<QList<QByteArray>>("hosts");
    QTest::addColumn<QList<QByteArray>>("scores");
    QTest::addColumn<QList<QByteArray>>("spare");

    // One host takes one line and two games take the next four, since a game's own time and the
    // opponent's each have a line.
    QTest::newRow("one host, two games") << QByteArray("1\r\n2\r\n0\r\nhost\r\n934\r\n502\r\n710\r\n876\r\n")
                                         << QList<int>{1, 2, 0} << QList<QByteArray>{"host"}
                                         << QList<QByteArray>{"934", "502", "710", "876"} << QList<QByteArray>{};
    QTest::newRow("LF") << QByteArray("1\n1\n1\nh\n1\n2\ns\n") << QList<int>{1, 1, 1} << QList<QByteArray>{"h"}
                        << QList<QByteArray>{"1", "2"} << QList<QByteArray>{"s"};
    QTest::newRow("CR") << QByteArray("1\r1\r1\rh\r1\r2\rs\r") << QList<int>{1, 1, 1} << QList<QByteArray>{"h"}
                        << QList<QByteArray>{"1", "2"} << QList<QByteArray>{"s"};
    // The length is passed because a QByteArray made from the literal alone would stop at the NUL.
    // The reader stops there itself: the host comes out as "ho" and "st" is lost.
    QTest::newRow("NUL inside a host") << QByteArray("1\r\n0\r\n0\r\nho\0st\r\n", 15) << QList<int>{1, 0, 0}
                                       << QList<QByteArray>{"ho"} << QList<QByteArray>{} << QList<QByteArray>{};
    QTest::newRow("no final line end") << QByteArray("0\r\n1\r\n0\r\n934\r\n502") << QList<int>{0, 1, 0}
                                       << QList<QByteArray>{} << QList<QByteArray>{"934", "502"}
                                       << QList<QByteArray>{};
    QTest::newRow("lines after the counted ones") << QByteArray("1\r\n0\r\n0\r\nh\r\nextra\r\n")
                                                  << QList<int>{1, 0, 0} << QList<QByteArray>{"h"}
                                                  << QList<QByteArray>{} << QList<QByteArray>{};
    // Blanks around a name are kept, and an empty line is an entry like any other, as a host and
    // in the last section.
    QTest::newRow("lines taken as they are") << QByteArray("2\r\n0\r\n2\r\n Host \r\n\r\n\r\n  x\r\n")
                                             << QList<int>{2, 0, 2} << QList<QByteArray>{" Host ", ""}
                                             << QList<QByteArray>{} << QList<QByteArray>{"", "  x"};
    // A negative counter reads as 0 and takes no lines, so nothing is read from the counters.
    QTest::newRow("negative hosts") << QByteArray("-2\r\n1\r\n0\r\n934\r\n502\r\n") << QList<int>{0, 1, 0}
                                    << QList<QByteArray>{} << QList<QByteArray>{"934", "502"}
                                    << QList<QByteArray>{};
    QTest::newRow("negative games") << QByteArray("1\r\n-3\r\n1\r\nh\r\ns\r\n") << QList<int>{1, 0, 1}
                                    << QList<QByteArray>{"h"} << QList<QByteArray>{} << QList<QByteArray>{"s"};
    QTest::newRow("negative last section") << QByteArray("0\r\n0\r\n-5\r\n") << QList<int>{0, 0, 0}
                                           << QList<QByteArray>{} << QList<QByteArray>{} << QList<QByteArray>{};
    // The lowest 32-bit value has no positive counterpart, so a reader that negates a counter
    // would overflow on it. All three must come out as 0, with the extra line left unread.
    QTest::newRow("lowest counters") << QByteArray("-2147483648\r\n-1\r\n-2147483648\r\nextra\r\n")
                                     << QList<int>{0, 0, 0} << QList<QByteArray>{} << QList<QByteArray>{}
                                     << QList<QByteArray>{};
}

void HistoryTest::readsCountedSections()
{
    QFETCH(QByteArray, content);
    QFETCH(QList<int>, counters);
    QFETCH(QList<QByteArray>, hosts);
    QFETCH(QList<QByteArray>, scores);
    QFETCH(QList<QByteArray>, spare);
    WriteFile(content);

    const THistory history = ReadHistory(ReadTextFile(HistoryFileName, HistoryFileLimit));

    // The extra parentheses keep the commas inside the braces from being taken as separators
    // between the macro's arguments.
    QCOMPARE((QList<int>{history.Counters.NumHosts, history.Counters.NumGames, history.Counters.NumSpare}),
             counters);
    QCOMPARE(Items(history.Hosts), hosts);
    QCOMPARE(Items(history.Results.Lines()), scores);
    QCOMPARE(Items(history.Spare), spare);
}

void HistoryTest::damagedFileRaises_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("message");

    const QString outOfBounds = "List index out of bounds";
    QTest::newRow("empty file") << QByteArray() << outOfBounds;
    QTest::newRow("fewer than three lines") << QByteArray("0\r\n0\r\n") << outOfBounds;
    QTest::newRow("too few hosts") << QByteArray("3\r\n0\r\n0\r\na\r\nb\r\n") << outOfBounds;
    // Two games need four lines and there are three, so a game with half its times is refused and
    // not cut short.
    QTest::newRow("too few results") << QByteArray("0\r\n2\r\n0\r\n1\r\n2\r\n3\r\n") << outOfBounds;
    QTest::newRow("too few last-section lines") << QByteArray("0\r\n0\r\n2\r\ns\r\n") << outOfBounds;
    // Text ends at the NUL, so the one host line the counter promises is not there.
    QTest::newRow("NUL before the counted lines end") << QByteArray("1\r\n0\r\n0\r\n\0host\r\n", 15)
                                                      << outOfBounds;
    // 2 x games and the sums of the counters would wrap in 32 bits; they must not.
    QTest::newRow("games beyond half the range") << QByteArray("0\r\n1073741824\r\n0\r\n") << outOfBounds;
    QTest::newRow("highest counters") << QByteArray("2147483647\r\n2147483647\r\n2147483647\r\nh\r\n")
                                      << outOfBounds;
    QTest::newRow("counter x") << QByteArray("1\r\nx\r\n0\r\nh\r\n") << "'x' is not a valid integer value";
    // An empty counter line is an error and does not read as 0, unlike a negative one.
    QTest::newRow("empty counter line") << QByteArray("0\r\n\r\n0\r\n") << "'' is not a valid integer value";
    QTest::newRow("first bad counter named") << QByteArray("y\r\nx\r\n") << "'y' is not a valid integer value";
    // The bad second counter is reported although the third is missing, so counters are converted
    // one at a time, in order, before the lack of a line is noticed.
    QTest::newRow("bad counter before a missing one") << QByteArray("0\r\nx") << "'x' is not a valid integer value";
}

void HistoryTest::damagedFileRaises()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, message);
    WriteFile(content);

    // Read outside the try block, so a failure to open or read the file cannot pass for the
    // exception a row expects.
    const String text = ReadTextFile(HistoryFileName, HistoryFileLimit);
    try {
        ReadHistory(text);
        // Reached only when ReadHistory accepts the damaged text. QFAIL records the failure and
        // returns.
        QFAIL("no exception");
    } catch (const Exception& error) {
        QCOMPARE(QString::fromStdString(error.Message()), message);
    }
}

QTEST_APPLESS_MAIN(HistoryTest)
#include "tst_history.moc"
