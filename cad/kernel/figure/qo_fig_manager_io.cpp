// The figure manager's load and save through converters or the figure file, and the
// split of a multi-space DWG/DXF drawing into one figure per space.
#include <cstring>
#include <new>
#include <string>

#include "cad/kernel/calc/tolerance.h"
#include "cad/kernel/dtb/extra_data.h"
#include "cad/kernel/dtb/qo_dtb.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/dtb/qo_undo_ctrl.h"
#include "cad/kernel/elem/qo_elem_array.h"
#include "cad/kernel/figure/fig_thumbnail.h"
#include "cad/kernel/figure/qo_converter.h"
#include "cad/kernel/figure/qo_fig.h"
#include "cad/kernel/figure/qo_fig_ctrl.h"
#include "cad/kernel/figure/qo_fig_event.h"
#include "cad/kernel/figure/qo_fig_manager.h"
#include "cad/kernel/figure/fig_views.h"
#include "cad/kernel/figure/qo_filter.h"
#include "cad/kernel/figure/qo_layer.h"
#include "cad/kernel/figure/qo_palette.h"
#include "cad/kernel/util/local_resource.h"
#include "cad/kernel/util/path_string.h"
#include "cad/kernel/util/units.h"
#include "platform/mfc/file.h"

namespace {

// A load through a converter makes sure of the first store and marks it while the converter works.
// The split gives each new figure both.
constexpr char kStandardDtb[] = "STANDARD DTB";
constexpr char kArrangeDtb[] = "ARRANGE DTB";
constexpr unsigned kLoadFailedText = 6016;   // 図面読み込み 異常終了
constexpr unsigned kSaveFailedText = 6015;   // 図面書き出し 異常終了
constexpr unsigned kModelSpaceText = 6017;   // モデル
// Condition bit added to the standard store while a converter fills it. DoLoad takes it away by
// writing back the whole earlier condition, so the other bits stay as they were.
constexpr std::uint32_t kDtbConverting = 0x2;

const char* KernelText(unsigned id) {
    return CQoLocalResource::ToString(KernelExtensionModule(), id);
}

// With a null sync a failure leaves no text, and the caller has just the 0 it gets back.
void LogFailure(CQoSyncUI* sync, unsigned id) {
    if (sync != nullptr) sync->OutputLog(0, KernelText(id));
}

// A file time of the path as the settings' access record keeps it: local time, no user.
FileAccessLog FileTimeRecord(const char* path, int kind) {
    // Value-initialised, so the fields of the record other than Time stay zero. The kind goes on
    // to the path's time query: DoLoad uses 0 for the first access record and 1 for the second.
    FileAccessLog record{};
    CQoPathString(path).GetSystemTime(kind, &record.Time, 1);
    return record;
}

// After a load: the palette corrected and kept as the colours to save with, every layer
// to be recounted.
void AfterLoad(CQoFig* fig, const char* path, CQoConverter* converter) {
    // The live colours are written back only when the check changed them, but the colours to save
    // are set either way. DoSave puts the latter in place of the live ones while it writes, so
    // without this step the next save would not write the palette just loaded.
    if (CQoFigInt* settings = fig->GetFigInt()) {
        ColorInfo colours;
        settings->GetColorInfo(&colours);
        if (qoCheckPaletteIndex(&colours) != 0) settings->SetColorInfo(&colours);
        settings->SetSaveColorInfo(&colours);
    }
    if (CQoLayerCtrl* layers = fig->GetLayerCtrl()) layers->Modify(-1);
    // Reached only after a successful read, so a failed load leaves the figure's former path and
    // converter. The converter is null for the kernel's own file.
    fig->SetPathName(path);
    fig->SetConverter(converter);
}

// Brings a figure to unit 1: its area multiplied by the unit, its elements zoomed with it.
void ToUnitOne(CQoFig* fig) {
    // The settings must not be null; DoSave tests them first. The unit is copied before SetUnit
    // replaces it. With unit 10 an area of 42 x 29.7 becomes 420 x 297, and a line end at y = 4
    // moves to 40.
    CQoFigInt* settings = fig->GetFigInt();
    const double unit = settings->RefFigInfo()->Unit;
    DRect area;
    settings->GetArea(&area);
    area = DRect{{area.Min.x * unit, area.Min.y * unit}, {area.Max.x * unit, area.Max.y * unit}};
    settings->SetArea(&area, 1);
    settings->SetUnit(1.0, 1, nullptr);
}

}  // namespace

// ---- Load ----

int CQoFigManager::DoLoad(const char* path, CQoFig* fig, CQoConverter* /*converter*/,
                          CQoSyncUI* sync) {
    // Missing arguments end the call without a log line, unlike a read that fails.
    if (path == nullptr || fig == nullptr) return 0;
    CQoConverter* converter = FindConverter(ConvLoad, path);
    int result = 0;
    if (converter == nullptr) {
        // The head of the file is tested before Load, so a file of some foreign kind that no
        // converter claims counts as a failed load.
        result = CQoFig::IsKindFig(path, nullptr) != 0 ? fig->Load(path, 0, 0) : 0;
    } else {
        // The standard store has to exist before the converter runs, because its condition is
        // marked below and the converter is given a figure that has it.
        CQoDtbCtrl* dtbs = fig->GetDtbCtrl();
        if (dtbs == nullptr) return 0;
        if (!dtbs->IsExist(kStandardDtb)) dtbs->Create(kStandardDtb);
        int no = dtbs->FindName(kStandardDtb);
        if (no < 0) return 0;
        const std::uint32_t condition = dtbs->GetCondition(no);
        dtbs->SetCondition(no, condition | kDtbConverting);
        result = converter->DoLoad(path, fig, sync, CQoConverter::LoadNormal);
        // The index is looked up again because the converter works on the figure's stores, and the
        // condition must go back to the store of this name, wherever it now stands.
        no = dtbs->FindName(kStandardDtb);
        if (no < 0) return 0;
        // A converter that gives no update time leaves the file's own times.
        if (CQoFigInt* settings = fig->GetFigInt();
            settings != nullptr && settings->RefFigInfo()->AccessLog[1].Time.wYear == 0) {
            // A zero year in the second record is the sign that the converter gave no time. Both
            // records are then replaced together.
            settings->RefFigInfo()->AccessLog[0] = FileTimeRecord(path, 0);
            settings->RefFigInfo()->AccessLog[1] = FileTimeRecord(path, 1);
        }
        // Done before the result is looked at, so the converting mark goes after a failed
        // conversion too.
        dtbs->SetCondition(no, condition);
    }
    if (result != 0)
        AfterLoad(fig, path, converter);
    else
        LogFailure(sync, kLoadFailedText);
    return result;
}

// No converter is searched for here: a null one means the open file holds the kernel's own format.
int CQoFigManager::DoLoad(CFile& file, const char* displayPath, CQoFig* fig,
                          CQoConverter* converter, CQoSyncUI* sync) {
    if (fig == nullptr) return 0;
    int result = 0;
    if (converter != nullptr)
        result = converter->DoLoad(displayPath, fig, sync, CQoConverter::LoadNormal);
    else
        result = fig->Load(file, 0, 1);
    if (result != 0) {
        // Held in a string of its own, so that AfterLoad sets the path from a copy even when, for
        // want of a displayPath, it is the figure's present path.
        const CString path = displayPath != nullptr ? CString(displayPath) : CString(fig->GetPathName());
        AfterLoad(fig, path, converter);
    } else {
        LogFailure(sync, kLoadFailedText);
    }
    return result;
}

// ---- Save ----

int CQoFigManager::DoSave(const char* path, CQoFig* fig, CQoConverter* converter,
                          CQoSyncUI* sync, const char* eventText) {
    if (fig == nullptr) return 0;
    CQoFigInt* settings = fig->GetFigInt();
    ColorInfo kept{};
    if (settings != nullptr) {
        // The file gets the colours saved with the figure; the live ones come back after.
        settings->GetColorInfo(&kept);
        ColorInfo saved;
        settings->GetSaveColorInfo(&saved);
        settings->SetColorInfo(&saved);
    }

    int result = 0;
    // Event 0x51 comes before the conversion, and 0x52 follows only when 0x51 was answered with
    // non-zero. 0x53 is sent once the converter is done, whatever its result. The unit is changed
    // after the first two events, so their receivers still see the figure in its old unit.
    if (converter != nullptr) {
        const long arg = reinterpret_cast<long>(converter);
        if (qoNotifyFigEvent(fig, arg, 0x51, eventText, 0) != 0)
            qoNotifyFigEvent(fig, arg, 0x52, eventText, 0);
        const double unit = settings != nullptr ? settings->RefFigInfo()->Unit : 1.0;
        // A converter that writes unit 1 only gets the figure brought to unit 1, which it
        // keeps after the save, as the file it was saved to holds it.
        if (settings != nullptr && converter->IsUnitSave(unit) == 0) ToUnitOne(fig);
        result = converter->DoSave(path, fig, sync, eventText);
        qoNotifyFigEvent(fig, arg, 0x53, eventText, 0);
    } else {
        // The own figure file shows the drawing as it is saved: fresh pictures in the
        // default sizes.
        CQoFigThumbnail thumbnails(fig);
        // Both steps come before Save, so that the file gets the new pictures and not those of an
        // earlier state.
        thumbnails.DeleteAllThumbnail();
        thumbnails.MakeThumbNailBlock(0, nullptr);
        result = fig->Save(path, 1, eventText);
    }

    // Stands before the test of the result, so the live colours return after a failed write as
    // well.
    if (settings != nullptr) settings->SetColorInfo(&kept);
    if (result != 0)
        fig->SetConverter(converter);
    else
        LogFailure(sync, kSaveFailedText);
    return result;
}

// ---- Split per space ----

namespace {

// The extra-data block of this name marks a figure as holding several spaces. Its presence is what
// counts; its contents are not read.
constexpr char kMultiDtbFigure[] = "[Multi DTB Figure]";
// Six characters, the length that the split compares and then cuts off: "adPS::Layout1" leaves
// "Layout1". The model space is known by the rest of the name, letter case included.
constexpr char kSpacePrefix[] = "adPS::";
constexpr char kModelSpace[] = "*MODEL_SPACE";
constexpr char kAcadAttr[] = "CQoACadConv";

// The class name must match one of the four exactly. A figure without a converter, such as one
// from the kernel's own file, is no match.
bool IsSpaceConverter(const CQoConverter* c) {
    if (c == nullptr) return false;
    const char* name = c->GetClassStringA();
    for (const char* known : {"CQoDwgConv", "CQoDxfConv", "CQoConvAcadTeighaDwg", "CQoConvAcadTeighaDxf"})
        if (std::strcmp(name, known) == 0) return true;
    return false;
}

// Copies the bytes out because a converter's record gives no promise of alignment at these
// offsets. The caller must have checked that offset plus the size of T lies within the record.
template <class T>
T ReadAt(const unsigned char* bytes, std::size_t offset) {
    T value;
    std::memcpy(&value, bytes + offset, sizeof value);
    return value;
}

// The records of one store copied whole into another, which keeps its name and number.
void CopyRecords(CQoDtbCtrl* targets, int target, CQoDtbCtrl* sources, int source) {
    CQoDtb* to = targets->GetPtr(target);
    const CQoDtb* from = sources->GetPtr(source);
    if (to == nullptr || from == nullptr) return;
    // The assignment overwrites name, number and condition too, so they are put aside and set
    // again. Otherwise a standard store filled from "adPS::Layout1" would take that name, and
    // later lookups of "STANDARD DTB" would miss it.
    const CString name = to->GetName();
    const int number = to->GetDtbNo();
    const std::uint32_t condition = to->GetCondition();
    // Display is stopped while the records are exchanged. The two calls are a pair, so no return
    // may come between them.
    targets->StopDisplay(target);
    *to = *from;
    to->SetName(name);
    to->SetDtbNo(number);
    to->SetCondition(condition);
    targets->StartDisplay(target);
}

// Size 0 leaves an empty block whose mere presence is the mark. The base pointer is asked for
// after SetSize, so the copy goes into room of the new size.
void SetNoSaveData(CQoFig* fig, const char* name, const void* bytes, std::size_t size) {
    CQoExtraData* block = fig->GetExtraDataCtrl()->GetDataEx(name);
    if (block == nullptr) return;
    block->SetSize(size);
    if (size > 0 && block->GetBasePtr() != nullptr) std::memcpy(block->GetBasePtr(), bytes, size);
    block->SetNoSave(1);
}

// The figure's area and unit from the converter's record of the space, else the extent
// of its drawing widened by 5 % on each side.
void SetSpaceArea(CQoFig* made, const unsigned char* attr, unsigned long size) {
    // The record holds a 32-bit flag at offset 4 (non-zero: inches) and four doubles from offset
    // 8: left, bottom, width, height. They end at byte 40, hence the size test. The values 10, 20,
    // 100, 50 give the area (10, 20) to (110, 70).
    FigInfo* info = made->GetFigInt()->RefFigInfo();
    if (attr != nullptr && size >= 40) {
        if (ReadAt<std::uint32_t>(attr, 4) != 0) {
            double inch = 25.4;
            // The value is set again after a failed lookup, so the fallback holds whatever the
            // lookup did to it.
            if (qoFindUnit("in", &inch, nullptr) == 0) inch = 25.4;
            info->Unit = inch;
        }
        const double left = ReadAt<double>(attr, 8), bottom = ReadAt<double>(attr, 16);
        const double width = ReadAt<double>(attr, 24), height = ReadAt<double>(attr, 32);
        // With width and height both zero the extent of the drawing is used instead, but a unit
        // set above stays.
        if (width != 0.0 || height != 0.0) {
            const DRect area{{left, bottom}, {left + width, bottom + height}};
            made->GetFigInt()->SetArea(&area, 1);
            return;
        }
    }
    CQoDtbCtrl* dtbs = made->GetDtbCtrl();
    CQoElemArray elems;
    DRect extent{};
    // A space without elements has no extent and keeps the area it already has.
    if (dtbs->Read(dtbs->FindName(kStandardDtb), 1, &elems, 0) == 0 || elems.GetMaxRect(&extent) == 0)
        return;
    // A drawing from (0, 0) to (100, 50) gives margins of 5 and 2.5, so the area runs from (-5,
    // -2.5) to (105, 52.5).
    const double dx = (extent.Max.x - extent.Min.x) * 0.05;
    const double dy = (extent.Max.y - extent.Min.y) * 0.05;
    const DRect area{{extent.Min.x - dx, extent.Min.y - dy}, {extent.Max.x + dx, extent.Max.y + dy}};
    made->GetFigInt()->SetArea(&area, 1);
}

}  // namespace

int CQoFigManager::DivideFigPerDtb(CQoFig* fig, CObArray& figures) {
    if (fig == nullptr) return -1;
    CQoExtraDataCtrl* extra = fig->GetExtraDataCtrl();
    CQoDtbCtrl* dtbs = fig->GetDtbCtrl();
    // Both signs are needed: the mark in the extra data and a converter of the DWG/DXF family.
    // Without them the figure is left untouched.
    if (extra == nullptr || dtbs == nullptr || extra->GetData(kMultiDtbFigure) == nullptr ||
        !IsSpaceConverter(fig->GetConverter()))
        return 0;

    INT_PTR modelIndex = -1;
    // The count is taken once while the loop destroys stores, so it relies on the other stores
    // keeping their indices. If they moved up, the space after each destroyed one would be
    // skipped.
    const int count = dtbs->GetDtbCount();
    for (int no = 0; no < count; ++no) {
        CQoDtb* space = dtbs->GetPtr(no);
        if (space == nullptr || std::strncmp(space->GetName(), kSpacePrefix, 6) != 0) continue;
        CQoFig* made = new (std::nothrow) CQoFig(-1, fig->GetServices());
        // Out of memory ends the split early. The figures made so far stay in the array, and their
        // spaces have already left the source.
        if (made == nullptr) break;
        CQoDtbCtrl* madeDtbs = made->GetDtbCtrl();
        if (!madeDtbs->IsExist(kStandardDtb)) madeDtbs->Create(kStandardDtb);
        // The source's layers come over here, so the list of hidden layers read further down can
        // find them by number.
        made->Copy(*fig, CQoFig::CopySplit);
        made->SetConverter(fig->GetConverter());
        made->GetFigInt()->SetStatus(fig->GetFigInt()->GetStatus());
        if (FigViews* views = made->GetViews()) {
            views->ResetViewAreas(1);
            views->ModifyViews();
        }

        if (!madeDtbs->IsExist(kArrangeDtb)) madeDtbs->Create(kArrangeDtb);
        // Each new figure gets the source's arrange store, while its standard store is filled from
        // its own space.
        CopyRecords(madeDtbs, madeDtbs->FindName(kArrangeDtb), dtbs, dtbs->FindName(kArrangeDtb));
        CopyRecords(madeDtbs, madeDtbs->FindName(kStandardDtb), dtbs, no);

        const CString spaceName = CString(space->GetName()).Mid(6);
        const bool model = spaceName == kModelSpace;
        if (model) {
            made->GetFigInt()->SetFigInfoString("Name", KernelText(kModelSpaceText));
            // The model's figure drops this record from its copy of the arrange store; the paper
            // spaces keep theirs. A search result of 0 or less means there is none to delete.
            CString node;
            node.Format("%s%s%s", "BaseModule::", "Figure::", "DXF_Model_Space");
            const int arrange = madeDtbs->FindName(kArrangeDtb);
            const long rec = madeDtbs->FindRecordString(arrange, 0x1000, node, 0, nullptr, 0);
            if (rec > 0) {
                madeDtbs->Delete(arrange, static_cast<std::uint32_t>(rec));
                madeDtbs->Pack(arrange);
            }
        } else {
            made->GetFigInt()->SetFigInfoString("Name", spaceName);
        }

        unsigned long attrSize = 0;
        // The attribute bytes are the space's own, so whatever reads them must come before the
        // space is destroyed at the end of the pass.
        const auto* attr = static_cast<const unsigned char*>(space->GetAttr(kAcadAttr, &attrSize));
        SetSpaceArea(made, attr, attrSize);
        if (attr != nullptr && attrSize >= 77) {
            // The layers listed there are switched off in this space.
            const std::uint32_t listed = ReadAt<std::uint32_t>(attr, 72);
            // The count is at offset 72 and the layer numbers, 4 bytes each, start at 76. The
            // count is held to what the record has room for: 80 bytes hold one number, so a count
            // of 5 still reads one. Numbers without a layer are passed over.
            const std::uint32_t room = static_cast<std::uint32_t>((attrSize - 76) / 4);
            for (std::uint32_t k = 0; k < listed && k < room; ++k)
                if (CQoLayer* layer = made->GetLayerCtrl()->GetLayer(ReadAt<std::int32_t>(attr, 76 + 4 * k)))
                    layer->SetCondition(0);
        }

        const char* origin = fig->GetPathName();
        if (origin != nullptr && *origin != '\0')
            SetNoSaveData(made, "Quask::DivFigOrgPath", origin, std::strlen(origin) + 1);
        if (CQoUndoCtrl* undo = made->GetUndoCtrl()) undo->Reset();
        const INT_PTR index = figures.Add(made);
        if (model) modelIndex = index;
        // Last step of the pass, since the name, the records and the attribute have all been read
        // from this store by now.
        dtbs->Destroy(no);
    }

    if (figures.GetSize() > 0) {
        SetNoSaveData(fig, "Quask::DivFig", nullptr, 0);
        // The model is moved behind the paper spaces unless it is last already: model, Layout1
        // becomes Layout1, model.
        if (modelIndex >= 0 && modelIndex != figures.GetUpperBound()) {
            CObject* model = figures.GetAt(modelIndex);
            figures.RemoveAt(modelIndex);
            figures.Add(model);
        }
    }
    // The size of the whole array, with whatever the caller had put in before.
    return static_cast<int>(figures.GetSize());
}
