// The interface of the shared library Dunmere: its eleven functions (bound by the
// inspection program through its ordinal table: 1 ClearCheckData, 2 SetPhoStd,
// 3 AddPicFile, 4 AddDraFile, 5 SaveToErrLog, 6 SetAplIcon, 7 SetAplHandle,
// 8 SetVerifyMode, 9 SaveToVerifyErrLog, 10 SaveToZuVerifyErrLog, 11 SetMediaCount)
// and the library's load and unload. Texts are the caller's CP932 strings, valid for the
// call. No exception leaves an export: a function without a result drops it, the file
// adders give 0 and the log writers false.
#include <string>

#include "desktop/photocheck/auth/graphic_svg.h"
#include "desktop/photocheck/dm_dunmere.h"
#include "desktop/photocheck/graphic_dxf.h"
#include "desktop/photocheck/graphic_fpx.h"
#include "desktop/photocheck/graphic_mp4.h"
#include "desktop/photocheck/graphic_pdf.h"
#include "desktop/photocheck/graphic_tiff.h"
#include "desktop/photocheck/graphic_ybw.h"
#include "desktop/photocheck/kouzou.h"
#include "desktop/photocheck/ryakuzu.h"
#include "desktop/photocheck/sel_ent_type.h"

#define DUNMERE_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

std::string Text(const char* s) {
    return s ? std::string(s) : std::string();
}

template <class F>
void Guard(F&& call) noexcept {
    try {
        call();
    } catch (...) {
    }
}

template <class F>
int GuardInt(F&& call) noexcept {
    try {
        return call();
    } catch (...) {
        return 0;
    }
}

}  // namespace

// The load registers the preview graphics of the library with the picture registry, as
// their units do when the library starts, then makes the checker state.
DUNMERE_EXPORT int VtProcessAttach() {
    return GuardInt([] {
        TGraphicDXF::RegisterFormats();
        TGraphicFPX::RegisterFormats();
        TGraphicPDF::RegisterFormats();
        GraphicTIFF::TGraphicTIFF::RegisterFormats();
        TGraphicMP4::RegisterFormats();
        TGraphicYBW::RegisterFormats();
        TGraphicRKZ::RegisterFormats();
        TGraphicKOZ::RegisterFormats();
        TGraphicSVG::RegisterGraphicClass();
        DunmereLoad();
        return 1;
    });
}

DUNMERE_EXPORT void VtProcessDetach() {
    Guard([] { DunmereUnload(); });
}

DUNMERE_EXPORT void ClearCheckData() {
    Guard([] { DunmereClearCheckData(); });
}

DUNMERE_EXPORT void SetPhoStd(const char* Folder) {
    Guard([&] { SetPhoStd(Text(Folder)); });
}

DUNMERE_EXPORT int AddPicFile(const char* Folder) {
    return GuardInt([&] { return DunmereAddPicFile(Text(Folder)); });
}

DUNMERE_EXPORT int AddDraFile(const char* Folder) {
    return GuardInt([&] { return DunmereAddDraFile(Text(Folder)); });
}

DUNMERE_EXPORT int SaveToErrLog(const char* Folder, const char* LogFile) {
    return GuardInt([&] { return DunmereSaveToErrLog(Text(Folder), Text(LogFile)) ? 1 : 0; });
}

DUNMERE_EXPORT void SetAplIcon(void* Icon) {
    Guard([&] {
        if (TdatDunmere* dm = datDunmere()) dm->AplIcon = Icon;
    });
}

DUNMERE_EXPORT void SetAplHandle(void* Window) {
    Guard([&] {
        if (TdatDunmere* dm = datDunmere()) dm->AplHandle = Window;
    });
}

DUNMERE_EXPORT void SetVerifyMode() {
    Guard([] { DunmereSetVerifyMode(); });
}

DUNMERE_EXPORT int SaveToVerifyErrLog(const char* Folder, const char* LogFile) {
    return GuardInt(
        [&] { return DunmereSaveToVerifyErrLog(Text(Folder), Text(LogFile)) ? 1 : 0; });
}

DUNMERE_EXPORT int SaveToZuVerifyErrLog(const char* Folder, const char* LogFile, int) {
    return GuardInt(
        [&] { return DunmereSaveToZuVerifyErrLog(Text(Folder), Text(LogFile)) ? 1 : 0; });
}

DUNMERE_EXPORT void SetMediaCount(int Count) {
    Guard([&] { DunmereSetMediaCount(Count); });
}
