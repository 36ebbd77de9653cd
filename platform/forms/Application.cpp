// The application object of a program with windows: the Qt application made on demand, its
// forms, and message boxes on the screen.
#include "Application.h"

#include "Accessible.h"
#include "Form.h"
#include "Widgets.h"
#include "classes/Translate.h"
#include "classes/UnicodeQt.h"

#include <QApplication>
#include <QBuffer>
#include <QIcon>
#include <QImageReader>
#include <QMessageBox>

#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>

TApplication* Application = nullptr;

namespace {

// Qt reports a missing display or platform plugin with several lines and then aborts; we say
// once what is missing and exit.
void StartupMessageHandler(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    static QByteArray missingPlugin;
    if (message.startsWith("Could not find the Qt platform plugin \""))
        missingPlugin = message.section('"', 1, 1).toLocal8Bit();
    if (type != QtFatalMsg)
        return;
    const UnicodeString name = TCoreApplication::ProgramName();
    const UnicodeString plugin = ToUnicodeString(QString::fromLocal8Bit(missingPlugin));
    UnicodeString text;
    if (missingPlugin.startsWith("wayland"))
        text = Translate("Display", "%1: cannot open a display: Qt's platform plugin \"%2\" is not installed "
                                    "(Debian's qt6-wayland)\n")
                   .Arg({name, plugin});
    else if (!missingPlugin.isEmpty())
        text = Translate("Display", "%1: cannot open a display: Qt's platform plugin \"%2\" is not installed\n")
                   .Arg({name, plugin});
    else if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        text = Translate("Display", "%1: cannot open a display: neither DISPLAY nor WAYLAND_DISPLAY is set; set one, "
                                    "or QT_QPA_PLATFORM=offscreen to run without one\n")
                   .Arg({name});
    else
        text = Translate("Display", "%1: cannot open the display that DISPLAY or WAYLAND_DISPLAY names\n").Arg({name});
    std::fputs(text.Utf8().c_str(), stderr);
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

void ShowMessageBox(TMessageKind kind, const UnicodeString& caption, const UnicodeString& text)
{
    QMessageBox box(kind == TMessageKind::Error ? QMessageBox::Critical : QMessageBox::NoIcon, ToQString(caption),
                    ToQString(text), QMessageBox::Ok);
    box.exec();
}

} // namespace

TApplication::TApplication(int& argc, char** argv) : TCoreApplication(argc, argv)
{
    SetStandardSink(ShowMessageBox);
    Application = this;
}

TApplication::~TApplication()
{
    DestroyForms();
    qt.reset();
    Application = nullptr;
}

void TApplication::EnsureGui()
{
    if (qt || QApplication::instance())
        return;
    const QtMessageHandler previous = qInstallMessageHandler(StartupMessageHandler);
    qt = std::make_unique<QApplication>(argc, argv);
    qInstallMessageHandler(previous);
    InstallTranslations();
    QApplication::setFont(WindowFont());
    InstallAccessibleFactory();
    if (!desktopFileName.empty())
        QGuiApplication::setDesktopFileName(QString::fromStdString(desktopFileName));
}

void TApplication::Announce(const UnicodeString& text)
{
    AnnounceAccessible(ToQString(text));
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

void TApplication::Run()
{
    if (!MainForm() || Terminated())
        return;
    ShowWindowIcon();
    MainForm()->Show();
    QApplication::exec();
}

void TApplication::DestroyForms()
{
    while (!forms.empty()) {
        TForm* form = forms.back();
        forms.pop_back();
        form->Release();
    }
}

void TApplication::Show(TMessageKind kind, const UnicodeString& text)
{
    EnsureGui();
    ShowWindowIcon();
    TCoreApplication::Show(kind, text);
}
