// For the reading tests: a progress without a window that records the wait texts it is
// shown and whose folder dialog answers with the folders the test names.
#pragma once

#include <string>
#include <vector>

#include "desktop/inspector/model/reading/read_progress.h"

class RecordingProgress : public TReadProgress {
public:
    void ShowText(const std::string& Text) override {
        texts.push_back(Text);
        shown = true;
    }
    void Hide() override { shown = false; }
    void Pump() override {}
    bool SelectMediaFolder(std::string& Folder,
                           const std::function<bool(const std::string&)>& Accept) override {
        if (picks.empty()) return false;
        const std::string pick = picks.front();
        picks.erase(picks.begin());
        if (!Accept(pick)) return false;
        Folder = pick;
        return true;
    }
    void* ApplicationWindow() override { return nullptr; }

    // The folders the user picks in the prompt's folder dialog, in order; a folder the
    // dialog does not accept cannot be confirmed, so the dialog ends cancelled.
    std::vector<std::string> picks;
    std::vector<std::string> texts;
    bool shown = false;  // the wait window is up
};
