// Text rectangles without the line spacing, the five control points of a text, and the
// design attribute a text of a dimension takes from the dimension.
#include "cad/convkernel/model/zucv_char_utils.h"

#include <gtest/gtest.h>

#include <cmath>

#include "cad/convkernel/entity/zucv_record.h"
#include "cad/convkernel/model/zucv_fig.h"
#include "cad/kernel/dtb/dtb_record_object.h"

namespace {

// A figure with texts in its standard database. The initialiser of dtb calls into fig, so fig must
// stay declared before it.
struct TextDrawing {
    CZuCvFig fig;
    int dtb = fig.GetDtbCtrl()->FindName("STANDARD DTB");
    // Writes a text of height 4 and width 2 based at (10, 20) and reads it back, so the tests
    // measure a stored record. Each call adds another record to the same database.
    CQoDtbRecord Text(double slope, int vbase, double lineSpace, const char* text = "ABCD") {
        ChrInfo info{};
        info.Height = 4;
        info.Width = 2;
        info.Slope = slope;
        info.LineSpace = lineSpace;
        info.Attr.Vbase = static_cast<std::uint8_t>(vbase);
        const long no = fig.GetDtbCtrl()->Write(dtb, 0, DPoint{10, 20}, info, text, 0);
        CQoDtbRecord rec;
        fig.GetDtbCtrl()->Read(dtb, static_cast<std::uint32_t>(no), &rec);
        return rec;
    }
};

TEST(ZuCvCharUtils, RectangleWithoutAngleOrLineSpace) {
    TextDrawing d;
    CQoDtbRecord flat = d.Text(0, 1, 0);
    DRect plain{};
    // Slope and line spacing are both 0 here, so this box is the yardstick for the turned text
    // below.
    ASSERT_EQ(CZuCvCharUtils::GetZuCvCharMaxRect(&flat, &plain, 1), 1);
    EXPECT_GT(plain.Max.x - plain.Min.x, 0);

    // Turned by 30 degrees: without the angle the rectangle is the flat text's.
    CQoDtbRecord turned = d.Text(30, 1, 0);
    DRect r{};
    ASSERT_EQ(CZuCvCharUtils::GetZuCvCharMaxRect(&turned, &r, 0), 1);
    EXPECT_NEAR(r.Max.x - r.Min.x, plain.Max.x - plain.Min.x, 1e-9);
    EXPECT_NEAR(r.Max.y - r.Min.y, plain.Max.y - plain.Min.y, 1e-9);
    // Measuring without the angle sets Slope to 0 for a while; 30 must be back afterwards.
    EXPECT_DOUBLE_EQ(turned.RefDtbRecChar()->Info.Slope, 30);
    DRect kept{};
    ASSERT_EQ(CZuCvCharUtils::GetZuCvCharMaxRect(&turned, &kept, 1), 1);
    // Keeping the angle makes the box taller: a flat box 8 by 4 turned by 30 degrees would span 8
    // * 0.5 + 4 * 0.87, about 7.5.
    EXPECT_GT(kept.Max.y - kept.Min.y, r.Max.y - r.Min.y);

    // Base side 0 loses the line spacing at the bottom; base 1 keeps the kernel's box.
    CQoDtbRecord spacedBottom = d.Text(0, 0, 1.5), spacedMiddle = d.Text(0, 1, 1.5);
    DRect bottom{}, middle{}, raw{};
    CZuCvCharUtils::GetZuCvCharMaxRect(&spacedBottom, &bottom, 0);
    CZuCvCharUtils::GetZuCvCharMaxRect(&spacedMiddle, &middle, 0);
    CDtRect kernel;
    kernel.Empty();
    // The reference box comes straight from the record. The slope is 0 in both measurements, so
    // the trimmed line spacing is the only difference to expect.
    spacedBottom.GetMaxRect(&kernel, 0, 1, nullptr, nullptr);
    raw = kernel;
    // Vbase 0 moves the lower edge up by the whole spacing and leaves the upper edge alone.
    EXPECT_NEAR(bottom.Min.y, raw.Min.y + 1.5, 1e-9);
    EXPECT_NEAR(bottom.Max.y, raw.Max.y, 1e-9);
    CDtRect kernelMiddle;
    kernelMiddle.Empty();
    spacedMiddle.GetMaxRect(&kernelMiddle, 0, 1, nullptr, nullptr);
    EXPECT_NEAR(middle.Min.y, kernelMiddle.Min.y, 1e-9);
    EXPECT_NEAR(middle.Max.y, kernelMiddle.Max.y, 1e-9);
}

TEST(ZuCvCharUtils, ControlPointsTurnAboutTheBasePoint) {
    TextDrawing d;
    CQoDtbRecord rec = d.Text(90, 0, 0);
    DRect flat{};
    ASSERT_EQ(CZuCvCharUtils::GetZuCvCharMaxRect(&rec, &flat, 0), 1);
    DPoint p[5]{};
    // Scale 1, origin (0, 0) and angle 0 make the placement neutral, so only the text's own turn
    // shows in the points.
    ASSERT_EQ(CZuCvCharUtils::GetControlPointsExPaper(&rec, DPoint{1, 1}, DPoint{0, 0}, 0, p), 5);
    EXPECT_NEAR(p[4].x, 10, 1e-9);
    EXPECT_NEAR(p[4].y, 20, 1e-9);
    // Turned by 90 about (10, 20): (x, y) -> (10 - (y - 20), 20 + (x - 10)).
    EXPECT_NEAR(p[0].x, 10 - (flat.Min.y - 20), 1e-9);
    EXPECT_NEAR(p[0].y, 20 + (flat.Min.x - 10), 1e-9);
    // Index 2 is the right-top corner of the flat box; a corner at (18, 24) would land at (10 - 4,
    // 20 + 8) = (6, 28).
    EXPECT_NEAR(p[2].x, 10 - (flat.Max.y - 20), 1e-9);
    EXPECT_NEAR(p[2].y, 20 + (flat.Max.x - 10), 1e-9);
    DPoint q[5]{};
    ASSERT_EQ(CZuCvCharUtils::GetControlPointsEx(&rec, DPoint{1, 1}, DPoint{0, 0}, 0, q), 5);
    EXPECT_NEAR(q[2].x, p[2].x, 1e-9);

    CQoDtbRecord line;
    DtLine l{{0, 0}, {1, 1}};
    line.SetDtLine(&l);
    // The braces set only the first point to 7 and leave the others zero, which is why the check
    // below looks at element 0.
    DPoint untouched[5] = {{7, 7}};
    DRect none{{7, 7}, {7, 7}};
    EXPECT_EQ(CZuCvCharUtils::GetZuCvCharMaxRect(&line, &none, 0), 0);
    EXPECT_EQ(CZuCvCharUtils::GetControlPointsExPaper(&line, DPoint{1, 1}, DPoint{0, 0}, 0, untouched), 0);
    EXPECT_EQ(CZuCvCharUtils::GetControlPointsEx(&line, DPoint{1, 1}, DPoint{0, 0}, 0, untouched), 0);
    // The record is a valid text this time, so the 0 comes from the null output alone.
    EXPECT_EQ(CZuCvCharUtils::GetControlPointsExPaper(&rec, DPoint{1, 1}, DPoint{0, 0}, 0, nullptr), 0);
    EXPECT_DOUBLE_EQ(untouched[0].x, 7);
    EXPECT_DOUBLE_EQ(none.Min.x, 7);
}

TEST(ZuCvCharUtils, ATextOfADimensionTakesTheDimensionsDesignAttribute) {
    TextDrawing d;
    CQoDtbCtrl& ctrl = *d.fig.GetDtbCtrl();
    // The lambda returns nothing because the ASSERT macros need a void function; a failed one
    // leaves only the lambda, not the whole test.
    const auto designed = [&](std::uint32_t no, const char* guid) {
        CZuCvRecord rec;
        ASSERT_GE(ctrl.Read(d.dtb, no, &rec), 0);
        rec.SetDesignAttr(guid, 1.0, 0, 0);
        ASSERT_GT(ctrl.Update(rec), 0);
    };
    // A dimension inside a union, each with a design attribute of its own.
    std::uint32_t unionNo = 0, dimNo = 0;
    const int outer = ctrl.WriteNodeBegin(d.dtb, "BaseModule::Union::部品", 0, &unionNo);
    const int inner = ctrl.WriteNodeBegin(d.dtb, "BaseModule::Dimension::LSerial", 0, &dimNo);
    ChrInfo info{};
    info.Height = 4;
    info.Width = 2;
    // Written while both nodes are open, which puts the text inside the dimension and the
    // dimension inside the union. The nodes are then closed innermost first.
    const long textNo = ctrl.Write(d.dtb, 0, DPoint{10, 20}, info, "100", 0);
    ctrl.WriteNodeEnd(d.dtb, inner);
    ctrl.WriteNodeEnd(d.dtb, outer);
    // Different identifiers show which ancestor answered: the union's would mean that the search
    // went past the dimension.
    designed(unionNo, "11111111-0000-0000-0000-000000000000");
    designed(dimNo, "22222222-0000-0000-0000-000000000000");

    CQoDtbRecord text;
    ASSERT_GE(ctrl.Read(d.dtb, static_cast<std::uint32_t>(textNo), &text), 0);
    // Guards the set-up: without a dimension as its father, the text would be asked for its own
    // attribute and the check below would prove nothing about the dimension.
    ASSERT_NE(text.IsFatherTypeDim(), 0);
    CString guid;
    ASSERT_EQ(CZuCvCharUtils::GetZuCvCharDesignAttr(&text, &guid, nullptr, nullptr, nullptr), 1);
    EXPECT_EQ(guid.str(), "22222222-0000-0000-0000-000000000000");
    // A text outside any dimension answers with its own (none here).
    CQoDtbRecord loose = d.Text(0, 1, 0);
    EXPECT_EQ(CZuCvCharUtils::GetZuCvCharDesignAttr(&loose, &guid, nullptr, nullptr, nullptr), 0);
}

}  // namespace
