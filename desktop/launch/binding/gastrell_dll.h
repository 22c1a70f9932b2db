// UNGastrell_DLL: how a program binds the pack library Gastrell at run time. Each calling
// program holds its own binding (the export library and the media launcher link this
// folder); the library stays loaded until the binding ends with the program.
#pragma once

#include <cstdint>
#include <string>

#include "desktop/launch/pack/gastrell_api.h"

namespace UNGastrell_DLL {

// The wrappers' answer when an entry point is missing or the library is not loaded.
inline constexpr std::int32_t kEntryMissing = 200;

class TGastrellBinding {
public:
    TGastrellBinding() = default;
    ~TGastrellBinding();
    TGastrellBinding(const TGastrellBinding&) = delete;
    TGastrellBinding& operator=(const TGastrellBinding&) = delete;

    // 2 when the library is loaded already (a second call does not reload), -1 when
    // "GASTRELL.DLL" is not in the folder or does not load, 1 when it was loaded now. An
    // empty folder is the running program's folder. The entry points are looked up by
    // name; a missing one shows only when it is called.
    int LoadGastrell(const std::string& Folder = {});
    bool IsLoaded() const { return module_ != nullptr; }

    // The exports' results, or kEntryMissing.
    std::int32_t CompressionFiles(TPackParams* Params, PackProgressCallback Callback, std::intptr_t User);
    std::int32_t GetExtractFilesSize(TPackParams* Params, std::int32_t* Size);
    std::int32_t ExtractFiles(TPackParams* Params, PackProgressCallback Callback, std::intptr_t User);

private:
    void* module_ = nullptr;
    CompressionFilesProc compressionFiles_ = nullptr;
    GetExtractFilesSizeProc getExtractFilesSize_ = nullptr;
    ExtractFilesProc extractFiles_ = nullptr;
};

// The program's own binding, freed when the program ends.
TGastrellBinding& ProgramBinding();

inline int LoadGastrell(const std::string& Folder = {}) {
    return ProgramBinding().LoadGastrell(Folder);
}
inline std::int32_t CompressionFiles(TPackParams* Params, PackProgressCallback Callback, std::intptr_t User) {
    return ProgramBinding().CompressionFiles(Params, Callback, User);
}
inline std::int32_t GetExtractFilesSize(TPackParams* Params, std::int32_t* Size) {
    return ProgramBinding().GetExtractFilesSize(Params, Size);
}
inline std::int32_t ExtractFiles(TPackParams* Params, PackProgressCallback Callback, std::intptr_t User) {
    return ProgramBinding().ExtractFiles(Params, Callback, User);
}

}  // namespace UNGastrell_DLL
