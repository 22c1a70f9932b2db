// The SXF attribute data manager: forms a selection allows, the element string, loading
// and writing ATRU and ATRS through figure tags kept in the records.
#include "cad/convkernel/sxfattr/zucv_dt_sxf_attr_manager.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "cad/convkernel/entity/zucv_record.h"
#include "cad/convkernel/model/zucv_fig.h"
#include "cad/convkernel/sxfattr/testdata/zucv_sxf_test_tags.h"
#include "cad/convkernel/sxfattr/zucv_dt_sxf_attr_condition.h"
#include "cad/kernel/dtb/dtb_record_object.h"

// A figure tag kept in the record's "CQoSxfFigureTag" entry as "kind\tid\tfig\tname\ttype\tunit\tvalue".
struct RecordFigureTag : CZuCvSxfFigureTag {
    VT_DECLARE_DYNCREATE(RecordFigureTag)
    int kind = 0;
    std::string id, name;
    TestAttrTag attr;  // own attribute: name and value kept by the test tag
    std::string type, unit;

    CObject* CreateQoSxfTag() override { return new TestModelTag; }
    void CopyFrom(const CZuCvCustomSxfFigTag&) override {}
    int GetAttributeSetCount() const override { return 0; }
    int GetTargetSetCount() const override { return 0; }
    CZuCvSxfAttributeSetTag* GetAttributeSet(int) const override { return nullptr; }
    CZuCvSxfTargetSetTag* GetTargetSet(int) const override { return nullptr; }
    int MakeGroupName(CString&) const override { return 0; }
    int GetElemCount() const override { return 1; }
    int GetDtbNo() const override { return 0; }
    std::uint32_t GetElemNo(int) const override { return 0; }
    int IsEmpty() const override { return name.empty() ? 1 : 0; }
    const char* GetId() const override { return id.c_str(); }
    void SetId(const char* text) override { id = text; }
    int GetImpType() const override { return kind; }
    void SetImpType(int k) override { kind = k; }
    const char* GetName() const override { return name.c_str(); }
    void SetName(const char* text) override { name = text; }
    CZuCvSxfAttrTag* GetAttrTag() const override { return const_cast<TestAttrTag*>(&attr); }
    int ReadFromRecord(const CQoDtbRecord* rec) override {
        std::uint32_t size = 0;
        const void* data = rec != nullptr ? rec->GetSubExAttr(kQoSxfFigureTag, &size) : nullptr;
        if (data == nullptr) return 0;
        std::istringstream in(std::string(static_cast<const char*>(data), size));
        std::string k, attrName, value;
        std::getline(in, k, '\t');
        std::getline(in, id, '\t');
        std::getline(in, name, '\t');
        std::getline(in, attrName, '\t');
        std::getline(in, type, '\t');
        std::getline(in, unit, '\t');
        std::getline(in, value, '\t');
        kind = std::stoi(k);
        attr.name = attrName;
        attr.value = value;
        return 1;
    }
    int WriteToRecord(CQoDtbRecord* rec) override {
        const std::string text = std::to_string(kind) + "\t" + id + "\t" + name + "\t" + attr.name + "\t" + type +
                                 "\t" + unit + "\t" + attr.value;
        return rec->SetSubExAttr(kQoSxfFigureTag, text.data(), static_cast<std::uint32_t>(text.size()));
    }
};
VT_IMPLEMENT_DYNCREATE(RecordFigureTag, CZuCvSxfFigureTag)

namespace {

class EventLog : public CMVCEventObserver {
public:
    EventLog() : CMVCEventObserver(0) {}
    std::vector<std::uint32_t> events;
    int OnEvent(std::uint32_t code, std::int32_t) override {
        events.push_back(code);
        return 1;
    }
};

struct Manager : ::testing::Test {
    CZuCvFig fig;
    CZuCvDtbCtrl& ctrl = *fig.GetZuCvDtbCtrl();
    int dtb = ctrl.FindName("STANDARD DTB");
    CZuCvDtSxfAttrManager manager;

    Manager() {
        RegisterTestSxfTags();
        GetZuCvSxfAttrManager()->SetFigureTagRuntime(VT_RUNTIME_CLASS(RecordFigureTag));
    }
    ~Manager() override { RegisterTestSxfTags(); }

    CZuCvRecord Read(long no) {
        CZuCvRecord rec;
        ctrl.Read(dtb, static_cast<std::uint32_t>(no), &rec);
        return rec;
    }
    long Char(const char* text) {
        ChrInfo info{};
        info.Height = 3;
        info.Width = 3;
        return ctrl.Write(dtb, 0, DPoint{0, 0}, info, text);
    }
    long Line() { return ctrl.Write(dtb, 0, DtLine{{0, 0}, {1, 1}}, LinAttr{}); }
    void Tag(long no, const std::string& text) {
        CZuCvRecord rec = Read(no);
        ASSERT_GT(rec.SetSubExAttr(kQoSxfFigureTag, text.data(), static_cast<std::uint32_t>(text.size())), 0);
        ASSERT_GT(ctrl.Update(dtb, static_cast<std::uint32_t>(no), rec), 0);
    }
};

TEST_F(Manager, ElementStringTakesTheMostGeneralText) {
    struct Case {
        std::vector<const char*> a;
        const char* expected;
    };
    const Case cases[] = {{{"12", "3.5", "A1"}, "A1"}, {{"12", "3.5"}, "3.5"}, {{"3.5", "12"}, "3.5"}, {{"7"}, "7"}};
    for (const Case& c : cases) {
        CString collected;
        for (const char* text : c.a) collected = CZuCvDtSxfAttrManager::CompareElemStr(text, collected);
        EXPECT_EQ(collected, c.expected);
    }
    EXPECT_EQ(CZuCvDtSxfAttrManager::GetStrType(""), CZuCvDtSxfAttrManager::StrTypeInteger);
    EXPECT_EQ(CZuCvDtSxfAttrManager::GetStrType("-1.5"), CZuCvDtSxfAttrManager::StrTypeDecimal);
    EXPECT_EQ(CZuCvDtSxfAttrManager::GetStrType("1e3"), CZuCvDtSxfAttrManager::StrTypeOther);
}

TEST_F(Manager, CharacterAllowsAtrsLineDoesNot) {
    const long text = Char("A1");
    CZuCvRecord rec = Read(text);
    manager.SetDtSxfAttr(rec);
    EXPECT_EQ(manager.IsSetATRS(), 1);
    EXPECT_EQ(manager.IsSetATRU(), 1);
    EXPECT_EQ(manager.GetElemString(), "A1");
    EXPECT_EQ(manager.GetATRS().GetElemStr(), "A1");

    EventLog log;
    manager.Attach(&log);
    CZuCvRecord line = Read(Line());
    manager.SetDtSxfAttr(line);
    EXPECT_EQ(manager.IsSetATRS(), 0);
    EXPECT_EQ(manager.SetType(ZUCV_SXFATTR_ATRS, 1), 0);  // refused, still announced
    manager.ChangedMaster();
    EXPECT_EQ(log.events, (std::vector<std::uint32_t>{1, 2, 3, 38}));
    manager.Detach(&log);
    EXPECT_EQ(manager.SetType(ZUCV_SXFATTR_ATRU, 0), 1);
    EXPECT_EQ(manager.SetType(ZUCV_SXFATTR_ATRS, 0), 0);
    EXPECT_EQ(manager.GetType(), ZUCV_SXFATTR_ATRU);
    EXPECT_EQ(manager.GetElemString(), "");
}

TEST_F(Manager, AtruLoadsWritesAndNeverPassesOnAnIdentifier) {
    const long tagged = Line();
    Tag(tagged, "1\t5\t道路\t幅員\t\t\t5.5");
    CZuCvRecord rec = Read(tagged);
    manager.SetDtSxfAttr(rec);
    EXPECT_EQ(manager.GetType(), ZUCV_SXFATTR_ATRU);
    EXPECT_EQ(manager.GetID(), "5");
    EXPECT_EQ(manager.GetATRU().GetFigureName(), "道路");
    EXPECT_EQ(manager.GetATRU().GetName(), "幅員");
    EXPECT_EQ(manager.GetATRU().GetValue(), "5.5");
    EXPECT_EQ(manager.IsReadOnly(), 0);
    EXPECT_NE(manager.CheckRule(), 0u);  // a value without a type
    ASSERT_EQ(manager.GetATRURef().SetType("RNN", 1), 1);
    EXPECT_EQ(manager.CheckRule(), 0u);
    ASSERT_EQ(manager.GetDtSxfAttr(rec), 1);
    RecordFigureTag back;
    ASSERT_EQ(back.ReadFromRecord(&rec), 1);
    EXPECT_EQ(back.id, "5");
    EXPECT_EQ(back.type, "");  // the test tag keeps no type; name and value travel
    EXPECT_EQ(back.attr.value, "5.5");

    // A record without attributes clears the identifier, so writing to it takes a new
    // one instead of the previous record's.
    CZuCvRecord plain = Read(Line());
    manager.SetDtSxfAttr(plain);
    EXPECT_EQ(manager.GetID(), "");
    manager.SetType(ZUCV_SXFATTR_ATRU, 0);
    manager.GetATRURef().SetFigureName("橋", 0);
    manager.GetATRURef().SetName("幅員", 0);
    ASSERT_EQ(manager.GetDtSxfAttr(plain), 1);
    RecordFigureTag written;
    ASSERT_EQ(written.ReadFromRecord(&plain), 1);
    EXPECT_NE(written.id, "5");
    EXPECT_EQ(written.kind, 1);
}

TEST_F(Manager, AtrsWrittenOverAnAtruKeepsTheIdentifierAndDropsTheFigureName) {
    const long tagged = Char("12");
    Tag(tagged, "1\t7\t道路\t幅員\t\t\t5.5");
    CZuCvRecord rec = Read(tagged);
    manager.SetDtSxfAttr(rec);
    ASSERT_EQ(manager.GetType(), ZUCV_SXFATTR_ATRU);
    ASSERT_EQ(manager.SetType(ZUCV_SXFATTR_ATRS, 0), 1);
    ASSERT_EQ(manager.GetATRSRef().SetName("延長", 0), 1);
    ASSERT_EQ(manager.GetDtSxfAttr(rec), 1);
    RecordFigureTag back;
    ASSERT_EQ(back.ReadFromRecord(&rec), 1);
    EXPECT_EQ(back.kind, 2);
    EXPECT_EQ(back.id, "7");
    EXPECT_EQ(back.name, "");  // an ATRS has no figure name
    EXPECT_EQ(back.attr.name, "延長");
    EXPECT_EQ(back.attr.value, "");  // its value is the element's text
    EXPECT_EQ(manager.GetID(), "7");
}

TEST_F(Manager, OnlyAPictureItselfLoadsItsAtruReadOnly) {
    // A node of the given data type; with a picture node inside when asked.
    const auto node = [this](int type, bool pictureInside) {
        std::uint32_t no = 0;
        ctrl.WriteNodeBegin(dtb, 0, "BaseModule::Group::X", 0, &no);
        if (pictureInside) {
            std::uint32_t inner = 0;
            ctrl.WriteNodeBegin(dtb, 0, "BaseModule::Group::X", 0, &inner);
            CZuCvRecord pic = Read(inner);
            pic.InitZuCvBaseInfo();
            pic.SetZuCvDataType(206);
            ctrl.Update(pic);
            Line();
            ctrl.WriteNodeEnd(dtb, -2);
        } else {
            Line();
        }
        ctrl.WriteNodeEnd(dtb, -2);
        CZuCvRecord rec = Read(no);
        rec.InitZuCvBaseInfo();
        rec.SetZuCvDataType(type);
        ctrl.Update(rec);
        Tag(no, "1\t9\t写真\t幅員\t\t\t1");
        return Read(no);
    };
    struct Case {
        int type;
        bool pictureInside;
        int readOnly;
    } cases[] = {{206, false, 1}, {210, true, 0}};
    for (const Case& c : cases) {
        CZuCvRecord rec = node(c.type, c.pictureInside);
        manager.SetDtSxfAttr(rec);
        EXPECT_EQ(manager.GetType(), ZUCV_SXFATTR_ATRU) << c.type;
        EXPECT_EQ(manager.IsSetATRU(), 0) << c.type;  // no ATRU for a selection with a picture
        EXPECT_EQ(manager.IsReadOnly(), c.readOnly) << c.type;
    }
}

TEST_F(Manager, ReservedNameLoadsReadOnly) {
    const long tagged = Char("X");
    Tag(tagged, "2\t8\t\t表題_工事名\tSTR\t\t");
    CZuCvRecord rec = Read(tagged);
    manager.SetDtSxfAttr(rec);
    EXPECT_EQ(manager.GetType(), ZUCV_SXFATTR_ATRS);
    EXPECT_EQ(manager.GetATRS().GetName(), "表題_工事名");
    EXPECT_EQ(manager.IsReadOnly(), 1);
    EXPECT_EQ(manager.CheckRule(), 0u);
    EXPECT_EQ(manager.GetElemString(), "X");
}

}  // namespace
