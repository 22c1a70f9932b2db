// The horizontal structure's file (save, load, update), its illegal types, and its
// hand-over to the 3D viewer through the viewer's fake library.
#include "cad/convkernel/road/zucv_struct_horizon.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "cad/convkernel/bindings/testdata/bindings_testing.h"
#include "cad/convkernel/road/zucv_road_testing.h"
#include "cad/convkernel/road/zucv_struct_testing.h"
#include "cad/kernel/util/path_util.h"

using struct_testing::MakeStraight;

namespace {

// unzip -Z1 prints one entry name per line, and sorting makes the result independent of the
// packing order. A listing "b\na\n" gives "a" and "b": after the second newline start is 4, the
// listing's size, so the loop ends without an empty name.
std::vector<std::string> Members(const std::string& archive) {
    std::vector<std::string> names;
    const std::string listing = road_testing::Run("unzip -Z1 '" + archive + "'");
    std::size_t start = 0;
    while (start < listing.size()) {
        const std::size_t end = listing.find('\n', start);
        names.push_back(listing.substr(start, end - start));
        start = end == std::string::npos ? listing.size() : end + 1;
    }
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace

TEST(StructHorizonTest, SavedFileReadsBackWithEveryPart) {
    road_testing::RouteFolder folder;
    CZuCvStructHorizon s(0);
    MakeStraight(s, {{2, 1}, {4, 1}, {4, 3}, {2, 3}});
    s.GetHorAlignRef().SetBaseDist(25.0);
    // GetLocalSectionRef makes the local section on first use, as a copy of the standard one,
    // under the hash taken for index 1. That is the one local section counted after the load.
    s.GetStructRef().GetLocalSectionRef(s.GetVerAlign().GetVertAlignHash(1)).SetBasePoint(DPoint{1, 0});
    s.SetColor(7);
    const std::string path = folder.Path("Wall 1.kzf");
    ASSERT_EQ(s.Save(path.c_str()), STRUCTFILE_SAVE_OK);
    EXPECT_EQ(std::string(s.GetFilePath()), path);
    EXPECT_TRUE(road_testing::UnzipTestAccepts(path));
    EXPECT_EQ(Members(path),
              (std::vector<std::string>{"Alignment_H.xml", "Alignment_V.xml", "Info.xml", "Struct.xml"}));
    for (const char* part : {"Info.xml", "Struct.xml", "Alignment_H.xml", "Alignment_V.xml"})
        EXPECT_TRUE(road_testing::XmllintAccepts(path, part)) << part;

    CZuCvStructHorizon back(0);
    ASSERT_EQ(back.Load(path.c_str()), STRUCTFILE_LOAD_OK);
    EXPECT_TRUE(back.GetHorAlign() == s.GetHorAlign());
    double base = 0;
    EXPECT_EQ(back.GetHorAlign().GetBaseDist(base), 1);
    EXPECT_DOUBLE_EQ(base, 25.0);
    EXPECT_TRUE(back.GetVerAlign() == s.GetVerAlign());
    EXPECT_TRUE(back.GetStruct().GetStandardSection() == s.GetStruct().GetStandardSection());
    EXPECT_EQ(back.GetStruct().GetLocalSectionCount(), 1);
    EXPECT_EQ(back.GetColor(), 7);
    // The group name is built from the file name without folder and extension: "Wall 1.kzf" gives
    // "Wall 1".
    EXPECT_EQ(std::string(back.GetGroupElemName()), "BaseModule::Group::Wall 1");
}

// A save packs exactly the parts it wrote, whatever an earlier run left in the old fixed
// work folder, and saves on several threads at once each get their own folder.
TEST(StructHorizonTest, SavesUseAPrivateFolderEach) {
    road_testing::RouteFolder folder;
    const std::string fixed = std::string(qoGetTempPath().GetString()) + "ZipDocTemp/";
    std::filesystem::create_directories(fixed);
    // A save that packed this shared folder would take Stale.xml along and end up with five
    // members instead of four.
    convkernel_testing::WriteBytes(fixed + "Stale.xml", "<Stale/>");
    std::vector<std::thread> savers;
    // Sized before the threads start, so the vector never moves while they write, and each thread
    // has an element to itself. The -1 shows a save that stored no result.
    std::vector<int> results(4, -1);
    for (int i = 0; i < 4; ++i) {
        // i is captured by value, since the loop changes it while the threads run; folder and
        // results are taken by reference and outlive the threads because of the join below.
        savers.emplace_back([&, i] {
            CZuCvStructHorizon s(0);
            MakeStraight(s);
            s.SetColor(i);
            results[static_cast<std::size_t>(i)] = s.Save(folder.Path("S" + std::to_string(i) + ".kzf").c_str());
        });
    }
    for (std::thread& t : savers) t.join();
    for (int i = 0; i < 4; ++i) {
        const std::string path = folder.Path("S" + std::to_string(i) + ".kzf");
        EXPECT_EQ(results[static_cast<std::size_t>(i)], STRUCTFILE_SAVE_OK);
        EXPECT_EQ(Members(path).size(), 4u) << path;
        CZuCvStructHorizon back(0);
        EXPECT_EQ(back.Load(path.c_str()), STRUCTFILE_LOAD_OK);
        EXPECT_EQ(back.GetColor(), i);
    }
    std::filesystem::remove_all(fixed);
}

TEST(StructHorizonTest, LoadFailuresKeepThePath) {
    road_testing::RouteFolder folder;
    const std::string vertical = folder.Path("v.kzf");
    struct_testing::WriteRawStruct(vertical, {{"Info.xml", struct_testing::StructInfo("Vertical")},
                                              {"VStruct.xml", "<ZuVStructData version=\"101000\" unit=\"mm\"/>"}});
    // The second line has a start but no end. The load stops there with the first line already
    // taken in, hence the count of 1 in its case below.
    const std::string badLine = folder.Path("h.kzf");
    struct_testing::WriteRawStruct(
        badLine, {{"Info.xml", struct_testing::StructInfo("Horizontal")},
                  {"Struct.xml", "<ZuStructData version=\"101000\" unit=\"mm\"><StdStruct/></ZuStructData>"},
                  {"Alignment_H.xml", "<ZuStructHorizontalAlignment version=\"100000\" unit=\"mm\"><Line><Start>0 0</Start>"
                                      "<End>5 0</End></Line><Line><Start>5 0</Start></Line>"
                                      "</ZuStructHorizontalAlignment>"},
                  {"Alignment_V.xml", "<ZuStructVerticalAlignment version=\"100000\" unit=\"mm\"><ProfAlign/>"
                                      "</ZuStructVerticalAlignment>"}});
    const std::string newer = folder.Path("n.kzf");
    struct_testing::WriteRawStruct(
        newer, {{"Info.xml", struct_testing::StructInfo("Horizontal")},
                {"Struct.xml", "<ZuStructData version=\"102000\" unit=\"mm\"/>"},
                {"Alignment_H.xml", "<ZuStructHorizontalAlignment version=\"100000\" unit=\"mm\"/>"},
                {"Alignment_V.xml", "<ZuStructVerticalAlignment version=\"100000\" unit=\"mm\"><ProfAlign/>"
                                    "</ZuStructVerticalAlignment>"}});
    convkernel_testing::WriteBytes(folder.Path("text.kzf"), "not a zip");
    struct Case {
        std::string path;
        STRUCTFILE_LOAD_ERROR status;
        int lines;
    };
    for (const Case& c : {Case{vertical, STRUCTFILE_LOAD_NOT_THIS_KIND, 0}, Case{badLine, STRUCTFILE_LOAD_BAD_H_ALIGNMENT, 1},
                          Case{newer, STRUCTFILE_LOAD_NEWER, 0}, Case{folder.Path("text.kzf"), STRUCTFILE_LOAD_UNREADABLE, 0},
                          Case{folder.Path("none.kzf"), STRUCTFILE_LOAD_UNREADABLE, 0}}) {
        // The object is filled first, with lines and colour 3, so that the checks show a failed
        // load clearing the old content: no vertical element, colour -1, and only such lines as
        // were read before the failure. The path is the exception and names the file that was
        // tried.
        CZuCvStructHorizon s(0);
        MakeStraight(s);
        s.SetColor(3);
        EXPECT_EQ(s.Load(c.path.c_str()), c.status) << c.path;
        EXPECT_EQ(std::string(s.GetFilePath()), c.path);
        EXPECT_EQ(s.GetHorAlign().GetCount(), c.lines) << c.path;
        EXPECT_EQ(s.GetVerAlign().GetCount(), 0);
        EXPECT_EQ(s.GetColor(), -1);
    }
}

TEST(StructHorizonTest, IllegalTypes) {
    road_testing::RouteFolder folder;
    CZuCvStructHorizon sound(0);
    MakeStraight(sound, {{2, 1}, {4, 1}, {4, 3}, {2, 3}});
    EXPECT_EQ(sound.CheckIllegalType(), STRUCT_ILLEGAL_NONE);

    // The hollow's first corner on the body's left side.
    CZuCvStructHorizon touching(0);
    MakeStraight(touching, {{0, 1}, {3, 1}, {3, 3}});
    EXPECT_EQ(touching.CheckIllegalType(), STRUCT_ILLEGAL_H_INNER);
    const std::string path = folder.Path("t.kzf");
    // The type check comes before the writing, so an illegal structure leaves no file at the path.
    EXPECT_EQ(touching.Save(path.c_str()), STRUCTFILE_SAVE_ILLEGAL);
    EXPECT_FALSE(std::filesystem::exists(path));
    // The structure is still illegal, yet the answer is the missing path: the path is looked at
    // before the type.
    EXPECT_EQ(touching.Save(""), STRUCTFILE_SAVE_NO_PATH);

    // A local section with one hollow edge more than the standard one.
    CZuCvStructHorizon local(0);
    MakeStraight(local, {{2, 1}, {4, 1}, {4, 3}, {2, 3}});
    struct_testing::SetBox(local.GetStructRef().GetLocalSectionRef(local.GetVerAlign().GetVertAlignHash(1)),
                           {{2, 1}, {4, 1}, {4, 3}, {3, 4}, {2, 3}});
    EXPECT_EQ(local.CheckIllegalType(), STRUCT_ILLEGAL_H_LOCAL);
    EXPECT_EQ(local.Save(path.c_str()), STRUCTFILE_SAVE_ILLEGAL);
}

TEST(StructHorizonTest, UpdateRewritesOnlyTheChosenParts) {
    road_testing::RouteFolder folder;
    const std::string path = folder.Path("u.kzf");
    // The argument 1 switches task use on, without which the update of the structure part below
    // answers STRUCTFILE_UPDATE_TASK.
    CZuCvStructHorizon s(1);
    MakeStraight(s);
    s.SetColor(4);
    ASSERT_EQ(s.Save(path.c_str()), STRUCTFILE_SAVE_OK);

    CZuCvStructHorizon noPath(1);
    EXPECT_EQ(noPath.Update(CZuCvStructHorizon::UpdateStruct), STRUCTFILE_UPDATE_NO_PATH);
    CZuCvStructHorizon noTask(0);
    noTask.SetFilePath(path.c_str());
    EXPECT_EQ(noTask.Update(CZuCvStructHorizon::UpdateStruct), STRUCTFILE_UPDATE_TASK);
    EXPECT_EQ(s.Update(0x8), STRUCTFILE_UPDATE_NO_PART);

    // Colour and alignment both change in memory but only the info part is chosen, so the file
    // must show colour 9 beside the old line, which still ends at x 100 and not at 50.
    s.SetColor(9);
    s.GetHorAlignRef().SetAlignment(struct_testing::Points({{0, 0}, {50, 50}}));
    ASSERT_EQ(s.Update(CZuCvStructHorizon::UpdateInfo), STRUCTFILE_UPDATE_OK);
    CZuCvStructHorizon back(0);
    ASSERT_EQ(back.Load(path.c_str()), STRUCTFILE_LOAD_OK);
    EXPECT_EQ(back.GetColor(), 9);
    ASSERT_EQ(back.GetHorAlign().GetCount(), 1);
    EXPECT_DOUBLE_EQ(back.GetHorAlign().GetElem(0)->end.x, 100.0);
    EXPECT_EQ(back.GetVerAlign().GetCount(), 2);

    // Now the alignment part goes out, and the end moves to y 50. back is loaded a second time;
    // its vertical count stays 2, so a load replaces what the object held rather than adding to
    // it.
    ASSERT_EQ(s.Update(CZuCvStructHorizon::UpdateHorAlign), STRUCTFILE_UPDATE_OK);
    ASSERT_EQ(back.Load(path.c_str()), STRUCTFILE_LOAD_OK);
    EXPECT_DOUBLE_EQ(back.GetHorAlign().GetElem(0)->end.y, 50.0);
    EXPECT_EQ(back.GetVerAlign().GetCount(), 2);
    EXPECT_TRUE(back.GetStruct().GetStandardSection() == s.GetStruct().GetStandardSection());

    // Update has to read the existing file first; with the file gone it answers with its load
    // status.
    std::filesystem::remove(path);
    EXPECT_EQ(s.Update(CZuCvStructHorizon::UpdateInfo), STRUCTFILE_UPDATE_LOAD);
}

TEST(StructHorizonTest, MovesAndCopies) {
    CZuCvStructHorizon s(0);
    MakeStraight(s);
    s.SetIsWallType(1);
    const DPoint zero{0, 0};
    const DPoint shift{5, -2};
    EXPECT_EQ(s.Prll(&zero), 0);
    EXPECT_EQ(s.Prll(&shift), 1);
    EXPECT_DOUBLE_EQ(s.GetHorAlign().GetElem(0)->start.x, 5.0);
    EXPECT_EQ(s.Rote(&zero, 360.0), 0);
    EXPECT_EQ(s.Rote(&zero, 90.0), 1);
    // A quarter turn counter-clockwise about the origin makes the old x the new y: the start had x
    // 5 after the shift, so y becomes 5. The sine and cosine of 90 degrees are not exact in
    // floating point, hence the tolerance.
    EXPECT_NEAR(s.GetHorAlign().GetElem(0)->start.y, 5.0, 1e-9);

    // copy starts with task use on and s has it off; UseTask answering 0 afterwards shows that
    // CopyFrom takes over this switch too.
    CZuCvStructHorizon copy(1);
    copy.CopyFrom(s);
    EXPECT_TRUE(copy.GetHorAlign() == s.GetHorAlign());
    EXPECT_TRUE(copy.GetVerAlign() == s.GetVerAlign());
    EXPECT_EQ(copy.GetIsWallType(), 1);
    EXPECT_EQ(copy.UseTask(), 0);
    CZuCvStructVert other(1);
    copy.CopyFrom(other);  // another kind changes nothing
    EXPECT_EQ(copy.GetIsWallType(), 1);
}

namespace {

class StructViewerTest : public bindings_testing::BindingsTest {};

}  // namespace

TEST_F(StructViewerTest, BaseLinePointsBecomeSiteCoordinates) {
    road_testing::RouteFolder folder;
    CZuCvStructHorizon s(0);
    MakeStraight(s);
    CZuXYHCoordObjectArray out;
    // Without the viewer nothing is handed over.
    EXPECT_EQ(s.GetZuXYHCoordObjectArray(0, "A", out), 0);

    bindings_testing::Fake viewer = Install("Assembly/", "Zu3DViewer.Core.Native");
    viewer.Set("sections", "3");
    // The call above already ran without the viewer, so the bindings are unloaded to have the next
    // call look for the library again.
    ZuCvUnloadBindings();
    const std::string path = folder.Path("w.kzf");
    ASSERT_EQ(s.Save(path.c_str()), STRUCTFILE_SAVE_OK);
    s.SetIsWallType(1);
    ASSERT_EQ(s.GetZuXYHCoordObjectArray(0, "A", out), 1);
    ASSERT_EQ(out.GetCount(), 3);
    // The names count from 1 while the index counts from 0: the third point is "KZ_A-3" with x 4,
    // y 2.5 and h -2.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(std::string(out[i].GetName()), "KZ_A-" + std::to_string(i + 1));
        EXPECT_STREQ(out[i].GetSubName(), "基準線");
        // The viewer's point (i + 0.5, 2i, -i) with its plan coordinates exchanged.
        EXPECT_DOUBLE_EQ(out[i].m_x, i * 2.0);
        EXPECT_DOUBLE_EQ(out[i].m_y, i + 0.5);
        EXPECT_DOUBLE_EQ(out[i].m_h, -1.0 * i);
    }
    EXPECT_NE(viewer.Log().find("Ground " + path), std::string::npos) << viewer.Log();

    // An unsaved structure goes over as a copy in a folder of its own that is gone after.
    viewer.Reset();
    viewer.Set("sections", "1");
    s.SetIsWallType(0);
    ASSERT_EQ(s.GetZuXYHCoordObjectArray(1, "B", out), 1);
    // The array still held three points from the first call, so a count of 1 shows that the call
    // empties it.
    EXPECT_EQ(out.GetCount(), 1);
    const std::string log = viewer.Log();
    const std::size_t at = log.find("Liner ");
    ASSERT_NE(at, std::string::npos) << log;
    // "Liner " is six characters long, so the path starts at at + 6 and runs to the newline: with
    // the word at 0 and the newline at 30 it is 24 characters long.
    const std::string copied = log.substr(at + 6, log.find('\n', at) - at - 6);
    EXPECT_NE(copied.find("TempStruct.kzf"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(copied));
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(copied).parent_path()));
}

// The work-type registration follows the task ID through save, load and update.
TEST_F(StructViewerTest, WorkTypeRegistrationFollowsTheTask) {
    road_testing::RouteFolder folder;
    const std::string path = folder.Path("k.kzf");
    CZuCvStructHorizon s(1);
    MakeStraight(s);
    s.SetTaskID("T1");
    // Without the work-type library the registration fails after the file is written.
    EXPECT_EQ(s.Save(path.c_str()), STRUCTFILE_SAVE_TASK);
    // A caller can therefore not take STRUCTFILE_SAVE_TASK to mean that nothing was saved.
    EXPECT_TRUE(std::filesystem::exists(path));

    bindings_testing::Fake tree = Install("Assembly/", "Zu.Koshu.Unmanaged");
    ZuCvUnloadBindings();
    ASSERT_EQ(s.Save(path.c_str()), STRUCTFILE_SAVE_OK);
    // The registration names the task ID, the file name without extension and the full path.
    EXPECT_NE(tree.Log().find("Save T1 2 k  " + path), std::string::npos) << tree.Log();
    CZuCvStructHorizon back(1);
    ASSERT_EQ(back.Load(path.c_str()), STRUCTFILE_LOAD_OK);
    EXPECT_EQ(std::string(back.GetTaskID()), "T1");
    CZuCvStructHorizon untasked(0);
    ASSERT_EQ(untasked.Load(path.c_str()), STRUCTFILE_LOAD_OK);
    EXPECT_EQ(std::string(untasked.GetTaskID()), "");

    // Another task: the old registration is released before the new one.
    back.SetTaskID("T2");
    ASSERT_EQ(back.Update(CZuCvStructHorizon::UpdateTask), STRUCTFILE_UPDATE_OK);
    const std::string log = tree.Log();
    EXPECT_NE(log.find("Remove T1 2 k  " + path), std::string::npos) << log;
    EXPECT_NE(log.find("Save T2 2 k  " + path), std::string::npos) << log;
    ASSERT_EQ(untasked.Load(path.c_str()), STRUCTFILE_LOAD_OK);
    // A new object, so T2 has to come from what the update stored and not from the ID set on back.
    CZuCvStructHorizon reloaded(1);
    ASSERT_EQ(reloaded.Load(path.c_str()), STRUCTFILE_LOAD_OK);
    EXPECT_EQ(std::string(reloaded.GetTaskID()), "T2");
}
