// The application object of a program with windows: the Qt application made on demand, its
// forms, and message boxes on the screen.
#include "Application.h"

#include "Accessible.h"
#include "Form.h"
#include "Widgets.h"
#include "classes/StartupTrace.h"
#include "classes/Translate.h"
#include "classes/UnicodeQt.h"
#include "classes/WorkQueue.h"

#include <fontconfig/fontconfig.h>

#include <QApplication>
#include <QBuffer>
#include <QDBusConnection>
#include <QFontDatabase>
#include <QIcon>
#include <QImageReader>
#include <QMessageBox>

#include <future>
#include <utility>

#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>

TApplication* Application = nullptr;

struct TApplication::TIconDrawing {
    String svg;
    std::future<std::vector<QImage>> images;
};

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

// The icon drawn at the sizes desktops ask for, so none of them has to scale a bitmap. Images,
// not pixmaps: this runs beside the window's thread.
std::vector<QImage> IconImages(const String& svg)
{
    const QByteArray bytes(svg.data(), static_cast<qsizetype>(svg.size()));
    std::vector<QImage> images;
    for (const int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
        QBuffer buffer;
        buffer.setData(bytes);
        QImageReader reader(&buffer, "svg");
        reader.setScaledSize(QSize(size, size));
        QImage image = reader.read();
        if (!image.isNull())
            images.push_back(std::move(image));
    }
    return images;
}

// The platforms whose accessibility bridge speaks AT-SPI over the session bus: a desktop's.
bool HasAccessibilityBridge(const QString& platform)
{
    return platform == QLatin1String("xcb") || platform.startsWith(QLatin1String("wayland"));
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
    // Fontconfig reads its configuration and caches for a few milliseconds that need nothing
    // from Qt: from now on, beside the making of the Qt application, which mostly waits on the
    // display. At the lowest priority, so that on a machine with few cores it takes the time the
    // window's thread and the display leave.
    fontConfiguration = std::async(std::launch::async, [] {
        LowerThreadPriority();
        FcInit();
    });
}

TApplication::~TApplication()
{
    DestroyForms();
    // The icon's drawing uses the Qt application, which goes once it is done.
    if (iconDrawing && iconDrawing->images.valid())
        iconDrawing->images.wait();
    if (fontDatabase.valid())
        fontDatabase.wait();
    if (sessionBus.valid())
        sessionBus.wait();
    qt.reset();
    // Qt's font database frees fontconfig's configuration when the Qt application goes. A
    // program that never asked for one (Twinkler) loaded it for nothing, and nothing else holds
    // it: it goes here.
    if (fontConfiguration.valid()) {
        fontConfiguration.wait();
        if (!guiAsked && !QCoreApplication::instance())
            FcFini();
    }
    Application = nullptr;
}

void TApplication::EnsureGui()
{
    guiAsked = true;
    if (qt || QApplication::instance())
        return;
    const QtMessageHandler previous = qInstallMessageHandler(StartupMessageHandler);
    qt = std::make_unique<QApplication>(argc, argv);
    qInstallMessageHandler(previous);
    MarkStartup("qt");
    // The window's first control switches the accessibility bridge on, and the bridge's first
    // step waits for a connection to the session bus: it is made from now on, beside the
    // window's first steps (the history read, the port opened). Made during the Qt
    // application's own making instead, it slowed that down by more than it saved on two cores.
    if (HasAccessibilityBridge(QGuiApplication::platformName()))
        sessionBus = std::async(std::launch::async, [] { (void)QDBusConnection::sessionBus(); });
    // Qt's font database fills beside the making of the first window, once fontconfig's own
    // configuration is in; the window's first text to measure waits for it where it must (the
    // database's functions are thread-safe).
    fontDatabase = std::async(std::launch::async, [this] {
        fontConfiguration.wait();
        (void)QFontDatabase::families();
        MarkStartup("fonts-ready");
    });
    InstallTranslations();
    QApplication::setFont(WindowFont());
    MarkStartup("font");
    InstallAccessibleFactory();
    if (!desktopFileName.empty())
        QGuiApplication::setDesktopFileName(QString::fromStdString(desktopFileName));
}

void TApplication::Announce(const UnicodeString& text)
{
    AnnounceAccessible(ToQString(text));
}

void TApplication::DrawWindowIcon()
{
    if (!iconDrawing || iconDrawing->images.valid() || !QApplication::instance())
        return;
    iconDrawing->images = std::async(std::launch::async, [this, svg = iconDrawing->svg] {
        std::vector<QImage> images = IconImages(svg);
        QMetaObject::invokeMethod(QApplication::instance(), [this] { ShowWindowIcon(); }, Qt::QueuedConnection);
        return images;
    });
}

void TApplication::ShowWindowIcon()
{
    if (iconShown || !iconDrawing)
        return;
    DrawWindowIcon();
    if (!iconDrawing->images.valid())
        return;
    iconShown = true;
    QIcon icon;
    for (const QImage& image : iconDrawing->images.get())
        icon.addPixmap(QPixmap::fromImage(image));
    QApplication::setWindowIcon(icon);
    MarkStartup("icon");
}

void TApplication::SetDesktopIdentity(const String& fileName, const String& svg)
{
    desktopFileName = fileName;
    iconDrawing = std::make_unique<TIconDrawing>();
    iconDrawing->svg = svg;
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
    MainForm()->Show();
    MarkStartup("shown");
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
