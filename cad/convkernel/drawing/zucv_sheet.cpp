/*
 * Keeps the sheets of a converter drawing as databases in the figure's database control: a layout
 * paper, and partial drawings known by the prefix of their database name. A sheet's SheetInfo
 * attribute holds its shown name, number, scale and stored display state, while the database's
 * condition bits and colour carry the state in effect. The control finds sheets by scanning its
 * table and gives each added sheet a display record on the paper, which AdjustZuCvSheetDisp brings
 * back into step. The active sheet is shown ungrayed whatever its block says, so the control
 * clears its bits after a change of state.
 */
#include "cad/convkernel/drawing/zucv_sheet.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "cad/convkernel/base/ext_registry.h"
#include "cad/convkernel/base/install_folders.h"
#include "cad/convkernel/base/zucv_consts.h"
#include "cad/convkernel/model/zucv_fig.h"
#include "cad/convkernel/model/zucv_sheet_disp_rec.h"
#include "cad/kernel/calc/tolerance.h"
#include "cad/kernel/dtb/qo_arrange_param.h"
#include "cad/kernel/figure/qo_fig_manager.h"
#include "cad/kernel/view/qo_view_ctrl.h"
#include "platform/mfc/exceptions.h"
#include "platform/text/text.h"

namespace {

// The name part of a database name: after the figure prefix and a "[#..]_" tag.
std::string NamePart(const char* dtbName) {
    const std::size_t prefix = std::strlen(kZuCvFigurePrefix);
    // A database name without the prefix has no name part and gives an empty string.
    if (dtbName == nullptr || std::strncmp(dtbName, kZuCvFigurePrefix, prefix) != 0) return {};
    std::string rest(dtbName + prefix);
    // Only the first tag is cut, so a shown name that itself starts like a tag survives: prefix +
    // "[#FM]_[#x]_A" gives "[#x]_A". A tag without its closing "]_" is kept as part of the name.
    if (rest.rfind("[#", 0) == 0) {
        const std::size_t end = rest.find("]_");
        if (end != std::string::npos) return rest.substr(end + 2);
    }
    return rest;
}

// Fills a 250-byte name field with at most 249 bytes and a terminator, and leaves it empty for
// null. The field is cleared first, so name must not point into it.
void PutName(char* field, const char* name) {
    std::memset(field, 0, 250);
    if (name == nullptr) return;
    std::size_t n = 0;
    while (name[n] != 0) {
        // A double-byte character is taken whole or not at all: after 248 single bytes it would
        // reach 250 and is dropped. A lead byte right before the terminator counts as one byte, so
        // the scan cannot step over the end.
        const std::size_t step = platform::text::IsLeadByte(name[n]) && name[n + 1] != 0 ? 2 : 1;
        if (n + step > 249) break;
        n += step;
    }
    std::memcpy(field, name, n);
}

}  // namespace

// --- one sheet ----------------------------------------------------------------------

void CZuCvSheet::ZuCvInitialize() {
    // Rebuilds the arrange parameter and the whole SheetInfo block. The sheet number falls back to
    // 0, so a caller that needs another one sets it afterwards, as Add does.
    CQoArrangeParam param;
    param.Init(nullptr, nullptr, nullptr);
    param.Level = 1;
    SetArrangeParam(&param);
    SheetInfo info{};
    // The base class's GetName is named explicitly: this class's own reads SheetInfo and, with no
    // block stored yet, would come straight back here.
    PutName(info.Name, NamePart(CQoDtb::GetName()).c_str());
    info.Flags = 1;
    info.DispCondition = 2;
    info.Coordinate = 1;
    info.ScaleXNum = info.ScaleXDen = info.ScaleYNum = info.ScaleYDen = 1;
    SetSheetInfo(&info);
}

// Creates the block on first use, so the reading methods can also write the attribute. The setters
// change the sheet through the returned pointer, so it must reach the stored block and should not
// be kept across a SetSheetInfo. Null means that the block could not be stored.
SheetInfo* CZuCvSheet::GetSheetInfo() {
    unsigned long size = 0;
    const void* data = GetAttr(kZuCvSheetInfoName, &size);
    if (data == nullptr || size < sizeof(SheetInfo)) {
        // A short block from a file is completed with the defaults' missing tail.
        SheetInfo keep{};
        if (data != nullptr && size > 0) std::memcpy(&keep, data, size);
        ZuCvInitialize();
        if (data != nullptr && size > 0) SetSheetInfo(&keep);
        data = GetAttr(kZuCvSheetInfoName, &size);
        if (data == nullptr || size < sizeof(SheetInfo)) return nullptr;
    }
    return const_cast<SheetInfo*>(static_cast<const SheetInfo*>(data));
}

int CZuCvSheet::GetSheetInfo(SheetInfo* out) {
    const SheetInfo* info = GetSheetInfo();
    if (info == nullptr || out == nullptr) return 0;
    // A copy, for callers such as CopySheet that replace the stored block while they still need
    // the old values.
    std::memcpy(out, info, sizeof *out);
    return 1;
}

int CZuCvSheet::SetSheetInfo(const SheetInfo* info) {
    return info != nullptr ? SetAttr(kZuCvSheetInfoName, info, sizeof *info) : 0;
}

// Databases with condition bit 0x100 are never sheets. For the layout paper the answer is
// withLayout itself, so 0 asks for partial drawings only.
int CZuCvSheet::IsSheetDtb(int withLayout) const {
    if ((GetCondition() & 0x100) != 0) return 0;
    if (IsLayoutPaper()) return withLayout;
    return std::strncmp(CQoDtb::GetName(), kZuCvFigurePrefix, std::strlen(kZuCvFigurePrefix)) == 0 ? 1 : 0;
}

int CZuCvSheet::IsLayoutPaper() const { return std::strcmp(CQoDtb::GetName(), kZuCvLayoutPaperDtb) == 0 ? 1 : 0; }

// Returns the shown name. The paper's comes from the string table, not from its block, and cannot
// be changed through SetName.
CString CZuCvSheet::GetName() {
    if (IsLayoutPaper()) return ZuCvString(16412);
    const SheetInfo* info = GetSheetInfo();
    return info != nullptr ? CString(info->Name) : CString();
}

// Changes the shown name only; the database keeps its own name until SheetToDtbName runs.
int CZuCvSheet::SetName(const char* name) {
    SheetInfo* info = IsLayoutPaper() ? nullptr : GetSheetInfo();
    if (info == nullptr) return 0;
    PutName(info->Name, name);
    return 1;
}

// Flag 1 refuses the paper, 2 refuses sheets with separate scales and 4 leaves out the scale.
// Sheet "A" at 1/50 gives "A(1/50)", with 1/100 in y "A(1/50 : 1/100)", and with flag 4 just "A".
// On refusal out is left as it was.
int CZuCvSheet::GetNameEx(CString& out, int flags) {
    if ((flags & 1) != 0 && IsLayoutPaper()) return 0;
    if ((flags & 2) != 0 && IsScaleXY()) return 0;
    out = GetName();
    if ((flags & 4) == 0 && !IsLayoutPaper()) {
        int nx = 1, dx = 1, ny = 1, dy = 1;
        GetScale(&nx, &dx, &ny, &dy);
        CString scale;
        if (IsScaleXY())
            scale.Format("(%d/%d : %d/%d)", nx, dx, ny, dy);
        else
            scale.Format("(%d/%d)", nx, dx);
        out += scale;
    }
    return 1;
}

int CZuCvSheet::GetSheetNo() {
    const SheetInfo* info = GetSheetInfo();
    return info != nullptr ? info->SheetNo : -1;
}

int CZuCvSheet::SetSheetNo(int number) {
    SheetInfo* info = GetSheetInfo();
    if (info == nullptr) return 0;
    info->SheetNo = number;
    return 1;
}

// The paper and databases that are no sheets lie at the origin, with angle 0 in GetAngle; SetBase
// and SetAngle refuse the paper to match.
DPoint CZuCvSheet::GetBase() {
    if (!IsSheetDtb(0)) return {0, 0};
    return GetArrangeParam()->Pos;
}

int CZuCvSheet::SetBase(const DPoint& base) {
    if (IsLayoutPaper()) return 0;
    GetArrangeParam()->Pos = base;
    return 1;
}

double CZuCvSheet::GetAngle() { return IsSheetDtb(0) ? GetArrangeParam()->Angle : 0.0; }

int CZuCvSheet::SetAngle(double degrees) {
    if (IsLayoutPaper()) return 0;
    GetArrangeParam()->Angle = degrees;
    return 1;
}

// Any of the four pointers may be null. The paper is always 1/1. A database that is no sheet gives
// {0, 0} and leaves the integers untouched, so callers must preset them.
DPoint CZuCvSheet::GetScale(int* nx, int* dx, int* ny, int* dy) {
    if (IsLayoutPaper()) {
        for (int* p : {nx, dx, ny, dy})
            if (p != nullptr) *p = 1;
        return {1, 1};
    }
    const SheetInfo* info = IsSheetDtb(1) ? GetSheetInfo() : nullptr;
    if (info == nullptr) return {0, 0};
    if (nx != nullptr) *nx = info->ScaleXNum;
    if (dx != nullptr) *dx = info->ScaleXDen;
    if (ny != nullptr) *ny = info->ScaleYNum;
    if (dy != nullptr) *dy = info->ScaleYDen;
    DPoint s{0, 0};
    // A term of 0 or less leaves the component at 0, which also avoids a division by zero.
    if (info->ScaleXNum > 0 && info->ScaleXDen > 0) s.x = static_cast<double>(info->ScaleXNum) / info->ScaleXDen;
    if (info->ScaleYNum > 0 && info->ScaleYDen > 0) s.y = static_cast<double>(info->ScaleYNum) / info->ScaleYDen;
    return s;
}

// Keeps the integer ratio in SheetInfo and the quotient in the arrange parameter's Zoom together;
// changing one alone would let them drift apart. The x ratio must be positive, while a missing y
// ratio takes over the x ratio.
int CZuCvSheet::SetScale(int nx, int dx, int ny, int dy) {
    if (!IsSheetDtb(1) || nx <= 0 || dx <= 0 || IsLayoutPaper()) return 0;
    SheetInfo* info = GetSheetInfo();
    ArrangeParam* param = GetArrangeParam();
    if (info == nullptr || param == nullptr) return 0;
    if (ny < 1 || dy < 1) {
        ny = nx;
        dy = dx;
    }
    info->ScaleXNum = nx;
    info->ScaleXDen = dx;
    info->ScaleYNum = ny;
    info->ScaleYDen = dy;
    param->Zoom.x = static_cast<double>(nx) / dx;
    param->Zoom.y = static_cast<double>(ny) / dy;
    // Exact to 1e-10: the sheet has separate scales exactly when they differ.
    const bool separate = std::fabs(param->Zoom.x - param->Zoom.y) > 1e-10;
    // The quotients are compared, not the integers: 1/50 and 2/100 both give 0.02, so such a sheet
    // has no separate scales.
    info->Flags = separate ? (info->Flags | 0x10u) : (info->Flags & ~0x10u);
    return 1;
}

int CZuCvSheet::IsScaleXY() {
    const SheetInfo* info = IsLayoutPaper() ? nullptr : GetSheetInfo();
    return info != nullptr && (info->Flags & 0x10u) != 0 ? 1 : 0;
}

int CZuCvSheet::IsPrint() {
    const SheetInfo* info = GetSheetInfo();
    return info != nullptr && (info->Flags & 1u) != 0 ? 1 : 0;
}

int CZuCvSheet::SetPrint(int on) {
    SheetInfo* info = GetSheetInfo();
    if (info == nullptr) return 0;
    info->Flags = on != 0 ? (info->Flags | 1u) : (info->Flags & ~1u);
    return 1;
}

int CZuCvSheet::GetCoordinate() {
    if (IsLayoutPaper()) return 1;
    const SheetInfo* info = GetSheetInfo();
    return info != nullptr ? static_cast<int>(info->Coordinate) : 1;
}

int CZuCvSheet::SetCoordinate(int coordinate) {
    SheetInfo* info = IsLayoutPaper() ? nullptr : GetSheetInfo();
    if (info == nullptr) return 0;
    info->Coordinate = static_cast<std::uint32_t>(coordinate);
    return 1;
}

unsigned CZuCvSheet::GetDispCondition() {
    const SheetInfo* info = GetSheetInfo();
    return info != nullptr ? info->DispCondition : 0;
}

// Stores the value and turns it into condition bits: 0 sets 0x200 (hidden) and 0x001, 1 sets 0x001
// alone, 2 clears both. From 0x201, the value 1 leaves 0x001. Any other value is stored without
// touching the bits. The active sheet is not treated apart here; the control does that.
int CZuCvSheet::SetDispCondition(unsigned value) {
    SheetInfo* info = GetSheetInfo();
    if (info == nullptr) return 0;
    info->DispCondition = value;
    const std::uint32_t c = GetCondition();
    if (value == 0) SetCondition(c | 0x201);
    if (value == 1) SetCondition((c & ~0x200u) | 0x001);
    if (value == 2) SetCondition(c & ~0x201u);
    return 1;
}

int CZuCvSheet::GetGrayCondition() {
    const SheetInfo* info = GetSheetInfo();
    return info != nullptr ? static_cast<int>(info->GrayCondition) : 0;
}

// The stored level and the colour in effect go together: any nonzero level sets the gray colour
// number and 0 takes the override away.
int CZuCvSheet::SetGrayCondition(int gray) {
    SheetInfo* info = GetSheetInfo();
    if (info == nullptr) return 0;
    info->GrayCondition = static_cast<std::uint32_t>(gray);
    SetColorNo(gray != 0 ? 0x1000A : -1);
    return 1;
}

// --- the sheets of a figure -----------------------------------------------------------

bool CZuCvSheetCtrl::HasFigurePrefix(const CQoDtb* dtb) {
    // Through a CQoDtb pointer GetName is the database name. CZuCvSheet declares its own GetName,
    // which hides this one and returns the shown name.
    return std::strncmp(dtb->GetName(), kZuCvFigurePrefix, std::strlen(kZuCvFigurePrefix)) == 0;
}

// Without a layout paper the list stays empty and the answer is -1. When asked for, the paper
// comes first wherever it stands in the table; the partial drawings follow in table order.
int CZuCvSheetCtrl::GetSheets(CPtrArray& out, int withLayout) const {
    out.RemoveAll();
    const int layout = FindName(kZuCvLayoutPaperDtb);
    if (layout < 0) return -1;
    // Only databases of the sheets' class are listed, so that every entry casts to a sheet.
    if (withLayout && ZuCvCast<CZuCvSheet>(*this, GetPtr(layout)) != nullptr)
        out.Add(GetPtr(layout));
    for (int i = 0; i < GetDtbCount(); ++i) {
        CQoDtb* dtb = GetPtr(i);
        if (dtb != nullptr && (dtb->GetCondition() & 0x100) == 0 && HasFigurePrefix(dtb) &&
            ZuCvCast<CZuCvSheet>(*this, dtb) != nullptr)
            out.Add(dtb);
    }
    return static_cast<int>(out.GetSize());
}

int CZuCvSheetCtrl::GetSheetCount(int withLayout) const {
    CPtrArray list;
    // GetSheets answers -1 where there is no paper, which counts as no sheets.
    return std::max(GetSheets(list, withLayout), 0);
}

// The index is a position in the listing with the paper, so 0 is the paper and not a database or
// sheet number. SheetNoToIndex goes the other way.
CZuCvSheet* CZuCvSheetCtrl::GetAt(int index) const {
    CPtrArray list;
    GetSheets(list, 1);
    return index >= 0 && index < list.GetSize()
               ? ZuCvCast<CZuCvSheet>(*this, static_cast<CQoDtb*>(list[index]))
               : nullptr;
}

// Scans the table itself and not the listing, so it also works without a layout paper. If two
// sheets share a number, the first in the table wins.
CZuCvSheet* CZuCvSheetCtrl::GetSheet(int number) const {
    for (int i = 0; i < GetDtbCount(); ++i) {
        // Work databases (0x100) are no sheets, whatever their class.
        CQoDtb* dtb = GetPtr(i);
        if (dtb == nullptr || (dtb->GetCondition() & 0x100) != 0) continue;
        auto* sheet = ZuCvCast<CZuCvSheet>(*this, dtb);
        if (sheet == nullptr) continue;
        if ((sheet->IsLayoutPaper() || HasFigurePrefix(sheet)) && sheet->GetSheetNo() == number) return sheet;
    }
    return nullptr;
}

CZuCvSheet* CZuCvSheetCtrl::GetSheet(const char* name) const {
    if (name == nullptr) return nullptr;
    // The paper is found by its shown name from the string table, before any partial drawing is
    // compared.
    if (std::strcmp(name, ZuCvString(16412)) == 0) return GetLayoutPaper();
    for (int i = 0; i < GetDtbCount(); ++i) {
        CQoDtb* dtb = GetPtr(i);
        if (dtb == nullptr || (dtb->GetCondition() & 0x100) != 0) continue;
        auto* sheet = ZuCvCast<CZuCvSheet>(*this, dtb);
        if (sheet == nullptr || !HasFigurePrefix(sheet)) continue;
        if (std::strcmp(sheet->GetSheetInfo()->Name, name) == 0) return sheet;
    }
    return nullptr;
}

CZuCvSheet* CZuCvSheetCtrl::GetLayoutPaper() const {
    return ZuCvCast<CZuCvSheet>(*this, GetPtr(kZuCvLayoutPaperDtb));
}

int CZuCvSheetCtrl::GetMaxSheetNo() const {
    CPtrArray list;
    GetSheets(list, 1);
    // The start value is also the answer when nothing is listed.
    int most = -1;
    for (int i = 0; i < list.GetSize(); ++i)
        most = std::max(most,
                        ZuCvCast<CZuCvSheet>(*this, static_cast<CQoDtb*>(list[i]))->GetSheetNo());
    return most;
}

int CZuCvSheetCtrl::IndexToSheetNo(int index) const {
    CZuCvSheet* sheet = GetAt(index);
    return sheet != nullptr ? sheet->GetSheetNo() : -1;
}

int CZuCvSheetCtrl::SheetNoToIndex(int number) const {
    CPtrArray list;
    GetSheets(list, 1);
    for (int i = 0; i < list.GetSize(); ++i)
        if (ZuCvCast<CZuCvSheet>(*this, static_cast<CQoDtb*>(list[i]))->GetSheetNo() == number)
            return i;
    return -1;
}

int CZuCvSheetCtrl::SheetNoToDtbNo(int number) const {
    CZuCvSheet* sheet = GetSheet(number);
    return sheet != nullptr ? sheet->GetDtbNo() : -1;
}

int CZuCvSheetCtrl::GetSheetNoFromDtbNo(int dtbNo) const {
    auto* sheet = ZuCvCast<CZuCvSheet>(*this, GetPtr(dtbNo));
    return sheet != nullptr ? sheet->GetSheetNo() : -1;
}

// Returns the new sheet's number, 0 for the paper's shown name (nothing is made) and -1 for null
// or a name already in use.
int CZuCvSheetCtrl::Add(const char* name) {
    if (name == nullptr) return -1;
    if (std::strcmp(name, ZuCvString(16412)) == 0) return 0;
    if (GetSheet(name) != nullptr) return -1;
    const CString base = CString(kZuCvFigurePrefix) + "[#FM]_" + ZuCvString(16301);
    CString dtbName = base;
    // The database gets a generic name, numbered until it is free: base, "base (1)", "base (2)".
    // The wanted name goes into SheetInfo only.
    for (int n = 1; FindName(dtbName) >= 0; ++n) dtbName.Format("%s (%d)", base.GetString(), n);
    // Takes the lowest free number: with 0, 1 and 3 in use the new sheet becomes 2.
    int number = 0;
    while (GetSheet(number) != nullptr) ++number;
    const int no = Create(dtbName);
    auto* sheet = ZuCvCast<CZuCvSheet>(*this, GetPtr(no));
    if (sheet == nullptr) return -1;
    // The order matters: ZuCvInitialize rebuilds the block and would wipe the name and number, and
    // RegistZuCvSheetDisp looks the sheet up by the number set here.
    sheet->ZuCvInitialize();
    sheet->SetName(name);
    sheet->SetSheetNo(number);
    if (GetFig() == nullptr) return -1;
    sheet->SetGrayCondition(ZuCvFig(GetFig())->IsGrayDisp());
    RegistZuCvSheetDisp(number);
    return number;
}

// Marks a partial drawing as removed or takes the mark away; the database stays in the table.
// Marking with a negative number means the active sheet.
int CZuCvSheetCtrl::ZombiSheet(int number, int on) {
    if (GetFig() == nullptr) return 0;
    if (number < 0 && on != 0) number = ZuCvSheetNoOfDtb(this, GetPtr(GetActiveDtbNo()));
    CZuCvSheet* sheet = GetSheet(number);
    if (sheet == nullptr || !HasFigurePrefix(sheet)) return 0;
    // Marking replaces the whole condition word, while unmarking clears just the mark's bits, so
    // earlier condition bits do not come back with it.
    sheet->SetCondition(on != 0 ? kZuCvRemovedSheet : (sheet->GetCondition() & ~kZuCvRemovedSheet));
    return 1;
}

// Marks the sheet as removed and then deletes its display record from the paper. Number 0 is
// refused outright.
int CZuCvSheetCtrl::Remove(int number) {
    if (number == 0) return 0;
    // Resolved here, before the record is looked up, because GetSheetDispElemNo answers -1 for any
    // negative number.
    if (number < 0) number = ZuCvSheetNoOfDtb(this, GetPtr(GetActiveDtbNo()));
    const int shown = GetSheetDispElemNo(number);
    if (!ZombiSheet(number, 1)) return 0;
    CZuCvSheet* paper = GetLayoutPaper();
    if (shown > 0 && paper != nullptr) Delete(paper->GetDtbNo(), static_cast<std::uint32_t>(shown));
    return 1;
}

namespace {
struct DispWalk {
    int wanted = -1;      // the sheet looked for, or -1 to collect
    int found = -1;       // its record's element number
    std::vector<std::pair<int, std::uint32_t>> records;  // sheet number, element number
};

// Serves two searches. With a wanted sheet number it notes the first matching element and returns
// -1 to end the walk; without one it returns 0 throughout and gathers every display record.
int VisitDisp(std::uint32_t, CQoDtbRecord* rec, long data) {
    auto* walk = reinterpret_cast<DispWalk*>(data);
    if (!rec->IsNodeType()) return 0;
    const CZuCvSheetDispRec disp = CZuCvSheetDispRec::View(*rec);
    if (!disp.IsZuCvSheetDispRec()) return 0;
    if (walk->wanted >= 0) {
        if (disp.GetDispSheetNo() != walk->wanted) return 0;
        walk->found = static_cast<int>(rec->GetElemNo());
        return -1;
    }
    walk->records.emplace_back(disp.GetDispSheetNo(), rec->GetElemNo());
    return 0;
}
}  // namespace

// Returns the element number of the sheet's display record on the paper, or -1 when there is no
// record, no paper or a negative number.
int CZuCvSheetCtrl::GetSheetDispElemNo(int number) {
    CZuCvSheet* paper = GetLayoutPaper();
    if (number < 0 || paper == nullptr) return -1;
    DispWalk walk;
    walk.wanted = number;
    LoopRead(paper->GetDtbNo(), 0x500, &VisitDisp, reinterpret_cast<long>(&walk));
    return walk.found;
}

// Writes the display record of a sheet onto the paper and returns its element number, or -1 on
// failure. The sheet must already be findable by its number.
int CZuCvSheetCtrl::RegistZuCvSheetDisp(int number) {
    CZuCvSheet* paper = GetLayoutPaper();
    if (GetSheet(number) == nullptr || paper == nullptr) {
        DebugAssert(0, "CZuCvSheetCtrl::RegistZuCvSheetDispで無いシート番号が指定された！");
        return -1;
    }
    const int dtb = paper->GetDtbNo();
    std::uint32_t no = 0;
    // An empty node is written first to obtain an element; its record is then read back, turned
    // into a display record and updated in place.
    const int index = WriteNodeBegin(dtb, 0xFFFF, "SheetDispNode::", 0, &no);
    if (index < 0) return -1;
    WriteNodeEnd(dtb, index);
    CZuCvSheetDispRec rec;
    if (no == 0 || Read(dtb, no, &rec) < 0) return -1;
    rec.SetInitRecData();
    rec.SetDispSheetNo(number);
    if (Update(dtb, no, rec) < 0) return -1;
    return static_cast<int>(no);
}

// Brings the display records into line with the sheets. With sheets 1 and 2 and records for 1, 1
// and 7, the second 1 and the 7 are deleted, and a record for 2 is added.
int CZuCvSheetCtrl::AdjustZuCvSheetDisp() {
    CZuCvSheet* paper = GetLayoutPaper();
    if (paper == nullptr) return 1;
    DispWalk walk;
    // All records are gathered before any is changed, so nothing is deleted or added during the
    // walk.
    LoopRead(paper->GetDtbNo(), 0x500, &VisitDisp, reinterpret_cast<long>(&walk));
    std::vector<int> kept;
    const std::uint32_t condition = paper->GetCondition();
    for (const auto& [sheetNo, elemNo] : walk.records) {
        CZuCvSheet* sheet = GetSheet(sheetNo);
        const bool twice = std::find(kept.begin(), kept.end(), sheetNo) != kept.end();
        if (sheet == nullptr || sheet->IsLayoutPaper() || twice) {
            // The stop-display bit stands only during the deletion; the condition read before the
            // loop is then put back.
            paper->SetCondition(condition | kDtbStopDisplay);
            Delete(paper->GetDtbNo(), elemNo);
            paper->SetCondition(condition);
        } else {
            kept.push_back(sheetNo);
        }
    }
    CPtrArray list;
    GetSheets(list, 0);
    for (int i = 0; i < list.GetSize(); ++i) {
        const int number = ZuCvCast<CZuCvSheet>(*this, static_cast<CQoDtb*>(list[i]))->GetSheetNo();
        const auto at = std::find(kept.begin(), kept.end(), number);
        if (at == kept.end())
            RegistZuCvSheetDisp(number);
        else
            kept.erase(at);
    }
    if (!kept.empty()) DebugAssert(0, "CZuCvSheetCtrl::AdjustZuCvSheetDisp 用紙に変なレコードがいるよ");
    return 1;
}

int CZuCvSheetCtrl::GetZuCvDispOrderDtbNo() const { return FindName(kZuCvDispOrderDtb); }

CZuCvSheet* CZuCvSheetCtrl::GetZuCvDispOrderDtb() {
    return ZuCvCast<CZuCvSheet>(*this, GetPtr(CreateDispOrderDtb()));
}

// Returns the existing database where there is one, so repeated calls make no second. A new one
// gets its order, condition and colour and one drawing node, filled in by the same write, read
// back and update steps as a display record.
int CZuCvSheetCtrl::CreateDispOrderDtb() {
    const int existing = GetZuCvDispOrderDtbNo();
    if (existing >= 0) return existing;
    const int no = Create(kZuCvDispOrderDtb);
    CQoDtb* dtb = GetPtr(no);
    if (dtb == nullptr) return -1;
    dtb->SetOrder(4);
    dtb->SetCondition(0x1007);
    dtb->SetColorNo(-1);
    std::uint32_t rec = 0;
    const int index = WriteNodeBegin(no, "DrawDtbNode::", 0, &rec);
    if (index >= 0) {
        WriteNodeEnd(no, index);
        CZuCvDrawDtbRec node;
        if (rec != 0 && Read(no, rec, &node) >= 0) {
            node.SetInitRecData();
            Update(no, rec, node);
        }
    }
    return no;
}

// Writes shown names back into the database names, with the tag chosen by the coordinate setting:
// "A" becomes prefix + "[#FG]_A" for 0 and prefix + "[#FM]_A" otherwise. The base class's SetName
// is needed, since the sheet's own would change the shown name.
void CZuCvSheetCtrl::SheetToDtbName() {
    CPtrArray list;
    GetSheets(list, 0);
    for (int i = 0; i < list.GetSize(); ++i) {
        auto* sheet = ZuCvCast<CZuCvSheet>(*this, static_cast<CQoDtb*>(list[i]));
        const char* tag = sheet->GetCoordinate() == 0 ? "[#FG]_" : "[#FM]_";
        sheet->CQoDtb::SetName(CString(kZuCvFigurePrefix) + tag + sheet->GetSheetInfo()->Name);
    }
}

// The way back from SheetToDtbName: prefix + "[#FM]_A" gives the shown name "A". The tag is
// dropped without being read, so the coordinate setting stays as stored.
void CZuCvSheetCtrl::DtbToSheetName() {
    CPtrArray list;
    GetSheets(list, 1);
    for (int i = 0; i < list.GetSize(); ++i) {
        auto* sheet = ZuCvCast<CZuCvSheet>(*this, static_cast<CQoDtb*>(list[i]));
        if (!sheet->IsLayoutPaper()) {
            sheet->SetName(NamePart(sheet->CQoDtb::GetName()).c_str());
        } else if (SheetInfo* info = sheet->GetSheetInfo()) {
            // The paper's own name is the shown one; SetName refuses the paper.
            PutName(info->Name, ZuCvString(16412));
        }
    }
}

CZuCvSheetCtrl* ZuCvSheetCtrl(CQoFig* fig) {
    return fig != nullptr ? ZuCvCast<CZuCvSheetCtrl>(fig->GetDtbCtrl()) : nullptr;
}

// Answers 0 both for a sheet numbered 0 and for anything that is no sheet, so it suits callers
// that want a default; ZuCvSheetOfDtb tells the cases apart.
int ZuCvSheetNoOfDtb(const CQoDtbCtrl* ctrl, CQoDtb* dtb) {
    CZuCvSheet* sheet = ZuCvSheetOfDtb(ctrl, dtb);
    return sheet != nullptr ? std::max(sheet->GetSheetNo(), 0) : 0;
}

// The one gate from an arbitrary database to a sheet: it must be no work database, be held by the
// given control, be of the sheet class and pass IsSheetDtb with the paper allowed.
CZuCvSheet* ZuCvSheetOfDtb(const CQoDtbCtrl* ctrl, CQoDtb* dtb) {
    if (ctrl == nullptr || dtb == nullptr || dtb->IsWorkDtb() != 0) return nullptr;
    CZuCvSheet* sheet = ZuCvCast<CZuCvSheet>(*ctrl, dtb);
    return sheet != nullptr && sheet->IsSheetDtb(1) != 0 ? sheet : nullptr;
}

// --- the active sheet and the conditions of all sheets ----------------------------------

namespace {
// Takes the listing before the first call, so each may change a sheet's condition without
// disturbing the loop.
template <class Each>
void ForListed(const CZuCvSheetCtrl& ctrl, int withLayout, Each each) {
    CPtrArray list;
    ctrl.GetSheets(list, withLayout);
    for (int i = 0; i < list.GetSize(); ++i)
        each(ZuCvCast<CZuCvSheet>(ctrl, static_cast<CQoDtb*>(list[i])));
}

// The active sheet is shown and selectable without gray, whatever its stored conditions.
void ClearActive(CZuCvSheet* sheet) {
    if (sheet == nullptr) return;
    // Only the bits in effect change. The stored conditions stay in SheetInfo, from which
    // SetActiveNo restores them once another sheet becomes active.
    sheet->SetCondition(sheet->GetCondition() & ~0x201u);
    sheet->SetColorNo(-1);
}
}  // namespace

int CZuCvSheetCtrl::GetActiveNo() {
    CZuCvSheet* sheet = GetActiveSheet();
    return sheet != nullptr ? sheet->GetSheetNo() : -1;
}

CZuCvSheet* CZuCvSheetCtrl::GetActiveSheet() {
    auto* sheet = ZuCvCast<CZuCvSheet>(*this, GetPtr(GetActiveDtbNo()));
    return sheet != nullptr && sheet->IsSheetDtb(1) ? sheet : nullptr;
}

// Refused while a sheet is locked, and for negative or unknown numbers.
int CZuCvSheetCtrl::SetActiveNo(int number) {
    if (GetLockSheetNo() >= 0) return 0;
    CZuCvSheet* sheet = number >= 0 ? GetSheet(number) : nullptr;
    if (sheet == nullptr) return 0;
    // The previous sheet's stored gray and display conditions are put into effect again, since
    // ClearActive had overridden them. This precedes ClearActive, so that choosing the sheet
    // already active still leaves it shown and ungrayed.
    if (CZuCvSheet* previous = GetActiveSheet()) {
        previous->SetGrayCondition(previous->GetGrayCondition());
        previous->SetDispCondition(previous->GetDispCondition());
    }
    ClearActive(sheet);
    SetActiveDtbNo(sheet->GetDtbNo());
    if (GetFig() != nullptr && GetFig()->GetViewCtrl() != nullptr) GetFig()->GetViewCtrl()->Redraw(-2, 0, 1);
    return 1;
}

unsigned CZuCvSheetCtrl::GetDispCondition(int number) const {
    CZuCvSheet* sheet = GetSheet(number);
    return sheet != nullptr ? sheet->GetDispCondition() : 0;
}

// A negative number sets all listed sheets, the paper included. The active sheet stores the value
// like the others, but its bits are cleared afterwards so that it stays visible.
int CZuCvSheetCtrl::SetDispCondition(int number, unsigned value) {
    if (number < 0) {
        ForListed(*this, 1, [value](CZuCvSheet* s) { s->SetDispCondition(value); });
        ClearActive(GetActiveSheet());
        return 1;
    }
    CZuCvSheet* sheet = GetSheet(number);
    if (sheet == nullptr) return 0;
    sheet->SetDispCondition(value);
    if (sheet == GetActiveSheet()) ClearActive(sheet);
    return 1;
}

int CZuCvSheetCtrl::GetGrayCondition(int number) const {
    CZuCvSheet* sheet = GetSheet(number);
    return sheet != nullptr ? sheet->GetGrayCondition() : 0;
}

int CZuCvSheetCtrl::SetGrayCondition(int number, int gray, int force) {
    if (number < 0) {
        const int level = GetZuSysDataManager()->IsSchLevelGray();
        ForListed(*this, 1, [&](CZuCvSheet* s) {
            // Without force, graying all sheets leaves those with display condition 2 ungrayed,
            // provided the system setting is 0.
            const bool keep = force == 0 && gray != 0 && level == 0 && s->GetDispCondition() == 2;
            s->SetGrayCondition(keep ? 0 : gray);
        });
        ClearActive(GetActiveSheet());
        return 1;
    }
    CZuCvSheet* sheet = GetSheet(number);
    if (sheet == nullptr) return 0;
    sheet->SetGrayCondition(gray);
    if (sheet == GetActiveSheet()) ClearActive(sheet);
    return 1;
}

// Moves a sheet between positions in the listing with the paper; the other databases in the table
// keep their order. Positions out of range throw, except that a target past the end means the end.
int CZuCvSheetCtrl::Move(int from, int to) {
    CPtrArray list;
    GetSheets(list, 1);
    const int size = static_cast<int>(list.GetSize());
    if (from < 0 || from >= size || to < 0) throw CInvalidArgException();
    // The target is found as the entry to insert before, so a move towards the end aims one
    // further: from 1 to 3 inserts before entry 4, and the sheet ends up at 3.
    if (from <= to) ++to;
    std::vector<CQoDtb*>& dtbs = RefDtbArray();
    auto* moving = static_cast<CQoDtb*>(list[from]);
    CQoDtb* before = to < size ? static_cast<CQoDtb*>(list[to]) : nullptr;
    dtbs.erase(std::find(dtbs.begin(), dtbs.end(), moving));
    const auto at = before != nullptr ? std::find(dtbs.begin(), dtbs.end(), before) : dtbs.end();
    dtbs.insert(at, moving);
    // A database's number is its position in the table, and Swap indexes the table by it, so all
    // are renumbered after the shift.
    for (std::size_t i = 0; i < dtbs.size(); ++i)
        if (dtbs[i] != nullptr) dtbs[i]->SetDtbNo(static_cast<int>(i));
    return 1;
}

// Exchanges the table positions and database numbers of two partial drawings; their sheet numbers
// stay with them. The paper cannot be swapped.
int CZuCvSheetCtrl::Swap(int a, int b) {
    CZuCvSheet* x = GetSheet(a);
    CZuCvSheet* y = GetSheet(b);
    if (x == nullptr || y == nullptr || x->IsLayoutPaper() || y->IsLayoutPaper()) return 0;
    // Remembered by sheet number, which the exchange leaves alone. With sheets at 3 and 5 and the
    // first active, database 3 is the other sheet afterwards.
    const int active = GetActiveNo();
    std::vector<CQoDtb*>& dtbs = RefDtbArray();
    const int nx = x->GetDtbNo(), ny = y->GetDtbNo();
    std::swap(dtbs[nx], dtbs[ny]);
    x->SetDtbNo(ny);
    y->SetDtbNo(nx);
    if (active >= 0) SetActiveNo(active);
    return 1;
}

int CZuCvSheetCtrl::ZuCvInitialize(int number) {
    if (number >= 0) {
        CZuCvSheet* sheet = GetSheet(number);
        if (sheet == nullptr) return 0;
        sheet->ZuCvInitialize();
        return 1;
    }
    ForListed(*this, 1, [](CZuCvSheet* s) { s->ZuCvInitialize(); });
    return 1;
}

int CZuCvSheetCtrl::GetSheetRecCount(int number) const {
    if (number >= 0) {
        CZuCvSheet* sheet = GetSheet(number);
        return sheet != nullptr ? sheet->GetSheetRecCount() : 0;
    }
    int total = 0;
    ForListed(*this, 1, [&total](CZuCvSheet* s) { total += s->GetSheetRecCount(); });
    return total;
}

// The flags are those of GetNameEx. Refused sheets are left out, so a place in the list is not
// always a sheet index.
int CZuCvSheetCtrl::GetNameList(CStringArray* names, int flags) const {
    if (names == nullptr) return 0;
    names->RemoveAll();
    ForListed(*this, 1, [&](CZuCvSheet* s) {
        CString name;
        if (s->GetNameEx(name, flags)) names->Add(name);
    });
    return static_cast<int>(names->GetSize());
}

// Hides or shows all listed sheets for the life of the object by bit 0x200 alone. The stored
// display conditions are not touched, and the destructor works from them, so the control must
// outlive this object.
CAutoSheetDispCond::CAutoSheetDispCond(CZuCvSheetCtrl* ctrl, int hide) : m_pCtrl(ctrl), m_bHide(hide) {
    if (m_pCtrl == nullptr) return;
    ForListed(*m_pCtrl, 1, [hide](CZuCvSheet* s) {
        s->SetCondition(hide != 0 ? (s->GetCondition() | 0x200u) : (s->GetCondition() & ~0x200u));
    });
}

CAutoSheetDispCond::~CAutoSheetDispCond() {
    if (m_pCtrl == nullptr) return;
    if (m_bHide != 0)
        RestoreConditionDisp();
    else
        RestoreConditionNoDisp();
}

void CAutoSheetDispCond::RestoreConditionDisp() {
    ForListed(*m_pCtrl, 1, [](CZuCvSheet* s) {
        const unsigned disp = s->GetDispCondition();
        if (disp == 1 || disp == 2) s->SetCondition(s->GetCondition() & ~0x200u);
    });
}

// After everything was shown, sheets stored as hidden are hidden again, except the active one,
// which stays visible whatever it has stored.
void CAutoSheetDispCond::RestoreConditionNoDisp() {
    CZuCvSheet* active = m_pCtrl->GetActiveSheet();
    ForListed(*m_pCtrl, 1, [active](CZuCvSheet* s) {
        if (s == active)
            s->SetCondition(s->GetCondition() & ~0x200u);
        else if (s->GetDispCondition() == 0)
            s->SetCondition(s->GetCondition() | 0x200u);
    });
}

// --- copies and names ------------------------------------------------------------------

int CZuCvSheet::HasEnableData() {
    // GetRecord answers bit 0 for a deleted record and a negative code for a cell that
    // starts none.
    for (std::uint32_t n = 1; n <= GetRecordCount(); ++n) {
        CQoDtbRecord rec;
        const int status = GetRecord(n, rec.GetDtbRecordPtr());
        if (status >= 0 && (status & 1) == 0) return 1;
    }
    return 0;
}

// Changes the database name, in contrast to SetName, which changes the shown one.
int CZuCvSheet::SetDtbName(const char* name) {
    if (IsLayoutPaper() || name == nullptr) return 0;
    CQoDtb::SetName(name);
    return 1;
}

// Takes over the source's scale, placement, coordinate and flags, but keeps this sheet's own name,
// number, display and gray conditions.
void CZuCvSheet::CopySheet(CZuCvSheet* source) {
    SheetInfo mine, theirs;
    if (source == nullptr || !GetSheetInfo(&mine) || !source->GetSheetInfo(&theirs)) return;
    std::memcpy(theirs.Name, mine.Name, sizeof theirs.Name);
    theirs.SheetNo = mine.SheetNo;
    theirs.DispCondition = mine.DispCondition;
    theirs.GrayCondition = mine.GrayCondition;
    SetSheetInfo(&theirs);
    SetArrangeParam(source->GetArrangeParam());
    // Comes after the arrange parameter has been overwritten, so that Zoom and the separate-scale
    // flag agree with the ratios just stored.
    SetScale(theirs.ScaleXNum, theirs.ScaleXDen, theirs.ScaleYNum, theirs.ScaleYDen);
}

// Compares scale, base and angle within the tolerance of ZERO; names, numbers and conditions do
// not count. The scales are compared as quotients, so 1/50 equals 2/100.
int CZuCvSheet::EqualSheetInfo(CZuCvSheet* other) {
    if (other == nullptr) return 0;
    const DPoint a = GetScale(nullptr, nullptr, nullptr, nullptr);
    const DPoint b = other->GetScale(nullptr, nullptr, nullptr, nullptr);
    const DPoint p = GetBase(), q = other->GetBase();
    return ZERO(a.x - b.x) && ZERO(a.y - b.y) && ZERO(p.x - q.x) && ZERO(p.y - q.y) &&
                   ZERO(GetAngle() - other->GetAngle())
               ? 1
               : 0;
}

// A sheet of that name that already exists is returned as it is, without copying anything into it;
// only a sheet made here takes over the source's settings.
int CZuCvSheetCtrl::AddSheetInfo(CZuCvSheet* sheet, const char* name) {
    if (sheet == nullptr) return -1;
    const CString use = name != nullptr ? CString(name) : sheet->GetName();
    if (CZuCvSheet* existing = GetSheet(use)) return existing->GetSheetNo();
    const int number = Add(use);
    if (CZuCvSheet* made = GetSheet(number); made != nullptr && !made->IsLayoutPaper()) made->CopySheet(sheet);
    return number;
}

// The other control's paper is listed too, but its shown name finds this control's own paper, so
// nothing is copied for it.
void CZuCvSheetCtrl::CopyInfo(CZuCvSheetCtrl* other) {
    if (other == nullptr) return;
    ForListed(*other, 1, [this](CZuCvSheet* s) { AddSheetInfo(s, nullptr); });
}

// Adds a sheet under the first free name and returns that name through the parameter: with "A" and
// "A(1)" in use it becomes "A(2)". The number is always appended to the original, which avoids
// "A(1)(2)".
int CZuCvSheetCtrl::AddEx(CString& name) {
    CStringArray names;
    // 5 is 1 + 4: partial drawings only, and names without the scale, which would never match a
    // plain name.
    GetNameList(&names, 5);
    const CString base = name;
    for (int n = 1;; ++n) {
        bool taken = false;
        for (int i = 0; i < names.GetSize() && !taken; ++i) taken = names[i] == name;
        if (!taken) break;
        name.Format("%s(%d)", base.GetString(), n);
    }
    return Add(name);
}

int CZuCvSheetCtrl::GetIndexFromDtbNo(int dtbNo) const {
    for (int i = 0; i < GetDtbCount(); ++i)
        if (GetPtr(i) != nullptr && GetPtr(i)->GetDtbNo() == dtbNo) return i;
    return -1;
}

// --- sub-entity suppression ------------------------------------------------------------

CStringList CZuCvSheetCtrl::g_DisableEntityList;

namespace {
// Counts open Begin calls; together with g_DisableEntityList it is shared by all controls.
int g_enabledDepth = 0;

void MoveAll(CStringList& from, CStringList& to) {
    to.RemoveAll();
    for (POSITION p = from.GetHeadPosition(); p != nullptr;) to.AddTail(from.GetNext(p));
    from.RemoveAll();
}
}  // namespace

// Only the outermost call saves the manager's exclusion list and replaces it with the one pattern.
// Were a nested call to do so too, it would save that pattern over the original list.
void CZuCvSheetCtrl::ZuCvBeginSubEntityEnabled() {
    if (g_enabledDepth++ == 0) {
        CStringList& excluded = qoGetFigManager().RefExclusionList();
        MoveAll(excluded, g_DisableEntityList);
        excluded.AddTail("CQoSxf*");
    }
}

// A call without a matching Begin is ignored. The last End puts the saved list back, and MoveAll
// empties the target first, so exclusions added in between are lost.
void CZuCvSheetCtrl::ZuCvEndSubEntityEnabled() {
    if (g_enabledDepth == 0) return;
    if (--g_enabledDepth == 0) MoveAll(g_DisableEntityList, qoGetFigManager().RefExclusionList());
}
