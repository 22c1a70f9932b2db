#include <gtest/gtest.h>

#include "cad/converters/entities/ent_sxf_tags.h"
#include "cad/converters/entities/ent_testing.h"
#include "cad/converters/records/zucv_element_rec.h"
#include "cad/converters/sxf/attr/sxf_attr_tags.h"

namespace {

CZuCvSxfAttrManager* Manager() {
    return GetZuCvSxfAttrManager();
}

class SxfFigureTagTest : public EntFigTest {
protected:
    // A line carrying a SAF figure of the id (kind 1 with a name, or 0 with a target set).
    CZuCvLineRec Carrier(const char* id, int kind = 1, double x = 0) {
        CZuCvLineRec rec;
        rec.InitZuCvRecord();
        const DtLine line{{x, 0}, {x + 10, 0}};
        rec.SetDtLine(&line);
        CQoSxfFigureTag figure;
        figure.SetID(id);
        figure.SetKind(kind);
        figure.SetName("橋");
        figure.GetAttr().SetName("幅員");
        figure.GetAttr().SetValue("5");
        if (kind == 0) {
            auto* set = new CQoSxfTargetSetTag;
            set->SetAttributes("T", "1.0", "設計");
            auto* target = new CQoSxfTargetTag;
            target->SetAttributes("9", "");
            set->Add(target);
            figure.Add(set);
        }
        figure.SetRecordSubExAttr(&rec, nullptr);
        return rec;
    }

    long Write(CZuCvLineRec rec) {
        return fig_.GetDtbCtrl()->Write(dtb_, &rec);
    }

    CZuCvSxfAttributeXMLTag* Root(int lookup) {
        CZuCvSxfAttributeXMLTag* root = Manager()->CreateSxfAttributeXMLTag();
        EXPECT_NE(root, nullptr);
        EXPECT_EQ(root->BuildFromDtbCtrl(fig_.GetDtbCtrl(), lookup), 1);
        return root;
    }
};

TEST_F(SxfFigureTagTest, FigureKeys) {
    const struct {
        int kind;
        const char* name;
        const char *attr, *value, *type, *unit;
        const char* key;
    } cases[] = {
        {0, "橋", "幅員", "5", "LEN", "m", "ATRF$$12"},
        {1, "", "幅員", "5", "LEN", "", "ATRU$$12$$幅員$$5$$LEN"},
        {1, "橋", "幅員", "5", "LEN", "m", "ATRU$$12$$橋$$幅員$$5$$LEN$$m"},
        {2, "橋", "幅員", "5", "", "m", "ATRS$$12$$幅員$$m"},
    };
    for (const auto& c : cases) {
        CZuCvSxfFigureTag* figure = Manager()->CreateSxfFigureTag();
        ASSERT_NE(figure, nullptr);
        figure->SetId("12");
        figure->SetImpType(c.kind);
        figure->SetName(c.name);
        figure->SetAttrHeader(c.kind, c.attr, c.type, c.unit, c.value);
        CString key = "unchanged";
        ASSERT_EQ(figure->MakeGroupName(key), 1) << c.key;
        EXPECT_STREQ(key.GetString(), c.key);
        figure->SetImpType(7);
        key = "unchanged";
        EXPECT_EQ(figure->MakeGroupName(key), 0);
        EXPECT_STREQ(key.GetString(), "unchanged");
        Manager()->DeleteSxfFigureTag(figure);
    }
}

TEST_F(SxfFigureTagTest, LastTargetGoneTurnsANamedAtrfIntoAtru) {
    CZuCvLineRec rec = Carrier("3", 0);
    CZuCvSxfFigureTag* figure = Manager()->CreateSxfFigureTag();
    ASSERT_NE(figure->ReadFromRecord(&rec), 0);
    ASSERT_EQ(figure->GetTargetSetCount(), 1);
    EXPECT_EQ(figure->HasTarget("9"), 1);
    figure->SetUpdate(0);
    EXPECT_EQ(figure->RemoveTarget("9", 1), 1);
    EXPECT_EQ(figure->GetTargetSetCount(), 0);
    EXPECT_EQ(figure->GetImpType(), 1);
    EXPECT_EQ(figure->IsUpdate(), 1);
    Manager()->DeleteSxfFigureTag(figure);
}

TEST_F(SxfFigureTagTest, BuildMergesFiguresById) {
    Write(Carrier("1", 1, 0));
    Write(Carrier("1", 1, 20));
    // A node with a figure of its own holds a record of id 1 again, after a top-level one.
    std::uint32_t node = 0;
    const int index = fig_.GetDtbCtrl()->WriteNodeBegin(dtb_, "BaseModule::Group::G", 0, &node);
    Write(Carrier("1", 1, 40));
    fig_.GetDtbCtrl()->WriteNodeEnd(dtb_, index);
    for (int lookup : {1, 0}) {
        CZuCvSxfAttributeXMLTag* root = Root(lookup);
        ASSERT_GE(root->GetFigureCount(), 1) << lookup;
        CZuCvSxfFigureTag* first = root->GetFigure(0);
        EXPECT_STREQ(first->GetId(), "1");
        // The first two merge either way; the nested one joins them too: it follows a
        // top-level figure of the same id.
        EXPECT_EQ(first->GetElemCount(), 3) << lookup;
        Manager()->DeleteSxfAttributeXMLTag(root);
    }
}

TEST_F(SxfFigureTagTest, WithoutLookupAFigureUnderANodeBehindATopLevelOneIsNotMerged) {
    // Node A holds id 5; then a top-level record of id 6; then node B holds id 5 again.
    std::uint32_t a = 0, b = 0;
    int index = fig_.GetDtbCtrl()->WriteNodeBegin(dtb_, "BaseModule::Group::A", 0, &a);
    Write(Carrier("5", 1, 0));
    fig_.GetDtbCtrl()->WriteNodeEnd(dtb_, index);
    Write(Carrier("6", 1, 20));
    index = fig_.GetDtbCtrl()->WriteNodeBegin(dtb_, "BaseModule::Group::B", 0, &b);
    Write(Carrier("5", 1, 40));
    fig_.GetDtbCtrl()->WriteNodeEnd(dtb_, index);
    CZuCvSxfAttributeXMLTag* merged = Root(1);
    EXPECT_EQ(merged->FindFigureById("5")->GetElemCount(), 2);
    Manager()->DeleteSxfAttributeXMLTag(merged);
    CZuCvSxfAttributeXMLTag* apart = Root(0);
    EXPECT_EQ(apart->FindFigureById("5")->GetElemCount(), 1);
    Manager()->DeleteSxfAttributeXMLTag(apart);
}

TEST_F(SxfFigureTagTest, RemoveRecordAndApplyToRecordsRoundTrip) {
    const long one = Write(Carrier("2", 1, 0));
    const long two = Write(Carrier("2", 1, 20));
    ASSERT_GT(one, 0);
    ASSERT_GT(two, 0);
    CZuCvSxfAttributeXMLTag* root = Root(1);
    CZuCvSxfFigureTag* figure = root->FindFigureById("2");
    ASSERT_NE(figure, nullptr);
    CZuCvRecord first;
    fig_.GetDtbCtrl()->Read(dtb_, static_cast<std::uint32_t>(one), &first);
    ASSERT_EQ(root->RemoveRecord(&first), 1);
    ASSERT_EQ(figure->GetElemCount(), 1);
    EXPECT_EQ(figure->GetElemNo(0), static_cast<std::uint32_t>(two));
    EXPECT_THROW(figure->GetElemNo(3), std::invalid_argument);

    figure->SetName("新名");
    figure->SetUpdate(1);
    ASSERT_EQ(root->UpdateRecords(), 1);
    Manager()->DeleteSxfAttributeXMLTag(root);
    // Only the record still in the figure took the new name.
    const auto nameOn = [&](long no) {
        CZuCvRecord rec;
        fig_.GetDtbCtrl()->Read(dtb_, static_cast<std::uint32_t>(no), &rec);
        CQoSxfFigureTag read;
        read.GetRecordSubExAttr(&rec);
        return CString(read.GetName());
    };
    EXPECT_STREQ(nameOn(two).GetString(), "新名");
    EXPECT_STREQ(nameOn(one).GetString(), "橋");
    CZuCvSxfAttributeXMLTag* again = Root(1);
    ASSERT_NE(again->FindFigureById("2"), nullptr);

    // Marked for deletion: the records lose their SXF attributes.
    again->FindFigureById("2")->SetDelete(1);
    again->FindFigureById("2")->SetUpdate(1);
    ASSERT_EQ(again->UpdateRecords(), 1);
    Manager()->DeleteSxfAttributeXMLTag(again);
    CZuCvRecord back;
    fig_.GetDtbCtrl()->Read(dtb_, static_cast<std::uint32_t>(two), &back);
    EXPECT_EQ(back.HasSxfAttr(), 0);
}

TEST_F(SxfFigureTagTest, ARefusedFigureIsDeletedAndTheListsStayAligned) {
    CZuCvSxfAttributeXMLTag* root = Root(1);
    CZuCvSxfFigureTag* a = Manager()->CreateSxfFigureTag();
    a->SetId("8");
    a->SetImpType(1);
    a->SetName("A");
    ASSERT_GE(root->AddFigure(a), 0);
    CZuCvSxfFigureTag* same = Manager()->CreateSxfFigureTag();
    same->SetId("8");
    same->SetImpType(1);
    same->SetName("B");
    EXPECT_LT(root->AddFigure(same), 0);
    EXPECT_EQ(root->GetFigureCount(), 1);
    ASSERT_NE(root->GetFigure(0), nullptr);
    EXPECT_EQ(root->GetFigure(1), nullptr);
    Manager()->DeleteSxfAttributeXMLTag(root);
}

}  // namespace

namespace {

TEST_F(SxfFigureTagTest, SetHeaderTextsComeFromTheFiguresHeaders) {
    CObArray headers;
    for (const char* version : {"1.0", "2.0"}) {
        auto* header = new CQoSxfAttrSetHeader;
        header->SetAttributes(version[0] == '1' ? "最初" : "後", version, "設計");
        header->SetID("H1");
        headers.Add(header);
    }
    ASSERT_NE(CQoSxfAttributeXMLTag::SetFigExtraData(&fig_, headers), 0);
    SxfDeleteTags(headers);
    CZuCvSxfAttributeSetTag* set = Manager()->CreateSxfAttributeSetTag();
    set->SetName("自身");
    set->SetVersion("0.1");
    set->SetDesignedBy("私");
    EXPECT_STREQ(set->GetName(&fig_), "自身");  // no reference: its own texts
    set->SetId("H1");
    EXPECT_STREQ(set->GetName(&fig_), "最初");
    EXPECT_STREQ(set->GetVersion(&fig_), "2.0");
    EXPECT_STREQ(set->GetName(nullptr), "自身");
    set->SetId("none");
    EXPECT_STREQ(set->GetVersion(&fig_), "2.0");  // unknown id: the previous answer stays
    Manager()->DeleteSxfAttributeSetTag(set);
}

}  // namespace
