// An assembly's features decoded ahead of the caller on a background thread, in batches,
// while the caller converts the ones before. One thread serves every reader of the process
// and takes the batches in the order they are posted, so a run's features are read one
// after another in the caller's order, each by the same reading as one asked for alone.
// The caller reads the first ones itself while the thread wakes, and hands over to it once
// it is awake, so that it never waits for the waking: from then to the run's end the
// reader's working state (its graph, kept style codes and search hints) is the thread's,
// and the reader is not to be used otherwise.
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

    // Starts a run over the features rooted at the members, in order: the thread is woken,
    // and reads them from the member at which the caller hands over to it. The reader, the
    // list and the spares stay the caller's and must outlive the run; the structs the
    // caller gives back to the spares go to the batches still to read. False, with nothing
    // started, where no thread can be had.
    bool Start(const Ap202Reader& reader, const std::vector<std::int64_t>& members, ItemStructSpares& spares);
    bool Active() const { return active_; }
    // Whether the feature of member `index`, the one after the last read, is to be taken:
    // false while the thread wakes, and the caller reads it with the reader itself; true
    // from the first member asked for once it is awake, and the reader is the thread's.
    bool HandOver(std::size_t index);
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
    std::unique_ptr<Batch> waking_;  // of no members
    bool handedOver_ = false;
    ItemStructSpares* spares_ = nullptr;
    const std::vector<std::int64_t>* members_ = nullptr;
    std::vector<std::unique_ptr<Batch>> batches_;  // posted, in member order, kWindow at most
    std::size_t posted_ = 0;   // the members that batches cover
    std::size_t nextSize_ = 0;  // of the next batch
    bool frontRead_ = false;   // the first batch is known to be read
    std::size_t errorNext_ = 0;  // the first batch's next failure
};

}  // namespace platform::sxf
