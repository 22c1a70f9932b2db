// The SXF converters: their registration, what they claim, the numeric helpers, the named
// properties, and SFC and P21 drawings written by the exchange and read back through the
// kernel's converter list.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "cad/converters/sxf/conv/sxf_conv.h"
#include "cad/converters/sxf/conv/sxf_conv_testing.h"
#include "cad/converters/sxf/procs/sxf_undef_symbol.h"
#include "cad/kernel/calc/tolerance.h"
#include "cad/kernel/dtb/color_info.h"
#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/dtb/extra_data.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/edit/qo_arrange_ctrl.h"
#include "cad/kernel/figure/qo_fig.h"
#include "cad/kernel/figure/qo_fig_ctrl.h"
#include "cad/kernel/figure/qo_fig_manager.h"
#include "cad/kernel/figure/qo_filter.h"
#include "cad/kernel/figure/qo_layer.h"
#include "cad/kernel/figure/qo_line_style.h"
#include "cad/kernel/figure/qo_tip_info.h"
#include "cad/kernel/geom/dt_polyline.h"
#include "cad/kernel/util/debug_output.h"
#include "cad/kernel/util/locale_helper.h"
#include "cad/kernel/search/qo_hatching.h"
#include "platform/com/variant.h"
#include "platform/files/test_folder.h"

namespace {

namespace com = platform::com;

using namespace savrel::testing;

// A sheet of every plain kind on two layers, with a user colour, a user line type, a
// width of its own and a font, written by the exchange in the mode (1 SFC, 2 P21).
bool WriteDrawing(const std::string& path, int mode) {
    // A refused open ends the function with false, and the callers wrap it in ASSERT_TRUE, so no
    // test goes on to load a half-made drawing.
    if (!OpenForWriting(path, mode)) return false;
    // The features below name layers by number in the order added here: "walls" is 1 and "hidden"
    // is 2. Swapping these two calls would move the plain line onto the hidden layer and break the
    // layer check in the load test.
    qoSXFAddLayer("walls", 1);
    qoSXFAddLayer("hidden", 0);
    // The load test finds this colour at palette index 16, code 17 less one, packed with red in
    // the low byte: 10, 20, 30 are 0x0A, 0x14, 0x1E and give 0x1E140A.
    const std::int32_t colour = qoSXFAddUColor(10, 20, 30);  // code 17
    // Four lengths make two pairs, so the style that comes back has a division count of 2.
    const double pitches[4] = {2, 1, 0.5, 1};
    const std::int32_t lineType = qoSXFAddULType("mine", 4, pitches);  // code 16 + 1
    const std::int32_t width = qoSXFAddLWidth(0.8);  // code 10, the first user width
    const std::int32_t font = qoSXFAddFont("MS Gothic", 0, 0);

    // The braces clear every field, so whatever is not set below goes to the exchange as zero.
    QoSxfAssemblyInfo sheet{};
    sheet.kind = kQoSxfSheet;
    SetText(sheet.name, "plan");
    // Type 3 with orientation 1 is what the load test measures as an area 420 wide and 297 high.
    sheet.type = 3;  // A3, turned
    sheet.orientation = 1;
    // The sheet is added before the features at the end of the function are put on handle 0. A
    // handle of zero or less means failure here, while the final write counts zero as success.
    if (qoSXFAddAssembly(&sheet) <= 0) return false;

    std::vector<QoSxfFeatureRecord> features;
    // One record is reused for every kind. It is cleared between kinds so that no value of the
    // last one leaks into the next; where the clearing is left out, the kind and the unchanged
    // fields are meant to carry over.
    QoSxfFeatureRecord r{};
    r.kind = kQoSxfLine;
    // The first four numbers are layer, colour, line type and width, as the circle below shows
    // with its named values. Width code 4 comes back as pen 3, since pens count from 0.
    r.line = {1, 2, 2, 4, 0, 0, 0, 100, 50};
    features.push_back(r);
    r = {};
    r.kind = kQoSxfCircle;
    // This is the one feature that uses the user colour, line type and width together. Its radius
    // of 5 sets it apart from the arc of radius 8 when the load test looks for it.
    r.circle = {2, colour, lineType, width, 0, 10, 10, 5};
    features.push_back(r);
    r = {};
    r.kind = kQoSxfArc;
    r.arc = {1, 3, 1, 10, 0, 20, 20, 8, 0, 0, 90};
    features.push_back(r);
    r = {};
    r.kind = kQoSxfEllipse;
    r.ellipse = {1, 1, 1, 1, 0, 50, 50, 20, 10, 30};
    features.push_back(r);
    // The first and last points coincide, which marks the outline as closed: on reading, the
    // fourth point goes and three vertices with a close flag remain. The record holds just a
    // pointer, so the points have to live until the loop at the end has added them.
    static QoSxfPoint closed[4] = {{0, 0}, {10, 0}, {10, 10}, {0, 0}};
    // Three points with different ends stay three vertices and stay open. Both polylines thus have
    // the same count after reading, and the close flag is what tells them apart.
    static QoSxfPoint open[3] = {{0, 0}, {5, 5}, {9, 1}};
    r = {};
    r.kind = kQoSxfPolyline;
    r.polyline = {1, 1, 1, 1, 0, 4, closed};
    features.push_back(r);
    r.polyline = {1, 1, 1, 1, 0, 3, open};
    features.push_back(r);
    r = {};
    r.kind = kQoSxfText;
    r.text.layer = 1;
    r.text.color = 1;
    r.text.font = font;
    r.text.x = 5;
    r.text.y = 6;
    SetText(r.text.text, "ABC");
    r.text.height = 5;
    // The width is that of the whole string. For "ABC" the reader divides 12 by three bytes and
    // stores a character width of 4.
    r.text.width = 12;
    r.text.spacing = 0;
    features.push_back(r);
    // Kind, font and sizes carry over from the text above; just the height on the sheet and the
    // string change. The load test still expects a single text record.
    r.text.y = 20;
    SetText(r.text.text, "");
    features.push_back(r);  // an empty text is not written
    r = {};
    r.kind = kQoSxfPointMarker;
    r.pointMarker = {1, 1, 2, 3, 4, 0, 1};
    features.push_back(r);
    r = {};
    r.kind = kQoSxfSymbolDefined;
    // The empty braces hold the place of the name array, which SetText fills on the next line. The
    // last two numbers come back as the angle 30 and the scale 2, and the 5 as the colour.
    r.symbolDefined = {1, 1, 5, {}, 40, 40, 30, 2};
    SetText(r.symbolDefined.name, "管渠");
    features.push_back(r);
    r = {};
    r.kind = kQoSxfEllipseArc;
    // An arc of an ellipse is read into the same record kind as a full ellipse, so the load test
    // counts two ellipses.
    r.ellipseArc = {1, 1, 1, 1, 0, 70, 70, 20, 10, 0, 0, 0, 90};
    features.push_back(r);
    static QoSxfPoint controls[4] = {{0, 0}, {10, 10}, {20, -10}, {30, 0}};
    r = {};
    r.kind = kQoSxfSpline;
    // The spline and the clothoid both come back as polylines with many vertices. They raise the
    // polyline count to four, and the load test leaves them out of its vertex checks by their
    // size.
    r.spline = {1, 1, 1, 1, 0, 1, 4, controls};
    features.push_back(r);
    r = {};
    r.kind = kQoSxfClothoid;
    r.clothoid = {1, 1, 1, 1, 0, 0, 0, 50, 0, 0, 0, 40};
    features.push_back(r);
    r = {};
    r.kind = kQoSxfTitleAttr;
    // The title block has no place on the sheet after reading; its fields become a block of extra
    // data of the figure, with the project name at offset 0.
    SetText(r.titleAttr.projectName, "工事");
    SetText(r.titleAttr.owner, "発注者");
    r.titleAttr.year = 2026;
    features.push_back(r);
    // An attribute group named by the attribute file beside the drawing.
    QoSxfAssemblyInfo group{};
    group.kind = kQoSxfSymbol;
    // The number at the end of the name is the id of the figure in the attribute file, so it has
    // to match the id="1" that WriteSaf writes.
    SetText(group.name, "$$ATRF$$1");
    group.type = 3;
    const std::int32_t groupHandle = qoSXFAddAssembly(&group);
    // Both lines lie at y 200 and 210, above the limit of 100 that the load test uses to pick the
    // plain line. Moved lower, they would be checked against the wrong colour and pen.
    for (double y : {200.0, 210.0}) {
        QoSxfFeatureRecord member{};
        member.kind = kQoSxfLine;
        // The group's members go to the group's own handle, not to the sheet. They reach the sheet
        // through the placement below, which refers to the group by its name.
        member.line = {1, 1, 1, 1, 0, 0, y, 1, y};
        if (qoSXFAddFeature(groupHandle, &member) <= 0) return false;
    }
    r = {};
    r.kind = kQoSxfFigLocate;
    r.figLocate.layer = 1;
    SetText(r.figLocate.name, "$$ATRF$$1");
    // A cleared record has a scale of zero in both directions, so the scales have to be set for
    // the group to be placed at its own size.
    r.figLocate.scaleX = r.figLocate.scaleY = 1;
    r.figLocate.symbolType = 3;
    features.push_back(r);
    for (const QoSxfFeatureRecord& f : features)
        if (qoSXFAddFeature(0, &f) <= 0) return false;
    return qoSXFWriteFile() >= 0;
}

// An attribute file of one figure (id 1, "部材") with its attributes, by default a name
// and a contour value (the one that a read at level 0 keeps).
void WriteSaf(const std::string& path, const std::string& attrs = "\t\t\t<Attr name=\"名称\">柱</Attr>\r\n"
                                                                  "\t\t\t<Attr name=\"等高線\">12</Attr>\r\n") {
    // The sxfFile entry stays "plan.sfc" also when the text is laid beside plan.p21, nested.sfc or
    // own.sfc. The tests still expect the figure to be found, so it is the attribute file's own
    // name beside the drawing that links the two.
    WriteText(path,
              "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>\r\n"
              "<SxfAttributeXML version=\"3.0\" date=\"2026-12-28\" sxfFile=\"plan.sfc\" application=\"t\">\r\n"
              "\t<Figure id=\"1\" name=\"部材\">\r\n"
              "\t\t<AttributeSet name=\"S\" version=\"1.0\" designedBy=\"D\">\r\n" +
                  attrs +
                  "\t\t</AttributeSet>\r\n"
                  "\t</Figure>\r\n"
                  "</SxfAttributeXML>\r\n");
}

// Gathers what a loop over a database hands out: a count for each element kind and a copy of each
// record, in the order visited. The copies let a test walk the records after the loop is over.
struct Tally {
    // The tests read this with at(), which throws for a kind that never came up, so a kind that is
    // lacking altogether fails the test as well as a wrong count does.
    std::map<int, int> kinds;
    std::vector<CQoDtbRecord> records;
    // The loop passes just a number along, so the tally travels as its own address and is cast
    // back here. Returning 0 lets the loop go on to the next record.
    static int Visit(std::uint32_t, CQoDtbRecord* record, long data) {
        auto* t = reinterpret_cast<Tally*>(data);
        ++t->kinds[record->GetEtype()];
        t->records.push_back(*record);
        return 0;
    }
};

// Reads with a filter of 0, which also delivers the members inside unions. The structure test
// passes 0x100 instead to see the top level alone, so the two counts cannot be compared.
Tally StandardRecords(CQoFig& fig) {
    Tally t;
    CQoDtbCtrl* ctrl = fig.GetDtbCtrl();
    ctrl->LoopRead(ctrl->FindName("STANDARD DTB"), 0, Tally::Visit, reinterpret_cast<long>(&t));
    return t;
}

TEST(Registration, FourConvertersInTheKernelListInTheirOrder) {
    // The list is taken by reference, so the size checks at the end of the test see converters
    // come and go without fetching it again.
    std::vector<CQoConverter*>& list = qoGetFigManager().RefConverters();
    // Gives a converter's place in the list, or -1 when the name leads to nothing in it. Since the
    // first place is asserted to be 0 or more and each later one must be greater, the chain of
    // comparisons also proves that all four are there.
    auto at = [&](const char* name) {
        CQoConverter* c = qoGetFigManager().GetConverter(name);
        for (std::size_t i = 0; i < list.size(); ++i)
            if (list[i] == c) return static_cast<int>(i);
        return -1;
    };
    ASSERT_GE(at("CQoP21Conv"), 0);
    EXPECT_LT(at("CQoP21Conv"), at("CQoP2zConv"));
    EXPECT_LT(at("CQoP2zConv"), at("CQoSfcConv"));
    EXPECT_LT(at("CQoSfcConv"), at("CQoSfzConv"));
    struct Row {
        CQoSfcConv* c;
        int kind;
        const char* type;
        const char* ext;
    };
    // Each shared converter is checked against its kind number and its file type. The line type
    // names are indexed by code: 1 to 15 are the predefined ones, 16 is an empty spare, and the
    // user types start at 17.
    for (const Row& row : {Row{&SavrelSfcConverter(), 1, "SXF(SFC)", ".sfc"},
                           Row{&SavrelP21Converter(), 2, "SXF(P21)", ".p21"},
                           Row{&SavrelSfzConverter(), 5, "SXF(SFC Zip)", ".sfz"},
                           Row{&SavrelP2zConverter(), 6, "SXF(P21 Zip)", ".p2z"}}) {
        EXPECT_EQ(row.c->m_nConvKind, row.kind);
        EXPECT_STREQ(row.c->GetFileTypeString(), row.type);
        EXPECT_STREQ(row.c->GetFileExtString(), row.ext);
        EXPECT_STREQ(row.c->m_arrLineTypeName[1], "continuous");
        EXPECT_STREQ(row.c->m_arrLineTypeName[15], "double-dashed triplicate-dotted");
        EXPECT_TRUE(row.c->m_arrLineTypeName[16].IsEmpty());
    }
    // A converter made and dropped leaves no pointer behind.
    const std::size_t before = list.size();
    { CQoSfcConv passing; EXPECT_EQ(list.size(), before + 1); }
    // The inner block has ended, so the destructor has run. An entry left in the list would point
    // at a dead object, and the next search for a converter would call through it.
    EXPECT_EQ(list.size(), before);
}

TEST(IsLoadEnable, ByExtensionByContentAndWithoutTheLibrary) {
    platform::files::TestFolder folder("savrel");
    const std::string feature = folder.path() + "/a.dat";
    const std::string ap202 = folder.path() + "/b.dat";
    const std::string early = folder.path() + "/c.dat";
    const std::string none = folder.path() + "/none.p21";
    // The three files end in .dat, which no converter claims by name. Their answer in pass 1 can
    // therefore come from the content alone.
    WriteText(feature, "ISO-10303-21;\r\nHEADER;\r\nFILE_DESCRIPTION(('SCADEC level2 feature_mode'),'2;1');\r\n");
    WriteText(ap202, "ISO-10303-21;\r\nHEADER;\r\nFILE_DESCRIPTION(('SCADEC level2 AP202_mode'),'2;1');\r\n");
    // The mode word before the description does not count.
    WriteText(early, "/* AP202_mode */ISO-10303-21;\r\nHEADER;\r\nFILE_DESCRIPTION(('x'),'2;1');\r\n");
    // A comment before the description puts the mode word past byte 255: it still counts,
    // as it does for the engine that reads the file.
    const std::string farFeature = folder.path() + "/d.dat";
    const std::string farAp202 = folder.path() + "/e.dat";
    // The comment takes 306 bytes with its marks and line end, and 24 bytes of header stand before
    // it. The description thus starts at byte 330, well past 255.
    const std::string comment = "/*" + std::string(300, ' ') + "*/\r\n";
    WriteText(farFeature, "ISO-10303-21;\r\nHEADER;\r\n" + comment +
                              "FILE_DESCRIPTION(('SCADEC level2 feature_mode'),'2;1');\r\n");
    WriteText(farAp202, "ISO-10303-21;\r\nHEADER;\r\n" + comment +
                            "FILE_DESCRIPTION(('SCADEC level2 AP202_mode'),'2;1');\r\n");
    struct Case {
        CQoSfcConv* c;
        const char* path;
        int pass, expected;
    };
    // Pass 0 judges by name and pass 1 by content. In pass 0 a null path asks whether the
    // converter can load at all, letter case does not matter, and only the last extension counts,
    // so "plan.sfc.bak" is refused. In pass 1 a file that does not exist is refused even though
    // its extension fits.
    const Case cases[] = {
        {&SavrelSfcConverter(), nullptr, 0, 1},
        {&SavrelSfcConverter(), "C:/X/PLAN.SFC", 0, 1},
        {&SavrelSfcConverter(), "plan.p21", 0, 0},
        {&SavrelSfcConverter(), "plan.sfc.bak", 0, 0},
        {&SavrelP21Converter(), "plan.P21", 0, 1},
        {&SavrelSfzConverter(), "plan.sfz", 0, 1},
        {&SavrelSfcConverter(), feature.c_str(), 1, 1},
        {&SavrelSfcConverter(), ap202.c_str(), 1, 0},
        {&SavrelP21Converter(), ap202.c_str(), 1, 1},
        {&SavrelP21Converter(), early.c_str(), 1, 0},
        {&SavrelP21Converter(), none.c_str(), 1, 0},
        {&SavrelSfcConverter(), farFeature.c_str(), 1, 1},
        {&SavrelP21Converter(), farFeature.c_str(), 1, 0},
        {&SavrelP21Converter(), farAp202.c_str(), 1, 1},
        {&SavrelSfcConverter(), farAp202.c_str(), 1, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.c->IsLoadEnable(c.path, c.pass), c.expected) << (c.path ? c.path : "null") << " " << c.pass;

    // Loading disabled by the base attribute, and a library that is not there.
    CQoSfcConv disabled;
    // The attribute shuts off loading alone; the same converter still offers to save.
    disabled.SetBaseAttr(1);
    EXPECT_EQ(disabled.IsLoadEnable(nullptr, 0), 0);
    EXPECT_EQ(disabled.IsSaveEnable("a.sfc", 0), 1);
    // The flag is shared by all converters through a reference, so it has to be set back before
    // the test ends. Left at false, it would make every later load in this program fail.
    CQoSfcConv::EnginePresent() = false;
    CQoSfcConv missing;
    EXPECT_EQ(missing.IsLoadEnable(nullptr, 0), 0);
    EXPECT_EQ(missing.IsSaveEnable(nullptr, 0), 0);
    CQoFig fig{-1, DefaultFigServices()};
    // The file exists and is of the right kind, so the 0 comes from the engine flag and not from
    // the path.
    EXPECT_EQ(missing.DoLoad(feature.c_str(), &fig, nullptr, CQoConverter::LoadNormal), 0);
    CQoSfcConv::EnginePresent() = true;
    // This converter was made while the flag was false and yet answers 1 now: the flag is looked
    // up at each call and not remembered from construction.
    EXPECT_EQ(missing.IsLoadEnable(nullptr, 0), 1);
}

TEST(Numbers, RoundByDigitsAndArePointsEqual) {
    struct Round {
        double value;
        int digits;
        double expected;
    };
    // Halves go away from zero, so 2.345 gives 2.35 and -2.345 gives -2.35. A negative digit count
    // works like its positive value: 0.125 with -2 gives 0.13.
    for (const Round& r : {Round{2.345, 2, 2.35}, Round{-2.345, 2, -2.35}, Round{1.23456, 2, 1.23},
                           Round{-0.004, 2, 0.0}, Round{-0.006, 2, -0.01}, Round{0.125, -2, 0.13},
                           Round{1.0000004, 0, 1.0}}) {
        const double got = RoundByDigits(r.value, r.digits);
        EXPECT_EQ(got, r.expected) << r.value << " " << r.digits;
        // Negative zero compares equal to zero, so the check above would let it through. Rounding
        // -0.004 to two digits has to give a zero without a sign, and this line is what sees it.
        EXPECT_EQ(std::signbit(got), std::signbit(r.expected)) << r.value;
    }
    struct Equal {
        DPoint a, b;
        int digits, expected;
    };
    // With 3 digits a difference of 0.0004 counts as equal and 0.002 does not. Zero digits does
    // not mean whole numbers: 1e-7 is still equal there, but 0.0001 is not.
    for (const Equal& e : {Equal{{1.0004, 0}, {1.0, 0}, 3, 1}, Equal{{1.002, 0}, {1.0, 0}, 3, 0},
                           Equal{{1.0, 2.0004}, {1.0, 2.0}, 3, 1}, Equal{{1.0, 0}, {1.0 + 1e-7, 0}, 0, 1},
                           Equal{{1.0, 0}, {1.0001, 0}, 0, 0}})
        EXPECT_EQ(ArePointsEqual(e.a, e.b, e.digits), e.expected) << e.a.x << " " << e.b.x << " " << e.digits;
}

// Makes an integer variant. It owns no memory, so the callers may copy it and let it go without
// clearing it.
com::VARIANT I4(int n) {
    com::VARIANT v;
    com::VariantInit(&v);
    v.vt = com::VT_I4;
    v.lVal = n;
    return v;
}

TEST(Properties, SetAndGetByName) {
    CQoSfcConv c;
    struct Set {
        const char* name;
        com::VARIANT value;
        int result;
    };
    com::VARIANT empty;
    com::VariantInit(&empty);
    com::VARIANT text;
    com::VariantInit(&text);
    text.vt = com::VT_BSTR;
    text.bstrVal = com::SysAllocString(u"abc");
    // SaveVerNo counts from 1 and the field from 0, so 3 is stored as 2, while 0 and 4 are
    // refused. The option values are cut to their known bits instead of refused: 7 becomes 3 for
    // writing and 3 becomes 1 for reading. Names must match in letter case, unlike the keys of a
    // parameter file, and the two state values cannot be set.
    for (const Set& s : {Set{"SaveVerNo", I4(3), 1}, Set{"SaveVerNo", I4(4), 0}, Set{"SaveVerNo", I4(0), 0},
                         Set{"WriteOption", I4(7), 1}, Set{"ReadOption", I4(3), 1}, Set{"InputLevel", I4(3), 0},
                         Set{"InputLevel", I4(2), 1}, Set{"Initialized", I4(1), 0}, Set{"ReadFaults", I4(0), 0},
                         Set{"outputver", I4(1), 0},
                         Set{"OutputVer", empty, 0}, Set{"OutputVer", text, 0}, Set{"", I4(1), 0}})
        EXPECT_EQ(c.SetProperty(s.name, s.value), s.result) << s.name;
    // The row in the loop holds a plain copy of this variant, so both point at the same string. It
    // is freed here once, after the last use.
    com::VariantClear(&text);
    // The calls refused after the first one left no trace: the value is still the one that
    // SaveVerNo 3 stored.
    EXPECT_EQ(c.m_nOutputVer, 2);
    EXPECT_EQ(c.m_nWriteOption, 3u);
    EXPECT_EQ(c.m_nReadOption, 1u);
    EXPECT_EQ(c.m_nInputLevel, 2);

    struct Get {
        const char* name;
        int result;
        com::VARTYPE vt;
        std::uint32_t value;
    };
    for (const Get& g : {Get{"OutputVer", 1, com::VT_I4, 2}, Get{"SaveVerNo", 1, com::VT_I4, 3},
                         Get{"WriteOption", 1, com::VT_UI4, 3}, Get{"ReadOption", 1, com::VT_UI4, 1},
                         Get{"Initialized", 1, com::VT_I4, 0},
                         // No load yet: nothing to tell.
                         Get{"ReadFaults", 1, com::VT_I4, static_cast<std::uint32_t>(CQoSfcConv::kReadNotTried)},
                         Get{"Nothing", 0, com::VT_EMPTY, 0}}) {
        // The variant starts with a value of its own, so a result that was never written shows up.
        // For an unknown name the call returns 0 and still leaves the variant empty.
        com::VARIANT v = I4(99);
        EXPECT_EQ(c.GetProperty(g.name, v), g.result) << g.name;
        EXPECT_EQ(v.vt, g.vt) << g.name;
        // The value is compared through the unsigned member for signed results as well; the two
        // share their storage in the variant.
        if (g.result != 0) { EXPECT_EQ(v.ulVal, g.value) << g.name; }
    }
    // What the kernel's write-version restore reads back, it can set again.
    com::VARIANT saved;
    ASSERT_EQ(c.GetProperty("SaveVerNo", saved), 1);
    // Clearing the field first makes sure that the 2 checked below comes from the saved 3 and was
    // not simply still there.
    c.m_nOutputVer = 0;
    EXPECT_EQ(c.SetProperty("SaveVerNo", saved), 1);
    EXPECT_EQ(c.m_nOutputVer, 2);
}

TEST(ParamFile, KeyLinesSectionsAndTheRegistration) {
    platform::files::TestFolder folder("savrel");
    const std::string header = ";CQoSfcConv Version 1.00\r\n";
    struct Case {
        const char* name;
        std::string text;
        int outputVer, inputLevel;
        std::uint32_t readOption, writeOption;
        int whiteBack, optimize;
        const char* templ;  // after the module folder, or absolute
    };
    // The expected columns show the rules of the format. Lines before the header are skipped, and
    // keys may have other letter case, spaces and a comment behind them. OutputVer 3 and
    // InputLevel -1 are read as 0, not pulled to the nearest limit. A key after a section line is
    // no longer a key. A section whose next line is another section has no value, and a comment
    // behind a section name makes the line no section at all.
    const Case cases[] = {
        {"keys", "junk\r\n" + header + "; note\r\noutputver=1\r\nInputLevel = 2 ;c\r\nReadOption=3\r\nWriteOption=7\r\n",
         1, 2, 1, 3, 0, 0, ""},
        {"out of range", header + "OutputVer=3\r\nInputLevel=-1\r\n", 0, 0, 0, 1, 0, 0, ""},
        {"keys after a section", header + "[OptimizeAttr]\r\n33\r\nOutputVer=2\r\n", 0, 0, 0, 1, 0, 33, ""},
        {"black", header + "[BackColor]\r\nBlack\r\n", 0, 0, 0, 1, 0, 0, ""},
        {"white", header + "[BackColor]\r\nWhite\r\n", 0, 0, 0, 1, 1, 0, ""},
        {"no value", header + "[BackColor]\r\n[Template]\r\ntpl\\a.fig\r\n", 0, 0, 0, 1, 0, 0, "tpl\\a.fig"},
        {"absolute", header + "[Template]\r\nD:\\t\\b.fig\r\n", 0, 0, 0, 1, 0, 0, "D:\\t\\b.fig"},
        {"section with a comment", header + "[BackColor] ;x\r\nWhite\r\n", 0, 0, 0, 1, 0, 0, ""},
        {"no header", "OutputVer=2\r\n", 0, 0, 0, 1, 0, 0, ""},
    };
    for (const Case& c : cases) {
        const std::string path = folder.path() + "/p.prm";
        WriteText(path, c.text);
        CQoSfcConv conv;
        conv.m_strModuleDir = "C:\\Conv\\";
        // Set to 1 beforehand to show that loading puts it back: all cases but "white" expect 0,
        // also those whose text has no [BackColor] section.
        conv.m_bWhiteBack = 1;
        // A file without the header still returns 1, but none of its keys are taken, as the "no
        // header" row shows. IsParamFile below is what tells the two kinds apart.
        ASSERT_EQ(conv.LoadParamFile(path.c_str(), nullptr), 1) << c.name;
        EXPECT_EQ(conv.m_nOutputVer, c.outputVer) << c.name;
        EXPECT_EQ(conv.m_nInputLevel, c.inputLevel) << c.name;
        EXPECT_EQ(conv.m_nReadOption, c.readOption) << c.name;
        EXPECT_EQ(conv.m_nWriteOption, c.writeOption) << c.name;
        EXPECT_EQ(conv.m_bWhiteBack, c.whiteBack) << c.name;
        EXPECT_EQ(conv.m_nOptimizeAttr, c.optimize) << c.name;
        // A colon in second place marks an absolute path, which stays as it is. A relative one is
        // joined to the module folder, so "tpl\a.fig" becomes "C:\Conv\tpl\a.fig", and an empty
        // one stays empty.
        const std::string templ = c.templ[0] == '\0'         ? ""
                                  : std::string(c.templ)[1] == ':' ? c.templ
                                                                  : std::string("C:\\Conv\\") + c.templ;
        EXPECT_EQ(conv.m_strTemplate.str(), templ) << c.name;
        EXPECT_EQ(conv.IsParamFile(path.c_str()), c.text.find(header) != std::string::npos ? 1 : 0) << c.name;
    }
    CQoSfcConv conv;
    EXPECT_EQ(conv.LoadParamFile((folder.path() + "/none.prm").c_str(), nullptr), 0);

    // The registration in the settings folder names the parameter file, read once.
    const platform::files::ScopedEnv config("XDG_CONFIG_HOME", folder.path().c_str());
    // The variable set above has to be in place before this call, so that the settings folder lies
    // inside the test folder and the user's own settings stay untouched. The path ends with a
    // separator, since the file names are simply appended to it.
    const std::string settings = CQoSfcConv::GetSettingsFolder().str();
    std::filesystem::create_directories(settings);
    // The registration names another converter class, so it is not taken.
    WriteText(settings + "CQoSfcConv.ini", "[Registration]\r\nClassName=CQoP21Conv\r\n");
    EXPECT_EQ(conv.LoadRegistration(), 0);
    WriteText(settings + "CQoSfcConv.ini",
              "[Registration]\r\nClassName=CQoSfcConv\r\nVersion=1\r\n[Settings]\r\nParamName=Std.prm\r\n");
    EXPECT_EQ(conv.LoadRegistration(), 0);  // the parameter file is not there
    WriteText(settings + "Std.prm", header + "OutputVer=2\r\n");
    EXPECT_EQ(conv.LoadRegistration(), 1);
    // The flag goes with the one call that succeeded: the class name fitted and the named
    // parameter file was found in the settings folder.
    EXPECT_EQ(conv.m_bInitialized, 1);
    EXPECT_EQ(conv.m_nOutputVer, 2);
}

TEST(ParamFile, WrittenAsReadAndBackByteForByte) {
    platform::files::TestFolder folder("savrel");
    const std::string first = folder.path() + "/a.prm", second = folder.path() + "/b.prm";
    CQoSfcConv conv;
    conv.m_strModuleDir = (folder.path() + "/").c_str();
    conv.m_nOutputVer = 2;
    conv.m_nInputLevel = 1;
    conv.m_nReadOption = 1;
    conv.m_nWriteOption = 3;
    // Saved as 1, as the expected text shows. Loading takes 33 as it is, in the section case of
    // the test above, so the value is reduced on saving.
    conv.m_nOptimizeAttr = 33;
    // The template lies below the module folder, so the file gets just "tpl\a.fig". Reading it
    // back with the same module folder restores the full path.
    conv.m_strTemplate = (folder.path() + "/tpl\\a.fig").c_str();
    ASSERT_EQ(conv.SaveParamFile(first.c_str()), 1);
    const std::string rule = ";" + std::string(78, '=') + "\r\n";
    // The comments in the file depend on the language of the system. The expected text is built
    // for both, so the test holds wherever it runs, and the Japanese one also shows that comments
    // behind the keys are skipped on reading.
    const bool japan = CQoLocaleHelper::IsJapan() != 0;
    const std::string expected =
        ";CQoSfcConv Version 1.00\r\n" + rule +
        (japan ? ";\tSFCファイル変換時に使用する変換パラメータです。\r\n" : ";\tfor SFC Converter Settings\r\n") + rule +
        (japan ? "OutputVer=2\t\t\t;書き出しバージョン\r\nInputLevel=1\t\t;読み込みレベル\r\n"
                 "ReadOption=1\t\t;読み込みオプション\r\nWriteOption=3\t\t;書き出しオプション\r\n"
               : "OutputVer=2\r\nInputLevel=1\r\nReadOption=1\r\nWriteOption=3\r\n") +
        "\r\n\r\n[Template]\r\ntpl\\a.fig\r\n\r\n[OptimizeAttr]\r\n1\r\n\r\n";
    EXPECT_EQ(ReadFile(first), expected);

    // Read back and written again: the same bytes; the comment lines after the header stay.
    CQoSfcConv again;
    // The template was written relative to this folder, so the second converter needs the same one
    // to arrive at the same full path.
    again.m_strModuleDir = conv.m_strModuleDir;
    ASSERT_EQ(again.LoadParamFile(first.c_str(), nullptr), 1);
    EXPECT_EQ(again.m_strTemplate.str(), conv.m_strTemplate.str());
    EXPECT_EQ(again.m_nOptimizeAttr, 1);
    // Covers each place a line can stand. Text before the header and comments after the first key
    // are dropped; comment lines directly after the header stay, with the blank line between them
    // removed.
    WriteText(second, "old line\r\n;CQoSfcConv Version 1.00\r\n ; kept\r\n\r\n;also\r\nOutputVer=0\r\n;dropped\r\n");
    ASSERT_EQ(again.SaveParamFile(second.c_str()), 1);
    // 42 bytes are the header with 26, the first kept comment with 9 and the second with 7, each
    // with its line end.
    EXPECT_EQ(ReadFile(second).substr(0, 42), ";CQoSfcConv Version 1.00\r\n ; kept\r\n;also\r\n");
    // The file already holds the comment block, which counts as comment lines after the header.
    // Saving over it must keep that block once and not add another.
    WriteText(second, ReadFile(first));
    ASSERT_EQ(again.SaveParamFile(second.c_str()), 1);
    EXPECT_EQ(ReadFile(second), expected);
    // A file without the header gets the header and the keys, no comment block.
    WriteText(second, "something else\r\n");
    ASSERT_EQ(again.SaveParamFile(second.c_str()), 1);
    EXPECT_EQ(ReadFile(second).find(rule), std::string::npos);

    // A template on another drive stays absolute; a failed write is logged, the old file kept.
    EXPECT_EQ(CQoSfcConv::MakeRelativePath("D:\\t\\b.fig", "C:\\Conv\\").str(), "D:\\t\\b.fig");
    // Inside the base folder just the rest of the path is left.
    EXPECT_EQ(CQoSfcConv::MakeRelativePath("C:\\Conv\\tpl\\a.fig", "C:\\Conv\\").str(), "tpl\\a.fig");
    // The base has no separator at its end and still counts as a folder. Nothing but the drive is
    // common, so "Sub" and "Conv" each turn into one step up.
    EXPECT_EQ(CQoSfcConv::MakeRelativePath("C:\\Other\\x.fig", "C:\\Conv\\Sub").str(), "..\\..\\Other\\x.fig");
    std::string logged;
    // The sink writes into a local string by reference, so the previous one has to be put back
    // before the string goes out of scope.
    const auto previous = cad::util::SetDebugSink([&](std::string_view text) { logged += text; });
    EXPECT_EQ(again.SaveParamFile((folder.path() + "/none/c.prm").c_str()), 0);
    cad::util::SetDebugSink(previous);
    EXPECT_NE(logged.find("c.prm"), std::string::npos);
}

TEST(Load, SfcAndP21ThroughTheKernelListByExtensionAndByContent) {
    // One folder per mode: a parameterised test's name holds a "/" that a folder name
    // cannot.
    for (const int mode : {1, 2}) {
        SCOPED_TRACE(mode);
        platform::files::TestFolder folder(mode == 1 ? "savrel-sfc" : "savrel-p21");
        const std::string path = folder.path() + (mode == 1 ? "/plan.sfc" : "/plan.p21");
        ASSERT_TRUE(WriteDrawing(path, mode));
        // The copy has the same bytes under an extension that no converter claims, so the kernel
        // can find its converter by content alone. Its base name stays "plan", which lets both
        // files share the one attribute file.
        const std::string renamed = folder.path() + "/plan.dat";
        std::filesystem::copy_file(path, renamed);
        // The attribute file beside the drawing names the group's figure.
        WriteSaf(folder.path() + "/plan.SAF");

        CQoConverter* byName = qoGetFigManager().FindConverter(CQoFigManager::ConvLoad, path.c_str());
        CQoConverter* byContent = qoGetFigManager().FindConverter(CQoFigManager::ConvLoad, renamed.c_str());
        // The cast gives both branches the common base type, as the conditional needs.
        CQoConverter* expected = mode == 1 ? static_cast<CQoConverter*>(&SavrelSfcConverter()) : &SavrelP21Converter();
        EXPECT_EQ(byName, expected);
        EXPECT_EQ(byContent, expected);

        // An unusual tolerance makes a change visible. Whatever value the read works with, the
        // caller's has to be back after each load.
        qoCalErrDistSet(1e-7);
        for (const std::string& file : {path, renamed}) {
            // Each file gets a fresh figure and log; otherwise the layers, records and progress
            // steps of the first load would add to the second.
            CQoFig fig{-1, DefaultFigServices()};
            SyncLog sync;
            ASSERT_EQ(qoGetFigManager().DoLoad(file.c_str(), &fig, nullptr, &sync), 1) << file;
            EXPECT_EQ(qoCalErrDistGet(), 1e-7);

            // Progress: shown with the converter's text, stepped from 0 to 100, hidden.
            ASSERT_EQ(sync.titles.size(), 1u);
            EXPECT_EQ(sync.titles[0], std::string(mode == 1 ? "SFC " : "P21 ") + "読込み中");
            EXPECT_EQ(sync.ranges[0], 100);
            ASSERT_FALSE(sync.steps.empty());
            EXPECT_EQ(sync.steps.front(), 0);
            EXPECT_EQ(sync.steps.back(), 100);
            EXPECT_EQ(sync.hidden, 1);
            EXPECT_STREQ(fig.GetFigInt()->GetTemplateName(), "SXFコンバート");
            EXPECT_STREQ(fig.GetFigInt()->GetFigInfoString("Name"), "plan");
            DRect area{};
            fig.GetFigInt()->GetArea(&area);
            EXPECT_EQ(area.Max.x - area.Min.x, 420.0);
            EXPECT_EQ(area.Max.y - area.Min.y, 297.0);

            // Tables: the layers of the file only, the hidden one hidden; palette, pens, styles.
            CQoLayerCtrl* layers = fig.GetLayerCtrl();
            ASSERT_EQ(layers->GetCount(), 2);
            EXPECT_STREQ(layers->GetAt(0)->GetName(), "walls");
            // The layer was added to the drawing with the flag 0, and that is the condition it has
            // in the figure.
            EXPECT_EQ(layers->GetLayer("hidden")->GetCondition(), 0);
            ColorInfo colours;
            fig.GetFigInt()->GetColorInfo(&colours);
            // The low byte of a palette entry is red, so pure red is 0x0000FF.
            EXPECT_EQ(colours.Palette[1], 0x0000FFu);             // predefined red
            EXPECT_EQ(colours.Palette[16], 0x1E140Au);            // the user colour
            EXPECT_FLOAT_EQ(colours.Pen[0].PenWidth, 0.13f);
            EXPECT_FLOAT_EQ(colours.Pen[9].PenWidth, 0.8f);       // width code 10
            EXPECT_EQ(colours.SysPen[4].SysPenIndex, 15);
            const CQoLineStyle* mine = fig.GetLineStyleCtrl()->GetStyle("mine");
            ASSERT_NE(mine, nullptr);
            EXPECT_EQ(mine->GetDivision(), 2);
            EXPECT_NE(fig.GetLineStyleCtrl()->GetStyle("chain"), nullptr);

            CQoTipInfoCtrl* tips = fig.GetTipInfoCtrl();
            ASSERT_NE(tips, nullptr);

            // Features: 1 line (and the group's 2), 2 arcs, 2 ellipses, 4 polylines (two
            // plain, the spline and the clothoid), 1 text, 1 marker point.
            const Tally t = StandardRecords(fig);
            EXPECT_EQ(t.kinds.at(kEtypeLine), 3);
            EXPECT_EQ(t.kinds.at(kEtypeArc), 2);
            EXPECT_EQ(t.kinds.at(kEtypeEllipse), 2);
            EXPECT_EQ(t.kinds.at(kEtypePolyLine), 4);
            EXPECT_EQ(t.kinds.at(kEtypeChar), 1);
            EXPECT_EQ(t.kinds.at(kEtypePoint), 2);  // the marker and the outside symbol
            for (const CQoDtbRecord& r : t.records) {
                // Of the three lines the two of the group lie at 200 and 210, so this picks the
                // single plain line.
                if (r.GetEtype() == kEtypeLine && r.GetDtLine()->Start.y < 100) {
                    EXPECT_EQ(r.GetLayNo(), layers->GetLayer("walls")->GetNo());
                    EXPECT_EQ(r.GetPen(), 3);  // width code 4
                    EXPECT_EQ(r.GetColorNo(), 2);
                }
                // The radius picks the circle; the quarter arc has 8.
                if (r.GetEtype() == kEtypeArc && r.GetDtArc()->R == 5.0) {
                    EXPECT_EQ(r.GetPen(), 9);  // the user width
                    EXPECT_EQ(r.GetColorNo(), 17);
                    EXPECT_EQ(r.GetLineStyle(), mine->GetStyleNo());
                }
                if (SxfIsUndefSbl(r) != 0) {
                    const CQoSxfUndefSymbolRec::_UndefSblParam* p = SxfUndefSblParam(r);
                    ASSERT_NE(p, nullptr);
                    EXPECT_STREQ(p->name, "管渠");
                    EXPECT_EQ(p->color, 5);
                    EXPECT_EQ(p->angle, 30.0);
                    EXPECT_EQ(p->scale, 2.0);
                }
                CDtPolyLine pl;
                // The two plain polylines (the spline's and the clothoid's have many points).
                if (r.GetEtype() == kEtypePolyLine && r.GetDtPolyLine(&pl) != 0 && pl.GetCount() < 10) {
                    // The closing vertex is dropped and the outline closed.
                    EXPECT_EQ(pl.GetCount(), 3);
                    DPoint second{};
                    pl.GetPoint(1, &second);
                    // The second vertex tells the two apart: it is (10, 0) in the closed outline
                    // and (5, 5) in the open one. The comparison therefore demands a close flag
                    // for the first and none for the second.
                    EXPECT_EQ(pl.IsClose() != 0, second.x == 10.0);
                }
                if (r.GetEtype() == kEtypeChar) {
                    const ChrInfo& info = const_cast<CQoDtbRecord&>(r).RefDtbRecChar()->Info;
                    EXPECT_DOUBLE_EQ(info.Width, 4.0);  // 12 over three bytes
                    EXPECT_DOUBLE_EQ(info.Height, 5.0);
                }
            }
            // The title block as figure data, and the group's union with the tag of the
            // attribute file's figure; the file's set headers stay with the drawing.
            const CQoExtraData* title = fig.GetExtraDataCtrl()->GetData("SXF属性::図面表題欄");
            ASSERT_NE(title, nullptr);
            ASSERT_EQ(title->GetSize(), 2325u);
            EXPECT_STREQ(static_cast<const char*>(const_cast<CQoExtraData*>(title)->GetPtr(0)), "工事");
            int tagged = 0;
            for (const CQoDtbRecord& r : t.records) {
                // Just unions are looked at, so the final count of 1 says that the tag sits on the
                // group's union and is not found on a second one.
                if (r.IsNodeTypeUni() == 0) continue;
                CQoDtbRecord node;
                // The tally holds copies from the loop. The record is read again by its element
                // number before its sub attributes are searched for the tag.
                ASSERT_GE(fig.GetDtbCtrl()->Read(fig.GetDtbCtrl()->FindName("STANDARD DTB"), r.GetElemNo(), &node), 0);
                CQoSxfFigureTag tag;
                if (tag.GetRecordSubExAttr(&node) != 0 && tag.GetID() == "1") ++tagged;
            }
            EXPECT_EQ(tagged, 1);
        }
    }
}

// A figure set up for reading, with the converter and the context its callbacks take.
class ReadTables : public ::testing::Test {
protected:
    // The callbacks get the figure and the converter through the context alone, so both pointers
    // must be set. InitReadFigure has to run before the first callback, since it sets up the
    // tables that they fill.
    ReadTables() {
        context.figure = &fig;
        context.converter = &conv;
        conv.InitReadFigure(&fig);
    }
    CQoFig fig{-1, DefaultFigServices()};
    CQoSfcConv conv;
    SxfReadContext context;
};

// Outside a read, a line type code's style is the one of its name in the figure's table as
// it stands, however the table was changed since the code was last looked up, and in
// whichever figure.
TEST_F(ReadTables, LineTypeCodesFollowTheStyleTable) {
    const double pitch[] = {1, 2};
    ASSERT_EQ(ReadUserLineType(17, "mine", 2, pitch, &context), 1);
    CQoLineStyleCtrl* styles = fig.GetLineStyleCtrl();
    // The number belongs to the style and stays with it, while the index is just its present place
    // in the table. The lookup has to return the number.
    const int mine = styles->GetStyle("mine")->GetStyleNo();
    EXPECT_EQ(conv.GetLineStyleNo(17, styles), mine);
    // Moved to the front of the table: found where it now stands.
    const int at = styles->GetIndex("mine");
    ASSERT_EQ(styles->Swap(0, at), 1);
    // Swapping changed the index but not the number. A place remembered from the first lookup
    // would now lead to another style.
    EXPECT_EQ(conv.GetLineStyleNo(17, styles), mine);
    // Renamed: no style of the name any more; named again further on: that one.
    CQoLineStyle renamed(*styles->GetAt(0));
    renamed.SetName("other");
    ASSERT_EQ(styles->SetStyle(mine, renamed), 1);
    EXPECT_EQ(conv.GetLineStyleNo(17, styles), 0);
    // This is the style that stood first before the swap. It takes over the free name, and the
    // code has to follow the name to this other number.
    CQoLineStyle again(*styles->GetAt(at));
    again.SetName("mine");
    ASSERT_EQ(styles->SetStyle(styles->GetAt(at)->GetStyleNo(), again), 1);
    EXPECT_EQ(conv.GetLineStyleNo(17, styles), styles->GetAt(at)->GetStyleNo());
    // Another figure's table answers for itself.
    CQoFig second{-1, DefaultFigServices()};
    CQoLineStyle own;
    own.SetName("mine");
    const int index = second.GetLineStyleCtrl()->Add(own, -1);
    ASSERT_GE(index, 0);
    // The converter has just looked up the same code in the first figure. The answer has to come
    // from the table that is passed in.
    EXPECT_EQ(conv.GetLineStyleNo(17, second.GetLineStyleCtrl()), second.GetLineStyleCtrl()->GetAt(index)->GetStyleNo());
}

TEST_F(ReadTables, EntriesTheCallbacksTakeOrPassOver) {
    // Line types: codes 17 to 32, an even count of 2 to 8 values, none of them 0.
    struct LineType {
        int code;
        const char* name;
        std::vector<double> pitch;
        bool taken;
    };
    // A length of zero is refused but a negative one is taken. Six values make three pairs, so the
    // first style has a division of 3.
    for (const LineType& t : {LineType{17, "six", {1, 2, 3, 4, 5, 6}, true}, LineType{18, "five", {1, 2, 3, 4, 5}, false},
                              LineType{19, "zero", {1, 0}, false}, LineType{16, "spare", {1, 2}, false},
                              LineType{20, "neg", {-1, 2}, true}}) {
        // The callback returns 1 for refused entries too: one bad line type is passed over and the
        // reading of the drawing goes on.
        EXPECT_EQ(ReadUserLineType(t.code, t.name, static_cast<int>(t.pitch.size()), t.pitch.data(), &context), 1);
        const CQoLineStyle* style = fig.GetLineStyleCtrl()->GetStyle(t.name);
        EXPECT_EQ(style != nullptr, t.taken) << t.name;
        if (style != nullptr) { EXPECT_EQ(style->GetDivision(), static_cast<int>(t.pitch.size()) / 2) << t.name; }
    }
    EXPECT_EQ(conv.GetLineStyleNo(20, fig.GetLineStyleCtrl()), fig.GetLineStyleCtrl()->GetStyle("neg")->GetStyleNo());
    // Widths: the user codes 10 to 16 set their pens; predefined and outside codes do not.
    for (int code : {1, 9, 10, 16, 17, 0}) EXPECT_EQ(ReadLineWidth(code, 3.0 + code, &context), 1);
    ColorInfo colours;
    fig.GetFigInt()->GetColorInfo(&colours);
    // Each code was sent with a width of 3 plus the code. Code 1 would have made this pen 4 wide
    // and code 9 the next one 12, so the old values show that both were passed over. Code 10 lands
    // on pen 9 with 13, and code 16 on pen 15 with 19.
    EXPECT_FLOAT_EQ(colours.Pen[0].PenWidth, 0.13f);
    EXPECT_FLOAT_EQ(colours.Pen[8].PenWidth, 2.0f);
    EXPECT_FLOAT_EQ(colours.Pen[9].PenWidth, 13.0f);
    EXPECT_FLOAT_EQ(colours.Pen[15].PenWidth, 19.0f);
    // User colours 1 to 256 only; each sets its flag.
    for (int code : {0, 257, -5}) EXPECT_EQ(ReadUserColour(code, 1, 2, 3, &context), 1);
    EXPECT_EQ(ReadUserColour(256, 1, 2, 3, &context), 1);
    fig.GetFigInt()->GetColorInfo(&colours);
    // The last user code, 256, goes to the last index, 255, and 1, 2, 3 are packed with red lowest
    // as 0x030201. The neighbouring flag must stay clear.
    EXPECT_EQ(colours.Palette[255], 0x030201u);
    EXPECT_EQ(conv.m_anUserColorSet[255], 1);
    EXPECT_EQ(conv.m_anUserColorSet[254], 0);
    // Fonts: codes 1 to 1024; a damaged code does not grow the map.
    EXPECT_EQ(ReadSxfFont(3, "f", "", 0, 0, &context), 1);
    // Unlike a line type or a colour out of range, this returns 0. The map is indexed by code, so
    // taking this one would ask for two thousand million entries.
    EXPECT_EQ(ReadSxfFont(2000000000, "g", "", 0, 0, &context), 0);
    // Code 3 grew the map to the indexes 0 to 3, and the refused code added nothing.
    EXPECT_EQ(conv.m_arrFontMap.size(), 4u);
    EXPECT_EQ(conv.GetFontStyleNo(3), conv.m_arrFontMap[3]);
    // A code beyond the end of the map gives 0 instead of reading past it.
    EXPECT_EQ(conv.GetFontStyleNo(99), 0);
    // Layers: codes 1 to 256.
    conv.m_arrLayerMap.assign(257, 0);
    // The map has 257 entries so that codes 1 to 256 can index it directly. Entry 0 belongs to no
    // layer and gets a value of its own.
    conv.m_arrLayerMap[0] = 0xFFFF;
    EXPECT_EQ(ReadSxfLayer(0, "x", 1, &context), 0);
    EXPECT_EQ(ReadSxfLayer(257, "x", 1, &context), 0);
    EXPECT_EQ(ReadSxfLayer(1, "first", 1, &context), 1);
    EXPECT_EQ(ReadSxfLayer(2, "first", 0, &context), 1);  // the same name is the same layer
    EXPECT_EQ(conv.m_arrLayerMap[2], conv.m_arrLayerMap[1]);
    EXPECT_EQ(fig.GetLayerCtrl()->GetCount(), 1);
    // The second entry of the same name came with the flag 0. No new layer was made, but the later
    // condition replaced the first one.
    EXPECT_EQ(fig.GetLayerCtrl()->GetLayer("first")->GetCondition(), 0);
}


// A face that the system lacks is reported with the substitute of the drawing's code page,
// the font itself naming none.
TEST_F(ReadTables, AMissingFaceNamesTheSubstituteOfTheDrawingsCodePage) {
    struct Case {
        std::uint32_t lcid;
        const char* substitute;
    };
    for (const Case& k : {Case{1041, "ＭＳ ゴシック"}, Case{1033, "MS Gothic"}}) {
        SCOPED_TRACE(k.lcid);
        CQoFig local{-1, DefaultFigServices()};
        // The language is set before InitReadFigure. The two rows differ in nothing else, so the
        // different substitute in the message must come from it: 1041 is Japanese and 1033 is US
        // English.
        local.GetFigInt()->SetLCID(k.lcid, 0);
        CQoSfcConv reader;
        reader.InitReadFigure(&local);
        SyncLog log;
        SxfReadContext read;
        read.figure = &local;
        read.converter = &reader;
        // The report goes through this object. The font is still taken, with a result of 1, and
        // the log holds exactly one message.
        read.sync = &log;
        ASSERT_EQ(ReadSxfFont(1, "f", "NoSuchFaceAnywhere", 0, 0, &read), 1);
        ASSERT_EQ(log.logs.size(), 1u);
        EXPECT_NE(log.logs[0].second.find("NoSuchFaceAnywhere"), std::string::npos);
        EXPECT_NE(log.logs[0].second.find(k.substitute), std::string::npos) << log.logs[0].second;
    }
}

// Type 3 makes a drawing group and 4 a part. A placement of the figure has to carry the same
// number as its symbol type.
QoSxfAssemblyInfo Figure(const char* name, int type) {
    QoSxfAssemblyInfo info{};
    info.kind = kQoSxfSymbol;
    SetText(info.name, name);
    info.type = type;
    return info;
}

// Layer, colour, line type and width are all code 1, so the tests that use it depend on nothing
// but the geometry.
QoSxfFeatureRecord Line(double x0, double y0, double x1, double y1) {
    QoSxfFeatureRecord r{};
    r.kind = kQoSxfLine;
    r.line = {1, 1, 1, 1, 0, x0, y0, x1, y1};
    return r;
}

// The symbol type is left at 0 here, because it depends on the figure that is placed. Each caller
// sets it to 3 or 4 before adding the record.
QoSxfFeatureRecord Place(const char* name, double x) {
    QoSxfFeatureRecord r{};
    r.kind = kQoSxfFigLocate;
    r.figLocate.layer = 1;
    SetText(r.figLocate.name, name);
    r.figLocate.x = x;
    r.figLocate.scaleX = r.figLocate.scaleY = 1;
    return r;
}

// Parts, drawing groups with and without attributes, a raster group, a background colour
// and hatchings bounded by a composite curve whose members leave gaps.
bool WriteStructures(const std::string& path) {
    if (!OpenForWriting(path, 1)) return false;
    qoSXFAddLayer("base", 1);
    QoSxfAssemblyInfo sheet{};
    sheet.kind = kQoSxfSheet;
    SetText(sheet.name, "sheet");
    // With type 9 the size comes from the two fields below instead of a named format, and the
    // figure's area has to come back as 500 by 300.
    sheet.type = 9;
    sheet.freeWidth = 500;
    sheet.freeHeight = 300;
    if (qoSXFAddAssembly(&sheet) <= 0) return false;

    // The curve: a square whose last side starts past the corner and stops short.
    QoSxfAssemblyInfo curve{};
    curve.kind = kQoSxfCurve;
    curve.color = curve.lineType = curve.lineWidth = curve.curveFlag = 1;
    // The handle is needed again: hatchings name their boundary by it, so the curves have to be
    // added before the features that use them.
    const std::int32_t square = qoSXFAddAssembly(&curve);
    // The second side starts 0.00004 above the corner. The last one starts at 10.5, beyond the
    // corner at 10, and ends at 0.5, short of the origin. The loaded boundary must still have four
    // sides that meet.
    for (const QoSxfFeatureRecord& edge : {Line(0, 0, 10, 0), Line(10, 0.00004, 10, 10), Line(10, 10, 0, 10),
                                           Line(0, 10.5, 0, 0.5)})
        if (qoSXFAddFeature(square, &edge) <= 0) return false;
    // Two parallel sides, joined by lines at both gaps.
    const std::int32_t strip = qoSXFAddAssembly(&curve);
    for (const QoSxfFeatureRecord& side : {Line(0, 0, 10, 0), Line(10, 1, 0, 1)})
        if (qoSXFAddFeature(strip, &side) <= 0) return false;
    const std::int32_t frameCurve = qoSXFAddAssembly(&curve);
    // A single edge encloses nothing. It bounds just the area control of the background group,
    // which sets a colour and yields no hatching.
    const QoSxfFeatureRecord edge = Line(0, 0, 10, 0);
    qoSXFAddFeature(frameCurve, &edge);

    // The names have four letters each, so the test can later overwrite two of them with "bolt"
    // without shifting a byte of the file.
    for (const char* name : {"bolt", "bolx", "boly"}) {
        const QoSxfAssemblyInfo part = Figure(name, 4);
        const std::int32_t h = qoSXFAddAssembly(&part);
        const QoSxfFeatureRecord l = Line(0, 0, 1, 1);
        if (h <= 0 || qoSXFAddFeature(h, &l) <= 0) return false;
    }
    // With a single member this group needs no union: its line is copied to the sheet alone, and
    // it is the one line that the test counts at the top level.
    const QoSxfAssemblyInfo single = Figure("single", 3);
    const std::int32_t singleHandle = qoSXFAddAssembly(&single);
    QoSxfFeatureRecord l = Line(5, 5, 6, 6);
    qoSXFAddFeature(singleHandle, &l);
    // The attribute stands in the name itself, with its parts set apart by the double signs; the
    // last one, "柱", is the value that the test reads from the tag. Two members make sure that a
    // union is formed.
    const QoSxfAssemblyInfo pair = Figure("$$ATRU$$1$$部材$$名称$$柱", 3);
    const std::int32_t pairHandle = qoSXFAddAssembly(&pair);
    l = Line(7, 7, 8, 8);
    qoSXFAddFeature(pairHandle, &l);
    l = Line(8, 8, 9, 7);
    qoSXFAddFeature(pairHandle, &l);
    const QoSxfAssemblyInfo sets = Figure("$$ATRS$$3$$名称$$梁", 3);
    const std::int32_t setsHandle = qoSXFAddAssembly(&sets);
    for (const QoSxfFeatureRecord& member : {Line(1, 7, 2, 8), Line(2, 8, 3, 7)}) qoSXFAddFeature(setsHandle, &member);
    // The last part of the name is the picture's file, looked for beside the drawing. The frame
    // added to the group is 100 by 50, the same shape as the 20 by 10 picture that the test makes.
    const QoSxfAssemblyInfo raster = Figure("$$RASTER$$img.tif", 3);
    const std::int32_t rasterHandle = qoSXFAddAssembly(&raster);
    static QoSxfPoint frame[5] = {{100, 100}, {100, 150}, {200, 150}, {200, 100}, {100, 100}};
    QoSxfFeatureRecord p{};
    p.kind = kQoSxfPolyline;
    p.polyline = {1, 1, 1, 1, 0, 5, frame};
    qoSXFAddFeature(rasterHandle, &p);
    // The last part is the colour as red, green and blue. Its 10, 20, 30 must turn up in the
    // palette as 0x1E140A.
    const QoSxfAssemblyInfo background = Figure("$$ATRU$$2$$背景色$$色$$10_20_30", 3);
    const std::int32_t backgroundHandle = qoSXFAddAssembly(&background);
    QoSxfFeatureRecord control{};
    control.kind = kQoSxfHatchDefined;
    control.hatchDefined.layer = 1;
    SetText(control.hatchDefined.name, "Area_control");
    control.hatchDefined.outerId = frameCurve;
    qoSXFAddFeature(backgroundHandle, &control);

    QoSxfFeatureRecord fill{};
    fill.kind = kQoSxfHatchFill;
    // Layer 1, colour 4, the square as the outer boundary and no inner ones, hence the zero count
    // with a null list.
    fill.hatchFill = {1, 4, square, 0, nullptr};
    // Outside a drawing group an area control is a hatching of its own.
    QoSxfFeatureRecord area{};
    area.kind = kQoSxfHatchDefined;
    area.hatchDefined.layer = 1;
    SetText(area.hatchDefined.name, "Area_control");
    area.hatchDefined.outerId = strip;
    QoSxfFeatureRecord hatch{};
    hatch.kind = kQoSxfHatchUser;
    hatch.hatchUser.layer = 1;
    // One line family is used, so just index 0 of each array is filled; the rest stays zero from
    // the clearing.
    hatch.hatchUser.count = 1;
    hatch.hatchUser.colors[0] = hatch.hatchUser.lineTypes[0] = hatch.hatchUser.lineWidths[0] = 1;
    hatch.hatchUser.spacings[0] = 2;
    hatch.hatchUser.angles[0] = 45;
    hatch.hatchUser.outerId = strip;
    // The three hatchings come first and in this order, which the test compares with the types it
    // finds. The two placements of "bolt" are the two that it counts later.
    for (const QoSxfFeatureRecord& f : {fill, hatch, area, Place("bolt", 0), Place("bolt", 20), Place("single", 0),
                                        Place("$$ATRU$$1$$部材$$名称$$柱", 0), Place("$$ATRS$$3$$名称$$梁", 0),
                                        Place("$$RASTER$$img.tif", 0),
                                        Place("$$ATRU$$2$$背景色$$色$$10_20_30", 0)}) {
        QoSxfFeatureRecord copy = f;
        // The list's elements are constant, so each one is copied before its symbol type is set: 4
        // for the names starting with "bol", which are parts, and 3 for all the groups.
        if (copy.kind == kQoSxfFigLocate)
            copy.figLocate.symbolType = std::string(copy.figLocate.name).rfind("bol", 0) == 0 ? 4 : 3;
        if (qoSXFAddFeature(0, &copy) <= 0) return false;
    }
    return qoSXFWriteFile() >= 0;
}

TEST(LoadStructures, PartsGroupsRastersBackgroundAndHatchings) {
    platform::files::TestFolder folder("savrel");
    const std::string path = folder.path() + "/parts.sfc";
    ASSERT_TRUE(WriteStructures(path));
    // Three parts of one name, as other writers make them.
    std::string bytes = ReadFile(path);
    for (const char* other : {"bolx", "boly"}) {
        // Finds the first place of the name and replaces that one alone. The replacement is as
        // long as the original, so the rest of the file keeps its place.
        const std::size_t at = bytes.find(other);
        ASSERT_NE(at, std::string::npos);
        bytes.replace(at, 4, "bolt");
    }
    WriteText(path, bytes);
    // The picture is made with ImageMagick's convert, which has to be installed where the test
    // runs; any other exit code than 0 stops the test here.
    ASSERT_EQ(std::system(("convert -size 20x10 xc:white -monochrome -compress Group4 " + folder.path() +
                           "/img.tif")
                              .c_str()),
              0);

    CQoFig fig{-1, DefaultFigServices()};
    SyncLog sync;
    // Above level 0 attribute groups keep every attribute.
    CQoSfcConv conv;
    conv.m_nInputLevel = 1;
    ASSERT_EQ(conv.DoLoad(path.c_str(), &fig, &sync, CQoConverter::LoadNormal), 1);
    CQoDtbCtrl* ctrl = fig.GetDtbCtrl();
    EXPECT_LT(ctrl->FindName("CCurveWork"), 0);  // the curves are gone after the read

    // A free sheet size.
    DRect area{};
    fig.GetFigInt()->GetArea(&area);
    EXPECT_EQ(area.Max.x, 500.0);
    EXPECT_EQ(area.Max.y, 300.0);
    EXPECT_NE(fig.GetFigInt()->GetStatus() & 0x20u, 0u);

    // The parts get distinct names; the placements name the last, and the others, placed
    // by nothing, are packed away. Groups leave no definition behind.
    for (const char* name : {"BaseModule::Figure::[#P]_bolt", "BaseModule::Figure::[#P1]_bolt",
                             "BaseModule::Figure::[#P2]_bolt"})
        EXPECT_EQ(conv.m_mapNamesD.count(name), 1u) << name;
    CQoArrangeCtrl arrange(&fig);
    EXPECT_NE(arrange.Find("BaseModule::Figure::[#P2]_bolt"), 0u);
    EXPECT_EQ(arrange.Find("BaseModule::Figure::[#P]_bolt"), 0u);
    EXPECT_EQ(arrange.Find("BaseModule::Figure::[#G]_single"), 0u);

    // Background: the first free palette entry takes the colour and becomes system pen 0.
    ColorInfo colours;
    // The drawing adds no user colours, so index 16, the first after the predefined ones, is the
    // free entry. The group is used up by this: its colour is not kept as extra data as well.
    fig.GetFigInt()->GetColorInfo(&colours);
    EXPECT_EQ(colours.SysPen[0].SysPenIndex, 16);
    EXPECT_EQ(colours.Palette[16], 0x1E140Au);
    EXPECT_EQ(fig.GetExtraDataCtrl()->GetData("SXF属性::背景色"), nullptr);

    Tally top;
    // With 0x100 the loop delivers the top level alone. The groups' lines inside the unions are
    // left out, which is why a single line is counted below.
    ctrl->LoopRead(ctrl->FindName("STANDARD DTB"), 0x100, Tally::Visit, reinterpret_cast<long>(&top));
    int placements = 0, unions = 0, lines = 0, pictures = 0, hatchings = 0;
    std::vector<int> types;
    for (CQoDtbRecord& r : top.records) {
        if (r.IsNodeTypeFig() != 0 || r.IsNodeTypeSym() != 0) ++placements;
        if (r.IsNodeTypeUni() != 0 && std::strstr(r.GetDtNode(), "部材") != nullptr) {
            ++unions;
            EXPECT_STREQ(r.GetDtNode(), "BaseModule::Union::[#A]_$$ATRU$$1$$部材$$名称$$柱");
            CQoDtbRecord node;
            // The element number leads back to the stored record, whose sub attributes hold the
            // tag made from the group's name.
            ASSERT_GE(ctrl->Read(ctrl->FindName("STANDARD DTB"), r.GetElemNo(), &node), 0);
            CQoSxfFigureTag tag;
            ASSERT_EQ(tag.GetRecordSubExAttr(&node), 1);
            EXPECT_EQ(tag.GetKind(), kSxfFigureATRU);
            EXPECT_STREQ(tag.GetAttr().GetValue(), "柱");
        }
        if (r.IsNodeTypeUni() != 0 && std::strstr(r.GetDtNode(), "ATRS") != nullptr) {
            ++unions;
            CQoDtbRecord node;
            ASSERT_GE(ctrl->Read(ctrl->FindName("STANDARD DTB"), r.GetElemNo(), &node), 0);
            CQoSxfFigureTag tag;
            ASSERT_EQ(tag.GetRecordSubExAttr(&node), 1);
            EXPECT_EQ(tag.GetKind(), kSxfFigureATRS);
            EXPECT_STREQ(tag.GetAttr().GetName(), "名称");
        }
        if (r.GetEtype() == kEtypeLine) ++lines;
        if (r.IsNodeTypePic() != 0) ++pictures;
        if (r.IsNodeTypeHat() != 0) {
            ++hatchings;
            CQoDtbRecord node;
            ASSERT_GE(ctrl->Read(ctrl->FindName("STANDARD DTB"), r.GetElemNo(), &node), 0);
            CQoHatching h(&node);
            // With -1 the call gives the number of loops; with a loop's index, as further down,
            // the number of elements in that loop.
            ASSERT_EQ(h.GetLoopCount(-1), 1);
            const _HatchInfo* info = CQoHatching::GetInfo(&node, 1);
            ASSERT_NE(info, nullptr);
            types.push_back(static_cast<int>(info->Param.Type));
            // Every element starts where the one before ends, the last ends at the first.
            const int n = h.GetLoopCount(0);
            std::vector<DtLine> sides;
            for (int i = 0; i < n; ++i) {
                DtElement e{};
                ASSERT_EQ(h.GetLoopElem(0, i, &e), 1);
                ASSERT_EQ(e.Kind, kDtElemLine);
                sides.push_back(e.Elem.Line);
            }
            for (int i = 0; i < n; ++i) {
                const DPoint end = sides[static_cast<std::size_t>(i)].End;
                // The remainder takes the last element back to the first, so the closing corner is
                // checked like the others.
                const DPoint next = sides[static_cast<std::size_t>((i + 1) % n)].Start;
                EXPECT_LT(std::hypot(end.x - next.x, end.y - next.y), 1e-4) << i;
            }
            // The square is trimmed at its crossings; the strip is bridged at both gaps.
            EXPECT_EQ(n, 4);
        }
    }
    // Both placements of "bolt" and nothing else: the groups were turned into unions, a picture, a
    // colour or plain members instead of staying placed figures.
    EXPECT_EQ(placements, 2);
    EXPECT_EQ(unions, 2);
    EXPECT_EQ(lines, 1);  // the single member, copied without a union
    EXPECT_EQ(pictures, 1);
    EXPECT_EQ(hatchings, 3);
    // The order is that in which the drawing lists them. The area control in the background group
    // is not among them.
    EXPECT_EQ(types, (std::vector<int>{CQoHatching::Fill, CQoHatching::Line2, CQoHatching::AreaControl}));
    for (const auto& log : sync.logs) EXPECT_EQ(log.second.find("ラスター"), std::string::npos) << log.second;
}

TEST(Load, AMissingTemplateAndAFileAfterAnother) {
    platform::files::TestFolder folder("savrel");
    const std::string first = folder.path() + "/plan.sfc", second = folder.path() + "/parts.sfc";
    ASSERT_TRUE(WriteDrawing(first, 1));
    ASSERT_TRUE(WriteStructures(second));
    CQoSfcConv conv;
    // LoadRegistration sets this flag once it has read a parameter file. Here it is set by hand,
    // together with the template that such a file would name.
    conv.m_bInitialized = 1;
    conv.m_strTemplate = (folder.path() + "/none.fig").c_str();
    CQoFig a{-1, DefaultFigServices()};
    // A template that cannot be found does not fail the load; the figure falls back to the
    // converter's own template name.
    ASSERT_EQ(conv.DoLoad(first.c_str(), &a, nullptr, CQoConverter::LoadNormal), 1);
    EXPECT_STREQ(a.GetFigInt()->GetTemplateName(), "SXFコンバート");
    EXPECT_STREQ(conv.m_arrLineTypeName[17], "mine");
    // The user line types of the first file are gone before the second is read.
    CQoFig b{-1, DefaultFigServices()};
    ASSERT_EQ(conv.DoLoad(second.c_str(), &b, nullptr, CQoConverter::LoadNormal), 1);
    EXPECT_TRUE(conv.m_arrLineTypeName[17].IsEmpty());
    // Just the user names are cleared between loads; the predefined names have to stay, as later
    // line type codes are looked up by them.
    EXPECT_STREQ(conv.m_arrLineTypeName[15], "double-dashed triplicate-dotted");
    EXPECT_EQ(b.GetLineStyleCtrl()->GetStyle("mine"), nullptr);
    // Each load tells what its own read left out: nothing of a whole drawing, and of a
    // file that is not there that it did not open.
    com::VARIANT faults;
    ASSERT_EQ(conv.GetProperty("ReadFaults", faults), 1);
    EXPECT_EQ(faults.lVal, 0);
    CQoFig c{-1, DefaultFigServices()};
    // The load before ended with no faults, so the value read next must have been set by this
    // failed call and not left over.
    EXPECT_EQ(conv.DoLoad((folder.path() + "/none.sfc").c_str(), &c, nullptr, CQoConverter::LoadNormal), 0);
    ASSERT_EQ(conv.GetProperty("ReadFaults", faults), 1);
    EXPECT_EQ(faults.lVal, CQoSfcConv::kReadNotOpened);
}

TEST(Load, ATemplatesLayersStayWhereANewFiguresStandardLayerGoes) {
    // The template: its own layer and one that the drawing names as well.
    platform::files::TestFolder folder("savrel-template");
    const std::string drawing = folder.path() + "/plan.sfc", templ = folder.path() + "/frame.fig";
    ASSERT_TRUE(WriteDrawing(drawing, 1));
    {
        // The figure lives in a block of its own: it is saved and gone before the converter opens
        // the file as a template.
        CQoFig frame{-1, DefaultFigServices()};
        CQoLayer layer;
        for (const char* name : {"枠", "walls"}) {
            layer.SetName(name);
            ASSERT_GE(frame.GetLayerCtrl()->Add(layer, -1), 0);
        }
        ASSERT_NE(frame.Save(templ.c_str(), 0, nullptr), 0);
    }
    const auto names = [](CQoFig& fig) {
        std::vector<std::string> out;
        for (int i = 0; i < fig.GetLayerCtrl()->GetCount(); ++i) out.push_back(fig.GetLayerCtrl()->GetAt(i)->GetName());
        return out;
    };
    CQoSfcConv conv;
    conv.m_bInitialized = 1;
    conv.m_strTemplate = templ.c_str();
    CQoFig withTemplate{-1, DefaultFigServices()};
    ASSERT_EQ(conv.DoLoad(drawing.c_str(), &withTemplate, nullptr, CQoConverter::LoadNormal), 1);
    // The name is stored without its folder.
    EXPECT_STREQ(withTemplate.GetFigInt()->GetTemplateName(), "frame.fig");
    // The new figure's standard layer comes first, then the template's two. The drawing's "walls"
    // joins the layer of that name, so only "hidden" is added at the end.
    EXPECT_EQ(names(withTemplate), (std::vector<std::string>{"標準", "枠", "walls", "hidden"}));
    // Without a template only the drawing's layers are left.
    conv.m_strTemplate.Empty();
    CQoFig plain{-1, DefaultFigServices()};
    ASSERT_EQ(conv.DoLoad(drawing.c_str(), &plain, nullptr, CQoConverter::LoadNormal), 1);
    EXPECT_EQ(names(plain), (std::vector<std::string>{"walls", "hidden"}));
}

// A drawing group of the lines placed inside another group (which holds a line of its
// own as well with `extra`), that one placed on the sheet.
bool WriteNestedGroups(const std::string& path, const char* innerName, const std::vector<QoSxfFeatureRecord>& lines,
                       const char* outerName, bool extra) {
    if (!OpenForWriting(path, 1)) return false;
    qoSXFAddLayer("L", 1);
    const QoSxfAssemblyInfo inner = Figure(innerName, 3), outer = Figure(outerName, 3);
    // The inner group is defined first, since the outer one refers to it by name.
    const std::int32_t innerHandle = qoSXFAddAssembly(&inner);
    for (const QoSxfFeatureRecord& l : lines) qoSXFAddFeature(innerHandle, &l);
    const std::int32_t outerHandle = qoSXFAddAssembly(&outer);
    QoSxfFeatureRecord place = Place(innerName, 0);
    place.figLocate.symbolType = 3;
    qoSXFAddFeature(outerHandle, &place);
    const QoSxfFeatureRecord other = Line(5, 5, 6, 6);
    if (extra) qoSXFAddFeature(outerHandle, &other);
    // Place makes a fresh record with a symbol type of 0, so the type has to be set again for the
    // outer group.
    place = Place(outerName, 0);
    place.figLocate.symbolType = 3;
    qoSXFAddFeature(0, &place);
    return qoSXFWriteFile() >= 0;
}

// The drawing read with attribute unions dissolved; every record of the standard database.
Tally LoadDissolving(const std::string& path, CQoFig& fig, int inputLevel = 0) {
    CQoSfcConv conv;
    // This option makes the read hand a group's attributes to its members and drop the union. At
    // its default the same drawing keeps the union, as the other tests show.
    conv.m_nReadOption = 1;
    conv.m_nInputLevel = inputLevel;
    Tally t;
    // The fatal form of this check returns without a value, which a function that returns a tally
    // cannot do. A failed load is therefore recorded and the records are still gathered.
    EXPECT_EQ(conv.DoLoad(path.c_str(), &fig, nullptr, CQoConverter::LoadNormal), 1);
    CQoDtbCtrl* ctrl = fig.GetDtbCtrl();
    ctrl->LoopRead(ctrl->FindName("STANDARD DTB"), 0, Tally::Visit, reinterpret_cast<long>(&t));
    return t;
}

TEST(Load, AttributeUnionsDissolvedIntoTheirMembers) {
    platform::files::TestFolder folder("savrel");
    const std::string path = folder.path() + "/plan.sfc";
    ASSERT_TRUE(WriteDrawing(path, 1));
    WriteSaf(folder.path() + "/plan.SAF");
    CQoFig fig{-1, DefaultFigServices()};
    const Tally t = LoadDissolving(path, fig);
    CQoDtbCtrl* ctrl = fig.GetDtbCtrl();
    const int no = ctrl->FindName("STANDARD DTB");
    std::vector<std::string> ids;
    for (const CQoDtbRecord& r : t.records) {
        // Holds for every record, so no union is left anywhere in the database, neither at the top
        // nor inside a group.
        EXPECT_EQ(r.IsNodeTypeUni(), 0);
        CQoDtbRecord member;
        ASSERT_GE(ctrl->Read(no, r.GetElemNo(), &member), 0);
        CQoSxfFigureTag tag;
        // Just the records with a tag are noted, in the order of the database. The many other
        // features of the drawing add nothing, so two entries mean the two members of the group.
        if (tag.GetRecordSubExAttr(&member) != 0) ids.push_back(tag.GetID().str());
    }
    // The first member takes the group's figure, the second one of its own.
    ASSERT_EQ(ids.size(), 2u);
    EXPECT_EQ(ids[0], "1");
    // Two elements must not share one figure id, so the second member gets a new one that is
    // neither "1" nor empty.
    EXPECT_NE(ids[1], "1");
    EXPECT_FALSE(ids[1].empty());
}

TEST(Load, AnAttributeUnionInsideAGroupIsDissolvedWhereItLands) {
    platform::files::TestFolder folder("savrel");
    const std::string path = folder.path() + "/nested.sfc";
    // The outer group has no attributes and no line of its own. Its union has to survive while the
    // one inside it is dissolved.
    ASSERT_TRUE(WriteNestedGroups(path, "$$ATRF$$1", {Line(0, 0, 1, 1), Line(1, 1, 2, 0)}, "outer", false));
    WriteSaf(folder.path() + "/nested.SAF");

    CQoFig fig{-1, DefaultFigServices()};
    const Tally t = LoadDissolving(path, fig);
    CQoDtbCtrl* ctrl = fig.GetDtbCtrl();
    const int no = ctrl->FindName("STANDARD DTB");
    int unions = 0, tagged = 0;
    for (const CQoDtbRecord& r : t.records) {
        if (r.IsNodeTypeUni() != 0) {
            ++unions;
            EXPECT_STREQ(r.GetDtNode(), "BaseModule::Union::[#G]_outer");
        }
        CQoDtbRecord member;
        ASSERT_GE(ctrl->Read(no, r.GetElemNo(), &member), 0);
        CQoSxfFigureTag tag;
        // Looking at lines alone keeps a tag on the outer union out of the count, so 2 means that
        // both members got theirs.
        if (r.GetEtype() == kEtypeLine && tag.GetRecordSubExAttr(&member) != 0) ++tagged;
    }
    EXPECT_EQ(unions, 1);  // the outer group's; the attribute union is gone
    EXPECT_EQ(tagged, 2);
}

TEST(Load, AMembersOwnAttributeJoinsTheGroupsFigure) {
    platform::files::TestFolder folder("savrel");
    const std::string path = folder.path() + "/own.sfc";
    // The inner group carries an attribute in its name and has one line; the outer one refers to
    // the attribute file and has a line of its own. After dissolving, the inner line belongs to
    // both.
    ASSERT_TRUE(WriteNestedGroups(path, "$$ATRU$$9$$部材$$材質$$鋼", {Line(0, 0, 1, 1)}, "$$ATRF$$1", true));
    WriteSaf(folder.path() + "/own.SAF");

    CQoFig fig{-1, DefaultFigServices()};
    // Level 1 is needed here: at level 0 the name from the attribute file would be dropped, and
    // there would be nothing to find beside the member's own attribute.
    const Tally t = LoadDissolving(path, fig, 1);
    CQoDtbCtrl* ctrl = fig.GetDtbCtrl();
    const int no = ctrl->FindName("STANDARD DTB");
    int merged = 0;
    for (const CQoDtbRecord& r : t.records) {
        EXPECT_EQ(r.IsNodeTypeUni(), 0);
        CQoDtbRecord member;
        ASSERT_GE(ctrl->Read(no, r.GetElemNo(), &member), 0);
        CQoSxfFigureTag tag;
        if (tag.GetRecordSubExAttr(&member) == 0) continue;
        // The inner group's kind gives way to the outer one's, so no tag of the other kind is left
        // on any record.
        EXPECT_EQ(tag.GetKind(), kSxfFigureATRF);
        // The file's one set holds its own attribute and the member's.
        if (tag.FindAttrTag("材質", nullptr) != nullptr) {
            ++merged;
            EXPECT_NE(tag.FindAttrTag("名称", nullptr), nullptr);
            EXPECT_EQ(tag.GetAttrSetTagCount(), 1);
        }
    }
    // One record alone carries the joined attributes: the inner line. The outer group's own line
    // must not pick up an attribute that belongs to its neighbour.
    EXPECT_EQ(merged, 1);
}

TEST(Load, LevelZeroKeepsOnlyTheDrawingsOwnAttributesOfTheAttributeFile) {
    struct Case {
        const char* name;
        int level;
        bool contour;     // the figure holds a contour value beside its name
        bool unionMade;   // the group becomes a union carrying the figure
        bool nameKept;    // the figure's "名称" survives
    };
    // Level 0 keeps the contour value and drops the name. With the name alone nothing is left, so
    // no figure and no union are made, while level 1 keeps the name and makes both.
    const Case cases[] = {
        {"level 0, name and contour", 0, true, true, false},
        {"level 1, name and contour", 1, true, true, true},
        {"level 0, name only", 0, false, false, false},
        {"level 1, name only", 1, false, true, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        platform::files::TestFolder folder("savrel");
        const std::string path = folder.path() + "/plan.sfc";
        ASSERT_TRUE(WriteDrawing(path, 1));
        if (k.contour)
            WriteSaf(folder.path() + "/plan.SAF");
        else
            WriteSaf(folder.path() + "/plan.SAF", "\t\t\t<Attr name=\"名称\">柱</Attr>\r\n");
        CQoFig fig{-1, DefaultFigServices()};
        CQoSfcConv conv;
        conv.m_nInputLevel = k.level;
        ASSERT_EQ(conv.DoLoad(path.c_str(), &fig, nullptr, CQoConverter::LoadNormal), 1);
        CQoDtbCtrl* ctrl = fig.GetDtbCtrl();
        const int no = ctrl->FindName("STANDARD DTB");
        const Tally t = StandardRecords(fig);
        int unions = 0, tagged = 0, named = 0;
        for (const CQoDtbRecord& r : t.records) {
            CQoDtbRecord record;
            ASSERT_GE(ctrl->Read(no, r.GetElemNo(), &record), 0);
            CQoSxfFigureTag tag;
            const bool hasTag = tag.GetRecordSubExAttr(&record) != 0;
            if (r.IsNodeTypeUni() != 0) ++unions;
            if (!hasTag) continue;
            ++tagged;
            // Holds for each tag found, so a tag with an id of its own would fail here even if the
            // counts were right.
            EXPECT_EQ(tag.GetID(), "1");
            if (tag.FindAttrTag("名称", nullptr) != nullptr) ++named;
        }
        EXPECT_EQ(unions, k.unionMade ? 1 : 0);
        // With the union count above this shows that the tag sits on the union alone; the members
        // inside carry none, as the attributes are not handed down without the read option.
        EXPECT_EQ(tagged, k.unionMade ? 1 : 0);
        EXPECT_EQ(named, k.nameKept ? 1 : 0);
    }
}

TEST(Load, AStopAndAMissingDatabaseFailWithTheToleranceKept) {
    platform::files::TestFolder folder("savrel");
    const std::string path = folder.path() + "/plan.sfc";
    ASSERT_TRUE(WriteDrawing(path, 1));
    qoCalErrDistSet(1e-7);
    CQoFig fig{-1, DefaultFigServices()};
    SyncLog sync;
    // The log asks for a stop from the start, so the load is broken off. It must still report the
    // stop first and hide the progress display.
    sync.cancel = 1;
    EXPECT_EQ(SavrelSfcConverter().DoLoad(path.c_str(), &fig, &sync, CQoConverter::LoadNormal), 0);
    EXPECT_EQ(qoCalErrDistGet(), 1e-7);
    ASSERT_FALSE(sync.logs.empty());
    EXPECT_EQ(sync.logs[0].second, "処理が中断されました！");
    EXPECT_EQ(sync.hidden, 1);

    CQoFig bare{-1, DefaultFigServices()};
    // The figure loses the database that features are written to, so the load has to return 0
    // instead of running on without it.
    bare.GetDtbCtrl()->Destroy("STANDARD DTB");
    EXPECT_EQ(SavrelSfcConverter().DoLoad(path.c_str(), &bare, nullptr, CQoConverter::LoadNormal), 0);
    EXPECT_EQ(SavrelSfcConverter().DoLoad((folder.path() + "/none.sfc").c_str(), &fig, nullptr,
                                          CQoConverter::LoadNormal),
              0);
    // Checked once more after the two failures above, as the ways out of the load by a lacking
    // database and a lacking file have to put the tolerance back too.
    EXPECT_EQ(qoCalErrDistGet(), 1e-7);
}

}  // namespace
