/*
 * Checks the writer's output byte for byte, then lets other readers judge a small whole drawing.
 * The early tests give tables to a save control, save, and compare the file with the expected
 * text; one of them also follows the spool files and a target that must survive. WriteDrawing
 * builds the drawing shared by the last two tests, which read it back with the project's own
 * loader, with ezdxf and with LibreOffice Draw. Those two run external programs, so python3 with
 * ezdxf and soffice must be installed.
 */
#include "cad/dxfdwg/dxf_writer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "cad/dxfdwg/dxf_section.h"
#include "cad/dxfdwg/dxf_testing.h"
#include "platform/files/user_folders.h"

namespace {

namespace fs = std::filesystem;

constexpr auto Text = dxf::testing::TextItem;
constexpr auto Int = dxf::testing::IntItem;
constexpr auto Real = dxf::testing::RealItem;

// A table of the kind with the items.
struct Table {
    DxfDataTable* table = dxfCreateDataTable();
    Table(std::int32_t kind, const std::vector<DxfDataItem>& items) {
        // The items go in first and the kind is stored afterwards, so the writer sees the given
        // kind even when an item is a 0 group.
        for (const DxfDataItem& i : items) dxfSetDataTable(1, 0, table, &i);
        table->kind = kind;
    }
    ~Table() { dxfDestroyDataTable(table); }
};

// Binary mode keeps CR LF as written, so the comparisons see the real line ends. A file that
// cannot be opened gives an empty string, not an error.
std::string ReadAll(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

// Counts the files whose names begin with D$f; rfind from position 0 can only match at the start.
// Spools of other runs count too, so a result means something only against an earlier count.
int SpoolFiles() {
    int n = 0;
    for (const auto& e : fs::directory_iterator(platform::files::PrivateTempFolder()))
        n += e.path().filename().string().rfind("D$f", 0) == 0;
    return n;
}

TEST(DxfWriter, LinesAndSections) {
    struct Case {
        const char* what;
        std::int32_t section, kind;
        std::vector<DxfDataItem> items;
        std::string body;  // the section's objects as written
    };
    // In the last case the first item has code 9, not 0, so it is kept behind the head and $EXTMIN
    // appears twice, while the 290 group vanishes together with its value. Kind 0 has no name, so
    // there the item's own 0 group serves as the head.
    const Case cases[] = {
        {"codes in 3 columns, reals with 12 decimals", kDxfEntities, kDxfLine,
         {Text(8, "0"), Real(10, 1.5), Real(20, -2.0)},
         "  0\r\nLINE\r\n  8\r\n0\r\n 10\r\n1.500000000000\r\n 20\r\n-2.000000000000\r\n"},
        {"code 1001 in 4 columns, integers in 6", kDxfEntities, kDxfPoint, {Int(70, 1), Text(1001, "APP")},
         "  0\r\nPOINT\r\n 70\r\n     1\r\n1001\r\nAPP\r\n"},
        {"a SPLINE gets its head", kDxfEntities, kDxfSpline, {Int(71, 3)}, "  0\r\nSPLINE\r\n 71\r\n     3\r\n"},
        {"a loaded table's own 0 group is the head, written once", kDxfEntities, kDxfCircle,
         {Text(0, "CIRCLE"), Real(40, 2)}, "  0\r\nCIRCLE\r\n 40\r\n2.000000000000\r\n"},
        {"kind 0 with its 0 group first", kDxfTables, 0, {Text(0, "TABLE"), Text(2, "LAYER")},
         "  0\r\nTABLE\r\n  2\r\nLAYER\r\n"},
        {"groups of unknown type are passed over", kDxfHeader, kDxfExtMin, {Text(9, "$EXTMIN"), Text(290, "1")},
         "  0\r\n$EXTMIN\r\n  9\r\n$EXTMIN\r\n"},
    };
    for (const Case& c : cases) {
        platform::files::TestFolder folder("dxfw");
        const std::string path = folder.path() + "/out.dxf";
        DxfSaveCtrl* control = dxfCreateSaveCtrl(path.c_str());
        ASSERT_NE(control, nullptr) << c.what;
        Table t(c.kind, c.items);
        ASSERT_EQ(dxfSetSaveCtrl(control, c.section, t.table), 1) << c.what;
        ASSERT_EQ(dxfSaveCtrlToFile(control), 1) << c.what;
        EXPECT_EQ(dxfDestroySaveCtrl(control), 1);
        // Repeated here instead of taken from the writer, so that a title changed there is
        // noticed. A section of kDxfEntities, 15, picks index 4.
        const char* names[] = {"HEADER", "CLASSES", "TABLES", "BLOCKS", "ENTITIES", "OBJECTS"};
        EXPECT_EQ(ReadAll(path), std::string("  0\r\nSECTION\r\n  2\r\n") + names[c.section - kDxfHeader] + "\r\n" +
                                     c.body + "  0\r\nENDSEC\r\n  0\r\nEOF\r\n")
            << c.what;
    }
}

TEST(DxfWriter, SectionsInTheirOrderWhateverOrderTheyCameIn) {
    platform::files::TestFolder folder("dxfw");
    const std::string path = folder.path() + "/out.dxf";
    DxfSaveCtrl* control = dxfCreateSaveCtrl(path.c_str());
    ASSERT_NE(control, nullptr);
    Table line(kDxfLine, {Text(8, "0")});
    Table layer(kDxfLayer, {Text(2, "A")});
    EXPECT_EQ(dxfSetSaveCtrl(control, kDxfEntities, line.table), 1);
    EXPECT_EQ(dxfSetSaveCtrl(control, kDxfTables, layer.table), 1);
    // The same table can be given twice because each call writes its text to the spool straight
    // away; the output then holds two LINE objects.
    EXPECT_EQ(dxfSetSaveCtrl(control, kDxfEntities, line.table), 1);
    // 17 is one past OBJECTS. The refused call must leave no trace in the file compared below.
    EXPECT_EQ(dxfSetSaveCtrl(control, 17, line.table), 0);
    EXPECT_EQ(dxfGetLastError(), kDxfBadArgument);
    ASSERT_EQ(dxfSaveCtrlToFile(control), 1);
    dxfDestroySaveCtrl(control);
    EXPECT_EQ(ReadAll(path),
              "  0\r\nSECTION\r\n  2\r\nTABLES\r\n  0\r\nLAYER\r\n  2\r\nA\r\n  0\r\nENDSEC\r\n"
              "  0\r\nSECTION\r\n  2\r\nENTITIES\r\n  0\r\nLINE\r\n  8\r\n0\r\n  0\r\nLINE\r\n  8\r\n0\r\n"
              "  0\r\nENDSEC\r\n  0\r\nEOF\r\n");
}

TEST(DxfWriter, NothingHalfWrittenAndNoSpoolLeft) {
    platform::files::TestFolder folder("dxfw");
    const std::string target = dxf::testing::WriteFile(folder, "keep.dxf", "old");
    // Taken before the control exists, so that spools already in the folder do not disturb the two
    // comparisons that follow.
    const int spoolsBefore = SpoolFiles();
    // Nothing given: no file, 0.
    DxfSaveCtrl* control = dxfCreateSaveCtrl(target.c_str());
    ASSERT_NE(control, nullptr);
    // All six spools are created at once, even though a single section is used later.
    EXPECT_EQ(SpoolFiles(), spoolsBefore + 6);
    EXPECT_EQ(dxfSaveCtrlToFile(control), 0);
    // Destroyed before it was written: the target stays as it was, the spools go.
    Table line(kDxfLine, {Text(8, "0")});
    // The control is still usable after the save that had nothing to write.
    dxfSetSaveCtrl(control, kDxfEntities, line.table);
    dxfDestroySaveCtrl(control);
    EXPECT_EQ(ReadAll(target), "old");
    EXPECT_EQ(SpoolFiles(), spoolsBefore);
    // A folder that went away: the write fails, and says so.
    fs::create_directories(folder.path() + "/gone");
    // The folder has to exist at this point, or creation itself would return null, as the last
    // check of the test shows. Removing it afterwards moves the failure to the save.
    control = dxfCreateSaveCtrl((folder.path() + "/gone/a.dxf").c_str());
    ASSERT_NE(control, nullptr);
    dxfSetSaveCtrl(control, kDxfEntities, line.table);
    fs::remove_all(folder.path() + "/gone");
    EXPECT_EQ(dxfSaveCtrlToFile(control), 0);
    dxfDestroySaveCtrl(control);
    EXPECT_FALSE(fs::exists(folder.path() + "/gone/a.dxf"));
    EXPECT_EQ(dxfCreateSaveCtrl((folder.path() + "/none/a.dxf").c_str()), nullptr);
}

// A small whole drawing: a layer table, a block and entities that use them.
void WriteDrawing(const std::string& path) {
    // The ASSERT macros leave only the function or lambda they stand in. After a failure in here
    // the calling test goes on, and its own checks have to notice the bad file.
    DxfSaveCtrl* control = dxfCreateSaveCtrl(path.c_str());
    ASSERT_NE(control, nullptr);
    auto put = [&](std::int32_t section, std::int32_t kind, const std::vector<DxfDataItem>& items) {
        Table t(kind, items);
        ASSERT_EQ(dxfSetSaveCtrl(control, section, t.table), 1);
    };
    // Header variables are passed with kind 0: a 9 group with the name and then the value, without
    // a 0 group in front.
    put(kDxfHeader, 0, {Text(9, "$ACADVER"), Text(1, "AC1009")});
    put(kDxfHeader, 0, {Text(9, "$DWGCODEPAGE"), Text(3, "ANSI_932")});
    // The 70 group gives the number of entries that follow, 1 here and 2 for the layers, and must
    // be kept in step when entries are added.
    put(kDxfTables, kDxfTable, {Text(2, "LTYPE"), Int(70, 1)});
    put(kDxfTables, kDxfLtype, {Text(2, "CONTINUOUS"), Int(70, 0), Text(3, "Solid"), Int(72, 65), Int(73, 0),
                                Real(40, 0)});
    put(kDxfTables, kDxfEndTab, {});
    put(kDxfTables, kDxfTable, {Text(2, "LAYER"), Int(70, 2)});
    put(kDxfTables, kDxfLayer, {Text(2, "0"), Int(70, 0), Int(62, 7), Text(6, "CONTINUOUS")});
    // The name is not ASCII on purpose. The LINE and CIRCLE below lie on this layer, so the name
    // must come through unchanged both in the table and in the entities.
    put(kDxfTables, kDxfLayer, {Text(2, "壁"), Int(70, 0), Int(62, 3), Text(6, "CONTINUOUS")});
    put(kDxfTables, kDxfEndTab, {});
    // The INSERT in the entities refers to this block by the name DOOR, and the block's own LINE
    // gives the drawing its second line.
    put(kDxfBlocks, kDxfBlock, {Text(8, "0"), Text(2, "DOOR"), Int(70, 0), Real(10, 0), Real(20, 0), Real(30, 0),
                                Text(3, "DOOR")});
    put(kDxfBlocks, kDxfLine, {Text(8, "0"), Real(10, 0), Real(20, 0), Real(30, 0), Real(11, 1), Real(21, 2),
                               Real(31, 0)});
    put(kDxfBlocks, kDxfEndBlk, {Text(8, "0")});
    put(kDxfEntities, kDxfLine, {Text(8, "壁"), Real(10, 0), Real(20, 0), Real(30, 0), Real(11, 100),
                                 Real(21, 50), Real(31, 0)});
    put(kDxfEntities, kDxfCircle, {Text(8, "壁"), Real(10, 50), Real(20, 50), Real(30, 0), Real(40, 20)});
    put(kDxfEntities, kDxfInsert, {Text(8, "0"), Text(2, "DOOR"), Real(10, 5), Real(20, 5), Real(30, 0)});
    put(kDxfEntities, kDxfText, {Text(8, "0"), Real(10, 1), Real(20, 1), Real(30, 0), Real(40, 2.5),
                                 Text(1, "日本語")});
    ASSERT_EQ(dxfSaveCtrlToFile(control), 1);
    dxfDestroySaveCtrl(control);
}

TEST(DxfWriter, OutputReadsBackHereAndPassesEzdxfAudit) {
    platform::files::TestFolder folder("dxfw");
    const std::string path = folder.path() + "/drawing.dxf";
    WriteDrawing(path);
    // Our reader: the entities, the block, the layers.
    platform::win::HGLOBAL h = dxfOpenFile(0, path.c_str());
    ASSERT_NE(h, nullptr);
    std::vector<std::int32_t> kinds;
    // Records the kind of each table it is handed; returning 1 lets the loader carry on to the
    // next.
    auto collect = [](platform::win::HGLOBAL, double, DxfDataTable* t, void* user) -> std::int32_t {
        static_cast<std::vector<std::int32_t>*>(user)->push_back(t->kind);
        return 1;
    };
    ASSERT_EQ(dxfLoadSecEntities(h, nullptr, collect, &kinds), 1);
    // The LINE inside the block is absent, since only the entities section is read, and the
    // section's end is reported as a last table of its own.
    EXPECT_EQ(kinds, (std::vector<std::int32_t>{kDxfLine, kDxfCircle, kDxfInsert, kDxfText, kDxfEndSec}));
    // The layer table is created before the tables section is loaded, because loading fills it.
    // The block index below follows the same order: create, load, look up, destroy.
    dxfCreateLayAttrTbl();
    ASSERT_EQ(dxfLoadSecTables(h, nullptr, nullptr, nullptr), 1);
    DxfLayerAttrTable layers{};
    dxfGetLayAttrTbl(&layers);
    ASSERT_EQ(layers.count, 2);
    EXPECT_STREQ(layers.entries[1].name, "壁");
    dxfDestroyLayAttrTbl();
    dxfCreateBlockIndex();
    ASSERT_EQ(dxfLoadSecBlocks(h, nullptr, nullptr, nullptr), 1);
    platform::win::HGLOBAL door = dxfCreateBlockHandle("DOOR");
    EXPECT_NE(door, nullptr);
    dxfDestroyBlockHandle(door);
    dxfDestroyBlockIndex();
    dxfCloseFile(h);

    // ezdxf: the file loads, its audit finds no error, and it sees the same entities.
    const std::string script = folder.path() + "/audit.py";
    // Prints the number of audit errors, the entity types, the colour of the layer U+58C1 and the
    // text of the fourth entity, index 3. Any Python exception gives a non-zero exit code and
    // fails the check on the command.
    std::ofstream(script) << "import sys, ezdxf\n"
                             "doc = ezdxf.readfile(sys.argv[1])\n"
                             "auditor = doc.audit()\n"
                             "print(len(auditor.errors), ' '.join(e.dxftype() for e in doc.modelspace()),\n"
                             "      doc.layers.get('\\u58c1').dxf.color, doc.modelspace()[3].dxf.text)\n";
    const std::string out = folder.path() + "/audit.txt";
    ASSERT_EQ(std::system(("/usr/bin/python3 '" + script + "' '" + path + "' > '" + out + "'").c_str()), 0);
    // The drawing holds CP932 text but the script's output is expected in UTF-8, so a match also
    // shows that ezdxf decoded the text correctly. 0 is the error count and 3 the colour given to
    // the layer.
    EXPECT_EQ(ReadAll(out), reinterpret_cast<const char*>(u8"0 LINE CIRCLE INSERT TEXT 3 日本語\n"));
}

TEST(DxfWriter, LibreOfficeDrawImportsTheEntities) {
    // A machine without soffice fails the test instead of skipping it.
    ASSERT_EQ(std::system("command -v soffice > /dev/null"), 0) << "libreoffice-draw-nogui is needed (scripts/install-deps test)";
    platform::files::TestFolder folder("dxfw");
    const std::string path = folder.path() + "/drawing.dxf";
    WriteDrawing(path);
    // Draw imports the drawing; its SVG export holds what it imported.
    const std::string command = "cd '" + folder.path() +
                                "' && HOME='" + folder.path() +
                                "' timeout 120 soffice --headless --norestore --convert-to svg drawing.dxf"
                                " > soffice.log 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << ReadAll(folder.path() + "/soffice.log");
    const std::string svg = ReadAll(folder.path() + "/drawing.svg");
    // Checked apart from the exit status: a missing SVG also reads as an empty string.
    ASSERT_FALSE(svg.empty()) << ReadAll(folder.path() + "/soffice.log");
    // Two lines (the model's and the block's), the circle and the text.
    std::size_t paths = 0;
    for (std::size_t at = svg.find("<path"); at != std::string::npos; at = svg.find("<path", at + 1)) ++paths;
    // A lower bound, since the exporter is free to add paths of its own beside those of the two
    // lines and the circle.
    EXPECT_GE(paths, 3u);
    EXPECT_NE(svg.find(reinterpret_cast<const char*>(u8"日本語")), std::string::npos);
}

}  // namespace
