// Drawing single elements after a change, and the colours they are drawn in. Elements
// inside union nodes take the union's colour and pen while they are drawn; temporary
// databases that show copies of an element are drawn over it in display order.
#include <cstring>
#include <optional>

#include "cad/kernel/calc/dtb_etype.h"
#include "cad/kernel/dtb/color_info.h"
#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/dtb/elem_mask.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/dtb/qo_dtb_temp.h"
#include "cad/kernel/dtb/fig_host.h"
#include "cad/kernel/dtb/qo_dtb_views.h"

namespace {

// The union node's attribute: u32 version 10, i32 pen, i32 colour, two i32 -1, 16 zeros.
constexpr char kUnionProc[] = "CQoUnionProc";
constexpr std::uint32_t kUnionAttrBytes = 36;
constexpr std::uint32_t kUnionAttrVersion = 10;

struct UnionInfo {
    int pen;
    int colour;
};

bool GetUnion(const CQoDtbRecord& rec, UnionInfo* out) {
    if (rec.IsNodeTypeUni() == 0) return false;
    std::uint32_t size = 0;
    const auto* data = static_cast<const std::uint8_t*>(rec.GetExAttr(kUnionProc, &size));
    if (data == nullptr || size < kUnionAttrBytes) return false;
    std::uint32_t version = 0;
    std::memcpy(&version, data, 4);
    if (version != kUnionAttrVersion) return false;
    std::memcpy(&out->pen, data + 4, 4);
    std::memcpy(&out->colour, data + 8, 4);
    return true;
}

// The pen's palette index, -1 for a pen outside the table.
int PenColor(const ColorInfo& info, int pen) {
    const int i = pen & 0xFF;
    return i < 16 ? info.Pen[i].PenIndex : -1;
}

float PenWidth(const ColorInfo& info, int pen) {
    const int i = pen & 0xFF;
    return i < 16 ? info.Pen[i].PenWidth : 0.0f;
}

// The colours and the drawing information's element filter of the figure's settings, for
// a controller whose figure has them (CQoDtbCtrl::Settings).
ColorInfo& Colours(const CQoDtbCtrl& ctrl) {
    return *ctrl.GetFigHost()->GetColorInfo();
}

void* DrawElemMask(const CQoDtbCtrl& ctrl) {
    return ctrl.GetFigHost()->GetDrawElemMask();
}

// A number of the 256-bit sets, all of them admitted.
void AdmitAll(std::uint32_t (&set)[8]) {
    for (std::uint32_t& word : set) word = 0xFFFFFFFFu;
}

}  // namespace

CQoFigInt* CQoDtbCtrl::Settings() const {
    return GetFigInt();
}

// ---- union colours -----------------------------------------------------------------

std::uint32_t CQoDtbCtrl::LockUnionInfo(int no, std::uint32_t father, std::uint32_t* oldLock,
                                        ElemMask* oldMask) {
    DtbViews* views = GetDtbViews();
    CQoFigInt* settings = Settings();
    const std::uint32_t lock = views != nullptr ? views->GetViewsLock() : 0;
    if (oldLock != nullptr) *oldLock = lock;
    if ((lock & (kDrawLockColor | kDrawLockWidth)) == (kDrawLockColor | kDrawLockWidth) ||
        settings == nullptr) {
        return 0;
    }
    ElemMask work;
    std::memcpy(&work, DrawElemMask(*this), sizeof work);
    if (oldMask != nullptr) *oldMask = work;
    if (father == 0) return 0;  // a top-level record lies in no union
    const ColorInfo& info = Colours(*this);
    const bool byType = views != nullptr && views->GetViewsTypeDrawMode() == 1;
    std::uint32_t result = 0;
    int colour = -1;
    double width = 0;
    CQoDtbRecord rec;
    const long records = GetRecordCount(no);
    long steps = 0;
    for (std::uint32_t n = father; n != 0 && steps++ < records && Read(no, n, &rec) >= 0;
         n = rec.GetDtbRecordPtr()->Rec.Link.Father) {
        UnionInfo u;
        if (!GetUnion(rec, &u)) continue;
        // Outer unions are met later and win.
        if (u.colour >= 0 && (lock & kDrawLockColor) == 0 && !byType) {
            colour = u.colour > 0 ? u.colour - 1 : (u.pen >= 0 ? PenColor(info, u.pen) : -1);
            if (colour >= 0) result |= kDrawLockColor;
            AdmitAll(work.ColorNo);
        }
        if (u.pen >= 0 && (lock & kDrawLockWidth) == 0) {
            result |= kDrawLockWidth;
            width = PenWidth(info, u.pen);
            AdmitAll(work.Pen);
        }
        if (rec.GetLevel() == 0) break;
    }
    if (result == 0) return 0;
    if (views != nullptr) {
        if ((result & kDrawLockColor) != 0) views->FixViewsColor(colour);
        if ((result & kDrawLockWidth) != 0) views->FixViewsWidth(width);
        views->SetViewsLock(lock | result);
    }
    std::memcpy(DrawElemMask(*this), &work, sizeof work);
    return result;
}

void CQoDtbCtrl::UnlockUnionInfo(std::uint32_t oldLock, const ElemMask* oldMask) {
    if (DtbViews* views = GetDtbViews()) views->SetViewsLock(oldLock);
    CQoFigInt* settings = Settings();
    if (settings != nullptr && oldMask != nullptr)
        std::memcpy(DrawElemMask(*this), oldMask, sizeof *oldMask);
}

int CQoDtbCtrl::GetFatherUnionInfo(int no, std::uint32_t recNo, int* a, int* pen, int* colour,
                                   int* d) {
    if (a != nullptr) *a = 0xFFFF;
    if (pen != nullptr) *pen = -1;
    if (colour != nullptr) *colour = -1;
    if (d != nullptr) *d = -1;
    CQoDtbRecord rec;
    if (Read(no, recNo, &rec) < 0) return 0;
    int found = 0;
    const long records = GetRecordCount(no);
    long steps = 0;
    for (std::uint32_t n = rec.GetDtbRecordPtr()->Rec.Link.Father;
         n != 0 && rec.GetLevel() != 0 && steps++ < records && Read(no, n, &rec) >= 0;
         n = rec.GetDtbRecordPtr()->Rec.Link.Father) {
        UnionInfo u;
        if (!GetUnion(rec, &u)) continue;
        found = 1;
        if (u.pen >= 0 && pen != nullptr) *pen = u.pen;
        if (u.colour >= 0 && colour != nullptr) *colour = u.colour;
    }
    return found;
}

// ---- drawing -----------------------------------------------------------------------

int CQoDtbCtrl::DrawElem(int no, std::uint32_t recNo, int flags) {
    CQoDtb* dtb = GetPtr(no);
    if (dtb == nullptr) return 1;
    if ((dtb->GetCondition() & kDtbHidden) != 0) return 0;
    if ((dtb->GetCondition() & kDtbStopDisplay) != 0) return 1;
    DtbViews* views = dtb_views::DrawnViews(*this);
    // Neither the record nor the overlays over it have a view to be drawn on.
    if (views == nullptr) return 1;
    // The drawing is out of line: most records are written on figures without a view,
    // and its frame would cost each of them more than the checks above.
    const auto draw = [&]() __attribute__((noinline)) {
        // Every record written or updated is drawn here: the outermost call reads into a
        // record kept from call to call, whose buffers stay allocated.
        const ScratchClaim claim(m_bDrawRecordInUse);
        std::optional<CQoDtbRecord> nested;
        if (claim.Outer() && !m_pDrawRecord) m_pDrawRecord = std::make_unique<CQoDtbRecord>();
        CQoDtbRecord& rec = claim.Outer() ? *m_pDrawRecord : nested.emplace();
        if (Read(no, recNo, &rec) >= 0) {
            std::uint32_t lock = 0;
            ElemMask mask{};
            const std::uint32_t locked =
                LockUnionInfo(no, rec.GetDtbRecordPtr()->Rec.Link.Father, &lock, &mask);
            const bool ignore = (dtb->GetCondition() & kDtbNoDrawMask) != 0;
            const int wasIgnoring = ignore ? views->SetViewsIgnoreDrawMask(1) : 0;
            views->DrawOnViews(no, static_cast<long>(recNo), dtb->GetColorNo());
            if (locked != 0) UnlockUnionInfo(lock, &mask);
            if (ignore && wasIgnoring == 0) views->SetViewsIgnoreDrawMask(0);
        }
        if (flags == 0) return 1;
        // Overlays that show this element draw over it.
        for (int i = GetNextDispOrderDtbNo(no); i >= 0; i = GetNextDispOrderDtbNo(i)) {
            CQoDtb* other = GetPtr(i);
            if (other == nullptr || other->IsDisplay() == 0 ||
                other->GetOrder() < dtb->GetOrder() ||
                !other->IsKindOf(VT_RUNTIME_CLASS(CQoDtbTemp)))
                continue;
            static_cast<CQoDtbTemp*>(other)->DrawLink(no, static_cast<int>(recNo),
                                                      (flags & 0x8000) != 0 ? 1 : 0);
        }
        return 1;
    };
    return draw();
}

int CQoDtbCtrl::DrawElem(CQoDtbRecord& rec) {
    CQoDtb* dtb = rec.GetDtb();
    if (dtb == nullptr || (dtb->GetCondition() & kDtbHidden) != 0) return 0;
    DtbViews* views = GetDtbViews();
    std::uint32_t lock = 0;
    ElemMask mask{};
    const std::uint32_t locked =
        rec.GetLevel() != 0
            ? LockUnionInfo(dtb->GetDtbNo(), rec.GetDtbRecordPtr()->Rec.Link.Father, &lock, &mask)
            : 0;
    if (views != nullptr && (dtb->GetCondition() & kDtbStopDisplay) == 0)
        views->DrawRecordOnViews(rec, dtb->GetColorNo());
    if (locked != 0) UnlockUnionInfo(lock, &mask);
    return 1;
}

void CQoDtbCtrl::EraseOnViews(int no, std::uint32_t recNo) const {
    if (DtbViews* views = dtb_views::DrawnViews(*this))
        views->DrawOnViews(no, recNo == 0 ? -1 : static_cast<long>(recNo), kDrawErase);
}

void CQoDtbCtrl::DrawOnViews(int no, std::uint32_t recNo) const {
    const CQoDtb* dtb = GetPtr(no);
    if (DtbViews* views = GetDtbViews(); views != nullptr && dtb != nullptr)
        views->DrawOnViews(no, recNo == 0 ? -1 : static_cast<long>(recNo), dtb->GetColorNo());
}

// ---- colours -----------------------------------------------------------------------

int CQoDtbCtrl::GetDrawElemColor(int no, std::uint32_t recNo) {
    const CQoDtb* dtb = GetPtr(no);
    if (dtb == nullptr) return -1;
    int answer = dtb->GetColorNo();
    const CQoFigInt* settings = Settings();
    for (int i = GetNextDispOrderDtbNo(no); i >= 0; i = GetNextDispOrderDtbNo(i)) {
        CQoDtb* other = GetPtr(i);
        if (other == nullptr || other->IsDisplay() == 0 || other->GetOrder() < dtb->GetOrder() ||
            !other->IsKindOf(VT_RUNTIME_CLASS(CQoDtbTemp)))
            continue;
        auto* temp = static_cast<CQoDtbTemp*>(other);
        const int entry = temp->FindBaseLinkToElemNo(no, static_cast<int>(recNo));
        if (entry == 0) continue;
        answer = temp->GetColorNo();
        if (answer != -1) continue;
        // The overlay draws in the entry's own colour.
        CQoDtbRecord shown;
        if (temp->Read(entry, &shown, nullptr, nullptr, nullptr, nullptr) < 0) continue;
        answer = shown.GetColorNo();
        if (answer == 0 && settings != nullptr)
            answer = PenColor(Colours(*this), shown.GetPen());
    }
    return answer;
}

int CQoDtbCtrl::GetColorIndex(const DtbRecord* rec, int no) {
    int dtbColour = -1;
    if (no != -1) {
        const CQoDtb* dtb = GetPtr(no);
        if (dtb == nullptr || dtb->GetColorNo() == -2) return -2;
        dtbColour = dtb->GetColorNo();
    }
    if (Settings() == nullptr) return -2;
    const ColorInfo& info = Colours(*this);
    if (dtbColour != -1) {
        // A database colour names a system pen (a system colour code keeps it in the low
        // bits); a number past the table gives the element's own colours.
        const int i = dtbColour & 0xFF;
        if (i < 16) return info.SysPen[i].SysPenIndex;
    }
    if (rec == nullptr) return -1;
    int pen = 0;
    int colour = 0;
    const auto take = [&](auto attr) {
        pen = attr.Pen;
        colour = attr.ColorNo;
        return true;
    };
    // The kinds drawn in a pen colour of their own: a polyline is not one of them.
    const bool coloured = DispatchEtype(rec->Rec.Etype, [&](auto k) {
        using K = decltype(k);
        if constexpr (IsEtype<K, kEtypePoint>)
            return take(rec->Kind.Point.Attr);
        else if constexpr (IsEtype<K, kEtypeLine>)
            return take(rec->Kind.Line.Attr);
        else if constexpr (IsEtype<K, kEtypeArc>)
            return take(rec->Kind.Arc.Attr);
        else if constexpr (IsEtype<K, kEtypeEllipse>)
            return take(rec->Kind.Ellipse.Attr);
        else if constexpr (IsEtype<K, kEtypeChar>)
            return take(rec->Kind.Char.Info.Attr);
        else
            return false;
    });
    if (!coloured) return -1;
    return colour > 0 ? colour - 1 : PenColor(info, pen);
}

int CQoDtbCtrl::GetColorIndex(const CQoDtbRecord* rec, int no) {
    if (no < 0) {
        const CQoDtb* dtb = rec != nullptr ? rec->GetDtb() : nullptr;
        no = dtb != nullptr ? dtb->GetDtbNo() : -1;
    }
    return GetColorIndex(rec != nullptr ? rec->GetDtbRecordPtr() : nullptr, no);
}
