// Work split in parts that run at once: the first part on the calling thread, the others
// on threads the process keeps, since starting a thread and waiting for it to end take
// longer than a part of the work that is worth splitting (a stretch of a large file or of
// a large store).
#pragma once

#include <cstddef>
#include <exception>
#include <system_error>
#include <thread>
#include <vector>

namespace platform::threads {

using PartCall = void (*)(const void* context, std::size_t k);

// Runs call(context, k) for each k below `count`: 0 in this thread, the others on the kept
// threads, of which this thread takes those that none has taken yet when its own is done.
// False, with nothing run, while another caller has them.
bool RunOnKeptThreads(std::size_t count, PartCall call, const void* context);

// Runs work(k) for each k below `count`: 0 in this thread, the others on the kept threads
// or, while another caller has them, on threads of their own (in this one where no thread
// can be had). What a part throws is thrown here once all have ended, the first part's
// first.
template <class Work>
void OnThreads(std::size_t count, const Work& work) {
    if (count == 0) return;
    std::vector<std::exception_ptr> thrown(count);
    auto run = [&](std::size_t k) {
        try {
            work(k);
        } catch (...) {
            thrown[k] = std::current_exception();
        }
    };
    const auto call = [](const void* context, std::size_t k) { (*static_cast<const decltype(run)*>(context))(k); };
    if (!RunOnKeptThreads(count, call, &run)) {
        std::vector<std::thread> threads;
        // Room for all first: a thread that runs is always joined.
        threads.reserve(count);
        std::size_t k = 1;
        for (; k < count; ++k) {
            try {
                threads.emplace_back(run, k);
            } catch (const std::system_error&) {
                break;
            }
        }
        run(0);
        for (; k < count; ++k) run(k);
        for (std::thread& t : threads) t.join();
    }
    for (const std::exception_ptr& e : thrown)
        if (e) std::rethrow_exception(e);
}

}  // namespace platform::threads
