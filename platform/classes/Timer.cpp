// TTimer on QTimer.
#include "Timer.h"

#include "CoreApplication.h"
#include "Exception.h"

#include <QTimer>

// Both setters and the constructor end in Update, which restarts the QTimer from interval and
// enabled, so a new timer already runs.
TTimer::TTimer(TComponent* owner) : TComponent(owner), timer(new QTimer)
{
    QObject::connect(timer, &QTimer::timeout, [this] {
        if (OnTimer)
            CoreApplication->Guard(TEventSource::Input, [this] { OnTimer(this); });
    });
    Update();
}

TTimer::~TTimer()
{
    delete timer;
}

void TTimer::SetInterval(int milliseconds)
{
    interval = milliseconds;
    Update();
}

void TTimer::SetEnabled(bool value)
{
    enabled = value;
    Update();
}

void TTimer::Update()
{
    timer->stop();
    // QTimer would fire a zero interval continuously; here it means stopped.
    if (!enabled || interval <= 0)
        return;
    timer->start(interval);
    // start returns nothing, so failure shows only here.
    if (!timer->isActive())
        throw EOutOfResources("Not enough timers available");
}
