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

} // namespace

TCommandLine ParseCommandLine(int argc, char** argv, const String& version, const UnicodeString& description,
                              const std::vector<TCommandLineOption>& options,
                              const std::vector<TCommandLineArgument>& arguments)
{
    // --help names the program as a person types it, not by the path it was started from.
    const QString program = argc > 0 ? QFileInfo(QString::fromLocal8Bit(argv[0])).fileName() : QString();
    QByteArray name = program.toLocal8Bit();
    std::vector<char*> named(argv, argv + argc);
    if (argc > 0)
        named[0] = name.data();
    named.push_back(nullptr);

    // The parser asks a running application for the program's name; this one needs no
    // display and is gone before the GUI application is made.
    int count = argc;
    QCoreApplication application(count, named.data());
    InstallTranslations();
    QCoreApplication::setApplicationVersion(ToQ(version));

    QCommandLineParser parser;
    // Qt's own options are single words after one dash, like -platform.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.setApplicationDescription(ToQString(description));
    // Qt's own help option would add --help-all, for options of Qt's that this program has not.
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  ToQString(Translate("CommandLine", "Displays help on commandline options.")));
    parser.addOption(help);
    const QCommandLineOption versionOption = parser.addVersionOption();
    for (const TCommandLineOption& option : options)
        parser.addOption(option.ValueName.empty()
                             ? QCommandLineOption(ToQ(option.Name), ToQString(option.Description))
                             : QCommandLineOption(ToQ(option.Name), ToQString(option.Description),
                                                  ToQ(option.ValueName), ToQ(option.DefaultValue)));
    for (const TCommandLineArgument& argument : arguments)
        parser.addPositionalArgument(ToQ(argument.Name), ToQString(argument.Description), ToQ(argument.Syntax));
    AddQtOptions(parser);

    if (!parser.parse(QCoreApplication::arguments()))
        Refuse(program, parser.errorText());
    if (parser.isSet(help)) {
        std::fputs(qPrintable(parser.helpText()), stdout);
        std::exit(EXIT_SUCCESS);
    }
    if (parser.isSet(versionOption))
        parser.showVersion();
    const QStringList given = parser.positionalArguments();
    if (given.size() > static_cast<qsizetype>(arguments.size()))
        Refuse(program, ToQString(Translate("CommandLine", "Unexpected argument '%1'.")
                                      .Arg({ToUnicodeString(given.at(arguments.size()))})));

    TCommandLine result;
    for (const TCommandLineOption& option : options) {
        const QString key = ToQ(option.Name);
        result.Values[option.Name] =
            option.ValueName.empty() ? String(parser.isSet(key) ? "1" : "") : parser.value(key).toStdString();
    }
    for (const QString& argument : given)
        result.Arguments.push_back(argument.toLocal8Bit().toStdString());
    return result;
}
