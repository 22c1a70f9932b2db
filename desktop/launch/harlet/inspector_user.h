// TInspectorUser: binds the pack library from the launcher's folder and restores the
// copied pack into the unpack folder, with the free-space test before it and the move of
// the runtime folders after it.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "desktop/launch/binding/gastrell_dll.h"
#include "desktop/launch/pack/gastrell_api.h"

class TInspectorUser {
public:
    // The free bytes on the disk of a path, -1 when unknown (GetDiskFreeSize).
    using FreeSpaceQuery = std::function<std::int64_t(const std::string& Path)>;

    // Names the pack "[VETTORE]" and binds the pack library from LauncherFolder through
    // the binding (the program's own by default).
    explicit TInspectorUser(const std::string& LauncherFolder,
                            UNGastrell_DLL::TGastrellBinding& Binding = UNGastrell_DLL::ProgramBinding());

    void SetPackFile(const std::string& FileName);
    void SetOutputFolder(const std::string& Folder);
    // The unpacked size of the pack; 0 when it cannot be read.
    std::uint32_t GetNeededSize();
    // True when the disk of Folder has strictly more free bytes than Needed.
    bool HasEnoughSpace(const std::string& Folder, std::uint32_t Needed);
    // The pack library's result of the unpacking; the runtime folders are moved on 0.
    std::int32_t Extract();
    // Moves the files of Vettore/LAUNCHER, Vettore/BIN/IMAGEKIT and Vettore/BIN/VC_Runtime
    // of the unpack folder to its top and deletes those folders.
    void MoveRuntimeFiles();

    bool Bound() const { return bound_; }

    FreeSpaceQuery FreeSpace;
    PackProgressCallback Callback = nullptr;

private:
    UNGastrell_DLL::TGastrellBinding& binding_;
    TPackParams params_{};
    std::string packFile_;
    std::string outputFolder_;
    bool bound_ = false;
};
