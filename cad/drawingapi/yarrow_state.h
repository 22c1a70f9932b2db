// The library's process-wide state and its start-up: the options, the per-slot colour
// numbers and the figure converter, and the helpers every exported function shares.
//
// Nothing of the start-up runs while the library is being loaded (the dynamic loader's
// lock is held then and the kernels would load further libraries under it): the first
// exported call runs it once.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "cad/kernel/dtb/color_info.h"

class CQoFig;
class CZuCvFig;

namespace yarrow {

// The display options; all 0 when the library loads, the same for every figure.
struct Options {
    std::int32_t bkReverse = 0;
    std::int32_t displayPenWidth = 0;
    std::int32_t penWidthDetail = 0;
    std::int32_t frameDraw = 0;
    std::int32_t displayLinePitch = 0;
    std::int32_t whiteFill = 0;
    std::int32_t drawOrder = 0;
    std::int32_t monoTone = 0;
    std::int32_t fillElem = 0;
    std::int32_t layerDrawMode = 0;
    std::int32_t drawBack = 0;
    std::int32_t loadMode = 0;
};

// Bits of the pending-change word that the drawing pass applies and clears.
enum PendingChange : std::uint32_t { kDrawOrderChanged = 1u, kFillElemChanged = 2u };

// The colour numbers recorded at each slot's last successful load.
struct SlotColours {
    std::vector<std::int32_t> black;
    std::vector<std::int32_t> white;
    std::vector<std::int32_t> background;
};

struct State {
    Options options;
    std::uint32_t pending = 0;
    SlotColours colours;
    // By slot: what its last load left out of the drawing (GCDLL_GetReadFaults).
    std::vector<std::int32_t> readFaults;
    // The library's folder with a trailing "/" (CP932).
    std::string folder;
    // The entity-processor library, when this library loaded it.
    void* entityLibrary = nullptr;
    bool entityLibraryOwned = false;
};

State& GetState();

// Runs the start-up once per process (later calls return at once): the kernel's figure
// manager, the converter plug-ins of "Convert/" below the library's folder (unless the
// process has converters already), the figure converter of own-CAD drawings, the
// entity-processor library and the converters' settings.
void EnsureStarted();

// Figures that the callers leave in slots are deleted at exit before what the kernels
// made so far (event receivers, font maps) is destroyed, which the figures still use;
// the manager itself would delete them only after. Called again after every load, as a
// load can make more of it.
void ScheduleSlotCleanup();

// The figure of a slot, or null (also for a negative slot).
CQoFig* SlotFigure(std::int32_t slot);
// A fresh figure of the kernel's run-time class (the converter kernel's class here); the
// caller owns it.
CQoFig* NewFigure();

// Places a colour in a palette: the lowest index that holds it; else a repeated entry
// (one equal to the entry before it) that no element of the figure uses, the last such;
// else the figure's highest unused colour number. -1 when the palette has no room; the
// palette is unchanged then.
int PlaceColour(CQoFig* fig, ColorInfo& info, std::uint32_t colour);

// Writes the record as the figure's saved and current colour information.
void StoreColourInfo(CQoFig* fig, const ColorInfo& info);

// The fill-element option applied to the figure's draw mask.
void ApplyFillElem(CQoFig* fig, std::int32_t value);

// Wide (UTF-16) path to CP932; empty for null.
std::string NarrowPath(const char16_t* path);

// Whether the folder part of a path (the current folder when it has none) is a folder.
bool FolderOfPathExists(const std::string& path);

// The extension of a path with its dot, upper-cased (ASCII); empty when there is none.
std::string UpperExtension(const std::string& path);

}  // namespace yarrow
