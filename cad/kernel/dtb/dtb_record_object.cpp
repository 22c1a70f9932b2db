// The element record object: construction, copying, binding, the record head and the
// attribute fields that several element kinds share.
#include "cad/kernel/dtb/dtb_record_object.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

#include "cad/kernel/calc/dtb_etype.h"
#include "cad/kernel/dtb/qo_dtb.h"
#include "cad/kernel/util/local_resource.h"

// Keeps one element's record in memory and guards who owns its buffers when it is copied, lent or
// reassigned. The methods work through m_pRec, which points at the object's own m_Rec or, after
// Attach, at a caller's record, so setters, assignment and Clear then change the caller's data.
// Constructors, assignments and SetDtbRecord all end in CopyRecord, which deep-copies buffers and
// redirects the pointers inside the kind data. The attribute accessors first ask for the kind's
// attribute block and use null as the sign that the kind lacks the field.
VT_IMPLEMENT_DYNCREATE(CQoDtbRecord, CQoDtbObject)

namespace {

// Copy flags: a set bit makes CopyRecord leave that part of the target as it was. kNoExAttr covers
// the attribute's name and both the extended and the sub-extended buffer.
constexpr std::uint32_t kNoText = 0x1;
constexpr std::uint32_t kNoExAttr = 0x2;

// Copies one byte buffer by the rules of a record copy: an owned target takes the
// source's whole allocation and both sizes; a borrowed one with memory takes what fits.
void CopyBuffer(DtbBuffer& to, const DtbBuffer& from) {
    if (&to == &from) return;
    if ((to.Flags & kDtbBufOwned) == 0) {
        if (to.Ptr == nullptr) {
            to.Length = 0;
            return;
        }
        // A borrowed buffer cannot grow, so the text or data is cut: with Capacity 16 and a source
        // Length of 40, 16 bytes arrive and Length becomes 16. memmove is used because two
        // borrowed buffers may share memory.
        const std::uint32_t n = from.Ptr != nullptr ? std::min(to.Capacity, from.Length) : 0;
        if (n != 0) std::memmove(to.Ptr, from.Ptr, n);
        to.Length = n;
        return;
    }
    if (from.Ptr == nullptr || from.Capacity == 0) {
        // An empty source only resets Length; the target keeps its allocation for later use.
        to.Length = 0;
        return;
    }
    // Tests for a different capacity, not merely a smaller one, so the target also shrinks: 256
    // bytes copied from a 64-byte source end up as 64.
    if (to.Ptr == nullptr || to.Capacity != from.Capacity) {
        void* grown = std::realloc(to.Ptr, from.Capacity);
        if (grown == nullptr) {
            // A failed realloc leaves the old block allocated, so it is released here and the
            // buffer becomes consistently empty.
            std::free(to.Ptr);
            to.Ptr = nullptr;
            to.Capacity = to.Length = 0;
            return;
        }
        to.Ptr = static_cast<char*>(grown);
    }
    // Copies the whole allocation, bytes beyond Length included, so the source's Capacity must be
    // the true size of its memory.
    std::memcpy(to.Ptr, from.Ptr, from.Capacity);
    to.Capacity = from.Capacity;
    to.Length = std::min(from.Length, from.Capacity);
}

}  // namespace

void CQoDtbRecord::CopyRecord(DtbRecord* to, const DtbRecord* from, std::uint32_t flags) {
    // Needed for more than speed: copying a polyline onto itself would delete its points before
    // reading them.
    if (to == from) return;
    to->Cell = from->Cell;
    to->Rec = from->Rec;
    // This also brings over the source's raw name and points pointers. They are replaced below,
    // after the buffers are copied; otherwise two records would refer to the same memory.
    std::memcpy(&to->Kind, &from->Kind, sizeof(DtbRecKind));
    if ((flags & kNoText) == 0) CopyBuffer(to->Text, from->Text);
    if ((flags & kNoExAttr) == 0) {
        std::memcpy(to->ExAttrName, from->ExAttrName, kExAttrNameBytes);
        CopyBuffer(to->ExAttr, from->ExAttr);
        CopyBuffer(to->SubExAttr, from->SubExAttr);
    }
    if (from->Rec.Etype == kEtypeNode) {
        // The name is the target's own text. With kNoText set it is therefore whatever the
        // target's text buffer already held, possibly null.
        to->Kind.Node.Name = to->Text.Ptr;
    } else if (from->Rec.Etype == kEtypePolyLine) {
        // Points ignore the copy flags and are always allocated afresh, so the target's old ones
        // must come from new[]. Copying a record of another kind does not reach this branch and
        // leaves the target's points alone.
        delete[] to->Points.Ptr;
        to->Points.Ptr = nullptr;
        const std::uint32_t count = from->Points.Ptr != nullptr ? from->Points.Count : 0;
        // Guards against a source whose Capacity is below its Count: with Capacity 0 and Count 5,
        // room for 5 points is allocated.
        const std::uint32_t capacity = std::max(from->Points.Capacity, count);
        to->Points.Count = count;
        to->Points.Capacity = capacity;
        if (capacity != 0) {
            to->Points.Ptr = new (std::nothrow) DPoint[capacity];
            if (to->Points.Ptr == nullptr) {
                to->Points.Count = to->Points.Capacity = 0;
            } else if (count != 0) {
                std::memcpy(to->Points.Ptr, from->Points.Ptr, count * sizeof(DPoint));
            }
        }
        to->Kind.PolyLine.PolyLine.Points = to->Points.Ptr;
    }
}

CQoDtbRecord::CQoDtbRecord() {
    // The empty record has no ownership bits, and without them CopyBuffer would treat the three
    // buffers as borrowed ones without memory and copy nothing.
    m_Rec.Text.Flags = m_Rec.ExAttr.Flags = m_Rec.SubExAttr.Flags = kDtbBufOwned;
}

// The flags serve twice: they set up the buffers now and are kept so that SetDtbRecord later skips
// the same parts.
CQoDtbRecord::CQoDtbRecord(std::uint32_t flags) : m_dwCopyFlags(flags) {
    qoDtbRecordInit(flags, &m_Rec);
}

CQoDtbRecord::CQoDtbRecord(const DtbRecord& record) {
    // The buffers must be set up before the assignment, because CopyBuffer reads their ownership
    // flags.
    qoDtbRecordInit(0, &m_Rec);
    *this = record;
}

// The copy gets storage of its own even when other is attached to a caller's record, and its copy
// flags stay 0.
CQoDtbRecord::CQoDtbRecord(const CQoDtbRecord& other) : CQoDtbObject() {
    qoDtbRecordInit(0, &m_Rec);
    *this = other;
}

CQoDtbRecord::~CQoDtbRecord() {
    // Releases only the own record; one that is still attached belongs to the caller.
    qoDtbRecordTerm(&m_Rec);
}

CQoDtbRecord& CQoDtbRecord::operator=(const DtbRecord& record) {
    // Copies everything, whatever m_dwCopyFlags says, and leaves the binding and the element
    // number alone.
    CopyRecord(m_pRec, &record, 0);
    return *this;
}

CQoDtbRecord& CQoDtbRecord::operator=(const CQoDtbRecord& other) {
    if (this == &other) return *this;
    // When both objects are attached to the same record this does nothing, and only the binding
    // and the number are taken over. The copy flags of the target are kept.
    CopyRecord(m_pRec, other.m_pRec, 0);
    CQoDtbObject::operator=(other);
    m_pDtbCtrl = other.m_pDtbCtrl;
    m_dwElemNo = other.m_dwElemNo;
    return *this;
}

int CQoDtbRecord::FigClose(CQoFig* fig) {
    return CQoDtbObject::FigClose(fig) != 0 ? 1 : 0;
}

int CQoDtbRecord::DtbClose(CQoDtb* dtb) {
    return CQoDtbObject::DtbClose(dtb);
}

void CQoDtbRecord::SetDtbCtrl(CQoDtbCtrl* ctrl) {
    m_pDtbCtrl = ctrl;
    CQoDtbObject::SetDtbCtrl(ctrl);
}

CQoDtbCtrl* CQoDtbRecord::GetDtbCtrl() const {
    return m_pDtbCtrl != nullptr ? m_pDtbCtrl : CQoDtbObject::GetDtbCtrl();
}

int CQoDtbRecord::SetDtbRecord(const DtbRecord* record) {
    // Unlike the assignments, this honours the copy flags, so excluded buffers keep their former
    // contents.
    CopyRecord(m_pRec, record, m_dwCopyFlags);
    return 1;
}

void CQoDtbRecord::Attach(DtbRecord* record) {
    // Only the pointer is kept, so the caller's record must outlive the attachment. Null selects
    // the own record, whose contents are untouched meanwhile.
    m_pRec = record != nullptr ? record : &m_Rec;
    m_dwElemNo = 0;
    m_dwCopyFlags = 0;
}

void CQoDtbRecord::Attach(const DtbRecord& record) {
    // Detaching first keeps a previously attached record from staying current while the copy goes
    // into m_Rec.
    Detach();
    CopyRecord(&m_Rec, &record, 0);
}

void CQoDtbRecord::Detach() {
    m_dwElemNo = 0;
    m_dwCopyFlags = 0;
    // Nothing is freed or emptied: the own record reappears with the contents it had before
    // Attach.
    m_pRec = &m_Rec;
}

void CQoDtbRecord::Clear() {
    SetDtb(nullptr);
    CQoDtbObject::SetFig(nullptr);
    m_dwElemNo = 0;
    // Empties the current record, so an attached caller's record is emptied too, and it stays
    // attached.
    qoDtbRecordClear(m_pRec);
}

int CQoDtbRecord::CheckFillElem(const DtbRecord* r) {
    // The kind data is only meaningful for the record's own kind, so the dispatch picks the member
    // to read. Polylines keep their area bit under a different mask from arcs and ellipses.
    return DispatchEtype(r->Rec.Etype, [&](auto k) -> int {
        using K = decltype(k);
        if constexpr (IsEtype<K, kEtypeArc>)
            return (r->Kind.Arc.Arc.Condition & kDtArea) != 0;
        else if constexpr (IsEtype<K, kEtypeEllipse>)
            return (r->Kind.Ellipse.Ellipse.Condition & kDtArea) != 0;
        else if constexpr (IsEtype<K, kEtypePolyLine>)
            return (r->Kind.PolyLine.PolyLine.Condition & kDtPolyArea) != 0;
        else
            return 0;
    });
}

int CQoDtbRecord::SetLayNo(int layer) {
    // The result depends on the kind at the time of the call, and SetEtype does not adjust the
    // layer, so set the kind first. Larger numbers are cut to 16 bits.
    m_pRec->Rec.LayNo =
        m_pRec->Rec.Etype == kEtypeAttr ? 0xFFFF : static_cast<std::uint16_t>(layer);
    return 1;
}

void CQoDtbRecord::SetEtype(int kind) {
    // The kinds share the same bytes, so old coordinates would otherwise be read as links and a
    // name pointer. The test must precede the change of Etype; a record that is already a node
    // keeps its children.
    if (kind == kEtypeNode && m_pRec->Rec.Etype != kEtypeNode) {
        m_pRec->Kind.Node.LinkChild = 0;
        m_pRec->Kind.Node.LinkAttr = 0;
        m_pRec->Kind.Node.Name = nullptr;
    }
    m_pRec->Rec.Etype = static_cast<std::uint16_t>(kind);
}

// The LinAttr of lines, arcs, ellipses and polylines; null for other kinds.
LinAttr* CQoDtbRecord::LineAttrOf() const {
    return DispatchEtype(m_pRec->Rec.Etype, [&](auto k) -> LinAttr* {
        using K = decltype(k);
        if constexpr (IsEtype<K, kEtypeLine>)
            return &m_pRec->Kind.Line.Attr;
        else if constexpr (IsEtype<K, kEtypeArc>)
            return &m_pRec->Kind.Arc.Attr;
        else if constexpr (IsEtype<K, kEtypeEllipse>)
            return &m_pRec->Kind.Ellipse.Attr;
        else if constexpr (IsEtype<K, kEtypePolyLine>)
            return &m_pRec->Kind.PolyLine.Attr;
        else
            return nullptr;
    });
}

namespace {

// Pen and colour sit at the same bytes of PntAttr, LinAttr and ChrAttr: a pen byte and an
// unaligned u16 colour after it. Null for kinds without them.
std::uint8_t* PenColorOf(DtbRecord* r) {
    return DispatchEtype(r->Rec.Etype, [&](auto k) -> std::uint8_t* {
        using K = decltype(k);
        // Going through Line.Attr for all five kinds is valid only because their attributes start
        // at the same offset, which the assertion below enforces.
        if constexpr (IsEtype<K, kEtypePoint, kEtypeLine, kEtypeArc, kEtypeEllipse, kEtypePolyLine>)
            return reinterpret_cast<std::uint8_t*>(&r->Kind.Line.Attr);
        else if constexpr (IsEtype<K, kEtypeChar>)
            return reinterpret_cast<std::uint8_t*>(&r->Kind.Char.Info.Attr);
        else
            return nullptr;
    });
}

}  // namespace

// Stops the build if a layout change would make PenColorOf, or the colour access at byte 1, hit
// the wrong field.
static_assert(offsetof(DtbRecKind, Point.Attr) == offsetof(DtbRecKind, Line.Attr) &&
              offsetof(DtbRecKind, Arc.Attr) == offsetof(DtbRecKind, Line.Attr) &&
              offsetof(DtbRecKind, Ellipse.Attr) == offsetof(DtbRecKind, Line.Attr) &&
              offsetof(DtbRecKind, PolyLine.Attr) == offsetof(DtbRecKind, Line.Attr) &&
              offsetof(PntAttr, ColorNo) == 1 && offsetof(LinAttr, ColorNo) == 1 &&
              offsetof(ChrAttr, ColorNo) == 1);

int CQoDtbRecord::GetPen() const {
    const std::uint8_t* attr = PenColorOf(m_pRec);
    // A pen is a byte, 0 to 255, so -1 cannot be mistaken for one.
    return attr != nullptr ? attr[0] : -1;
}

int CQoDtbRecord::SetPen(int pen) {
    std::uint8_t* attr = PenColorOf(m_pRec);
    if (attr == nullptr) return 0;
    // Only the low byte is stored: 300 becomes 44.
    attr[0] = static_cast<std::uint8_t>(pen);
    return 1;
}

int CQoDtbRecord::GetColorNo() const {
    const std::uint8_t* attr = PenColorOf(m_pRec);
    if (attr == nullptr) return -1;
    std::uint16_t c;
    // Copied bytewise because the colour may lie at an odd address, where a direct 16-bit access
    // is not allowed.
    std::memcpy(&c, attr + 1, sizeof c);
    return c;
}

int CQoDtbRecord::SetColorNo(int color) {
    std::uint8_t* attr = PenColorOf(m_pRec);
    if (attr == nullptr) return 0;
    const auto c = static_cast<std::uint16_t>(color);
    std::memcpy(attr + 1, &c, sizeof c);
    return 1;
}

int CQoDtbRecord::GetPointStyle() const {
    return m_pRec->Rec.Etype == kEtypePoint ? m_pRec->Kind.Point.Attr.Style : -1;
}

int CQoDtbRecord::SetPointStyle(int style) {
    if (m_pRec->Rec.Etype != kEtypePoint) return 0;
    m_pRec->Kind.Point.Attr.Style = static_cast<std::uint8_t>(style);
    return 1;
}

int CQoDtbRecord::GetLineStyle() const {
    const LinAttr* a = LineAttrOf();
    return a != nullptr ? a->Style : -1;
}

int CQoDtbRecord::SetLineStyle(int style) {
    LinAttr* a = LineAttrOf();
    if (a == nullptr) return 0;
    a->Style = static_cast<std::uint8_t>(style);
    return 1;
}

int CQoDtbRecord::GetTips() const {
    const LinAttr* a = LineAttrOf();
    return a != nullptr ? a->Tips : -1;
}

int CQoDtbRecord::SetTips(int shape) {
    LinAttr* a = LineAttrOf();
    if (a == nullptr) return 0;
    a->Tips = static_cast<std::uint8_t>(shape);
    return 1;
}

int CQoDtbRecord::GetTipe() const {
    const LinAttr* a = LineAttrOf();
    return a != nullptr ? a->Tipe : -1;
}

int CQoDtbRecord::SetTipe(int shape) {
    LinAttr* a = LineAttrOf();
    if (a == nullptr) return 0;
    a->Tipe = static_cast<std::uint8_t>(shape);
    return 1;
}

int CQoDtbRecord::GetTip(int* start, int* end) const {
    const LinAttr* a = LineAttrOf();
    if (a == nullptr) return 0;
    // Either pointer may be null when only one end is wanted; for a kind without line attributes
    // both targets stay unchanged.
    if (start != nullptr) *start = a->Tips;
    if (end != nullptr) *end = a->Tipe;
    return 1;
}

int CQoDtbRecord::SetTip(int start, int end) {
    LinAttr* a = LineAttrOf();
    if (a == nullptr) return 0;
    a->Tips = static_cast<std::uint8_t>(start);
    a->Tipe = static_cast<std::uint8_t>(end);
    return 1;
}

namespace {

// The fill word of arcs, ellipses and polylines (lines have none).
LinAttr* FillAttrOf(LinAttr* a, int etype) {
    // A null from LineAttrOf passes through, so kinds without line attributes also end up without
    // a fill word.
    return etype == kEtypeLine ? nullptr : a;
}

// The fill word holds the colour in its low 12 bits and the style in the top 4: 0x3005 is colour 5
// with style 3.
constexpr std::uint16_t kFillColorMask = 0x0FFF;

}  // namespace

int CQoDtbRecord::GetFillNo() const {
    const LinAttr* a = FillAttrOf(LineAttrOf(), m_pRec->Rec.Etype);
    return a != nullptr ? a->FillNo : -1;
}

int CQoDtbRecord::SetFillNo(int fill) {
    LinAttr* a = FillAttrOf(LineAttrOf(), m_pRec->Rec.Etype);
    if (a == nullptr) return 0;
    a->FillNo = static_cast<std::uint16_t>(fill);
    return 1;
}

int CQoDtbRecord::GetFillColorNo() const {
    const int fill = GetFillNo();
    return fill < 0 ? -1 : (fill & kFillColorMask);
}

int CQoDtbRecord::SetFillColorNo(int color) {
    const int fill = GetFillNo();
    if (fill < 0) return 0;
    // Replaces the colour and keeps the style: 0x3005 with colour 0x12 gives 0x3012. Colour bits
    // above the low 12 are dropped, so they cannot spill into the style.
    return SetFillNo((fill & ~kFillColorMask) | (color & kFillColorMask));
}

int CQoDtbRecord::GetFillStyleNo() const {
    const int fill = GetFillNo();
    return fill < 0 ? -1 : (fill >> 12) & 0xF;
}

int CQoDtbRecord::SetFillStyleNo(int style) {
    const int fill = GetFillNo();
    if (fill < 0) return 0;
    // The reverse case: 0x3005 with style 2 gives 0x2005. A style beyond 15 wraps, so 18 also
    // stores 2.
    return SetFillNo((fill & kFillColorMask) | ((style & 0xF) << 12));
}

const char* CQoDtbRecord::GetName(int kind, int nodeType) {
    // Checked before the cast to 16 bits, which would otherwise turn 0x10001 into 1 and look up
    // the wrong kind.
    if (kind < 0 || kind > 0xFFFF) return nullptr;
    // The text of the kind's name, 0 for an unknown kind.
    const unsigned id = DispatchEtype(static_cast<std::uint16_t>(kind), [&](auto k) -> unsigned {
        using K = decltype(k);
        if constexpr (IsEtype<K, kEtypePoint>)
            return 5020;
        else if constexpr (IsEtype<K, kEtypeLine>)
            return 5021;
        else if constexpr (IsEtype<K, kEtypeArc>)
            return 5028;
        else if constexpr (IsEtype<K, kEtypeChar>)
            return 5024;
        else if constexpr (IsEtype<K, kEtypeEllipse>)
            return 5029;
        else if constexpr (IsEtype<K, kEtypePolyLine>)
            return 5025;
        else if constexpr (IsEtype<K, kEtypeAttr>)
            return 5026;
        else if constexpr (IsEtype<K, kEtypeNode>)
            // Node types 1 group .. 7 union are the texts 5030 to 5036.
            return nodeType >= 1 && nodeType <= 7 ? 5029 + static_cast<unsigned>(nodeType) : 5027;
        else
            return 0;
    });
    if (id == 0) return nullptr;
    return CQoLocalResource::ToString(KernelExtensionModule(), id);
}
