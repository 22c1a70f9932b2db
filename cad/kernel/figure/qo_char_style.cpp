/*
 * Holds text styles and the figure's numbered table of them, copies them selectively, and stores
 * and loads them. A style's use flags decide which attributes pass through CopySelected and which
 * ones IsEqual compares in their selective forms. The table owns its entries and keys them by the
 * number each style carries, so every path that adds or replaces an entry keeps key and style
 * number equal. The two active styles are held as positions, not numbers; they may outlive their
 * entry and are therefore checked whenever they are read. Loading empties the table first and goes
 * record by record through the style's own Serialize.
 */
#include "cad/kernel/figure/qo_char_style.h"
#include "cad/kernel/figure/qo_fig.h"

#include <cmath>
#include <cstring>

#include "cad/kernel/util/qo_table_archive.h"
#include "platform/mfc/archive.h"
#include "platform/mfc/exceptions.h"

VT_IMPLEMENT_SERIAL(CQoCharStyle, CObject, 1)
VT_IMPLEMENT_SERIAL(CQoCharStyleCtrl, CQoFigEntity, 1)

namespace {

constexpr const char* kStyleTag = "@CharStyle@";
constexpr const char* kCtrlTag = "@CharStyleCtrl@";
constexpr std::uint32_t kStyleVersion = 2;
constexpr std::uint32_t kCtrlVersion = 1;
constexpr int kLowestNo = 1;
constexpr int kHighestNo = 255;

// Strictly less than, so 20.0 and 20.0009 are equal and 20.0 and 20.002 are not.
bool Near(double a, double b) { return std::fabs(a - b) < 0.001; }

// Copies the attributes whose use bits are set; bit 0 of Option alone for the direction.
void CopySelected(const ChrInfo& from, ChrInfo& to, std::uint32_t use, bool withHLine) {
    // A target field whose bit is clear is left untouched, so the caller must pass an initialised
    // target.
    if (use & CQoCharStyle::kPen) to.Attr.Pen = from.Attr.Pen;
    if (use & CQoCharStyle::kColor) to.Attr.ColorNo = from.Attr.ColorNo;
    if (use & CQoCharStyle::kVBase) to.Attr.Vbase = from.Attr.Vbase;
    if (use & CQoCharStyle::kHBase) to.Attr.Hbase = from.Attr.Hbase;
    if (use & CQoCharStyle::kFont) to.Attr.FontNo = from.Attr.FontNo;
    // Only reading out of a style passes withHLine as true; writing into a style keeps its own
    // Hline even when kHLine is set.
    if (withHLine && (use & CQoCharStyle::kHLine)) to.Attr.Hline = from.Attr.Hline;
    // The other seven bits of Option belong to the target: 0xFE with a source of 0x01 gives 0xFF,
    // and with a source of 0x00 stays 0xFE.
    if (use & CQoCharStyle::kDir)
        to.Attr.Option = static_cast<std::uint8_t>((to.Attr.Option & ~1u) | (from.Attr.Option & 1u));
    if (use & CQoCharStyle::kHeight) to.Height = from.Height;
    if (use & CQoCharStyle::kWidth) to.Width = from.Width;
    if (use & CQoCharStyle::kDist) to.Space = from.Space;
    if (use & CQoCharStyle::kSlope) to.Slope = from.Slope;
    if (use & CQoCharStyle::kSlant) to.Slant = from.Slant;
    if (use & CQoCharStyle::kLineDist) to.LineSpace = from.LineSpace;
}

}  // namespace

// ---- CQoCharStyle ----

CQoCharStyle::CQoCharStyle() = default;

// The reserve bytes are not copied; they keep the zeros of their initialiser. The used count does
// travel with the copy.
CQoCharStyle::CQoCharStyle(const CQoCharStyle& other)
    : CObject(other),
      m_strName(other.m_strName),
      m_wNo(other.m_wNo),
      m_dwAttr(other.m_dwAttr),
      m_Info(other.m_Info),
      m_dwUsed(other.m_dwUsed) {}

CQoCharStyle& CQoCharStyle::operator=(const CQoCharStyle& other) {
    if (this == &other) return *this;
    m_strName = other.m_strName;
    m_wNo = other.m_wNo;
    // Number and used count are overwritten too, so a caller replacing a table entry has to put
    // the number back, as SetStyle does.
    m_dwAttr = other.m_dwAttr;
    m_Info = other.m_Info;
    m_dwUsed = other.m_dwUsed;
    std::memset(m_Reserve, 0, sizeof(m_Reserve));
    return *this;
}

int CQoCharStyle::SetName(const char* name) {
    if (name == nullptr || *name == '\0') return 0;
    m_strName = name;
    return 1;
}

int CQoCharStyle::GetChrInfo(ChrInfo* out, int selective) const {
    if (out == nullptr) return 0;
    // The full form ignores the flags and brings everything, Hline and all bits of Option
    // included.
    if (selective)
        CopySelected(m_Info, *out, m_dwAttr, true);
    else
        *out = m_Info;
    return 1;
}

int CQoCharStyle::SetChrInfo(const ChrInfo* in, int selective) {
    if (in == nullptr) return 0;
    if (selective)
        CopySelected(*in, m_Info, m_dwAttr, false);
    else
        m_Info = *in;
    return 1;
}

int CQoCharStyle::IsEqual(const ChrInfo* info, int selective) const {
    if (info == nullptr) return 0;
    // An all-ones mask makes the full comparison run through the same tests as the selective one.
    const std::uint32_t use = selective ? m_dwAttr : 0xFFFFFFFFu;
    const ChrInfo& a = m_Info;
    const ChrInfo& b = *info;
    if ((use & kPen) && a.Attr.Pen != b.Attr.Pen) return 0;
    if ((use & kColor) && a.Attr.ColorNo != b.Attr.ColorNo) return 0;
    if ((use & kVBase) && a.Attr.Vbase != b.Attr.Vbase) return 0;
    if ((use & kHBase) && a.Attr.Hbase != b.Attr.Hbase) return 0;
    if ((use & kFont) && a.Attr.FontNo != b.Attr.FontNo) return 0;
    // The exclusive or leaves only differing bits, and the mask keeps bit 0; other bits of Option
    // never make two styles unequal, not even in the full form.
    if ((use & kDir) && ((a.Attr.Option ^ b.Attr.Option) & 1u) != 0) return 0;
    if ((use & kHeight) && !Near(a.Height, b.Height)) return 0;
    if ((use & kWidth) && !Near(a.Width, b.Width)) return 0;
    if ((use & kDist) && !Near(a.Space, b.Space)) return 0;
    if ((use & kSlope) && !Near(a.Slope, b.Slope)) return 0;
    if ((use & kSlant) && !Near(a.Slant, b.Slant)) return 0;
    if ((use & kLineDist) && !Near(a.LineSpace, b.LineSpace)) return 0;
    return 1;
}

void CQoCharStyle::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        std::memset(m_Reserve, 0, sizeof(m_Reserve));
        // The used count is not part of the record, so a freshly built style that is loaded has a
        // count of 0.
        ar << CString(kStyleTag) << kStyleVersion << m_strName << m_wNo << m_dwAttr;
        // The structure goes out as raw memory, so its layout is the file format: a changed field
        // needs a new version and a reading branch for the old one.
        ar.Write(&m_Info, sizeof(m_Info));
        ar.Write(m_Reserve, sizeof(m_Reserve));
        return;
    }
    qo_table_archive::ExpectTag(ar, kStyleTag, "CQoCharStyle");
    std::uint32_t version = 0;
    ar >> version >> m_strName >> m_wNo >> m_dwAttr;
    if (version == kStyleVersion) {
        ar.EnsureRead(&m_Info, sizeof(m_Info));
    } else {
        // The first form held the six measures as floats.
        float measure[6];
        // In this form the measures come first and the attribute bytes follow, so the order of the
        // two reads matters.
        ar.EnsureRead(measure, sizeof(measure));
        m_Info.Height = measure[0];
        m_Info.Width = measure[1];
        m_Info.Space = measure[2];
        m_Info.Slope = measure[3];
        m_Info.Slant = measure[4];
        m_Info.LineSpace = measure[5];
        ar.EnsureRead(&m_Info.Attr, sizeof(m_Info.Attr));
    }
    // The reserve has to be read even though its content is dropped; otherwise the next record
    // would start 16 bytes too early.
    ar.EnsureRead(m_Reserve, sizeof(m_Reserve));
    std::memset(m_Reserve, 0, sizeof(m_Reserve));
}

// ---- CQoCharStyleCtrl ----

CQoCharStyleCtrl::CQoCharStyleCtrl(const CQoCharStyleCtrl& other) : CQoFigEntity(other) {
    Copy(other);
}

CQoCharStyleCtrl& CQoCharStyleCtrl::operator=(const CQoCharStyleCtrl& other) {
    if (this != &other) Copy(other);
    return *this;
}

CQoCharStyleCtrl::~CQoCharStyleCtrl() {
    m_Table.SetOwning(1);
    m_Table.RemoveAll();
}

// A missing entry is a null result, so -1 from GetIndex can be passed straight in; GetStyle and
// the active index calls rely on that.
CQoCharStyle* CQoCharStyleCtrl::GetAt(int index) const {
    return index >= 0 && index < GetCount() ? m_Table.GetAt(index) : nullptr;
}

CQoCharStyle& CQoCharStyleCtrl::operator[](int index) {
    CQoCharStyle* style = m_Table.GetAt(index);
    if (style == nullptr) throw CInvalidArgException();
    return *style;
}

int CQoCharStyleCtrl::GetIndex(const char* name) const {
    if (name == nullptr) return -1;
    // A linear search with an exact, case-sensitive match; the first hit wins.
    for (int i = 0; i < GetCount(); ++i)
        if (std::strcmp(m_Table.GetAt(i)->GetName(), name) == 0) return i;
    return -1;
}

int CQoCharStyleCtrl::GetIndex(int number) const {
    return static_cast<int>(m_Table.GetIndexOfNo(number));
}

CQoCharStyle* CQoCharStyleCtrl::GetStyle(const char* name) const { return GetAt(GetIndex(name)); }

CQoCharStyle* CQoCharStyleCtrl::GetStyle(std::uint16_t number) const {
    return GetAt(GetIndex(static_cast<int>(number)));
}

// The held index is checked against the present table, because Remove does not adjust it. With
// entries 0 to 2 and index 1 active, removing entry 0 makes the former entry 2 the active one;
// removing all gives -1.
int CQoCharStyleCtrl::GetActiveIndex(int dimension) const {
    const int index = dimension ? m_nActiveDim : m_nActive;
    return GetAt(index) != nullptr ? index : -1;
}

// An index without an entry is refused with 0 and the former choice stays.
int CQoCharStyleCtrl::SetActiveIndex(int index, int dimension) {
    if (GetAt(index) == nullptr) return 0;
    (dimension ? m_nActiveDim : m_nActive) = index;
    return 1;
}

int CQoCharStyleCtrl::GetActiveNo(int dimension) const {
    const CQoCharStyle* style = GetAt(GetActiveIndex(dimension));
    return style != nullptr ? style->GetStyleNo() : -1;
}

// An unknown number becomes index -1, which SetActiveIndex refuses.
int CQoCharStyleCtrl::SetActiveNo(int number, int dimension) {
    return SetActiveIndex(GetIndex(number), dimension);
}

int CQoCharStyleCtrl::Add(const CQoCharStyle& style, int number) {
    if (GetIndex(style.GetName()) >= 0) return -1;
    // The cast turns -1 into a huge unsigned value, so one test catches negative numbers and those
    // above 255. Number 0 passes as an explicit request, although the search for a free number
    // starts at 1.
    if (static_cast<unsigned>(number) > kHighestNo) {
        if (!m_Table.GetFreeNo(kLowestNo, kHighestNo, &number)) return -1;
    } else if (m_Table.Lookup(number) != nullptr) {
        return -1;
    }
    auto* copy = NewEntryCopy(GetFig(), style, &FigServices::NewCharStyle);
    // The copy must carry the number it is filed under, because Remove, Copy and Serialize take
    // the key from the style itself.
    copy->m_wNo = static_cast<std::uint16_t>(number);
    const int index = static_cast<int>(m_Table.Add(number, copy));
    // An index that points at nothing takes the new entry: this covers the first style of a table
    // and the first one after a full removal. A valid choice is not moved.
    if (GetAt(m_nActive) == nullptr) m_nActive = index;
    if (GetAt(m_nActiveDim) == nullptr) m_nActiveDim = index;
    return index;
}

int CQoCharStyleCtrl::SetStyle(int number, const CQoCharStyle& style) {
    CQoCharStyle* entry = GetAt(GetIndex(number));
    if (entry == nullptr) return 0;
    // The assignment would bring in the number of the source and break the match with the table's
    // key.
    const std::uint16_t keep = entry->m_wNo;
    *entry = style;
    entry->m_wNo = keep;
    return 1;
}

// A negative index passes the range test even on an empty table, so emptying one twice still
// returns 1.
int CQoCharStyleCtrl::Remove(int index) {
    if (index >= GetCount()) return 0;
    m_Table.SetOwning(1);
    if (index < 0)
        m_Table.RemoveAll();
    else
        m_Table.RemoveAt(index, m_Table.GetAt(index)->GetStyleNo());
    return 1;
}

// Numbers move with their styles while the active indexes stay, so after a swap an active index on
// either position names the other style.
int CQoCharStyleCtrl::Swap(int a, int b) { return m_Table.Swap(a, b); }

int CQoCharStyleCtrl::Copy(const CQoCharStyleCtrl& src) {
    // Without this return Remove(-1) would empty the source before it is read.
    if (this == &src) return 1;
    CQoFigEntity::operator=(src);
    Remove(-1);
    for (int i = 0; i < src.GetCount(); ++i) {
        const CQoCharStyle* style = src.m_Table.GetAt(i);
        // Entries go in under their own numbers and in source order, past the checks of Add, so
        // gaps in the numbering survive.
        m_Table.Add(style->GetStyleNo(), NewEntryCopy(GetFig(), *style, &FigServices::NewCharStyle));
    }
    m_nActive = src.m_nActive;
    m_nActiveDim = src.m_nActiveDim;
    return 1;
}

void CQoCharStyleCtrl::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        // The active indexes are written as held, even when they point at nothing.
        ar << CString(kCtrlTag) << kCtrlVersion << static_cast<std::int32_t>(GetCount())
           << m_nActive << m_nActiveDim;
        for (int i = 0; i < GetCount(); ++i) m_Table.GetAt(i)->Serialize(ar);
        return;
    }
    qo_table_archive::ExpectTag(ar, kCtrlTag, "CQoCharStyleCtrl");
    std::uint32_t version = 0;
    ar >> version;
    // Tag and version are checked before the table is emptied, so a block of another kind or
    // version leaves the present styles in place.
    if (version != kCtrlVersion)
        throw CArchiveException(CArchiveException::badSchema, "CQoCharStyleCtrl");
    Remove(-1);
    std::int32_t count = 0;
    ar >> count >> m_nActive >> m_nActiveDim;
    // A damaged record must not pass for an empty table (a save would then drop every
    // style): the table is emptied and the load fails with the record's exception.
    try {
        for (std::int32_t i = 0; i < count; ++i) {
            // Each record is read into a fresh local style first, so one that fails halfway never
            // reaches the table.
            CQoCharStyle read;
            read.Serialize(ar);
            m_Table.Add(read.GetStyleNo(), NewEntryCopy(GetFig(), read, &FigServices::NewCharStyle));
        }
    } catch (...) {
        // The active indexes just read stay behind, but with no entries GetActiveIndex answers -1
        // for both.
        Remove(-1);
        throw;
    }
}
