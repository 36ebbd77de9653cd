// TStringList: how it reads and writes text files, and its index errors.
#include "classes/Exception.h"
#include "classes/StringList.h"
#include "support/KilledSave.h"
#include "support/StringItems.h"
#include "support/WorkingDirectory.h"

#include <sys/stat.h>

#include <functional>
#include <memory>
#include <random>

namespace {

// What a save of ours may leave beside lumaduel.dat when it is killed, and nothing else.
const QRegularExpression OurLeftover("\\Alumaduel\\.dat\\.unfinished-save-[0-9a-f]{16}\\z");

// Names a person may well give a copy of the file: none is ever taken for a leftover.
const QStringList UserFiles{"lumaduel.dat.backup",      "lumaduel.dat.202412", "lumaduel.dat.Backup",
                            "lumaduel.dat.copy01",      "lumaduel.dat.AbC123", "lumaduel.dat.keep",
                            "lumaduel.dat.unfinished-save-0123456789ABCDEF", "lumaduel.dat.unfinished-save-01234567",
                            "other.dat.unfinished-save-0123456789abcdef"};

// Runs the action and returns the message of the Exception it raises, or a null string if it
// raises none, which then fails the comparison with the expected text. Exceptions of other types
// pass through.
QString Raised(const std::function<void()>& action)
{
    try {
        action();
    } catch (const Exception& error) {
        return QString::fromStdString(error.Message());
    }
    return QString();
}

} // namespace

// Lets a std::function be a column type in test data. The macro has to stand at global scope,
// outside the unnamed namespace.
Q_DECLARE_METATYPE(std::function<void(TStringList&)>)
Q_DECLARE_METATYPE(KilledSave::Step)

class StringListTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void loadEndsLinesAtCrLfCrOrLf_data();
    void loadEndsLinesAtCrLfCrOrLf();
    void saveEndsEveryLineWithCrLf_data();
    void saveEndsEveryLineWithCrLf();
    void fileErrorsNameTheFile();
    void killedSaveLeavesTheOldFileWhole_data();
    void killedSaveLeavesTheOldFileWhole();
    void saveKeepsPermissionsAndLinks();
    void indexOutsideTheListRaises_data();
    void indexOutsideTheListRaises();
    void editsKeepEveryOtherItem();
    void indexOfIgnoresLetterCase();

private:
    // The tests name their files relative to the current directory, so a new temporary one for
    // each test or data row keeps their files apart.
    std::unique_ptr<TemporaryWorkingDirectory> dir;
};

void StringListTest::init()
{
    dir = std::make_unique<TemporaryWorkingDirectory>();
}

void StringListTest::cleanup()
{
    dir.reset();
}

void StringListTest::loadEndsLinesAtCrLfCrOrLf_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QList<QByteArray>>("lines");

    QTest::newRow("CR LF") << QByteArray("a\r\nb\r\n") << QList<QByteArray>{"a", "b"};
    QTest::newRow("LF") << QByteArray("a\nb\n") << QList<QByteArray>{"a", "b"};
    QTest::newRow("CR") << QByteArray("a\rb\r") << QList<QByteArray>{"a", "b"};
    QTest::newRow("mixed") << QByteArray("a\r\nb\nc\rd\n") << QList<QByteArray>{"a", "b", "c", "d"};
    // CR LF counts as one end only in that order. Here LF ends "a", and CR then ends an empty
    // line.
    QTest::newRow("LF then CR ends two lines") << QByteArray("a\n\rb") << QList<QByteArray>{"a", "", "b"};
    QTest::newRow("CR then CR LF ends two lines") << QByteArray("a\r\r\nb") << QList<QByteArray>{"a", "", "b"};
    QTest::newRow("last line without an end") << QByteArray("a\r\nb") << QList<QByteArray>{"a", "b"};
    // Traced: CR LF ends an empty item, LF another, CR ends "x", and the final CR LF ends one more
    // empty item.
    QTest::newRow("empty lines are items") << QByteArray("\r\n\nx\r\r\n") << QList<QByteArray>{"", "", "x", ""};
    QTest::newRow("empty file") << QByteArray() << QList<QByteArray>{};
    // The 11 bytes include the NUL. Reading stops there, so "b" is kept as a last line without an
    // end, and "c" and "d" are lost.
    QTest::newRow("NUL ends the text") << QByteArray("a\r\nb\0c\r\nd\r\n", 11) << QList<QByteArray>{"a", "b"};
    // Nothing comes before the NUL, which gives no item at all, not one empty item.
    QTest::newRow("NUL first") << QByteArray("\0a\r\n", 4) << QList<QByteArray>{};
    QTest::newRow("8-bit bytes") << QByteArray("\xE4\xF6\x80\xFF\r\n\x7F") << QList<QByteArray>{"\xE4\xF6\x80\xFF", "\x7F"};
}

void StringListTest::loadEndsLinesAtCrLfCrOrLf()
{
    QFETCH(QByteArray, content);
    QFETCH(QList<QByteArray>, lines);
    QFile file("lumaduel.dat");
    // Opened without the Text flag, so the line ends under test reach the disk unchanged.
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(content), content.size());
    // Closing flushes the bytes before the list reads the file by name.
    file.close();

    TStringList list;
    // Loading must replace this item, not add to it.
    list.Add("left over from before");
    list.LoadFromFile("lumaduel.dat");
    QCOMPARE(Items(list), lines);
}

void StringListTest::saveEndsEveryLineWithCrLf_data()
{
    QTest::addColumn<QList<QByteArray>>("lines");
    QTest::addColumn<QByteArray>("content");

    QTest::newRow("two lines") << QList<QByteArray>{"a", "b"} << QByteArray("a\r\nb\r\n");
    // One empty item and no items stay distinct in the file: two bytes against none.
    QTest::newRow("one empty line") << QList<QByteArray>{""} << QByteArray("\r\n");
    QTest::newRow("no lines") << QList<QByteArray>{} << QByteArray();
    QTest::newRow("8-bit bytes") << QList<QByteArray>{"\xE4\xFF", "\x80"} << QByteArray("\xE4\xFF\r\n\x80\r\n");
}

void StringListTest::saveEndsEveryLineWithCrLf()
{
    QFETCH(QList<QByteArray>, lines);
    QFETCH(QByteArray, content);
    QFile old("lumaduel.dat");
    QVERIFY(old.open(QIODevice::WriteOnly));
    // Longer than any of the new contents, so a save that overwrote the start without truncating
    // would leave a visible tail.
    old.write("a longer old content that must be gone entirely\r\n");
    old.close();

    TStringList list;
    for (const QByteArray& line : lines)
        list.Add(line.toStdString());
    list.SaveToFile("lumaduel.dat");

    QFile file("lumaduel.dat");
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), content);
    // Hidden files are listed too, so a temporary file left by a successful save would show.
    QCOMPARE(QDir().entryList(QDir::Files | QDir::Hidden), QStringList{"lumaduel.dat"});
}

void StringListTest::fileErrorsNameTheFile()
{
    TStringList list;
    // The temporary directory is still empty, so there is no file to open.
    QCOMPARE(Raised([&] { list.LoadFromFile("lumaduel.dat"); }), QString("Cannot open file lumaduel.dat"));

    // A directory in the file's place cannot be replaced, not even by root.
    QVERIFY(QDir().mkdir("lumaduel.dat"));
    list.Add("x");
    QCOMPARE(Raised([&] { list.SaveToFile("lumaduel.dat"); }), QString("Cannot create file lumaduel.dat"));
    QVERIFY(QFileInfo("lumaduel.dat").isDir());
    // rmdir removes only an empty directory, so this also shows that the failed save left nothing
    // inside.
    QVERIFY(QDir().rmdir("lumaduel.dat"));
}

void StringListTest::killedSaveLeavesTheOldFileWhole_data()
{
    QTest::addColumn<bool>("unnamedFiles");
    QTest::addColumn<KilledSave::Step>("step");
    // How many files of our temporary name the save leaves.
    QTest::addColumn<int>("leftovers");

    using KilledSave::Step;
    // An unnamed file has no directory entry and vanishes with its process, so nothing is left
    // until it has been given a name. A named file is there from the start, so a kill while
    // writing already leaves one.
    QTest::newRow("unnamed file, killed while writing") << true << Step::Writing << 0;
    QTest::newRow("unnamed file, killed before naming it") << true << Step::Naming << 0;
    QTest::newRow("unnamed file, killed before the rename") << true << Step::Renaming << 1;
    // The one row in which the save completes, and so the one that expects the new content.
    QTest::newRow("named file, saved") << false << Step::None << 0;
    QTest::newRow("named file, killed while writing") << false << Step::Writing << 1;
    QTest::newRow("named file, killed before the rename") << false << Step::Renaming << 1;
}

// Wherever a save is killed, the file holds the old content or the new, whole; what is left
// beside it has our own name and goes at the next clean-up, and the user's files stay.
void StringListTest::killedSaveLeavesTheOldFileWhole()
{
    QFETCH(bool, unnamedFiles);
    QFETCH(KilledSave::Step, step);
    QFETCH(int, leftovers);
    if (unnamedFiles) {
        // O_TMPFILE works only where the file system supports it. The probe tries it in the
        // directory the save will use and skips the row if it fails.
        const int probe = ::open(".", O_TMPFILE | O_WRONLY, 0600);
        if (probe < 0)
            QSKIP("this file system has no unnamed files");
        ::close(probe);
    }
    const QByteArray old = "1\r\n0\r\n0\r\nalpha.example\r\n";
    // Differs from the old content in its first byte and in its length, so a mixture of the two
    // would match neither.
    const String fresh = "2\r\n0\r\n0\r\nbeta.example\r\nalpha.example\r\n";
    dir->WriteFile("lumaduel.dat", old);
    // Each file holds its own name, so the last check can tell if one was overwritten or swapped.
    for (const QString& name : UserFiles)
        dir->WriteFile(name, name.toLatin1());

    QString why;
    QVERIFY2(KilledSave::Save("lumaduel.dat", fresh, step, unnamedFiles, why), qPrintable(why));
    QCOMPARE(dir->ReadFile("lumaduel.dat"), step == KilledSave::Step::None ? QByteArray::fromStdString(fresh) : old);
    QStringList left = QDir().entryList(QDir::Files | QDir::Hidden);
    // removeOne checks that the file is there and takes it off the list in one step; what remains
    // can only be the save's own leftovers.
    for (const QString& name : UserFiles + QStringList{"lumaduel.dat"})
        QVERIFY2(left.removeOne(name), qPrintable(name + " is gone"));
    QCOMPARE(left.size(), leftovers);
    for (const QString& name : left) {
        QVERIFY2(OurLeftover.match(name).hasMatch(), qPrintable(name));
        // Before the rename the temporary file must already be complete. After a kill while
        // writing its content is left open, so it is not compared.
        if (step == KilledSave::Step::Renaming)
            QCOMPARE(dir->ReadFile(name), QByteArray::fromStdString(fresh));
    }

    RemoveSaveLeftovers("lumaduel.dat");
    QStringList kept = UserFiles + QStringList{"lumaduel.dat"};
    // UserFiles is not in alphabetical order, while the directory listing is sorted by name.
    kept.sort();
    QCOMPARE(QDir().entryList(QDir::Files | QDir::Hidden, QDir::Name), kept);
    for (const QString& name : UserFiles)
        QCOMPARE(dir->ReadFile(name), name.toLatin1());
}

// The new file takes the old one's permissions, and a symbolic link in the file's place stays
// a link to the file that is written.
void StringListTest::saveKeepsPermissionsAndLinks()
{
    dir->WriteFile("real.dat", "old\r\n");
    // Set explicitly, so that the check below does not depend on the umask.
    QCOMPARE(::chmod("real.dat", 0640), 0);
    QCOMPARE(::symlink("real.dat", "lumaduel.dat"), 0);
    SaveTextFile("lumaduel.dat", "new\r\n");
    QVERIFY(QFileInfo("lumaduel.dat").isSymLink());
    // Read through the real name: replacing the link by a plain file would leave "old" here.
    QCOMPARE(dir->ReadFile("real.dat"), QByteArray("new\r\n"));
    struct stat saved {};
    QCOMPARE(::stat("real.dat", &saved), 0);
    // st_mode also holds the file type; the mask leaves the permission bits.
    QCOMPARE(saved.st_mode & 07777, mode_t(0640));
    // The System flag also lists links that lead nowhere, so a broken leftover link would not be
    // missed.
    QCOMPARE(QDir().entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name),
             (QStringList{"lumaduel.dat", "real.dat"}));
}

void StringListTest::indexOutsideTheListRaises_data()
{
    // The list under test has two items, so reading and deleting accept 0 and 1, while inserting
    // also accepts 2, the end. That is why the insert row uses 3 and the others 2.
    QTest::addColumn<std::function<void(TStringList&)>>("action");

    QTest::newRow("item -1") << std::function<void(TStringList&)>([](TStringList& l) { l.Strings(-1); });
    QTest::newRow("item Count") << std::function<void(TStringList&)>([](TStringList& l) { l.Strings(2); });
    QTest::newRow("insert -1") << std::function<void(TStringList&)>([](TStringList& l) { l.Insert(-1, "x"); });
    QTest::newRow("insert Count+1") << std::function<void(TStringList&)>([](TStringList& l) { l.Insert(3, "x"); });
    QTest::newRow("delete Count") << std::function<void(TStringList&)>([](TStringList& l) { l.Delete(2); });
}

void StringListTest::indexOutsideTheListRaises()
{
    QFETCH(std::function<void(TStringList&)>, action);
    TStringList list;
    list.Add("a");
    list.Add("b");
    QCOMPARE(Raised([&] { action(list); }), QString("List index out of bounds"));
    // A refused call must leave the items as they were.
    QCOMPARE(Items(list), (QList<QByteArray>{"a", "b"}));
}

// The items are kept back to back, so every edit moves the ones behind it: a seeded run of
// adds, inserts, deletes and appends of items of every length, the empty one included, is
// checked against a plain list after each step.
void StringListTest::editsKeepEveryOtherItem()
{
    // The fixed seed repeats the same edits in each run, so a failing step can be replayed.
    std::mt19937 random(20261222);
    // Gives 0 to n - 1, and n must not be 0. The remainder is used because the standard fixes the
    // generator's numbers but not those of its distributions.
    const auto below = [&](int n) { return int(random() % unsigned(n)); };
    TStringList list;
    QList<QByteArray> model;
    for (int step = 0; step < 3000; ++step) {
        // The step number repeated zero to three times: step 12 gives "", "12", "1212" or
        // "121212".
        const QByteArray item = QByteArray::number(step).repeated(below(4));
        const int count = int(model.size());
        QString done;
        // Up to 40 items the three choices are equally likely and the list tends to grow. Beyond
        // that, 3 and 4 are possible too and both delete, which keeps it near that size.
        switch (below(count > 40 ? 5 : 3)) {
        case 0:
            list.Add(item.toStdString());
            model.append(item);
            done = "add";
            break;
        case 1: {
            // One more than the count, since inserting at the end is allowed.
            const int at = below(count + 1);
            list.Insert(at, item.toStdString());
            model.insert(at, item);
            done = QString("insert at %1").arg(at);
            break;
        }
        case 2:
            // One time in four this appends a second list, whose last item is empty; otherwise it
            // falls through to a delete.
            if (count > 0 && below(4) == 0) {
                TStringList tail;
                tail.Add(item.toStdString());
                tail.Add("");
                list.AddStrings(tail);
                model << item << QByteArray();
                done = "append two";
                break;
            }
            [[fallthrough]];
        default:
            // Nothing can be deleted from an empty list, and below(0) would divide by zero.
            // Nothing has changed, so the comparison is skipped as well.
            if (count == 0)
                continue;
            const int at = below(count);
            list.Delete(at);
            model.removeAt(at);
            done = QString("delete at %1").arg(at);
            break;
        }
        QVERIFY2(Items(list) == model, qPrintable(QString("step %1: %2").arg(step).arg(done)));
    }
    list.Clear();
    QCOMPARE(list.Count(), 0);
    // Adding after Clear shows that no position from the old items is still in use.
    list.Add("after");
    QCOMPARE(Items(list), QList<QByteArray>{"after"});
}

void StringListTest::indexOfIgnoresLetterCase()
{
    TStringList list;
    for (const char* item : {"", "alpha", "Beta", "beta", "GAMMA"})
        list.Add(item);
    // "Beta" at 2 comes before the exact match at 3: the first item equal without regard to case
    // wins.
    QCOMPARE(list.IndexOf("beta"), 2);
    QCOMPARE(list.IndexOf("gamma"), 4);
    // The empty string matches the empty item and is not taken as the start of another.
    QCOMPARE(list.IndexOf(""), 0);
    QCOMPARE(list.IndexOf("delta"), -1);
}

QTEST_APPLESS_MAIN(StringListTest)
#include "tst_stringlist.moc"
