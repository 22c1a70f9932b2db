/*
 * Provides the default steps that build a converter figure from a loaded kernel figure, and the
 * dispatcher that passes a load or save on to the registered converter accepting the figure. A
 * concrete converter calls InitZuCvFig for layers and converter, then InitFigInfo for the
 * settings, and overrides single steps where its format differs. The settings of the source are
 * copied first and then refined step by step through the target's colour information, which later
 * steps read back and extend. Some steps change the source too, so it is not preserved.
 */
#include "cad/convkernel/entity/zucv_fig_converter.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "cad/convkernel/base/zu_tools.h"
#include "cad/convkernel/base/zucv_consts.h"
#include "cad/convkernel/drawing/zucv_fig_int.h"
#include "cad/convkernel/drawing/zucv_sheet.h"
#include "cad/convkernel/entity/zucv_fig_conv_manager.h"
#include "cad/convkernel/entity/zucv_record.h"
#include "cad/convkernel/model/zucv_cad_utils.h"
#include "cad/convkernel/model/zucv_fig.h"
#include "cad/kernel/calc/tolerance.h"
#include "cad/kernel/dimension/qo_dim_entity_proc.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/geom/dt_rect.h"
#include "cad/kernel/util/path_string.h"
#include "platform/ui/message_box.h"

VT_IMPLEMENT_DYNAMIC(CZuCvCustomFigConv, CObject)
VT_IMPLEMENT_DYNAMIC(CZuCvCustomFigConverter, CZuCvCustomFigConv)
VT_IMPLEMENT_DYNAMIC(CZuCvFigConverter, CZuCvCustomFigConv)

namespace {

// Must stay in ascending order with 1 first: GetNearScale walks it upwards for reductions and
// downwards from index 21 for enlargements.
constexpr int kStandardScales[22] = {1,    2,    5,    10,   20,   30,   50,    100,   200,   250,   300,
                                     400,  500,  600,  1000, 2000, 2500, 3000,  5000,  10000, 25000, 50000};

// The kernel's tolerance for a scope.
class ScopedTolerance {
public:
    // The tolerance is global to the kernel, so the old value is read before the new one is set
    // and comes back on every way out of the scope. Copying is disabled because a second object
    // would restore it again.
    explicit ScopedTolerance(double value) : m_previous(qoCalErrDistGet()) { qoCalErrDistSet(value); }
    ~ScopedTolerance() { qoCalErrDistSet(m_previous); }
    ScopedTolerance(const ScopedTolerance&) = delete;
    ScopedTolerance& operator=(const ScopedTolerance&) = delete;

private:
    double m_previous;
};

}  // namespace

// ---- CZuCvCustomFigConv ----

int CZuCvCustomFigConv::CheckSaveOverWrite(CQoFig&, CQoConverter&, const char* path) {
    // Without a path there is nothing to overwrite, so the save may go on without a question.
    if (path == nullptr || CQoPathString(path).IsFileExist() == 0) return 1;
    CString text;
    text.Format(ZuCvString(16072), path);
    // The second button, Cancel, is the default, so pressing Enter at once does not overwrite the
    // file.
    return ZuMessageBox(text, platform::ui::MB_OKCANCEL | platform::ui::MB_ICONWARNING | platform::ui::MB_DEFBUTTON2, 0) ==
                   1  // OK
               ? 1
               : 0;
}

void CZuCvCustomFigConv::GetSaveFileList(CQoFig&, const char* path, CQoConverter&, CStringList* list) {
    if (list != nullptr && path != nullptr) list->AddTail(path);
}

int CZuCvCustomFigConv::GetNearScale(const CDtRect& rect, const DPoint* paper, Scale& scale) const {
    const ScopedTolerance scoped(0.1);
    double tol = 0.1;
    const double width = rect.Max.x - rect.Min.x;
    const double height = rect.Max.y - rect.Min.y;
    // An extent that is square, or wider than high, gets the sheet lying; the 0.1 also lets nearly
    // square ones count as such.
    DPoint size = paper != nullptr ? *paper : (width >= height - tol ? DPoint{841, 594} : DPoint{594, 841});
    const double rx = width / size.x;
    const double ry = height / size.y;
    const double r = rx < ry - tol ? rx : ry;
    if (1 - r < tol) {
        double t = 0.01;
        bool fitted = false;
        // The tolerance grows with the ratio. For r = 150 the limits 9.99 and 99.9 are too small
        // and 999 fits, so the tolerance becomes 1.
        for (int i = 0; i < 9; ++i, t *= 10) {
            if (r < 1000 * t - t) {
                fitted = true;
                break;
            }
        }
        tol = fitted ? t : 1e7;
        double best = HUGE_VAL;
        int chosen = 1;
        for (int n : kStandardScales) {
            const double distance = std::fabs(r - n);
            // With r = 150 both 100 and 200 are 50 away. 100 is chosen first, then 200 passes as
            // 50 <= 50 + 1, and the result is 1:200. best is lowered only by a truly smaller
            // distance, so near ties cannot loosen it.
            if (distance <= best + tol) {
                // Of two equally near the later, larger one.
                if (distance < best) best = distance;
                chosen = n;
            }
        }
        scale = {1, chosen};
    } else {
        // Enlargement takes the largest standard scale not above f, within the tolerance: r = 0.03
        // gives f = 33.3 and so 30:1. From about 2000 upwards scale keeps the caller's value. That
        // includes an empty extent, where r is 0 and f infinite, and the result is still 1.
        const double f = 1 / r;
        if (!(f >= 2000 - tol)) {
            for (int i = 21; i >= 0; --i) {
                if (f >= kStandardScales[i] - tol) {
                    scale = {kStandardScales[i], 1};
                    break;
                }
            }
        }
    }
    return 1;
}

// ---- CZuCvCustomFigConverter ----

CZuCvCustomFigConverter::CZuCvCustomFigConverter() { m_Position = GetZuCvFigConvManager()->AddFigConverter(this); }

int CZuCvCustomFigConverter::InitZuCvFig(CQoFig& src, CZuCvFig& dst) {
    dst.InitZuCvFig();
    if (src.GetFigInt() != nullptr) src.GetFigInt()->SetUsedPenAndColor(1);
    InitZuCvLayer(src, dst);
    CopyZuCvConverter(src, dst);
    return 1;
}

int CZuCvCustomFigConverter::InitZuCvLayer(CQoFig& src, CZuCvFig& dst) {
    if (src.GetLayerCtrl() != nullptr && dst.GetLayerCtrl() != nullptr)
        dst.GetLayerCtrl()->Copy(*src.GetLayerCtrl(), 0xFFFF);
    // Follows the copy, so that the set-up works on the source's layers instead of being
    // overwritten by them.
    dst.GetZuCvLayerCtrl()->InitZuCvLayer(-1);
    return 1;
}

namespace {
// Runs the protected set-up step of the converter figure settings.
struct DimDefaults : CZuCvFigInt {
    // Naming the protected member through the derived struct satisfies the access rule, while the
    // pointer still applies to a plain CZuCvFigInt. No DimDefaults object is ever made.
    static void Apply(CZuCvFigInt* in) { (in->*(&DimDefaults::InitZuCvDimInfo))(); }
};
}  // namespace

void CZuCvCustomFigConverter::InitDimInfo(CQoFig&, CZuCvFig& dst) { DimDefaults::Apply(dst.GetZuCvFigInt()); }

int CZuCvCustomFigConverter::FindPalletteIndex(unsigned long* palette, unsigned long colour, int* index) {
    for (int i = 0; i < 256; ++i)
        if (palette[i] == colour) {
            if (index != nullptr) *index = i;
            return 1;
        }
    return 0;
}

int CZuCvCustomFigConverter::GetPalleteIndex(unsigned long* palette, int* used, unsigned long colour, int add) {
    int index = -1;
    if (FindPalletteIndex(palette, colour, &index) != 0) {
        // The mark keeps the entry from being handed to another colour later.
        used[index] = 1;
        return index;
    }
    if (add == 0) return -1;
    // Whether an entry is free depends on its mark, not on its content, so an unmarked default
    // colour is overwritten. Entries 0 to 15 are never replaced.
    for (int i = 16; i < 256; ++i)
        if (used[i] == 0) {
            palette[i] = colour;
            used[i] = 1;
            return i;
        }
    return -1;
}

void CZuCvCustomFigConverter::InitColorPalette(CQoFig& src, CZuCvFig& dst) {
    ColorInfo info;
    dst.GetZuCvFigInt()->GetColorInfo(&info);
    unsigned long palette[256];
    std::uint32_t defaults[256];
    ZuCvGetDefaultColorPalette(defaults);
    // Copied one by one because unsigned long can be wider than 32 bits.
    for (int i = 0; i < 256; ++i) palette[i] = defaults[i];
    int marks[256] = {};
    std::int32_t usedBySource[256] = {};
    CZuCvCadUtils::GetUseColorPalette(&src, usedBySource);
    ColorInfo source;
    src.GetFigInt()->GetColorInfo(&source);
    // Starts from the default palette and places the source's used colours by value, so a colour
    // can end up at another index. At most 240 colours are placed and 240 entries are available
    // from 16 on, so there is always room and the result needs no check.
    for (int i = 16; i < 256; ++i)
        if (usedBySource[i] != 0) GetPalleteIndex(palette, marks, source.Palette[i], 1);
    for (int i = 0; i < 256; ++i) info.Palette[i] = static_cast<std::uint32_t>(palette[i]);
    dst.GetZuCvFigInt()->SetColorInfo(&info);
    dst.GetZuCvFigInt()->SetSaveColorInfo(&info);
}

void CZuCvCustomFigConverter::InitLineStyles(CQoFig&, CZuCvFig& dst) { dst.GetZuCvLineStyleCtrl()->ZuCvInitSetLineStyle(); }

void CZuCvCustomFigConverter::InitPenWidth(CQoFig& src, CZuCvFig& dst) {
    if (src.GetFigInt() != nullptr) dst.GetZuCvFigInt()->CopyColorInfoPenWidth(*src.GetFigInt());
}

void CZuCvCustomFigConverter::InitCharStyle(CQoFig&, CZuCvFig& dst) { dst.GetZuCvCharStyleCtrl()->InitZuCvCharStyle(); }

void CZuCvCustomFigConverter::InitSysPenInfo(CQoFig&, CZuCvFig& dst) {
    // Reads back what InitColorPalette stored, so that the palette survives when the whole
    // structure is written again below. This step therefore has to come after it.
    ColorInfo info;
    dst.GetZuCvFigInt()->GetColorInfo(&info);
    PenInfo pens[16];
    ZuCvGetDefaultSystemPen(pens, &dst);
    // Replaces just the pen block, byte for byte, which relies on SysPen being laid out as 16
    // consecutive PenInfo records.
    std::memcpy(reinterpret_cast<unsigned char*>(&info) + offsetof(ColorInfo, SysPen), pens, sizeof pens);
    dst.GetZuCvFigInt()->SetColorInfo(&info);
    dst.GetZuCvFigInt()->SetSaveColorInfo(&info);
}

void CZuCvCustomFigConverter::CopyFigIntAtUnit(CQoFig& src, CZuCvFig& dst) {
    CQoFigInt* in = src.GetFigInt();
    // Read before SetUnit replaces it, since the area is scaled by the old unit: with unit 50 a
    // corner at 10 moves to 500. The source must have figure settings, and they stay changed
    // afterwards.
    const double unit = in->GetUnit();
    in->SetUnit(1.0, 1, nullptr);
    DRect area;
    in->GetArea(&area);
    DRect scaled{{area.Min.x * unit, area.Min.y * unit}, {area.Max.x * unit, area.Max.y * unit}};
    in->SetArea(&scaled, 1);
    CZuCvFigInt* out = dst.GetZuCvFigInt();
    // The assignment below covers the kernel part of the settings, including the link to the
    // owning figure. That link is kept and put back, otherwise the target's settings would refer
    // to the source figure.
    CQoFig* keep = out->GetFig();
    *static_cast<CQoFigInt*>(out) = *in;
    out->SetFig(keep);
}

// Call it after CopyFigIntAtUnit, which would otherwise overwrite the kernel settings these steps
// write. The system pens come after the palette because both go through the same colour
// information.
void CZuCvCustomFigConverter::RunFigInfoSteps(CQoFig& src, CZuCvFig& dst) {
    InitDimInfo(src, dst);
    InitColorPalette(src, dst);
    InitLineStyles(src, dst);
    InitPenWidth(src, dst);
    InitCharStyle(src, dst);
    InitGridInfo(src, dst);
    InitSysPenInfo(src, dst);
}

void CZuCvCustomFigConverter::InitFigInfo(CQoFig& src, CZuCvFig& dst) {
    CopyFigIntAtUnit(src, dst);
    RunFigInfoSteps(src, dst);
    // A missing or empty "Name" entry falls back to the file name without folder and extension.
    const char* name = src.GetFigInt()->GetFigInfoString("Name");
    if (name != nullptr && name[0] != '\0') {
        dst.SetSummaryName(name);
    } else {
        CString file = CQoPathString(src.GetPathName()).GetFname(0);
        dst.SetSummaryName(file);
    }
}

int CZuCvCustomFigConverter::CopyZuCvConverter(CQoFig& src, CZuCvFig& dst) {
    dst.SetConverter(src.GetConverter());
    return 1;
}

int CZuCvCustomFigConverter::SetDrawOrderRecords(CQoFig& fig) {
    CZuCvSheetCtrl* sheets = ZuCvSheetCtrl(ZuCvFig(&fig));
    // A figure without sheets needs no adjustment and still counts as done.
    if (sheets != nullptr && sheets->GetSheetCount(0) > 0) sheets->AdjustZuCvSheetDisp();
    return 1;
}

void CZuCvCustomFigConverter::MoveBackElemOrderPicture(CQoFig& fig) {
    auto* ctrl = ZuCvCast<CZuCvDtbCtrl>(fig.GetDtbCtrl());
    if (ctrl == nullptr) return;
    const int paper = ctrl->FindName("STANDARD DTB");
    if (paper < 0) return;
    std::vector<std::uint32_t> pictures;
    // Record numbers start at 1, so the count itself is the last valid number. Unreadable and
    // deleted records are passed over.
    for (long no = 1; no <= ctrl->GetRecordCount(paper); ++no) {
        CZuCvRecord rec;
        if (ctrl->Read(paper, static_cast<std::uint32_t>(no), &rec) < 0 || rec.IsDelete()) continue;
        if (rec.IsNodeType() && rec.IsNodeTypePic()) pictures.push_back(static_cast<std::uint32_t>(no));
    }
    // The numbers are collected first and moved in one call, so the element order does not change
    // while the loop is reading.
    if (!pictures.empty())
        ctrl->MoveBackElemOrder(paper, static_cast<std::uint32_t>(pictures.size()), pictures.data());
}

namespace {
// Carries the arguments of ConvertLineStyleNo to its callback. It borrows both arrays, which must
// hold count entries each and outlive the loop.
struct StyleMap {
    const int* from;
    const int* to;
    int count;
};
}  // namespace

int CZuCvCustomFigConverter::ConvertLineStyleNoCallBack(std::uint32_t, CQoDtbRecord* rec, long data) {
    const auto* map = reinterpret_cast<const StyleMap*>(data);
    if (rec == nullptr || map == nullptr) return 0;
    if (dynamic_cast<CQoDimEntityProc*>(rec->GetQoEntityProc(0)) != nullptr) return 0;
    LinAttr attr;
    if (rec->GetLineAttr(&attr) == 0) return 0;
    for (int i = 0; i < map->count; ++i) {
        // The search stops at the first match, so replacements do not chain: with from {1, 2} and
        // to {2, 3}, style 1 becomes 2 and not 3.
        if (attr.Style != map->from[i]) continue;
        // The style is stored in one byte, so the new numbers must lie between 0 and 255.
        attr.Style = static_cast<std::uint8_t>(map->to[i]);
        rec->SetLineAttr(&attr);
        if (CQoDtbCtrl* ctrl = rec->GetDtbCtrl()) ctrl->Update(*rec);
        break;
    }
    return 0;
}

int CZuCvCustomFigConverter::ConvertLineStyleNo(CQoFig& fig, int* from, int* to, int count) {
    CQoDtbCtrl* ctrl = fig.GetDtbCtrl();
    if (ctrl == nullptr || from == nullptr || to == nullptr) return 0;
    StyleMap map{from, to, count};
    return ctrl->DtbLoopRead(0x2207, 0x500, &CZuCvCustomFigConverter::ConvertLineStyleNoCallBack,
                             reinterpret_cast<long>(&map));
}

// ---- CZuCvFigConverter ----

CZuCvFigConverter::CZuCvFigConverter(int subEntity) : m_bSubEntity(subEntity) {
    // Begin and end are paired through the stored switch over the object's lifetime. The
    // dispatcher must therefore live until the load or save is over, and it cannot be copied, as a
    // copy would end the state twice.
    if (m_bSubEntity != 0) CZuCvSheetCtrl::ZuCvBeginSubEntityEnabled();
}

CZuCvFigConverter::~CZuCvFigConverter() {
    if (m_bSubEntity != 0) CZuCvSheetCtrl::ZuCvEndSubEntityEnabled();
}

CZuCvCustomFigConverter* CZuCvFigConverter::GetFigConv(CQoFig& fig, CQoConverter* converter) {
    return GetZuCvFigConvManager()->GetFigConverter(fig, converter);
}

int CZuCvFigConverter::DoLoadConvert(CQoFig& fig) {
    // A load is matched by the figure's own converter, the save calls below by the one passed in.
    // The result is 0 when no registered converter accepts the figure.
    CZuCvCustomFigConverter* target = GetFigConv(fig, fig.GetConverter());
    if (target == nullptr) return 0;
    // Handed over before each call because registered converters outlive the dispatcher and may
    // still hold the object of an earlier run.
    target->SetSyncUI(GetSyncUI());
    return target->DoLoadConvert(fig);
}

int CZuCvFigConverter::DoSaveConvert(const char* path, CQoFig& fig, CQoConverter& converter) {
    CZuCvCustomFigConverter* target = GetFigConv(fig, &converter);
    if (target == nullptr) return 0;
    target->SetSyncUI(GetSyncUI());
    return target->DoSaveConvert(path, fig, converter);
}

int CZuCvFigConverter::DoSaveConverted(const char* path, CQoFig& fig, CQoConverter& converter) {
    // The converter is looked up anew after the save, so the figure must still be accepted by the
    // one that saved it.
    CZuCvCustomFigConverter* target = GetFigConv(fig, &converter);
    if (target == nullptr) return 0;
    target->SetSyncUI(GetSyncUI());
    return target->DoSaveConverted(path, fig, converter);
}
