/*
 * Loads the pack library from a folder, looks up its three entry points and forwards calls to
 * them. LoadGastrell fills the module handle and the function pointers that the wrappers test
 * before each call. A wrapper called too early, or for an entry the library lacks, therefore
 * returns kEntryMissing instead of jumping through a null pointer.
 */
#include "desktop/launch/binding/gastrell_dll.h"

#include "platform/files/files.h"
#include "platform/files/path.h"
#include "platform/win/dynlib/dynlib.h"
#include "platform/win/process/process.h"

namespace dynlib = platform::win::dynlib;

namespace UNGastrell_DLL {

namespace {

constexpr char kLibraryName[] = "GASTRELL.DLL";

}  // namespace

TGastrellBinding::~TGastrellBinding() {
    // The stored entry points lie inside the library, so none may be called after this.
    if (module_) dynlib::FreeLibrary(module_);
}

int TGastrellBinding::LoadGastrell(const std::string& Folder) {
    if (module_) return 2;
    const std::string folder = platform::files::IncludeTrailingSeparator(
        Folder.empty() ? platform::win::process::ExecutableFolder() : Folder);
    // The existence test needs the platform's own file name for the library (libGastrell.so in the
    // tests), while the load below is given the Windows name.
    if (!platform::files::FileExists(folder + dynlib::LibraryFileName(kLibraryName))) return -1;
    module_ = dynlib::LoadLibrary(folder + kLibraryName);
    // The handle stays null after a failed load, so a later call can try another folder.
    if (!module_) return -1;
    compressionFiles_ = reinterpret_cast<CompressionFilesProc>(dynlib::GetProcAddress(module_, "CompressionFiles"));
    getExtractFilesSize_ =
        reinterpret_cast<GetExtractFilesSizeProc>(dynlib::GetProcAddress(module_, "GetExtractFilesSize"));
    extractFiles_ = reinterpret_cast<ExtractFilesProc>(dynlib::GetProcAddress(module_, "ExtractFiles"));
    return 1;
}

std::int32_t TGastrellBinding::CompressionFiles(TPackParams* Params, PackProgressCallback Callback,
                                                std::intptr_t User) {
    if (!compressionFiles_) return kEntryMissing;
    return dynlib::CallOutside(kPackCannotOpen, [&] { return compressionFiles_(Params, Callback, User); });
}

std::int32_t TGastrellBinding::GetExtractFilesSize(TPackParams* Params, std::int32_t* Size) {
    if (!getExtractFilesSize_) return kEntryMissing;
    return dynlib::CallOutside(kPackCannotOpen, [&] { return getExtractFilesSize_(Params, Size); });
}

std::int32_t TGastrellBinding::ExtractFiles(TPackParams* Params, PackProgressCallback Callback,
                                            std::intptr_t User) {
    if (!extractFiles_) return kEntryMissing;
    return dynlib::CallOutside(kPackCannotOpen, [&] { return extractFiles_(Params, Callback, User); });
}

TGastrellBinding& ProgramBinding() {
    static TGastrellBinding binding;
    return binding;
}

}  // namespace UNGastrell_DLL
