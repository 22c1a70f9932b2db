/*
 * Finds the Yarrow drawing library at run time, resolves its exports into a table of raw addresses
 * and calls them through one common path. The load fills module_ and entries_, using the position
 * in the name table as the index. A wrapper then hands its entry, a default and a small lambda to
 * Invoke, which casts the stored address back to a declared function type and makes the call.
 * Until a load succeeds the table holds nulls, so the wrappers can be called before it and just
 * answer with their defaults. One static object at the end serves the whole process.
 */
#include "desktop/common/bindings/graphic_cad_library.h"

#include <algorithm>

#include "desktop/common/files/file_tools.h"
#include "desktop/common/system/win_sys.h"
#include "platform/files/path.h"

namespace dynlib = platform::win::dynlib;

// The position is the link to TGcdllEntry: geDraw is 3, and index 3 here is "GCDLL_Draw". Insert
// or move a name only together with its enumerator, otherwise an address is called through another
// function's signature and the compiler does not notice. A surplus name fails to compile, but a
// forgotten one leaves a null pointer at the end.
const std::array<const char*, geEntryCount> kGcdllEntryNames = {
    "GCDLL_GetFreeFigNo", "GCDLL_Load", "GCDLL_Close", "GCDLL_Draw", "GCDLL_Matching",
    "GCDLL_Zoom", "GCDLL_ReDraw", "GCDLL_Scroll", "GCDLL_GetElemMinMax", "GCDLL_SetBkColor",
    "GCDLL_GetBkColor", "GCDLL_ClientToCad", "GCDLL_CadToClient", "GCDLL_Convert",
    "GCDLL_ConvertRk0", "GCDLL_GetPaperSize", "GCDLL_Fit", "GCDLL_PaperOrg",
    "GCDLL_SetBkReverseMode", "GCDLL_SetACadProperty", "GCDLL_GetACadProperty",
    "GCDLL_SwapColor", "GCDLL_IsDisplayPenWidth", "GCDLL_SetDisplayPenWidth",
    "GCDLL_IsPenWidthDetail", "GCDLL_SetPenWidthDetail", "GCDLL_IsFrameDraw",
    "GCDLL_SetFrameDraw", "GCDLL_GetLayerCount", "GCDLL_GetLayerName", "GCDLL_LoadLayerName",
    "GCDLL_IsDisplayLinePitch", "GCDLL_SetDisplayLinePitch", "GCDLL_SetDrawOrder",
    "GCDLL_SetMonoTone", "GCDLL_SetDrawFillElem", "GCDLL_GetDrawOrder", "GCDLL_GetMonoTone",
    "GCDLL_GetDrawFillElem", "GCDLL_SetLayerDrawMode", "GCDLL_GetLayerDrawMode",
    "GCDLL_SetDrawBack", "GCDLL_IsDrawBack", "GCDLL_IsWhiteFillWhiteDraw",
    "GCDLL_SetWhiteFillWhiteDraw", "GCDLL_SetFillTexts", "GCDLL_GetACadSupportVersions",
    "GCDLL_GetACadSupportVerNames", "GCDLL_IsACadPaperArea",
    "GCDLL_GetSupportACadConverterVersions", "GCDLL_GetSupportACadConverterVerNames",
    "GCDLL_IsACadConvert", "GCDLL_DoACadConvert", "GCDLL_DoACadVerCheck", "GCDLL_GetFigName",
    "GCDLL_SetFigName", "GCDLL_DoCompressFolder", "GCDLL_DoCompress", "GCDLL_DoDecompress",
    "GCDLL_GetReadFaults",
};

namespace {

constexpr const char* kLibraryName = "Yarrow.dll";

// Flags cross as the 32-bit true of the library's language.
constexpr std::int32_t Flag(bool Value) {
    return Value ? -1 : 0;
}

}  // namespace

// Gives back the one reference taken by the load that succeeded. The addresses in entries_ must
// not be called after this.
TGraphicCadLibrary::~TGraphicCadLibrary() {
    if (module_) dynlib::FreeLibrary(module_);
}

int TGraphicCadLibrary::LoadGraphicCadLibrary(const std::string& Folder) {
    // The default is joined without a separator, so it relies on GetExeDir ending in one.
    const std::string folder = Folder.empty() ? GetExeDir() + "ZuCvCad/" : Folder;
    // The first binding wins even when another folder is asked for. Loading again would overwrite
    // module_ and lose a reference that the destructor has to release.
    if (module_) return 2;
    // Another component of the process may have loaded the library: the search path
    // then stays as it is, and loading by the full path only adds a reference. The
    // library's own dependencies are found beside it through its run path.
    if (!dynlib::IsLibraryLoaded(kLibraryName))
        AddToPathEnv(platform::files::ExcludeTrailingSeparator(folder));
    dynlib::ModuleHandle module =
        dynlib::LoadLibrary(platform::files::IncludeTrailingSeparator(folder) + kLibraryName);
    // Nothing has been stored in the object yet, so a failed load leaves it unbound and the next
    // call starts afresh.
    if (!module) return 0;
    module_ = module;
    // An export that is not found leaves null in its place and does not fail the load; Invoke
    // checks for it at each call.
    for (int i = 0; i < geEntryCount; ++i)
        entries_[i] = dynlib::GetProcAddress(module_, kGcdllEntryNames[i]);
    return 1;
}

// Function is named by the caller as decltype(&GCDLL_...), which uses only the declaration and
// needs no linking against the library. Result is deduced from Default, so passing false makes a
// bool call and passing -1 an int call.
template <class Function, class Result, class Call>
Result TGraphicCadLibrary::Invoke(TGcdllEntry Entry, Result Default, Call&& DoCall) const {
    return dynlib::CallOutside(Default, [&]() -> Result {
        // The table has lost the signature, so Entry and Function must belong together; no check
        // is made here or by the compiler.
        auto function = reinterpret_cast<Function>(entries_[Entry]);
        if (!function) return Default;
        return DoCall(function);
    });
}

// Draw, Matching and Fit are called through the type of GCDLL_Draw. Only an entry with that same
// parameter list may be passed in.
bool TGraphicCadLibrary::DrawInto(TGcdllEntry Entry, int Slot, GCDLL_HWND Window, GCDLL_HDC Dc,
                                  const platform::win::RECT& Rect) const {
    return Invoke<decltype(&GCDLL_Draw)>(Entry, false, [&](auto f) {
        return f(Slot, Window, Dc, Rect.left, Rect.top, Rect.right, Rect.bottom) != 0;
    });
}

// The type of GCDLL_SetFrameDraw serves for every entry passed here, so each must take one 32-bit
// value.
bool TGraphicCadLibrary::SetValue(TGcdllEntry Entry, std::int32_t Value) const {
    return Invoke<decltype(&GCDLL_SetFrameDraw)>(Entry, false,
                                                 [&](auto f) { return f(Value) != 0; });
}

// As SetValue, with the slot in front: GCDLL_SetMonoTone lends its type to all the entries passed
// in.
bool TGraphicCadLibrary::SetSlotValue(TGcdllEntry Entry, int Slot, std::int32_t Value) const {
    return Invoke<decltype(&GCDLL_SetMonoTone)>(Entry, false,
                                                [&](auto f) { return f(Slot, Value) != 0; });
}

int TGraphicCadLibrary::GcdllGetFreeFigNo() {
    return Invoke<decltype(&GCDLL_GetFreeFigNo)>(geGetFreeFigNo, kNoFigureSlot,
                                                 [](auto f) { return f(); });
}

bool TGraphicCadLibrary::GcdllLoad(int Slot, const std::u16string& Path) {
    return Invoke<decltype(&GCDLL_Load)>(geLoad, false,
                                         [&](auto f) { return f(Slot, Path.c_str()) != 0; });
}

bool TGraphicCadLibrary::GcdllClose(int Slot) {
    return Invoke<decltype(&GCDLL_Close)>(geClose, false, [&](auto f) { return f(Slot) != 0; });
}

bool TGraphicCadLibrary::GcdllDraw(int Slot, GCDLL_HWND Window, GCDLL_HDC Dc,
                                   const platform::win::RECT& Rect) {
    return DrawInto(geDraw, Slot, Window, Dc, Rect);
}

bool TGraphicCadLibrary::GcdllMatching(int Slot, GCDLL_HWND Window, GCDLL_HDC Dc,
                                       const platform::win::RECT& Rect) {
    return DrawInto(geMatching, Slot, Window, Dc, Rect);
}

bool TGraphicCadLibrary::GcdllFit(int Slot, GCDLL_HWND Window, GCDLL_HDC Dc,
                                  const platform::win::RECT& Rect) {
    return DrawInto(geFit, Slot, Window, Dc, Rect);
}

// The outputs are written by the library directly. When the default is answered for want of a
// binding they keep the caller's values, so test the result before using them.
bool TGraphicCadLibrary::GcdllGetElemMinMax(int Slot, double& MinX, double& MinY, double& MaxX,
                                            double& MaxY) {
    return Invoke<decltype(&GCDLL_GetElemMinMax)>(geGetElemMinMax, false, [&](auto f) {
        return f(Slot, &MinX, &MinY, &MaxX, &MaxY) != 0;
    });
}

bool TGraphicCadLibrary::GcdllGetPaperSize(int Slot, double& X0, double& Y0, double& X1,
                                           double& Y1) {
    return Invoke<decltype(&GCDLL_GetPaperSize)>(
        geGetPaperSize, false, [&](auto f) { return f(Slot, &X0, &Y0, &X1, &Y1) != 0; });
}

// The result is a number and not a flag, hence -1 as the default. The braces refuse to compile if
// the library's result type could not fit an int.
int TGraphicCadLibrary::GcdllSetBkColor(int Slot, platform::win::COLORREF Colour) {
    return Invoke<decltype(&GCDLL_SetBkColor)>(geSetBkColor, -1,
                                               [&](auto f) { return int{f(Slot, Colour)}; });
}

// The order differs on the two sides: the wrapper takes the outputs first, the library takes the
// coordinates first.
bool TGraphicCadLibrary::GcdllCadToClient(int Slot, std::int32_t& Column, std::int32_t& Row,
                                          double X, double Y) {
    return Invoke<decltype(&GCDLL_CadToClient)>(
        geCadToClient, false, [&](auto f) { return f(Slot, X, Y, &Column, &Row) != 0; });
}

// Widening from an unsigned byte keeps 255 as 255, distinct from the -1 that Flag sends for true.
bool TGraphicCadLibrary::GcdllSetBkReverseMode(std::uint8_t Mode) {
    return SetValue(geSetBkReverseMode, std::int32_t{Mode});
}

bool TGraphicCadLibrary::GcdllSetDisplayPenWidth(bool Value) {
    return SetValue(geSetDisplayPenWidth, Flag(Value));
}

bool TGraphicCadLibrary::GcdllIsPenWidthDetail() {
    return Invoke<decltype(&GCDLL_IsPenWidthDetail)>(geIsPenWidthDetail, false,
                                                     [](auto f) { return f() != 0; });
}

bool TGraphicCadLibrary::GcdllSetPenWidthDetail(bool Value) {
    return SetValue(geSetPenWidthDetail, Flag(Value));
}

bool TGraphicCadLibrary::GcdllSetFrameDraw(bool Value) {
    return SetValue(geSetFrameDraw, Flag(Value));
}

bool TGraphicCadLibrary::GcdllSetDrawOrder(int Slot, std::uint8_t Order) {
    return SetSlotValue(geSetDrawOrder, Slot, std::int32_t{Order});
}

bool TGraphicCadLibrary::GcdllSetMonoTone(int Slot, bool Value) {
    return SetSlotValue(geSetMonoTone, Slot, Flag(Value));
}

bool TGraphicCadLibrary::GcdllSetDrawFillElem(int Slot, bool Value) {
    return SetSlotValue(geSetDrawFillElem, Slot, Flag(Value));
}

bool TGraphicCadLibrary::GcdllSetLayerDrawMode(int Slot, std::uint8_t Mode) {
    return SetSlotValue(geSetLayerDrawMode, Slot, std::int32_t{Mode});
}

bool TGraphicCadLibrary::GcdllSetDrawBack(int Slot, bool Value) {
    return SetSlotValue(geSetDrawBack, Slot, Flag(Value));
}

bool TGraphicCadLibrary::GcdllSetWhiteFillWhiteDraw(bool Value) {
    return SetValue(geSetWhiteFillWhiteDraw, Flag(Value));
}

// With 0 as the default, a caller's loop over the layers simply does not run.
int TGraphicCadLibrary::GcdllGetLayerCount(int Slot) {
    return Invoke<decltype(&GCDLL_GetLayerCount)>(geGetLayerCount, 0,
                                                  [&](auto f) { return int{f(Slot)}; });
}

bool TGraphicCadLibrary::GcdllGetLayerName(int Slot, int Index, char* Buffer,
                                           std::int32_t& Size) {
    return Invoke<decltype(&GCDLL_GetLayerName)>(
        geGetLayerName, false, [&](auto f) { return f(Slot, Index, Buffer, &Size) != 0; });
}

// The path goes over as narrow bytes here, unlike the UTF-16 path of GcdllLoad. Callback and
// UserValue are passed through untouched.
int TGraphicCadLibrary::GcdllLoadLayerName(const std::string& Path,
                                           GCDLL_LayerNameCallback Callback,
                                           std::intptr_t UserValue) {
    return Invoke<decltype(&GCDLL_LoadLayerName)>(geLoadLayerName, -4, [&](auto f) {
        return int{f(Path.c_str(), Callback, UserValue)};
    });
}

int TGraphicCadLibrary::GcdllSetFillTexts(int Slot, const std::vector<std::string>& Texts,
                                          const std::vector<std::int32_t>& Values, int Count) {
    return Invoke<decltype(&GCDLL_SetFillTexts)>(geSetFillTexts, 0, [&](auto f) {
        // The comparison is made in 64 bits with sign, so a negative Count becomes 0 and does not
        // wrap to a huge size. Count 5 with one text and two values gives 1.
        const size_t count = std::clamp<std::int64_t>(
            Count, 0, static_cast<std::int64_t>(std::min(Texts.size(), Values.size())));
        // The library may keep what it is handed no longer than the call, but the
        // caller's lists may change under it: it reads copies.
        const std::vector<std::string> texts(Texts.begin(), Texts.begin() + count);
        const std::vector<std::int32_t> values(Values.begin(), Values.begin() + count);
        // The pointers are taken once texts is complete and no longer changes; growing it
        // afterwards could move the strings and leave them dangling.
        std::vector<const char*> pointers;
        for (const std::string& text : texts) pointers.push_back(text.c_str());
        return int{f(Slot, pointers.data(), values.data(), static_cast<std::int32_t>(count))};
    });
}

// The default is not 0, because 0 would claim that the read passed over nothing.
int TGraphicCadLibrary::GcdllGetReadFaults(int Slot) {
    return Invoke<decltype(&GCDLL_GetReadFaults)>(geGetReadFaults, kReadFaultsUntold,
                                                  [&](auto f) { return int{f(Slot)}; });
}

bool TGraphicCadLibrary::GcdllDoDecompress(const std::u16string& Archive,
                                           const std::u16string& Folder) {
    return Invoke<decltype(&GCDLL_DoDecompress)>(geDoDecompress, false, [&](auto f) {
        return f(Archive.c_str(), Folder.c_str()) != 0;
    });
}

// ---- The process's binding ----

TGraphicCadLibrary& GetGraphicCadLibrary() {
    // Built at the first call and not at program start, so static objects elsewhere can use it
    // from their own constructors.
    static TGraphicCadLibrary library;
    return library;
}

int LoadGraphicCadLibrary(const std::string& Folder) {
    return GetGraphicCadLibrary().LoadGraphicCadLibrary(Folder);
}
