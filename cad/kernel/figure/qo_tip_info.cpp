/*
 * Keeps a figure's user-made line-end shapes and their sizes, and reads and writes them. One shape
 * is a single element array cut at a split index, and the part getters and the walk find their
 * range through Part, so a change to the elements has to move the split along. The control files
 * the shapes under numbers and adds a header with the current sizes and the system shapes on
 * offer. Reading empties the table, then passes the records through the same Add that callers use,
 * so its rules for names and numbers hold for stored shapes too.
 */
#include "cad/kernel/figure/qo_tip_info.h"
#include "cad/kernel/figure/qo_fig.h"

#include <algorithm>
#include <cstring>

#include "cad/kernel/calc/tolerance.h"
#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/dtb/dtb_record_visit.h"
#include "cad/kernel/dtb/qo_dtb.h"
#include "cad/kernel/elem/dt_elem.h"
#include "cad/kernel/elem/mark_data.h"
#include "cad/kernel/elem/qo_elem.h"
#include "cad/kernel/geom/dt_polyline.h"
#include "cad/kernel/figure/qo_fig_ctrl.h"
#include "cad/kernel/figure/qo_numbered_table.h"
#include "cad/kernel/util/local_resource.h"
#include "cad/kernel/util/qo_table_archive.h"
#include "platform/mfc/archive.h"

VT_IMPLEMENT_SERIAL(CQoTipInfo, CQoElemArray, 1)
VT_IMPLEMENT_SERIAL(CQoTipInfoCtrl, CQoFigEntity, 1)

namespace {

constexpr const char* kShapeTag = "@TipInfo@";
constexpr const char* kCtrlTag = "@TipInfoCtrl@";
// The one version accepted on reading, for shape records and the table block alike; raising it
// alone would turn away blocks stored so far.
constexpr std::uint32_t kVersion = 1;
// The names of numbers 0 to 15 are consecutive resource texts, 5050 to 5065; number 3 takes 5053.
constexpr unsigned kFirstNameText = 5050;
// The kinds of the system shapes 1 to 15: -1 arrow, -2 circle.
constexpr int kSysKind[16] = {0, -1, -1, -1, -2, -2, -2, -1, -1, -2, -1, -2, -1, -2, -2, -2};

// Zeroes the attributes and leaves kinds and geometry, for parts handed out and for records read.
void ClearParams(CQoElemArray& a) {
    for (int i = 0; i < a.GetCount(); ++i) a.SetParam(i, 0);
}

}  // namespace

// ---- CQoTipInfo ----

CQoTipInfo::CQoTipInfo(const CQoTipInfo& other) : CQoElemArray(other) {
    // Fields are copied by name here and again in the assignment, so a new field has to be added
    // to both.
    m_strName = other.m_strName;
    m_nNo = other.m_nNo;
    m_nSymmetry = other.m_nSymmetry;
    m_dwFlags = other.m_dwFlags;
    m_nSplit = other.m_nSplit;
}

CQoTipInfo& CQoTipInfo::operator=(const CQoTipInfo& other) {
    if (this == &other) return *this;
    CQoElemArray::operator=(other);
    m_strName = other.m_strName;
    m_nNo = other.m_nNo;
    m_nSymmetry = other.m_nSymmetry;
    m_dwFlags = other.m_dwFlags;
    m_nSplit = other.m_nSplit;
    return *this;
}

int CQoTipInfo::SetName(const char* name) {
    // The former name stays when this refuses.
    if (name == nullptr || *name == 0) return 0;
    m_strName = name;
    return 1;
}

// Turns the split into a range: six elements split at 3 give [0, 3) for the start and [3, 6) for
// the end. Without a split, or with one past the elements, the start takes everything and the end
// is the empty range behind the last element, so count is never negative.
void CQoTipInfo::Part(int end, int* first, int* count) const {
    const int total = GetCount();
    const int split = m_nSplit < 0 || m_nSplit > total ? -1 : m_nSplit;
    if (!end) {
        *first = 0;
        *count = split < 0 ? total : split;
    } else {
        *first = split < 0 ? total : split;
        *count = split < 0 ? 0 : total - split;
    }
}

int CQoTipInfo::GetTipCount(int end, int* first) const {
    int from, count;
    Part(end, &from, &count);
    if (first != nullptr) {
        // An empty shape answers index 0 for either part.
        if (GetCount() == 0)
            *first = 0;
        else if (count > 0 || !end)
            *first = from;
    }
    return count;
}

void CQoTipInfo::DelTipDt(int end) {
    int from, count;
    Part(end, &from, &count);
    if (count > 0) Remove(from, count);
    // Once the start shape is gone the end elements have moved down to index 0, so the split
    // becomes 0 and they still count as the end shape.
    if (m_nSplit >= 0) m_nSplit = end ? -1 : 0;
}

int CQoTipInfo::GetTipDt(int end, CQoElemArray* out) const {
    int from, count;
    Part(end, &from, &count);
    if (count == 0 || out == nullptr) return 0;
    CQoElemArray part(*this);
    // The tail goes first, while from still names the part's first element; removing the head
    // first would shift the indexes.
    if (from + count < part.GetCount()) part.Remove(from + count, part.GetCount() - from - count);
    if (from > 0) part.Remove(0, from);
    ClearParams(part);
    *out = part;
    return 1;
}

// The pointers lead into the array's own storage: writing through them changes the shape, and they
// must not be kept across a change of the array.
std::uint32_t CQoTipInfo::RefTipDt(int end, std::int16_t*& kinds, DtElem*& elements) {
    int from, count;
    Part(end, &from, &count);
    if (count == 0) return 0;
    kinds = RefKinds() + from;
    elements = RefItems() + from;
    return static_cast<std::uint32_t>(count);
}

int CQoTipInfo::GetTipDt(int end, MarkData* out) const {
    int from, count;
    Part(end, &from, &count);
    if (count == 0 || out == nullptr) return 0;
    // A part that is too long still fills the mark: of ten elements the first eight are written
    // and the answer is 0. An empty part also answers 0 but leaves the mark untouched.
    const int n = std::min(count, 8);
    std::int16_t* kinds = nullptr;
    DtElem* items = nullptr;
    const_cast<CQoTipInfo*>(this)->RefTipDt(end, kinds, items);
    for (int i = 0; i < n; ++i) {
        out->items[i] = items[i];
        out->kinds[i] = kinds[i];
    }
    out->count = n;
    return count <= 8 ? 1 : 0;
}

int CQoTipInfo::GetTipDt(int end, CQoDtb* out) const {
    int from, count;
    Part(end, &from, &count);
    if (count == 0 || out == nullptr) return 0;
    // Emptied only after the check above, so an empty part leaves the caller's records alone.
    out->RemoveAll();
    CQoDtbRecord rec;
    const PntAttr noPoint{};
    const LinAttr noLine{};
    // The callback is a plain function pointer and cannot capture, so what it needs travels as the
    // address of this struct in the user argument.
    struct Walk {
        CQoDtb* out;
        CQoDtbRecord* rec;
        const PntAttr* point;
        const LinAttr* line;
        const CQoTipInfo* tip;
    } walk{out, &rec, &noPoint, &noLine, this};
    const int walked = const_cast<CQoTipInfo*>(this)->LoopTip(
        [](int index, int kind, DtElem* item, long user) {
            const Walk& w = *reinterpret_cast<const Walk*>(user);
            CQoDtbRecord& r = *w.rec;
            const bool made = DispatchDtElemKind(
                kind, DtElemCases{[&](DtElemKind<kDtElemRect>) {
                                      // The corners from the lower left, the rectangle as the
                                      // polyline's extent.
                                      const DRect& q = item->Rect;
                                      // The corners may come in either order: (4, 3) and (1, 1)
                                      // become the box from (1, 1) to (4, 3).
                                      const DRect box{{std::min(q.Min.x, q.Max.x), std::min(q.Min.y, q.Max.y)},
                                                      {std::max(q.Min.x, q.Max.x), std::max(q.Min.y, q.Max.y)}};
                                      r.SetDtPolyLine(CDtPolyLine(&box), &box);
                                      return true;
                                  },
                                  [](DtNoElem) { return false; },
                                  [&](auto) {
                                      // Fetched by index and not from item, because a polyline's
                                      // points lie in items of their own behind its head.
                                      CQoElem e;
                                      return w.tip->GetElem(index, &e, nullptr) != 0 && r.SetDtElem(&e, nullptr) != 0;
                                  }});
            // A negative answer ends the walk, and the method then gives 0.
            if (!made) return -1;
            if (r.IsPointType() != 0)
                r.SetPointAttr(w.point);
            else
                r.SetLineAttr(w.line);
            // Record numbers start at 1, so the count plus 1 appends.
            return w.out->SetRecord(w.out->GetRecordCount() + 1, r.GetDtbRecordPtr()) != 0 ? 0 : -1;
        },
        reinterpret_cast<long>(&walk), end);
    return walked < 0 ? 0 : 1;
}

void CQoTipInfo::SetTipDt(int end, const CQoDtb* src) {
    if (src == nullptr) return;
    CQoElemArray elems;
    constexpr std::uint16_t kShapeKinds = kEtypePoint | kEtypeLine | kEtypeArc | kEtypeEllipse | kEtypePolyLine;
    const_cast<CQoDtb*>(src)->LoopPtr(
        0, kShapeKinds,
        [](std::uint32_t, CQoDtb*, std::uint32_t, const DtbRecord* r, long data) {
            auto& out = *reinterpret_cast<CQoElemArray*>(data);
            VisitDtbRecord(*r, DtElemCases{[&](const DtPolyLine& pl) { out.AddDt(&pl, 0); },
                                           [&](const auto& g) { out.AddDt(&g, 0); },
                                           [](const DtbRecChar&) {}, [](DtNoElem) {}});
            return 0;
        },
        reinterpret_cast<long>(&elems), 1);
    // With a split the array form does the work and keeps the other part. Without one the records
    // replace everything, and a split of 0 makes all of it the end shape; the array form would
    // keep the present elements as the start shape instead.
    if (m_nSplit >= 0) {
        SetTipDt(end, elems);
        return;
    }
    CQoElemArray::operator=(elems);
    if (end) m_nSplit = 0;
}

void CQoTipInfo::SetTipDt(int, const MarkData* src) {
    if (src == nullptr) return;
    Remove(-1, 0);
    // The clamp keeps the loop within the eight items of a mark and turns a negative count into an
    // empty shape.
    const int n = std::clamp(static_cast<int>(src->count), 0, 8);
    for (int i = 0; i < n; ++i) AddElem(src->kinds[i], &src->items[i], 0);
    // A split of 3 is dropped when two items came in but stays for three, where the end shape is
    // then empty.
    if (m_nSplit > GetCount()) m_nSplit = -1;
}

void CQoTipInfo::SetTipDt(int end, const CQoElemArray& src) {
    if (m_nSplit < 0) {
        if (end) {
            // Append gives the index of the first added element, which is the split: three
            // elements already held become the start shape and src begins at 3.
            m_nSplit = Append(src);
        } else {
            // Replaces the elements only; name, number and flags stay.
            CQoElemArray::operator=(src);
        }
        return;
    }
    if (end) {
        // The old end shape has to go before the append, or it would lie in front of the new split
        // and join the start shape.
        DelTipDt(1);
        m_nSplit = Append(src);
        return;
    }
    // The end shape follows the new start shape as it stands, attributes included.
    int from, count;
    Part(1, &from, &count);
    // Saved before the assignment below overwrites the elements.
    CQoElemArray former(*this);
    if (from > 0) former.Remove(0, from);
    CQoElemArray::operator=(src);
    // Has to be taken between the assignment and the append, while the count is the size of the
    // new start shape. One new element and three kept ones give a split of 1.
    m_nSplit = GetCount();
    if (former.GetCount() > 0) Append(former);
}

int CQoTipInfo::LoopTip(TipLoopProc proc, long user, int end) {
    int from, count;
    Part(end, &from, &count);
    if (proc == nullptr || count == 0) return 0;
    struct Walk {
        TipLoopProc proc;
        long user;
        int last;
    } walk{proc, user, from + count};
    // Loop takes a first index but no last one, so the callback itself answers 0 for items behind
    // the part without calling proc.
    return Loop(
        [](int index, int kind, DtElem* item, long data) {
            auto* w = reinterpret_cast<Walk*>(data);
            // Items of the end shape are not walked with the start shape.
            if (index >= w->last) return 0;
            return w->proc(index, kind, item, w->user);
        },
        reinterpret_cast<long>(&walk), from);
}

int CQoTipInfo::BuildEntTip() {
    if (GetCount() == 0 || m_nSymmetry == 2) return -1;
    // Goes before the copy, so that turned holds the start shape alone and a second call replaces
    // the end shape instead of doubling it.
    DelTipDt(1);
    CQoElemArray turned(*this);
    const DPoint origin{0, 0};
    int done;
    if (m_nSymmetry == 1) {
        // The line x = 0 through the anchor: (3, 4) becomes (-3, 4).
        const DtLine axis{{0, 0}, {0, 100}};
        done = turned.Mirr(&axis);
    } else {
        // Half a turn about the anchor: (1, 2) becomes (-1, -2).
        done = turned.Rote(&origin, 180);
    }
    if (done == 0) return -1;
    m_nSplit = Append(turned);
    return m_nSplit;
}

void CQoTipInfo::Serialize(CArchive& ar) {
    using namespace qo_table_archive;
    if (ar.IsStoring()) {
        ar << CString(kShapeTag) << kVersion << m_strName << m_nNo << m_nSymmetry << m_dwFlags
           << m_nSplit;
        CQoElemArray::Serialize(ar);
        WriteReserved(ar, sizeof m_Reserve);
        return;
    }
    ExpectTag(ar, kShapeTag, "CQoTipInfo");
    ExpectVersion(ar, kVersion, kVersion, "CQoTipInfo");
    // The order has to match the storing branch above.
    ar >> m_strName >> m_nNo >> m_nSymmetry >> m_dwFlags >> m_nSplit;
    CQoElemArray::Serialize(ar);
    ReadReserved(ar, sizeof m_Reserve, "CQoTipInfo");
    // A split outside the elements would make parts reach past them.
    if (m_nSplit < -1 || m_nSplit > GetCount()) m_nSplit = -1;
}

// ---- CQoTipInfoCtrl ----

CQoTipInfoCtrl::CQoTipInfoCtrl(const CQoTipInfoCtrl& other) : CQoFigEntity(other) {
    Copy(other);
}

CQoTipInfoCtrl& CQoTipInfoCtrl::operator=(const CQoTipInfoCtrl& other) {
    Copy(other);
    return *this;
}

// On a table already in use the shapes are zoomed to these sizes; a fresh header is all zero and
// zooms nothing.
void CQoTipInfoCtrl::SetDefault() {
    const DSize arrow{10, 5};
    SetTipSize(&arrow, 1);
    SetTipSize(5.0, 1);
    SetTipUsedFlag(0x0000FFFF);
}

CQoTipInfo* CQoTipInfoCtrl::GetAt(int index) const {
    return qo_numbered_table::At(m_Table, index);
}

CQoTipInfo& CQoTipInfoCtrl::operator[](int index) {
    return qo_numbered_table::Ref(m_Table, index);
}

int CQoTipInfoCtrl::GetIndex(const char* name) const {
    return qo_numbered_table::IndexOfName(m_Table, name);
}

// GetTipInfo passes this result straight to GetAt, so an unknown number has to give an index that
// yields null there.
int CQoTipInfoCtrl::GetIndex(int number) const {
    return static_cast<int>(m_Table.GetIndexOfNo(number));
}

int CQoTipInfoCtrl::Add(const CQoTipInfo& shape, int number) {
    // The name is checked first, so one already held is refused even when the number is free.
    if (GetIndex(shape.GetName()) >= 0) return -1;
    if (number <= 0 || number > kLastUserNo) {
        if (!m_Table.GetFreeNo(kFirstUserNo, kLastUserNo, &number)) return -1;
    } else if (m_Table.Lookup(number) != nullptr) {
        return -1;
    }
    // The table gets its own copy, and shape keeps the caller's number. The entry's m_nNo must
    // agree with the number it is filed under, because Remove and Copy read it back from the
    // entry.
    auto* copy = NewEntryCopy(GetFig(), shape, &FigServices::NewTipInfo);
    copy->m_nNo = number;
    return static_cast<int>(m_Table.Add(number, copy));
}

int CQoTipInfoCtrl::SetTipInfo(int number, const CQoTipInfo& shape) {
    CQoTipInfo* entry = GetTipInfo(number);
    if (entry == nullptr) return 0;
    // The assignment brings the number of shape along, while the entry stays filed under its old
    // one.
    const int keep = entry->m_nNo;
    *entry = shape;
    entry->m_nNo = keep;
    return 1;
}

int CQoTipInfoCtrl::Remove(int index) {
    return qo_numbered_table::Remove(m_Table, index, [](const CQoTipInfo& s) { return s.GetNo(); });
}

int CQoTipInfoCtrl::Swap(int a, int b) {
    return m_Table.Swap(a, b);
}

void CQoTipInfoCtrl::Copy(const CQoTipInfoCtrl& src) {
    // Copying from itself would empty the source at Remove.
    if (this == &src) return;
    CQoFigEntity::operator=(src);
    m_Header = src.m_Header;
    Remove(-1);
    for (int i = 0; i < static_cast<int>(src.GetCount()); ++i) {
        const CQoTipInfo* shape = src.m_Table.GetAt(i);
        // Goes straight into the table and not through Add, so numbers and order stay as they are
        // in the source.
        m_Table.Add(shape->GetNo(), NewEntryCopy(GetFig(), *shape, &FigServices::NewTipInfo));
    }
}

const char* CQoTipInfoCtrl::GetSysTipName(int number) {
    if (number < 0 || number > 15) return nullptr;
    return CQoLocalResource::ToString(KernelExtensionModule(),
                                      kFirstNameText + static_cast<unsigned>(number));
}

const char* CQoTipInfoCtrl::GetTipName(int number) const {
    // The system name answers here even when a user shape is held under such a number.
    if (number >= 0 && number <= 15) return GetSysTipName(number);
    const CQoTipInfo* shape = GetTipInfo(number);
    return shape != nullptr ? shape->GetName() : nullptr;
}

int CQoTipInfoCtrl::GetTipKind(int number) const {
    // The two kind codes pass through, so a caller may hand in a kind as well as a number.
    if (number == -1 || number == -2) return number;
    if (number >= 1 && number <= 15) return kSysKind[number];
    const CQoTipInfo* shape = GetTipInfo(number);
    if (shape == nullptr) return 0;
    return shape->IsKindCircle() ? -2 : -1;
}

int CQoTipInfoCtrl::TipUsed(int number) const {
    if (number < 1) return 1;
    // Bit n - 1 belongs to system shape n, so number 5 reads bit 4. User shapes answer from their
    // own kSelUsed flag, not from kUsed.
    if (number <= 15) return (m_Header.SysUsed >> (number - 1)) & 1;
    const CQoTipInfo* shape = GetTipInfo(number);
    return shape != nullptr ? shape->IsSelUsed() : 0;
}

void CQoTipInfoCtrl::GetTipSize(DSize* out) const {
    if (out == nullptr) return;
    out->cx = m_Header.ArrowX;
    out->cy = m_Header.ArrowY;
}

int CQoTipInfoCtrl::SetTipSize(const DSize* size, int rescale) {
    if (size == nullptr || ZERO(size->cx) || ZERO(size->cy)) return 0;
    // A table whose header was never set has nothing to scale from.
    if (rescale && !ZERO(m_Header.ArrowX) && !ZERO(m_Header.ArrowY)) {
        // Worked out before the header takes the new size. From 10 x 5 to 20 x 5 the factors are 2
        // and 1, so (3, 4) becomes (6, 4); zooming about the origin leaves the anchor in place.
        const DPoint scale{size->cx / m_Header.ArrowX, size->cy / m_Header.ArrowY};
        const DPoint origin{0, 0};
        for (int i = 0; i < static_cast<int>(GetCount()); ++i)
            if (m_Table.GetAt(i)->IsKindArrow()) m_Table.GetAt(i)->Zoom(&origin, &scale);
    }
    m_Header.ArrowX = static_cast<float>(size->cx);
    m_Header.ArrowY = static_cast<float>(size->cy);
    return 1;
}

int CQoTipInfoCtrl::SetTipSize(double size, int rescale) {
    if (ZERO(size)) return 0;
    if (rescale && !ZERO(m_Header.Circle)) {
        // One factor for both directions keeps the proportions: from 5 to 10 the point (5, -6)
        // becomes (10, -12).
        const DPoint scale{size / m_Header.Circle, size / m_Header.Circle};
        const DPoint origin{0, 0};
        for (int i = 0; i < static_cast<int>(GetCount()); ++i)
            if (m_Table.GetAt(i)->IsKindCircle()) m_Table.GetAt(i)->Zoom(&origin, &scale);
    }
    m_Header.Circle = static_cast<float>(size);
    return 1;
}

void CQoTipInfoCtrl::Serialize(CArchive& ar) {
    // A figure of data version 0 or 1 keeps its line-end settings inside its settings block
    // and has no block of its own; the upgrade moves them into the table.
    const CQoFigInt* settings = GetFigInt();
    // Without a settings object the block is taken to be there.
    const bool hasBlock = settings == nullptr || settings->GetVersion(1) >= 2;
    // Comes before the block test, so reading an old figure ends with an empty table and not with
    // the shapes held before.
    if (!ar.IsStoring()) Remove(-1);
    if (!hasBlock) return;
    if (ar.IsStoring()) {
        ar << CString(kCtrlTag) << kVersion;
        // Written as raw bytes, so the packed layout of QoTipHeader is the stored format.
        ar.Write(&m_Header, sizeof m_Header);
        ar << static_cast<std::int32_t>(GetCount());
        for (int i = 0; i < static_cast<int>(GetCount()); ++i) m_Table.GetAt(i)->Serialize(ar);
        return;
    }
    qo_table_archive::ExpectTag(ar, kCtrlTag, "CQoTipInfoCtrl");
    qo_table_archive::ExpectVersion(ar, kVersion, kVersion, "CQoTipInfoCtrl");
    qo_table_archive::ReadFixed(ar, &m_Header, sizeof m_Header, "CQoTipInfoCtrl",
                                CArchiveException::badIndex);
    std::int32_t count = 0;
    ar >> count;
    qo_numbered_table::ReadRecords(m_Table, count, [&] {
        // Read whole into a temporary, so a record that fails halfway adds nothing.
        CQoTipInfo read;
        read.Serialize(ar);
        ClearParams(read);
        // A name or number already held drops the record; one outside 1 to 63 gets a free
        // number from 16 on.
        Add(read, read.GetNo());
    });
}
