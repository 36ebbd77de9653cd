// TTimer: a component that raises OnTimer every Interval milliseconds while it is enabled.
#pragma once

#include "Component.h"

#include <functional>

class QTimer;

class TTimer : public TComponent {
public:
    explicit TTimer(TComponent* owner);
    ~TTimer() override;

    int Interval() const { return interval; }
    void SetInterval(int milliseconds);
    bool Enabled() const { return enabled; }
    // Raises EOutOfResources "Not enough timers available" when the system has no timer to give.
    void SetEnabled(bool value);

    // Runs inside the event guard as an input handler.
    std::function<void(TObject* sender)> OnTimer;

private:
    void Update();

    QTimer* timer;
    int interval = 1000;
    bool enabled = true;
};
