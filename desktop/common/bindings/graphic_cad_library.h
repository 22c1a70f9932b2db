// The binding of the drawing view and convert library Yarrow (cad/drawingapi/gcdll.h):
// the library is found and loaded at run time, its GCDLL_ functions bound by name, and
// each function the desktop programs call has a wrapper here. A wrapper answers with its
// default when the library or that one export is missing, so previews stay empty and
// no slot is ever handed out. Every wrapper enters the library with the default
// floating-point environment and gives the caller back its own control settings, with
// the exception flags clear, also when the library throws (the wrapper then answers
// with its default).
//
// The binding is process-wide: the inspection program and the photo checker library run
// in one process and share one drawing library, so GetGraphicCadLibrary exists once per
// process. The first LoadGraphicCadLibrary that succeeds binds it for good; it is
// released once when the process ends. User-interface thread only.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "cad/drawingapi/gcdll.h"
#include "platform/win/dynlib/dynlib.h"
#include "platform/win/types.h"

// The 60 functions looked up, in the order of the lookup.
enum TGcdllEntry : int {
    geGetFreeFigNo, geLoad, geClose, geDraw, geMatching, geZoom, geReDraw, geScroll,
    geGetElemMinMax, geSetBkColor, geGetBkColor, geClientToCad, geCadToClient, geConvert,
    geConvertRk0, geGetPaperSize, geFit, gePaperOrg, geSetBkReverseMode, geSetACadProperty,
    geGetACadProperty, geSwapColor, geIsDisplayPenWidth, geSetDisplayPenWidth,
    geIsPenWidthDetail, geSetPenWidthDetail, geIsFrameDraw, geSetFrameDraw, geGetLayerCount,
    geGetLayerName, geLoadLayerName, geIsDisplayLinePitch, geSetDisplayLinePitch,
    geSetDrawOrder, geSetMonoTone, geSetDrawFillElem, geGetDrawOrder, geGetMonoTone,
    geGetDrawFillElem, geSetLayerDrawMode, geGetLayerDrawMode, geSetDrawBack, geIsDrawBack,
    geIsWhiteFillWhiteDraw, geSetWhiteFillWhiteDraw, geSetFillTexts, geGetACadSupportVersions,
    geGetACadSupportVerNames, geIsACadPaperArea, geGetSupportACadConverterVersions,
    geGetSupportACadConverterVerNames, geIsACadConvert, geDoACadConvert, geDoACadVerCheck,
    geGetFigName, geSetFigName, geDoCompressFolder, geDoCompress, geDoDecompress,
    geGetReadFaults, geEntryCount
};
// The export name of each entry.
extern const std::array<const char*, geEntryCount> kGcdllEntryNames;

// A slot that is not held.
inline constexpr int kNoFigureSlot = -1;
// GcdllGetReadFaults: the file did not open; the library keeps no count for the load.
inline constexpr int kReadNotOpened = -1;
inline constexpr int kReadFaultsUntold = -2;

class TGraphicCadLibrary {
public:
    TGraphicCadLibrary() = default;
    // Releases the library once when it was loaded.
    ~TGraphicCadLibrary();
    TGraphicCadLibrary(const TGraphicCadLibrary&) = delete;
    TGraphicCadLibrary& operator=(const TGraphicCadLibrary&) = delete;

    // Loads "Yarrow.dll" from the folder (the program's folder + "ZuCvCad/" when empty)
    // and binds its functions: 1 when loaded now, 2 when it was bound already (nothing
    // else happens), 0 when it cannot be loaded (a later call tries again). Unless a
    // module of that name is mapped already, the folder is added to the search path
    // first (AddToPathEnv).
    int LoadGraphicCadLibrary(const std::string& Folder);
    bool IsBound() const { return module_ != nullptr; }
    // The address bound for the entry; null when the library or the export is missing.
    void* GetEntry(TGcdllEntry Entry) const { return entries_[Entry]; }

    // The wrappers: the library function of the same name; flags go to the library as -1
    // or 0, bytes widened, results non-zero as true. Without a binding: -1 for the slot
    // and colour numbers, 0 for counts, -4 for the layer-name loop, false otherwise.
    int GcdllGetFreeFigNo();
    bool GcdllLoad(int Slot, const std::u16string& Path);
    bool GcdllClose(int Slot);
    bool GcdllDraw(int Slot, GCDLL_HWND Window, GCDLL_HDC Dc, const platform::win::RECT& Rect);
    bool GcdllMatching(int Slot, GCDLL_HWND Window, GCDLL_HDC Dc, const platform::win::RECT& Rect);
    bool GcdllFit(int Slot, GCDLL_HWND Window, GCDLL_HDC Dc, const platform::win::RECT& Rect);
    bool GcdllGetElemMinMax(int Slot, double& MinX, double& MinY, double& MaxX, double& MaxY);
    bool GcdllGetPaperSize(int Slot, double& X0, double& Y0, double& X1, double& Y1);
    int GcdllSetBkColor(int Slot, platform::win::COLORREF Colour);
    bool GcdllCadToClient(int Slot, std::int32_t& Column, std::int32_t& Row, double X, double Y);
    bool GcdllSetBkReverseMode(std::uint8_t Mode);
    bool GcdllSetDisplayPenWidth(bool Value);
    bool GcdllIsPenWidthDetail();
    bool GcdllSetPenWidthDetail(bool Value);
    bool GcdllSetFrameDraw(bool Value);
    bool GcdllSetDrawOrder(int Slot, std::uint8_t Order);
    bool GcdllSetMonoTone(int Slot, bool Value);
    bool GcdllSetDrawFillElem(int Slot, bool Value);
    bool GcdllSetLayerDrawMode(int Slot, std::uint8_t Mode);
    bool GcdllSetDrawBack(int Slot, bool Value);
    bool GcdllSetWhiteFillWhiteDraw(bool Value);
    int GcdllGetLayerCount(int Slot);
    // Buffer may be null; Size in bytes, in and out.
    bool GcdllGetLayerName(int Slot, int Index, char* Buffer, std::int32_t& Size);
    int GcdllLoadLayerName(const std::string& Path, GCDLL_LayerNameCallback Callback,
                           std::intptr_t UserValue);
    // The library gets copies of both lists, Count entries of each at most (never more
    // than either list holds).
    int GcdllSetFillTexts(int Slot, const std::vector<std::string>& Texts,
                          const std::vector<std::int32_t>& Values, int Count);
    bool GcdllDoDecompress(const std::u16string& Archive, const std::u16string& Folder);
    // What the slot's last load left out of its drawing: the items its read passed over,
    // kReadNotOpened, or kReadFaultsUntold (also without a binding).
    int GcdllGetReadFaults(int Slot);

private:
    template <class Function, class Result, class Call>
    Result Invoke(TGcdllEntry Entry, Result Default, Call&& DoCall) const;
    // The shared shapes: a drawing into a rectangle, a value setter, a slot's value setter.
    bool DrawInto(TGcdllEntry Entry, int Slot, GCDLL_HWND Window, GCDLL_HDC Dc,
                  const platform::win::RECT& Rect) const;
    bool SetValue(TGcdllEntry Entry, std::int32_t Value) const;
    bool SetSlotValue(TGcdllEntry Entry, int Slot, std::int32_t Value) const;

    platform::win::dynlib::ModuleHandle module_ = nullptr;
    std::array<void*, geEntryCount> entries_{};
};

// The process's binding, made on first use: callers call its wrappers
// (GetGraphicCadLibrary().GcdllLoad(...)).
TGraphicCadLibrary& GetGraphicCadLibrary();

// The process's binding is loaded through this; its wrappers are called on it.
int LoadGraphicCadLibrary(const std::string& Folder = {});
