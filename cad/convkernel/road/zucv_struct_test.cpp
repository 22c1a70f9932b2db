// The structure base: status conversions, group names, site-coordinate records and the
// work-type registration without a work-type library.
#include "cad/convkernel/road/zucv_struct.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "cad/convkernel/model/zucv_dt3d.h"
#include "cad/convkernel/road/zucv_road_testing.h"
#include "cad/convkernel/road/zucv_struct_testing.h"

namespace {

// The kinds' operations are not what these tests look at.
class Plain : public CZuCvStruct {
public:
    // The base's pure virtual operations get fixed answers so that the class can be instantiated.
    // The using declarations at its end make three helpers of the base callable from the tests.
    explicit Plain(int useTask) : CZuCvStruct(useTask) {}
    STRUCT_TYPE GetDataType() const override { return STRUCT_TYPE_INVALID; }
    STRUCTFILE_LOAD_ERROR Load(const char*) override { return STRUCTFILE_LOAD_UNREADABLE; }
    STRUCTFILE_SAVE_ERROR Save(const char*) override { return STRUCTFILE_SAVE_FAILED; }
    STRUCTFILE_UPDATE_ERROR Update(int) override { return STRUCTFILE_UPDATE_OTHER; }
    int Draw(CQoWorkDtb&, CDtRect*, int*) override { return 0; }
    int DrawPreview(CQoWorkDtb&, int, const void*, int*) override { return 0; }
    int GetZuXYHCoordObjectArray(int, const char*, CZuXYHCoordObjectArray&) override { return 0; }
    STRUCT_DRAW_ERROR GetError() const override { return STRUCT_DRAW_OK; }
    void CopyFrom(const CZuCvStruct&) override {}
    STRUCT_ILLEGAL_TYPE CheckIllegalType() const override { return STRUCT_ILLEGAL_NONE; }
    int Prll(const DPoint*) override { return 0; }
    int Rote(const DPoint*, double) override { return 0; }
    using CZuCvStruct::InitXYHCoord;
    using CZuCvStruct::RegsterTaskID;
    using CZuCvStruct::SetXYHCoord;
};

}  // namespace

TEST(StructBaseTest, StatusConversions) {
    struct Case {
        int status;
        int draw;
    };
    // 1 and 3 fall together on -20, and 48, 96, 256 and 768 pass through unchanged. 4096 and 17
    // give 0, the same answer as status 0, so the result alone does not tell them apart.
    for (const Case& c : {Case{0, 0}, Case{1, -20}, Case{3, -20}, Case{48, 48}, Case{96, 96}, Case{256, 256},
                          Case{768, 768}, Case{1280, -103}, Case{4096, 0}, Case{17, 0}})
        EXPECT_EQ(CZuCvStruct::LoadStatusToDrawStatus(c.status), c.draw) << c.status;
    // The order is not kept: 1 to 4 become 80, 96, 48 and 64. Those are values the next check
    // counts as drawable, while -103 for 5 is not.
    for (const Case& c : {Case{0, 0}, Case{1, 80}, Case{2, 96}, Case{3, 48}, Case{4, 64}, Case{5, -103}})
        EXPECT_EQ(CZuCvStruct::IllegalTypeToDrawStatus(c.status), c.draw) << c.status;
    // Here the second field holds the yes or no answer, not a draw status. 0 and the values from
    // 48 to 80 and 96 are drawn; 256 and the negative ones are not.
    for (const Case& c : {Case{0, 1}, Case{48, 1}, Case{64, 1}, Case{80, 1}, Case{96, 1}, Case{256, 0}, Case{-20, 0},
                          Case{-100, 0}, Case{-103, 0}})
        EXPECT_EQ(CZuCvStruct::IsDrawStruct(c.status), c.draw) << c.status;
}

TEST(StructBaseTest, GroupNameAndFields) {
    Plain s(1);
    // Without a file path the name is the bare prefix.
    EXPECT_EQ(std::string(s.GetGroupElemName()), "BaseModule::Group::");
    s.SetFilePath("/data/構造/Wall 1.kzf");
    // Only the file's title is appended: the folders and the extension go, the space stays.
    EXPECT_EQ(std::string(s.GetGroupElemName()), "BaseModule::Group::Wall 1");
    // -1 stands for no colour chosen; the site-coordinate records then take the manager's default.
    EXPECT_EQ(s.GetColor(), -1);
    s.SetColor(5);
    s.SetTaskID("T01");
    // Copy construction does not pass through the empty CopyFrom above, so the fields checked here
    // are carried over by the base's own copying.
    const Plain copy = s;
    EXPECT_EQ(copy.GetColor(), 5);
    EXPECT_EQ(std::string(copy.GetTaskID()), "T01");
    EXPECT_EQ(copy.UseTask(), 1);
    Plain off(0);
    CStringList names;
    // The old entry shows that the list is emptied even when work types are switched off, not
    // merely left alone.
    names.AddTail("old");
    off.GetTaskName(names);
    EXPECT_TRUE(names.IsEmpty());
    EXPECT_EQ(off.RegsterTaskID("/data/x.kzf"), 0);
}

TEST(StructBaseTest, SiteCoordinateRecords) {
    road_testing::RouteFolder folder;
    Plain s(1);
    // Set before the record is initialised, because the second attribute takes the task id at that
    // moment.
    s.SetTaskID("T07");
    ZuXYHCoord record;
    s.InitXYHCoord(record);
    ASSERT_EQ(record.m_attrCount, 3);
    const ZuXYHCoordAttr* attrs = record.GetAttrs();
    EXPECT_EQ(attrs[0].m_kind, 2);
    EXPECT_STREQ(attrs[0].GetValue(), "施工Velk");
    EXPECT_EQ(attrs[1].m_kind, 0);
    EXPECT_STREQ(attrs[1].GetValue(), "T07");
    EXPECT_EQ(attrs[2].m_kind, 1);
    EXPECT_STREQ(attrs[2].GetValue(), "19");

    // A NaN coordinate means the value is absent: the height gets its flag and GetH answers 0
    // instead of handing out NaN.
    s.SetXYHCoord("P1", "上端", CZuCvDtPoint3D(1.5, 2.5, std::nan("")), record);
    EXPECT_STREQ(record.GetName(), "P1");
    EXPECT_EQ(record.m_flags, ZUXYH_FLAG_NO_H);
    double h = 0.0;
    EXPECT_EQ(record.GetH(h), 0);
    EXPECT_EQ(record.m_color, CZuXYHCoordManager::Instance()->GetDefaultColor());
    s.SetColor(9);
    s.SetXYHCoord("P2", "", CZuCvDtPoint3D(std::nan(""), 1, 2), record);
    // The same record is filled again, and its flags are replaced, not added to: the
    // missing-height flag of P1 is gone.
    EXPECT_EQ(record.m_flags, ZUXYH_FLAG_NO_X);
    EXPECT_EQ(record.m_color, 9u);
    record.CleanUp();
}

TEST(StructBaseTest, FactoryTellsTheKindsApart) {
    road_testing::RouteFolder folder;
    CZuCvStructHorizon h(0);
    struct_testing::MakeStraight(h);
    ASSERT_EQ(h.Save(folder.Path("h.kzf").c_str()), STRUCTFILE_SAVE_OK);
    CZuCvStructVert v(0);
    struct_testing::SetOutline(v.GetCoordRef(), struct_testing::Square(0, 0, 2, 0), struct_testing::Square(0, 0, 2, 9));
    ASSERT_EQ(v.Save(folder.Path("v.kzf").c_str()), STRUCTFILE_SAVE_OK);
    // A readable archive whose information part names no structure type, as opposed to the next
    // file, which is no archive at all.
    struct_testing::WriteRawStruct(folder.Path("other.kzf"), {{"Info.xml", "<ZuInfo version=\"100001\"/>"}});
    convkernel_testing::WriteBytes(folder.Path("text.kzf"), "no zip");
    struct Case {
        std::string name;
        STRUCT_TYPE kind;  // invalid: no object
        STRUCTFILE_LOAD_ERROR status;
    };
    // An object alone does not mean that loading worked: the archive of no known type and the
    // plain text both give one, together with an error status. Only the missing file gives null.
    for (const Case& c : {Case{"h.kzf", STRUCT_TYPE_HORIZONTAL, STRUCTFILE_LOAD_OK},
                          Case{"v.kzf", STRUCT_TYPE_VERTICAL, STRUCTFILE_LOAD_OK},
                          Case{"other.kzf", STRUCT_TYPE_VERTICAL, STRUCTFILE_LOAD_NOT_THIS_KIND},
                          Case{"text.kzf", STRUCT_TYPE_HORIZONTAL, STRUCTFILE_LOAD_UNREADABLE},
                          Case{"missing.kzf", STRUCT_TYPE_INVALID, STRUCTFILE_LOAD_UNREADABLE}}) {
        STRUCTFILE_LOAD_ERROR status = STRUCTFILE_LOAD_OK;
        // The caller owns the object the factory returns.
        std::unique_ptr<CZuCvStruct> s(CZuCvStruct::Factory(folder.Path(c.name).c_str(), 0, &status));
        EXPECT_EQ(status, c.status) << c.name;
        // Null is expected exactly where the kind is invalid; the assertion ends the test before a
        // wrong null could be used.
        ASSERT_EQ(s == nullptr, c.kind == STRUCT_TYPE_INVALID) << c.name;
        if (s != nullptr) { EXPECT_EQ(s->GetDataType(), c.kind) << c.name; }
    }
    // The status pointer may be null when the caller does not want it; the second argument becomes
    // the object's work-type flag.
    std::unique_ptr<CZuCvStruct> vertical(CZuCvStruct::Factory(folder.Path("v.kzf").c_str(), 1, nullptr));
    // Proves the kind first, since the static cast below is valid only for a vertical structure.
    ASSERT_NE(dynamic_cast<CZuCvStructVert*>(vertical.get()), nullptr);
    EXPECT_EQ(vertical->UseTask(), 1);
    EXPECT_TRUE(static_cast<CZuCvStructVert&>(*vertical).GetCoord() == v.GetCoord());
}
