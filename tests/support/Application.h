// The application object for tests of windows, controls and sockets, and the message boxes they show.
#pragma once

#include "forms/Application.h"

#include <QtTest>

#include <vector>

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
        Application->SetMessageSink([&into](TMessageKind kind, const String& caption, const String& text) {
            into.push_back({kind, caption, text});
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
