// A host that loads libOxbrane.so by its path and binds its functions by name: the dxf
// and qoad functions are there (the line-and-arc helpers among them), nothing of its C++
// is, and a file is written and read back through the bound functions.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "cad/dxfdwg/dwg_exchange.h"
#include "cad/dxfdwg/dxf_section.h"
#include "cad/dxfdwg/dxf_writer.h"
#include "cad/dxfdwg/temp_names.h"
#include "platform/files/test_folder.h"
#include "platform/text/program_messages_testing.h"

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
}

// One drawing as ezdxf writes it in R12, its polyline a POLYLINE followed by VERTEX and
// SEQEND entities, and in R2000, the polyline one LWPOLYLINE: dxf-info counts each file's
// entities as ezdxf reads them, the vertices part of their polyline, and so both totals
// are the same.
TEST(DxfInfo, APolylinesVerticesArePartOfIt) {
    platform::files::TestFolder folder("dxfinfo-versions");
    ASSERT_EQ(std::system(("/usr/bin/python3 " VT_SOURCE_DIR "/testdata/one_drawing.py '" + folder.path() + "'").c_str()),
              0);
    std::string totals[2];
    int i = 0;
    for (const char* version : {"r12", "r2000"}) {
        SCOPED_TRACE(version);
        const std::string ours = folder.path() + "/" + version + ".out";
        ASSERT_EQ(std::system((std::string(VT_DXF_INFO) + " '" + folder.path() + "/" + version + ".dxf' > '" + ours + "'")
                                  .c_str()),
                  0);
        const std::string counts = ReadAll(ours);
        EXPECT_EQ(counts, ReadAll(folder.path() + "/" + version + ".txt"));
        EXPECT_EQ(counts.find("VERTEX"), std::string::npos);
        totals[i++] = counts.substr(counts.find("total "));
    }
    EXPECT_EQ(totals[0], totals[1]);
}

const char* U8(const char8_t* text) { return reinterpret_cast<const char*>(text); }

// A DXF text of (group code, value) pairs, and the line on which a value stands.
struct DxfText {
    std::vector<std::pair<int, std::string>> pairs;
    std::string Bytes() const {
        std::string out;
        for (const auto& [code, value] : pairs) out += std::to_string(code) + "\r\n" + value + "\r\n";
        return out;
    }
    // The line of the zero group that starts the first entity of the type.
    int LineOf(const std::string& type) const {
        for (std::size_t i = 0; i < pairs.size(); ++i)
            if (pairs[i].first == 0 && pairs[i].second == type) return static_cast<int>(2 * i + 1);
        return 0;
    }
};

// Each kind of input: the exit code and the lines that matter on standard output and on
// standard error.
TEST(DxfInfo, ExitCodesAndMessagesForEachInput) {
    platform::files::TestFolder folder("dxfinfo-inputs");
    const std::string dir = folder.path() + "/";
    // Entities the library does not read: in the model space, in a block it places, and in
    // a block nothing places (not named).
    const DxfText skipped{{{0, "SECTION"}, {2, "HEADER"}, {9, "$ACADVER"}, {1, "AC1009"}, {0, "ENDSEC"},
                           {0, "SECTION"}, {2, "BLOCKS"},
                           {0, "BLOCK"}, {8, "0"}, {2, "B"}, {70, "0"}, {10, "0"}, {20, "0"}, {30, "0"}, {3, "B"},
                           {0, "LINE"}, {8, "0"}, {10, "0"}, {20, "0"}, {30, "0"}, {11, "1"}, {21, "0"}, {31, "0"},
                           {0, "WIPEOUT"}, {8, "0"}, {10, "0"}, {20, "0"},
                           {0, "ENDBLK"}, {8, "0"},
                           {0, "BLOCK"}, {8, "0"}, {2, "U"}, {70, "0"}, {10, "0"}, {20, "0"}, {30, "0"}, {3, "U"},
                           {0, "HATCH"}, {8, "0"},
                           {0, "ENDBLK"}, {8, "0"},
                           {0, "ENDSEC"},
                           {0, "SECTION"}, {2, "ENTITIES"},
                           {0, "LINE"}, {8, "0"}, {10, "0"}, {20, "0"}, {30, "0"}, {11, "5"}, {21, "5"}, {31, "0"},
                           {0, "INSERT"}, {8, "0"}, {2, "B"}, {10, "5"}, {20, "5"}, {30, "0"},
                           {0, "ACAD_TABLE"}, {8, "0"}, {2, "*T1"}, {10, "0"}, {20, "0"}, {30, "0"},
                           {0, "ACAD_PROXY_ENTITY"}, {8, "0"},
                           {0, "ACAD_PROXY_ENTITY"}, {8, "0"},
                           {0, "ENDSEC"}, {0, "EOF"}}};
    std::ofstream(dir + "skipped.dxf", std::ios::binary) << skipped.Bytes();
    std::ofstream(dir + "empty.dxf", std::ios::binary);
    // Cut inside the model space, after its third POLYLINE's first VERTEX.
    const std::string r12 = ReadAll(VT_SOURCE_DIR "/testdata/r12.dxf");
    std::size_t cut = 0;
    for (int line = 0; line < 4060; ++line) cut = r12.find('\n', cut) + 1;
    std::ofstream(dir + "cut.dxf", std::ios::binary) << r12.substr(0, cut);

    auto line = [&](const char* type) { return std::to_string(skipped.LineOf(type)); };
    platform::text::testing::ExpectRuns(VT_DXF_INFO, {
        {"--help", 0, U8(u8"  2  引数が正しくない\n"), ""},
        {"", 2, "", U8(u8"使い方: dxf-info ファイル\n詳しくは dxf-info --help を見てください")},
        {"-x", 2, "", U8(u8"dxf-info: オプション -x はありません")},
        {"'" + dir + "none.dxf'", 1, "", U8(u8"none.dxf: ファイルを開けません (エラー 2)")},
        {"'" + dir + "'", 1, "", "dxf-info: " + dir + U8(u8": ファイルではなくフォルダです\n")},
        {"'" + dir + "empty.dxf'", 1, "", U8(u8"empty.dxf: ファイルを読めないか、空です (エラー 3)")},
        // What was read before the cut is printed (the polyline cut after its first vertex
        // counted as a POLYLINE); the fault says where the data end, with the walk's error
        // that the cut caused.
        {"'" + dir + "cut.dxf'", 1, "POLYLINE 1\nSOLID 2\nTEXT 4\ntotal 24\n",
         U8(u8"cut.dxf: 4060 行目の後: ENTITIES セクションの途中でデータが終わっています (エラー 111)")},
        // The lines come sorted by type: a HATCH of the block nothing places would stand
        // between the second and the third.
        {"'" + dir + "skipped.dxf'", 1, "INSERT 1\nLINE 2\ntotal 3\n",
         "skipped.dxf: " + line("ACAD_PROXY_ENTITY") + U8(u8" 行目: 読めない図形 ACAD_PROXY_ENTITY 2 個を読み飛ばしました\n") +
             "dxf-info: " + dir + "skipped.dxf: " + line("ACAD_TABLE") +
             U8(u8" 行目: 読めない図形 ACAD_TABLE 1 個を読み飛ばしました\n") + "dxf-info: " + dir + "skipped.dxf: " +
             line("WIPEOUT") + U8(u8" 行目: 読めない図形 WIPEOUT 1 個を読み飛ばしました\n")},
        {"'" VT_SOURCE_DIR "/testdata/r12.dxf'", 0, "total 37\n", ""},
    });
}

// The first `count` lines of a text.
std::string FirstLines(const std::string& text, int count) {
    std::size_t end = 0;
    for (int line = 0; line < count; ++line) end = text.find('\n', end) + 1;
    return text.substr(0, end);
}

// The line (from 1) on which the section of that name is named.
int SectionLine(const std::string& text, const std::string& name) {
    const std::size_t at = text.find("SECTION\n  2\n" + name + "\n");
    EXPECT_NE(at, std::string::npos) << name;
    return static_cast<int>(std::count(text.begin(), text.begin() + static_cast<long>(at), '\n')) + 3;
}

// An ezdxf drawing cut in each of its sections, or just before its EOF, is told with the
// line after which its data end and the section they end in, whether the library stopped
// on the cut (HEADER, TABLES), read on without what was cut (BLOCKS), its walk stopped
// (ENTITIES), or it never read that far (CLASSES, OBJECTS). A group that does not read,
// where the library does not look, is told at its line.
TEST(DxfInfo, ACutOrBrokenFileIsToldWhereItsDataEnd) {
    platform::files::TestFolder folder("dxfinfo-cut");
    const std::string dir = folder.path() + "/";
    const std::string whole = ReadAll(VT_SOURCE_DIR "/testdata/r2000.dxf");
    const int lines = static_cast<int>(std::count(whole.begin(), whole.end(), '\n'));
    std::vector<platform::text::testing::ProgramCase> cases;
    struct Cut {
        const char* section;
        const char* out;  // what the library read before it
    };
    for (const Cut cut : {Cut{"HEADER", ""}, Cut{"CLASSES", "total 0\n"}, Cut{"TABLES", ""}, Cut{"BLOCKS", "total 0\n"},
                          Cut{"ENTITIES", "total "}, Cut{"OBJECTS", "total 44\n"}}) {
        const int end = SectionLine(whole, cut.section) + 60;
        const std::string name = std::string("cut-") + cut.section + ".dxf";
        std::ofstream(dir + name, std::ios::binary) << FirstLines(whole, end);
        cases.push_back({"'" + dir + name + "'", 1, cut.out,
                         name + ": " + std::to_string(end) + U8(u8" 行目の後: ") + cut.section +
                             U8(u8" セクションの途中でデータが終わっています")});
    }
    // The EOF alone missing.
    std::ofstream(dir + "no-eof.dxf", std::ios::binary) << FirstLines(whole, lines - 2);
    cases.push_back({"'" + dir + "no-eof.dxf'", 1, "total 44\n",
                     "no-eof.dxf: " + std::to_string(lines - 2) + U8(u8" 行目の後: EOF の前でデータが終わっています")});
    // A group code that is no number among the OBJECTS.
    const int bad = SectionLine(whole, "OBJECTS") + 41;
    std::string broken = FirstLines(whole, bad - 1) + "abc\n";
    broken += whole.substr(FirstLines(whole, bad).size());
    std::ofstream(dir + "broken.dxf", std::ios::binary) << broken;
    cases.push_back({"'" + dir + "broken.dxf'", 1, "total 44\n",
                     "broken.dxf: " + std::to_string(bad) + U8(u8" 行目: DXF のデータが正しくありません")});
    platform::text::testing::ExpectRuns(VT_DXF_INFO, cases);
}

}  // namespace
