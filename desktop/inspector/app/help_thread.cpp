/*
 * Carries help commands from the views to a renderer by way of a locked queue and a worker thread.
 * Posting appends a command, marks a refresh as pending and wakes the worker, which has the
 * user-interface thread render the newest command and then removes those it covered. The queue is
 * made by the first start or post, so commands posted before the start wait for it. Its lock
 * covers the contents but not the pointers to queue and thread, so starting, posting and stopping
 * belong on one thread.
 */
#include "desktop/inspector/app/help_thread.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>

namespace {

// Lock guards Commands and Stop; Posted is signalled after either has changed.
struct THelpQueue {
    std::mutex Lock;
    std::condition_variable Posted;
    std::deque<THelpCommandRec> Commands;
    bool Stop = false;
};

std::atomic<bool> HelpActive{false};
std::atomic<bool> RefreshPending{false};

class THelpCommandObserver : public QThread {
public:
    THelpCommandObserver(THelpQueue& Queue, THelpRenderer Renderer)
        : queue_(Queue), renderer_(std::move(Renderer)) {}

protected:
    void run() override {
        try {
            for (;;) {
                {
                    std::unique_lock lock(queue_.Lock);
                    queue_.Posted.wait(lock, [this] {
                        // Both conditions are needed: a start marks a refresh as pending even with
                        // an empty queue, and there is then nothing to render yet.
                        return queue_.Stop || (RefreshPending && !queue_.Commands.empty());
                    });
                    if (queue_.Stop) return;
                }
                // The newest command is taken and its page made where the browser lives,
                // in one step, so that no command posted meanwhile is passed over.
                std::size_t taken = 0;
                // The blocking call holds the worker until the lambda has run, which makes the
                // captures by reference valid. The queue's lock must be free at this point, since
                // the lambda takes it itself in another thread.
                QMetaObject::invokeMethod(
                    QCoreApplication::instance(),
                    [&] {
                        THelpCommandRec command;
                        {
                            std::lock_guard lock(queue_.Lock);
                            if (queue_.Commands.empty()) return;
                            command = queue_.Commands.back();
                            taken = queue_.Commands.size();
                        }
                        // A command of another kind is dropped without rendering and leaves the
                        // refresh pending, as does a renderer that returns false.
                        if (command.Kind == 1 && RefreshPending && renderer_(command)) RefreshPending = false;
                    },
                    Qt::BlockingQueuedConnection);
                std::lock_guard lock(queue_.Lock);
                // New commands join at the back, so the ones counted are still at the front. With
                // three queued, the third is rendered and three are erased; a fourth posted
                // meanwhile stays for the next round.
                queue_.Commands.erase(queue_.Commands.begin(),
                                      queue_.Commands.begin() + std::min(taken, queue_.Commands.size()));
            }
        } catch (...) {
            // A failed page ends the thread; the assistant keeps its last page.
        }
    }

private:
    THelpQueue& queue_;
    THelpRenderer renderer_;
};

std::unique_ptr<THelpQueue> queue;
std::unique_ptr<THelpCommandObserver> thread;

}  // namespace

// While a thread exists, a further call ignores its renderer and only marks a refresh as pending.
void StartHelpThread(THelpRenderer Renderer) {
    if (!queue) queue = std::make_unique<THelpQueue>();
    if (!thread) {
        thread = std::make_unique<THelpCommandObserver>(*queue, std::move(Renderer));
        thread->start(QThread::IdlePriority);
    }
    HelpActive = true;
    {
        std::lock_guard lock(queue->Lock);
        // Set under the lock so that the worker cannot miss it between testing its condition and
        // falling asleep.
        RefreshPending = true;
    }
    queue->Posted.notify_one();
}

// The thread is freed before the queue because the worker holds a reference to it. Calling this
// with nothing started is harmless.
void StopHelpThread() {
    if (thread) {
        {
            std::lock_guard lock(queue->Lock);
            queue->Stop = true;
        }
        queue->Posted.notify_one();
        // The thread may be waiting for this thread to render its page.
        while (!thread->wait(10)) QCoreApplication::processEvents();
        thread.reset();
    }
    queue.reset();
    HelpActive = false;
}

bool IsHelpActive() {
    return HelpActive;
}

bool IsRefreshPending() {
    return RefreshPending;
}

void PostHelpCommand(std::int32_t Kind, const std::string& ItemName, std::int32_t PropertyKind,
                     const TAddIndexInfo& IndexInfo) {
    if (!queue) queue = std::make_unique<THelpQueue>();
    {
        std::lock_guard lock(queue->Lock);
        RefreshPending = true;
        queue->Commands.push_back({Kind, ItemName.substr(0, 255), PropertyKind, IndexInfo});
    }
    queue->Posted.notify_one();
}

// A command counts until its rendering has returned, so 0 also means that no page is in the
// making.
int PendingHelpCommands() {
    if (!queue) return 0;
    std::lock_guard lock(queue->Lock);
    return static_cast<int>(queue->Commands.size());
}

namespace {

// Changed is only ever raised here, so whoever reads the pool has to clear it.
template <class T>
void SetChanged(T& Field, const T& Value, bool& Changed) {
    if (Field == Value) return;
    Field = Value;
    Changed = true;
}

}  // namespace

void THelpCommandPool::SetKind(std::int32_t Value) {
    SetChanged(command_.Kind, Value, Changed);
}

void THelpCommandPool::SetItemName(const std::string& Value) {
    // The name is cut before it is compared, so storing the same 300-byte name twice does not
    // count as a change.
    SetChanged(command_.ItemName, Value.substr(0, 255), Changed);
}

void THelpCommandPool::SetPropertyKind(std::int32_t Value) {
    SetChanged(command_.PropertyKind, Value, Changed);
}

void THelpCommandPool::SetIndexInfo(const TAddIndexInfo& Value) {
    SetChanged(command_.IndexInfo, Value, Changed);
}

void THelpCommandPool::Store(std::int32_t Kind, const std::string& ItemName, std::int32_t PropertyKind,
                             const TAddIndexInfo& IndexInfo) {
    SetKind(Kind);
    SetItemName(ItemName);
    SetPropertyKind(PropertyKind);
    SetIndexInfo(IndexInfo);
}

THelpCommandPool& GetHelpCommandPool() {
    static THelpCommandPool pool;
    return pool;
}

// A property kind of 0 is kept in the pool but never posted.
void RequestElementHelp(const std::string& ItemName, std::int32_t PropertyKind, const TAddIndexInfo& IndexInfo) {
    if (IsHelpActive() && PropertyKind != 0) PostHelpCommand(1, ItemName, PropertyKind, IndexInfo);
    GetHelpCommandPool().Store(1, ItemName, PropertyKind, IndexInfo);
}
