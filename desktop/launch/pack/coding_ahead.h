// The files of a pack coded on worker threads ahead of the thread that writes the pack.
// Each file is coded by a coder of its own from a fresh ring, so its stream is the one a
// single coder writes; the writer takes the streams in table order and hears how far each
// file has been read, which it counts as its own progress. Files ahead of the writer hold
// at most a few megabytes of coded bytes each until the writer reaches them. Without
// workers (one core, or no thread to be had) the writer codes each file itself as it takes
// it, its bytes handed over as they are coded.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "platform/threads/work_threads.h"
#include "platform/win/types.h"

class CodingAhead {
public:
    // Sources: the files' paths in table order. Threads: the workers to start, 0 for none.
    CodingAhead(std::vector<std::string> Sources, unsigned Threads);
    // Stops the workers where they are and waits for them.
    ~CodingAhead();
    CodingAhead(const CodingAhead&) = delete;
    CodingAhead& operator=(const CodingAhead&) = delete;

    // What the writer takes of one file at a time.
    struct Piece {
        std::string Coded;        // the coded bytes not taken before
        std::uint32_t Read = 0;   // bytes of the file read so far
        bool Finished = false;    // the file is coded to its end (or could not be)
        bool OpenFailed = false;
        bool ReadFailed = false;
        platform::win::FILETIME LastWriteTime{};  // with Finished
    };
    // Hands the pieces of the file at Index to Writer in order, the last one Finished, and
    // answers true; false as soon as Writer answers false, which stops the file's coding.
    // The writer takes the files in order.
    bool Take(std::size_t Index, const std::function<bool(const Piece&)>& Writer);

    // The workers a pack is coded with on this machine: one a core, none on one core.
    static unsigned DefaultThreads();

private:
    struct Job {
        std::string coded;
        std::uint32_t read = 0;
        std::uint32_t taken = 0;  // Read as the writer last took it
        bool finished = false;
        bool openFailed = false;
        bool readFailed = false;
        platform::win::FILETIME time{};
    };

    // Waits until the file at Index has news and takes it.
    Piece TakeAhead(std::size_t Index);
    void Work();
    void Code(std::size_t Index);

    std::vector<std::string> sources_;
    std::vector<Job> jobs_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::size_t next_ = 0;  // the next file a worker takes up
    std::size_t head_ = 0;  // the writer's current file
    std::size_t held_ = 0;  // coded bytes that the writer has not taken yet
    std::atomic<bool> stop_{false};
    bool ahead_ = false;  // a worker runs
    // Last: they stop before the rest goes.
    std::vector<platform::threads::Thread> workers_;
};
