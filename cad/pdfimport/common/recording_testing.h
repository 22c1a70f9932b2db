// Test helper (header only): a recording device context and the calls of one name on it.
#pragma once

#include <string>
#include <vector>

#include "platform/gdi/recording.h"

struct RecordingDc {
    explicit RecordingDc(int width = 400, int height = 400)
        : dc(platform::gdi::CreateRecordingDC({width, height, OBJ_MEMDC, DT_RASDISPLAY})) {}
    ~RecordingDc() { DeleteDC(dc); }
    RecordingDc(const RecordingDc&) = delete;
    RecordingDc& operator=(const RecordingDc&) = delete;
    std::vector<platform::gdi::RecordedCall> Calls(const std::string& name) const {
        std::vector<platform::gdi::RecordedCall> out;
        for (const auto& call : platform::gdi::RecordedCalls(dc))
            if (call.name == name) out.push_back(call);
        return out;
    }
    HDC dc;
};
