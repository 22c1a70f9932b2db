/*
 * Keeps a figure's numbered table of line styles and turns them into the bit patterns a drawing
 * surface draws with. CQoLineStyle holds one dash pattern in millimetres; CQoLineStyleCtrl holds
 * its own copies of such styles, found by index, name or number. Entries come in through Add,
 * which SetDefault and the reading side of Serialize also use, or through Copy. An entry's own
 * number has to agree with the number the table files it under. UpdateGdi reads the table and
 * writes to the surface, so a changed style reaches the surface's slots with the next UpdateGdi.
 */
#include "cad/kernel/figure/qo_line_style.h"
#include "cad/kernel/figure/qo_fig.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "cad/kernel/figure/fig_views.h"
#include "cad/kernel/figure/qo_fig_ctrl.h"
#include "cad/kernel/figure/qo_numbered_table.h"
#include "cad/kernel/util/local_resource.h"
#include "cad/kernel/util/qo_table_archive.h"
#include "platform/mfc/archive.h"

VT_IMPLEMENT_SERIAL(CQoLineStyle, CObject, 1)
VT_IMPLEMENT_SERIAL(CQoLineStyleCtrl, CQoFigEntity, 1)

namespace {

constexpr const char* kStyleTag = "@LineStyle@";
constexpr const char* kCtrlTag = "@LineStyleCtrl@";
// One number serves the block and its records. Reading passes it as both limits, so raising it
// alone would refuse files written with 1.
constexpr std::uint32_t kVersion = 1;
// Matches the 256 slots UpdateGdi fills, 0 to 255: a style's number is also its slot.
constexpr int kHighestNo = 255;
// Text ids run on from here by style number, so style 5 takes its name from 5045.
constexpr unsigned kFirstNameText = 5040;
constexpr int kMaxBits = 2048;

// The dots of a dash or gap: length x scale + 0.5, truncated toward zero. A file's
// lengths are any float: the dots are held to 2^40 either way (a pattern stops at 2048
// bits of at most 32 dots) and NaN counts as 0, so that the sums stay exact integers.
std::int64_t PitchDots(float length, double dotsPerMm) {
    // 3 mm at 3.78 dots per mm is 11.84 and gives 11 dots; 1 mm is 4.28 and gives 4.
    const double dots = length * dotsPerMm + 0.5;
    // Tested before the clamp, which would let NaN through to a cast that is undefined for it.
    if (std::isnan(dots)) return 0;
    constexpr double kLimit = static_cast<double>(std::int64_t{1} << 40);
    return static_cast<std::int64_t>(std::clamp(dots, -kLimit, kLimit));
}

// Bit i of a device style's pattern (see QoGdiStyle).
void PatternBitOn(std::uint32_t* pattern, int i) {
    // Bit 37 is bit 5 of word 1: 37 >> 5 is 1 and 37 & 31 is 5.
    pattern[i >> 5] |= 1u << (i & 31);
}

std::uint16_t NumberOf(const CQoLineStyle& style) {
    return style.GetStyleNo();
}

}  // namespace

// ---- CQoLineStyle ----

CQoLineStyle::CQoLineStyle(const CQoLineStyle& other)
    : CObject(other),
      m_strName(other.m_strName),
      m_wNo(other.m_wNo),
      m_dwFlags(other.m_dwFlags),
      m_Pitch(other.m_Pitch),
      m_wBaseNo(other.m_wBaseNo),
      m_dwUsed(other.m_dwUsed) {}

// Takes the number along with the rest, so a caller that overwrites a table entry has to put the
// entry's own number back, as SetStyle does.
CQoLineStyle& CQoLineStyle::operator=(const CQoLineStyle& other) {
    m_strName = other.m_strName;
    m_wNo = other.m_wNo;
    m_dwFlags = other.m_dwFlags;
    m_Pitch = other.m_Pitch;
    m_wBaseNo = other.m_wBaseNo;
    m_dwUsed = other.m_dwUsed;
    return *this;
}

int CQoLineStyle::SetName(const char* name) {
    if (name == nullptr || *name == 0) return 0;
    m_strName = name;
    return 1;
}

// A system style ignores its stored base: SetDefault leaves that at 0, yet style 3 answers 3.
// Style 20 with base 4 answers 4, with base 9 it answers 0.
std::uint16_t CQoLineStyle::GetBaseNo() const {
    if (m_wNo <= kLastSystemNo) return m_wNo;
    return m_wBaseNo <= kLastSystemNo ? m_wBaseNo : 0;
}

const char* CQoLineStyle::GetBaseName(std::uint16_t base) {
    if (base > kLastSystemNo) return "";
    return CQoLocalResource::ToString(KernelExtensionModule(), kFirstNameText + base);
}

// Copies the whole struct, so pairs past Count come along with whatever they last held.
int CQoLineStyle::GetPitch(LinePitch* out) const {
    if (out == nullptr) return 0;
    *out = m_Pitch;
    return 1;
}

void CQoLineStyle::SetPitch(const LinePitch* in) {
    if (in == nullptr) {
        m_Pitch.Count = 0;
        return;
    }
    // Held to 8 before the copy, because Count also sets how many bytes are copied. A Count of 12
    // copies 8 pairs.
    m_Pitch.Count = std::min<std::uint8_t>(in->Count, 8);
    std::memcpy(m_Pitch.Pair, in->Pair, sizeof m_Pitch.Pair[0] * m_Pitch.Count);
}

// A pair breaks the line only when both its dash and its gap are above 0, so {3, 0} {1, 0} is
// solid. The bound of 8 is needed because Count can be written directly through the LinePitch
// pointer.
int CQoLineStyle::IsSolid() const {
    for (int i = 0; i < m_Pitch.Count && i < 8; ++i)
        if (m_Pitch.Pair[i].Dash > 0 && m_Pitch.Pair[i].Gap > 0) return 0;
    return 1;
}

// Switching on counts calls, switching off forgets them all: two calls with 1 give a count of 2,
// and one call with 0 brings it back to 0.
void CQoLineStyle::SetUsed(int on) {
    if (on) {
        m_dwFlags |= kUsed;
        ++m_dwUsed;
    } else {
        m_dwFlags &= ~kUsed;
        m_dwUsed = 0;
    }
}

// Both branches must keep the same field order. The pitch goes out as raw bytes, including pairs
// past Count. The used flag travels within the flags although the count does not.
void CQoLineStyle::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        ar << CString(kStyleTag) << kVersion << m_strName << m_wNo << m_dwFlags;
        ar.Write(&m_Pitch, sizeof m_Pitch);
        ar << m_wBaseNo;
        qo_table_archive::WriteReserved(ar, sizeof m_Reserve);
        return;
    }
    qo_table_archive::ExpectTag(ar, kStyleTag, "CQoLineStyle");
    qo_table_archive::ExpectVersion(ar, kVersion, kVersion, "CQoLineStyle");
    ar >> m_strName >> m_wNo >> m_dwFlags;
    qo_table_archive::ReadFixed(ar, &m_Pitch, sizeof m_Pitch, "CQoLineStyle");
    // The count byte comes from the file unchecked; 9 is read as 8 so that later loops stay within
    // Pair.
    m_Pitch.Count = std::min<std::uint8_t>(m_Pitch.Count, 8);
    ar >> m_wBaseNo;
    qo_table_archive::ReadReserved(ar, sizeof m_Reserve, "CQoLineStyle");
}

// ---- CQoLineStyleCtrl ----

CQoLineStyleCtrl::CQoLineStyleCtrl(const CQoLineStyleCtrl& other) : CQoFigEntity(other) {
    Copy(other);
}

CQoLineStyleCtrl& CQoLineStyleCtrl::operator=(const CQoLineStyleCtrl& other) {
    Copy(other);
    return *this;
}

void CQoLineStyleCtrl::SetDefault() {
    // The row index is the style number; each row lists dash and gap in turn, so {3, 1} is 3 mm on
    // and 1 mm off.
    static const struct {
        std::uint8_t count;
        float pairs[8];
    } kPitches[] = {
        {0, {}},
        {1, {3, 1}},
        {1, {1, 3}},
        {2, {6, 0.5f, 0.5f, 0.5f}},
        {3, {6, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f}},
        {4, {6, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f}},
        {1, {0.25f, 2}},
    };
    // Has to come first: Add refuses names and numbers still held, and its result is not looked at
    // below.
    Remove(-1);
    for (std::uint16_t no = 0; no <= CQoLineStyle::kLastSystemNo; ++no) {
        CQoLineStyle style;
        style.SetName(CQoLineStyle::GetBaseName(no));
        style.m_Pitch.Count = kPitches[no].count;
        for (int i = 0; i < kPitches[no].count; ++i) {
            style.m_Pitch.Pair[i].Dash = kPitches[no].pairs[2 * i];
            style.m_Pitch.Pair[i].Gap = kPitches[no].pairs[2 * i + 1];
        }
        Add(style, no);
    }
}

CQoLineStyle* CQoLineStyleCtrl::GetAt(int index) const {
    return qo_numbered_table::At(m_Table, index);
}

CQoLineStyle& CQoLineStyleCtrl::operator[](int index) {
    return qo_numbered_table::Ref(m_Table, index);
}

int CQoLineStyleCtrl::GetIndex(const char* name) const {
    return qo_numbered_table::IndexOfName(m_Table, name);
}

int CQoLineStyleCtrl::GetIndex(int number) const {
    return static_cast<int>(m_Table.GetIndexOfNo(number));
}

CQoLineStyle* CQoLineStyleCtrl::GetStyle(const char* name) const {
    return GetAt(GetIndex(name));
}

CQoLineStyle* CQoLineStyleCtrl::GetStyle(std::uint16_t number) const {
    return GetAt(GetIndex(static_cast<int>(number)));
}

// Both refusals come before the copy is made, so a failed Add leaves the table as it was.
// TakeNumber may replace number, and the value it leaves is the one used from there on.
int CQoLineStyleCtrl::Add(const CQoLineStyle& style, int number) {
    if (GetIndex(style.GetName()) >= 0) return -1;
    if (!qo_numbered_table::TakeNumber(m_Table, &number, 0, kHighestNo)) return -1;
    auto* copy = NewEntryCopy(GetFig(), style, &FigServices::NewLineStyle);
    // The copy still carries the number of the style passed in; it must get the one it is filed
    // under, since GetStyleNo later picks the surface slot.
    copy->m_wNo = static_cast<std::uint16_t>(number);
    return static_cast<int>(m_Table.Add(number, copy));
}

int CQoLineStyleCtrl::SetStyle(int number, const CQoLineStyle& style) {
    // A number that is not held ends up as a null entry here, which gives the result 0.
    CQoLineStyle* entry = GetAt(GetIndex(number));
    if (entry == nullptr) return 0;
    const std::uint16_t keep = entry->m_wNo;
    *entry = style;
    entry->m_wNo = keep;
    return 1;
}

int CQoLineStyleCtrl::Remove(int index) {
    return qo_numbered_table::Remove(m_Table, index, NumberOf);
}

int CQoLineStyleCtrl::Swap(int a, int b) {
    return m_Table.Swap(a, b);
}

void CQoLineStyleCtrl::Copy(const CQoLineStyleCtrl& src) {
    // Without this a copy onto itself would empty the table before reading from it.
    if (this == &src) return;
    CQoFigEntity::operator=(src);
    Remove(-1);
    for (int i = 0; i < src.GetCount(); ++i) {
        const CQoLineStyle* style = src.m_Table.GetAt(i);
        // Entries go in directly under their own numbers and in the source's order, without Add's
        // name search or choice of number.
        m_Table.Add(style->GetStyleNo(), NewEntryCopy(GetFig(), *style, &FigServices::NewLineStyle));
    }
}

int CQoLineStyleCtrl::UpdateGdi(FigGdi* gdi, double dotsPerMm) const {
    if (gdi == nullptr) return 0;
    // Without a scale the lines are drawn at the figure's screen resolution.
    if (!(dotsPerMm > 0)) {
        const CQoFigInt* settings = GetFigInt();
        dotsPerMm = settings != nullptr ? settings->GetDisplayFactor() : 0.0;
    }
    // Written as a negated comparison so that NaN is refused too. Both refusals come before the
    // first call on the surface, whose slots then stay as they were.
    if (!(dotsPerMm > 0)) return 0;
    gdi->FlushGdi();
    // Slots without a style must be reset as well, or a removed style's pattern would stay behind.
    for (int slot = 0; slot < 256; ++slot) gdi->SetGdiPatternStyle(slot, 0xFFFFFFFFu, 1, 0);
    for (int i = 0; i < GetCount(); ++i) {
        const CQoLineStyle& style = *m_Table.GetAt(i);
        const LinePitch& pitch = style.m_Pitch;
        const int pairs = std::min<int>(pitch.Count, 8);
        std::int64_t dash[8], gap[8], total = 0;
        for (int p = 0; p < pairs; ++p) {
            // A dash gets at least one dot, while a gap may come out as 0 or negative and then
            // adds no bits.
            dash[p] = std::max<std::int64_t>(1, PitchDots(pitch.Pair[p].Dash, dotsPerMm));
            gap[p] = PitchDots(pitch.Pair[p].Gap, dotsPerMm);
            total += dash[p] + gap[p];
        }
        // Dots per pattern bit. 4000 + 2000 dots give 6000 / 2048 = 2, so the dash becomes 2000
        // bits. The division rounds down, so a pattern can still exceed 2048 bits and the loops
        // below have to stop it there.
        const std::int64_t unit = std::max<std::int64_t>(1, total / kMaxBits);
        QoGdiStyle record{};
        // The surface holds the unit to 1 to 32 itself.
        record.nPitch = static_cast<int>(std::min<std::int64_t>(unit, INT32_MAX));
        int bits = 0;
        for (int p = 0; p < pairs && bits < kMaxBits; ++p) {
            for (std::int64_t n = std::max<std::int64_t>(1, dash[p] / unit); n > 0 && bits < kMaxBits; --n)
                PatternBitOn(record.dwPattern, bits++);
            // The record starts zeroed, so gap bits need only be counted.
            for (std::int64_t n = gap[p] / unit; n > 0 && bits < kMaxBits; --n) ++bits;
        }
        record.nBits = bits;
        // Reached only by a style without pairs, since a first dash sets at least one bit; it is
        // drawn as 32 set bits.
        if (bits == 0) {
            record.nBits = 32;
            record.nPitch = 1;
            record.dwPattern[0] = 0xFFFFFFFFu;
        }
        gdi->SetGdiStyle(style.GetStyleNo(), &record);
    }
    return 1;
}

void CQoLineStyleCtrl::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        ar << CString(kCtrlTag) << kVersion << static_cast<std::int32_t>(GetCount());
        for (int i = 0; i < GetCount(); ++i) m_Table.GetAt(i)->Serialize(ar);
        return;
    }
    qo_table_archive::ExpectTag(ar, kCtrlTag, "CQoLineStyleCtrl");
    qo_table_archive::ExpectVersion(ar, kVersion, kVersion, "CQoLineStyleCtrl");
    // Emptied before reading, since Add would drop records whose name or number the old entries
    // still held.
    Remove(-1);
    std::int32_t count = 0;
    ar >> count;
    qo_numbered_table::ReadRecords(m_Table, count, [&] {
        // A fresh style for each record, so that the used count, which is not read, starts at 0.
        CQoLineStyle read;
        read.Serialize(ar);
        // A name or number already held drops the record; one above 255 gets a free number.
        Add(read, read.GetStyleNo());
    });
}
