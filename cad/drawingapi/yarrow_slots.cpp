// Figure slots: choosing, loading, closing and saving them, and converting a file by the
// extensions of its source and destination without a slot.
#include <memory>
#include <string>
#include <vector>

#include "cad/convkernel/entity/zucv_fig_conv_manager.h"
#include "cad/convkernel/model/zucv_elem_proc_ctrl.h"
#include "cad/convkernel/model/zucv_cad_utils.h"
#include "cad/convkernel/model/zucv_model.h"
#include "cad/drawingapi/gcdll.h"
#include "cad/drawingapi/yarrow_export.h"
#include "cad/kernel/figure/qo_converter.h"
#include "cad/kernel/figure/qo_fig_ctrl.h"
#include "cad/kernel/figure/qo_fig_manager.h"
#include "cad/kernel/figure/qo_layer.h"
#include "cad/kernel/view/qo_view_ctrl.h"
#include "platform/files/files.h"
#include "platform/files/path.h"

namespace yarrow {
namespace {

// Figure numbers of the kernel's manager stop here; a larger slot could never be found
// again.
constexpr std::int32_t kMaxSlot = 0xFFFF;

// Leaving the views out lets a slot keep its own view when a drawing is copied into it, and keeps
// views out of the copy that is saved.
constexpr unsigned kAllButViews = CQoFig::CopyAll & ~static_cast<unsigned>(CQoFig::CopyView);

// The caller owns the copy. GCDLL_Save hands it to the converter in place of the slot's figure, so
// whatever the converter does to its input does not reach the loaded drawing.
std::unique_ptr<CQoFig> CopyWithoutViews(const CQoFig& source) {
    std::unique_ptr<CQoFig> copy(NewFigure());
    copy->Copy(source, kAllButViews);
    return copy;
}

// Loads the file into the figure through the converter that claims it, converted into
// the converter kernel's model.
bool LoadConverted(const std::string& path, CQoFig* fig) {
    // Only a result of 1 counts as read; any other value is treated as a failure.
    return GetZuCvFigManager().DoLoad(path.c_str(), fig, nullptr, nullptr, 1, 0) == 1;
}

// The converter that claims the name writes the file; the own format goes through the
// figure manager's QVX converter and its figure converter, which stamps the version.
int SaveThroughConverter(const std::string& path, CQoFig* fig) {
    CQoConverter* converter = qoGetFigManager().FindConverter(CQoFigManager::ConvSave, path.c_str());
    return GetZuCvFigManager().DoSave(path.c_str(), fig, converter, nullptr, nullptr, 0);
}

// A load whose converter keeps no count of what its read left out.
constexpr std::int32_t kReadFaultsUntold = -2;

// The count of the converter that claims the path (the one the load went through): its
// "ReadFaults" setting, which it keeps from its last read.
std::int32_t ReadFaultsOf(const std::string& path) {
    // Ask right after the load: the next read through the same converter replaces its count.
    CQoConverter* converter = qoGetFigManager().FindConverter(CQoFigManager::ConvLoad, path.c_str());
    if (converter == nullptr) return kReadFaultsUntold;
    platform::com::VARIANT value;
    platform::com::VariantInit(&value);
    std::int32_t faults = kReadFaultsUntold;
    // The count is taken only when the setting exists and is a 32-bit integer; otherwise the
    // result stays at "untold". VariantClear then releases whatever another type of value may have
    // brought along.
    if (converter->GetProperty("ReadFaults", value) != 0 && value.vt == platform::com::VT_I4) faults = value.lVal;
    platform::com::VariantClear(&value);
    return faults;
}

void RecordReadFaults(std::int32_t slot, std::int32_t faults) {
    std::vector<std::int32_t>& list = GetState().readFaults;
    const auto index = static_cast<std::size_t>(slot);
    // The list grows to reach the slot, and slots skipped on the way read as "untold". With 2
    // entries and slot 5 it becomes 6 long, entries 2 to 4 holding -2. The slot must not be
    // negative, which GCDLL_Load checks first.
    if (list.size() <= index) list.resize(index + 1, kReadFaultsUntold);
    list[index] = faults;
}

// Gives the slot's figure, or makes an empty one under that number. A figure already there is
// returned with its views as they are; only a new one is given a view here.
CQoFig* OccupySlot(std::int32_t slot) {
    if (CQoFig* fig = SlotFigure(slot)) return fig;
    CQoFigManager& manager = qoGetFigManager();
    const int index = manager.Add(static_cast<CQoFig*>(nullptr), slot);
    if (index < 0) return nullptr;
    // `index` is the position in the manager's list, which can differ from the slot number, hence
    // GetAt.
    CQoFig* fig = manager.GetAt(index);
    fig->GetViewCtrl()->Add(static_cast<CQoView*>(nullptr), 0);
    fig->GetViewCtrl()->Modify(-2);
    return fig;
}

// Keeps, for each slot, the palette indexes of black, white and the background. The three lists
// grow together, so one index is valid in all of them.
void RecordSlotColours(std::int32_t slot, CQoFig* fig, const ColorInfo& info) {
    SlotColours& colours = GetState().colours;
    const auto size = static_cast<std::size_t>(slot) + 1;
    for (auto* list : {&colours.black, &colours.white, &colours.background})
        if (list->size() < size) list->resize(size, 0);
    // A scratch copy: placing must not change the figure's colours.
    ColorInfo scratch = info;
    const auto index = static_cast<std::size_t>(slot);
    colours.black[index] = PlaceColour(fig, scratch, 0x000000);
    colours.white[index] = PlaceColour(fig, scratch, 0xFFFFFF);
    // Taken from `info`, not from the scratch copy, so it is the background index the figure
    // really has.
    colours.background[index] = info.SysPen[0].SysPenIndex;
}

// Turns palette entry 7 black and has the elements of the formerly white entries processed,
// keeping a white in the palette if an unused entry can be found. With white at 7 alone, `whites`
// is {7} and white moves to a spare entry; with white at 7 and 15, entry 15 still serves and no
// spare is sought.
void PrepareWhiteFill(CQoFig* fig) {
    CQoFigInt* figInt = fig->GetFigInt();
    ColorInfo info{};
    figInt->GetColorInfo(&info);
    // Collected before entry 7 is overwritten, or a white there would be missing from the list.
    CUIntArray whites;
    for (int i = 0; i < 256; ++i)
        if (info.Palette[i] == 0xFFFFFF) whites.Add(static_cast<unsigned>(i));
    info.Palette[7] = 0x000000;
    StoreColourInfo(fig, info);
    bool whiteLeft = false;
    for (int i = 0; i < 256; ++i) whiteLeft = whiteLeft || info.Palette[i] == 0xFFFFFF;
    int unused = 0;
    if (!whiteLeft && CZuCvCadUtils::GetUnuseColorNo(fig, &unused)) {
        info.Palette[unused] = 0xFFFFFF;
        figInt->SetColorInfo(&info);
    }
    CZuCvElemProcCtrl process;
    process.SetData(fig, nullptr, 0);
    process.DoFillWhitePrint(whites);
}

// Puts the shared options on one figure after a load. The setters alone do not reach a figure
// here, so this step gives a new drawing the values chosen earlier.
void ApplyOptions(CQoFig* fig) {
    const Options& options = GetState().options;
    fig->GetFigInt()->SetDrawOrder(options.drawOrder);
    // 0 needs no work on a figure that has just been loaded, so the call is skipped.
    if (options.fillElem != 0) ApplyFillElem(fig, options.fillElem);
    fig->GetFigInt()->SetUsedPenAndColor(options.loadMode == 0 ? 1 : 0);
    fig->GetFigInt()->PenAndColorRelationUpdate();
    if (options.layerDrawMode == 1) {
        CQoLayerCtrl* layers = fig->GetLayerCtrl();
        for (int i = 0; i < layers->GetCount(); ++i) layers->GetAt(i)->SetCondition(2);
    }
}

}  // namespace
}  // namespace yarrow

using namespace yarrow;

// Finds the lowest number without a figure. With figures 0 and 2 the count is 2 and number 1 is
// returned; with 0 and 1 both are taken and the count, 2, is the next one. The number is not
// reserved: it stays free until something is loaded into it.
YARROW_EXPORT int32_t GCDLL_GetFreeFigNo(void) {
    return Run<int32_t>(0, [] {
        const CQoFigManager& manager = qoGetFigManager();
        const int count = manager.GetCount();
        for (int i = 0; i < count; ++i)
            if (manager.GetFig(i) == nullptr) return i;
        return count;
    });
}

YARROW_EXPORT int32_t GCDLL_Load(int32_t slot, const char16_t* path) {
    return Run<int32_t>(0, [&] {
        if (slot < 0 || slot > kMaxSlot) return 0;
        CQoFig* fig = OccupySlot(slot);
        if (fig == nullptr) return 0;
        const std::string file = NarrowPath(path);
        // The file is read into a figure of its own and copied over only on success, so a failed
        // read does not mix partial data into the slot's figure.
        std::unique_ptr<CQoFig> loaded(NewFigure());
        // This touches slot 0 whichever slot is being loaded. When slot 0 is the target,
        // ApplyOptions sets the flag again from the load mode.
        if (CQoFig* first = SlotFigure(0)) first->GetFigInt()->SetUsedPenAndColor(1);
        const bool read = !file.empty() && LoadConverted(file, loaded.get());
        // Recorded before the result is tested, so a failed load also replaces the count left by
        // the slot's previous drawing.
        RecordReadFaults(slot, file.empty() ? kReadFaultsUntold : ReadFaultsOf(file));
        if (!read) {
            ScheduleSlotCleanup();  // the empty figure stays in the slot
            return 0;
        }
        fig->Copy(*loaded, kAllButViews);
        fig->GetViewCtrl()->ResetArea(0, nullptr, 1);
        fig->GetViewCtrl()->Modify(-2);

        ColorInfo info{};
        fig->GetFigInt()->GetSaveColorInfo(&info);
        const int grey = PlaceColour(fig, info, 0x808080);
        if (grey >= 0) info.SysPen[4].SysPenIndex = static_cast<std::int16_t>(grey);
        StoreColourInfo(fig, info);
        // Comes after the grey has been placed and stored, so the recorded indexes belong to the
        // palette the figure now has.
        RecordSlotColours(slot, fig, info);

        ApplyOptions(fig);
        const SlotColours& colours = GetState().colours;
        const auto index = static_cast<std::size_t>(slot);
        // Compares palette indexes, not colours: equal ones mean the background is the black
        // entry. PrepareWhiteFill reads the colours back from the figure, so it must follow the
        // store above.
        if (GetState().options.whiteFill != 0 && colours.black[index] == colours.background[index])
            PrepareWhiteFill(fig);
        ScheduleSlotCleanup();
        return 1;
    });
}

YARROW_EXPORT int32_t GCDLL_GetReadFaults(int32_t slot) {
    return Run<int32_t>(kReadFaultsUntold, [&] {
        const std::vector<std::int32_t>& list = GetState().readFaults;
        // The list can be longer than the set of occupied slots, so the figure is checked too; an
        // empty slot answers "untold" rather than an old count.
        if (slot < 0 || static_cast<std::size_t>(slot) >= list.size() || SlotFigure(slot) == nullptr)
            return kReadFaultsUntold;
        return list[static_cast<std::size_t>(slot)];
    });
}

YARROW_EXPORT int32_t GCDLL_Close(int32_t slot) {
    return Run<int32_t>(0, [&] {
        // The count is reset even if the slot turns out to be empty, so it cannot be taken for
        // that of a later drawing.
        if (slot >= 0 && static_cast<std::size_t>(slot) < GetState().readFaults.size())
            GetState().readFaults[static_cast<std::size_t>(slot)] = kReadFaultsUntold;
        CQoFig* fig = SlotFigure(slot);
        return fig != nullptr ? qoGetFigManager().Remove(fig) : 0;
    });
}

YARROW_EXPORT int32_t GCDLL_Save(int32_t slot, const char16_t* path) {
    return Run<int32_t>(0, [&] {
        const std::string file = NarrowPath(path);
        // An existing file or folder is refused, so a caller who wants to replace a drawing has to
        // remove the old one first.
        if (file.empty() || platform::files::FileExists(file) || platform::files::FolderExists(file)) return 0;
        if (!FolderOfPathExists(file)) return 0;
        CQoFig* fig = SlotFigure(slot);
        if (fig == nullptr) return 0;
        std::unique_ptr<CQoFig> copy = CopyWithoutViews(*fig);
        return SaveThroughConverter(file, copy.get());
    });
}

// No slot is involved: the figure lives only for this call, so it is saved directly without a
// copy. The destination checks of GCDLL_Save are not made here.
YARROW_EXPORT int32_t GCDLL_Convert(const char16_t* source, const char16_t* destination) {
    return Run<int32_t>(0, [&] {
        const std::string from = NarrowPath(source);
        const std::string to = NarrowPath(destination);
        std::unique_ptr<CQoFig> fig(NewFigure());
        if (from.empty() || to.empty() || !LoadConverted(from, fig.get())) return 0;
        return SaveThroughConverter(to, fig.get());
    });
}

YARROW_EXPORT int32_t GCDLL_SetLoadMode(int32_t mode) {
    return Run<int32_t>(0, [&] {
        GetState().options.loadMode = mode;
        // 0 is the normal answer here, not a failure. The mode takes effect at the next
        // GCDLL_Load, while GCDLL_SetPenColor tests it on each call.
        return 0;
    });
}

YARROW_EXPORT int32_t GCDLL_GetLoadMode(void) {
    return Run<int32_t>(0, [] { return GetState().options.loadMode; });
}
