// The four exported functions: one library session per process, one lock over every
// export, and no exception crossing into the host.

#include "cad/wexformat/files/tallis_exports.h"

#include <chrono>
#include <memory>
#include <mutex>
#include <random>

#include "cad/wexformat/files/wex_file_ctrl.h"
#include "cad/wexformat/files/wex_format.h"
#include "cad/wexformat/model/wex_canvas.h"
#include "cad/wexformat/model/wex_settings.h"

namespace tallis {
namespace {

std::mutex& ExportLock() {
    static std::mutex lock;
    return lock;
}

std::unique_ptr<TWexFileCtrl>& FileCtrl() {
    static std::unique_ptr<TWexFileCtrl> ctrl;
    return ctrl;
}

std::int32_t SessionHandle = -1;

bool SessionAccepts(std::int32_t Handle) {
    return FileCtrl() && Handle == SessionHandle;
}

std::int32_t NewHandle() {
    static std::mt19937 generator(static_cast<std::uint32_t>(
        std::chrono::steady_clock::now().time_since_epoch().count() ^
        std::chrono::system_clock::now().time_since_epoch().count()));
    std::uniform_int_distribution<std::int32_t> draw(0, 2147483646);
    return draw(generator);
}

// Kinds whose files the library recognises but reads nothing of: the open answers 0
// with an empty drawing, which the export must not report as a read.
bool ReadsNothing(std::uint8_t Kind) {
    return Kind == fkWezFigure || Kind == fkWezZukei || Kind == fkJwk;
}

template <class Fn>
std::int32_t Guarded(Fn&& Body) {
    try {
        return Body();
    } catch (...) {
        return kTallisRaisedError;
    }
}

// Reads InPath into Canvas; the open's result, 1 for the kinds that read nothing.
std::int32_t OpenInput(TWexFileCtrl& Ctrl, const char* InPath, TWexCanvas& Canvas, std::int32_t LinkMode) {
    const std::string in = InPath ? InPath : "";
    for (int g = 0; g < kFileGroups; ++g) Ctrl.FileParams.GroupScales[g] = 1.0;
    const std::uint8_t kind = Ctrl.GetFileKind(in, true);
    std::int32_t result = Ctrl.OpenDrawingFile(in, Canvas, LinkMode & 0xFF);
    if (result == 0 && ReadsNothing(kind)) result = 1;
    return result;
}

}  // namespace
}  // namespace tallis

using namespace tallis;

extern "C" __attribute__((visibility("default"))) std::int32_t WexLibOpen(const char* Text) {
    (void)Text;
    std::lock_guard lock(ExportLock());
    return Guarded([] {
        if (!FileCtrl()) FileCtrl() = std::make_unique<TWexFileCtrl>();
        LibraryMode = true;
        SessionHandle = NewHandle();
        return SessionHandle;
    });
}

extern "C" __attribute__((visibility("default"))) std::int32_t WexLibClose() {
    std::lock_guard lock(ExportLock());
    if (!FileCtrl()) return 0;
    try {
        FileCtrl().reset();
    } catch (...) {
        FileCtrl().release();
        return -1;
    }
    return 0;
}

extern "C" __attribute__((visibility("default"))) std::int32_t WexToSxf(std::int32_t Handle, const char* InPath,
                                                                       const char* OutPath,
                                                                       const TExportOptions* Options,
                                                                       std::int32_t LinkMode) {
    std::lock_guard lock(ExportLock());
    if (!SessionAccepts(Handle)) return 0;
    return Guarded([&] {
        TWexFileCtrl& ctrl = *FileCtrl();
        TWexCanvas canvas;
        const std::int32_t result = OpenInput(ctrl, InPath, canvas, LinkMode);
        // A drawing that was not read is not written: the output keeps what it held. A
        // missing linked database (-1, -2) still leaves the figures read.
        if (result > 0 || !Options || !OutPath) return result;
        ctrl.SaveSxfWithOptions(OutPath, canvas, LinkMode & 0xFF, *Options);
        return result;
    });
}

extern "C" __attribute__((visibility("default"))) std::int32_t SxfToWex(std::int32_t Handle, const char* InPath,
                                                                       const char* OutPath, std::uint8_t OldVersion,
                                                                       std::int32_t LinkMode) {
    std::lock_guard lock(ExportLock());
    if (!SessionAccepts(Handle)) return 0;
    return Guarded([&] {
        TWexFileCtrl& ctrl = *FileCtrl();
        TWexCanvas canvas;
        const std::int32_t result = OpenInput(ctrl, InPath, canvas, LinkMode);
        if (result > 0 || !OutPath) return result;
        struct TVersionScope {
            explicit TVersionScope(std::uint8_t V) { OldVersionFlag = V; }
            ~TVersionScope() { OldVersionFlag = 0; }
        } version(OldVersion);
        ctrl.SaveDrawingFile(OutPath, canvas, LinkMode & 0xFF);
        return result;
    });
}
