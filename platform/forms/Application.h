// TApplication: the application object of a program with windows: its forms, the Qt GUI
// application made on demand, and message boxes on the screen.
#pragma once

#include "classes/CoreApplication.h"
#include "classes/SysUtils.h"

#include <future>
#include <memory>
#include <vector>

class TForm;

class TApplication : public TCoreApplication {
public:
    TApplication(int& argc, char** argv);
    ~TApplication() override;

    // Nothing to prepare: the Qt application is made when the first form is, so a program
    // that shows nothing needs no display.
    void Initialize() override {}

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
    void Run() override;

    // Destroys every form, newest first, as the application does when it is torn down; tests
    // use it to end a board without ending the process.
    void DestroyForms();

    // Makes sure the Qt application exists; a program that shows nothing never needs one.
    void EnsureGui();

    // Tells a screen reader what just happened, wherever its focus is, for news that no
    // focused control tells (the peer's moves, the end of a game). Texts given while one
    // event is handled are said together, once the handler has returned.
    void Announce(const UnicodeString& text);

    // Draws the windows' icon beside the window's thread, and gives it to them once it is
    // drawn. Called after the first window's first frame: nothing on the way to that frame
    // shares a processor with the drawing, and the icon follows a moment later.
    void DrawWindowIcon();

protected:
    // A message box is a modal Qt message box, unless a sink is set: the error box with the
    // error icon, the plain one without.
    void Show(TMessageKind kind, const UnicodeString& text) override;

private:
    struct TIconDrawing;
    // Gives the windows the icon now, once, waiting for its drawing if need be: when it is
    // drawn, or when a message box is about to show before that.
    void ShowWindowIcon();

    String desktopFileName;
    // Fontconfig's configuration, loaded beside the making of the Qt application, and then Qt's
    // font database and the session bus's connection, beside the making of the first window.
    std::future<void> fontConfiguration;
    std::future<void> fontDatabase;
    std::future<void> sessionBus;
    std::unique_ptr<TIconDrawing> iconDrawing;
    std::vector<TForm*> forms;
    bool iconShown = false;
    // Whether the Qt application was asked for, made here or found.
    bool guiAsked = false;
};

// The application object, set while a TApplication exists.
extern TApplication* Application;
