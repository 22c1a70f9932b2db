// The standard title items of a drawing follow the database control's record changes: a
// text's new wording, a deleted title text, a title text stripped of its attribute.
#include <gtest/gtest.h>

#include <string>

#include "cad/convkernel/drawing/zucv_std_title_char_rec.h"
#include "cad/convkernel/entity/zucv_record.h"
#include "cad/convkernel/model/zucv_extra_data.h"
#include "cad/convkernel/model/zucv_fig.h"
#include "cad/convkernel/model/zucv_model.h"
#include "cad/convkernel/model/zucv_title_section_info.h"
#include "cad/convkernel/sxfattr/testdata/zucv_sxf_record_tags.h"
#include "cad/convkernel/sxfattr/testdata/zucv_sxf_test_tags.h"
#include "cad/convkernel/sxfattr/zucv_sxf_std_title_feature.h"
#include "cad/kernel/calc/dtb_record.h"

namespace {

class ZuCvDtbStdTitle : public ::testing::Test {
protected:
    ZuCvDtbStdTitle() {
        UseRecordSxfTags();
        dtb = ctrl.FindName("STANDARD DTB");
    }
    ~ZuCvDtbStdTitle() override { RegisterTestSxfTags(); }

    // A text bound as the next line of the item, stored with its attribute.
    std::uint32_t Bound(const char* text, int type) {
        ChrInfo info{};
        info.Height = 3;
        info.Width = 3;
        const auto no = static_cast<std::uint32_t>(ctrl.CQoDtbCtrl::Write(dtb, 0, DPoint{0, 0}, info, text));
        CZuCvRecord rec = Read(no);
        CZuCvStdTitleCharRec worker(&rec);
        EXPECT_EQ(worker.SetSxfStdTitleAttr(type, -1), 1);
        ctrl.Update(rec);
        worker.UpdateAttrRecords(1);
        return no;
    }
    CZuCvRecord Read(std::uint32_t no) {
        CZuCvRecord rec;
        EXPECT_GE(ctrl.Read(dtb, no, &rec), 0);
        return rec;
    }
    std::string Name(std::uint32_t no) {
        CString name;
        return Read(no).GetSxfAttrS(nullptr, &name, nullptr, nullptr) != 0 ? std::string(name) : "-";
    }
    std::string Value(int type, int line) {
        CZuCvTitleSectionInfo info;
        fig.GetZuCvTitleSection()->GetTitleSectionInfo(&info);
        return std::string(info.GetValue(CZuCvSxfStdTitleFeature::GetTypeToFeatureID(type), line));
    }

    CZuCvFig fig;
    CZuCvDtbCtrl& ctrl = *fig.GetZuCvDtbCtrl();
    int dtb = -1;
};

TEST_F(ZuCvDtbStdTitle, AnUpdatedTitleTextCarriesItsTextIntoTheTitleWithTheFlagOnly) {
    Bound("本線", 0);
    const std::uint32_t no = Bound("側道", 0);
    CZuCvRecord rec = Read(no);
    rec.SetDtCharString("側道部");
    EXPECT_EQ(ctrl.ZuCvUpdate(rec, 0), 1);
    EXPECT_EQ(Value(0, 1), "側道");
    rec.SetDtCharString("側道部その2");
    EXPECT_EQ(ctrl.ZuCvUpdate(rec, 1), 1);
    EXPECT_EQ(Value(0, 1), "側道部その2");
    EXPECT_EQ(Value(0, 0), "本線");
}

TEST_F(ZuCvDtbStdTitle, DeletingATitleTextInSxfModeNamesTheLineLeftAlone) {
    for (const int mode : {0, 1, 2}) {
        const std::uint32_t first = Bound("第一", 9);
        const std::uint32_t second = Bound("第二", 9);
        ASSERT_EQ(Name(first), "表題_会社名1");
        CZuCvRecord rec = Read(second);
        EXPECT_EQ(ctrl.ZuCvDelete(rec, mode), 1);
        EXPECT_EQ(Name(first), mode != 0 ? "表題_会社名" : "表題_会社名1") << mode;
        ctrl.ZuCvDelete(dtb, first, 1);  // the next round starts without company lines
    }
}

TEST_F(ZuCvDtbStdTitle, AForcedRemovalFromATitleTextNamesTheLineLeftAlone) {
    const std::uint32_t first = Bound("一", 10);
    const std::uint32_t second = Bound("二", 10);
    // The record is not stored again: its stored copy still names the second line.
    CZuCvRecord rec = Read(second);
    EXPECT_EQ(ctrl.ForceDeleteSxfAttr(&rec, 0), 1);
    EXPECT_EQ(rec.HasSxfAttr(), 0);
    EXPECT_EQ(Name(first), "表題_事務所名");

    // Off the sheets only the record's own removal keeps the items in step; the second
    // line, stored without its attribute now, no longer counts.
    ctrl.Update(rec);
    const int other = ctrl.Create("OTHER DTB");
    CZuCvRecord elsewhere = Read(first);
    ASSERT_GT(ctrl.CQoDtbCtrl::Write(other, &elsewhere), 0);
    elsewhere.SetSxfAttrS("", "表題_事務所名2", "", "");
    EXPECT_EQ(ctrl.ForceDeleteSxfAttr(&elsewhere, 0), 1);
    EXPECT_EQ(Name(first), "表題_事務所名");
}

}  // namespace
