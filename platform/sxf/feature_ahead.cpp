#include "platform/sxf/feature_ahead.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <span>
#include <system_error>
#include <thread>
#include <utility>

#include "platform/sxf/ap202_reader.h"

namespace platform::sxf {

namespace {

// The first batch is small, so that the caller soon has its first features; each later
// one four times the one before, to a limit, so that the thread is soon far enough ahead
// that the caller does not wait for it to wake, and the hand-over is seldom.
constexpr std::size_t kFirstBatch = 8, kGrowth = 4, kLargestBatch = 256;
// Batches posted at a time: the caller converts one while the thread reads the next.
constexpr std::size_t kWindow = 4;
// Structs of a kind kept while a run is on: enough for the batches in flight.
constexpr std::size_t kKeptPerKind = 2 * kLargestBatch;

}  // namespace

struct FeatureAhead::Run {
    const Ap202Reader* reader = nullptr;
    const std::vector<std::int64_t>* members = nullptr;
    std::atomic<bool> cancel{false};
    // Set by the thread when a read threw: the run's later batches are not read.
    bool failed = false;
};

// A feature read: its struct, or null for a failure, whose message the batch keeps.
struct FeatureAhead::Feature {
    void* data;
    Item item;
    bool replaced;
};

struct FeatureAhead::Batch {
    Run* run = nullptr;
    std::size_t from = 0, to = 0;
    std::vector<Feature> out;  // [from, to), read in order
    std::vector<std::pair<std::size_t, std::string>> errors;  // of the failures, in order
    // What a read threw, and at which member: the batch ends there.
    std::exception_ptr thrown;
    std::size_t thrownAt = 0;
    ItemStructSpares spares;   // the thread's while the batch is read
    // Set by the thread once the batch is read, under its lock (and cleared by the caller
    // to post a batch of no members again).
    std::atomic<bool> done{false};
};

namespace {

// True once ready() holds, looked at for a while: waking from a wait may take a hundred
// microseconds and more on a busy machine, where what is waited for is mostly a few off.
template <class Ready>
bool LookFor(const Ready& ready, std::chrono::microseconds longest) {
    const auto since = std::chrono::steady_clock::now();
    for (unsigned k = 1; !ready(); ++k) {
        if (k % 64 == 0 && std::chrono::steady_clock::now() - since > longest) return ready();
#if defined(__x86_64__) || defined(__i386__)
        __builtin_ia32_pause();
#endif
    }
    return true;
}

// The one thread, kept for the life of the process and left waiting at exit, so that no
// run can find it gone.
class AheadThread {
public:
    // Null where no thread can be had.
    static AheadThread* Get() {
        static AheadThread* const thread = Make();
        return thread;
    }
    // All of them or, where the queue cannot grow, none.
    void Post(std::span<const std::unique_ptr<FeatureAhead::Batch>> batches) {
        {
            std::lock_guard lock(mutex_);
            queue_.reserve(queue_.size() + batches.size());
            for (const auto& b : batches) queue_.push_back(b.get());
        }
        wake_.notify_one();
    }
    // Once the batch is read: true when this thread is to read it, because the thread has
    // not begun it (asleep, or busy with other runs); the run's batches are then taken
    // from the queue, so that none is read meanwhile, to be posted again after it. Else
    // the thread is reading it, and this waits for it.
    bool Claim(const FeatureAhead::Batch& batch) {
        std::unique_lock lock(mutex_);
        if (batch.done.load(std::memory_order_relaxed)) return false;
        if (reading_ != &batch) {
            std::erase_if(queue_, [&](const FeatureAhead::Batch* b) { return b->run == batch.run; });
            return true;
        }
        lock.unlock();
        // A batch is read in a hundred microseconds or less, and waking from a wait may take
        // as long on a busy machine.
        if (LookFor([&] { return batch.done.load(std::memory_order_acquire); }, std::chrono::microseconds(50)))
            return false;
        lock.lock();
        read_.wait(lock, [&] { return batch.done.load(std::memory_order_relaxed); });
        return false;
    }
    // Drops the run's batches not begun and waits for the one being read.
    void Withdraw(const FeatureAhead::Run* run) {
        std::unique_lock lock(mutex_);
        std::erase_if(queue_, [&](const FeatureAhead::Batch* b) { return b->run == run; });
        read_.wait(lock, [&] { return reading_ == nullptr || reading_->run != run; });
    }
    // The batch's features in order, with the run's reader, on whichever thread; each
    // read's struct, failure or throw kept for the caller.
    static void Read(FeatureAhead::Batch& b) {
        FeatureAhead::Run& run = *b.run;
        for (std::size_t i = b.from; i < b.to && !run.failed && !run.cancel.load(std::memory_order_relaxed); ++i) {
            FeatureAhead::Feature& f = b.out[i - b.from];
            try {
                std::string error;
                f.data = run.reader->ReadFeature((*run.members)[i], f.item, error, f.replaced, &b.spares);
                if (f.data == nullptr) b.errors.emplace_back(i, std::move(error));
            } catch (...) {
                b.thrown = std::current_exception();
                b.thrownAt = i;
                run.failed = true;
            }
        }
    }

private:
    static AheadThread* Make() {
        auto* made = new AheadThread;
        try {
            std::thread(&AheadThread::Serve, made).detach();
        } catch (const std::system_error&) {
            delete made;
            return nullptr;
        }
        return made;
    }
    void Serve() {
        std::unique_lock lock(mutex_);
        for (;;) {
            wake_.wait(lock, [&] { return !queue_.empty(); });
            reading_ = queue_.front();
            queue_.erase(queue_.begin());
            lock.unlock();
            Read(*reading_);
            lock.lock();
            reading_->done.store(true, std::memory_order_release);
            reading_ = nullptr;
            read_.notify_all();
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_, read_;
    std::vector<FeatureAhead::Batch*> queue_;  // in the order posted
    FeatureAhead::Batch* reading_ = nullptr;
};

}  // namespace

FeatureAhead::FeatureAhead() = default;

FeatureAhead::~FeatureAhead() {
    Stop();
}

bool FeatureAhead::Start(const Ap202Reader& reader, const std::vector<std::int64_t>& members,
                         ItemStructSpares& spares) {
    Stop();
    if (AheadThread::Get() == nullptr) return false;
    members_ = &members;
    spares_ = &spares;
    posted_ = 0;
    nextSize_ = kFirstBatch;
    frontRead_ = false;
    alone_ = false;
    try {
        run_ = std::make_unique<Run>();
        run_->reader = &reader;
        run_->members = &members;
        active_ = true;
        batches_.reserve(kWindow);
        spares.Keep(kKeptPerKind);
        Post(kWindow);
    } catch (const std::bad_alloc&) {
        // Read one by one, as without the thread.
        Stop();
        return false;
    }
    return true;
}

void FeatureAhead::Post(std::size_t count) {
    std::vector<std::unique_ptr<Batch>> made;
    std::size_t from = posted_, size = nextSize_;
    for (; made.size() < count && from < members_->size(); size = std::min(kGrowth * size, kLargestBatch)) {
        auto batch = std::make_unique<Batch>();
        batch->run = run_.get();
        batch->from = from;
        batch->to = from = std::min(members_->size(), from + size);
        batch->out.resize(batch->to - batch->from, Feature{nullptr, Item::Count, false});
        batch->spares.Keep(kKeptPerKind);
        made.push_back(std::move(batch));
    }
    if (made.empty()) return;
    // The structs the caller gave back go to the thread with the first batch.
    made.front()->spares.Swap(*spares_);
    try {
        if (!alone_) AheadThread::Get()->Post(made);
    } catch (...) {
        made.front()->spares.Swap(*spares_);
        throw;
    }
    // Within the room reserved at the start: nothing fails once the thread has them.
    for (auto& b : made) batches_.push_back(std::move(b));
    posted_ = from;
    nextSize_ = size;
}

void* FeatureAhead::Take(std::size_t index, Item& item, std::string& error, bool& replaced) {
    // A batch that could not be posted before is posted now.
    if (batches_.empty()) Post(1);
    Batch& b = *batches_.front();
    if (!frontRead_) {
        AheadThread& thread = *AheadThread::Get();
        if (!b.done.load(std::memory_order_acquire) && thread.Claim(b)) {
            // Read here, in its turn, rather than waited for; the batches after it go back
            // to the thread.
            AheadThread::Read(b);
            b.done.store(true, std::memory_order_relaxed);
            try {
                if (!alone_) thread.Post(std::span(batches_).subspan(1));
            } catch (const std::bad_alloc&) {
                // The run's batches are all read here from now, in turn.
                alone_ = true;
            }
        }
        frontRead_ = true;
        errorNext_ = 0;
    }
    if (b.thrown && index == b.thrownAt) {
        const std::exception_ptr thrown = b.thrown;
        Stop();
        std::rethrow_exception(thrown);
    }
    Feature& f = b.out[index - b.from];
    void* const data = std::exchange(f.data, nullptr);
    item = f.item;
    replaced = f.replaced;
    if (data == nullptr) error = std::move(b.errors[errorNext_++].second);
    if (index + 1 == b.to) {
        spares_->TakeFrom(b.spares);
        batches_.erase(batches_.begin());
        frontRead_ = false;
        try {
            Post(1);
        } catch (const std::bad_alloc&) {
            // Posted at the next take.
        }
    }
    return data;
}

void FeatureAhead::Stop() {
    if (!active_) return;
    run_->cancel.store(true, std::memory_order_relaxed);
    AheadThread::Get()->Withdraw(run_.get());
    for (const std::unique_ptr<Batch>& b : batches_) {
        for (Feature& f : b->out) DeleteItemStruct(f.item, f.data);
        spares_->TakeFrom(b->spares);
    }
    batches_.clear();
    spares_->Keep(1);
    run_.reset();
    active_ = false;
}

}  // namespace platform::sxf
