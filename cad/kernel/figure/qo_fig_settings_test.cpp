/*
 * Exercises the settings operations on a small test figure, mostly by setting a value and
 * comparing what was stored with what the readers give out. The Ref functions reach the stored
 * block directly, so a test can plant values that the setters would refuse and can tell a repaired
 * reading from the stored value. Refused input is checked for its result and, for the grouped
 * settings, for leaving the old values untouched. The last two tests use whole figures: one
 * changes the calculation library's global error distance and puts it back, the other goes through
 * a saved file.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "cad/kernel/calc/tolerance.h"
#include "cad/kernel/figure/qo_fig_int_ex_data.h"
#include "cad/kernel/figure/qo_fig_manager.h"
#include "cad/kernel/figure/qo_fig_testing.h"
#include "platform/files/test_folder.h"

namespace {

struct Settings : ::testing::Test {
    // Line attributes are accepted only with a style from the line-style table, so the table has
    // to be filled before a test sets any.
    void SetUp() override { fig.lineStyleCtrl.SetDefault(); }
    CTestSettingsFig fig;
    // The reference must be declared after fig, since members are initialised in the order of
    // their declaration.
    CQoFigInt& f = fig.figInt;
};

TEST_F(Settings, ColoursReadThroughThePenAndColourMode) {
    // Written directly into the block, so the colour is there whatever the mode is.
    fig.figInt.RefLinAttr()->ColorNo = 12;
    LinAttr line;
    f.SetUsedPenAndColor(0);
    f.GetAttr(&line);
    EXPECT_EQ(line.ColorNo, 0);
    f.SetUsedPenAndColor(1);
    f.GetAttr(&line);
    EXPECT_EQ(line.ColorNo, 12);
    // With the mode on, a stored 0 is given out as colour 1.
    fig.figInt.RefLinAttr()->ColorNo = 0;
    f.GetAttr(&line);
    EXPECT_EQ(line.ColorNo, 1);
    // SetAttr refuses pen 16, so it has to be planted here to show that the reader turns it into
    // 0.
    fig.figInt.RefLinAttr()->Pen = 16;
    f.GetAttr(&line);
    EXPECT_EQ(line.Pen, 0);
}

TEST_F(Settings, PointAndLineAttributesAreChecked) {
    f.SetUsedPenAndColor(0);
    fig.figInt.RefPntAttr()->ColorNo = 7;
    PntAttr p{};
    // Style 5 is the last one allowed for points.
    p.Style = 6;
    EXPECT_EQ(f.SetAttr(&p), 0);
    p = PntAttr{};
    p.Pen = 3;
    p.Style = 5;
    p.ColorNo = 9;
    EXPECT_EQ(f.SetAttr(&p), 1);
    EXPECT_EQ(fig.figInt.RefPntAttr()->Pen, 3);
    EXPECT_EQ(fig.figInt.RefPntAttr()->Style, 5);
    EXPECT_EQ(fig.figInt.RefPntAttr()->ColorNo, 7);  // the mode is off: the colour stays

    // In order: a valid line; pen 16, one too high; style 7, not in the table; shape 20, above 15
    // and without a tip entry; mode 2, which does not exist; and a valid line for the dimension
    // settings.
    struct Case {
        std::uint8_t pen, style, tips;
        int mode;
        int result;
    } cases[] = {{2, 1, 1, 0, 1}, {16, 1, 1, 0, 0}, {2, 7, 0, 0, 0}, {2, 1, 20, 0, 0}, {2, 1, 0, 2, 0}, {4, 2, 3, 1, 1}};
    for (const Case& c : cases) {
        LinAttr l{};
        l.Pen = c.pen;
        l.Style = c.style;
        l.Tips = c.tips;
        EXPECT_EQ(f.SetAttr(&l, c.mode), c.result) << int(c.pen) << " " << int(c.style) << " " << int(c.tips);
    }
    // Pen 4 comes from the last case, the only one with mode 1.
    EXPECT_EQ(fig.figInt.RefDimInfo()->LineAttr.Pen, 4);
    EXPECT_EQ(f.IsLTip(0x40 | 3), 1);  // bits 6 and 7 do not count
}

TEST_F(Settings, CharacterInformationLimits) {
    ChrInfo c{};
    c.Height = 5;
    c.Width = 5;
    c.Slant = 45;
    EXPECT_EQ(f.SetChrInfo(&c, 0), 1);
    // 45 is still accepted, so half a degree more is the first step outside the range.
    c.Slant = 45.5;
    EXPECT_EQ(f.SetChrInfo(&c, 0), 0);
    c.Slant = 0;
    // Not exactly zero, but small enough for the tolerance test to treat it as zero.
    c.Height = 0.0000001;
    EXPECT_EQ(f.SetChrInfo(&c, 0), 0);
    c.Height = 5;
    c.Space = -1;
    EXPECT_EQ(f.SetChrInfo(&c, 0), 0);
    c.Space = 0;
    c.Slope = 361;
    EXPECT_EQ(f.SetChrInfo(&c, 0), 0);
    c.Slope = 0;
    // Font numbers end at 15. The refusal comes from SetAttr, which SetChrInfo calls after its own
    // checks.
    c.Attr.FontNo = 16;
    EXPECT_EQ(f.SetChrInfo(&c, 0), 0);
    c.Attr.FontNo = 3;
    c.Attr.Option = 1;
    // Mode 1 writes to the characters of the dimension settings, and Option arrives there as 0
    // although 1 was passed.
    ASSERT_EQ(f.SetChrInfo(&c, 1), 1);
    EXPECT_EQ(fig.figInt.RefDimInfo()->CharInfo.Height, 5);
    EXPECT_EQ(fig.figInt.RefDimInfo()->CharInfo.Attr.Option, 0);
}

TEST_F(Settings, DimensionSettingsAreAllOrNothing) {
    DimInfo d;
    f.GetDimInfo(&d);
    const DimInfo before = *fig.figInt.RefDimInfo();
    DimInfo bad = d;
    // The valid height matters: the character part is stored before the bad pen is found, so the
    // comparison of the whole block shows that it was put back.
    bad.CharInfo.Height = 3;  // valid
    bad.LineAttr.Pen = 16;
    EXPECT_EQ(f.SetDimInfo(&bad), 0);
    EXPECT_EQ(std::memcmp(fig.figInt.RefDimInfo(), &before, sizeof before), 0);
    bad = d;
    bad.Ballrad = 0;
    EXPECT_EQ(f.SetDimInfo(&bad), 0);
    bad = d;
    bad.DLOffset = -1;
    EXPECT_EQ(f.SetDimInfo(&bad), 0);

    DimInfo weld = d;
    // A weld size of 0 takes over the finish size of 4.
    weld.WeldSize = 0;
    weld.FinishSize = 4;
    weld.StyleNo = 77;
    ASSERT_EQ(f.SetDimInfo(&weld), 1);
    EXPECT_EQ(fig.figInt.RefDimInfo()->WeldSize, 4);
    EXPECT_EQ(fig.figInt.RefDimInfo()->StyleNo, before.StyleNo);  // not taken
}

TEST_F(Settings, AreaAndTitleBlock) {
    // The corners are given the wrong way round and come back in order.
    DRect r{{10, 20}, {-5, 7}};
    ASSERT_EQ(f.SetArea(&r, 0), 1);
    DRect got;
    f.GetArea(&got);
    EXPECT_EQ(got.Min.x, -5);
    EXPECT_EQ(got.Min.y, 7);
    EXPECT_EQ(got.Max.x, 10);
    EXPECT_EQ(got.Max.y, 20);
    // Neither an infinite nor an undefined coordinate may reach the stored area.
    for (double bad : {std::numeric_limits<double>::infinity(), std::nan("")}) {
        DRect b{{0, 0}, {bad, 1}};
        EXPECT_EQ(f.SetArea(&b, 0), 0);
    }
    DRect near = got;
    // The shift is a tenth of the 0.00001 that UpdateArea still counts as unchanged.
    near.Max.x += 0.000001;
    EXPECT_EQ(f.UpdateArea(&near), 0);

    FigInfo info;
    f.GetFigInfo(&info);
    info.Unit = 25.4;
    info.ScaleNumerator = 0;
    EXPECT_EQ(f.SetFigInfo(&info), 0);
    info.ScaleNumerator = 2;
    // An area without height is refused although its width is fine.
    info.Area.Max.y = info.Area.Min.y;
    EXPECT_EQ(f.SetFigInfo(&info), 0);
    info.Area.Max.y = 100;
    ASSERT_EQ(f.SetFigInfo(&info), 1);
    EXPECT_EQ(fig.figInt.RefFigInfo()->ScaleNumerator, 2);
    EXPECT_EQ(fig.figInt.RefFigInfo()->Unit, 1.0);  // the unit is changed elsewhere

    // 30 bytes are below the limit of 41, so no named value is made.
    const std::string thirty(30, 'a');
    f.SetFigInfoString("Name", thirty.c_str());
    EXPECT_EQ(std::string(f.GetFigInfoString("Name")), thirty);
    EXPECT_EQ(fig.figInt.GetExDataRecCtrl()->GetIndex("Name"), -1);  // it fits: only the field changes
    // 50 bytes are too many: the field keeps the first 41, and the named value holds the whole
    // text.
    const std::string fifty(50, 'b');
    f.SetFigInfoString("Note[3]", fifty.c_str());
    EXPECT_EQ(std::string(fig.figInt.RefFigInfo()->Note[2]), fifty.substr(0, 41));
    EXPECT_EQ(std::string(f.GetFigInfoString("Note[3]")), fifty);  // the named value holds it all
    f.SetFigInfoString("Note[3]", "short");  // a named value present takes every text
    EXPECT_STREQ(fig.figInt.GetExDataRecCtrl()->GetString("Note[3]"), "short");
    f.SetFigInfoString("Other", "x");  // not a key of the title block
    EXPECT_EQ(fig.figInt.GetExDataRecCtrl()->GetIndex("Other"), -1);
    EXPECT_EQ(f.GetFigInfoString("note[3]"), nullptr);  // keys are case-sensitive
    // Once the key has a named value, a short text goes there too.
    f.SetFigInfoString("Note[3]", "short");
    EXPECT_STREQ(f.GetFigInfoString("Note[3]"), "short");
    EXPECT_STREQ(fig.figInt.RefFigInfo()->Note[2], "short");
    // A short text without a named value changes only the field.
    EXPECT_EQ(fig.figInt.GetExDataRecCtrl()->GetExDataRec("Name"), nullptr);
    // A double-byte character is never cut in half.
    std::string kanji(40, 'c');
    // In code page 932 the character has two bytes. The first would be byte 41 and the second byte
    // 42, so the field stops after the 40 single bytes while the named value keeps the rest.
    kanji += "表表";
    f.SetFigInfoString("Designer", kanji.c_str());
    EXPECT_EQ(std::string(fig.figInt.RefFigInfo()->Designer), kanji.substr(0, 40));
    EXPECT_EQ(std::string(f.GetFigInfoString("Designer")), kanji);
}

TEST_F(Settings, OrderMarkersAndPoints) {
    EXPECT_EQ(f.SetDrawOrder(2), 1);
    EXPECT_EQ(f.GetDrawOrder(), 2);
    // The refused order has already cleared the bits, which is why the next line finds 0 and not
    // 2.
    EXPECT_EQ(f.SetDrawOrder(3), 0);
    EXPECT_EQ(f.GetDrawOrder(), 0);
    EXPECT_NE(f.MakerUsed(-1), 0);
    // 63 sets bits 0 to 5, so marker 6 is the first one not in use.
    EXPECT_EQ(f.MakerUsed(6), 0);  // the default flags are 63
    EXPECT_EQ(f.MakerUsed(5), 1);
    EXPECT_EQ(f.MakerUsed(37), 1);  // modulo 32
    EXPECT_STREQ(CQoFigInt::GetMakerName(3), "丸");
    EXPECT_EQ(CQoFigInt::GetMakerName(16), nullptr);
    f.SetErrorDistCol(3);
    EXPECT_DOUBLE_EQ(f.GetErrorDist(), 0.001);
    // A negative count leaves the 3 decimals in place.
    f.SetErrorDistCol(-1);
    EXPECT_EQ(f.GetErrorDistCol(), 3);

    CQoLayer layer;
    layer.SetName("half");
    layer.SetScaleXY(1);
    layer.SetScale(1, 2, 1, 4);
    ASSERT_GE(fig.layerCtrl.Add(layer, 3), 0);
    const DPoint p{10, 10};
    // The point is set in the units of layer 3. Reading it with layer -1 shows the scaled value,
    // and reading it with layer 3 gives 10 again.
    f.SetOrgPoint(&p, 3);
    DPoint back;
    f.GetOrgPoint(&back, -1);
    const QoLayerScale s = fig.layerCtrl.GetScale(3);
    EXPECT_DOUBLE_EQ(back.x, 10 * s.x);
    EXPECT_DOUBLE_EQ(back.y, 10 * s.y);
    f.GetOrgPoint(&back, 3);
    EXPECT_DOUBLE_EQ(back.x, 10);
    EXPECT_DOUBLE_EQ(back.y, 10);
}

TEST_F(Settings, DrawInfoWithAnEmptyMaskShowsEverything) {
    // The zeroed structure has a mask that names no element kind, which SetDrawInfo replaces by
    // one with every kind on.
    DrawInfo d{};
    d.DrawMask = 0x5;
    ASSERT_EQ(f.SetDrawInfo(&d), 1);
    DrawInfo back;
    f.GetDrawInfo(&back);
    EXPECT_EQ(back.DrawMask, 0x5u);
    ElemMask mask;
    std::memcpy(&mask, back.ElemMask, sizeof mask);
    EXPECT_EQ(mask.Etype, 0xFFFFFFFFu);
    EXPECT_EQ(f.SetDrawInfo(nullptr), 0);
}

TEST_F(Settings, LineEndsOfShapesNotInUse) {
    fig.tipInfoCtrl.SetTipUsedFlag(0);  // no system shape offered
    LinAttr line{};
    // Shapes up to 15 are always valid for SetAttr, even when none is offered, so unused line ends
    // can be stored here.
    line.Tips = 1;
    line.Tipe = 2;
    ASSERT_EQ(f.SetAttr(&line, 0), 1);
    line.Tips = 3;
    line.Tipe = 4;
    ASSERT_EQ(f.SetAttr(&line, 1), 1);
    // 0x33 is 0x1 + 0x2 for the default line and 0x10 + 0x20 for the dimension line.
    EXPECT_EQ(f.ModifyTipAttr(1), 0x33);
    EXPECT_EQ(fig.figInt.RefLinAttr()->Tips, 1);  // a report only writes nothing
    EXPECT_EQ(f.ModifyTipAttr(0), 0x33);
    EXPECT_EQ(fig.figInt.RefLinAttr()->Tips, 0);
    EXPECT_EQ(fig.figInt.RefDimInfo()->LineAttr.Tipe, 0);
    // The ends now have shape 0, so a second run finds nothing left to change.
    EXPECT_EQ(f.ModifyTipAttr(0), 0);
}

TEST_F(Settings, WholeBlockIsTakenOrNothing) {
    FigCtrl block;
    f.GetFigCtrl(&block);
    // The title block and the point attributes are set before the line attributes fail on this
    // pen, so the comparison below covers putting them back.
    block.LinAttr.Pen = 16;
    block.MakerUsedFlag = 1;
    FigCtrl before;
    f.GetFigCtrl(&before);
    EXPECT_EQ(f.SetFigCtrl(&block), 0);
    FigCtrl after;
    f.GetFigCtrl(&after);
    EXPECT_EQ(std::memcmp(&before, &after, sizeof before), 0);
    block.LinAttr.Pen = 3;
    block.Status = 0xFF;
    ASSERT_EQ(f.SetFigCtrl(&block), 1);
    EXPECT_EQ(f.GetMakerUsedFlag(), 1u);
    EXPECT_EQ(fig.figInt.RefLinAttr()->Pen, 3);
    EXPECT_EQ(f.GetStatus(), before.Status);  // the status is not taken
}

// From 1033 to 1041 the names move from code page 1252 to 932 (the characters that 1252
// lacks are held as escapes there); the same locale only stores the value.
TEST_F(Settings, LocaleChangeConvertsNames) {
    // Writing the locale into the block directly converts nothing, so the test starts from texts
    // of its own choosing.
    fig.figInt.RefFigCtrl()->LCID = 1041;
    f.SetFigInfoString("Name", "図面");
    // Old and new locale share a code page, so the name must come through unchanged.
    f.SetLCID(1041, 1);
    EXPECT_STREQ(f.GetFigInfoString("Name"), "図面");

    fig.figInt.RefFigCtrl()->LCID = 1033;
    // The two escapes stand for the characters 図 and 面, which code page 1252 cannot hold.
    const char escaped[] = "\\U+56F3\\U+9762";
    f.SetFigInfoString("Name", escaped);
    f.SetFigInfoString("Note[5]", "\xE9t\xE9");  // é in 1252, which 932 lacks
    CQoLayer layer;
    layer.SetName(escaped);
    ASSERT_GE(fig.layerCtrl.Add(layer, 2), 0);
    // This entry comes from the default table that the fixture fills.
    CQoLineStyle* dash = fig.lineStyleCtrl.GetAt(1);
    ASSERT_NE(dash, nullptr);
    dash->SetName(escaped);
    f.SetTemplateName(escaped);
    f.SetLCID(1041, 1);
    EXPECT_EQ(f.GetLCID(), 1041u);
    EXPECT_STREQ(f.GetFigInfoString("Name"), "図面");
    EXPECT_STREQ(fig.layerCtrl.GetLayer(2)->GetName(), "図面");
    EXPECT_STREQ(dash->GetName(), "図面");
    // The reverse case: é exists in 1252 but not in 932, so it is now the one held as an escape.
    EXPECT_STREQ(f.GetFigInfoString("Note[5]"), "\\U+00E9t\\U+00E9");
    EXPECT_STREQ(f.GetTemplateName(), escaped);  // the template name keeps its bytes
    // Back to 1033: the names are held as escapes again.
    f.SetLCID(1033, 1);
    EXPECT_STREQ(fig.layerCtrl.GetLayer(2)->GetName(), escaped);
    // The way back turns the escape into the single byte 0xE9 again, so the round trip loses
    // nothing.
    EXPECT_STREQ(f.GetFigInfoString("Note[5]"), "\xE9t\xE9");
}

TEST_F(Settings, TextConversionsByCodePage) {
    fig.figInt.RefFigCtrl()->LCID = 1041;
    EXPECT_EQ(f.GetCP(), 932);
    // The second byte of this character in 932 is 0x5C, the same as a backslash, so a search for
    // escapes byte by byte would stumble over it. Code page 0 means the figure's own, 932 here.
    EXPECT_EQ(f.ToWideString("表", 0, 0), u"表");
    EXPECT_EQ(f.ToWideString("", 0, 0), u"");
    EXPECT_EQ(std::string(f.ToMBCSString(u"表", -3, 0)), "表");
    // The first number is the target and the second the source: the escape in a 1252 text becomes
    // the real character in 932, and the next line goes the other way.
    EXPECT_EQ(std::string(f.ToRecString("\\U+8868", 932, 1252, 0)), "表");
    EXPECT_EQ(std::string(f.ToRecString("表", 1252, 932, 0)), "\\U+8868");
    // Both numbers come down to the figure's code page, so the text is returned without a
    // conversion.
    EXPECT_EQ(std::string(f.ToRecString("abc", -2, -2, 0)), "abc");
    // No font style supplies a code page here, so the figure's locale decides.
    EXPECT_EQ(f.GetTextCodePage(99), 932);
}

}  // namespace

namespace {

// The calculation library follows the error distance of the active figure only.
TEST(SettingsErrorDistance, TheActiveFigureSetsTheCalculationLibrarys) {
    // The library's distance is global, so it is kept and put back at the end; otherwise later
    // tests would compute with 0.001.
    const double kept = qoCalErrDistGet();
    CQoFigManager* manager = &qoGetFigManager();
    auto* fig = new CQoFig(4711, DefaultFigServices());
    ASSERT_NE(fig->GetFigInt(), nullptr);
    ASSERT_GE(manager->Add(fig, 4711), 0);
    CTestSettingsFig other;
    // This figure is not the active one, so its 0.01 must not reach the library.
    other.figInt.SetErrorDistCol(2);
    EXPECT_DOUBLE_EQ(qoCalErrDistGet(), kept);
    ASSERT_EQ(manager->SetActive(fig), 1);
    // The same call on the active figure does reach the library.
    fig->GetFigInt()->SetErrorDistCol(3);
    EXPECT_DOUBLE_EQ(qoCalErrDistGet(), 0.001);
    manager->SetActive(static_cast<CQoFig*>(nullptr));
    manager->Remove(fig);
    qoCalErrDistSet(kept);
}

}  // namespace

namespace {

// A title text longer than its field keeps all its bytes through the figure file.
TEST(SettingsNamedValues, TravelWithTheFigureFile) {
    platform::files::TestFolder folder("settings_file");
    const std::string path = folder.path() + "/named.fig";
    // In code page 932 this is 45 + 4 = 49 bytes, more than the field's 41, so the full name can
    // survive only as a named value.
    const std::string longName = std::string(45, 'a') + "図面";
    {
        CQoFig fig{-1, DefaultFigServices()};
        fig.GetFigInt()->SetFigInfoString("Name", longName.c_str());
        // A value that has nothing to do with the title block shows that named values in general
        // go through the file.
        fig.GetFigInt()->GetExDataRecCtrl()->SetValue("Mine", 7);
        ASSERT_EQ(fig.Save(path.c_str(), 0, nullptr), 1);
    }
    // A fresh figure is loaded, so what is read below can come only from the file.
    CQoFig back{-1, DefaultFigServices()};
    ASSERT_EQ(back.Load(path.c_str(), 0, 0), 1);
    EXPECT_EQ(std::string(back.GetFigInt()->GetFigInfoString("Name")), longName);
    // The field itself still holds just the first 41 bytes after loading.
    EXPECT_EQ(std::string(back.GetFigInt()->RefFigInfo()->FigrName), longName.substr(0, 41));
    EXPECT_EQ(back.GetFigInt()->GetExDataRecCtrl()->GetInt("Mine"), 7);
}

}  // namespace
