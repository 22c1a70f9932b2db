/*
 * Holds the shared properties of drawing elements and decides which of them a getter reports. A
 * style is filled from one record and then applied to another record or to each record of a
 * working set; the reading and writing is handed to the record's view. All parts point at the
 * style's single apply flag, so storing a mask there changes what every masked getter answers at
 * once. Such a getter returns 1 and writes its output when its bit is selected and its value is
 * set, and otherwise returns 0 and leaves the output alone.
 */
#include "cad/convkernel/drawing/zucv_cpe_style.h"

#include <cstring>

#include "cad/convkernel/base/slope_math.h"
#include "cad/convkernel/entity/zucv_record.h"
#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/dtb/qo_dtb_temp.h"
#include "cad/kernel/dtb/qo_work_dtb.h"
#include "cad/kernel/edit/qo_arrange_proc.h"

VT_IMPLEMENT_DYNAMIC(CZuCvCPELayer, CObject)
VT_IMPLEMENT_DYNAMIC(CZuCvCPELineStyle, CObject)
VT_IMPLEMENT_DYNAMIC(CZuCvCPELineFillStyle, CObject)
VT_IMPLEMENT_DYNAMIC(CZuCvCPEHatchStyle, CObject)
VT_IMPLEMENT_DYNAMIC(CZuCvCPEFillStyle, CObject)
VT_IMPLEMENT_DYNAMIC(CZuCvCPETipStyle, CObject)
VT_IMPLEMENT_DYNAMIC(CZuCvCPEFontStyle, CObject)
VT_IMPLEMENT_DYNAMIC(CZuCvCPECharSizeStyle, CObject)
VT_IMPLEMENT_DYNAMIC(CZuCvCPECharStyle, CObject)
VT_IMPLEMENT_DYNAMIC(CZuCvCPEStyle, CObject)

namespace {

// A 32-bit value narrowed to the getter's type when its bit is selected and it is set.
template <typename T>
int Report(bool selected, std::int32_t value, T& out) {
    // The setters widen unsigned values into the 32-bit field, so narrowing back loses nothing:
    // layer number 65535 is held as 65535, not as -1, and is reported.
    if (!selected || value < 0) return 0;
    out = static_cast<T>(value);
    return 1;
}

// Doubles need their own test because a negative number can be a real value here; just the NaN
// means unset.
int Report(bool selected, double value, double& out) {
    if (!selected || IsQNaN(value) != 0) return 0;
    out = value;
    return 1;
}

}  // namespace

int CZuCvCPELayer::GetLayNo(unsigned short& out) const { return Report(IsApply(kCPELayNo), m_nLayNo, out); }

int CZuCvCPELineStyle::GetPen(unsigned char& out) const { return Report(IsApply(kCPEPen), m_nPen, out); }
int CZuCvCPELineStyle::GetColorNo(unsigned short& out) const {
    return Report(IsApply(kCPELineColorNo), m_nColorNo, out);
}
int CZuCvCPELineStyle::GetStyle(unsigned char& out) const { return Report(IsApply(kCPELineStyle), m_nStyle, out); }

int CZuCvCPELineFillStyle::GetColorNo(unsigned short& out) const {
    // Both values must be set, but just the colour's own bit must be selected. Colour 12 with the
    // fill number still -1 reports nothing, even under a full mask.
    return IsValid() != 0 ? Report(IsApply(kCPEFillColorNo), m_nColorNo, out) : 0;
}
int CZuCvCPELineFillStyle::GetFillNo(unsigned short& out) const {
    return IsValid() != 0 ? Report(IsApply(kCPEFillNo), m_nFillNo, out) : 0;
}
int CZuCvCPELineFillStyle::GetAlpha(unsigned char& out) const { return Report(IsApply(kCPEAlpha), m_nAlpha, out); }

void CZuCvCPEHatchStyle::Init() {
    // This flag, not the zeroed bytes, marks the parameters as unset; a type of 0 would otherwise
    // pass for a set one.
    m_nValid = 0;
    m_refArrangeNodeName.Empty();
    std::memset(&m_param, 0, sizeof m_param);
}

int CZuCvCPEHatchStyle::GetHatchParm(_HatchParam& out) const {
    if (!IsApply(kCPEHatchParam) || m_nValid == 0) return 0;
    std::memcpy(&out, &m_param, sizeof out);
    return 1;
}

void CZuCvCPEHatchStyle::SetHatchParm(const _HatchParam& param) {
    std::memcpy(&m_param, &param, sizeof m_param);
    m_nValid = 1;
}

// Does not look at the apply flag, unlike GetHatchParm, so the type can be asked for whatever mask
// is stored.
int CZuCvCPEHatchStyle::GetHatchType() const { return m_nValid != 0 ? static_cast<int>(m_param.Type) : -1; }

int CZuCvCPEHatchStyle::GetRefArrangeNodeName(CString& out) const {
    // An empty name stands for "none"; the apply flag plays no part here either.
    if (m_refArrangeNodeName.IsEmpty()) return 0;
    out = m_refArrangeNodeName;
    return 1;
}

void CZuCvCPEHatchStyle::SetRefArrangeNodeName(CQoDtbRecord* record) {
    if (record == nullptr) return;
    record->LoopChildLink(
        1026,
        [](std::uint32_t, CQoDtbRecord* child, long data) {
            // A child without the attribute returns 0 and the walk goes on; the first one with it
            // stores its name and returns -1 to end the walk. A null node name is stored as an
            // empty string, which GetRefArrangeNodeName then reports as none.
            if (CQoArrangeProc::GetArrangeExAttr(child) == nullptr) return 0;
            const char* name = child->GetDtNode();
            *reinterpret_cast<CString*>(data) = name != nullptr ? name : "";
            return -1;
        },
        reinterpret_cast<long>(&m_refArrangeNodeName));
}

void CZuCvCPETipStyle::Init() {
    m_nBalloon = 0;
    m_nTips = m_nTipe = -1;
    // NaN and not 0, since a scale of 0 would count as set. The same holds for the slant and the
    // character sizes below.
    m_dScale1 = m_dScale2 = GetQNaN();
}

int CZuCvCPETipStyle::GetTips(unsigned char& out) const { return Report(IsApply(kCPETips), m_nTips, out); }
int CZuCvCPETipStyle::GetTipe(unsigned char& out) const { return Report(IsApply(kCPETipe), m_nTipe, out); }
// IsApply is true when at least one of the given bits is selected, so a mask with just kCPETips is
// enough.
int CZuCvCPETipStyle::GetScale1(double& out) const { return Report(IsApply(kCPETips | kCPETipe), m_dScale1, out); }
int CZuCvCPETipStyle::GetScale2(double& out) const { return Report(IsApply(kCPEScale2), m_dScale2, out); }

void CZuCvCPEFontStyle::Init() {
    m_nFontNo = -1;
    m_dSlant = GetQNaN();
}

int CZuCvCPEFontStyle::GetFontNo(unsigned char& out) const { return Report(IsApply(kCPEFontNo), m_nFontNo, out); }
int CZuCvCPEFontStyle::GetSlant(double& out) const { return Report(IsApply(kCPESlant), m_dSlant, out); }

void CZuCvCPECharSizeStyle::Init() { m_dHeight = m_dWidth = m_dSpace = GetQNaN(); }

int CZuCvCPECharSizeStyle::GetHeight(double& out) const { return Report(IsApply(kCPECharHeight), m_dHeight, out); }
int CZuCvCPECharSizeStyle::GetWidth(double& out) const { return Report(IsApply(kCPECharWidth), m_dWidth, out); }
int CZuCvCPECharSizeStyle::GetSpace(double& out) const { return Report(IsApply(kCPECharSpace), m_dSpace, out); }

int CZuCvCPECharStyle::GetStyleNo(unsigned short& out) const {
    return Report(IsApply(kCPECharStyleNo), m_nStyleNo, out);
}

// Each part receives the address of this style's flag. A memberwise copy would leave its parts
// reading the flag of the source, which is why the style cannot be copied.
CZuCvCPEStyle::CZuCvCPEStyle()
    : m_layer(&m_applyFlag), m_line(&m_applyFlag), m_fill(&m_applyFlag), m_tip(&m_applyFlag), m_char(&m_applyFlag) {
    Init();
}

void CZuCvCPEStyle::Init() {
    m_applyFlag = ~0ull;
    m_layer.Init();
    m_line.Init();
    m_fill.Init();
    m_tip.Init();
    m_char.Init();
}

int CZuCvCPEStyle::SetCPEStyle(CQoDtbRecord& record) {
    // Without the reset, values from a record read earlier would remain wherever the new record
    // supplies none. It also opens the mask fully again after a narrower update.
    Init();
    return CZuCvRecord::View(record).GetCPEStyle(this);
}

int CZuCvCPEStyle::UpdateCPEStyle(CQoDtbRecord& record, std::uint64_t mask) {
    // The mask stays stored after the call and keeps limiting the getters until the next update or
    // Init.
    m_applyFlag = mask;
    return CZuCvRecord::View(record).ApplyCPEStyle(this);
}

namespace {

// The walk hands its callback a single long, so the style, the mask and the result travel together
// behind one pointer. It lives on the caller's stack for the length of the walk.
struct ApplyContext {
    CZuCvCPEStyle* style;
    std::uint64_t mask;
    int changed;
};

}  // namespace

int CZuCvCPEStyle::UpdateCPEStyle(CQoWorkDtb& work, std::uint64_t mask) {
    // Stored before the check for a temporary set, so the mask takes effect even when there is
    // nothing to update.
    m_applyFlag = mask;
    ApplyContext context{this, mask, 0};
    CQoDtbTemp* temp = work.GetDtbTemp();
    if (temp == nullptr) return 0;
    temp->LoopBaseLinkRead(
        1024,
        [](std::uint32_t, CQoDtbRecord* rec, long data) {
            auto* c = reinterpret_cast<ApplyContext*>(data);
            // The result is raised and not lowered again: if the first of three records changes
            // and the others do not, the answer is still 1. The callback returns the same 1 either
            // way, so a record that takes nothing has no influence on the walk.
            if (rec != nullptr && c->style->UpdateCPEStyle(*rec, c->mask) != 0) c->changed = 1;
            return 1;
        },
        reinterpret_cast<long>(&context), 1);
    return context.changed;
}
