// An assembly's features decoded ahead of the caller on a background thread, in batches,
// while the caller converts the ones before. One thread serves every reader of the process
// and takes the batches in the order they are posted, so a run's features are read one
// after another in the caller's order, each by the same reading as one asked for alone.
// A batch the thread has not begun when the caller comes to it (asleep, waking or busy) the
// caller reads itself, in its turn, rather than wait. While a run is on, the reader's
// working state (its graph, kept style codes and search hints) passes between the two with
// the batches, and the reader is not to be used otherwise.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/sxf/item_types.h"

namespace platform::sxf {

class Ap202Reader;

class FeatureAhead {
public:
    FeatureAhead();
    FeatureAhead(const FeatureAhead&) = delete;
    FeatureAhead& operator=(const FeatureAhead&) = delete;
    ~FeatureAhead();

    // Starts reading the features rooted at the members, in order. The reader, the list
    // and the spares stay the caller's and must outlive the run; the structs the caller
    // gives back to the spares go to the batches still to read. False, with nothing
    // started, where no thread can be had.
    bool Start(const Ap202Reader& reader, const std::vector<std::int64_t>& members, ItemStructSpares& spares);
    bool Active() const { return active_; }
    // The feature of member `index`, the one after the last taken, once its batch is read:
    // what Ap202Reader::ReadFeature gives or throws for it (after a throw the run is over).
    // Its struct is the caller's.
    void* Take(std::size_t index, Item& item, std::string& error, bool& replaced);
    // Ends the run: the thread is done with the reader when this returns, and what it
    // read and nobody took is freed.
    void Stop();

    struct Feature;
    struct Batch;
    struct Run;

private:
    // Posts up to `count` batches more.
    void Post(std::size_t count);

    bool active_ = false;
    std::unique_ptr<Run> run_;
    ItemStructSpares* spares_ = nullptr;
    const std::vector<std::int64_t>* members_ = nullptr;
    std::vector<std::unique_ptr<Batch>> batches_;  // posted, in member order, kWindow at most
    std::size_t posted_ = 0;   // the members that batches cover
    std::size_t nextSize_ = 0;  // of the next batch
    bool frontRead_ = false;   // the first batch is known to be read
    std::size_t errorNext_ = 0;  // the first batch's next failure
    bool alone_ = false;         // the batches are no longer posted: all read here
};

}  // namespace platform::sxf
