// The common property style as a value carrier: which bit of the apply flag lets which
// getter answer, the unset values, and the parts' own rules.
#include "cad/convkernel/drawing/zucv_cpe_style.h"

#include <cstring>
#include <algorithm>
#include <functional>
#include <vector>

#include <gtest/gtest.h>

#include "cad/kernel/dtb/qo_work_dtb.h"

namespace {

// Every property set to a value, so that only the mask decides.
void SetAll(CZuCvCPEStyle& style) {
    // The values are all non-negative or real numbers, so each one counts as set.
    style.GetEChar()->GetEFont()->SetFontNo(3);
    style.GetEChar()->GetEFont()->SetSlant(15.0);
    style.GetEChar()->GetESize()->SetHeight(3.5);
    style.GetEChar()->GetESize()->SetWidth(3.0);
    style.GetEChar()->GetESize()->SetSpace(0.5);
    style.GetEChar()->SetStyleNo(7);
    style.GetETip()->SetTips(2);
    style.GetETip()->SetTipe(4);
    style.GetETip()->SetScale1(1.5);
    style.GetETip()->SetScale2(2.5);
    // Colour and fill number have to be set together, or neither would answer under its own bit.
    style.GetEFill()->GetELineFill()->SetColorNo(12);
    style.GetEFill()->GetELineFill()->SetFillNo(2);
    style.GetEFill()->GetELineFill()->SetAlpha(128);
    _HatchParam param{};
    param.Type = 2;
    style.GetEFill()->GetEHatch()->SetHatchParm(param);
    style.GetELine()->SetPen(5);
    style.GetELine()->SetColorNo(9);
    style.GetELine()->SetStyle(3);
    style.GetELayer()->SetLayNo(44);
}

// Gives getters with different output types one signature, so a loop can run them all. The name
// links a getter to the expectations and labels a failure.
struct Getter {
    const char* name;
    std::function<int(CZuCvCPEStyle&)> get;
};

// The outputs are thrown away and may stay unwritten; the tests that use this table look just at
// the returned 1 or 0.
const Getter kGetters[] = {
    {"font", [](CZuCvCPEStyle& s) { unsigned char v; return s.GetEChar()->GetEFont()->GetFontNo(v); }},
    {"slant", [](CZuCvCPEStyle& s) { double v; return s.GetEChar()->GetEFont()->GetSlant(v); }},
    {"height", [](CZuCvCPEStyle& s) { double v; return s.GetEChar()->GetESize()->GetHeight(v); }},
    {"width", [](CZuCvCPEStyle& s) { double v; return s.GetEChar()->GetESize()->GetWidth(v); }},
    {"space", [](CZuCvCPEStyle& s) { double v; return s.GetEChar()->GetESize()->GetSpace(v); }},
    {"style no", [](CZuCvCPEStyle& s) { unsigned short v; return s.GetEChar()->GetStyleNo(v); }},
    {"tips", [](CZuCvCPEStyle& s) { unsigned char v; return s.GetETip()->GetTips(v); }},
    {"tipe", [](CZuCvCPEStyle& s) { unsigned char v; return s.GetETip()->GetTipe(v); }},
    {"scale 1", [](CZuCvCPEStyle& s) { double v; return s.GetETip()->GetScale1(v); }},
    {"scale 2", [](CZuCvCPEStyle& s) { double v; return s.GetETip()->GetScale2(v); }},
    {"fill colour", [](CZuCvCPEStyle& s) { unsigned short v; return s.GetEFill()->GetELineFill()->GetColorNo(v); }},
    {"fill no", [](CZuCvCPEStyle& s) { unsigned short v; return s.GetEFill()->GetELineFill()->GetFillNo(v); }},
    {"alpha", [](CZuCvCPEStyle& s) { unsigned char v; return s.GetEFill()->GetELineFill()->GetAlpha(v); }},
    {"hatch", [](CZuCvCPEStyle& s) { _HatchParam v; return s.GetEFill()->GetEHatch()->GetHatchParm(v); }},
    {"pen", [](CZuCvCPEStyle& s) { unsigned char v; return s.GetELine()->GetPen(v); }},
    {"line colour", [](CZuCvCPEStyle& s) { unsigned short v; return s.GetELine()->GetColorNo(v); }},
    {"line style", [](CZuCvCPEStyle& s) { unsigned char v; return s.GetELine()->GetStyle(v); }},
    {"layer", [](CZuCvCPEStyle& s) { unsigned short v; return s.GetELayer()->GetLayNo(v); }},
};

// The flag is all ones here, so every 0 comes from an unset value and not from the mask.
TEST(ZuCvCPEStyle, FreshStyleReportsNothing) {
    CZuCvCPEStyle style;
    EXPECT_EQ(style.GetApplyFlag(), ~0ull);
    for (const Getter& g : kGetters) EXPECT_EQ(g.get(style), 0) << g.name;
    // The hatch type, the balloon flag and the node name do not consult the flag and are checked
    // separately.
    EXPECT_EQ(style.GetEFill()->GetEHatch()->GetHatchType(), -1);
    EXPECT_EQ(style.GetETip()->IsBalloon(), 0);
    CString name;
    EXPECT_EQ(style.GetEFill()->GetEHatch()->GetRefArrangeNodeName(name), 0);
}

// Each bit alone lets exactly the getters of the table answer.
TEST(ZuCvCPEStyle, EachMaskBitSelectsItsProperties) {
    // The names must be spelled as in kGetters. A misspelled one matches no getter, and the getter
    // it was meant for then fails by answering 1 where 0 is expected.
    struct Case {
        int bit;
        std::vector<const char*> answering;
    };
    // Bits 20 and 21 each release scale 1 along with their own tip. Bit 50 belongs to no property,
    // so nothing may answer.
    const Case cases[] = {
        {0, {"font"}},         {1, {"slant"}},         {8, {"height"}},     {9, {"width"}},
        {10, {"space"}},       {16, {"style no"}},     {20, {"tips", "scale 1"}},
        {21, {"tipe", "scale 1"}},                     {22, {"scale 2"}},   {28, {"fill colour"}},
        {29, {"fill no"}},     {30, {"alpha"}},        {32, {"hatch"}},     {36, {"pen"}},
        {37, {"line colour"}}, {38, {"line style"}},   {44, {"layer"}},     {50, {}},
    };
    // A new style for each bit keeps the mask of one case out of the next.
    for (const Case& c : cases) {
        CZuCvCPEStyle style;
        SetAll(style);
        // An empty working set takes nothing, but the mask is stored.
        CQoWorkDtb work;
        // The flag has no setter of its own, so an update on an empty set is the way to store a
        // mask without needing a record. The result is 0 because no record was there to change.
        EXPECT_EQ(style.UpdateCPEStyle(work, 1ull << c.bit), 0);
        ASSERT_EQ(style.GetApplyFlag(), 1ull << c.bit);
        for (const Getter& g : kGetters) {
            // Compares the text, since equal literals in two tables need not share an address.
            const bool wanted =
                std::find_if(c.answering.begin(), c.answering.end(),
                             [&](const char* n) { return std::strcmp(n, g.name) == 0; }) != c.answering.end();
            // For bit 20, "tips" and "scale 1" must return 1 and the other 16 getters 0, so a bit
            // that releases too much fails as well as one that releases too little.
            EXPECT_EQ(g.get(style), wanted ? 1 : 0) << "bit " << c.bit << " " << g.name;
        }
    }
}

// The checks share one style and run in order: the Init in the middle clears what came before, and
// the mask stored near the end stays in force for the lines after it.
TEST(ZuCvCPEStyle, PartsFollowTheirOwnRules) {
    CZuCvCPEStyle style;
    CQoWorkDtb work;
    // The fill colour needs the fill number; the alpha stands alone.
    CZuCvCPELineFillStyle* fill = style.GetEFill()->GetELineFill();
    fill->SetColorNo(12);
    // 0 is a set value, as unset means negative. The output starts at 9 to show that the getter
    // really wrote the 0.
    fill->SetAlpha(0);
    unsigned short colour = 0;
    unsigned char alpha = 9;
    EXPECT_EQ(fill->IsValid(), 0);
    EXPECT_EQ(fill->GetColorNo(colour), 0);
    EXPECT_EQ(fill->GetAlpha(alpha), 1);
    EXPECT_EQ(alpha, 0);
    // Fill number 0 counts as set as well, so the colour 12 that was held back now answers.
    fill->SetFillNo(0);
    EXPECT_EQ(fill->GetColorNo(colour), 1);
    EXPECT_EQ(colour, 12);

    // 16-bit values are stored zero-extended, so 65535 counts as set.
    unsigned short number = 0;
    // Sign extension would turn 65535 into -1, which reads as unset.
    style.GetEChar()->SetStyleNo(65535);
    EXPECT_EQ(style.GetEChar()->GetStyleNo(number), 1);
    EXPECT_EQ(number, 65535);

    // The hatch parameters: all 263 bytes copied, the type first; Init forgets them.
    _HatchParam param;
    // A non-zero pattern in every byte makes a copy that stops short show up in the memcmp below.
    // The type is written afterwards so that it has a known value.
    std::memset(&param, 0xA5, sizeof param);
    param.Type = 3;
    CZuCvCPEHatchStyle* hatch = style.GetEFill()->GetEHatch();
    hatch->SetHatchParm(param);
    EXPECT_EQ(hatch->IsValid(), 1);
    EXPECT_EQ(hatch->GetHatchType(), 3);
    _HatchParam out{};
    ASSERT_EQ(hatch->GetHatchParm(out), 1);
    EXPECT_EQ(std::memcmp(&out, &param, sizeof param), 0);
    style.Init();
    // Init selects the hatch bit again, so the refusal on the next line comes from the cleared
    // validity and not from the mask.
    EXPECT_EQ(style.GetApplyFlag() & kCPEHatchParam, kCPEHatchParam);
    EXPECT_EQ(hatch->GetHatchParm(out), 0);
    EXPECT_EQ(hatch->GetHatchType(), -1);

    // Scale 2 answers to its own bit, scale 1 only to a tip bit.
    style.GetETip()->SetScale1(1.0);
    style.GetETip()->SetScale2(2.0);
    // Leaves bit 22 alone in the flag. Scale 1 has a value but neither tip bit is selected, so it
    // stays silent.
    style.UpdateCPEStyle(work, kCPEScale2);
    double scale = 0;
    EXPECT_EQ(style.GetETip()->GetScale1(scale), 0);
    EXPECT_EQ(style.GetETip()->GetScale2(scale), 1);
    EXPECT_EQ(scale, 2.0);
    style.GetETip()->SetBalloonFlag(1);
    // Answers although the mask still selects scale 2 alone: the balloon flag is not masked.
    EXPECT_EQ(style.GetETip()->IsBalloon(), 1);
}

}  // namespace
