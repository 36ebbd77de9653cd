// The event guard: what becomes of an exception by where its handler was called from.
#include "classes/Timer.h"
#include "forms/Form.h"
#include "forms/StdCtrls.h"
#include "support/Application.h"

#include <algorithm>
#include <memory>
#include <stdexcept>

// Qt Test runs the slots in the order they are declared. The socket test terminates the shared
// application for good, and others check that it is not terminated, so new tests belong before it.
class GuardTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void inputHandlerErrorIsShownAndTheProgramGoesOn();
    void buttonAndTimerHandlersRunInsideTheGuard();
    void gameDataErrorIsDropped();
    void plainMessageBoxHasNoErrorIcon();
    void otherErrorsAreShownAsWell();
    void socketHandlerErrorIsShownAndEndsTheProgram();

private:
    // Declared before the capture that is built on it, so it is destroyed after it.
    std::vector<CapturedMessage> messages;
    std::unique_ptr<MessageCapture> capture;
};

void GuardTest::init()
{
    messages.clear();
    capture = std::make_unique<MessageCapture>(messages);
}

void GuardTest::cleanup()
{
    capture.reset();
}

void GuardTest::inputHandlerErrorIsShownAndTheProgramGoesOn()
{
    bool after = false;
    Application->Guard(TEventSource::Input, [&] {
        throw Exception("Cannot create file lumaduel.dat");
        // Stays unreached: the guard ends the handler at the throw and does not resume it.
        after = true;
    });
    QVERIFY(!after);
    QCOMPARE(messages.size(), std::size_t{1});
    QVERIFY(messages[0].Kind == TMessageKind::Error);
    QCOMPARE(messages[0].Caption, String("LumaDuel"));
    // The guard adds the full stop; the exception's text has none.
    QCOMPARE(messages[0].Text, String("Cannot create file lumaduel.dat."));
    QVERIFY(!Application->Terminated());
}

void GuardTest::buttonAndTimerHandlersRunInsideTheGuard()
{
    TForm form(nullptr);
    auto* button = new TButton(&form);
    button->SetParent(&form);
    button->SetBounds(10, 10, 80, 25);
    button->OnClick = [](TObject*) { throw Exception("from the button"); };
    auto* timer = new TTimer(&form);
    timer->SetInterval(1);
    int ticks = 0;
    timer->OnTimer = [&](TObject*) {
        // A second tick can come only if the timer outlived the exception from the first.
        ++ticks;
        throw Exception("from the timer");
    };
    form.Show();

    // Delivered directly, ahead of the event loop that runs the timer in the next line, so the
    // button's message is expected first.
    QTest::mouseClick(button->Widget(), Qt::LeftButton);
    QTRY_VERIFY(ticks >= 2);
    timer->SetEnabled(false);
    QCOMPARE(messages.front().Text, String("from the button."));
    // How many timer messages arrive depends on timing, so one is enough.
    QVERIFY(std::any_of(messages.begin(), messages.end(),
                        [](const CapturedMessage& m) { return m.Text == "from the timer."; }));
    QVERIFY(!Application->Terminated());
}

void GuardTest::gameDataErrorIsDropped()
{
    bool ran = false;
    Application->Guard(TEventSource::GameData, [&] {
        // Shows that the handler did run, so the empty message list means a dropped error and not
        // a skipped call.
        ran = true;
        throw Exception("'x' is not a valid integer value");
    });
    QVERIFY(ran);
    QVERIFY(messages.empty());
    QVERIFY(!Application->Terminated());
}

void GuardTest::plainMessageBoxHasNoErrorIcon()
{
    Application->MessageBox("You must indicate host to connect to");
    QCOMPARE(messages.size(), std::size_t{1});
    QVERIFY(messages[0].Kind == TMessageKind::Information);
    QCOMPARE(messages[0].Caption, String("LumaDuel"));
    // Shown as given: unlike an error's text, it gets no full stop.
    QCOMPARE(messages[0].Text, String("You must indicate host to connect to"));
}

void GuardTest::otherErrorsAreShownAsWell()
{
    // A standard exception, not the program's own Exception type, is shown in the same form.
    Application->Guard(TEventSource::Input, [] { throw std::runtime_error("out of memory"); });
    QCOMPARE(messages.size(), std::size_t{1});
    QCOMPARE(messages[0].Text, String("out of memory."));
}

// Last: once terminated, the application stays so.
void GuardTest::socketHandlerErrorIsShownAndEndsTheProgram()
{
    // The same exception text as in the input test; just the event source differs, and that
    // decides whether the program ends.
    Application->Guard(TEventSource::Socket, [] { throw Exception("Cannot create file lumaduel.dat"); });
    QCOMPARE(messages.size(), std::size_t{1});
    QCOMPARE(messages[0].Text, String("Cannot create file lumaduel.dat."));
    QVERIFY(Application->Terminated());
}

APPLICATION_TEST_MAIN(GuardTest)
#include "tst_guard.moc"
