// For tests only: files read and written whole, exchange texts, a sync interface that keeps
// its calls, and the opening of an SXF file for writing through the exchange.
#pragma once

#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "cad/converters/sxfexchange/sxf_exchange.h"
#include "cad/kernel/geom/sync_ui.h"

namespace savrel::testing {

inline void WriteText(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

inline std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

inline void SetText(char* field, const char* text) {
    qoCopyString(field, text, kQoSxfTextSize, 1);
}

// Opens the file for writing in the mode (1 SFC, 2 P21) and enables every predefined
// colour, line type and width; true when open.
inline bool OpenForWriting(const std::string& path, int mode) {
    QoSxfOpenInfo info{};
    if ((mode == 1 ? qoSXFOpenFileSfc('w', path.c_str(), &info) : qoSXFOpenFileP21('w', path.c_str(), &info)) == 0)
        return false;
    qoSXFEnableColor(0);
    qoSXFEnableLType(0);
    qoSXFEnableLWidth(0);
    return true;
}

struct SyncLog : CQoSyncUI {
    int IsCancel() override { return cancel; }
    int ShowProgress(const char* title, int range) override {
        titles.push_back(title != nullptr ? title : "");
        ranges.push_back(range);
        return 1;
    }
    int StepProgress(int pos) override {
        steps.push_back(pos);
        return 1;
    }
    int HideProgress() override {
        ++hidden;
        return 1;
    }
    void OutputLog(int kind, const char* text) override { logs.emplace_back(kind, text); }
    int cancel = 0;
    std::vector<std::string> titles;
    std::vector<int> ranges, steps;
    int hidden = 0;
    std::vector<std::pair<int, std::string>> logs;
};

}  // namespace savrel::testing
