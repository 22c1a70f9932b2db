#include "cad/dxfdwg/dxf_section.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "cad/dxfdwg/dxf_testing.h"

namespace {

using dxf::testing::OpenText;

const char kTwoSections[] =
    "  0\r\nSECTION\r\n  2\r\nHEADER\r\n  9\r\n$ACADVER\r\n  1\r\nAC1009\r\n  0\r\nENDSEC\r\n"
    "  0\r\nSECTION\r\n 70\r\n     0\r\n  2\r\nBLOCKS\r\n  0\r\nENDSEC\r\n"  // no section: 70 before 2
    "  0\r\nSECTION\r\n  2\r\nENTITIES\r\n  0\r\nLINE\r\n  8\r\n0\r\n  0\r\nENDSEC\r\n  0\r\nEOF\r\n";

std::uint32_t Offset(platform::win::HGLOBAL h) {
    std::uint32_t offset = 0;
    dxfGetCurOffset(h, &offset);
    return offset;
}

TEST(DxfGetSectionPos, SearchWrapsOnceAndKeepsItsPlace) {
    OpenText text(kTwoSections);
    const DxfObjectName entities = {"ENTITIES", 8, kDxfEntities};
    const DxfObjectName blocks = {"BLOCKS", 6, kDxfBlocks};
    const DxfObjectName header = {"HEADER", 6, kDxfHeader};
    // Without a wanted name the section table answers; keep=0 leaves the position inside.
    ASSERT_EQ(dxfGetSectionPos(0, text.handle(), nullptr), kDxfHeader);
    EXPECT_EQ(text.Line(), "  9");
    EXPECT_EQ(text.Line(), "$ACADVER");
    // From the middle: the search goes on to EOF, then once from the start.
    ASSERT_EQ(dxfGetSectionPos(0, text.handle(), &header), kDxfHeader);
    // BLOCKS stands behind a pair that is not its name: no section, 9, the place kept.
    const std::uint32_t before = Offset(text.handle());
    EXPECT_EQ(dxfGetSectionPos(0, text.handle(), &blocks), -1);
    EXPECT_EQ(dxfGetLastError(), kDxfNoSection);
    EXPECT_EQ(Offset(text.handle()), before);
    // keep=1 sets the position back to the SECTION pair.
    ASSERT_EQ(dxfGetSectionPos(1, text.handle(), &entities), kDxfEntities);
    EXPECT_EQ(text.Line(), "  0");
    EXPECT_EQ(text.Line(), "SECTION");
    // From offset 0 nothing wraps: the first EOF ends the search.
    ASSERT_EQ(dxfSetCurOffset(text.handle(), 0), 1);
    EXPECT_EQ(dxfGetSectionPos(0, text.handle(), &blocks), -1);
    EXPECT_EQ(Offset(text.handle()), 0u);
}

TEST(DxfLoadSec, ObjectsThroughTheCallbackUpToEndsec) {
    OpenText text(kTwoSections);
    std::vector<std::int32_t> kinds;
    auto collect = [](platform::win::HGLOBAL, double progress, DxfDataTable* table, void* user) -> std::int32_t {
        EXPECT_GE(progress, 0.0);
        EXPECT_LE(progress, 1.0);
        static_cast<std::vector<std::int32_t>*>(user)->push_back(table->kind);
        return 1;
    };
    ASSERT_EQ(dxfLoadSecEntities(text.handle(), nullptr, collect, &kinds), 1);
    EXPECT_EQ(kinds, (std::vector<std::int32_t>{kDxfLine, kDxfEndSec}));
    // A callback that says stop ends the loader with 0.
    auto stop = [](platform::win::HGLOBAL, double, DxfDataTable*, void*) -> std::int32_t { return 0; };
    EXPECT_EQ(dxfLoadSecEntities(text.handle(), nullptr, stop, nullptr), 0);
    // A section that is not there.
    EXPECT_EQ(dxfLoadSecObjects(text.handle(), nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(dxfGetLastError(), kDxfNoSection);
}

std::string Tables(const std::string& layers, int declared) {
    return "  0\r\nSECTION\r\n  2\r\nTABLES\r\n  0\r\nTABLE\r\n  2\r\nLAYER\r\n 70\r\n" + std::to_string(declared) +
           "\r\n" + layers + "  0\r\nENDTAB\r\n  0\r\nENDSEC\r\n  0\r\nEOF\r\n";
}

std::string Layer(const std::string& name, int colour) {
    return "  0\r\nLAYER\r\n  2\r\n" + name + "\r\n 70\r\n0\r\n 62\r\n" + std::to_string(colour) +
           "\r\n  6\r\nCONTINUOUS\r\n";
}

std::vector<std::pair<std::string, int>> LayerTable(const std::string& bytes) {
    OpenText text(bytes);
    dxfCreateLayAttrTbl();
    EXPECT_EQ(dxfLoadSecTables(text.handle(), nullptr, nullptr, nullptr), 1);
    DxfLayerAttrTable table{};
    dxfGetLayAttrTbl(&table);
    std::vector<std::pair<std::string, int>> layers;
    for (int i = 0; i < table.count; ++i) layers.emplace_back(table.entries[i].name, int{table.entries[i].colour});
    dxfDestroyLayAttrTbl();
    return layers;
}

TEST(DxfLayAttrTbl, GrowsBeyondTheDeclaredSizeAndCutsNamesWhole) {
    // Declared 2 (or 0, as writers often put) with three layers: all three are kept.
    const std::string three = Layer("A", 1) + Layer("B", -2) + Layer("C", 3);
    const std::vector<std::pair<std::string, int>> abc = {{"A", 1}, {"B", -2}, {"C", 3}};
    EXPECT_EQ(LayerTable(Tables(three, 2)), abc);
    EXPECT_EQ(LayerTable(Tables(three, 0)), abc);
    // A damaged maximum makes no table of its size before the layers are read (it took
    // 6.8 GB).
    EXPECT_EQ(LayerTable(Tables(three, 2000000000)), abc);
    {
        OpenText text(Tables(three, 2000000000));
        dxfCreateLayAttrTbl();
        ASSERT_EQ(dxfLoadSecTables(text.handle(), nullptr, nullptr, nullptr), 1);
        DxfLayerAttrTable table{};
        dxfGetLayAttrTbl(&table);
        EXPECT_LE(table.capacity, 65536);
        dxfDestroyLayAttrTbl();
    }
    // 40 bytes: the first 31 are kept when byte 31 ends a character; when it would
    // split one, only 30.
    const std::string ascii(40, 'n');
    const std::string wide = std::string(29, 'w') + "表表";  // "表" is 95 5C
    const std::string odd = "ww" + std::string("あいうえおかきくけこさしすせそた");  // a pair at 30-31
    const auto layers = LayerTable(Tables(Layer(ascii, 1) + Layer(wide, 2) + Layer(odd, 3), 3));
    ASSERT_EQ(layers.size(), 3u);
    EXPECT_EQ(layers[0].first, ascii.substr(0, 31));
    EXPECT_EQ(layers[1].first, wide.substr(0, 31));
    EXPECT_EQ(layers[2].first, odd.substr(0, 30));
    const std::string trail(30, 'x');  // a trail byte in a lead byte's range at 31 stays
    EXPECT_EQ(LayerTable(Tables(Layer(trail.substr(0, 29) + "\x81\x81" + "zz", 1), 1))[0].first,
              trail.substr(0, 29) + "\x81\x81");
}

TEST(DxfBlockIndex, BlocksByName) {
    OpenText text(
        "  0\r\nSECTION\r\n  2\r\nBLOCKS\r\n"
        "  0\r\nBLOCK\r\n  8\r\n0\r\n  2\r\nDOOR\r\n 70\r\n0\r\n  0\r\nLINE\r\n  8\r\n0\r\n  0\r\nENDBLK\r\n"
        "  0\r\nBLOCK\r\n  8\r\n0\r\n 70\r\n0\r\n  0\r\nENDBLK\r\n"  // no name: not indexed
        "  0\r\nENDSEC\r\n  0\r\nEOF\r\n");
    dxfCreateBlockIndex();
    ASSERT_EQ(dxfLoadSecBlocks(text.handle(), nullptr, nullptr, nullptr), 1);
    DxfBlockIndex index{};
    ASSERT_EQ(dxfGetBlockIdxTbl(&index), 1);
    EXPECT_EQ(index.count, 1);
    platform::win::HGLOBAL door = dxfCreateBlockHandle("DOOR");
    ASSERT_NE(door, nullptr);
    // The handle reads the block from its first group.
    DxfDataTable* table = dxfCreateDataTable();
    ASSERT_EQ(dxfLoadData(door, table, nullptr), 1);
    EXPECT_EQ(table->kind, kDxfBlock);
    ASSERT_EQ(dxfLoadData(door, table, nullptr), 1);
    EXPECT_EQ(table->kind, kDxfLine);
    dxfDestroyDataTable(table);
    EXPECT_EQ(dxfDestroyBlockHandle(door), 1);
    EXPECT_EQ(dxfCreateBlockHandle("door"), nullptr);  // names are case-sensitive
    EXPECT_EQ(dxfGetLastError(), kDxfNoBlock);
    dxfDestroyBlockIndex();
}

// ---- Real files against what ezdxf reads of them ----

std::string SectionName(std::int32_t id) {
    for (const DxfObjectName* n = dxf::kSectionNames; n->length > 0; ++n)
        if (n->kind == id) return n->name;
    return "?";
}

// The same lines as testdata/ezdxf_structure.py writes, from our reading.
std::string OurStructure(const std::string& path) {
    std::string out = "F " + path + "\n";
    platform::win::HGLOBAL h = dxfOpenFile(0, path.c_str());
    if (h == nullptr) return out + "E " + std::to_string(dxfGetLastError()) + "\n";
    std::int64_t last = -1;
    for (;;) {
        const std::int32_t id = dxfGetSectionPos(0, h, nullptr);
        if (id < 0) break;
        const std::uint32_t at = Offset(h);
        if (static_cast<std::int64_t>(at) <= last) break;  // wrapped round to the first again
        last = at;
        out += "S " + SectionName(id) + "\n";
    }
    dxfSetCurOffset(h, 0);
    dxfCreateBlockIndex();
    dxfLoadSecBlocks(h, nullptr, nullptr, nullptr);
    DxfBlockIndex index{};
    dxfGetBlockIdxTbl(&index);
    if (index.memory) {
        const auto* entries = static_cast<const DxfBlockIndexEntry*>(platform::win::GlobalLock(index.memory));
        for (int i = 0; i < index.count; ++i) out += std::string("B ") + entries[i].name + "\n";
        platform::win::GlobalUnlock(index.memory);
    }
    dxfDestroyBlockIndex();
    dxfSetCurOffset(h, 0);
    dxfCreateLayAttrTbl();
    dxfLoadSecTables(h, nullptr, nullptr, nullptr);
    DxfLayerAttrTable layers{};
    dxfGetLayAttrTbl(&layers);
    for (int i = 0; i < layers.count; ++i)
        out += std::string("L ") + layers.entries[i].name + "\t" + layers.entries[i].lineType + "\t" +
               std::to_string(layers.entries[i].colour) + "\n";
    dxfDestroyLayAttrTbl();
    dxfCloseFile(h);
    return out;
}

// What ezdxf reads of each file, by path: its lines, or empty when ezdxf refused it.
std::map<std::string, std::string> EzdxfStructure(const std::vector<std::string>& files) {
    platform::files::TestFolder folder("ezdxf");
    const std::string list = folder.path() + "/files.txt";
    const std::string out = folder.path() + "/structure.txt";
    {
        std::ofstream f(list);
        for (const std::string& p : files) f << p << "\n";
    }
    const std::string command = "xargs -d '\\n' -a '" + list + "' /usr/bin/python3 " VT_TESTDATA_DIR
                                "/ezdxf_structure.py '" + out + "'";
    EXPECT_EQ(std::system(command.c_str()), 0) << "python3-ezdxf is needed (scripts/install-deps test)";
    std::ifstream in(out, std::ios::binary);
    std::map<std::string, std::string> result;
    std::string line, current;
    while (std::getline(in, line)) {
        if (line.rfind("F ", 0) == 0) {
            current = line.substr(2);
            result[current] = line + "\n";
        } else if (line.rfind("X ", 0) == 0) {
            result[current].clear();
        } else if (!result[current].empty()) {
            result[current] += line + "\n";
        }
    }
    return result;
}

TEST(DxfRealFiles, SectionsBlocksAndLayersAgreeWithEzdxf) {
    std::vector<std::string> files = {VT_TESTDATA_DIR "/r12.dxf", VT_TESTDATA_DIR "/r2000.dxf",
                                      VT_TESTDATA_DIR "/r2018.dxf"};
    const std::filesystem::path librecad = "/usr/share/librecad";
    ASSERT_TRUE(std::filesystem::exists(librecad)) << "librecad-data is needed (scripts/install-deps test)";
    for (const auto& e : std::filesystem::recursive_directory_iterator(librecad)) {
        std::string ext = e.path().extension().string();
        std::transform(ext.begin(), ext.end(), ext.begin(), ::tolower);
        if (e.is_regular_file() && ext == ".dxf") files.push_back(e.path().string());
    }
    std::sort(files.begin() + 3, files.end());
    const auto expected = EzdxfStructure(files);
    int compared = 0;
    for (const std::string& f : files) {
        const std::string ours = OurStructure(f);
        const auto it = expected.find(f);
        ASSERT_NE(it, expected.end()) << f;
        if (it->second.empty()) {
            // ezdxf refuses the file; ours reads what it can and holds no error.
            continue;
        }
        ++compared;
        EXPECT_EQ(ours, it->second);
    }
    EXPECT_GT(compared, 1000);
}

}  // namespace
