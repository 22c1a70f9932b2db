// SIMA survey files from the fixture generator, and the cross sections loaded from them.
#include "cad/convkernel/terrain/zucv_sima_oud.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "cad/convkernel/road/zucv_cross_data.h"
#include "cad/convkernel/road/zucv_cross_item.h"
#include "cad/convkernel/road/zucv_road_testing.h"

namespace {

class SimaFiles : public ::testing::Test {
protected:
    void SetUp() override {
        const std::string command = std::string("python3 '") + VT_TESTDATA_DIR + "/make_sima.py' '" + folder.Path("") + "'";
        ASSERT_EQ(std::system(command.c_str()), 0);
    }
    std::string Path(const char* name) const { return folder.Path(name); }
    road_testing::RouteFolder folder;
};

}  // namespace

TEST_F(SimaFiles, StationsPointsAndAdjust) {
    CZuCvSimaOudList list;
    ASSERT_EQ(list.LoadFromFile(Path("basic.sim").c_str()), 1);
    ASSERT_EQ(list.GetCount(), 1);
    const CZuCvSimaOud* s = list.GetAt(0);
    EXPECT_STREQ(s->GetSokName(), "No.1");
    EXPECT_EQ(s->GetDist(), 100.0);
    EXPECT_EQ(s->GetHeight(), 25.3);
    ASSERT_EQ(s->GetCount(), 2);
    EXPECT_EQ(s->GetAt(0)->GetPntDist(), -5.0);
    EXPECT_STREQ(s->GetAt(0)->GetStrABSDist(), "5.00000000");
    EXPECT_STREQ(s->GetAt(0)->GetStrDist(), "-5.000000");
    EXPECT_EQ(s->GetAt(1)->IsPntHeightInputed(), 0);
    EXPECT_STREQ(s->GetAt(1)->GetStrHeight(), "");
    EXPECT_EQ(s->GetAt(2), nullptr);
    list.AdjustData();
    EXPECT_EQ(list.GetAt(0)->GetCount(), 1);
}

TEST_F(SimaFiles, CodesEndAndAppending) {
    CZuCvSimaOudList list;
    ASSERT_EQ(list.LoadFromFile(Path("edges.sim").c_str()), 1);
    ASSERT_EQ(list.GetCount(), 2);  // nothing after I99; the leading I02 ignored
    EXPECT_STREQ(list.GetAt(0)->GetSokName(), "No.2");
    EXPECT_EQ(list.GetAt(0)->IsHeightInputed(), 0);
    EXPECT_EQ(list.GetAt(1)->GetCount(), 4);
    ASSERT_EQ(list.LoadFromFile(Path("names.sim").c_str()), 1);
    ASSERT_EQ(list.GetCount(), 3);
    EXPECT_STREQ(list.GetAt(2)->GetSokName(), "測点１");
    EXPECT_EQ(list.GetFileName(), CString(Path("names.sim").c_str()));
    list.AdjustData();  // the station without height goes
    EXPECT_EQ(list.GetCount(), 2);
    EXPECT_EQ(CZuCvSimaOudList().LoadFromFile(Path("missing.sim").c_str()), 0);
    EXPECT_EQ(CZuCvSimaOudList().LoadFromFile(nullptr), 0);
}

TEST_F(SimaFiles, CrossSectionFromARecord) {
    CZuCvSimaOudList list;
    ASSERT_EQ(list.LoadFromFile(Path("edges.sim").c_str()), 1);
    CZuCvCrossData data;
    EXPECT_EQ(data.LoadSimaData(*list.GetAt(1)), 1);
    ASSERT_EQ(data.GetLeftCrossData()->GetCount(), 2);
    ASSERT_EQ(data.GetRightCrossData()->GetCount(), 2);
    CString text;
    data.GetLeftCrossData()->GetAt(0)->GetCLDistance()->GetValue(text);
    EXPECT_EQ(std::stod(static_cast<const char*>(text)), 5.0);  // nearest first, no sign
    data.GetLeftCrossData()->GetAt(1)->GetGroundHeight()->GetValue(text);
    EXPECT_EQ(std::stod(static_cast<const char*>(text)), 27.5);

    CZuCvSimaOud heightOnly;
    heightOnly.SetHeight(3.0);
    EXPECT_EQ(data.LoadSimaData(heightOnly), 1);
    EXPECT_EQ(data.GetLeftCrossData()->GetCount() + data.GetRightCrossData()->GetCount(), 0);
    EXPECT_EQ(data.LoadSimaData(CZuCvSimaOud()), 0);
}

TEST(CrossInsertLengthTest, SplitsTheHorizontalDistance) {
    struct Case {
        int repeat;
        double length;
        int added;
    };
    for (const Case& c : {Case{1, 3.0, 3}, Case{0, 3.0, 1}, Case{1, 0.0, 0}}) {
        CZuCvCrossData data;
        CZuCvCrossItemArray* right = data.GetRightCrossData();
        CZuCvCrossItem* item = right->GetAt(right->Add());
        item->GetHorizonDistance()->SetValue(10.0);
        item->GetGroundHeight()->SetValue(1.0);
        ASSERT_NE(item->IsInputData(), 0);
        EXPECT_EQ(right->InsertLength(0, c.length, c.repeat), c.added);
        EXPECT_EQ(right->GetCount(), 1 + c.added);
    }
    CZuCvCrossData data;
    CZuCvCrossItemArray* right = data.GetRightCrossData();
    right->Add();
    EXPECT_EQ(right->InsertLength(0, 3.0, 1), 0);  // not entered by the user
    EXPECT_EQ(right->InsertLength(5, 3.0, 1), 0);
}
