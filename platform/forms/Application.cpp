// The application object: the Qt application made on demand, message boxes, the event guard.
#include "Application.h"

#include "Form.h"
#include "Widgets.h"

#include <QApplication>
#include <QMessageBox>

#include <cstdio>
#include <cstdlib>
#include <cstring>

TApplication* Application = nullptr;

namespace {

const char* ProgramName = "lumaduel";

// Qt reports a missing display with several lines and then aborts; we say it once and exit.
void StartupMessageHandler(QtMsgType type, const QMessageLogContext&, const QString&)
{
    if (type != QtFatalMsg)
        return;
    std::fprintf(stderr,
                 "%s: cannot open a display; set DISPLAY to an X server, or QT_QPA_PLATFORM=offscreen "
                 "to run without one\n",
                 ProgramName);
    std::_Exit(EXIT_FAILURE);
}

QString Text(const String& text)
{
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

void ShowMessageBox(TMessageKind kind, const String& caption, const String& text)
{
    QMessageBox box(kind == TMessageKind::Error ? QMessageBox::Critical : QMessageBox::NoIcon, Text(caption),
                    Text(text), QMessageBox::Ok);
    box.exec();
}

void WriteToStandardError(TMessageKind, const String&, const String& text)
{
    std::fprintf(stderr, "%s: %s\n", ProgramName, text.c_str());
}

} // namespace

TApplication::TApplication(int& argc, char** argv) : argc(argc), argv(argv), sink(ShowMessageBox)
{
    if (argc > 0 && argv[0]) {
        const char* slash = std::strrchr(argv[0], '/');
        ProgramName = slash ? slash + 1 : argv[0];
    }
    Application = this;
}

TApplication::~TApplication()
{
    DestroyForms();
    gui.reset();
    core.reset();
    Application = nullptr;
}

void TApplication::EnsureGui()
{
    if (gui || QApplication::instance())
        return;
    const QtMessageHandler previous = qInstallMessageHandler(StartupMessageHandler);
    gui = std::make_unique<QApplication>(argc, argv);
    qInstallMessageHandler(previous);
    QApplication::setFont(WindowFont());
}

void TApplication::InitializeHeadless()
{
    headless = true;
    sink = WriteToStandardError;
    if (!QCoreApplication::instance())
        core = std::make_unique<QCoreApplication>(argc, argv);
}

void TApplication::RunHeadless()
{
    if (!terminated)
        QCoreApplication::exec();
}

void TApplication::Run()
{
    if (!MainForm() || terminated)
        return;
    MainForm()->Show();
    QApplication::exec();
}

void TApplication::Terminate()
{
    terminated = true;
    QCoreApplication::exit(0);
}

void TApplication::DestroyForms()
{
    while (!forms.empty()) {
        TForm* form = forms.back();
        forms.pop_back();
        form->Release();
    }
}

void TApplication::ShowException(const Exception& error)
{
    Show(TMessageKind::Error, error.Message() + ".");
}

void TApplication::MessageBox(const String& text)
{
    Show(TMessageKind::Information, text);
}

void TApplication::Show(TMessageKind kind, const String& text)
{
    if (!headless)
        EnsureGui();
    sink(kind, title, text);
}

void TApplication::SetMessageSink(TMessageSink newSink)
{
    const TMessageSink standard = headless ? TMessageSink(WriteToStandardError) : TMessageSink(ShowMessageBox);
    sink = newSink ? std::move(newSink) : standard;
}

void TApplication::Guard(TEventSource source, const std::function<void()>& handler)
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
