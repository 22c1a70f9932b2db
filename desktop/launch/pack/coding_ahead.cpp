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

// The coders report to this, so that a stopped pack stops them too.
std::int32_t GoOn(const char*, std::int32_t, std::int32_t, std::intptr_t User) {
    return reinterpret_cast<const std::atomic<bool>*>(User)->load() ? 0 : 1;
}

struct Coded {
    bool openFailed = false;
    bool readFailed = false;
    std::uint32_t read = 0;
    platform::win::FILETIME time{};
};

// Codes the file at `source` from a fresh ring, handing its bytes to sink(bytes, count,
// read so far) as they are coded; a sink that answers false, or `stop` set, ends it.
template <class Sink>
Coded CodeFile(const std::string& source, std::atomic<bool>& stop, Sink&& sink) {
    Coded result;
    GetLastWriteTime(source, result.time);
    const std::string native = platform::files::NativePath(source);
    const int fd = native.empty() ? -1 : open(native.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        result.openFailed = true;
        return result;
    }
    PackCoder coder(GoOn, reinterpret_cast<std::intptr_t>(&stop));
    PackByteReader in(fd);
    {
        PackByteWriter out([&](const std::uint8_t* bytes, std::size_t count) { return sink(bytes, count, coder.Counted()); });
        coder.SetSource(&in);
        coder.SetTarget(&out);
        coder.EncodeFile();
        out.Flush();
    }
    close(fd);
    result.read = coder.Counted();
    result.readFailed = in.Failed();
    return result;
}

}  // namespace

CodingAhead::CodingAhead(std::vector<std::string> Sources, unsigned Threads)
    : sources_(std::move(Sources)), jobs_(sources_.size()),
      workers_(std::min<std::size_t>(Threads, sources_.size())) {
    for (platform::threads::Thread& worker : workers_) {
        if (!worker.Start([this] { Work(); })) break;
        ahead_ = true;
    }
}

CodingAhead::~CodingAhead() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stop_ = true;
    }
    changed_.notify_all();
}

unsigned CodingAhead::DefaultThreads() {
    const unsigned cores = platform::threads::CoresToUse();
    return cores > 1 ? cores : 0;
}

bool CodingAhead::Take(std::size_t Index, const std::function<bool(const Piece&)>& Writer) {
    if (ahead_) {
        for (;;) {
            const Piece piece = TakeAhead(Index);
            if (!Writer(piece)) return false;
            if (piece.Finished) return true;
        }
    }
    // Coded here, each buffer of coded bytes handed over as it is full.
    std::atomic<bool> stop{false};
    Piece piece;
    const Coded coded = CodeFile(sources_[Index], stop, [&](const std::uint8_t* bytes, std::size_t count, std::uint32_t read) {
        piece.Coded.assign(reinterpret_cast<const char*>(bytes), count);
        piece.Read = read;
        if (!Writer(piece)) stop = true;
        return !stop;
    });
    if (stop) return false;
    Piece last;
    last.Read = coded.read;
    last.Finished = true;
    last.OpenFailed = coded.openFailed;
    last.ReadFailed = coded.readFailed;
    last.LastWriteTime = coded.time;
    return Writer(last);
}

CodingAhead::Piece CodingAhead::TakeAhead(std::size_t Index) {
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
    const Coded coded = CodeFile(sources_[Index], stop_, [&](const std::uint8_t* bytes, std::size_t count, std::uint32_t read) {
        std::unique_lock<std::mutex> lock(mutex_);
        job.coded.append(reinterpret_cast<const char*>(bytes), count);
        held_ += count;
        job.read = read;
        changed_.notify_all();
        changed_.wait(lock, [&] { return stop_ || Index == head_ || held_ <= kHeldAhead; });
        return !stop_;
    });
    {
        std::lock_guard<std::mutex> lock(mutex_);
        job.read = coded.read;
        job.openFailed = coded.openFailed;
        job.readFailed = coded.readFailed;
        job.time = coded.time;
        job.finished = true;
    }
    changed_.notify_all();
}
