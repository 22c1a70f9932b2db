// The angular serial record's edits: only the angular narrow switch is set and it comes
// back on every way out; texts in degrees, minutes and seconds; readable texts after an
// unequal scale.
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "cad/converters/records/zucv_dim_testing.h"
#include "cad/kernel/dimension/qo_dim_arc_testing.h"
#include "cad/kernel/dimension/qo_dim_text.h"
#include "cad/kernel/dtb/qo_arrange_param.h"

namespace {

// Both narrow switches are static to the kernel classes, so a value left behind by one test would
// reach the next. SetUp therefore puts them to 0 before each test.
class ASerialEdit : public ::testing::Test {
protected:
    void SetUp() override {
        CQoDimArc::DisableNarrowProc(0);
        CQoDimLine::DisableNarrowProc(0);
    }
    // Builds a serial around the origin with one element per angle at radius 10, for the kernel
    // class or the converter's own. It is handed the fixture's fig and is meant to be used within
    // the test. An element that is refused is reported, but the build goes on.
    template <class Dim>
    std::unique_ptr<Dim> Chain(std::initializer_list<double> angles, const DimInfo& setting) {
        auto s = std::make_unique<Dim>(&fig);
        s->SetDimInfo(&setting);
        s->SetPointCenter(DPoint{0, 0});
        for (double a : angles) EXPECT_GE(s->AddElem(DimArcPoint(a, 10)), 0);
        return s;
    }
    // A text that cannot be found reads as a marker string, so the comparison fails instead of
    // dereferencing null. The angle is then left as the caller set it.
    static CString Text(CQoDimASerial& s, int i, double* angle = nullptr) {
        CQoDimEntity* text = s.FindDimText(i);
        return text != nullptr ? text->GetText(nullptr, nullptr, nullptr, angle) : CString("<none>");
    }

    CZuCvFig fig;
};

TEST_F(ASerialEdit, OnlyTheAngularSwitchAndPutBack) {
    const DimInfo setting = dim_testing::Setting();
    for (int before : {0, 1}) {
        for (int mode : {0, 1, 2}) {
            CQoDimArc::DisableNarrowProc(before);
            // The line switch holds the opposite value, so a save or restore done on the wrong
            // class shows at the end of the pass.
            CQoDimLine::DisableNarrowProc(1 - before);
            // Without elements the edit gives up with 0, and that early way out must leave the
            // switch alone as well.
            CZuCvDimASerialRec empty(&fig);
            EXPECT_EQ(empty.ZuCvMakeDimension(DimArcPoint(45, 20), mode, nullptr), 0);
            EXPECT_EQ(CQoDimArc::IsDisableNarrowProc(), before);
            auto s = Chain<CZuCvDimASerialRec>({0, 90}, setting);
            // The record asks for the opposite of the current switch, so an edit that did not
            // restore it would be seen.
            s->SetDisableDimNarrowProc(1 - before);
            EXPECT_EQ(s->ZuCvMakeDimension(DimArcPoint(45, 20), mode, nullptr), 1);
            EXPECT_EQ(s->ZuCvAddDimension(DimArcPoint(90, 10)), 0);  // already measured
            EXPECT_EQ(CQoDimArc::IsDisableNarrowProc(), before);
            EXPECT_EQ(CQoDimLine::IsDisableNarrowProc(), 1 - before);
        }
    }
    // The last pass ran with before at 1 and left the angular switch at 1, so both are cleared for
    // whatever runs next.
    CQoDimArc::DisableNarrowProc(0);
    CQoDimLine::DisableNarrowProc(0);
}

TEST_F(ASerialEdit, DegreesMinutesSecondsOnlyWithTheOption) {
    DimInfo setting = dim_testing::Setting();
    std::strcpy(setting.DegreeMark, "d");
    std::strcpy(setting.AngleUnit[0], "m");
    std::strcpy(setting.AngleUnit[1], "s");
    auto kernel = Chain<CQoDimASerial>({0, 45.5}, setting);
    ASSERT_EQ(kernel->MakeDimension(DimArcPoint(20, 20), nullptr), 1);
    auto plain = Chain<CZuCvDimASerialRec>({0, 45.5}, setting);
    ASSERT_EQ(plain->ZuCvMakeDimension(DimArcPoint(20, 20), nullptr), 1);
    // Without the option the kernel's own text is the reference, whatever marks are set.
    EXPECT_STREQ(Text(*plain, 0), Text(*kernel, 0));

    setting.Attr |= DIMINFO_DMS;
    auto dms = Chain<CZuCvDimASerialRec>({0, 45.5}, setting);
    ASSERT_EQ(dms->ZuCvMakeDimension(DimArcPoint(20, 20), nullptr), 1);
    // The half degree is 0.5 * 60 = 30 minutes. Six characters cover degrees and minutes; the
    // seconds are left out of the comparison.
    EXPECT_EQ(CString(Text(*dms, 0)).Left(6), CString("45d30m"));
}

TEST_F(ASerialEdit, TextsTurnOnlyUnderAnUnequalScale) {
    const DimInfo setting = dim_testing::Setting();
    CQoArrangeParam place;
    auto plain = Chain<CZuCvDimASerialRec>({0, 45}, setting);
    ASSERT_EQ(plain->ZuCvMakeDimension(DimArcPoint(20, 20), nullptr), 1);
    double plainAngle = 0;
    Text(*plain, 0, &plainAngle);

    place.Zoom = DPoint{2, 2};
    auto even = Chain<CZuCvDimASerialRec>({0, 45}, setting);
    auto kernelEven = Chain<CQoDimASerial>({0, 45}, setting);
    ASSERT_EQ(even->ZuCvMakeDimension(DimArcPoint(20, 20), &place), 1);
    const DPoint evenZoom{2, 2};
    ASSERT_EQ(kernelEven->MakeDimension(DimArcPoint(20, 20), &evenZoom), 1);
    double evenAngle = 0;
    double kernelAngle = 0;
    Text(*even, 0, &evenAngle);
    Text(*kernelEven, 0, &kernelAngle);
    // An equal scale keeps directions, so the kernel's angle for the same zoom is the one
    // expected.
    EXPECT_DOUBLE_EQ(evenAngle, kernelAngle);

    place.Zoom = DPoint{2, 1};
    auto squashed = Chain<CZuCvDimASerialRec>({0, 45}, setting);
    ASSERT_EQ(squashed->ZuCvMakeDimension(DimArcPoint(20, 20), &place), 1);
    double squashedAngle = 0;
    Text(*squashed, 0, &squashedAngle);
    // The tangent at 22.5 degrees (112.5) seen through (2, 1), read upright.
    const DPoint squash{2, 1};
    // The elements at 0 and 45 put the middle at 22.5. The tangent direction (-0.383, 0.924)
    // becomes (-0.765, 0.924) under the scale, about 129.6 degrees before it is turned upright.
    EXPECT_NEAR(squashedAngle, CZuCvDimEntity::GetTextScaleAngle(112.5, &squash, 0), 1.0);
    // Fails if the scale was ignored and the text kept its unscaled angle.
    EXPECT_GT(std::fabs(squashedAngle - plainAngle), 1.0);
}

// A narrow text turned far from the readable angle goes over to the other side of the
// arc: mirrored on the arc's tangent at its middle, wherever the text stands along it.
TEST_F(ASerialEdit, NarrowTextMirroredOnTheTangentAtTheArcMiddle) {
    // The using declarations inherit the constructors, which Chain needs, and make ApplyScaleText
    // callable from the test.
    struct Exposed : CZuCvDimASerialRec {
        using CZuCvDimASerialRec::CZuCvDimASerialRec;
        using CZuCvDimASerialRec::ApplyScaleText;
    };
    const DimInfo setting = dim_testing::Setting();
    auto s = Chain<Exposed>({0, 90}, setting);
    ASSERT_EQ(s->ZuCvMakeDimension(DimArcPoint(45, 20), nullptr), 1);
    auto* span = dynamic_cast<CQoDimArc*>(s->GetEntHead());
    ASSERT_NE(span, nullptr);
    CQoDimEntity* text = span->GetEntHead(DIMATTR_TEXT, 0);
    ASSERT_NE(text, nullptr);
    const CDtArc arc(CZuCvDimASerialRec::GetDtArc(*span, s->IsCW()));

    // A rigid placement: the mirror is then the plain one of the drawing.
    CQoArrangeParam place;
    place.Angle = 30;
    // Only at 45 do the tangent at the text and the tangent at the arc's middle coincide; 80 and
    // 10 tell the two apart.
    for (double at : {80.0, 45.0, 10.0}) {
        const DPoint p = DimArcPoint(at, 25);  // off the arc
        StLine local{};
        arc.GetTangentLine(at, &local);
        const DPoint unit{1, 1};
        const double readable = CZuCvDimEntity::GetTextScaleAngle(local.Angle, &unit, place.Angle);
        unsigned char h = 0, v = 0;
        const CString string = text->GetText(nullptr, &h, &v, nullptr);
        // A quarter turn away from the readable angle calls for the mirroring. Setting the
        // position anew also keeps the previous pass's mirrored place out of this one.
        text->SetText(p, h, v, readable + 90.0, string, 0);
        text->SetDimAttr(text->GetDimAttr() | DIMATTR_NARROW);
        s->ApplyScaleText(&place);

        const DPoint m = arc.GetMiddlePoint();
        const double dir = std::atan2(m.y - arc.Center.y, m.x - arc.Center.x) + M_PI / 2;
        const DPoint d{std::cos(dir), std::sin(dir)};
        // The foot of the text point on the tangent is m + along * d, and the mirror image is
        // twice the foot minus the point. With an arc of radius 20, the text at 45 degrees and
        // radius 25 has along = 0 and lands at radius 15.
        const double along = (p.x - m.x) * d.x + (p.y - m.y) * d.y;
        const DPoint expected{2 * (m.x + along * d.x) - p.x, 2 * (m.y + along * d.y) - p.y};
        DPoint got{};
        text->GetText(&got, nullptr, nullptr, nullptr);
        EXPECT_NEAR(got.x, expected.x, 1e-6) << at;
        EXPECT_NEAR(got.y, expected.y, 1e-6) << at;
    }
}

}  // namespace
