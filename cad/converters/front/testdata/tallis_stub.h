// The tests' side of the stub vendor library (tallis_stub.cpp), looked up by name once
// the converter has loaded it.
#pragma once

#include <cstdint>

#include "cad/wexformat/files/tallis_exports.h"

// A result that makes the stub's conversion throw.
inline constexpr std::int32_t kTallisStubThrow = 1000;

struct TallisStubCalls {
    const TExportOptions* options;  // of the last reading
    std::int32_t handle, linkMode, oldVersion, opens;
    const char* target;  // of the last conversion
};

// The results of the next readings and writings (0: the source is copied to the target).
using TTallisStubAnswer = void (*)(std::int32_t readResult, std::int32_t writeResult);
using TTallisStubLastCalls = TallisStubCalls (*)();
