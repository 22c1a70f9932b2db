// The element filter. ElemMask is a fixed block of bit sets over an element's kind,
// condition, pen, colour, styles and font plus some switches; it has the same layout in
// memory and in figure files. CQoElemMask holds the init mask (what may be admitted at
// all), the current mask (what is admitted now) and, for each, lists of name patterns
// that admit node records and entity-process records by class name.
//
// Setters take an init flag: 0 changes the current mask only, nonzero the init mask too.
// The 256-bit sets hold numbers 0..255: setters ignore numbers outside, and a record
// whose pen, colour or style lies outside is not admitted.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "platform/mfc/list.h"
#include "platform/mfc/object.h"

struct DtbRecord;
class CQoDtbRecord;

// EtcStyle switches.
inline constexpr std::uint32_t kMaskArcPart = 0x1;  // arcs and elliptic arcs not full
inline constexpr std::uint32_t kMaskArcFull = 0x2;  // full circles and ellipses
// Asked in addition to the part or full bit: with 0x201 a filled quarter arc is refused, and it
// passes once 0x4 is added.
inline constexpr std::uint32_t kMaskFilled = 0x4;   // filled arcs, ellipses, polylines
inline constexpr std::uint32_t kMaskCommon = 0x10;  // top-level elements when kinds count
// While this bit is clear, kinds and node names do not matter, so an all-zero mask still admits a
// node record whatever its name.
inline constexpr std::uint32_t kMaskKinds = 0x200;  // test kinds and node names

// Made of 37 words with no padding, so two masks can be compared with memcmp. In the 256-bit sets
// number n is bit n mod 32 of word n / 32; colour 224 is bit 0 of ColorNo[7].
struct ElemMask {
    std::uint32_t Etype;
    std::uint32_t Condition;
    std::uint32_t Pen[8];
    std::uint32_t ColorNo[8];
    std::uint32_t PointStyle;
    std::uint32_t LineStyle[8];
    std::uint32_t Font;
    std::uint32_t CharStyle[8];
    std::uint32_t EtcStyle;
};
// Files hold the mask exactly as it lies in memory, so moving, adding or resizing a field would
// shift the data of existing files; the check stops the build instead. The offsets follow from the
// sizes: Pen starts after two words at 8, and its 32 bytes put ColorNo at 40.
static_assert(sizeof(ElemMask) == 148 && offsetof(ElemMask, Pen) == 8 &&
              offsetof(ElemMask, ColorNo) == 40 && offsetof(ElemMask, PointStyle) == 72 &&
              offsetof(ElemMask, LineStyle) == 76 && offsetof(ElemMask, Font) == 108 &&
              offsetof(ElemMask, CharStyle) == 112 && offsetof(ElemMask, EtcStyle) == 144);

using ElemMaskTestFunc = int (*)(const DtbRecord* rec, long data);

// Each object carries two complete filters, one for init and one for current, each a mask with two
// name lists, plus one test function supplied by the caller. The init flag of the methods selects
// between the filters through Of, Nodes and Procs.
class CQoElemMask : public CObject {
public:
    CQoElemMask();
    // Init and current mask both start as the given mask, so CompInit gives 1 right after.
    explicit CQoElemMask(const ElemMask& mask);
    CQoElemMask(const CQoElemMask& other);
    ~CQoElemMask() override;

    CQoElemMask& operator=(const CQoElemMask& other);
    // Keeps the init mask and cuts the current one to it: with an init Etype of 0x0E, assigning a
    // mask of all ones makes the current Etype 0x0E.
    CQoElemMask& operator=(const ElemMask& mask);
    // Narrows the name lists along with the bits, so a node kind switched off in other is off here
    // afterwards. The test function of other is not taken over.
    CQoElemMask& operator&=(const CQoElemMask& other);
    CQoElemMask operator&(const ElemMask& mask) const;
    CQoElemMask operator|(const ElemMask& mask) const;
    // The result is still limited by the init mask: with init and current Etype both 0x0E,
    // combining with all ones gives 0 here and 0x0E for the OR form.
    CQoElemMask operator^(const ElemMask& mask) const;
    static ElemMask ElemMaskAnd(const ElemMask& a, const ElemMask& b);
    static ElemMask ElemMaskOr(const ElemMask& a, const ElemMask& b);
    static ElemMask ElemMaskXor(const ElemMask& a, const ElemMask& b);
    // Points into this object, so what it shows changes with later setters and it ends with the
    // object. Copy the struct to keep a snapshot.
    operator const ElemMask*() const { return &m_Mask; }

    void GetInitMask(ElemMask* out) const { *out = m_Init; }
    // Does not cut the current mask to the new limits, so the current mask can go on holding bits
    // that init lacks until it is set again.
    void SetInitMask(const ElemMask* in) { m_Init = *in; }
    void GetElemMask(ElemMask* out) const { *out = m_Mask; }
    // Stores the mask as given, without the limit by init that assignment from an ElemMask
    // applies.
    void SetElemMask(const ElemMask* in) { m_Mask = *in; }
    ElemMaskTestFunc GetElemMaskTestFunc(long* data) const;
    void SetElemMaskTestFunc(ElemMaskTestFunc fn, long data);

    // --- words ---------------------------------------------------------------------------
    void SetEtype(std::uint32_t v, int init) { SetWord(&ElemMask::Etype, v, init); }
    void SetCondition(std::uint32_t v, int init) { SetWord(&ElemMask::Condition, v, init); }
    void SetPointStyle(std::uint32_t v, int init) { SetWord(&ElemMask::PointStyle, v, init); }
    void SetFont(std::uint32_t v, int init) { SetWord(&ElemMask::Font, v, init); }
    void SetEtcStyle(std::uint32_t v, int init) { SetWord(&ElemMask::EtcStyle, v, init); }
    void SetEtypeON(std::uint32_t v, int init) { WordOn(&ElemMask::Etype, v, init); }
    void SetConditionON(std::uint32_t v, int init) { WordOn(&ElemMask::Condition, v, init); }
    void SetPointStyleON(std::uint32_t v, int init) { WordOn(&ElemMask::PointStyle, v, init); }
    void SetFontON(std::uint32_t v, int init) { WordOn(&ElemMask::Font, v, init); }
    void SetEtcStyleON(std::uint32_t v, int init) { WordOn(&ElemMask::EtcStyle, v, init); }
    void SetEtypeOFF(std::uint32_t v, int init) { WordOff(&ElemMask::Etype, v, init); }
    void SetConditionOFF(std::uint32_t v, int init) { WordOff(&ElemMask::Condition, v, init); }
    void SetPointStyleOFF(std::uint32_t v, int init) { WordOff(&ElemMask::PointStyle, v, init); }
    void SetFontOFF(std::uint32_t v, int init) { WordOff(&ElemMask::Font, v, init); }
    void SetEtcStyleOFF(std::uint32_t v, int init) { WordOff(&ElemMask::EtcStyle, v, init); }
    std::uint32_t GetEtype(int init) const { return Of(init).Etype; }
    std::uint32_t GetCondition(int init) const { return Of(init).Condition; }
    std::uint32_t GetPointStyle(int init) const { return Of(init).PointStyle; }
    std::uint32_t GetFont(int init) const { return Of(init).Font; }
    std::uint32_t GetEtcStyle(int init) const { return Of(init).EtcStyle; }
    // Returns the common bits, not 1 or 0: with Etype 0x4, asking for 0x6 gives 4 and asking for
    // 0x3 gives 0. Nonzero means that at least one of the asked bits is set, not that all are.
    std::uint32_t TestEtype(std::uint32_t bits, int init) const { return bits & GetEtype(init); }
    std::uint32_t TestCondition(std::uint32_t bits, int init) const {
        return bits & GetCondition(init);
    }
    std::uint32_t TestPointStyle(std::uint32_t bits, int init) const {
        return bits & GetPointStyle(init);
    }
    std::uint32_t TestFont(std::uint32_t bits, int init) const { return bits & GetFont(init); }
    std::uint32_t TestEtcStyle(std::uint32_t bits, int init) const {
        return bits & GetEtcStyle(init);
    }

    // --- 256-bit sets --------------------------------------------------------------------
    void SetPen(const std::uint32_t* bits, int init) { SetSet(&ElemMask::Pen, bits, init); }
    void SetColorNo(const std::uint32_t* bits, int init) { SetSet(&ElemMask::ColorNo, bits, init); }
    void SetLineStyle(const std::uint32_t* bits, int init) {
        SetSet(&ElemMask::LineStyle, bits, init);
    }
    void SetCharStyle(const std::uint32_t* bits, int init) {
        SetSet(&ElemMask::CharStyle, bits, init);
    }
    void SetPenON(int n, int init) { SetBit(&ElemMask::Pen, n, true, init); }
    void SetColorNoON(int n, int init) { SetBit(&ElemMask::ColorNo, n, true, init); }
    void SetLineStyleON(int n, int init) { SetBit(&ElemMask::LineStyle, n, true, init); }
    void SetCharStyleON(int n, int init) { SetBit(&ElemMask::CharStyle, n, true, init); }
    void SetPenOFF(int n, int init) { SetBit(&ElemMask::Pen, n, false, init); }
    void SetColorNoOFF(int n, int init) { SetBit(&ElemMask::ColorNo, n, false, init); }
    void SetLineStyleOFF(int n, int init) { SetBit(&ElemMask::LineStyle, n, false, init); }
    void SetCharStyleOFF(int n, int init) { SetBit(&ElemMask::CharStyle, n, false, init); }
    // The caller provides room for eight words.
    void GetPen(std::uint32_t* out, int init) const { GetSet(&ElemMask::Pen, out, init); }
    void GetColorNo(std::uint32_t* out, int init) const { GetSet(&ElemMask::ColorNo, out, init); }
    void GetLineStyle(std::uint32_t* out, int init) const {
        GetSet(&ElemMask::LineStyle, out, init);
    }
    void GetCharStyle(std::uint32_t* out, int init) const {
        GetSet(&ElemMask::CharStyle, out, init);
    }
    // Here n is a pen number, not a group of bits as in TestEtype, and the result is 1 or 0.
    int TestPen(int n, int init) const { return TestBit(Of(init).Pen, n); }
    int TestColorNo(int n, int init) const { return TestBit(Of(init).ColorNo, n); }
    int TestLineStyle(int n, int init) const { return TestBit(Of(init).LineStyle, n); }
    int TestCharStyle(int n, int init) const { return TestBit(Of(init).CharStyle, n); }

    // --- switches and name lists ---------------------------------------------------------
    void SetCommonON(int init) { SetEtcStyleON(kMaskCommon, init); }
    void SetCommonOFF(int init) { SetEtcStyleOFF(kMaskCommon, init); }
    int TestCommon(int init) const { return (Of(init).EtcStyle & kMaskCommon) != 0 ? 1 : 0; }
    // Here the flag picks one list: nonzero the init list, 0 the current one.
    int ApendNodeStr(const char* text, int init);
    int DeleteNodeStr(const char* text, int init);
    int FindNodeStr(const char* text, int init) const;
    // Gives 1 when the text was added and 0 when the list already has it.
    int ApendEntityProcStr(const char* text, int init);
    int DeleteEntityProcStr(const char* text, int init);
    int FindEntityProcStr(const char* text, int init) const;
    // The numbers 0 to 6 tie the three groups of wrappers together: the ON, OFF and Test forms of
    // one kind must pass the same number.
    void SetNodeGrpON(int init) { NodeKindOn(0, init); }
    void SetNodeSymON(int init) { NodeKindOn(1, init); }
    void SetNodeHatON(int init) { NodeKindOn(2, init); }
    void SetNodePicON(int init) { NodeKindOn(3, init); }
    void SetNodeDimON(int init) { NodeKindOn(4, init); }
    void SetNodeFigON(int init) { NodeKindOn(5, init); }
    void SetNodeUniON(int init) { NodeKindOn(6, init); }
    void SetNodeGrpOFF(int init) { NodeKindOff(0, init); }
    void SetNodeSymOFF(int init) { NodeKindOff(1, init); }
    void SetNodeHatOFF(int init) { NodeKindOff(2, init); }
    void SetNodePicOFF(int init) { NodeKindOff(3, init); }
    void SetNodeDimOFF(int init) { NodeKindOff(4, init); }
    void SetNodeFigOFF(int init) { NodeKindOff(5, init); }
    void SetNodeUniOFF(int init) { NodeKindOff(6, init); }
    void AllNodeON(int init);
    void AllNodeOFF(int init);
    int TestNodeGrp(int init) const { return NodeKindIn(0, init); }
    int TestNodeSym(int init) const { return NodeKindIn(1, init); }
    int TestNodeHat(int init) const { return NodeKindIn(2, init); }
    int TestNodePic(int init) const { return NodeKindIn(3, init); }
    int TestNodeDim(int init) const { return NodeKindIn(4, init); }
    int TestNodeFig(int init) const { return NodeKindIn(5, init); }
    int TestNodeUni(int init) const { return NodeKindIn(6, init); }
    int TestNodeName(const char* name, int init) const;
    int TestEntityProcName(const char* name, int init) const;
    // Turning everything on still does not admit every node: a name such as Plugin::Thing, which
    // no listed pattern matches, is refused.
    void SetBitAllOn(int init);
    // Gives 1 while the current filter equals the init one. Name lists count as well as bits, so
    // taking one node kind out of the current list alone makes the result 0.
    int CompInit() const;

    // 0 when the pattern matches the name; "?" is any one character, "*" the rest of a
    // name component.
    static int NodeNameCmpw(const char* pattern, const char* name);

    // Gives 1 for an admitted record and 0 otherwise. Entity-process names matter only once the
    // current list holds one; from then on a record that names no process is refused. A test
    // function, if set, must accept the record as well.
    int Test(const DtbRecord* rec) const;
    // The operand type decides the meaning of the operator: a record pointer is tested, while an
    // ElemMask is combined into a new filter.
    int operator&(const DtbRecord* rec) const { return Test(rec); }
    int operator&(const CQoDtbRecord* rec) const;

protected:
    static int TestBit(const std::uint32_t* set, int n);

    // The field operations on a mask that the caller passes. A word field's Test gives the
    // bits of v that are set; a set field's Test 1 or 0 for bit n (0 to 255).
#define VT_MASK_WORD_FIELD(Name)                                                           \
    static std::uint32_t Get##Name(const ElemMask* m) { return m->Name; }                  \
    static void Set##Name(ElemMask* m, std::uint32_t v) { m->Name = v; }                   \
    static void Set##Name##ON(ElemMask* m, std::uint32_t v) { m->Name |= v; }              \
    static void Set##Name##OFF(ElemMask* m, std::uint32_t v) { m->Name &= ~v; }            \
    static std::uint32_t Test##Name(const ElemMask* m, std::uint32_t v) { return v & m->Name; }
// The copies rely on Name being an array member, so that sizeof gives the full 32 bytes; with a
// pointer member they would move only the size of a pointer.
#define VT_MASK_SET_FIELD(Name)                                                            \
    static void Get##Name(const ElemMask* m, std::uint32_t* out) {                         \
        std::memcpy(out, m->Name, sizeof m->Name);                                         \
    }                                                                                      \
    static void Set##Name(ElemMask* m, const std::uint32_t* in) {                          \
        std::memcpy(m->Name, in, sizeof m->Name);                                          \
    }                                                                                      \
    static void Set##Name##ON(ElemMask* m, int n) { SetSetBit(m->Name, n, true); }         \
    static void Set##Name##OFF(ElemMask* m, int n) { SetSetBit(m->Name, n, false); }       \
    static int Test##Name(const ElemMask* m, int n) { return TestBit(m->Name, n); }
    // These expansions overload the public names, and a mask pointer as first argument selects
    // them. They act on that mask alone, so no init limit applies and Set stores the value
    // unchanged.
    VT_MASK_WORD_FIELD(Etype)
    VT_MASK_WORD_FIELD(Condition)
    VT_MASK_WORD_FIELD(PointStyle)
    VT_MASK_WORD_FIELD(Font)
    VT_MASK_WORD_FIELD(EtcStyle)
    VT_MASK_SET_FIELD(Pen)
    VT_MASK_SET_FIELD(ColorNo)
    VT_MASK_SET_FIELD(LineStyle)
    VT_MASK_SET_FIELD(CharStyle)
#undef VT_MASK_WORD_FIELD
#undef VT_MASK_SET_FIELD
    // Bit n mod 32 of word n / 32; numbers outside 0 to 255 change nothing.
    static void SetSetBit(std::uint32_t* set, int n, bool on);

private:
    using WordField = std::uint32_t ElemMask::*;
    using SetField = std::uint32_t (ElemMask::*)[8];
    // Any nonzero flag selects the init mask, not just 1.
    const ElemMask& Of(int init) const { return init != 0 ? m_Init : m_Mask; }
    // With flag 0 the value is limited by the init mask: init 0x0F and v 0x3F leave 0x0F in the
    // current word.
    void SetWord(WordField f, std::uint32_t v, int init);
    // Unlike SetWord, this does not limit the current word by init: 0x0F with 0x30 switched on
    // becomes 0x3F even when init stays 0x0F.
    void WordOn(WordField f, std::uint32_t v, int init);
    // A nonzero flag clears the bits in both masks, so a current word of 0x3F and an init word of
    // 0x0F lose bit 0x01 together and become 0x3E and 0x0E.
    void WordOff(WordField f, std::uint32_t v, int init);
    void SetSet(SetField f, const std::uint32_t* bits, int init);
    void GetSet(SetField f, std::uint32_t* out, int init) const;
    void SetBit(SetField f, int n, bool on, int init);
    void NodeKindOn(int kind, int init);
    void NodeKindOff(int kind, int init);
    int NodeKindIn(int kind, int init) const;
    CStringList& Nodes(int init) { return init != 0 ? m_InitNodes : m_Nodes; }
    const CStringList& Nodes(int init) const { return init != 0 ? m_InitNodes : m_Nodes; }
    CStringList& Procs(int init) { return init != 0 ? m_InitProcs : m_Procs; }
    const CStringList& Procs(int init) const { return init != 0 ? m_InitProcs : m_Procs; }
    // The current mask as init AND (current op given).
    template <class Op>
    CQoElemMask Combined(const ElemMask& mask, Op op) const;

    // All bits start clear, so a line record, which is tested for attributes, is refused by a
    // default mask.
    ElemMask m_Init{};
    // The 10 is the list's block size, the number of entries allocated at a time, and not a limit
    // on the names held.
    CStringList m_InitNodes{10};
    CStringList m_InitProcs{10};
    ElemMask m_Mask{};
    CStringList m_Nodes{10};
    CStringList m_Procs{10};
    // Null means that no caller's test takes part; otherwise a return of 0 refuses the record.
    ElemMaskTestFunc m_pTestFunc = nullptr;
    long m_lTestData = 0;
};
