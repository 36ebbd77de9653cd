// The application object for tests of windows, controls and sockets, and the message boxes they show.
#pragma once

#include "forms/Application.h"

#include <QtTest>

#include <vector>

// What a box says, as the program's 8-bit text: every message the program shows is one.
struct CapturedMessage {
    TMessageKind Kind;
    String Caption;
    String Text;
};

// Collects what would be shown in message boxes, instead of showing them, while it lives.
class MessageCapture {
public:
    explicit MessageCapture(std::vector<CapturedMessage>& into)
    {
        Application->SetMessageSink(
            [&into](TMessageKind kind, const UnicodeString& caption, const UnicodeString& text) {
                into.push_back({kind, caption.ToLatin1(), text.ToLatin1()});
            });
    }
    ~MessageCapture() { Application->SetMessageSink(nullptr); }

    MessageCapture(const MessageCapture&) = delete;
    MessageCapture& operator=(const MessageCapture&) = delete;
};

// The test runs offscreen, under the application object the platform layer expects.
#define APPLICATION_TEST_MAIN(TestClass)                                                                               \
    int main(int argc, char** argv)                                                                                    \
    {                                                                                                                  \
        qputenv("QT_QPA_PLATFORM", "offscreen");                                                                       \
        TApplication application(argc, argv);                                                                         \
        application.EnsureGui();                                                                                       \
        application.SetTitle("LumaDuel");                                                                              \
        TestClass test;                                                                                                \
        return QTest::qExec(&test, argc, argv);                                                                        \
    }
