// The three exports of the pack library. No exception leaves them: a failure that throws
// (no memory) ends the call as a file that cannot be written would.
#include "desktop/launch/pack/gastrell_api.h"
#include "desktop/launch/pack/pack_files.h"

#define GASTRELL_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

template <class Operation>
std::int32_t Guarded(Operation&& operation) noexcept {
    try {
        return operation();
    } catch (...) {
        return kPackCannotOpen;
    }
}

}  // namespace

GASTRELL_EXPORT std::int32_t CompressionFiles(TPackParams* Params, PackProgressCallback Callback,
                                              std::intptr_t User) noexcept {
    if (!Params) return kPackListMissing;
    return Guarded([&] { return PackFiles(*Params, Callback, User); });
}

GASTRELL_EXPORT std::int32_t GetExtractFilesSize(TPackParams* Params, std::int32_t* Size) noexcept {
    if (Size) *Size = 0;
    if (!Params) return kPackFileMissing;
    return Guarded([&] { return ReadPackSize(*Params, Size); });
}

GASTRELL_EXPORT std::int32_t ExtractFiles(TPackParams* Params, PackProgressCallback Callback,
                                          std::intptr_t User) noexcept {
    if (!Params) return kPackFileMissing;
    return Guarded([&] { return UnpackFiles(*Params, Callback, User); });
}
