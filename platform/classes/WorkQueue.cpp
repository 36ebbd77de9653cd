// TWorkQueue on a standard thread, its done handlers on Qt's event loop.
#include "WorkQueue.h"

#include "CoreApplication.h"

#include <QCoreApplication>
#include <QObject>

#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <thread>
#include <utility>

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

void LowerThreadPriority()
{
    // The nice value is each thread's own.
    (void)::setpriority(PRIO_PROCESS, pid_t(::syscall(SYS_gettid)), 19);
}

struct TWorkQueue::TShared {
    struct TPiece {
        std::function<void()> work;
        std::function<void(std::exception_ptr)> finished;
    };

    std::mutex lock;
    std::condition_variable changed;
    std::deque<TPiece> pieces;
    // True while the thread runs a piece it has taken off the queue.
    bool running = false;
    bool stopping = false;
    std::thread thread;

    void Run()
    {
        // A save may take longer; the window must not wait.
        LowerThreadPriority();
        std::unique_lock<std::mutex> held(lock);
        for (;;) {
            changed.wait(held, [this] { return stopping || !pieces.empty(); });
            if (pieces.empty())
                return;
            TPiece piece = std::move(pieces.front());
            pieces.pop_front();
            running = true;
            held.unlock();
            std::exception_ptr raised;
            try {
                piece.work();
            } catch (...) {
                raised = std::current_exception();
            }
            piece.finished(raised);
            held.lock();
            running = false;
            changed.notify_all();
        }
    }
};

TWorkQueue::TWorkQueue(TComponent* owner)
    : TComponent(owner), shared(std::make_shared<TShared>()), receiver(new QObject)
{
}

TWorkQueue::~TWorkQueue()
{
    {
        const std::lock_guard<std::mutex> held(shared->lock);
        shared->stopping = true;
    }
    shared->changed.notify_all();
    if (shared->thread.joinable())
        shared->thread.join();
    // The done handlers still on their way go with it.
    delete receiver;
}

void TWorkQueue::Post(std::function<void()> work, std::function<void()> done)
{
    QObject* const to = receiver;
    auto finished = [to, done = std::move(done)](std::exception_ptr raised) {
        QMetaObject::invokeMethod(
            to,
            [done, raised] {
                CoreApplication->Guard(TEventSource::Input, [&] {
                    if (raised)
                        std::rethrow_exception(raised);
                    done();
                });
            },
            Qt::QueuedConnection);
    };
    {
        const std::lock_guard<std::mutex> held(shared->lock);
        shared->pieces.push_back({std::move(work), std::move(finished)});
    }
    // The thread starts with the first piece: a queue that is never given work (a window that
    // never saves) costs no thread, and start-up none.
    if (!shared->thread.joinable())
        shared->thread = std::thread([shared = shared.get()] { shared->Run(); });
    shared->changed.notify_all();
}

void TWorkQueue::Finish()
{
    {
        std::unique_lock<std::mutex> held(shared->lock);
        shared->changed.wait(held, [this] { return shared->pieces.empty() && !shared->running; });
    }
    QCoreApplication::sendPostedEvents(receiver, QEvent::MetaCall);
}
