// The program's windows for reading a deliverable and merging its media.
//
// TReadingWaitWindow: the reading's progress in the program's shared wait window. The
// wait text follows the reading step by step; a count that changes faster than the eye
// follows is shown at most every tenth of a second, so a folder of thousands of photos
// costs no time for its repaints. The media prompt's folder choice is the program's
// folder dialog (read-only folders allowed, so that a CD's folders can be chosen), and
// the photo checker is told of the main form.
//
// TMergeCopyWindow: the media merge's progress in the program's shared two-level copy
// window, with the same folder dialog.
#pragma once

#include <chrono>
#include <string>

#include "desktop/inspector/model/reading/media_read_controller.h"
#include "desktop/inspector/model/reading/read_progress.h"

class TReadingWaitWindow : public TReadProgress {
public:
    TReadingWaitWindow() = default;
    // Hides the window when the reading left it shown (by an exception).
    ~TReadingWaitWindow() override;

    void ShowText(const std::string& Text) override;
    void Hide() override;
    void Pump() override;
    bool SelectMediaFolder(std::string& Folder,
                           const std::function<bool(const std::string& Folder)>& Accept) override;
    void* ApplicationWindow() override;

    // The clock the counts are paced by (the steady clock; tests step their own).
    using Clock = std::chrono::steady_clock::time_point (*)();
    void SetClock(Clock clock) { clock_ = clock; }

private:
    bool showing_ = false;
    std::string shown_;
    std::chrono::steady_clock::time_point lastShown_{};
    Clock clock_ = &std::chrono::steady_clock::now;
};

class TMergeCopyWindow : public TMergeProgress {
public:
    void BeginCopy(const std::string& Caption, int Files) override;
    void StepCopy(const std::string& FileName, int Delta) override;
    void SetCopyMax(int Files) override;
    void BeginDisks(int Media) override;
    void ShowDiskProgress(const std::string& Name, int Delta) override;
    void ShowCopy() override;
    void HideCopy() override;
    void EndCopy() override;
    bool SelectMediumFolder(std::string& Folder,
                            const std::function<bool(const std::string& Folder)>& Accept) override;
};
