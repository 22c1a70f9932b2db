/*
 * Checks the conversion helpers against fixed expected values, from plain angle and code mappings
 * up to assemblies written to a file. The text tests build records with Text, stamp them with
 * MarkRead where they should look as if read from SXF, and compare what the converter makes of
 * them. The assembly test uses the SXF file interface, whose open file is shared state rather than
 * an argument: open for writing, add assemblies, write, and only then read back through ReadBack.
 */
#include "cad/converters/sxf/conv/sxf_codes.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "cad/converters/sxf/attr/sxf_attr_tags.h"
#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/figure/qo_fig.h"
#include "cad/kernel/figure/qo_font_style.h"

namespace {

TEST(SxfCodes, AnglesInOneTurn) {
    struct Case {
        // 359.9999999999999 has to come out as 0 to within 1e-9, so a value a hair below a full
        // turn must snap to zero. 3.6e12 is 10^10 whole turns, and 3.6e12 + 30 is still exact in a
        // double, so the remainder 30 has to survive the reduction.
        double in, out;
    } cases[] = {{-30, 330},    {-360, 0}, {720, 0},       {359.9999999999999, 0}, {-0.0, 0},
                 {400, 40},     {0, 0},    {3.6e12 + 30, 30}, {-3.6e12 - 30, 330}};
    for (const auto& c : cases) {
        const double r = NormalizeAngle360(c.in);
        EXPECT_NEAR(r, c.out, 1e-9) << c.in;
        // The tolerance above would let -1e-10 pass for 0; these two bounds hold the result to the
        // half-open range.
        EXPECT_GE(r, 0.0);
        EXPECT_LT(r, 360.0);
    }
    // -0.0 compares equal to 0, so the loop cannot tell them apart; only the sign bit can.
    EXPECT_FALSE(std::signbit(NormalizeAngle360(-0.0)));
}

TEST(SxfCodes, MarkerAndArrowCodes) {
    const int markers[17] = {3, 3, 4, 2, 2, 7, 6, 1, 2, 2, 5, 5, 5, 5, 5, 5, 4};
    for (int style = 0; style <= 16; ++style) EXPECT_EQ(CQoSfcConv::GetSxfMarkerCode(nullptr, style), markers[style]);
    // A style outside the table falls back to 4, the code that style 16 has too; arrow shapes
    // outside theirs fall back to 9.
    EXPECT_EQ(CQoSfcConv::GetSxfMarkerCode(nullptr, -1), 4);
    const int arrows[17] = {0, 9, 9, 9, 4, 3, 7, 11, 6, 10, 9, 8, 1, 2, 2, 5, 9};
    for (unsigned shape = 0; shape <= 16; ++shape) EXPECT_EQ(CQoSfcConv::GetSxfArrowCode(nullptr, shape), arrows[shape]);
    EXPECT_EQ(CQoSfcConv::GetSxfArrowCode(nullptr, 0xFFFFFFFFu), 9);
    EXPECT_EQ(RoundByDigits(1.23456, 2), 1.23);
    // At two digits 1.004 and 1.001 both round to 1.00, while 1.02 in the next check stays apart.
    EXPECT_EQ(ArePointsEqual({1.004, 2}, {1.001, 2}, 2), 1);
    EXPECT_EQ(ArePointsEqual({1.02, 2}, {1.001, 2}, 2), 0);
}

// Height comes before width: Text(3, 2) has characters 3 high and 2 wide, with its base at the
// origin.
CQoDtbRecord Text(double height, double width, const char* string = "AB") {
    CQoDtbRecord r;
    r.SetEtype(kEtypeChar);
    DtbRecChar* c = r.RefDtbRecChar();
    c->Base = DPoint{0, 0};
    c->Info.Height = height;
    c->Info.Width = width;
    r.SetDtCharString(string);
    return r;
}

// A text read from SXF: its SXF values and the laid-out size it had then.
void MarkRead(CQoDtbRecord& r, double laidWidth, double laidHeight) {
    // The first five come back as height, width, angle, slant and spacing when the text is
    // written; the laid-out size after them serves to tell whether the text was resized since.
    const double sxf[9] = {5, 4, 30, 10, 0.5, laidWidth, laidHeight, 0, 0};
    ASSERT_NE(r.SetEntityProc(CQoSfcTextProc::kName, sxf, sizeof sxf), 0);
}

TEST(SxfCodes, TextExtentsInTheStrokeFont) {
    CQoFig fig{-1, DefaultFigServices()};
    CQoDtbRecord r = Text(3, 2, "ABC");
    DPoint size{};
    ASSERT_EQ(CQoSfcConv::MeasureTextExtent(fig.GetDtbCtrl(), r.RefDtbRecChar(), "ABC", &size, 0), 1);
    // Three characters of width 2 are nominally 6 wide; the bounds 3 and 9 leave room for the
    // glyph shapes of the font.
    EXPECT_GT(size.x, 3 * 2 * 0.5);
    EXPECT_LT(size.x, 3 * 2 * 1.5);
    EXPECT_GT(size.y, 0);
    // The line spacing is put back.
    r.RefDtbRecChar()->Info.LineSpace = 7;
    CQoSfcConv::MeasureTextExtent(fig.GetDtbCtrl(), r.RefDtbRecChar(), "A\r\nB", &size, 0);
    EXPECT_EQ(r.RefDtbRecChar()->Info.LineSpace, 7);
    // With a font style named by the text, twice the character width is the least width.
    CQoFontStyle style;
    // The style is stored under number 3, the one FontNo names below.
    ASSERT_GE(fig.GetFontStyleCtrl()->Add(style, 3), 0);
    CQoDtbRecord narrow = Text(3, 3, "i");
    narrow.RefDtbRecChar()->Info.Attr.Option = 1;
    narrow.RefDtbRecChar()->Info.Attr.FontNo = 3;
    ASSERT_EQ(CQoSfcConv::MeasureTextExtent(fig.GetDtbCtrl(), narrow.RefDtbRecChar(), "i", &size, 0), 1);
    // Twice the width 3 is 6; an exact match shows that the lone "i" took the least width and not
    // its own.
    EXPECT_EQ(size.x, 6);
}

TEST(SxfCodes, TextsReadFromSxfGoBackUnchanged) {
    CQoDtbRecord r = Text(3, 2);
    MarkRead(r, 8, 3);
    QoSxfFeatureRecord f{};
    f.kind = kQoSxfText;
    // Height 3 and width 8 equal the laid-out size given to MarkRead, so the text counts as
    // unchanged and the stored 5 and 4 replace them.
    f.text.height = 3;
    f.text.width = 8;
    ASSERT_EQ(CQoSfcConv::ApplySfcTextAttr(&r, &f), 1);
    EXPECT_EQ(f.text.height, 5);
    EXPECT_EQ(f.text.width, 4);
    EXPECT_EQ(f.text.angle, 30);
    EXPECT_EQ(f.text.slant, 10);
    EXPECT_EQ(f.text.spacing, 0.5);
    // Resized since: nothing changes.
    QoSxfFeatureRecord resized{};
    // 3.5 differs from the stored laid-out height 3, which is enough to keep the stored values out
    // although the width still matches.
    resized.text.height = 3.5;
    resized.text.width = 8;
    EXPECT_EQ(CQoSfcConv::ApplySfcTextAttr(&r, &resized), 0);
    EXPECT_EQ(resized.text.height, 3.5);

    // A text inside a group placed at scale (2, 2) is written at half its size and
    // forgets its SXF values; one whose texts keep their size stays as it is.
    CQoFig fig{-1, DefaultFigServices()};
    const int no = fig.GetDtbCtrl()->FindName("STANDARD DTB");
    CQoSfcConv conv;
    // The two maps are chained: the node name leads to "g", and "g" leads to the placement set in
    // the loop.
    conv.m_mapGroupNames["BaseModule::Figure::G"] = "g";
    for (std::uint32_t flags : {0u, 1u}) {
        conv.m_mapGroups["g"] = SxfGroupPlacement{2, 2, flags};
        std::uint32_t node = 0;
        const int open = fig.GetDtbCtrl()->WriteNodeBegin(no, 1, "BaseModule::Figure::G", 0, &node);
        CQoDtbRecord text = Text(4, 2);
        MarkRead(text, 8, 4);
        // Written between WriteNodeBegin and WriteNodeEnd, so the text becomes a child of the
        // group node. It is then read back, because the group is found from the record's place in
        // the database.
        const long n = fig.GetDtbCtrl()->Write(no, text);
        fig.GetDtbCtrl()->WriteNodeEnd(no, open);
        CQoDtbRecord source;
        ASSERT_GE(fig.GetDtbCtrl()->Read(no, static_cast<std::uint32_t>(n), &source), 0);
        CQoDtbRecord target;
        conv.PrepareTextRecord(&source, &target);
        // With flags 0 the height 4 is divided by the scale 2; with flags 1 it stays 4.
        EXPECT_EQ(target.RefDtbRecChar()->Info.Height, flags == 0 ? 2 : 4) << flags;
        EXPECT_EQ(CQoSfcTextProc::IsSfcText(&target), flags == 0 ? 0 : 1) << flags;
        EXPECT_NE(conv.FindGroupPlacement(&source, 0), nullptr);
    }
    // Never written to a database, so there is no group node above it to find.
    CQoDtbRecord loose = Text(4, 2);
    EXPECT_EQ(conv.FindGroupPlacement(&loose, 1), nullptr);
}

// What a written SXF file holds: its symbol names and the placements on its sheet.
struct ReadBack {
    std::vector<std::string> symbols, placements;
    static std::int32_t Assembly(QoSxfAssemblyInfo* info, void* user) {
        // Counting just the calls with closing at 0 keeps a symbol from being listed a second time
        // if its end is reported too.
        if (info->kind == kQoSxfSymbol && info->closing == 0) static_cast<ReadBack*>(user)->symbols.push_back(info->name);
        return 0;
    }
    static std::int32_t Feature(QoSxfFeatureRecord* f, void* user) {
        if (f->kind == kQoSxfFigLocate) static_cast<ReadBack*>(user)->placements.push_back(f->figLocate.name);
        return 1;
    }
    // The callbacks must be in the open info before the file is opened; both get this object as
    // user data and fill the lists while qoSXFReadFile runs.
    explicit ReadBack(const std::string& path) {
        QoSxfOpenInfo info{};
        info.assemblyCallback = &Assembly;
        info.assemblyUser = this;
        info.sheetFeatureCallback = &Feature;
        info.sheetFeatureUser = this;
        EXPECT_EQ(qoSXFOpenFile('r', path.c_str(), &info), 1);
        qoSXFReadFile();
    }
};

TEST(SxfCodes, AssembliesOfFigureTags) {
    const char* dir = std::getenv("TMPDIR");
    const std::string path = std::string(dir != nullptr ? dir : "/tmp") + "/tags.sfc";
    CQoSxfFigureTag tag;
    tag.SetKind(kSxfFigureATRU);
    tag.SetID("4");
    tag.SetName("扉");
    tag.GetAttr().SetAttributes("幅", "", "");
    tag.GetAttr().SetValue("900");
    // Nothing open: no assembly, and no placement for it.
    EXPECT_EQ(WriteAssembly(&tag, nullptr, SxfAssemblyParent{0, nullptr}, 1), 0);

    ASSERT_EQ(qoSXFOpenFile('w', path.c_str(), nullptr), 1);
    QoSxfAssemblyInfo written{};
    const int handle = WriteAssembly(&tag, &written, SxfAssemblyParent{0, nullptr}, 1);
    EXPECT_GT(handle, 0);
    // Kind, ID, name, attribute name and attribute value are joined in this order, each led by $$.
    EXPECT_STREQ(written.name, "$$ATRU$$4$$扉$$幅$$900");
    EXPECT_EQ(written.type, 3);
    // Inside a symbol of type 4 nothing is written; a placement into an assembly that does
    // not exist fails the call.
    QoSxfAssemblyInfo part{};
    part.kind = kQoSxfSymbol;
    part.type = 4;
    // A fresh ID gives each attempt its own name, so a result of 0 cannot be put down to a
    // repeated name.
    tag.SetID("5");
    EXPECT_EQ(WriteAssembly(&tag, nullptr, SxfAssemblyParent{handle, &part}, 1), 0);
    tag.SetID("6");
    EXPECT_EQ(WriteAssembly(&tag, nullptr, SxfAssemblyParent{999, nullptr}, 1), 0);
    ASSERT_EQ(qoSXFWriteFile(), 0);

    const ReadBack back(path);
    // The number of symbols is left open, since an assembly whose placement was refused may still
    // be in the file; the placements are counted exactly.
    ASSERT_GE(back.symbols.size(), 1u);
    EXPECT_EQ(back.symbols[0], "$$ATRU$$4$$扉$$幅$$900");
    ASSERT_EQ(back.placements.size(), 1u);
    EXPECT_EQ(back.placements[0], "$$ATRU$$4$$扉$$幅$$900");
}

}  // namespace
