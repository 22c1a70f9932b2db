// The exchange layer's last error: a code and the name of the operation that set it.
// A failing operation sets it, a successful one leaves it; it is process-wide and
// unguarded, as the library serves one thread at a time.
#pragma once

#include <cstdint>
#include <string>

enum QoadError : std::uint32_t {
    kQoadNoError = 0,
    kQoadEmptyName = 1,
    kQoadNoTempFile = 2,  // also a file that cannot be mapped, a DXF file that cannot be opened
    kQoadCannotRead = 3,
    kQoadWriteFailed = 4,
    kQoadNoText = 5,
    kQoadDiskFull = 6,
    kQoadNoMemory = 10,
    kQoadNoData = 11,
    kQoadBadArgument = 100,
    kQoadBadKind = 101,
    kQoadBadDxf = 103,
    kQoadNoSection = 104,
    kQoadBlockOpen = 106,
    kQoadNoBlock = 107,
    kQoadSelfInsert = 108,
    kQoadBadLwPolyline = 109,
    kQoadBadLeader = 110,
    kQoadEndOfData = 111,
    kQoadRefused = 112,
    kQoadBadSpline = 113,
    kQoadOther = 200,
};

extern "C" {
void qoadInitLastError();
std::uint32_t qoadGetLastError();
}

namespace qoad {

void SetError(std::uint32_t code, const char* operation);
// The DXF text layer's last error in this layer's codes.
std::uint32_t qoadDxfErrorToCode(std::int32_t dxfCode);
// Records the translated DXF-layer error.
void SetDxfError(const char* operation);
// The operation name of the last error.
const std::string& LastErrorName();

// The last error as it stands, put back by Restore().
struct SavedError {
    std::uint32_t code;
    std::string name;
};
SavedError SaveError();
void RestoreError(const SavedError& saved);

}  // namespace qoad
