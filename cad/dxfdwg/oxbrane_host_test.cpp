// A host that loads libOxbrane.so by its path and binds its functions by name: the dxf
// and qoad functions are there (the line-and-arc helpers among them), nothing of its C++
// is, and a file is written and read back through the bound functions.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include "cad/dxfdwg/dwg_exchange.h"
#include "cad/dxfdwg/dxf_section.h"
#include "cad/dxfdwg/dxf_writer.h"
#include "cad/dxfdwg/temp_names.h"
#include "platform/files/test_folder.h"

namespace {

struct Library {
    void* handle = dlopen(VT_OXBRANE_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    ~Library() {
        if (handle) dlclose(handle);
    }
    template <class F>
    F* Bind(const char* name) const {
        return reinterpret_cast<F*>(dlsym(handle, name));
    }
};

TEST(OxbraneHost, ExportsItsFunctionsByName) {
    Library lib;
    ASSERT_NE(lib.handle, nullptr) << dlerror();
    for (const char* name :
         {"dxfOpenFile", "dxfCloseFile", "dxfGetCurOffset", "dxfSetCurOffset", "dxfGetProgress", "dxfOffsetToLine",
          "dxfLoad1Line", "dxfLoad2Line", "dxfChkLineSeparater", "dxfInitLineSeparater", "dxfSetLineSeparater",
          "dxfGetLineSeparater", "dxfSetLastError", "dxfGetLastError", "qoadIsFileExist", "dxfGetDataType",
          "dxfLoadGrop", "dxfCreateDataTable", "dxfAllocDataTable", "dxfInitDataTable", "dxfDestroyDataTable",
          "dxfCopyDataTable", "dxfSetDataTable", "dxfGetDataTable", "dxfLoadData", "dxfGetSectionPos",
          "dxfLoadSecHeader", "dxfLoadSecClasses", "dxfLoadSecTables", "dxfLoadSecBlocks", "dxfLoadSecEntities",
          "dxfLoadSecObjects", "dxfCreateBlockIndex", "dxfDestroyBlockIndex", "dxfGetBlockIdxTbl",
          "dxfSetBlockIdxTbl", "dxfMakeBlockIndex", "dxfCreateBlockHandle", "dxfDestroyBlockHandle",
          "dxfCreateLayAttrTbl", "dxfDestroyLayAttrTbl", "dxfGetLayAttrTbl", "dxfSetLayAttrTbl",
          "dxfMakeLayAttrTbl", "dxfCreateSaveCtrl", "dxfSetSaveCtrl", "dxfSaveCtrlToFile", "dxfDestroySaveCtrl",
          "dxfLoadDwg", "dxfSaveDwg", "qoadSinDeg", "qoadCosDeg", "qoadCalcAngle", "qoadProjectPoint",
          "qoadSampleEllipse", "qoadCreatePieceTable", "qoadFreePieceTable", "qoadClearPointTable",
          "qoadArcDirection", "qoadFitLinesArcs", "qoadIsDirectryExist", "qoadGetTempFileName",
          "qoadCreateCtrlHandle", "qoadDestroyCtrlHandle", "qoadReadFile", "qoadDxfReadInitCtrl", "qoadDxfReadFile",
          "qoadInitLastError", "qoadGetLastError", "qoadGetProgress", "qoadCreateFstAnalyzedFile",
          "qoadWriteFstAnalyzedFile", "qoadMappingFstAnalyzedFile", "qoadUnmappingFstAnalyzedFile",
          "qoadDestroyFstAnalyzedFile", "qoadReadStartEntity", "qoadReadNextEntity", "qoadReadEndEntity",
          "qoadReadStartBlock", "qoadReadNextBlock", "qoadReadEndBlock", "qoadReadStartExtraData",
          "qoadReadNextExtraData", "qoadReadEndExtraData", "qoadReadStartMtext", "qoadReadNextMtext",
          "qoadReadEndMtext", "qoadGetPlineData", "qoadDeletePlineData", "qoadGetLwPlineData",
          "qoadDeleteLwPlineData", "qoadGetLeaderData", "qoadDeleteLeaderData", "qoadGetSplineData",
          "qoadDeleteSplineData", "qoadSplineToPGroup", "qoadExpSpline", "qoadDeletePGroup", "qoadInitMatrix",
          "qoadIsZeroMatrix", "qoadIsUnitMatrix", "qoadMultiMatrix", "qoadTranslateMatrix", "qoadScaleMatrix",
          "qoadRotateXMatrix", "qoadRotateYMatrix", "qoadRotateZMatrix", "qoadGetUnitVector", "qoadTransform",
          "qoadSetVertex", "qoadGetLayerTbl", "qoadSearchStyle", "qoadSearchDimStyle", "qoadCopyString",
          "qoadTranslateCharCode", "qoadCreateInsCtrl", "qoadAddInsertinfo", "qoadDeleteInsertinfo",
          "qoadSetArrangementPosition", "qoadCreateVertexTable", "qoadAddVertexTable", "qoadDestroyVertexTable",
          "qoadAxisExchange", "qoadExcSolid", "qoadCheckExcArc", "qoadExcArc", "qoad2VertexesToEntity",
          "qoadExcEllipse", "qoadExcPolyline", "qoadExcLwPolyline", "qoadExcSpline", "qoadExcLeader",
          "qoadExcAttrib", "qoadLayerToLineAndPen", "qoadResolveEntityAttr"}) {
        EXPECT_NE(dlsym(lib.handle, name), nullptr) << name;
    }
    EXPECT_EQ(dlsym(lib.handle, "_ZN3dxf8TextLockC1EPvb"), nullptr);
    EXPECT_EQ(dlsym(lib.handle, "_Z21qoadPerpendicularFootPKdS0_S0_PdS1_"), nullptr);
}

TEST(OxbraneHost, WritesAndReadsThroughTheBoundFunctions) {
    Library lib;
    ASSERT_NE(lib.handle, nullptr) << dlerror();
    platform::files::TestFolder folder("oxbrane");
    const std::string path = folder.path() + "/a.dxf";
    const auto create = lib.Bind<decltype(dxfCreateSaveCtrl)>("dxfCreateSaveCtrl");
    const auto set = lib.Bind<decltype(dxfSetSaveCtrl)>("dxfSetSaveCtrl");
    const auto save = lib.Bind<decltype(dxfSaveCtrlToFile)>("dxfSaveCtrlToFile");
    const auto destroy = lib.Bind<decltype(dxfDestroySaveCtrl)>("dxfDestroySaveCtrl");
    const auto newTable = lib.Bind<decltype(dxfCreateDataTable)>("dxfCreateDataTable");
    const auto setItem = lib.Bind<decltype(dxfSetDataTable)>("dxfSetDataTable");
    const auto freeTable = lib.Bind<decltype(dxfDestroyDataTable)>("dxfDestroyDataTable");
    DxfSaveCtrl* control = create(path.c_str());
    ASSERT_NE(control, nullptr);
    DxfDataTable* table = newTable();
    DxfDataItem layer{};
    layer.code = 8;
    std::strcpy(layer.value, "WALL");
    setItem(1, 0, table, &layer);
    table->kind = kDxfLine;
    ASSERT_EQ(set(control, kDxfEntities, table), 1);
    ASSERT_EQ(save(control), 1);
    destroy(control);

    const auto open = lib.Bind<decltype(dxfOpenFile)>("dxfOpenFile");
    const auto load = lib.Bind<decltype(dxfLoadSecEntities)>("dxfLoadSecEntities");
    const auto close = lib.Bind<decltype(dxfCloseFile)>("dxfCloseFile");
    platform::win::HGLOBAL text = open(0, path.c_str());
    ASSERT_NE(text, nullptr);
    int lines = 0;
    auto count = [](platform::win::HGLOBAL, double, DxfDataTable* t, void* user) -> std::int32_t {
        if (t->kind == kDxfLine && std::strcmp(t->items[1].value, "WALL") == 0) ++*static_cast<int*>(user);
        return 1;
    };
    EXPECT_EQ(load(text, nullptr, count, &lines), 1);
    EXPECT_EQ(lines, 1);
    EXPECT_EQ(close(text), 1);
    freeTable(table);

    // No DWG component: both conversions fail with their codes.
    const auto lastError = lib.Bind<decltype(dxfGetLastError)>("dxfGetLastError");
    EXPECT_EQ(lib.Bind<decltype(dxfLoadDwg)>("dxfLoadDwg")(path.c_str(), (path + ".dxf").c_str()), 0);
    EXPECT_EQ(lastError(), 2);
    EXPECT_EQ(lib.Bind<decltype(dxfSaveDwg)>("dxfSaveDwg")(path.c_str(), (path + ".dwg").c_str()), 0);
    EXPECT_EQ(lastError(), 3);
}

std::string ReadAll(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
}

TEST(DxfInfo, CountsTheExpandedModelSpaceAsEzdxfDoes) {
    platform::files::TestFolder folder("dxfinfo");
    for (const char* file : {VT_SOURCE_DIR "/testdata/r12.dxf", VT_SOURCE_DIR "/testdata/r2000.dxf",
                                   VT_SOURCE_DIR "/testdata/r2018.dxf", "/usr/share/librecad/library/block/blk1.dxf",
                                   "/usr/share/librecad/library/plan/air_water/aw21.dxf"}) {
        const std::string ours = folder.path() + "/ours.txt", theirs = folder.path() + "/theirs.txt";
        ASSERT_EQ(std::system((std::string(VT_DXF_INFO) + " '" + file + "' > '" + ours + "'").c_str()), 0) << file;
        ASSERT_EQ(std::system(("/usr/bin/python3 " VT_SOURCE_DIR "/testdata/ezdxf_entities.py expanded '" + theirs +
                               "' '" + std::string(file) + "'").c_str()),
                  0);
        EXPECT_EQ(ReadAll(ours), ReadAll(theirs)) << file;
    }
    // A file that does not read: the reason and status 1.
    const std::string err = folder.path() + "/err.txt";
    const int status = std::system((std::string(VT_DXF_INFO) + " " + folder.path() + "/none.dxf 2> '" + err + "'").c_str());
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_NE(ReadAll(err).find(reinterpret_cast<const char*>(u8"ファイルを開けません")), std::string::npos) << ReadAll(err);
}

}  // namespace
