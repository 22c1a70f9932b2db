// For tests only: a recording library in the exchange's context, records collected from
// callbacks, and the fixtures of the exchange's tests.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "cad/converters/sxfexchange/sxf_exchange.h"
#include "cad/converters/sxfexchange/sxf_int.h"
#include "cad/converters/sxfexchange/tools/sxf_dump.h"
#include "platform/sxf/recording_library.h"
#include "platform/sxf/sxf_structs.h"
#include "cad/converters/sxfexchange/sxf_fixtures_testing.h"

namespace cad::sxfexchange::testing {

// Hands one recording library to every open of the context while it lives, and notes
// the modes the opens asked for.
class ScopedRecording {
public:
    ScopedRecording();
    ~ScopedRecording();
    ScopedRecording(const ScopedRecording&) = delete;
    ScopedRecording& operator=(const ScopedRecording&) = delete;

    platform::sxf::RecordingSxfLibrary& library() { return library_; }
    const std::vector<int>& modes() const { return modes_; }

private:
    platform::sxf::RecordingSxfLibrary library_;
    std::vector<int> modes_;
};

// Collects the log lines of the exchange while it lives.
class ScopedLog {
public:
    ScopedLog();
    ~ScopedLog();
    const std::vector<std::string>& lines() const { return lines_; }

private:
    std::vector<std::string> lines_;
};

// Every record a callback received, as dump lines, answering `answer`.
struct RecordSink {
    std::int32_t answer = 1;
    std::vector<std::string> lines;
    std::vector<QoSxfFeatureRecord> heads;  // copies without their arrays
    static std::int32_t Callback(QoSxfFeatureRecord* record, void* user);
};

// Reports a feature to a sink and returns what the sink collected.
std::vector<std::string> Report(CQoSxfFeature& feature, std::int32_t answer,
                                const AssemblyList* assemblies = nullptr,
                                const LocateStack* locates = nullptr, int* result = nullptr);

// A 257-byte field from text.
void SetText(char* field, const std::string& text);

// A scratch file path below $TMPDIR for this test.
std::string ScratchPath(const std::string& name);

// The golden file's text, compared with `actual`; VT_UPDATE_GOLDEN=1 rewrites it.
void ExpectGolden(const std::string& goldenName, const std::string& actual);

}  // namespace cad::sxfexchange::testing

