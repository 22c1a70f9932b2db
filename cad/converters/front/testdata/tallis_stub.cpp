// A library with the vendor library's four exports, whose answers the tests set. A
// conversion that answers 0 copies its source to its target, so a test's "vendor file" is
// an SFC drawing and the converter's whole path runs. Every call is recorded.
#include <cstdint>
#include <cstring>
#include <fstream>
#include <stdexcept>
#include <string>

#include "cad/converters/front/testdata/tallis_stub.h"

namespace {

std::int32_t g_readResult = 0;
std::int32_t g_writeResult = 0;
TExportOptions g_options{};
std::int32_t g_handle = 0;
std::int32_t g_linkMode = 0;
std::int32_t g_oldVersion = -1;
std::int32_t g_opens = 0;
std::string g_target;

std::int32_t Answer(std::int32_t result, const char* source, const char* target) {
    g_target = target != nullptr ? target : "";
    if (result == kTallisStubThrow) throw std::runtime_error("stub failure");
    if (result == 0) {
        std::ifstream in(source, std::ios::binary);
        std::ofstream out(target, std::ios::binary);
        out << in.rdbuf();
    }
    return result;
}

}  // namespace

#define STUB_EXPORT extern "C" __attribute__((visibility("default")))

STUB_EXPORT std::int32_t WexLibOpen(const char*) {
    ++g_opens;
    return 4711;
}

// Built once more without its close entry, as a library that lacks one.
#ifndef TALLIS_STUB_NO_CLOSE
STUB_EXPORT std::int32_t WexLibClose() { return 0; }
#endif

STUB_EXPORT std::int32_t WexToSxf(std::int32_t handle, const char* source, const char* target,
                                  const TExportOptions* options, std::int32_t linkMode) {
    g_handle = handle;
    g_linkMode = linkMode;
    if (options != nullptr) std::memcpy(&g_options, options, sizeof g_options);
    return Answer(g_readResult, source, target);
}

STUB_EXPORT std::int32_t SxfToWex(std::int32_t handle, const char* source, const char* target,
                                  std::uint8_t oldVersion, std::int32_t linkMode) {
    g_handle = handle;
    g_linkMode = linkMode;
    g_oldVersion = oldVersion;
    return Answer(g_writeResult, source, target);
}

// ---- For the tests ----

STUB_EXPORT void TallisStubAnswer(std::int32_t readResult, std::int32_t writeResult) {
    g_readResult = readResult;
    g_writeResult = writeResult;
}

STUB_EXPORT TallisStubCalls TallisStubLastCalls() {
    return {&g_options, g_handle, g_linkMode, g_oldVersion, g_opens, g_target.c_str()};
}
