/*
 * Turns a loaded drawing's colours, line styles, layers, area and frame into the form this kernel
 * works with, and passes loading and saving on to the registered figure converters. The three
 * entry points for load and save each build a dispatcher, give it the sync interface and reduce
 * its answer to 1 or 0. The other methods are single steps on the shared figure m_pFig; nothing
 * here runs them as a series, so the caller picks the steps and their order. RebuildFigInfo is the
 * core of both figure-info conversions: it empties the drawing, resets its settings and brings the
 * elements back from a copy.
 */
#include "cad/convkernel/entity/zucv_native_fig_converter.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "cad/convkernel/base/text_conv.h"
#include "cad/convkernel/base/zucv_consts.h"
#include "cad/convkernel/drawing/zucv_fig_int.h"
#include "cad/convkernel/drawing/zucv_layer.h"
#include "cad/convkernel/drawing/zucv_line_style.h"
#include "cad/convkernel/drawing/zucv_sheet.h"
#include "cad/convkernel/entity/zucv_elem_conv.h"
#include "cad/convkernel/entity/zucv_fig_converter.h"
#include "cad/convkernel/model/zucv_extra_data.h"
#include "cad/convkernel/model/zucv_cad_utils.h"
#include "cad/convkernel/model/zucv_elem_proc_ctrl.h"
#include "cad/convkernel/model/zucv_fig.h"
#include "cad/convkernel/process/zucv_proc_ctrl.h"
#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/dtb/qo_dtb.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/dtb/qo_undo_ctrl.h"
#include "cad/kernel/dtb/qo_work_dtb.h"

namespace {

constexpr int kNativeMajor = 350;

// The whole extension has to match, dot included, with case ignored: ".DWG" is found, "dwg" is
// not.
bool ExtIs(const CString& ext, std::initializer_list<const char*> list) {
    for (const char* each : list)
        if (ext.CompareNoCase(each) == 0) return true;
    return false;
}

// Display stopped, for a scope, on the figure's databases that are displayed.
class StoppedDisplay {
public:
    // Databases already stopped are not remembered, so the destructor does not switch on what
    // someone else had switched off.
    explicit StoppedDisplay(CQoFig* fig) : m_fig(fig) {
        CQoDtbCtrl* ctrl = fig->GetDtbCtrl();
        if (ctrl == nullptr) return;
        for (CQoDtb* dtb : ctrl->RefDtbArray())
            if (dtb != nullptr && (dtb->GetCondition() & kDtbStopDisplay) == 0) {
                dtb->SetCondition(dtb->GetCondition() | kDtbStopDisplay);
                m_stopped.push_back(dtb);
            }
    }
    // The load may have dropped databases: only those the figure still holds are touched.
    ~StoppedDisplay() {
        // The control is asked for again instead of being kept, and the remembered pointers are
        // only compared, not followed, since their databases may be gone by now.
        CQoDtbCtrl* ctrl = m_fig->GetDtbCtrl();
        if (ctrl == nullptr) return;
        for (CQoDtb* dtb : ctrl->RefDtbArray())
            if (dtb != nullptr && std::find(m_stopped.begin(), m_stopped.end(), dtb) != m_stopped.end())
                dtb->SetCondition(dtb->GetCondition() & ~kDtbStopDisplay);
    }
    // A copy would clear the flags when it died, while the first object still needs them set.
    StoppedDisplay(const StoppedDisplay&) = delete;
    StoppedDisplay& operator=(const StoppedDisplay&) = delete;

private:
    CQoFig* m_fig;
    std::vector<CQoDtb*> m_stopped;
};

// A sheet's x/y mode: x and y scaled separately.
void SetSheetScaleXY(CZuCvSheet* sheet, int on) {
    if (SheetInfo* info = sheet->GetSheetInfo())
        info->Flags = on != 0 ? (info->Flags | 0x10u) : (info->Flags & ~0x10u);
}

}  // namespace

// Sub-entities are enabled for as long as this object lives; the destructor makes the matching
// call.
CZuCvNativeFigConverter::CZuCvNativeFigConverter() { CZuCvSheetCtrl::ZuCvBeginSubEntityEnabled(); }
CZuCvNativeFigConverter::~CZuCvNativeFigConverter() { CZuCvSheetCtrl::ZuCvEndSubEntityEnabled(); }

void CZuCvNativeFigConverter::SetScale(int xNum, int xDen, int yNum, int yDen) {
    m_aScale[0] = xNum;
    m_aScale[1] = xDen;
    m_aScale[2] = yNum;
    m_aScale[3] = yDen;
}

int CZuCvNativeFigConverter::DoLoadConvert() {
    // Tested before the guards below, which need a figure to work on.
    if (m_pFig == nullptr) return 0;
    // A drawing being loaded has nothing to undo: the stage's rewrites of every record
    // are not recorded.
    const CQoUndoDisable noUndo(m_pFig);
    // Nor is anything drawn while every record is rewritten: the views are redrawn whole
    // after the load.
    const StoppedDisplay stopped(m_pFig);
    CZuCvFigConverter dispatcher(1);
    dispatcher.SetSyncUI(m_pSyncUI);
    return dispatcher.DoLoadConvert(*m_pFig) != 0 ? 1 : 0;
}

int CZuCvNativeFigConverter::DoSaveConvert(const char* path, CQoConverter* converter) {
    if (m_pFig == nullptr || converter == nullptr) return 0;
    CZuCvFigConverter dispatcher(1);
    dispatcher.SetSyncUI(m_pSyncUI);
    return dispatcher.DoSaveConvert(path, *m_pFig, *converter) != 0 ? 1 : 0;
}

int CZuCvNativeFigConverter::DoSaveConverted(const char* path, CQoFig*, CQoConverter* converter) {
    // Without a converter there is nothing left to do after a save, and that counts as success
    // even without a figure. The figure passed in is not used: m_pFig is.
    if (converter == nullptr) return 1;
    if (m_pFig == nullptr) return 0;
    CZuCvFigConverter dispatcher(1);
    dispatcher.SetSyncUI(m_pSyncUI);
    return dispatcher.DoSaveConverted(path, *m_pFig, *converter) != 0 ? 1 : 0;
}

// Answers 4, 3 or 2 by the converter's extension, 0 without a converter and -999 for an extension
// in none of the groups.
int CZuCvNativeFigConverter::GetFileType(CQoConverter* converter) {
    if (converter == nullptr) return 0;
    const CString ext(converter->GetFileExtString() != nullptr ? converter->GetFileExtString() : "");
    if (IsSXFExtension(ext) != 0) return 4;
    if (ExtIs(ext, {".jww", ".jwc", ".jws", ".jwk"})) return 3;
    if (ExtIs(ext, {".dwg", ".dxf"})) return 2;
    return -999;
}

// Asks the most telling mark first: the header block, then the older version block, then the older
// frame block, and the converter's extension when none of them is there. Negative answers stand
// for drawings that cannot be placed or whose version is above the limit.
int CZuCvNativeFigConverter::GetNativeFileType() const {
    if (m_pFig == nullptr) return -1;
    CZuCvExtraDataCtrl* blocks = ZuCvFig(m_pFig)->GetZuCvExtraDataCtrl();
    if (blocks != nullptr) {
        // Whole-number division drops the last three digits: 350999 gives 350 and is accepted with
        // 0, while 351000 gives 351 and answers -2.
        if (blocks->IsZuCvHeaderDataExist() != 0)
            return blocks->GetZuCvHeaderDataEx()->GetFileVersion() / 1000 <= kNativeMajor ? 0 : -2;
        // A version up to 300 answers 1, and 301 already answers -4.
        if (CZuCvExtraData* version = blocks->GetZuCadFileVersionData())
            return version->GetFileVersion() <= 300 ? 1 : -4;
        if (blocks->GetZuCadFrameDataExtraData() != nullptr) return -3;
    }
    return m_pFig->GetConverter() != nullptr ? GetFileType(m_pFig->GetConverter()) : -1;
}

void CZuCvNativeFigConverter::SetZuCvFileHeader() {
    if (m_pFig != nullptr) ZuCvFig(m_pFig)->GetZuCvExtraDataCtrl()->GetZuCvHeaderDataEx()->SetFileVersion(kZuCvFileVersion);
}

int CZuCvNativeFigConverter::DoLoadConvertElem() {
    CZuCvElemConvManager* manager = GetZuCvElemConvManager();
    // The manager is shared, so the figure and the arrange setting have to be given to it before
    // DoConvert runs.
    manager->SetData(m_pFig, nullptr, nullptr);
    manager->SetArrangeConv(1);
    return manager->DoConvert();
}

void CZuCvNativeFigConverter::DoReadOnly() {
    if (m_pFig != nullptr) m_pFig->SetReadOnly(1);
}

void CZuCvNativeFigConverter::DoZuCadLoadGrid() {
    if (m_pFig == nullptr) return;
    tagDtGrid grid;
    m_pFig->GetFigInt()->GetGridInfo(&grid);
    // Clears one bit; the rest of the grid goes back as it was read.
    grid.Attr = static_cast<std::uint16_t>(grid.Attr & ~4u);
    m_pFig->GetFigInt()->SetGridInfo(&grid);
}

int CZuCvNativeFigConverter::DoLoadConvertSheet() {
    return m_pFig != nullptr ? ZuCvSheetCtrl(ZuCvFig(m_pFig))->ExpandArrangeDtb(1) : 0;
}

int CZuCvNativeFigConverter::DoSaveConvertSheet() {
    return m_pFig != nullptr ? ZuCvSheetCtrl(ZuCvFig(m_pFig))->ExpandArrangeDtb(0) : 0;
}

void CZuCvNativeFigConverter::DoZuCadLoadLayer() {
    CQoLayerCtrl* layers = m_pFig != nullptr ? m_pFig->GetLayerCtrl() : nullptr;
    if (layers == nullptr || layers->GetCount() == 0) return;
    CQoLayer* first = layers->GetAt(0);
    // Only the first layer is looked at, and the name has to match exactly, case included.
    if (std::strcmp(first->GetName(), "ZUCAD") == 0) first->SetName(ZuCvString(16038));
}

void CZuCvNativeFigConverter::DoLoadMakeFrameData() {
    if (m_pFig != nullptr) ZuCvFig(m_pFig)->MakeFrameData();
}

void CZuCvNativeFigConverter::DoLoadConvertLineStyle() {
    if (m_pFig != nullptr) ZuCvFig(m_pFig)->GetZuCvFigInt()->ZuCvSetLineStyle();
}

// Moves the drawing area so that its lower left corner is (0, 0) and gives the sheets a base that
// makes up for it. An area from (10, 20) to (430, 317) becomes (0, 0) to (420, 297), and each
// sheet gets the base (-10, -20).
void CZuCvNativeFigConverter::DoLoadConvertArea() {
    if (m_pFig == nullptr || m_pFig->GetFigInt() == nullptr) return;
    CQoFigInt* in = m_pFig->GetFigInt();
    int numerator = 1, denominator = 1;
    in->GetFigScale(&numerator, &denominator);
    DRect area;
    // Read before anything is changed, since both the sheet bases and the new area are worked out
    // from the old corner.
    in->GetArea(&area);
    CZuCvSheetCtrl* sheets = ZuCvSheetCtrl(ZuCvFig(m_pFig));
    const bool scaled = numerator != 1 || denominator != 1;
    for (int i = 0; i < sheets->GetSheetCount(1); ++i) {
        CZuCvSheet* sheet = sheets->GetAt(i);
        if (scaled) {
            // The separate x/y mode is switched off first, because the scale that follows gives no
            // y part. With a figure scale of 1:1 the sheets keep their own scales.
            SetSheetScaleXY(sheet, 0);
            sheet->SetScale(numerator, denominator, 0, 0);
        }
        sheet->SetBase(DPoint{-area.Min.x, -area.Min.y});
    }
    in->SetFigScale(numerator, denominator, 1, nullptr);
    const DPoint origin{0, 0};
    in->SetOrgPoint(&origin, -1);
    const DRect moved{{0, 0}, {area.Max.x - area.Min.x, area.Max.y - area.Min.y}};
    in->SetArea(&moved, 1);
}

// Compares the palette and the line pitches with those of a newly initialised figure. 1 means
// something differs and the settings need rebuilding; names of line styles are not compared.
int CZuCvNativeFigConverter::IsFigIntLoadConvert() const {
    if (m_pFig == nullptr) return 0;
    CZuCvFig fresh;
    fresh.InitZuCvFig();
    ColorInfo mine, theirs;
    m_pFig->GetFigInt()->GetColorInfo(&mine);
    fresh.GetFigInt()->GetColorInfo(&theirs);
    if (std::memcmp(mine.Palette, theirs.Palette, sizeof mine.Palette) != 0) return 1;
    CQoLineStyleCtrl* a = m_pFig->GetLineStyleCtrl();
    CQoLineStyleCtrl* b = fresh.GetLineStyleCtrl();
    // Equal counts are needed before the loop, which reads both lists at the same index.
    if (a->GetCount() != b->GetCount()) return 1;
    for (int i = 0; i < a->GetCount(); ++i) {
        LinePitch pa{}, pb{};
        a->GetAt(i)->GetPitch(&pa);
        b->GetAt(i)->GetPitch(&pb);
        // The counts are compared first, so the length of the memory comparison suits both styles.
        // Pairs beyond the count are ignored.
        if (pa.Count != pb.Count || std::memcmp(pa.Pair, pb.Pair, sizeof(pa.Pair[0]) * pa.Count) != 0) return 1;
    }
    return 0;
}

// Compares the written fractions, not their values: 1/100 does not match 2/200. The y part matters
// just for sheets in x/y mode, and the first match in sheet order wins.
CZuCvSheet* CZuCvNativeFigConverter::FindSheetFraction(int xNum, int xDen, int yNum, int yDen) const {
    if (m_pFig == nullptr) return nullptr;
    CZuCvSheetCtrl* sheets = ZuCvSheetCtrl(ZuCvFig(m_pFig));
    for (int i = 0; i < sheets->GetSheetCount(1); ++i) {
        CZuCvSheet* sheet = sheets->GetAt(i);
        int nx = 0, dx = 0, ny = 0, dy = 0;
        sheet->GetScale(&nx, &dx, &ny, &dy);
        if (nx != xNum || dx != xDen) continue;
        if (sheet->IsScaleXY() != 0 && (ny != yNum || dy != yDen)) continue;
        return sheet;
    }
    return nullptr;
}

// A style of the same name is taken as it is, even if its pitch differs. Answers the style's
// number, or 0 when there is nothing to add or the adding fails.
int CZuCvNativeFigConverter::GetLineStyleNoAdd(CQoLineStyleCtrl* styles, CQoLineStyle* style) {
    if (styles == nullptr || style == nullptr) return 0;
    if (CQoLineStyle* same = styles->GetStyle(style->GetName())) return same->GetStyleNo();
    const int added = styles->Add(*style, -1);
    if (added < 0) return 0;
    // The number is read from the style just added; the answer of Add serves only to show failure.
    CQoLineStyle* made = styles->GetStyle(style->GetName());
    return made != nullptr ? made->GetStyleNo() : 0;
}

void CZuCvNativeFigConverter::DoZuCadLoadExtraData() {
    if (m_pFig == nullptr) return;
    CZuCvExtraDataCtrl* blocks = ZuCvFig(m_pFig)->GetZuCvExtraDataCtrl();
    CZuCadFrameDataExtraData* old = blocks != nullptr ? blocks->GetZuCadFrameDataExtraData() : nullptr;
    if (old == nullptr) return;
    // Values of 0, 10, 12, 20, 15, 1 would give top 10, bottom 12, left 20, right 15 and a drawn
    // frame. The binding fields stay 0, so no binding width is added.
    ZuCadFrameData data{};
    old->GetZuFrameData(&data);
    // The block's six words count from 0: the margins are words 1 to 4 and the last of
    // the six says whether a frame is drawn.
    ZuCvFrameLineData frame{};
    frame.Version = kZuCvFrameVersion;
    frame.Left = data.Values[3];
    frame.Right = data.Values[4];
    frame.Top = data.Values[1];
    frame.Bottom = data.Values[2];
    frame.FrameSet = 1;
    frame.Draw = data.Values[5];
    blocks->GetZuCvFrameDataEx()->SetFrameInfo(&frame);
    // Comes last, when the values have been copied into the new frame block.
    blocks->DeleteZuCadExtraData();
}

void CZuCvNativeFigConverter::DoZuCadColor() {
    if (m_pFig == nullptr || m_pFig->GetDtbCtrl() == nullptr) return;
    const int black = GetBlackNo(m_pFig), white = GetWhiteNo(m_pFig);
    // Without both colours there is nothing to exchange, and the drawing stays as it is.
    if (black < 0 || white < 0) return;
    // Both changes in one pass, so that no colour is changed twice; the element process
    // control enters groups and symbol definitions and takes fill and hatching colours.
    CZuCvElemProcCtrl swap;
    swap.SetData(m_pFig, nullptr, 0);
    // The lookups count from 0 and colour numbers from 1. With black at 0 and white at 6, colour 1
    // becomes 7 and colour 7 becomes 1.
    swap.SetChangeColorNo(static_cast<unsigned>(black + 1), static_cast<unsigned>(white + 1));
    swap.SetChangeColorNo(static_cast<unsigned>(white + 1), static_cast<unsigned>(black + 1));
    swap.DoProc();
}

void CZuCvNativeFigConverter::ZuCadConvert(CZuCvFig* fig, CString sheetName, int s1, int s2, int useS2) {
    if (fig == nullptr || sheetName.IsEmpty()) return;
    CZuCvSheetCtrl* sheets = ZuCvSheetCtrl(fig);
    const int no = sheets->Add(sheetName);
    // A refused sheet ends the work here, before anything has been moved.
    if (no <= 0) return;
    CZuCvSheet* sheet = sheets->GetSheet(no);
    CZuCvSheet* paper = sheets->GetLayoutPaper();
    // The scale is 1:s1 in x. In y it is 1:s2 when useS2 is set and 1:s1 otherwise.
    sheet->SetScale(1, s1, 1, useS2 != 0 ? s2 : s1);
    if (paper != nullptr && paper->GetRecordCount() > 0) {
        CZuCvProcCtrl process;
        if (process.SetData(fig, paper, nullptr, 0, 0) != 0) process.MoveLook(fig, sheet, sheet);
    }
    // The new sheet becomes the active one even when the paper had nothing to move.
    sheets->SetActiveNo(no);
}

// Sorts the elements into new sheets by the scale of their layer. Layers at 1:1 go to the first
// new sheet, the others to a sheet of the same scale, found or made; afterwards each layer is back
// at 1:1, as the sheet holds the scale now.
void CZuCvNativeFigConverter::DoLoadConvertLayer() {
    if (m_pFig == nullptr) return;
    CZuCvFig* fig = ZuCvFig(m_pFig);
    CZuCvLayerCtrl* layers = fig->GetZuCvLayerCtrl();
    if (layers == nullptr) return;
    CZuCvSheetCtrl* sheets = ZuCvSheetCtrl(fig);
    layers->InitZuCvLayer(-1);
    const CString firstName(ZuCvString(16103));
    // The new sheets are not walked while layers are collected: what already moved
    // stays where it went.
    std::vector<CZuCvSheet*> made;
    // Looks up the sheet just added, stops its display and remembers it for the end. A number of 0
    // or less, from a refused Add, gives null.
    const auto stopped = [&](int no) {
        CZuCvSheet* sheet = no > 0 ? sheets->GetSheet(no) : nullptr;
        if (sheet != nullptr) {
            sheet->SetCondition(sheet->GetCondition() | kDtbStopDisplay);
            made.push_back(sheet);
        }
        return sheet;
    };
    CZuCvSheet* plain = stopped(sheets->Add(firstName));
    for (int i = 0; i < layers->GetCount(); ++i) {
        CQoLayer* layer = layers->GetAt(i);
        CQoWorkDtb work;
        // Leaving the loop, not the method, still brings the new sheets' display back below.
        if (work.Open(fig) < 0) break;
        layers->GetAllElem(layer->GetNo(), &work, 1);
        int nx = 1, dx = 1, ny = 1, dy = 1;
        layer->GetScale(&nx, &dx, &ny, &dy);
        CZuCvSheet* target = plain;
        if (nx != 1 || dx != 1 || ny != 1 || dy != 1) {
            const int separate = layer->IsScaleXY() != 0 ? 1 : 0;
            // A layer with one common scale has no y part to look for, so y is zeroed and the
            // search goes by x for sheets without the x/y mode.
            if (separate == 0) ny = dy = 0;
            // Also finds the sheets made earlier in this loop: of two layers at 1:50 the first
            // makes the sheet and the second joins it.
            target = FindSheetFraction(nx, dx, ny, dy);
            // Tries names numbered from 2 up; when Add refuses one, the next number is tried, up
            // to 9999. The loop is skipped when a sheet was found.
            for (int n = 2; target == nullptr && n < 10000; ++n) {
                CString name;
                name.Format(ZuCvString(16102), n);
                target = stopped(sheets->Add(name));
                if (target == nullptr) continue;
                SetSheetScaleXY(target, separate);
                target->SetScale(nx, dx, separate != 0 ? ny : nx, separate != 0 ? dy : dx);
            }
        }
        // An empty layer moves nothing, but its scale is still reset below.
        if (target != nullptr && work.GetCount() > 0) {
            CZuCvProcCtrl process;
            if (process.SetData(work, 1) != 0) process.MoveLook(fig, target, target);
        }
        work.Close();
        // Has to follow the move, which still needs the elements on a layer with its old scale.
        layer->SetScaleXY(0);
        layer->SetScale(1, 1, 0, 0);
    }
    for (CZuCvSheet* sheet : made) sheet->SetCondition(sheet->GetCondition() & ~kDtbStopDisplay);
    layers->SetModifiedFlag(1);
}

void CZuCvNativeFigConverter::DoZuCadLoadInitFig() {
    if (m_pFig == nullptr) return;
    CZuCvFig* fig = ZuCvFig(m_pFig);
    auto fresh = std::make_unique<CZuCvFig>();
    fresh->InitZuCvFig();
    fig->Copy(*fresh, CQoFig::CopyTipInfo);
    SetZuCvFileHeader();
    // A loaded drawing starts from the reset title of a new one.
    fig->GetZuCvTitleSection()->InitZuCvTitleSection();
    fig->MakeFrameData();
    ZuCvExAttr attr{};
    // If the new figure has no such attributes, the drawing keeps its own.
    if (fresh->GetZuCvFigInt()->GetZuCvExAttr(&attr) != 0) fig->GetZuCvFigInt()->SetZuCvExAttr(&attr);
    fig->GetZuCvCharStyleCtrl()->InitZuCvCharStyle();
}

void CZuCvNativeFigConverter::DoLoadConvertFigInfo(int keepColours) {
    // The rebuild takes every element out and copies it back, so it is skipped when palette and
    // line pitches are already those of a new drawing.
    if (IsFigIntLoadConvert() == 0) return;
    RebuildFigInfo(keepColours != 0 ? PaletteRule::DefaultsAndUsed : PaletteRule::Defaults);
}

// Does not ask IsFigIntLoadConvert: the rebuild runs whether or not the settings differ.
void CZuCvNativeFigConverter::DoSXFLoadConvertFigInfo() { RebuildFigInfo(PaletteRule::SxfUsed); }

void CZuCvNativeFigConverter::RebuildFigInfo(PaletteRule rule) {
    if (m_pFig == nullptr || m_pFig->GetFigInt() == nullptr) return;
    CZuCvFig* fig = ZuCvFig(m_pFig);
    auto copy = std::make_unique<CZuCvFig>();
    // The copy has to be complete before the next line empties the drawing; from then on it is the
    // one source of the elements and the old settings.
    copy->Copy(*fig, CQoFig::CopyAll);
    ZuCvSheetCtrl(fig)->RemoveAllElem(-1);
    CZuCvFigInt* in = fig->GetZuCvFigInt();
    in->InitZuCvFigInt();

    std::int32_t used[256] = {};
    // Asked of the copy, because the drawing itself holds no elements any more.
    CZuCvCadUtils::GetUseColorPalette(copy.get(), used);
    ColorInfo source, info;
    copy->GetFigInt()->GetColorInfo(&source);
    in->GetColorInfo(&info);
    // Colours keep their places here. Entries 0 to 15 and used ones come from the source, and
    // unused ones from 16 up get the default: with entry 20 used and 21 not, 20 is kept and 21 is
    // reset.
    if (rule == PaletteRule::SxfUsed) {
        for (int i = 0; i < 256; ++i)
            info.Palette[i] = i >= 16 && used[i] == 0 ? ZuCvGetPaletteColor(i) : source.Palette[i];
    } else {
        std::uint32_t palette[256];
        ZuCvGetDefaultColorPalette(palette);
        // Used colours missing from the palette fill the places from 16 up in source order. If
        // entry 40 is the first such colour it lands in 16 and the next one in 17. A colour
        // already in the palette takes no place, and the search stops once all 240 places are
        // filled.
        if (rule == PaletteRule::DefaultsAndUsed) {
            int next = 16;
            for (int i = 0; i < 256 && next < 256; ++i) {
                if (used[i] == 0) continue;
                const std::uint32_t colour = source.Palette[i];
                if (std::find(palette, palette + 256, colour) == palette + 256) palette[next++] = colour;
            }
        }
        // Overwrites the palette alone, 1024 bytes; the other fields keep the values of the reset
        // drawing.
        std::memcpy(reinterpret_cast<unsigned char*>(&info) + offsetof(ColorInfo, Palette), palette, sizeof palette);
    }
    in->SetColorInfo(&info);
    in->SetSaveColorInfo(&info);
    if (rule == PaletteRule::SxfUsed) {
        fig->GetZuCvLineStyleCtrl()->ZuCvInitSetLineStyle();
        in->CopyColorInfoPenWidth(*copy->GetFigInt());
        fig->GetZuCvCharStyleCtrl()->InitZuCvCharStyle();
    } else {
        DoLoadConvertLineStyle();
        // The reset wiped the pen widths, so they are brought over from the copy.
        in->CopyColorInfoPenWidth(*copy->GetFigInt());
        tagDtGrid grid{};
        copy->GetFigInt()->GetGridInfo(&grid);
        // The grid's style number belongs to the old style list and may mean another style in the
        // new one. The style is found again by name, or added, and the grid gets its new number.
        // If the old list has no such style, the grid keeps the reset one.
        if (CQoLineStyle* style = copy->GetLineStyleCtrl()->GetStyle(static_cast<std::uint16_t>(grid.Style))) {
            tagDtGrid mine{};
            in->GetGridInfo(&mine);
            mine.Style = static_cast<std::uint32_t>(GetLineStyleNoAdd(fig->GetLineStyleCtrl(), style));
            in->SetGridInfo(&mine);
        }
    }

    // The elements back, each attribute carried into the new settings.
    CZuCvProcCtrl process;
    // Palette and line styles have to be settled before this point, because the copied attributes
    // are fitted to them.
    if (process.SetData(copy.get(), nullptr, nullptr, 0, 0) != 0) {
        // Both points are the origin, so the elements come back exactly where they were.
        process.SetPrll(DPoint{0, 0}, DPoint{0, 0});
        process.Copy(fig, nullptr, 1);
    }
    // The frame record does not travel with the elements.
    fig->MakeFrameData();

    CZuCvFig fresh;
    fresh.InitZuCvFig();
    ColorInfo theirs, saved;
    fresh.GetFigInt()->GetColorInfo(&theirs);
    in->GetSaveColorInfo(&saved);
    // Takes over the system pen indexes of a new drawing. A negative index there means none is
    // given, and the saved one stays.
    for (int i = 0; i < 16; ++i)
        if (theirs.SysPen[i].SysPenIndex >= 0) saved.SysPen[i].SysPenIndex = theirs.SysPen[i].SysPenIndex;
    in->SetSaveColorInfo(&saved);
}
