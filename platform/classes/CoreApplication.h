// TCoreApplication: the application object of a program without a window, on Qt's core
// application: title, message loop, message boxes, and the guard that keeps exceptions from Qt.
#pragma once

#include "Exception.h"
#include "UnicodeString.h"

#include <functional>
#include <memory>

class QCoreApplication;

enum class TMessageKind { Error, Information };

// Where a message box goes. Each application has its standard one; tests put their own.
using TMessageSink =
    std::function<void(TMessageKind kind, const UnicodeString& caption, const UnicodeString& text)>;

// Where a handler was called from; it decides what becomes of an exception it raises.
enum class TEventSource {
    Input,      // a window, control or timer handler: error box, then the program goes on
    GameData,   // the game socket's data handler: the error is dropped without a report
    Socket,     // any other socket handler: error box, then the program ends with exit code 0
};

// Without a window a message box is one line on standard error: the program's name, then the
// text. TApplication (forms/) is the one with windows.
class TCoreApplication {
public:
    TCoreApplication(int& argc, char** argv);
    virtual ~TCoreApplication();
    TCoreApplication(const TCoreApplication&) = delete;
    TCoreApplication& operator=(const TCoreApplication&) = delete;

    // Makes the Qt core application, which needs no display.
    virtual void Initialize();
    const UnicodeString& Title() const { return title; }
    void SetTitle(const UnicodeString& text) { title = text; }

    // Dispatches messages until Terminate; returns at once when the program was terminated.
    virtual void Run();

    // The error box: the exception's text with "." appended, the title as caption.
    void ShowException(const Exception& error);
    // The plain message box with an OK button.
    void MessageBox(const UnicodeString& text);
    // Null puts the standard sink back.
    void SetMessageSink(TMessageSink sink);

    // Runs handler as Qt's callbacks must: no exception leaves. What happens to one depends on
    // where the event came from (see TEventSource).
    void Guard(TEventSource source, const std::function<void()>& handler);

    // Ends the message loop, as an error from a socket handler does; Run returns at once
    // when it has not started yet.
    void Terminate();
    bool Terminated() const { return terminated; }

    // The program's file name as it was started, which its lines on standard error begin with.
    static const char* ProgramName();

protected:
    // Where message boxes go while no sink is set.
    void SetStandardSink(TMessageSink sink);
    // Shows one message box through the sink.
    virtual void Show(TMessageKind kind, const UnicodeString& text);

    int& argc;
    char** argv;
    // The Qt application: a core one here, a GUI one for TApplication.
    std::unique_ptr<QCoreApplication> qt;

private:
    UnicodeString title;
    TMessageSink standardSink;
    TMessageSink sink;
    bool terminated = false;
};

// The application object, set while a TCoreApplication (or a TApplication) exists.
extern TCoreApplication* CoreApplication;
