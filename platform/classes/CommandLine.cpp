// The command line on QCommandLineParser.
#include "CommandLine.h"

#include <QCommandLineParser>
#include <QCoreApplication>

std::map<String, String> ParseCommandLine(int argc, char** argv, const String& version, const String& description,
                                          const std::vector<TCommandLineOption>& options)
{
    // The parser names the program from a running application; this one needs no display and
    // is gone before the GUI application is made.
    QCoreApplication application(argc, argv);
    QCoreApplication::setApplicationVersion(QString::fromStdString(version));

    QCommandLineParser parser;
    parser.setApplicationDescription(QString::fromStdString(description));
    parser.addHelpOption();
    parser.addVersionOption();
    for (const TCommandLineOption& option : options)
        parser.addOption(QCommandLineOption(QString::fromStdString(option.Name),
                                            QString::fromStdString(option.Description),
                                            QString::fromStdString(option.ValueName),
                                            QString::fromStdString(option.DefaultValue)));
    parser.process(application);

    std::map<String, String> values;
    for (const TCommandLineOption& option : options) {
        const QString name = QString::fromStdString(option.Name);
        values[option.Name] = option.ValueName.empty() ? (parser.isSet(name) ? "1" : "") : parser.value(name).toStdString();
    }
    return values;
}
