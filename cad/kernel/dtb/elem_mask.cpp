/*
 * Decides whether an element record passes a filter made of bit words, 256-bit sets, two lists of
 * name patterns and an optional test function. The filter is held twice: records are tested
 * against m_Mask and its lists, while m_Init is what the mask operators clip their results to. An
 * init argument tells setters and queries whether the initial half is concerned. Test goes from
 * condition bits through process name, node name or kind, and attributes to the test function, and
 * stops at the first refusal.
 */
#include "cad/kernel/dtb/elem_mask.h"

#include <cstring>

#include "cad/kernel/calc/angles.h"
#include "cad/kernel/calc/dtb_etype.h"
#include "cad/kernel/calc/dtb_record.h"
#include "cad/kernel/dtb/dtb_record_object.h"
#include "platform/text/text.h"

namespace {

// Combine treats the whole mask as an array of 32-bit words, so ElemMask must stay a plain struct
// whose size is a multiple of 4; otherwise the copies into wa and wb would not fit.
constexpr std::size_t kWords = sizeof(ElemMask) / 4;

// The pattern of each node kind, in the order Grp, Sym, Hat, Pic, Dim, Fig, Uni.
constexpr const char* kNodePatterns[7] = {
    "BaseModule::Group::*",   "BaseModule::Symbol::*",    "BaseModule::Hatching::*",
    "BaseModule::Picture::*", "BaseModule::Dimension::*", "BaseModule::Figure::*",
    "BaseModule::Union::*",
};

// Element condition bits that the mask's Condition must admit.
constexpr std::uint32_t kTestedConditions[] = {0x02, 0x10, 0x20, 0x40};

// Applies op word by word, so a word added to ElemMask takes part without a change here. The
// copies in and out avoid reading the struct through a pointer of another type.
template <class Op>
ElemMask Combine(const ElemMask& a, const ElemMask& b, Op op) {
    std::uint32_t wa[kWords];
    std::uint32_t wb[kWords];
    std::memcpy(wa, &a, sizeof a);
    std::memcpy(wb, &b, sizeof b);
    for (std::size_t i = 0; i < kWords; ++i) wa[i] = op(wa[i], wb[i]);
    ElemMask out;
    std::memcpy(&out, wa, sizeof out);
    return out;
}

ElemMask And(const ElemMask& a, const ElemMask& b) {
    return Combine(a, b, [](std::uint32_t x, std::uint32_t y) { return x & y; });
}

// Empties the target first, so the two lists must not be the same object.
void CopyList(CStringList& to, const CStringList& from) {
    to.RemoveAll();
    for (POSITION p = from.GetHeadPosition(); p != nullptr;) to.AddTail(from.GetNext(p));
}

// Removes every entry that the other list does not hold by exact text.
void KeepCommon(CStringList& list, const CStringList& other) {
    for (POSITION p = list.GetHeadPosition(); p != nullptr;) {
        // GetNext moves p on before the entry at the old position is removed, so the walk never
        // stands on a deleted node. The reference s is into that node and must not be used after
        // RemoveAt.
        const POSITION at = p;
        const CString& s = list.GetNext(p);
        if (other.Find(s) == nullptr) list.RemoveAt(at);
    }
}

int AnyMatches(const CStringList& list, const char* name) {
    for (POSITION p = list.GetHeadPosition(); p != nullptr;) {
        if (CQoElemMask::NodeNameCmpw(list.GetNext(p), name) == 0) return 1;
    }
    return 0;
}

// Keeps the list free of duplicates, which is why Remove can stop after one entry. Returns 1 only
// when the text was added.
int Append(CStringList& list, const char* text) {
    if (list.Find(text) != nullptr) return 0;
    list.AddTail(text);
    return 1;
}

int Remove(CStringList& list, const char* text) {
    const POSITION p = list.Find(text);
    if (p == nullptr) return 0;
    list.RemoveAt(p);
    return 1;
}

// The name part of a node record (its text buffer), empty when it has none.
const char* NodeName(const DtbRecord* rec) {
    return rec->Text.Ptr != nullptr && rec->Text.Length > 0 ? rec->Text.Ptr : "";
}

}  // namespace

CQoElemMask::CQoElemMask() = default;

CQoElemMask::CQoElemMask(const ElemMask& mask) : m_Init(mask), m_Mask(mask) {}

// CObject cannot be copied, so the base is default-constructed and the assignment fills in the
// members.
CQoElemMask::CQoElemMask(const CQoElemMask& other) : CObject() {
    *this = other;
}

CQoElemMask::~CQoElemMask() = default;

CQoElemMask& CQoElemMask::operator=(const CQoElemMask& other) {
    // Without this test a self-assignment would lose the names, since CopyList clears its target
    // before reading the source.
    if (this == &other) return *this;
    m_Init = other.m_Init;
    m_Mask = other.m_Mask;
    CopyList(m_InitNodes, other.m_InitNodes);
    CopyList(m_InitProcs, other.m_InitProcs);
    CopyList(m_Nodes, other.m_Nodes);
    CopyList(m_Procs, other.m_Procs);
    m_pTestFunc = other.m_pTestFunc;
    m_lTestData = other.m_lTestData;
    return *this;
}

CQoElemMask& CQoElemMask::operator=(const ElemMask& mask) {
    m_Mask = And(m_Init, mask);
    return *this;
}

// Names survive only when both lists hold the same text; patterns are not matched against each
// other here. When both sides have the same test function, this object's data value stays.
CQoElemMask& CQoElemMask::operator&=(const CQoElemMask& other) {
    m_Mask = And(m_Init, And(m_Mask, other.m_Mask));
    KeepCommon(m_Nodes, other.m_Nodes);
    KeepCommon(m_Procs, other.m_Procs);
    if (m_pTestFunc != other.m_pTestFunc) {
        m_pTestFunc = nullptr;
        m_lTestData = 0;
    }
    return *this;
}

// Works on a copy, which keeps the lists and the test function, and clips last. With an initial
// word 0x0F and a current word 0x03, | 0x1C gives 0x1F and then 0x0F.
template <class Op>
CQoElemMask CQoElemMask::Combined(const ElemMask& mask, Op op) const {
    CQoElemMask out(*this);
    out.m_Mask = And(m_Init, Combine(m_Mask, mask, op));
    return out;
}

CQoElemMask CQoElemMask::operator&(const ElemMask& mask) const {
    return Combined(mask, [](std::uint32_t x, std::uint32_t y) { return x & y; });
}
CQoElemMask CQoElemMask::operator|(const ElemMask& mask) const {
    return Combined(mask, [](std::uint32_t x, std::uint32_t y) { return x | y; });
}
CQoElemMask CQoElemMask::operator^(const ElemMask& mask) const {
    return Combined(mask, [](std::uint32_t x, std::uint32_t y) { return x ^ y; });
}

ElemMask CQoElemMask::ElemMaskAnd(const ElemMask& a, const ElemMask& b) {
    return And(a, b);
}
ElemMask CQoElemMask::ElemMaskOr(const ElemMask& a, const ElemMask& b) {
    return Combine(a, b, [](std::uint32_t x, std::uint32_t y) { return x | y; });
}
ElemMask CQoElemMask::ElemMaskXor(const ElemMask& a, const ElemMask& b) {
    return Combine(a, b, [](std::uint32_t x, std::uint32_t y) { return x ^ y; });
}

ElemMaskTestFunc CQoElemMask::GetElemMaskTestFunc(long* data) const {
    if (data != nullptr) *data = m_lTestData;
    return m_pTestFunc;
}

void CQoElemMask::SetElemMaskTestFunc(ElemMaskTestFunc fn, long data) {
    m_pTestFunc = fn;
    m_lTestData = data;
}

// With init the value goes into both halves as given. Without it the value is cut to the initial
// word: 0x3C under an initial 0x0F is stored as 0x0C.
void CQoElemMask::SetWord(WordField f, std::uint32_t v, int init) {
    if (init != 0) {
        m_Init.*f = v;
        m_Mask.*f = v;
    } else {
        m_Mask.*f = v & m_Init.*f;
    }
}

void CQoElemMask::WordOn(WordField f, std::uint32_t v, int init) {
    m_Mask.*f |= v;
    if (init != 0) m_Init.*f |= v;
}

void CQoElemMask::WordOff(WordField f, std::uint32_t v, int init) {
    m_Mask.*f &= ~v;
    if (init != 0) m_Init.*f &= ~v;
}

void CQoElemMask::SetSet(SetField f, const std::uint32_t* bits, int init) {
    std::memcpy(m_Mask.*f, bits, sizeof(m_Mask.*f));
    if (init != 0) std::memcpy(m_Init.*f, bits, sizeof(m_Init.*f));
}

// The caller's buffer must have room for the whole set, as its full size is copied.
void CQoElemMask::GetSet(SetField f, std::uint32_t* out, int init) const {
    std::memcpy(out, Of(init).*f, sizeof(m_Mask.*f));
}

// Bit n is in word n / 32 at position n % 32: 37 is bit 5 of word 1. Numbers outside 0 to 255 are
// ignored, which keeps the index within the eight words.
void CQoElemMask::SetSetBit(std::uint32_t* set, int n, bool on) {
    if (n < 0 || n > 255) return;
    const std::uint32_t bit = 1u << (n % 32);
    std::uint32_t& w = set[n / 32];
    w = on ? (w | bit) : (w & ~bit);
}

void CQoElemMask::SetBit(SetField f, int n, bool on, int init) {
    SetSetBit(m_Mask.*f, n, on);
    if (init != 0) SetSetBit(m_Init.*f, n, on);
}

// A number outside 0 to 255 counts as not set, so Test refuses a record whose pen or colour is out
// of range.
int CQoElemMask::TestBit(const std::uint32_t* set, int n) {
    if (n < 0 || n > 255) return 0;
    return (set[n / 32] >> (n % 32)) & 1u;
}

int CQoElemMask::ApendNodeStr(const char* text, int init) {
    return Append(Nodes(init), text);
}
int CQoElemMask::DeleteNodeStr(const char* text, int init) {
    return Remove(Nodes(init), text);
}
int CQoElemMask::FindNodeStr(const char* text, int init) const {
    return Nodes(init).Find(text) != nullptr ? 1 : 0;
}
int CQoElemMask::ApendEntityProcStr(const char* text, int init) {
    return Append(Procs(init), text);
}
int CQoElemMask::DeleteEntityProcStr(const char* text, int init) {
    return Remove(Procs(init), text);
}
int CQoElemMask::FindEntityProcStr(const char* text, int init) const {
    return Procs(init).Find(text) != nullptr ? 1 : 0;
}

// The kind indexes kNodePatterns unchecked and must be 0 to 6; kind 2, for instance, adds the
// hatching pattern. Switching on a kind that is already on changes nothing.
void CQoElemMask::NodeKindOn(int kind, int init) {
    Append(m_Nodes, kNodePatterns[kind]);
    if (init != 0) Append(m_InitNodes, kNodePatterns[kind]);
}

void CQoElemMask::NodeKindOff(int kind, int init) {
    Remove(m_Nodes, kNodePatterns[kind]);
    if (init != 0) Remove(m_InitNodes, kNodePatterns[kind]);
}

// Looks for the pattern's exact text, so a different pattern that would match the same nodes does
// not count.
int CQoElemMask::NodeKindIn(int kind, int init) const {
    return FindNodeStr(kNodePatterns[kind], init);
}

void CQoElemMask::AllNodeON(int init) {
    for (int k = 0; k < 7; ++k) NodeKindOn(k, init);
}

void CQoElemMask::AllNodeOFF(int init) {
    m_Nodes.RemoveAll();
    if (init != 0) m_InitNodes.RemoveAll();
}

int CQoElemMask::TestNodeName(const char* name, int init) const {
    return AnyMatches(Nodes(init), name);
}

int CQoElemMask::TestEntityProcName(const char* name, int init) const {
    return AnyMatches(Procs(init), name);
}

void CQoElemMask::SetBitAllOn(int init) {
    SetEtype(0xFFFFFFFF, init);
    SetCondition(0xFFFFFFFF, init);
    SetPointStyle(0xFFFFFFFF, init);
    SetFont(0xFFFFFFFF, init);
    SetEtcStyle(0xFFFFFFFF, init);
    std::uint32_t all[8];
    std::memset(all, 0xFF, sizeof all);
    SetPen(all, init);
    SetColorNo(all, init);
    SetLineStyle(all, init);
    SetCharStyle(all, init);
    // The two lists work in opposite ways in Test: an empty process list lifts the process check,
    // but an empty node list refuses nodes while kMaskKinds is on. So the node patterns are put
    // back below.
    Nodes(init).RemoveAll();
    Procs(init).RemoveAll();
    SetCommonON(init);
    AllNodeON(init);
}

// The bits must be identical, and each initial node pattern must still be in the current list.
// Further current patterns, the process lists and the test function are not compared.
int CQoElemMask::CompInit() const {
    if (std::memcmp(&m_Init, &m_Mask, sizeof m_Mask) != 0) return 0;
    for (POSITION p = m_InitNodes.GetHeadPosition(); p != nullptr;) {
        if (m_Nodes.Find(m_InitNodes.GetNext(p)) == nullptr) return 0;
    }
    return 1;
}

// Returns 0 for a match. The end of the pattern ends the comparison, so "AB" also matches "ABC",
// and an empty pattern matches every name. A name that ends early differs from the next literal,
// so the walk does not pass its zero byte. "BaseModule::Symbol::*" matches
// "BaseModule::Symbol::A1", as the star runs to the end of the name.
int CQoElemMask::NodeNameCmpw(const char* pattern, const char* name) {
    const char* p = pattern;
    const char* n = name;
    while (*p != 0) {
        if (*p == '?') {
            if (*n == 0) return static_cast<signed char>(*p);  // nothing left to match
            // One '?' stands for one character, which is two bytes after a lead byte. The check of
            // n[1] keeps a lone lead byte at the end from carrying n past the zero.
            n += platform::text::IsLeadByte(*n) && n[1] != 0 ? 2 : 1;
            ++p;
            continue;
        }
        if (*p == '*') {
            while (*n != 0 && *n != ':') n += platform::text::IsLeadByte(*n) && n[1] != 0 ? 2 : 1;
            // A star matches at once when the name ends or reaches "::". At a single ':' both
            // sides continue behind their colon: "*:b" against "x:c" goes on to compare 'b' with
            // 'c' and fails.
            if (*n == 0 || n[1] == ':') return 0;
            p = std::strchr(p, ':');
            if (p == nullptr) return 0;
            ++p;
            ++n;
            continue;
        }
        if (*p != *n) return static_cast<signed char>(*p) - static_cast<signed char>(*n);
        ++p;
        ++n;
    }
    return 0;
}

int CQoElemMask::operator&(const CQoDtbRecord* rec) const {
    return Test(rec->GetDtbRecordPtr());
}

int CQoElemMask::Test(const DtbRecord* rec) const {
    const std::uint32_t cond = rec->Rec.Condition;
    // Only conditions the record has are checked; a mask bit that the record lacks does not refuse
    // it.
    for (const std::uint32_t bit : kTestedConditions) {
        if ((cond & bit) != 0 && (m_Mask.Condition & bit) == 0) return 0;
    }
    if (!m_Procs.IsEmpty()) {
        // The extended-attribute name fills all 32 bytes when it is that long.
        char name[kExAttrNameBytes + 1] = {};
        // A record without its own process is tested under an empty name, which a pattern such as
        // "*" still accepts.
        if ((cond & kElemEntityProc) != 0) std::memcpy(name, rec->ExAttrName, kExAttrNameBytes);
        if (TestEntityProcName(name, 0) == 0) return 0;
    }
    const std::uint16_t etype = rec->Rec.Etype;
    if ((m_Mask.EtcStyle & kMaskKinds) != 0) {
        // Nodes are judged by name and test function alone; level, Etype and attributes are not
        // looked at. With kMaskKinds off, a node skips this branch and its name is not tested.
        if (etype == kEtypeNode) {
            if (TestNodeName(NodeName(rec), 0) == 0) return 0;
            return m_pTestFunc == nullptr || m_pTestFunc(rec, m_lTestData) != 0 ? 1 : 0;
        }
        if (rec->Rec.Level == 0 && TestCommon(0) == 0) return 0;
        if ((etype & m_Mask.Etype) == 0) return 0;
    }
    const auto admits = [this](int pen, int color) {
        return TestBit(m_Mask.Pen, pen) != 0 && TestBit(m_Mask.ColorNo, color) != 0;
    };
    const auto line = [&](const LinAttr& a) {
        return admits(a.Pen, a.ColorNo) && TestBit(m_Mask.LineStyle, a.Style) != 0;
    };
    // Fullness is asked only when the switches tell apart full and partial curves.
    const auto curve = [&](bool filled, auto isFull) {
        if (filled && (m_Mask.EtcStyle & kMaskFilled) == 0) return false;
        const std::uint32_t both = kMaskArcPart | kMaskArcFull;
        if ((m_Mask.EtcStyle & both) == both) return true;
        // With only kMaskArcFull on, a full circle passes and a quarter arc does not. With neither
        // switch on, both are refused.
        return (m_Mask.EtcStyle & (isFull() ? kMaskArcFull : kMaskArcPart)) != 0;
    };
    // Each case reads the member of Kind that fits its Etype. Etypes without a case have no
    // attributes to test here and pass on to the test function.
    const bool ok = DispatchEtype(
        etype,
        DtbEtypeCases{
            [&](DtbEtype<kEtypePoint>) {
                // The style is reduced to the 32 bits of the word, so style 33 tests bit 1; fonts
                // are treated the same way below.
                const PntAttr& a = rec->Kind.Point.Attr;
                return admits(a.Pen, a.ColorNo) &&
                       ((m_Mask.PointStyle >> (a.Style % 32)) & 1u) != 0;
            },
            [&](DtbEtype<kEtypeLine>) { return line(rec->Kind.Line.Attr); },
            [&](DtbEtype<kEtypeArc>) {
                const DtArc arc = rec->Kind.Arc.Arc;
                return line(rec->Kind.Arc.Attr) && curve((arc.Condition & kDtArea) != 0, [&] {
                           return qoCalArcIsCircle(&arc) != 0;
                       });
            },
            [&](DtbEtype<kEtypeEllipse>) {
                const DtEllipse e = rec->Kind.Ellipse.Ellipse;
                return line(rec->Kind.Ellipse.Attr) &&
                       curve((e.Condition & kDtArea) != 0, [&] { return qoCalElpIsFull(&e) != 0; });
            },
            [&](DtbEtype<kEtypePolyLine>) {
                // The full and partial switches do not apply to polylines; only a filled one needs
                // a further bit.
                const DtbRecPolyLine& pl = rec->Kind.PolyLine;
                const bool filled = (pl.PolyLine.Condition & kDtPolyArea) != 0;
                return line(pl.Attr) && (!filled || (m_Mask.EtcStyle & kMaskFilled) != 0);
            },
            [&](DtbEtype<kEtypeChar>) {
                const ChrAttr& a = rec->Kind.Char.Info.Attr;
                return admits(a.Pen, a.ColorNo) && ((m_Mask.Font >> (a.FontNo % 32)) & 1u) != 0 &&
                       TestBit(m_Mask.CharStyle, rec->Kind.Char.StyleNo) != 0;
            },
            [](auto) { return true; }});
    if (!ok) return 0;
    // Runs last, so the function sees only records that passed the rest, and it can refuse but not
    // admit.
    if (m_pTestFunc != nullptr && m_pTestFunc(rec, m_lTestData) == 0) return 0;
    return 1;
}
