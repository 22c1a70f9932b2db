/*
 * Pins down which records a mask admits and how its setters change the init and current filters.
 * Small helpers build arc and node records that are zero except for the fields a test needs, and
 * each test then changes one thing at a time and asks Test again. Later steps in a test often
 * depend on the state left by earlier ones, so their order matters. The stored byte layout is
 * checked against fixed offsets, and a derived class opens the protected field operations for
 * direct calls.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "cad/kernel/calc/dtb_record.h"
#include "cad/kernel/dtb/elem_mask.h"

namespace {

// The angles are in degrees, and 0 to 360 makes a full circle. Condition and ExAttrName stay zero,
// so the arc is visible, names no process and is not filled until a test says so.
DtbRecord Arc(double as, double ae, int level = 0) {
    DtbRecord r{};
    r.Rec.Etype = kEtypeArc;
    r.Rec.Level = static_cast<std::uint8_t>(level);
    r.Kind.Arc.Attr = LinAttr{1, 2, 3, 0, 0, 0};
    r.Kind.Arc.Arc = DtArc{{0, 0}, 1, as, ae, 0};
    return r;
}

// The name stays the caller's.
DtbRecord Node(const char* name) {
    DtbRecord r{};
    r.Rec.Etype = kEtypeNode;
    // The record's pointer is not const, but callers pass string literals, so nothing may write
    // through it.
    r.Text.Ptr = const_cast<char*>(name);
    r.Text.Length = static_cast<std::uint32_t>(std::strlen(name));
    return r;
}

// The byte positions assume little-endian words. Pen starts at 8, so the top bit of Pen[1] is in
// byte 8 + 4 + 3 = 15; ColorNo starts at 40, so its last word begins at 40 + 28 = 68.
TEST(ElemMask, StoredLayoutAndByteFixture) {
    ElemMask m{};
    m.Etype = 0x1002;
    m.Pen[1] = 0x80000000;  // pen 63
    m.ColorNo[7] = 1;       // colour 224
    m.EtcStyle = 0x211;
    unsigned char bytes[sizeof m];
    std::memcpy(bytes, &m, sizeof m);
    EXPECT_EQ(bytes[0], 0x02);
    EXPECT_EQ(bytes[1], 0x10);
    EXPECT_EQ(bytes[15], 0x80);
    EXPECT_EQ(bytes[68], 0x01);
    EXPECT_EQ(bytes[144], 0x11);
    EXPECT_EQ(bytes[145], 0x02);
}

// With EtcStyle zero the node's name is not looked at, while the line still fails on its
// attributes because every set is empty.
TEST(ElemMask, DefaultMaskAdmitsOnlyKindsWithoutAttributes) {
    const CQoElemMask mask;
    DtbRecord line{};
    line.Rec.Etype = kEtypeLine;
    EXPECT_EQ(mask.Test(&line), 0);
    DtbRecord attr{};
    attr.Rec.Etype = kEtypeAttr;
    EXPECT_EQ(mask.Test(&attr), 1);
    const DtbRecord node = Node("anything");
    EXPECT_EQ(mask.Test(&node), 1);
}

TEST(ElemMask, AllOnAdmitsKnownNodesAndNumbersInRange) {
    CQoElemMask mask;
    mask.SetBitAllOn(1);
    EXPECT_EQ(mask.CompInit(), 1);
    const DtbRecord group = Node("BaseModule::Group::Plain");
    const DtbRecord other = Node("Plugin::Thing");
    EXPECT_EQ(mask.Test(&group), 1);
    EXPECT_EQ(mask.Test(&other), 0);
    DtbRecord arc = Arc(0, 1);
    EXPECT_EQ(mask.Test(&arc), 1);
    // Numbers past the 256-bit sets are not admitted, nothing is read beyond them.
    arc.Kind.Arc.Attr.ColorNo = 256;
    EXPECT_EQ(mask.Test(&arc), 0);
    arc.Kind.Arc.Attr.ColorNo = 0xFFFF;
    EXPECT_EQ(mask.Test(&arc), 0);
    DtbRecord text{};
    text.Rec.Etype = kEtypeChar;
    // Number 255 is the last bit of the last word and must still pass.
    text.Kind.Char.StyleNo = 255;
    EXPECT_EQ(mask.Test(&text), 1);
    text.Kind.Char.StyleNo = 300;
    EXPECT_EQ(mask.Test(&text), 0);

    // Flag 0 leaves the init mask alone, which is why CompInit turns to 0 below.
    mask.SetColorNoOFF(2, 0);
    arc.Kind.Arc.Attr.ColorNo = 2;
    EXPECT_EQ(mask.Test(&arc), 0);
    EXPECT_EQ(mask.CompInit(), 0);
    // A copy is needed, since the conversion only points at the live mask and would be compared
    // with itself.
    const ElemMask before = *static_cast<const ElemMask*>(mask);
    mask.SetColorNoON(256, 1);  // outside the set: ignored
    mask.SetColorNoON(-1, 1);
    EXPECT_EQ(std::memcmp(&before, static_cast<const ElemMask*>(mask), sizeof before), 0);
    EXPECT_EQ(mask.TestColorNo(256, 1), 0);
}

TEST(ElemMask, WordSettersAndInitLimits) {
    ElemMask init{};
    init.Etype = 0x0F;
    CQoElemMask mask(init);
    EXPECT_EQ(mask.CompInit(), 1);
    // Whole-word setting is cut to init: 0x3F AND 0x0F is 0x0F.
    mask.SetEtype(0x3F, 0);
    EXPECT_EQ(mask.GetEtype(0), 0x0Fu);
    // Switching bits on is not cut to init, so the current word grows past it to 0x3F.
    mask.SetEtypeON(0x30, 0);
    EXPECT_EQ(mask.GetEtype(0), 0x3Fu);
    EXPECT_EQ(mask.GetEtype(1), 0x0Fu);
    mask.SetEtypeOFF(0x01, 1);
    EXPECT_EQ(mask.GetEtype(0), 0x3Eu);
    EXPECT_EQ(mask.GetEtype(1), 0x0Eu);

    ElemMask ones;
    std::memset(&ones, 0xFF, sizeof ones);
    // Init keeps its Etype of 0x0E and the current mask becomes all ones AND init, so both are
    // equal.
    mask = ones;
    ElemMask now;
    ElemMask in;
    mask.GetElemMask(&now);
    mask.GetInitMask(&in);
    EXPECT_EQ(std::memcmp(&now, &in, sizeof now), 0);
    // 0x0E XOR all ones leaves no bit that init allows, hence 0.
    const CQoElemMask x = mask ^ ones;
    EXPECT_EQ(x.GetEtype(0), 0u);
    EXPECT_EQ((mask | ones).GetEtype(0), 0x0Eu);
}

TEST(ElemMask, HiddenElementsNeedTheConditionBit) {
    CQoElemMask mask;
    mask.SetBitAllOn(1);
    mask.SetConditionOFF(kElemHidden, 0);
    DtbRecord arc = Arc(0, 1);
    arc.Rec.Condition = kElemHidden;
    EXPECT_EQ(mask.Test(&arc), 0);
    mask.SetConditionON(kElemHidden, 0);
    EXPECT_EQ(mask.Test(&arc), 1);
}

// All three rows have the kinds bit. 0x211 adds the common and part bits, 0x213 also the full bit,
// and 0x201 lacks the common bit, so at level 0 it refuses both curves.
TEST(ElemMask, EtcStyleSwitchesFullAndPartialCurves) {
    struct Case {
        std::uint32_t etc;
        bool circle;
        bool quarter;
    };
    for (const Case c :
         {Case{0x211, false, true}, Case{0x213, true, true}, Case{0x201, false, false}}) {
        CQoElemMask mask;
        mask.SetBitAllOn(1);
        mask.SetEtcStyle(c.etc, 1);
        const DtbRecord circle = Arc(0, 360);
        const DtbRecord quarter = Arc(0, 90);
        EXPECT_EQ(mask.Test(&circle), c.circle ? 1 : 0) << std::hex << c.etc;
        EXPECT_EQ(mask.Test(&quarter), c.quarter ? 1 : 0) << std::hex << c.etc;
    }
    CQoElemMask mask;  // kinds not tested: below the top level nothing needs the common bit
    mask.SetBitAllOn(1);
    mask.SetEtcStyle(0x201, 1);
    // Level 1 is the only difference from the quarter arc that the 0x201 row refuses.
    const DtbRecord inner = Arc(0, 90, 1);
    EXPECT_EQ(mask.Test(&inner), 1);
    DtbRecord filled = Arc(0, 90, 1);
    filled.Kind.Arc.Arc.Condition = kDtArea;
    EXPECT_EQ(mask.Test(&filled), 0);
    mask.SetEtcStyleON(kMaskFilled, 0);
    EXPECT_EQ(mask.Test(&filled), 1);
}

// A pattern that runs out has matched, so it works as a prefix: Group accepts Groups and an empty
// pattern accepts everything. A question mark needs a character to stand for.
TEST(ElemMask, NodeNamePatterns) {
    struct Case {
        const char* pattern;
        const char* name;
        bool match;
    };
    for (const Case c : {
             Case{"BaseModule::Group::*", "BaseModule::Group::Mine::Sub", true},
             Case{"BaseModule::Group", "BaseModule::Groups", true},
             Case{"BaseModule::Dimension::*", "BaseModule::Dimension::Len", true},
             Case{"BaseModule::Dimension::*", "BaseModule::Group::Len", false},
             Case{"*", "", true},
             Case{"", "whatever", true},
             Case{"A?C", "ABC", true},
             Case{"A?C", "A", false},
             Case{"*::B", "X::B", true},
             Case{"*::B", "X::C", true},  // "*" before a double colon ends the test
             Case{"*:B", "X:C", false},
         }) {
        EXPECT_EQ(CQoElemMask::NodeNameCmpw(c.pattern, c.name) == 0, c.match)
            << c.pattern << " / " << c.name;
    }
    // A mismatch returns the difference of the first two characters that differ, here -2.
    EXPECT_EQ(CQoElemMask::NodeNameCmpw("AB", "AD"), 'B' - 'D');
}

TEST(ElemMask, ListsCombineAndEntityProcessesFilter) {
    CQoElemMask a;
    a.SetBitAllOn(1);
    a.SetNodeHatOFF(0);
    EXPECT_EQ(a.TestNodeHat(0), 0);
    EXPECT_EQ(a.TestNodeHat(1), 1);
    EXPECT_EQ(a.CompInit(), 0);
    CQoElemMask b(a);
    b.SetNodeGrpOFF(0);
    // The function and the 7 are set on b only, to show that the &= below leaves a without a
    // function.
    b.SetElemMaskTestFunc([](const DtbRecord*, long) { return 1; }, 7);
    a &= b;
    EXPECT_EQ(a.TestNodeGrp(0), 0);
    EXPECT_EQ(a.TestNodeSym(0), 1);
    long data = 0;
    EXPECT_EQ(a.GetElemMaskTestFunc(&data), nullptr);

    ASSERT_EQ(a.ApendEntityProcStr("CMyProc", 0), 1);
    EXPECT_EQ(a.ApendEntityProcStr("CMyProc", 0), 0);
    DtbRecord arc = Arc(0, 1, 1);
    EXPECT_EQ(a.Test(&arc), 0);  // names no process
    arc.Rec.Condition = kElemEntityProc;
    // Eight bytes are the seven letters and the terminator.
    std::memcpy(arc.ExAttrName, "CMyProc", 8);
    EXPECT_EQ(a.Test(&arc), 1);
    // A name that fills the whole field has to be compared without reading past its end.
    std::memset(arc.ExAttrName, 'Z', sizeof arc.ExAttrName);  // 32 bytes, no terminator
    EXPECT_EQ(a.Test(&arc), 0);

    a.SetElemMaskTestFunc([](const DtbRecord* r, long) { return r->Rec.Level == 2 ? 1 : 0; }, 0);
    // The list is empty again, so the unknown process name no longer matters and the function
    // alone decides: level 1 fails, level 2 passes.
    a.DeleteEntityProcStr("CMyProc", 0);
    EXPECT_EQ(a.Test(&arc), 0);
    arc.Rec.Level = 2;
    EXPECT_EQ(a.Test(&arc), 1);
}

}  // namespace

// The field operations on a passed mask, opened for the test.
class CTestFieldMask : public CQoElemMask {
public:
    using CQoElemMask::GetCharStyle;
    using CQoElemMask::GetEtype;
    using CQoElemMask::SetCharStyle;
    using CQoElemMask::SetEtcStyleOFF;
    using CQoElemMask::SetEtcStyleON;
    using CQoElemMask::SetEtype;
    using CQoElemMask::SetPenOFF;
    using CQoElemMask::SetPenON;
    using CQoElemMask::TestEtcStyle;
    using CQoElemMask::TestEtype;
    using CQoElemMask::TestPen;
};

namespace {

TEST(ElemMask, FieldsOfAPassedMask) {
    ElemMask m{};
    CTestFieldMask::SetPenON(&m, 37);
    // Pen 37 is 32 + 5, so it falls in the second word of the set; two words come before Pen,
    // which makes it word 3 of the record.
    EXPECT_EQ(m.Pen[1], 1u << 5);  // bit 5 of word 3 of the record
    std::uint32_t words[37];
    std::memcpy(words, &m, sizeof m);
    EXPECT_EQ(words[3], 1u << 5);
    EXPECT_EQ(CTestFieldMask::TestPen(&m, 37), 1);
    EXPECT_EQ(CTestFieldMask::TestPen(&m, 36), 0);
    CTestFieldMask::SetPenON(&m, 255);
    EXPECT_EQ(m.Pen[7], 1u << 31);
    CTestFieldMask::SetPenOFF(&m, 37);
    EXPECT_EQ(CTestFieldMask::TestPen(&m, 37), 0);

    CTestFieldMask::SetEtype(&m, 0x4);
    EXPECT_EQ(CTestFieldMask::TestEtype(&m, 0x6), 4u);
    EXPECT_EQ(CTestFieldMask::TestEtype(&m, 0x3), 0u);
    EXPECT_EQ(CTestFieldMask::GetEtype(&m), 4u);
    CTestFieldMask::SetEtcStyleON(&m, 0x11);
    CTestFieldMask::SetEtcStyleOFF(&m, 0x1);
    EXPECT_EQ(CTestFieldMask::TestEtcStyle(&m, 0xFF), 0x10u);

    std::uint32_t set[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    CTestFieldMask::SetCharStyle(&m, set);
    std::uint32_t back[8] = {};
    CTestFieldMask::GetCharStyle(&m, back);
    EXPECT_EQ(std::memcmp(set, back, sizeof set), 0);
    EXPECT_EQ(m.CharStyle[7], 8u);

    // The public forms choose the initial (nonzero flag) or the current mask.
    CQoElemMask mask;
    // A nonzero flag sets the bit in the current mask too, as the Etype checks below show for a
    // word.
    mask.SetPenON(37, 1);
    EXPECT_EQ(mask.TestPen(37, 1), 1);
    EXPECT_EQ(mask.TestPen(36, 0), 0);
    mask.SetEtype(0x4, 1);
    EXPECT_EQ(mask.TestEtype(0x6, 0), 4u);
    EXPECT_EQ(mask.TestEtype(0x6, 1), 4u);
}

}  // namespace
