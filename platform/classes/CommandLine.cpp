// The command line on QCommandLineParser.
#include "CommandLine.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QStringList>

std::map<String, String> ParseCommandLine(int argc, char** argv, const String& version, const String& description,
                                          const std::vector<TCommandLineOption>& options)
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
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
    parser.process(arguments);

    std::map<String, String> values;
    for (const TCommandLineOption& option : options)
        values[option.Name] = parser.value(QString::fromStdString(option.Name)).toStdString();
    return values;
}
