// The application object: the Qt application made on demand, message boxes, the event guard.
#include "Application.h"

#include "Accessible.h"
#include "Form.h"
#include "Widgets.h"

#include <QApplication>
#include <QBuffer>
#include <QIcon>
#include <QImageReader>
#include <QMessageBox>

#include <unistd.h>

#include <climits>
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

// The icon drawn at the sizes desktops ask for, so none of them has to scale a bitmap.
QIcon IconFromSvg(const String& svg)
{
    const QByteArray bytes(svg.data(), static_cast<qsizetype>(svg.size()));
    QIcon icon;
    for (const int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
        QBuffer buffer;
        buffer.setData(bytes);
        QImageReader reader(&buffer, "svg");
        reader.setScaledSize(QSize(size, size));
        const QImage image = reader.read();
        if (!image.isNull())
            icon.addPixmap(QPixmap::fromImage(image));
    }
    return icon;
}

void ShowMessageBox(TMessageKind kind, const String& caption, const String& text)
{
    QMessageBox box(kind == TMessageKind::Error ? QMessageBox::Critical : QMessageBox::NoIcon, ToQString(caption),
                    ToQString(text), QMessageBox::Ok);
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
    InstallAccessibleFactory();
    if (!desktopFileName.empty())
        QGuiApplication::setDesktopFileName(QString::fromStdString(desktopFileName));
}

void TApplication::ShowWindowIcon()
{
    if (iconShown || iconSvg.empty())
        return;
    iconShown = true;
    QApplication::setWindowIcon(IconFromSvg(iconSvg));
}

void TApplication::SetDesktopIdentity(const String& fileName, const String& svg)
{
    desktopFileName = fileName;
    iconSvg = svg;
}

String TApplication::ExeName() const
{
    // The kernel's link names the file, symbolic links resolved, even when argv[0] is a bare
    // name found on PATH. It is read, not resolved again: resolving needs access to every
    // directory on the way, which a user who runs a build in another's home does not have.
    char path[PATH_MAX];
    const ssize_t size = ::readlink("/proc/self/exe", path, sizeof path);
    return size > 0 && size < ssize_t(sizeof path) ? String(path, std::size_t(size)) : String();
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
    ShowWindowIcon();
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
    if (!headless) {
        EnsureGui();
        ShowWindowIcon();
    }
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
