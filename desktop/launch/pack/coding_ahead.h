// The files of a pack coded on worker threads ahead of the thread that writes the pack.
// Each file is coded by a coder of its own from a fresh ring, so its stream is the one a
// single coder writes; the writer takes the streams in table order and hears how far each
// file has been read, which it counts as its own progress. Files ahead of the writer hold
// at most a few megabytes of coded bytes each until the writer reaches them.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/win/types.h"

class CodingAhead {
public:
    // Sources: the files' paths in table order. Threads: at least 1.
    CodingAhead(std::vector<std::string> Sources, unsigned Threads);
    // Stops the workers where they are and waits for them.
    ~CodingAhead();
    CodingAhead(const CodingAhead&) = delete;
    CodingAhead& operator=(const CodingAhead&) = delete;

    // What the writer takes of one file in one call.
    struct Piece {
        std::string Coded;        // the coded bytes not taken before
        std::uint32_t Read = 0;   // bytes of the file read so far
        bool Finished = false;    // the file is coded to its end (or could not be)
        bool OpenFailed = false;
        bool ReadFailed = false;
        platform::win::FILETIME LastWriteTime{};  // with Finished
    };
    // Waits until the file at Index has news and takes it. The writer takes the files in
    // order: the one it asks for is its current one.
    Piece Take(std::size_t Index);

    // The threads a pack is coded with on this machine.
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
    std::vector<std::thread> workers_;
};
