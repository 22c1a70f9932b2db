// libs: InspectorApp PlatformQt
// Reading a deliverable of 3,000 photos (the sample scaled 500 times, bench/scaled_sample.h)
// as the program reads it after its setup wizard, under the program's own wait window on
// the offscreen platform, with the photo tamper check chosen (the checker computes every
// photo's tamper result as it takes the photo in) and without. Counters: "seconds" the
// read (target: under 4), "longest_gap_ms" the longest time the wait window's text stood
// unchanged while the photo checker took in the photo folder (target: at most 500),
// "updates" how often it changed meanwhile.
// This program lives in the sample tests' program folder (the edition, the masters and
// the photo checker's libraries); build/bench holds a link to it.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>

#include "bench/program_home.h"
#include "bench/scaled_sample.h"
#include "desktop/common/dialogs/wait_animation.h"
#include "desktop/inspector/app/reading_windows.h"
#include "desktop/inspector/model/edition/pov_book.h"
#include "desktop/inspector/model/pov_folders.h"
#include "desktop/inspector/model/program_utils.h"
#include "desktop/inspector/model/reading/inspect_data.h"

namespace {

namespace fs = std::filesystem;
using SteadyClock = std::chrono::steady_clock;

const fs::path& Scratch() {
    return vtbench::ProgramHome("vt-photo-read");
}

// The program's wait window, watched: how often its text changes while the photo folder
// is taken in, and the longest time a text of that step stood.
class WatchedWaitWindow : public TReadingWaitWindow {
public:
    void ShowText(const std::string& Text) override {
        TReadingWaitWindow::ShowText(Text);
        const TfrmWaitAnimation* form = WaitAnimationForm();
        const std::string shown = form != nullptr ? form->lblMsg->Caption() : std::string();
        if (shown == last_) return;
        const auto now = SteadyClock::now();
        const bool photos = shown.find("PIC") != std::string::npos;
        if (inPhotos_) longest_ = std::max(longest_, now - changed_);
        if (photos) ++updates_;
        inPhotos_ = photos;
        changed_ = now;
        last_ = shown;
    }
    double LongestGapMs() const { return std::chrono::duration<double, std::milli>(longest_).count(); }
    int Updates() const { return updates_; }

private:
    std::string last_;
    bool inPhotos_ = false;
    SteadyClock::time_point changed_{};
    SteadyClock::duration longest_{};
    int updates_ = 0;
};

void BM_ReadThousandsOfPhotos(benchmark::State& state) {
    const bool verify = state.range(0) != 0;
    const fs::path medium = Scratch() / "medium";
    try {
        vtbench::MakeScaledSample(VT_SAMPLES_DIR, medium, 500, vtbench::PhotoSizes::Distinct);
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
        return;
    }
    TPovBook book;
    book.LoadFromFile(GetDefaultBooksDir() + "Kouji2303/BookData.xml");
    TReadOptions options;
    options.VerifyPhotos = verify;
    double seconds = 0, longest = 0;
    int updates = 0;
    std::size_t photos = 0;
    for (auto _ : state) {
        WatchedWaitWindow wait;
        const auto start = SteadyClock::now();
        std::unique_ptr<TInspectData> data = ReadDeliverable(book, medium.string() + "/", options, &wait);
        seconds += std::chrono::duration<double>(SteadyClock::now() - start).count();
        longest = std::max(longest, wait.LongestGapMs());
        updates += wait.Updates();
        const TPovFolder* folder = data->ConstructionFolder->FindFolderByKind(9);
        photos = folder != nullptr ? folder->Children.Items.size() : 0;
    }
    const double runs = static_cast<double>(state.iterations());
    state.counters["seconds"] = seconds / runs;
    state.counters["longest_gap_ms"] = longest;
    state.counters["updates"] = updates / runs;
    state.counters["photos"] = static_cast<double>(photos);
    fs::remove_all(medium);
}
BENCHMARK(BM_ReadThousandsOfPhotos)
    ->ArgNames({"verify"})
    ->Arg(0)
    ->Arg(1)
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    return vtbench::RunWithApplication("vt-photo-read", argc, argv);
}
