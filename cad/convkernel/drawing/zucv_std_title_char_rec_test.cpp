// Texts bound to the standard title items: the attribute names they take, the renumbering
// of the other lines, the title values that follow their texts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cad/convkernel/drawing/zucv_std_title_char_rec.h"
#include "cad/convkernel/entity/zucv_record.h"
#include "cad/convkernel/model/zucv_extra_data.h"
#include "cad/convkernel/model/zucv_fig.h"
#include "cad/convkernel/model/zucv_title_section_info.h"
#include "cad/convkernel/sxfattr/testdata/zucv_sxf_record_tags.h"
#include "cad/convkernel/sxfattr/zucv_sxf_std_title_feature.h"
#include "cad/kernel/calc/dtb_record.h"

namespace {

// Each test works on a fresh drawing whose texts are real database records. The helpers that check
// names and values read them back from the drawing, so a change that was made only in memory does
// not show.
class StdTitleCharRec : public ::testing::Test {
protected:
    StdTitleCharRec() {
        UseRecordSxfTags();
        ctrl = fig.GetDtbCtrl();
        dtb = ctrl->FindName("STANDARD DTB");
    }
    // The attribute manager is shared and outlives the fixture, so the runtimes are taken off it
    // again for the tests that follow.
    ~StdTitleCharRec() override {
        GetZuCvSxfAttrManager()->SetFigureTagRuntime(nullptr);
        GetZuCvSxfAttrManager()->SetAttributeXMLTagRuntime(nullptr);
    }

    std::uint32_t Text(const char* text) {
        ChrInfo info{};
        info.Height = 3;
        info.Width = 3;
        return static_cast<std::uint32_t>(ctrl->Write(dtb, 0, DPoint{0, 0}, info, text));
    }
    // Gives a copy: changes to it reach the drawing only through ctrl->Update.
    CZuCvRecord Rec(std::uint32_t no) {
        CZuCvRecord rec;
        EXPECT_GE(ctrl->Read(dtb, no, &rec), 0);
        return rec;
    }
    // The first header value of the stored record's ATRS; "-" without one.
    std::string Name(std::uint32_t no) {
        CString name;
        return Rec(no).GetSxfAttrS(nullptr, &name, nullptr, nullptr) != 0 ? std::string(name) : "-";
    }
    // Binds the text as the converter front does: bind, store the record, update the rest.
    int Bind(std::uint32_t no, int type, int line) {
        CZuCvRecord rec = Rec(no);
        CZuCvStdTitleCharRec worker(&rec);
        const int result = worker.SetSxfStdTitleAttr(type, line);
        // Has to come before UpdateAttrRecords(1), which passes over the worker's own record; its
        // new name gets into the drawing by this call alone.
        ctrl->Update(rec);
        worker.UpdateAttrRecords(1);
        return result;
    }
    // Reads the title section of the figure, so it shows values only once UpdateFeature has run.
    CZuCvTitleSectionInfo Stored() {
        CZuCvTitleSectionInfo info;
        fig.GetZuCvTitleSection()->GetTitleSectionInfo(&info);
        return info;
    }
    std::string Value(int type, int line) {
        return std::string(Stored().GetValue(CZuCvSxfStdTitleFeature::GetTypeToFeatureID(type), line));
    }

    CZuCvFig fig;
    CQoDtbCtrl* ctrl = nullptr;
    int dtb = -1;
};

// A sole line has no number in its name. The second text makes the first one 表題_工事名1, although
// only the second was bound.
TEST_F(StdTitleCharRec, NewLinesAreNumberedAfterTheBoundOnesAndFollowTheirTexts) {
    const std::uint32_t first = Text("第一工区");
    const std::uint32_t second = Text("舗装工事");
    const std::uint32_t third = Text("その2");
    ASSERT_EQ(Bind(first, 1, -1), 1);
    EXPECT_EQ(Name(first), "表題_工事名");
    ASSERT_EQ(Bind(second, 1, -1), 1);
    EXPECT_EQ(Name(first), "表題_工事名1");  // no longer the item's only line
    EXPECT_EQ(Name(second), "表題_工事名2");

    ASSERT_EQ(Bind(third, 1, -1), 1);
    EXPECT_EQ(Name(third), "表題_工事名3");
    EXPECT_EQ(Stored().GetCount(CZuCvSxfStdTitleFeature::GetTypeToFeatureID(1)), 3);
    EXPECT_EQ(Value(1, 2), "その2");

    // The text changed in the drawing goes into the title value of its line.
    CZuCvRecord rec = Rec(third);
    rec.SetDtCharString("その3");
    ctrl->Update(rec);
    CZuCvStdTitleCharRec worker(&rec);
    EXPECT_EQ(worker.ModifyStdTitleFeature(), 1);
    EXPECT_EQ(Value(1, 2), "その3");
    EXPECT_EQ(Value(1, 0), "第一工区");
}

TEST_F(StdTitleCharRec, BindingOnABoundLineMovesTheLaterLinesDown) {
    const std::uint32_t a = Text("一");
    const std::uint32_t b = Text("二");
    const std::uint32_t added = Text("新");
    Bind(a, 7, -1);
    Bind(b, 7, -1);
    ASSERT_EQ(Bind(added, 7, 0), 1);
    EXPECT_EQ(Name(added), "表題_図面名1");
    EXPECT_EQ(Name(a), "表題_図面名2");
    EXPECT_EQ(Name(b), "表題_図面名3");
    EXPECT_EQ(Value(7, 0), "新");
    EXPECT_EQ(Value(7, 1), "一");
    EXPECT_EQ(Value(7, 2), "二");

    // Bound again as a new line, the last text keeps its own line.
    ASSERT_EQ(Bind(b, 7, -1), 1);
    EXPECT_EQ(Name(b), "表題_図面名3");
    EXPECT_EQ(Name(a), "表題_図面名2");
    EXPECT_EQ(Stored().GetCount(CZuCvSxfStdTitleFeature::GetTypeToFeatureID(7)), 3);
}

TEST_F(StdTitleCharRec, ASingleLineItemIsCarriedByOneRecordOnly) {
    const std::uint32_t first = Text("C-01");
    const std::uint32_t second = Text("C-99");
    for (const std::uint32_t no : {first, second}) {
        CZuCvRecord rec = Rec(no);
        rec.SetSxfAttrS("", "表題_図面番号", "", "");
        ctrl->Update(rec);
    }
    // The first record alone carries the item while the second is being bound.
    CZuCvRecord rec = Rec(second);
    rec.RemoveSxfAttr(1, 0);
    ctrl->Update(rec);
    rec = Rec(first);
    {
        CZuCvStdTitleCharRec worker(&rec);
        // The stored carrier of the item is this very record, so it is bound and not stripped.
        EXPECT_EQ(worker.WriteStdTitleRec(), 1);
    }
    CString number;
    CZuCvSxfStdTitleFeature(&fig).GetZumenBango(&number);
    EXPECT_EQ(number, "C-01");

    rec = Rec(second);
    rec.SetSxfAttrS("", "表題_図面番号", "", "");
    {
        CZuCvStdTitleCharRec worker(&rec);
        EXPECT_EQ(worker.WriteStdTitleRec(), 1);
    }
    // Checked on the copy in memory, because the worker takes the attribute off the record it was
    // given and does not store it.
    EXPECT_EQ(rec.HasSxfAttr(), 0);
    CZuCvSxfStdTitleFeature(&fig).GetZumenBango(&number);
    EXPECT_EQ(number, "C-01");
}

TEST_F(StdTitleCharRec, ALineBeyondTheValuesIsReachedThroughBlankLines) {
    const std::uint32_t no = Text("遠い行");
    CZuCvRecord rec = Rec(no);
    rec.SetSxfAttrS("", "表題_尺度4", "", "");
    ctrl->Update(rec);
    CZuCvStdTitleCharRec worker(&rec);
    EXPECT_EQ(worker.ModifyStdTitleFeature(), 1);
    EXPECT_EQ(Stored().GetCount(CZuCvSxfStdTitleFeature::GetTypeToFeatureID(6)), 4);
    EXPECT_EQ(Value(6, 1), " ");
    EXPECT_EQ(Value(6, 2), " ");
    EXPECT_EQ(Value(6, 3), "遠い行");
}

// The types 9 and 10 are title names outside the range GetTypeFromRec accepts, so their type and
// line are filled in although the answer is 0. The row without a name expects the 99s back, since
// outputs are not touched without a tag.
TEST_F(StdTitleCharRec, TypesOfTheRecordsAttribute) {
    struct Case {
        const char* name;  // null: no attribute
        int answer, type, line;
    } cases[] = {{"表題_工事名2", 1, 1, 1}, {"表題_年月日", 1, 8, 0}, {"表題_会社名", 0, 9, 0},
                 {"表題_事務所名3", 0, 10, 2}, {"材料名", 0, -1, -1}, {nullptr, 0, 99, 99}};
    for (const Case& c : cases) {
        CZuCvRecord rec = Rec(Text("x"));
        if (c.name != nullptr) rec.SetSxfAttrS("", c.name, "", "");
        int type = 99;
        int line = 99;
        EXPECT_EQ(CZuCvStdTitleCharRec::GetTypeFromRec(&rec, &type, &line), c.answer) << c.name;
        EXPECT_EQ(type, c.type) << c.name;
        // For a name that is no title item the line is left open; only the type -1 is fixed.
        if (c.type >= 0) { EXPECT_EQ(line, c.line) << c.name; }
        // The test for a null name is needed because that row's 99 would pass as a type.
        EXPECT_EQ(CZuCvStdTitleCharRec::IsStdTitleCharRec(&rec), c.name != nullptr && c.type >= 0 ? 1 : 0) << c.name;
    }
    // An ATRU of a title name is no title text.
    CZuCvRecord rec = Rec(Text("x"));
    rec.SetSxfAttrU("", "表題_工事名", "表題_工事名", "", "", "");
    EXPECT_EQ(CZuCvStdTitleCharRec::IsStdTitleCharRec(&rec), 0);
}

TEST_F(StdTitleCharRec, ARefusedTextLeavesTheRecordWithoutAttribute) {
    // The item's lines together may hold 256 bytes.
    const std::uint32_t long1 = Text(std::string(200, 'a').c_str());
    const std::uint32_t long2 = Text(std::string(100, 'b').c_str());
    // Takes 200 of the 256 bytes, so the 100 of the second text would make 300 and are refused.
    ASSERT_EQ(Bind(long1, 0, -1), 1);
    CZuCvRecord rec = Rec(long2);
    // An attribute that has nothing to do with the title, to show that a refusal removes it as
    // well.
    rec.SetSxfAttrS("", "材料名", "", "");
    CZuCvStdTitleCharRec worker(&rec);
    EXPECT_EQ(worker.SetSxfStdTitleAttr(0, -1), 0);
    EXPECT_EQ(rec.HasSxfAttr(), 0);
    EXPECT_EQ(Stored().GetCount(CZuCvSxfStdTitleFeature::GetTypeToFeatureID(0)), 1);
}

// No record was attached, so each call has to end at its null check before it reaches the items or
// the feature.
TEST_F(StdTitleCharRec, DetachedWorkerDoesNothing) {
    CZuCvStdTitleCharRec worker;
    EXPECT_EQ(worker.IsStdTitleCharRec(), 0);
    EXPECT_EQ(worker.SetSxfStdTitleAttr(1, -1), 0);
    EXPECT_EQ(worker.WriteStdTitleRec(), 0);
    EXPECT_EQ(worker.ModifyStdTitleFeature(), 0);
    EXPECT_EQ(worker.UpdateAttrRecords(1), 0);
    std::unique_ptr<CObject> made(VT_RUNTIME_CLASS(CZuCvStdTitleCharRec)->CreateObject());
    EXPECT_NE(dynamic_cast<CZuCvStdTitleCharRec*>(made.get()), nullptr);
}

}  // namespace
