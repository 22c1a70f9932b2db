#include "desktop/launch/pack/coding_ahead.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>

#include "desktop/launch/pack/pack_coder.h"
#include "desktop/launch/pack/pack_paths.h"
#include "platform/files/files.h"

namespace {

// Coded bytes the files ahead of the writer may hold together before their workers wait.
constexpr std::size_t kHeldAhead = 192u << 20;

// The workers' coders report to this, so that a stopped pack stops them too.
std::int32_t GoOn(const char*, std::int32_t, std::int32_t, std::intptr_t User) {
    return reinterpret_cast<const std::atomic<bool>*>(User)->load() ? 0 : 1;
}

}  // namespace

CodingAhead::CodingAhead(std::vector<std::string> Sources, unsigned Threads)
    : sources_(std::move(Sources)), jobs_(sources_.size()) {
    const unsigned count = static_cast<unsigned>(std::min<std::size_t>(std::max(Threads, 1u), sources_.size()));
    for (unsigned i = 0; i < count; ++i) workers_.emplace_back([this] { Work(); });
}

CodingAhead::~CodingAhead() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stop_ = true;
    }
    changed_.notify_all();
    for (std::thread& worker : workers_) worker.join();
}

unsigned CodingAhead::DefaultThreads() {
    return std::clamp(std::thread::hardware_concurrency(), 1u, 8u);
}

CodingAhead::Piece CodingAhead::Take(std::size_t Index) {
    std::unique_lock<std::mutex> lock(mutex_);
    if (head_ != Index) {
        head_ = Index;
        changed_.notify_all();
    }
    Job& job = jobs_[Index];
    changed_.wait(lock, [&] { return !job.coded.empty() || job.read != job.taken || job.finished; });
    Piece piece;
    held_ -= job.coded.size();
    piece.Coded.swap(job.coded);
    piece.Read = job.taken = job.read;
    piece.Finished = job.finished;
    piece.OpenFailed = job.openFailed;
    piece.ReadFailed = job.readFailed;
    piece.LastWriteTime = job.time;
    lock.unlock();
    changed_.notify_all();
    return piece;
}

void CodingAhead::Work() {
    for (;;) {
        std::size_t index;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            // Files are taken up in order, so the writer's file has always been taken up
            // and never waits for room.
            changed_.wait(lock, [&] { return stop_ || next_ >= jobs_.size() || next_ == head_ || held_ <= kHeldAhead; });
            if (stop_ || next_ >= jobs_.size()) return;
            index = next_++;
        }
        Code(index);
    }
}

void CodingAhead::Code(std::size_t Index) {
    Job& job = jobs_[Index];
    platform::win::FILETIME time{};
    GetLastWriteTime(sources_[Index], time);
    const std::string native = platform::files::NativePath(sources_[Index]);
    const int fd = native.empty() ? -1 : open(native.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            job.openFailed = job.finished = true;
        }
        changed_.notify_all();
        return;
    }
    PackCoder coder(GoOn, reinterpret_cast<std::intptr_t>(&stop_));
    PackByteReader in(fd);
    {
        PackByteWriter out([&](const std::uint8_t* bytes, std::size_t count) {
            std::unique_lock<std::mutex> lock(mutex_);
            job.coded.append(reinterpret_cast<const char*>(bytes), count);
            held_ += count;
            job.read = coder.Counted();
            changed_.notify_all();
            changed_.wait(lock, [&] { return stop_ || Index == head_ || held_ <= kHeldAhead; });
            return !stop_;
        });
        coder.SetSource(&in);
        coder.SetTarget(&out);
        coder.EncodeFile();
        out.Flush();
    }
    close(fd);
    {
        std::lock_guard<std::mutex> lock(mutex_);
        job.read = coder.Counted();
        job.readFailed = in.Failed();
        job.time = time;
        job.finished = true;
    }
    changed_.notify_all();
}
