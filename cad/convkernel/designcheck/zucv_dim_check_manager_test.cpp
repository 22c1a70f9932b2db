// Dimension texts against the measured values: the three length units, the decimals,
// decimal and degree-minute-second angles, and the check's answers without a drawing or
// without dimensions.
#include "cad/convkernel/designcheck/zucv_dim_check_manager.h"

#include <string>

#include <gtest/gtest.h>

#include "cad/convkernel/base/convkernel_testing.h"
#include "cad/convkernel/drawing/zucv_fig_extra.h"
#include "cad/convkernel/drawing/zucv_sheet.h"
#include "cad/convkernel/entity/zucv_record.h"
#include "cad/convkernel/model/zucv_fig.h"
#include "cad/kernel/dimension/qo_dim_line.h"
#include "cad/kernel/dimension/qo_dim_line_testing.h"
#include "cad/kernel/dimension/qo_dim_serial.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/figure/qo_fig_manager.h"
#include "cad/kernel/figure/qo_layer.h"

namespace {

// Each row holds a text, the measured value in millimetres, the expected match and the expected
// unit: 0 millimetres, 1 centimetres, 2 metres. A unit is expected even where the match fails:
// 1234.5 mm is 123.45 cm, which "124" does not state to whole centimetres, yet centimetres is
// still the unit found.
TEST(ZuCvDimCheck, LengthTextsInMillimetresCentimetresAndMetres) {
    struct Case {
        const char* text;
        double value;
        int same;
        int unit;
    } cases[] = {
        {"1234.5", 1234.5, 1, 0},
        {"123.45", 1234.5, 1, 1},          // centimetres
        {"1.2345", 1234.5, 1, 2},          // metres
        {"1234.500000000", 1234.5, 0, 0},  // nine decimals state nothing
        {"1234.50000000", 1234.5, 1, 0},   // eight still do
        {"124", 1234.5, 0, 1},
        {"2000", 2000, 1, 0},
        {"200", 2000, 1, 1},               // centimetres: 200.0 without its zero
        {"2.000", 2000, 1, 2},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsSameValue(c.text, c.value), c.same) << c.text;
        EXPECT_EQ(GetUnitFromStr(c.text, c.value), c.unit) << c.text;
    }
    // Digits count as written, trailing zeros included, so "1.250" has three decimals and not two.
    EXPECT_EQ(GetFractionCnt("1.250"), 3);
    EXPECT_EQ(GetFractionCnt("1250"), 0);
}

TEST(ZuCvDimCheck, AnglesDecimalAndInDegreesMinutesSeconds) {
    // The floating literals matter: 30 / 60 in integers would be 0. The sum is 12 + 0.5 +
    // 0.0041667, about 12.5041667 degrees.
    const double angle = 12 + 30.0 / 60 + 15.0 / 3600;
    struct Case {
        const char* text;
        double value;
        int same;
    } cases[] = {
        {"45°", 45, 1},
        {"45.0000°", 45, 1},
        {"45.5°", 45.5, 1},
        {"45.5°", 45.25, 0},
        {"12°30'15\"", angle, 1},
        {"12°30'16\"", angle, 0},
        {"12°30'15.0\"", angle, 1},
        {"12°30'15.0000\"", angle, 0},  // more than three decimals of seconds
    };
    // The decimals of the text set how closely it must agree: 45.25 does not come to 45.5 at one
    // decimal. One second is 1/3600 degree, about 0.00028, and that is already enough to refuse 16
    // seconds for 15.
    for (const Case& c : cases) EXPECT_EQ(IsSameAngle(c.text, c.value), c.same) << c.text;
    EXPECT_EQ(IsAngle60Str("12°30'15\""), 1);
    // Degrees and minutes alone do not make the form; the seconds have to be there.
    EXPECT_EQ(IsAngle60Str("12°30'"), 0);
    // Only the decimals of the seconds are counted, here the 25.
    EXPECT_EQ(GetFractionCntAngle("12°30'15.25\""), 2);
}

TEST(ZuCvDimCheck, WithoutADrawingOrDimensionsNothingIsFound) {
    CZuCvDimCheckManager check;
    // A missing drawing answers -1, which keeps it apart from the 0 of a drawing that holds no
    // dimensions.
    EXPECT_EQ(check.DoCheckDimStr(nullptr, CZuCvDimCheckManager::Unit_Text), -1);
    CZuCvFig fig;
    fig.InitZuCvFig();
    EXPECT_EQ(check.DoCheckDimStr(&fig, CZuCvDimCheckManager::Unit_CM), 0);
    // Start values other than 0, so that a refused call that cleared its outputs would show: 7 + 9
    // must still be 16 afterwards.
    int dtb = 7;
    unsigned long elem = 9;
    EXPECT_EQ(check.GetModifyElemData(0, dtb, elem), 0);
    EXPECT_EQ(dtb + static_cast<int>(elem), 16);
    CString text = "keep";
    EXPECT_EQ(check.GetTrueStr(0, text, 1), 0);
    EXPECT_STREQ(text, "keep");
    // The capture has to stand before the two removals, whose messages it collects. An index
    // outside the list is reported under the function's name and leaves the list as it was.
    DebugCapture capture;
    check.RemoveNormalData(3);
    EXPECT_EQ(check.GetNormalCount(), 0);
    EXPECT_NE(capture.text.find("RemoveNormalData"), std::string::npos);
    check.RemoveModifyData(-1);
    EXPECT_NE(capture.text.find("RemoveModifyData"), std::string::npos);
}

// A serial linear dimension over x = 0, 10 and 30 on a sheet: the texts "10" and "20".
class DimWalkTest : public ::testing::Test {
protected:
    // The drawing is one of the figure manager's, so that it has its draw mask.
    DimWalkTest() {
        // The member initialisers have already made the figure when this body runs. The destructor
        // gives it back through Remove and does no delete of its own.
        qoGetFigManager().Add(owned, -1);
        CZuCvFig& fig = *owned;
        fig.InitZuCvFig();
        CQoLayer layer;
        layer.SetName("寸法");
        fig.GetZuCvLayerCtrl()->Add(layer, 1);
        CZuCvSheetCtrl& sheets = *ZuCvSheetCtrl(&fig);
        // Sheets and databases are numbered separately; the record calls below and in the tests
        // need the database number.
        dtb = sheets.SheetNoToDtbNo(sheets.Add("平面図"));
        CQoDimLine::DisableNarrowProc(0);
        CQoDimLSerial chain(&fig);
        DimInfo setting = DimLineSetting();
        setting.Attr |= DIMINFO_NOJUNCTION;
        chain.SetDimInfo(&setting);
        // Three points bound two sections, 10 and 20 long, which is why the tests expect two
        // texts.
        for (double x : {0.0, 10.0, 30.0}) chain.AddElemAndSort(DimPointTarget(x, 0), 1);
        // The node stays 0 when no dimension could be made, and nothing is written then.
        const int node = chain.MakeDimension(DPoint{0, 10}, 0, nullptr) == 1 ? chain.Write(fig.GetDtbCtrl(), dtb, 1) : 0;
        // The converter classifies the node as a serial linear dimension.
        CZuCvRecord record;
        // Fatal assertions cannot be used in a constructor, so a failure just leaves made false
        // and the tests assert it first.
        if (node <= 0 || fig.GetDtbCtrl()->Read(dtb, static_cast<std::uint32_t>(node), &record) < 0) return;
        record.InitZuCvBaseInfo();
        record.SetZuCvDataType(102);
        // Read filled a separate record, so the new type reaches the drawing only through this
        // Update.
        made = fig.GetDtbCtrl()->Update(dtb, static_cast<std::uint32_t>(node), record) >= 0;
    }

    // The manager outlives the test, so the figure is taken out of it before the next fixture is
    // built.
    ~DimWalkTest() override { qoGetFigManager().Remove(owned); }

    // Must stay declared before fig: members are initialised in declaration order, and fig is
    // bound by dereferencing this pointer.
    CZuCvFig* owned = new CZuCvFig;
    CZuCvFig& fig = *owned;
    int dtb = -1;
    bool made = false;
};

TEST_F(DimWalkTest, TextsOfTheExaminedDrawingAreSortedAndMendedTextsMade) {
    ASSERT_TRUE(made);
    CZuCvDimCheckManager check;
    // The answer counts the texts examined, right and wrong ones alike, so it is still 2 after one
    // of them is spoilt below.
    ASSERT_EQ(check.DoCheckDimStr(&fig, CZuCvDimCheckManager::Unit_Text), 2);
    EXPECT_EQ(check.GetNormalCount(), 2);

    // A text that states another value needs modification; its right text keeps the unit.
    int no = 0;
    unsigned long elem = 0;
    // Index 1 is the text of the section from x = 10 to 30; no and elem receive the database and
    // record where it stands.
    ASSERT_EQ(check.GetNormalElemData(1, no, elem), 1);
    CQoDtbRecord text;
    ASSERT_GE(fig.GetDtbCtrl()->Read(no, static_cast<std::uint32_t>(elem), &text), 0);
    text.SetDtCharString("2.5cm");
    fig.GetDtbCtrl()->Update(no, static_cast<std::uint32_t>(elem), text);
    ASSERT_EQ(check.DoCheckDimStr(&fig, CZuCvDimCheckManager::Unit_Text), 2);
    ASSERT_EQ(check.GetModifyCount(), 1);
    CString right;
    // The section measures 20 mm. The mended text keeps the centimetres and the single decimal of
    // "2.5cm", which gives "2.0cm".
    ASSERT_EQ(check.GetTrueStr(0, right, 1), 1);
    EXPECT_STREQ(right, "2.0cm");

    // Only the serial kinds are looked at.
    CZuCvRecord node;
    ASSERT_GE(fig.GetDtbCtrl()->Read(dtb, 1, &node), 0);
    node.SetZuCvDataType(106);
    fig.GetDtbCtrl()->Update(dtb, 1, node);
    // The texts are still in the sheet, but their node is now of type 106, so the count falls from
    // 2 to 0.
    EXPECT_EQ(check.DoCheckDimStr(&fig, CZuCvDimCheckManager::Unit_Text), 0);
}

TEST_F(DimWalkTest, TheExaminedDrawingsDrawMaskDecidesNotTheActiveOnes) {
    ASSERT_TRUE(made);
    ASSERT_NE(fig.GetZuCvFigExtra(), nullptr);
    // With no active figure, a check that asked the active drawing for its mask could not find the
    // two texts.
    qoGetFigManager().SetActive(static_cast<CQoFig*>(nullptr));
    CZuCvDimCheckManager check;
    EXPECT_EQ(check.DoCheckDimStr(&fig, CZuCvDimCheckManager::Unit_Text), 2);
    // 102 is the type the fixture gave the node. The records stay untouched, so the drop to 0
    // comes from the mask alone.
    fig.GetZuCvFigExtra()->GetDrawMask()->DeleteDtype(102, 0);
    EXPECT_EQ(check.DoCheckDimStr(&fig, CZuCvDimCheckManager::Unit_Text), 0);
}

}  // namespace
