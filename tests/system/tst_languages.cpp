// LumaDuel in German and French as a screen reader finds it: the window, a box and --help show
// no English text of the catalogue; in an English or C locale they show the texts as written.
#include "system/ScreenReader.h"

#include <QRegularExpression>
#include <QXmlStreamReader>

using namespace SystemTest;

namespace {

// A catalogue of translations/: each source text with its translation (the first form of one
// that counts).
struct Catalogue {
    QStringList Sources;
    QHash<QString, QString> Translations;

    QString Of(const QString& source) const { return Translations.value(source); }
};

Catalogue ReadCatalogue(const QString& language)
{
    Catalogue catalogue;
    QFile file(QStringLiteral(LUMADUEL_TRANSLATIONS_DIR "/lumaduel_%1.ts").arg(language));
    if (!file.open(QIODevice::ReadOnly))
        return catalogue;
    QXmlStreamReader xml(&file);
    QString source;
    while (xml.readNextStartElement() || !xml.atEnd()) {
        if (!xml.isStartElement())
            continue;
        if (xml.name() == QLatin1String("source")) {
            source = xml.readElementText();
            catalogue.Sources << source;
        } else if (xml.name() == QLatin1String("translation") || xml.name() == QLatin1String("numerusform")) {
            const QString text = xml.readElementText(QXmlStreamReader::IncludeChildElements);
            if (!catalogue.Translations.contains(source) && !text.isEmpty())
                catalogue.Translations[source] = text;
        }
    }
    return catalogue;
}

// Names that read the same in every language.
const QStringList SameEverywhere = {"LumaDuel", "OK", ">>>", "<<<"};
// Qt's own English that Qt's catalogue translates: the headings of --help.
const QStringList QtEnglish = {"Usage:", "Options:", "Arguments:", "Displays version information."};

const QRegularExpression Marker("%(n|[1-9][0-9]?)");

// A source text as a pattern for a text made from it: its place markers stand for anything.
QRegularExpression Pattern(const QString& source)
{
    QStringList pieces;
    for (const QString& piece : source.split(Marker))
        pieces << QRegularExpression::escape(piece);
    return QRegularExpression(QRegularExpression::anchoredPattern(pieces.join(".*")),
                              QRegularExpression::DotMatchesEverythingOption);
}

int Words(const QString& text)
{
    static const QRegularExpression word("[A-Za-z]{2,}");
    int words = 0;
    for (auto found = word.globalMatch(text); found.hasNext(); found.next())
        ++words;
    return words;
}

// The English of the catalogue in a shown text: a source text that the text is, made whole
// from it, or a stretch of two words or more of a source text that the text holds.
QStringList EnglishIn(const QString& shown, const QStringList& sources)
{
    QStringList found;
    if (SameEverywhere.contains(shown))
        return found;
    for (const QString& source : sources) {
        if (Words(QString(source).remove(Marker)) == 0)
            continue;
        if (Pattern(source).match(shown).hasMatch()) {
            found << source;
            continue;
        }
        for (const QString& stretch : source.split(Marker))
            for (const QString& line : stretch.split('\n'))
                if (Words(line) >= 2 && shown.contains(line.trimmed()))
                    found << line.trimmed();
    }
    for (const QString& qt : QtEnglish)
        if (shown.contains(qt))
            found << qt;
    return found;
}

// The environment of a player who prefers the row's languages, and nothing else of the kind.
QProcessEnvironment Speaking(QProcessEnvironment environment, const QString& language, const QString& lang)
{
    for (const char* name : {"LANGUAGE", "LANG", "LC_ALL", "LC_MESSAGES"})
        environment.remove(name);
    if (!language.isEmpty())
        environment.insert("LANGUAGE", language);
    if (!lang.isEmpty())
        environment.insert("LANG", lang);
    return environment;
}

} // namespace

class LanguagesTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void translatedCopyShowsNoEnglish_data();
    void translatedCopyShowsNoEnglish();
    void englishCopyShowsTheTextsAsWritten_data();
    void englishCopyShowsTheTextsAsWritten();

private:
    struct Seen {
        std::vector<Node> Window, WithBox;
        QString Help;
    };
    // What a copy under this environment shows: its window, the window with How to Play open
    // (F1), and --help.
    Seen Look(const QProcessEnvironment& environment, const QString& connectCaption, const QString& boxText);

    std::unique_ptr<XServer> x;
    std::unique_ptr<AccessibilityBus> bus;
    Catalogue english;
};

void LanguagesTest::initTestCase()
{
    x = std::make_unique<XServer>();
    QVERIFY2(x->Running(), qPrintable(x->Failure()));
    bus = std::make_unique<AccessibilityBus>(x->Environment());
    QVERIFY2(bus->Failure().isEmpty(), qPrintable(bus->Failure()));
    english = ReadCatalogue("de");
    QVERIFY(english.Sources.size() > 50);
}

void LanguagesTest::cleanupTestCase()
{
    bus.reset();
    x.reset();
}

LanguagesTest::Seen LanguagesTest::Look(const QProcessEnvironment& environment, const QString& connectCaption,
                                        const QString& boxText)
{
    Seen seen;
    const Outcome help = Run(LUMADUEL_BINARY, {"--help"}, environment);
    if (help.Ended && help.ExitCode == 0)
        seen.Help = QString::fromUtf8(help.Out);

    LumaDuel copy(*x);
    copy.Start(environment);
    if (!copy.FindBoard())
        return seen;
    const ScreenReader reader(*bus, copy.Pid());
    if (!reader.Await(connectCaption))
        return seen;
    seen.Window = reader.Tree();
    // Without a window manager nothing gives the window the focus that its shortcuts need.
    const std::vector<TopLevel> shown = VisibleWindows(*x, copy.Pid());
    if (shown.empty())
        return seen;
    x->Xdotool({"windowfocus", "--sync", QString::number(shown.front().Id), "key", "F1"});
    if (reader.Await(boxText))
        seen.WithBox = reader.Tree();

    return seen;
}

void LanguagesTest::translatedCopyShowsNoEnglish_data()
{
    QTest::addColumn<QString>("catalogue");
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("lang");
    QTest::newRow("German by LANGUAGE") << "de" << "de" << "";
    QTest::newRow("German by LANG, a locale this machine need not have") << "de" << "" << "de_DE.UTF-8";
    QTest::newRow("French by LANGUAGE, before English") << "fr" << "fr:en" << "C";
    QTest::newRow("French by LANG") << "fr" << "" << "fr_FR.UTF-8";
}

void LanguagesTest::translatedCopyShowsNoEnglish()
{
    QFETCH(QString, catalogue);
    QFETCH(QString, language);
    QFETCH(QString, lang);
    const Catalogue translated = ReadCatalogue(catalogue);
    const QString howToPlay = english.Sources.filter(QRegularExpression("^How to play LumaDuel\n")).value(0);
    QVERIFY(!translated.Of(howToPlay).isEmpty());

    const Seen seen = Look(Speaking(bus->Environment(), language, lang), translated.Of("Connect"),
                           translated.Of(howToPlay));
    QVERIFY2(!seen.Window.empty(), "the window never showed its translated Connect button");
    QVERIFY2(!seen.WithBox.empty(), "How to Play never showed its translated text");
    for (const std::vector<Node>* tree : {&seen.Window, &seen.WithBox})
        for (const Node& node : *tree)
            for (const QString& text : {node.Name, node.Description})
                QVERIFY2(EnglishIn(text, english.Sources).isEmpty(),
                         qPrintable(node.Role + " '" + text + "': " + EnglishIn(text, english.Sources).join(" | ")));

    QVERIFY(seen.Help.contains(translated.Of("Displays help on commandline options.")));
    QVERIFY2(EnglishIn(seen.Help, english.Sources).isEmpty(), qPrintable(EnglishIn(seen.Help, english.Sources).join(" | ")));
}

void LanguagesTest::englishCopyShowsTheTextsAsWritten_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("lang");
    QTest::newRow("C") << "" << "C";
    QTest::newRow("no locale at all") << "" << "";
    QTest::newRow("English") << "" << "en_US.UTF-8";
    QTest::newRow("English before German") << "en:de" << "de_DE.UTF-8";
}

void LanguagesTest::englishCopyShowsTheTextsAsWritten()
{
    QFETCH(QString, language);
    QFETCH(QString, lang);
    const QString howToPlay = english.Sources.filter(QRegularExpression("^How to play LumaDuel\n")).value(0);
    const Seen seen = Look(Speaking(bus->Environment(), language, lang), "Connect", howToPlay);
    QVERIFY2(!seen.Window.empty(), "the window never showed Connect");
    QVERIFY2(!seen.WithBox.empty(), "How to Play never showed its text");
    QStringList names;
    for (const Node& node : seen.Window)
        names << node.Name;
    for (const char* caption : {"Connect", "Send", "Accept", "Play Again", "Start Solving", "Host:", "Your Time:",
                                   "Opponent's Time:", "row 1, column 1, dark", "Puzzle to solve"})
        QVERIFY2(names.contains(caption), qPrintable(caption));
    QVERIFY2(seen.Help.startsWith("Usage: lumaduel [options] [HOST[:PORT]]\n"
                                  "A puzzle duel for two players over one TCP connection.\n"),
             qPrintable(seen.Help));
    QVERIFY(seen.Help.contains("  -h, --help          Displays help on commandline options.\n"));
}

QTEST_GUILESS_MAIN(LanguagesTest)
#include "tst_languages.moc"
