// Survey points read from a drawing: height texts in metres and points of the point
// entity process, through the zero filter and the height bounds.
#include <gtest/gtest.h>

#include <set>

#include "cad/convkernel/model/zucv_fig.h"
#include "cad/convkernel/terrain/zucv_delaunay.h"
#include "cad/kernel/calc/dtb_record.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/figure/qo_filter.h"
#include "cad/kernel/figure/qo_layer.h"

namespace {

std::multiset<double> Heights(const CZuCvDtDelaunay& s) {
    std::multiset<double> out;
    for (int i = 0; i < s.GetCoordinates().GetCount(); ++i) out.insert(s.GetCoordinates()[i].z);
    return out;
}

}  // namespace

TEST(SurveyReadTest, TextsAndPointsWithFilters) {
    CZuCvFig fig;
    fig.InitZuCvFig();
    CQoDtbCtrl* ctrl = fig.GetDtbCtrl();
    const int dtb = ctrl->FindName("STANDARD DTB");
    ChrInfo info{};
    info.Height = 3;
    info.Width = 3;
    double x = 0;
    for (const char* text : {"1.5", "0", "０", "12.3m", "2.25", "１．７５"}) ctrl->Write(dtb, 0, DPoint{x += 10, 0}, info, text);
    double attr[3] = {0, 0, 4200.0};  // the height at byte 16
    CQoLayer shown;
    shown.SetCondition(2);  // enabled
    fig.GetLayerCtrl()->Add(shown, 1);
    CQoLayer hidden;
    hidden.SetCondition(0);
    fig.GetLayerCtrl()->Add(hidden, 2);
    ctrl->Write(dtb, 1, DPoint{5, 5}, PntAttr{1, 1, 1}, "CZuCvPointEntityProc", attr, sizeof attr);
    // On a layer that is neither enabled nor active: skipped.
    ctrl->Write(dtb, 2, DPoint{7, 7}, PntAttr{1, 1, 1}, "CZuCvPointEntityProc", attr, sizeof attr);
    ctrl->Write(dtb, 0, DPoint{6, 6}, PntAttr{1, 1, 1});  // a plain point: not a survey point

    CZuCvDtDelaunay s;
    s.LoopRead(&fig, dtb, kLoopFullRead, 0xFFFFFFFFu);
    EXPECT_EQ(Heights(s), (std::multiset<double>{0, 0, 1500, 1750, 2250, 4200}));
    s.SetZeroFilter(1);
    s.LoopRead(&fig, dtb, kLoopFullRead, 0xFFFFFFFFu);
    EXPECT_EQ(Heights(s), (std::multiset<double>{1500, 1750, 2250, 4200}));
    const double low = 1750;
    const double high = 2250;
    s.SetHeightRangeMin(&low);
    s.SetHeightRangeMax(&high);
    s.LoopRead(&fig, dtb, kLoopFullRead, 0xFFFFFFFFu);
    EXPECT_EQ(Heights(s), (std::multiset<double>{1750, 2250}));  // bounds included
    s.SetHeightRangeMin(nullptr);
    s.SetHeightRangeMax(nullptr);
    s.LoopRead(&fig, dtb, kLoopFullRead, 8);  // texts only
    EXPECT_EQ(Heights(s), (std::multiset<double>{1500, 1750, 2250}));
}
