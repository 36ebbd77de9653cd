// The command line on QCommandLineParser.
#include "CommandLine.h"

#include "Translate.h"
#include "UnicodeQt.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFileInfo>

#include <cstdio>
#include <cstdlib>

namespace {

QString ToQ(const String& text)
{
    return QString::fromLocal8Bit(text.data(), static_cast<qsizetype>(text.size()));
}

// The options that Qt's GUI application takes for itself: what the parser must let through.
const char* const QtValueOptions[] = {"platform", "platformpluginpath", "platformtheme", "plugin",
                                      "qwindowgeometry", "geometry", "qwindowicon", "icon",
                                      "qwindowtitle", "title", "session", "display", "name",
                                      "visual", "style", "stylesheet"};
const char* const QtFlagOptions[] = {"reverse", "widgetcount", "sync", "nograb", "dograb"};

void AddQtOptions(QCommandLineParser& parser)
{
    for (const char* name : QtValueOptions) {
        QCommandLineOption option(QString::fromLatin1(name), QString(), QStringLiteral("value"));
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(option);
    }
    for (const char* name : QtFlagOptions) {
        QCommandLineOption option(QString::fromLatin1(name));
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(option);
    }
}

[[noreturn]] void Refuse(const QString& program, const QString& why)
{
    const UnicodeString text = Translate("CommandLine", "%1: %2\nTry '%1 --help' for more information.\n")
                                   .Arg({ToUnicodeString(program), ToUnicodeString(why)});
    std::fputs(text.Utf8().c_str(), stderr);
    std::exit(EXIT_FAILURE);
}

// Sets the parser up with the program's options, Qt's let through, --help and --version, and
// reads the command line; false when it does not read. Qt's texts (its errors, the help's
// headings, --version's description) are in the player's language only while an application
// with Qt's catalogue exists.
bool Read(QCommandLineParser& parser, const QStringList& given, const UnicodeString& description,
          const std::vector<TCommandLineOption>& options, const std::vector<TCommandLineArgument>& arguments)
{
    // Qt's own options are single words after one dash, like -platform.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.setApplicationDescription(ToQString(description));
    // Qt's own help option would add --help-all, for options of Qt's that this program has not.
    parser.addOption(QCommandLineOption({QStringLiteral("h"), QStringLiteral("help")},
                                        ToQString(Translate("CommandLine", "Displays help on commandline options."))));
    parser.addVersionOption();
    for (const TCommandLineOption& option : options)
        parser.addOption(option.ValueName.empty()
                             ? QCommandLineOption(ToQ(option.Name), ToQString(option.Description))
                             : QCommandLineOption(ToQ(option.Name), ToQString(option.Description),
                                                  ToQ(option.ValueName), ToQ(option.DefaultValue)));
    for (const TCommandLineArgument& argument : arguments)
        parser.addPositionalArgument(ToQ(argument.Name), ToQString(argument.Description), ToQ(argument.Syntax));
    AddQtOptions(parser);
    return parser.parse(given);
}

// Prints the help, the version or why the command line is refused, and ends the program. The
// command line is read again beside an application made for it, whose name and version Qt's
// parser shows and which carries Qt's catalogue.
[[noreturn]] void Answer(int argc, char** argv, const QStringList& given, const String& version,
                         const UnicodeString& description, const std::vector<TCommandLineOption>& options,
                         const std::vector<TCommandLineArgument>& arguments)
{
    QByteArray name = given.value(0).toLocal8Bit();
    std::vector<char*> named(argv, argv + argc);
    if (argc > 0)
        named[0] = name.data();
    named.push_back(nullptr);
    int count = argc;
    QCoreApplication application(count, named.data());
    InstallTranslations();
    QCoreApplication::setApplicationVersion(ToQ(version));

    QCommandLineParser parser;
    const QString program = given.value(0);
    if (!Read(parser, given, description, options, arguments))
        Refuse(program, parser.errorText());
    if (parser.isSet(QStringLiteral("help"))) {
        std::fputs(qPrintable(parser.helpText()), stdout);
        std::exit(EXIT_SUCCESS);
    }
    if (parser.isSet(QStringLiteral("version")))
        parser.showVersion();
    Refuse(program, ToQString(Translate("CommandLine", "Unexpected argument '%1'.")
                                  .Arg({ToUnicodeString(parser.positionalArguments().at(arguments.size()))})));
}

} // namespace

TCommandLine ParseCommandLine(int argc, char** argv, const String& version, const UnicodeString& description,
                              const std::vector<TCommandLineOption>& options,
                              const std::vector<TCommandLineArgument>& arguments)
{
    // --help names the program as a person types it, not by the path it was started from.
    const QString program = argc > 0 ? QFileInfo(QString::fromLocal8Bit(argv[0])).fileName() : QString();
    QStringList given;
    for (int i = 0; i < argc; ++i)
        given.append(i == 0 ? program : QString::fromLocal8Bit(argv[i]));

    // Reading the options needs no application; printing Qt's texts does.
    QCommandLineParser parser;
    const bool read = Read(parser, given, description, options, arguments);
    const QStringList positional = parser.positionalArguments();
    if (!read || parser.isSet(QStringLiteral("help")) || parser.isSet(QStringLiteral("version")) ||
        positional.size() > static_cast<qsizetype>(arguments.size()))
        Answer(argc, argv, given, version, description, options, arguments);

    TCommandLine result;
    for (const TCommandLineOption& option : options) {
        const QString key = ToQ(option.Name);
        result.Values[option.Name] = option.ValueName.empty() ? String(parser.isSet(key) ? "1" : "")
                                                              : parser.value(key).toStdString();
    }
    for (const QString& argument : positional)
        result.Arguments.push_back(argument.toLocal8Bit().toStdString());
    return result;
}
