#include "cad/convkernel/bindings/small_bindings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "cad/convkernel/base/zucv_consts.h"
#include "cad/convkernel/bindings/koshu_manager.h"
#include "cad/convkernel/bindings/testdata/bindings_testing.h"
#include "cad/convkernel/bindings/viewer_3d.h"
#include "cad/convkernel/bindings/xyh_coord.h"
#include "cad/convkernel/bindings/zu_tollary.h"
#include "cad/convkernel/model/zucv_dt3d.h"
#include "cad/convkernel/xmlzip/zip_helper.h"
#include "cad/convkernel/xmlzip/zip_xml_document.h"

namespace {

using bindings_testing::BindingsTest;
namespace dynlib = platform::win::dynlib;

TEST(OutsideLibraries, NoneIsLoadedWithTheKernel) {
    // The station-point binding used to load its library while the kernel's static
    // objects were made; it waits for its first use now.
    EXPECT_FALSE(dynlib::IsLibraryLoaded("ZuSktManager.dll"));
    EXPECT_TRUE(CZuBatchCreateSPManager::m_BatchCreateStationPnts.empty());
}

TEST(OutsideLibraries, TheTwoCallTextTakesTheWholeText) {
    // The library writes its terminating zero behind the length it announced.
    const std::string text = "工種A";
    const auto library = [&](char* buffer) {
        if (buffer != nullptr) std::memcpy(buffer, text.c_str(), text.size() + 1);
        return static_cast<std::int32_t>(text.size());
    };
    EXPECT_EQ(ZuReadOutsideText(library, true), text);
    EXPECT_EQ(ZuReadOutsideText(library, false), text);
    EXPECT_EQ(ZuReadOutsideText([](char*) { return -1; }, true), "");
    EXPECT_EQ(ZuReadOutsideText([](char*) { return 0x7FFFFFFF; }, true), "");  // not allocated
}

TEST_F(BindingsTest, WithEveryLibraryMissingEachWrapperGivesItsFallback) {
    EXPECT_EQ(GetTrxUtils()->ShowFAQTopPage("FAQ"), 1000);
    EXPECT_EQ(GetTrxUtils()->ExecuteTeamViewer(), 1000);
    CString route("unchanged");
    EXPECT_EQ(GetImportLdDataManager()->ImportLdRosen(route), 0);
    EXPECT_STREQ(route, "unchanged");
    std::vector<ZuCvStationData> points(1);
    EXPECT_EQ(GetBatchCreateSPManager()->BatchCreateSPs(points), 0);
    EXPECT_EQ(points.size(), 1u);
    EXPECT_EQ(CZuBelmoreDLL::GetInstance()->SetDefaultZuEnvironment(), 0);

    CZuTollaryInfo tollary;
    EXPECT_EQ(tollary.GetKojiVersion(), 100);
    platform::win::SYSTEMTIME time{};
    EXPECT_EQ(tollary.GetKoukiS(time), 0);
    EXPECT_EQ(tollary.SetKojiFile("x"), 0);
    EXPECT_STREQ(tollary.GetKojiName1(), "");

    CZuXYHCoordManager* coords = CZuXYHCoordManager::Instance();
    EXPECT_EQ(coords->GetDefaultMark(), 2);
    EXPECT_EQ(coords->GetDefaultColor(), 0xFF008000u);
    EXPECT_STREQ(coords->GetActiveGenbaName(), "");
    EXPECT_EQ(coords->Write(nullptr, 0), ZUXYH_ERROR_NOPROC);
    EXPECT_EQ(coords->OpenDialog(nullptr, 2, 0, 0, nullptr, nullptr), ZUXYH_ERROR_NOPROC);
    EXPECT_EQ(coords->MakeCoord(1), 0);
    const ZuXYHCoord made;
    EXPECT_EQ(made.m_color, 0xFF008000u);
    EXPECT_EQ(made.GetZuCvMark(), 20);

    EXPECT_EQ(GetZu3DViewerRemoteNative()->Run3DView(), 0);
    EXPECT_EQ(GetZu3DViewerRemoteNative()->IsRun3DView(), 1);
    GetZu3DViewerRemoteNative()->LoadObject("a.kzf");
    EXPECT_EQ(CZu3DViewNativeManager::GetInstance()->LoadStruct(0, "a.kzf"), 0);

    CZuKoshuManager* koshu = CZuKoshuManager::Instance();
    EXPECT_EQ(koshu->GetChilsKoshuCount("A"), -1);
    EXPECT_EQ(koshu->IsFutureKoshu(), 1);
    EXPECT_EQ(koshu->RegisterFile("A", "x.kzf"), 0);
    CStringList names;
    CString id;
    EXPECT_EQ(koshu->GetTaskNameFromFilePath("x.kzf", names, id), 1);
    EXPECT_TRUE(id.IsEmpty());

    // Shown: the FAQ library's load error once (framework box), the station points'
    // message, the core viewer's and the work-type library's missing files.
    const std::vector<std::string> shown = Texts();
    ASSERT_EQ(shown.size(), 4u);
    EXPECT_EQ(shown[0], ZuCvString(16007));
    EXPECT_EQ(shown[1], ZuCvString(16686));
    EXPECT_EQ(shown[2], root_ + "Assembly/Zu3DViewer.Core.Native.dllが存在しません！！");
    EXPECT_EQ(shown[3], root_ + "Assembly/Zu.Koshu.Unmanaged.dllが存在しません！！");
}

TEST_F(BindingsTest, TheSmallBindingsHandTheLibrariesAnswersOn) {
    const auto trx = Install("Common Files/Bin/", "TrxUtils");
    trx.Set("faq", "42");
    EXPECT_EQ(GetTrxUtils()->ShowFAQTopPage("Quennet"), 42);
    EXPECT_EQ(GetTrxUtils()->ExecuteTeamViewer(), 3);
    EXPECT_EQ(trx.Log(), "ShowFAQTopPage Quennet\nExecuteTeamViewer\n");

    Install("Assembly/", "Zu.Belmore.Native");
    EXPECT_EQ(CZuBelmoreDLL::GetInstance()->SetDefaultZuEnvironment(), 1);
    ZuCvUnloadBindings();
    EXPECT_TRUE(dynlib::IsLibraryLoaded("Zu.Belmore.Native.dll"));  // never given back
    EXPECT_TRUE(Texts().empty());
}

TEST_F(BindingsTest, StationPointsComeInTheCallbacksOrder) {
    const auto skt = Install("Assembly/", "ZuSktManager");
    std::vector<ZuCvStationData> points;
    ASSERT_EQ(GetBatchCreateSPManager()->BatchCreateSPs(points), 1);
    ASSERT_EQ(points.size(), 3u);
    EXPECT_STREQ(points[0].sName, "No.0");
    EXPECT_DOUBLE_EQ(points[1].dAddDistance, 20.5);
    EXPECT_DOUBLE_EQ(points[2].dAddDistance, 40.5);
    // A failure after the callbacks: the caller gets nothing, the run's list stays.
    skt.Set("result", "0");
    skt.Set("count", "2");
    EXPECT_EQ(GetBatchCreateSPManager()->BatchCreateSPs(points), 0);
    EXPECT_TRUE(points.empty());
    EXPECT_EQ(CZuBatchCreateSPManager::m_BatchCreateStationPnts.size(), 2u);
}

// A route file as the road data write it: a zip of "Rosen.xml" with its version.
std::string MakeRouteFile(const std::string& folder, const char* version) {
    CZuZipXmlDocument part("Rosen.xml");
    part.AddChildNode("ZuRosenData").SetAttr("version", version);
    std::filesystem::create_directories(folder + "/part");
    EXPECT_EQ(part.SaveDocument((folder + "/part/").c_str()), 1);
    const std::string archive = folder + "/" + version + ".arf";
    EXPECT_EQ(CZuZipHelper::Instance()->DoCompress((folder + "/part/Rosen.xml").c_str(), archive.c_str()), 1);
    return archive;
}

TEST_F(BindingsTest, ImportedRouteDataIsTakenOnlyInAReadableVersion) {
    // Without the file nothing is said, ever.
    CString route("before");
    EXPECT_EQ(GetImportLdDataManager()->ImportLdRosen(route), 0);
    EXPECT_TRUE(Texts().empty());
    ZuCvUnloadBindings();

    // A file that is there but does not load is told once, at construction.
    std::filesystem::create_directories(root_ + "Common Files/Bin");
    std::ofstream(root_ + "Common Files/Bin/libImportLdData.so") << "not a library";
    EXPECT_EQ(GetImportLdDataManager()->IsDllValids(), 0);
    EXPECT_EQ(GetImportLdDataManager()->ImportLdRosen(route), 0);
    EXPECT_EQ(Texts(), std::vector<std::string>{ZuCvString(16684)});
    ZuCvUnloadBindings();
    std::filesystem::remove(root_ + "Common Files/Bin/libImportLdData.so");

    const auto import = Install("Common Files/Bin/", "ImportLdData");
    import.Set("route", MakeRouteFile(folder_.path(), "101000"));
    ASSERT_EQ(GetImportLdDataManager()->ImportLdRosen(route), 1);
    EXPECT_EQ(route.str(), folder_.path() + "/101000.arf");
    EXPECT_EQ(import.Log(), "ImportLdRosen " + root_ + "\n");

    route = "before";
    import.Set("route", MakeRouteFile(folder_.path(), "102000"));
    EXPECT_EQ(GetImportLdDataManager()->ImportLdRosen(route), 0);
    import.Set("mode", "throw");
    EXPECT_EQ(GetImportLdDataManager()->ImportLdRosen(route), 0);
    import.Set("mode", "fail");
    EXPECT_EQ(GetImportLdDataManager()->ImportLdRosen(route), 0);
    EXPECT_STREQ(route, "before");
    EXPECT_EQ(Texts(), (std::vector<std::string>{ZuCvString(16684), ZuCvString(16685), ZuCvString(16687)}));
}

TEST_F(BindingsTest, TheViewerGetsUtf16TextsAndItsExceptionsStayInside) {
    const auto viewer = Install("Assembly/", "Zu3DViewer.Remote.Native");
    CZu3DViewerRemoteNative* remote = GetZu3DViewerRemoteNative();
    EXPECT_EQ(remote->IsDllValids(), 1);
    remote->LoadObject("構造物.kzf");
    remote->RenameObject("表", "新");
    viewer.Set("throw", "remove");
    remote->RemoveObject("表");  // caught and traced
    CStringList none;
    remote->LoadObject(none);
    CStringList two;
    two.AddTail("a");
    two.AddTail("ソ");
    remote->RemoveObject(two);
    EXPECT_EQ(remote->Run3DView(), 1);
    EXPECT_EQ(remote->IsRun3DView(), 0);
    EXPECT_EQ(viewer.Log(), "Load 構造物.kzf\nRename 表 新\nRemoveFiles a ソ\nRun\n");

    const auto core = Install("Assembly/", "Zu3DViewer.Core.Native");
    CZu3DViewNativeManager* manager = CZu3DViewNativeManager::GetInstance();
    EXPECT_EQ(manager->LoadStruct(0, "線形.kzf"), 11);
    EXPECT_EQ(manager->LoadStruct(1, "線形.kzf"), 22);
    EXPECT_EQ(manager->LoadStruct(1, nullptr), 0);
    CZuCvDtPoint3DArray points;
    EXPECT_EQ(manager->GetBaseLinePoints(points), 1);
    ASSERT_EQ(points.GetCount(), 2);
    EXPECT_DOUBLE_EQ(points[1].x, 1.5);
    core.Set("filled", "0");
    EXPECT_EQ(manager->GetBaseLinePoints(points), 1);
    core.Set("sections", "0");
    EXPECT_EQ(manager->GetBaseLinePoints(points), 1);
    EXPECT_EQ(points.GetCount(), 2);
    EXPECT_EQ(core.Log(), "Liner 線形.kzf\nGround 線形.kzf\n");
    EXPECT_TRUE(Texts().empty());
}

}  // namespace
