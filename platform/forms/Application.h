// TApplication: title, message loop, message boxes, and the guard that keeps exceptions from Qt.
#pragma once

#include "classes/Exception.h"
#include "classes/SysUtils.h"

#include <functional>
#include <memory>
#include <vector>

class TForm;
class QApplication;
class QCoreApplication;

enum class TMessageKind { Error, Information };

// Where a message box goes. The default shows a modal Qt message box; tests put their own.
using TMessageSink = std::function<void(TMessageKind kind, const String& caption, const String& text)>;

// Where a handler was called from; it decides what becomes of an exception it raises.
enum class TEventSource {
    Input,      // a window, control or timer handler: error box, then the program goes on
    GameData,   // the game socket's data handler: the error is dropped without a report
    Socket,     // any other socket handler: error box, then the program ends with exit code 0
};

class TApplication {
public:
    TApplication(int& argc, char** argv);
    ~TApplication();
    TApplication(const TApplication&) = delete;
    TApplication& operator=(const TApplication&) = delete;

    // Nothing to prepare: the Qt application is made when the first form is, so a program
    // that shows nothing needs no display.
    void Initialize() {}
    // For a program without a window: makes the Qt core application, which needs no display,
    // and sends message boxes to standard error as one line each.
    void InitializeHeadless();
    const String& Title() const { return title; }
    void SetTitle(const String& text) { title = text; }

    // How the desktop knows the program: the name of its desktop entry (without ".desktop"),
    // by which Wayland matches its windows to the entry, and the icon every window shows,
    // as SVG text.
    void SetDesktopIdentity(const String& desktopFileName, const String& iconSvg);

    // The program file's full path.
    String ExeName() const;

    // Builds a form; the first one becomes the main window.
    template <class Form>
    void CreateForm(Form*& reference)
    {
        EnsureGui();
        reference = new Form(nullptr);
        forms.push_back(reference);
    }
    TForm* MainForm() const { return forms.empty() ? nullptr : forms.front(); }

    // Shows the main window and dispatches messages until it closes; returns at once when
    // there is none, or when the program was terminated.
    void Run();
    // Dispatches messages until Terminate, for a program without a window.
    void RunHeadless();

    // The error box: the exception's text with "." appended, the title as caption.
    void ShowException(const Exception& error);
    // The plain message box with an OK button.
    void MessageBox(const String& text);

    void SetMessageSink(TMessageSink sink);

    // Runs handler as Qt's callbacks must: no exception leaves. What happens to one depends on
    // where the event came from (see TEventSource).
    void Guard(TEventSource source, const std::function<void()>& handler);

    // Ends the message loop, as an error from a socket handler does; Run returns at once
    // when it has not started yet.
    void Terminate();
    bool Terminated() const { return terminated; }

    // Destroys every form, newest first, as the application does when it is torn down; tests
    // use it to end a board without ending the process.
    void DestroyForms();

    // Makes sure the Qt application exists; a program that shows nothing never needs one.
    void EnsureGui();

private:
    void Show(TMessageKind kind, const String& text);
    // The icon is drawn when the first window is about to show, not when the application
    // starts, so that nothing before that waits for it.
    void ShowWindowIcon();

    int& argc;
    char** argv;
    String title;
    String desktopFileName;
    String iconSvg;
    std::vector<TForm*> forms;
    std::unique_ptr<QApplication> gui;
    std::unique_ptr<QCoreApplication> core;
    bool headless = false;
    TMessageSink sink;
    bool terminated = false;
    bool iconShown = false;
};

// The application object, set while a TApplication exists.
extern TApplication* Application;
