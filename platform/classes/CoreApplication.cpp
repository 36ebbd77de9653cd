// The core application object: the Qt core application, message boxes as lines on standard
// error, and the event guard.
#include "CoreApplication.h"

#include "Translate.h"

#include <QCoreApplication>

#include <cstdio>
#include <cstring>

TCoreApplication* CoreApplication = nullptr;

namespace {

const char* Name = "lumaduel";

// Standard error takes the program's 8-bit text, so that what a message quotes (a file name,
// a peer's bytes) comes out byte for byte as it went in.
void WriteToStandardError(TMessageKind, const UnicodeString&, const UnicodeString& text)
{
    std::fprintf(stderr, "%s: %s\n", Name, text.ToLatin1().c_str());
}

} // namespace

TCoreApplication::TCoreApplication(int& argc, char** argv) : argc(argc), argv(argv)
{
    if (argc > 0 && argv[0]) {
        const char* slash = std::strrchr(argv[0], '/');
        Name = slash ? slash + 1 : argv[0];
    }
    SetStandardSink(WriteToStandardError);
    CoreApplication = this;
}

TCoreApplication::~TCoreApplication()
{
    qt.reset();
    CoreApplication = nullptr;
}

const char* TCoreApplication::ProgramName()
{
    return Name;
}

void TCoreApplication::Initialize()
{
    if (!QCoreApplication::instance()) {
        qt = std::make_unique<QCoreApplication>(argc, argv);
        InstallTranslations();
    }
}

void TCoreApplication::Run()
{
    if (!terminated)
        QCoreApplication::exec();
}

void TCoreApplication::Terminate()
{
    terminated = true;
    QCoreApplication::exit(0);
}

void TCoreApplication::ShowException(const Exception& error)
{
    // The exception's text is the program's 8-bit text.
    Show(TMessageKind::Error, UnicodeString(error.Message() + "."));
}

void TCoreApplication::MessageBox(const UnicodeString& text)
{
    Show(TMessageKind::Information, text);
}

void TCoreApplication::Show(TMessageKind kind, const UnicodeString& text)
{
    sink(kind, title, text);
}

void TCoreApplication::SetStandardSink(TMessageSink standard)
{
    standardSink = std::move(standard);
    sink = standardSink;
}

void TCoreApplication::SetMessageSink(TMessageSink newSink)
{
    sink = newSink ? std::move(newSink) : standardSink;
}

void TCoreApplication::Guard(TEventSource source, const std::function<void()>& handler)
{
    try {
        handler();
    } catch (const std::exception& error) {
        if (source == TEventSource::GameData)
            return;
        const auto* own = dynamic_cast<const Exception*>(&error);
        ShowException(own ? *own : Exception(error.what()));
        if (source == TEventSource::Socket)
            Terminate();
    }
}
