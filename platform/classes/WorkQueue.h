// TWorkQueue: a component that does work on a thread of its own, one piece after another, and
// hands each piece's end back to the thread that made it.
#pragma once

#include "Component.h"

#include <functional>
#include <memory>

class QObject;

// Gives the calling thread the lowest priority (nice 19), so that on a machine with few cores
// the window's thread takes a processor back from it the moment it wakes. Where the system does
// not let it, the priority stays.
void LowerThreadPriority();

// For work that may block (a file written and synced) and must not stall the window: each
// piece runs after every piece posted before it, so pieces that write the same file land in
// the order they were posted. The queue is freed only once every posted piece has run, so work
// posted before the program ends is done before it exits.
class TWorkQueue : public TComponent {
public:
    explicit TWorkQueue(TComponent* owner);
    ~TWorkQueue() override;

    // Runs work on the queue's thread, then done on this thread's event loop, inside the event
    // guard as an input handler. work touches only what it was given; what it raises is raised
    // in place of done, so the guard reports it. done is dropped when the queue is freed first.
    void Post(std::function<void()> work, std::function<void()> done);
    // Waits until every piece posted so far has run, then runs their done handlers that have
    // not run yet: afterwards the results of every piece are in.
    void Finish();

private:
    struct TShared;
    std::shared_ptr<TShared> shared;
    // Where the done handlers are delivered, on the thread that made the queue.
    QObject* receiver;
};
