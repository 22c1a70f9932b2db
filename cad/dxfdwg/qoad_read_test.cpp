// Reading a drawing into an exchange control and walking it: entity records, the
// analysed-entity files, the iterators and the data getters.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "cad/dxfdwg/dxf_testing.h"
#include "cad/dxfdwg/qoad_control.h"
#include "cad/dxfdwg/qoad_error.h"
#include "cad/dxfdwg/qoad_files.h"
#include "cad/dxfdwg/qoad_insert.h"
#include "cad/dxfdwg/qoad_iter.h"
#include "cad/dxfdwg/qoad_names.h"
#include "cad/dxfdwg/qoad_record.h"
#include "cad/dxfdwg/qoad_tables.h"

namespace {

namespace fs = std::filesystem;

// DXF text of (code, value) pairs.
std::string G(int code, const std::string& value) {
    // The code is padded to three columns, or four above 999, so G(8, "0") gives "  8", CRLF, "0",
    // CRLF. Sixteen bytes hold even the longest int with its line end and terminator.
    char line[16];
    std::snprintf(line, sizeof line, code > 999 ? "%4d\r\n" : "%3d\r\n", code);
    return line + value + "\r\n";
}
std::string Section(const std::string& name, const std::string& body) {
    // The body must be whole groups already. No EOF is added here, so that several sections can be
    // joined; each caller ends its text with G(0, "EOF").
    return G(0, "SECTION") + G(2, name) + body + G(0, "ENDSEC");
}
std::string Block(const std::string& name, const std::string& body, const std::string& base = "0") {
    // Only the x of the base point can be chosen; y and z are 0. BLOCK and ENDBLK carry layer 0
    // whatever layers the body uses.
    return G(0, "BLOCK") + G(8, "0") + G(2, name) + G(70, "0") + G(10, base) + G(20, "0") + G(30, "0") + body +
           G(0, "ENDBLK") + G(8, "0");
}
std::string Line(const std::string& layer, double x1, double y1, double x2, double y2) {
    // No 30 or 31 groups are written, so both z values of the loaded LINE come from the zeroed
    // record.
    return G(0, "LINE") + G(8, layer) + G(10, std::to_string(x1)) + G(20, std::to_string(y1)) +
           G(11, std::to_string(x2)) + G(21, std::to_string(y2));
}
std::string Insert(const std::string& name, double x = 0) {
    // Scales, rows and columns are left out on purpose of brevity: the loader's defaults of 1
    // apply to them.
    return G(0, "INSERT") + G(8, "0") + G(2, name) + G(10, std::to_string(x)) + G(20, "0");
}

// A read control over the DXF text, destroyed at the end of the scope.
struct Read {
    // Declared before the control and so destroyed after it: the destructor body closes the
    // control while the folder with the DXF file still exists.
    platform::files::TestFolder folder{"qoad"};
    QoadCtrl* control = qoadCreateCtrlHandle();
    int result = 0;
    explicit Read(const std::string& dxf) {
        // Clears what an earlier test or the creation of the control left behind, so an error seen
        // after construction belongs to this read.
        qoadInitLastError();
        const std::string path = dxf::testing::WriteFile(folder, "d.dxf", dxf);
        // The answer is kept and not asserted, since a constructor cannot stop the test; tests
        // that depend on it check read.result themselves.
        result = qoadReadFile(control, 1, path.c_str());
    }
    ~Read() { qoadDestroyCtrlHandle(control); }
    EntityHandle& entities() const { return *qoad::EntitiesOf(control); }
    // The index goes unchecked into the group table, so tests assert entities().count first.
    EntityGroup& group(int i) const { return qoad::Groups(&entities())[i]; }
};

// Works for any reader that answers 0 per record and 1 at the end. The answer is taken before the
// size is tested, so a reader that never ends leaves the loop after 1000 types with answer 0, and
// the check below fails instead of the test hanging.
std::vector<std::int32_t> Walk(std::int32_t (*next)(EntityGroup*, QoadRecord*), EntityGroup* g) {
    std::vector<std::int32_t> types;
    QoadRecord r;
    std::int32_t answer;
    while ((answer = next(g, &r)) == 0 && types.size() < 1000) types.push_back(r.head.type);
    EXPECT_EQ(answer, 1);
    return types;
}

TEST(QoadDxfLoadEntity, LeaderDimensionStyleOfThirtyTwoBytesFillsItsField) {
    // The field holds 32 bytes. The three names have 32, 33 and 5 characters: one that fills it
    // exactly, one that is a byte too long, and one that leaves room for a terminator.
    const std::string full(32, 'D');
    const std::string text = G(0, "LEADER") + G(3, full) + G(0, "LEADER") + G(3, full + "E") + G(0, "LEADER") +
                             G(3, "SHORT") + G(0, "ENDSEC") + G(0, "EOF");
    dxf::testing::OpenText dxf(text);
    DxfDataTable* table = dxfCreateDataTable();
    QoadRecord r;
    // The expected names in file order. The second is the 33-character name, which loses its final
    // E and so equals the first.
    for (const std::string& kept : {full, full, std::string("SHORT")}) {
        // Each call stops in front of the next 0 group, so three calls on the same open text give
        // the three LEADERs in turn.
        ASSERT_EQ(qoadDxfLoadEntity(dxf.handle(), &r, table), 1);
        // strnlen stops at the end of the field. A name of 32 bytes has no terminator, and a plain
        // string read would run on into the members after it.
        EXPECT_EQ(std::string(r.leader.dimStyle, strnlen(r.leader.dimStyle, sizeof r.leader.dimStyle)), kept);
    }
    dxfDestroyDataTable(table);
}

TEST(QoadDxfLoadEntity, GroupsDefaultsAndExtraData) {
    const std::string text = G(0, "LINE") + G(8, "WALL") + G(10, "1") + G(20, "2") + G(11, "3") + G(21, "4") +
                             G(0, "line") + G(8, "0") +  // lower case: not a LINE, skipped
                             G(0, "INSERT") + G(2, "DOOR") + G(0, "VERTEX") + G(40, "0.0") + G(41, "0.5") +
                             G(0, "MTEXT") + G(3, "ab") + G(3, "cd") + G(1, "ef") + G(0, "MTEXT") + G(1, "all") +
                             G(0, "LEADER") + G(76, "2") + G(10, "1") + G(20, "1") + G(0, "ENDSEC") + G(0, "EOF");
    dxf::testing::OpenText dxf(text);
    DxfDataTable* table = dxfCreateDataTable();
    QoadRecord r;
    ASSERT_EQ(qoadDxfLoadEntity(dxf.handle(), &r, table), 1);
    // The types are written as numbers here, so a change in the value of a constant shows up as a
    // failure.
    EXPECT_EQ(r.head.type, 405);
    EXPECT_STREQ(r.head.attr.layer, "WALL");
    EXPECT_EQ(r.head.attr.flags, kQoadLayerGiven);  // no 62: colour 256 and its flag clear
    EXPECT_EQ(r.head.attr.colour, 256);
    EXPECT_STREQ(r.head.attr.lineType, "BYLAYER");
    EXPECT_EQ(r.head.extrusion[2], 1.0);
    EXPECT_EQ(r.line.end[0], 3.0);
    // The LINE has no 30 group; z is the zero that the defaults put there.
    EXPECT_EQ(r.line.start[2], 0.0);
    // One call passes over the whole lower-case entity: its name matches no known type, its groups
    // are dropped, and the INSERT behind it is returned.
    ASSERT_EQ(qoadDxfLoadEntity(dxf.handle(), &r, table), 1);
    EXPECT_EQ(r.head.type, 404);
    // None of the scale groups 41, 42 and 43 is in the text. A single scale left at 0 would make
    // the product 0.
    EXPECT_EQ(r.insert.scale[0] * r.insert.scale[1] * r.insert.scale[2], 1.0);
    EXPECT_EQ(r.insert.rows, 1);
    EXPECT_EQ(r.insert.columns, 1);
    ASSERT_EQ(qoadDxfLoadEntity(dxf.handle(), &r, table), 1);
    EXPECT_EQ(r.head.type, 409);
    // A 40 group of 0.0 was read but does not raise the flag, which stands for a width other than
    // zero; the 41 group of 0.5 does.
    EXPECT_EQ(r.vertex.hasStartWidth, 0);
    EXPECT_EQ(r.vertex.hasEndWidth, 1);
    // Chunks and the last 1 group go to the extra data, in file order.
    ASSERT_EQ(qoadDxfLoadEntity(dxf.handle(), &r, table), 1);
    EXPECT_EQ(r.head.type, 411);
    EXPECT_STREQ(r.mtext.text, "");
    // Two 3 groups, "ab" and "cd", and then the 1 group "ef", which joins them because chunks came
    // before it.
    ASSERT_EQ(table->count, 3);
    EXPECT_STREQ(table->items[2].value, "ef");
    ASSERT_EQ(qoadDxfLoadEntity(dxf.handle(), &r, table), 1);
    EXPECT_STREQ(r.mtext.text, "all");
    // The load empties the table first, so the three chunks of the previous MTEXT are gone
    // although this one added nothing.
    EXPECT_EQ(table->count, 0);
    // Without a table a LEADER keeps nothing but its defaults.
    ASSERT_EQ(qoadDxfLoadEntity(dxf.handle(), &r, nullptr), 1);
    EXPECT_EQ(r.head.type, 415);
    // The text says 76 = 2, but without a table the LEADER's own groups are not looked at, and the
    // count keeps its zero.
    EXPECT_EQ(r.leader.count, 0);
    EXPECT_EQ(r.leader.arrowhead, 1);
    EXPECT_EQ(r.leader.creation, 3);
    // ENDSEC stays in the text.
    ASSERT_EQ(qoadDxfLoadEntity(dxf.handle(), &r, table), 1);
    EXPECT_EQ(r.head.type, 2);
    // The position was put back in front of the 0 group, so a further call finds ENDSEC again and
    // does not run into the EOF.
    ASSERT_EQ(qoadDxfLoadEntity(dxf.handle(), &r, table), 1);
    EXPECT_EQ(r.head.type, 2);
    dxfDestroyDataTable(table);
}

TEST(QoadReadFile, ArgumentsAndMissingSections) {
    QoadCtrl* c = qoadCreateCtrlHandle();
    // Both arguments are bad here, and the error that comes back is the one about the kind.
    EXPECT_EQ(qoadReadFile(c, 2, ""), 0);
    EXPECT_EQ(qoadGetLastError(), kQoadBadKind);
    EXPECT_EQ(qoadReadFile(c, 1, ""), 0);
    EXPECT_EQ(qoadGetLastError(), kQoadEmptyName);
    // A null name has an error of its own, distinct from that of the empty name above.
    EXPECT_EQ(qoadReadFile(c, 0, nullptr), 0);
    EXPECT_EQ(qoadGetLastError(), kQoadBadArgument);
    EXPECT_EQ(qoadReadFile(c, 1, "/nonexistent/a.dxf"), 0);
    EXPECT_EQ(qoadGetLastError(), kQoadNoTempFile);  // the DXF layer's "cannot open"
    qoadDestroyCtrlHandle(c);

    // Only ENTITIES: the read succeeds, the extents stay zero, one group (the marker).
    Read read(Section("ENTITIES", Line("0", 0, 0, 1, 1)) + G(0, "EOF"));
    ASSERT_EQ(read.result, 1);
    EXPECT_EQ(qoadGetLastError(), 0u);
    ASSERT_EQ(read.entities().count, 1);
    EXPECT_EQ(read.group(0).flags, 2);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(qoad::ExtentsOf(read.control)[i], 0.0);
}

TEST(QoadReadFile, ExtentsFromTheHeader) {
    // $EXTMIN has x and y but no z, and is taken with z = 0. $EXTMAX has x and z but no y, and is
    // dropped whole: neither its 5 nor its 7 reaches the extents.
    Read read(Section("HEADER", G(9, "$EXTMIN") + G(10, "1") + G(20, "2") + G(9, "$EXTMAX") + G(10, "5") +
                                    G(30, "7")) +
              Section("ENTITIES", "") + G(0, "EOF"));
    ASSERT_EQ(read.result, 1);
    const double* e = qoad::ExtentsOf(read.control);
    EXPECT_EQ(std::vector<double>(e, e + 6), (std::vector<double>{1, 2, 0, 0, 0, 0}));  // no 20 in $EXTMAX
}

TEST(QoadFiles, GroupsOfTheBlocksAndTheirBytes) {
    // The LINE between ENDBLK and the next BLOCK belongs to no block, so it must not show in any
    // group's record count or byte size.
    Read read(Section("BLOCKS", Block("ONE", Line("WALL", 0, 0, 1, 0)) + Line("0", 5, 5, 6, 6) +  // outside
                                    Block("TWO", Insert("TWO") + Insert("ONE"))) +
              Section("ENTITIES", Insert("TWO")) + G(0, "EOF"));
    ASSERT_EQ(read.result, 1);
    EXPECT_EQ(qoadGetLastError(), kQoadSelfInsert);  // TWO inserts itself: that INSERT is left out
    ASSERT_EQ(read.entities().count, 3);
    EXPECT_EQ(read.group(0).flags, 0x101);
    // BLOCK, LINE and ENDBLK. The count includes the records that open and close the block.
    EXPECT_EQ(read.group(0).recordCount, 3);
    // The sizes of BLOCK, LINE and ENDBLK in the file. An ENDBLK has no type part, so 564 is the
    // common part alone; a LINE adds two points of three doubles, 564 + 48 = 612.
    EXPECT_EQ(read.group(0).byteSize, 1612 + 612 + 564);
    EXPECT_EQ(read.group(1).recordCount, 3);  // BLOCK, INSERT ONE, ENDBLK
    EXPECT_EQ(read.group(2).flags, 2);
    EXPECT_STREQ(read.group(2).name, kQoadModelSpace);
    std::error_code ec;
    const auto size = fs::file_size(read.entities().path, ec);
    // The groups lie end to end in the file, with nothing before, between or after them.
    EXPECT_EQ(size, static_cast<std::uintmax_t>(read.group(0).byteSize + read.group(1).byteSize +
                                                 read.group(2).byteSize));
    // The layer WALL was not in the table: the writer added it.
    const QoadLayerTable& layers = qoad::NamesOf(read.control)->layers;
    const std::int32_t wall = qoad::FindLayer(layers, "WALL");
    ASSERT_GE(wall, 0);
    EXPECT_STREQ(layers.rows[wall].lineType, "CONTINUOUS");
    EXPECT_EQ(layers.rows[wall].colour, 7);
    // The LINE's file record, byte for byte: head, layer row, line type, colour, no
    // extra data, then its type part.
    const auto* view = qoad::Find<std::uint8_t>(read.group(0).data);
    ASSERT_NE(view, nullptr);
    // Steps over the BLOCK record that opens the group, to the first byte of the LINE.
    const std::uint8_t* line = view + 1612;
    std::vector<std::uint8_t> head(line, line + 44);
    std::vector<std::uint8_t> expected(44, 0);
    // Little-endian bytes: 0x0195 is 405.
    expected[4] = 0x95, expected[5] = 0x01;                           // type 405
    // The extrusion's z takes bytes 24 to 31. As a double, 1.0 has only its two top bytes set, and
    // these come last in little-endian order.
    expected[31] = 0x3F, expected[30] = 0xF0;                         // extrusion z = 1.0
    expected[36] = 0x01;                                              // layer given
    // The file holds the row of the layer table and not the layer's name, so the expected bytes
    // depend on where the writer put WALL.
    std::memcpy(expected.data() + 40, &wall, 4);                      // layer row
    EXPECT_EQ(head, expected);
    // The line type starts right behind the 44 bytes of the head and is read up to its terminator.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(line + 44)), "BYLAYER");
    std::int32_t colour, extra;
    // The values are copied out by byte offset, which asks nothing of the alignment of the packed
    // record.
    std::memcpy(&colour, line + 556, 4);
    std::memcpy(&extra, line + 560, 4);
    EXPECT_EQ(colour, 256);
    EXPECT_EQ(extra, 0);
    double end[3];
    // The type part starts at 564, and 24 more bytes pass over the three doubles of the start
    // point.
    std::memcpy(end, line + 564 + 24, sizeof end);
    EXPECT_EQ(std::vector<double>(end, end + 3), (std::vector<double>{1, 0, 0}));
}

TEST(QoadGetters, ASplineZBeforeItsXAndYIsTheFirstPoints) {
    // In the first spline the 30 comes ahead of the 10 and 20 of its one control point. The second
    // does the same with the 31 of a fit point. The third has a z and no point at all.
    Read read(Section("ENTITIES", G(0, "SPLINE") + G(71, "3") + G(73, "1") + G(30, "5") + G(10, "1") + G(20, "2") +
                                      G(0, "SPLINE") + G(71, "3") + G(74, "1") + G(31, "7") + G(11, "3") + G(21, "4") +
                                      G(0, "SPLINE") + G(71, "3") + G(30, "5")) +
              G(0, "EOF"));
    EntityGroup* model = qoadReadStartEntity(read.control);
    QoadRecord r;
    struct Point {
        std::uint32_t codes[3];
        double values[3];
    };
    // The order expected from the getter is x, y, z, whatever the order in the file: the 5 that
    // came first in the text ends up as the third item.
    for (const Point& p : {Point{{10, 20, 30}, {1, 2, 5}}, Point{{11, 21, 31}, {3, 4, 7}}}) {
        ASSERT_EQ(qoadReadNextEntity(model, &r), 0);
        ASSERT_EQ(qoadGetSplineData(model, &r), 1);
        QoadSplineData* data = qoad::SplineDataOf(&r);
        ASSERT_EQ(data->count, 3);
        const QoadSplineItem* items = qoad::SplineItems(data);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(items[i].code, p.codes[i]) << i;
            EXPECT_EQ(items[i].value, p.values[i]) << i;
        }
        // The data hangs from the record, and the next read fills that record anew, so it has to
        // be released before then.
        qoadDeleteSplineData(&r);
    }
    // A z of a spline without points has no slot.
    ASSERT_EQ(qoadReadNextEntity(model, &r), 0);
    EXPECT_EQ(qoadGetSplineData(model, &r), 0);
    EXPECT_EQ(qoadGetLastError(), kQoadBadSpline);
}

TEST(QoadFiles, AWriteThatFailsAtTheEndIsAWriteError) {
    // The records wait in a buffer until the files are mapped: a file size limit makes that
    // last write fail, which is a write error (4), not a file that cannot be mapped (2).
    platform::files::TestFolder folder{"qoad"};
    // The DXF file is written while the old limit still holds; otherwise the test could not even
    // prepare its input.
    const std::string path = dxf::testing::WriteFile(
        folder, "d.dxf", Section("BLOCKS", Block("B", Line("0", 0, 0, 1, 1))) + Section("ENTITIES", "") + G(0, "EOF"));
    QoadCtrl* control = qoadCreateCtrlHandle();
    ASSERT_NE(control, nullptr);
    rlimit before{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &before), 0);
    // By default SIGXFSZ ends the process. Ignored, it lets the write past the limit fail with an
    // error that the code under test can report.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = before;
    // Less than the 1612 bytes of one BLOCK record, so the entity file cannot be completed. Only
    // the soft limit is lowered, which leaves the process free to raise it again.
    small.rlim_cur = 1000;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const std::int32_t read = qoadReadFile(control, 1, path.c_str());
    // Both answers are stored before the limit and the handler are put back, and checked only
    // afterwards, so a failure message is not written under the small limit.
    const std::int32_t error = qoadGetLastError();
    setrlimit(RLIMIT_FSIZE, &before);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_EQ(read, 0);
    EXPECT_EQ(error, kQoadWriteFailed);
    qoadDestroyCtrlHandle(control);
}

TEST(QoadFiles, WriterRules) {
    QoadCtrl* c = qoadCreateCtrlHandle();
    QoadRecord block{};
    block.head.type = kDxfBlock;
    std::strcpy(block.block.name, "A");
    ASSERT_EQ(qoadWriteFstAnalyzedFile(c, &block, 0, 0, nullptr), 1);
    // The refused BLOCK leaves the first block open: the MTEXT and the ENDBLK below still go into
    // it.
    EXPECT_EQ(qoadWriteFstAnalyzedFile(c, &block, 0, 0, nullptr), 0);  // no ENDBLK before it
    EXPECT_EQ(qoadGetLastError(), kQoadBlockOpen);
    // An MTEXT's chunks as DXF data items: one extra-data item of four values.
    QoadRecord mtext{};
    mtext.head.type = kDxfMText;
    DxfDataTable* table = dxfCreateDataTable();
    for (const char* chunk : {"one", "two", "three", "four"}) {
        const DxfDataItem item = dxf::testing::TextItem(3, chunk);
        dxfSetDataTable(1, 0, table, &item);
    }
    // This variant takes the record's extra data from a data table. The resulting item is then
    // reachable through mtext.extra.
    ASSERT_EQ(qoadWriteFstAnalyzedDataTbl(c, &mtext, table), 1);
    ExtraDataItem* item = qoad::Find<ExtraDataItem>(mtext.extra);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->flags, 0x100);
    EXPECT_EQ(item->itemCount, 4);
    // Each value takes its characters, a terminator and four more bytes: "one" 3 + 1 + 4 = 8,
    // "two" 8, "three" 10, "four" 9.
    EXPECT_EQ(item->byteSize, 8 + 8 + 10 + 9);
    // The table is gone before the values are read back, so what is found below cannot still live
    // in it.
    dxfDestroyDataTable(table);
    QoadRecord end{};
    end.head.type = kDxfEndBlk;
    ASSERT_EQ(qoadWriteFstAnalyzedFile(c, &end, 0, 0, nullptr), 1);
    // The records can be read back only once the files are mapped, and the ENDBLK has closed the
    // block before that.
    ASSERT_EQ(qoadMappingFstAnalyzedFile(c), 1);
    // Read back: the head and attributes of a record without type part.
    EntityGroup* g = &qoad::Groups(qoad::EntitiesOf(c))[0];
    // No start call is used here to open the group for reading, so the test fills in the control
    // that the unpacking reaches through the group.
    g->control = qoad::ControlSlot(c);
    QoadRecord r;
    // Records count from 0: the BLOCK is 0, the MTEXT 1 and the ENDBLK 2.
    g->readIndex = 2;
    ASSERT_EQ(qoadUnpackRecord(g, &r), 1);
    EXPECT_EQ(r.head.type, kDxfEndBlk);
    EXPECT_STREQ(r.head.attr.layer, "");  // no layer: row -1
    // One past the last of the three records. The fill pattern set next makes visible whether a
    // failed unpack wrote anything.
    g->readIndex = 3;
    std::memset(&r, 0x55, sizeof r);
    EXPECT_EQ(qoadUnpackRecord(g, &r), 0);
    EXPECT_EQ(r.head.type, 0x55555555);  // untouched
    // The MTEXT's values come back in order.
    g->readIndex = 1;
    ASSERT_EQ(qoadUnpackRecord(g, &r), 1);
    ExtraDataItem* chunks = qoadReadStartMtext(&r);
    ASSERT_NE(chunks, nullptr);
    char text[256];
    std::vector<std::string> read;
    while (qoadReadNextMtext(chunks, text) == 0) read.push_back(text);
    EXPECT_EQ(read, (std::vector<std::string>{"one", "two", "three", "four"}));
    EXPECT_EQ(qoadUnmappingFstAnalyzedFile(c), 1);
    // Unmapping files that are no longer mapped answers 1 as well, so a caller may repeat it.
    EXPECT_EQ(qoadUnmappingFstAnalyzedFile(c), 1);
    // The paths are copied out because they are stored with the control, which is destroyed before
    // they are needed again.
    const std::string entityFile = qoad::EntitiesOf(c)->path, extraFile = qoad::ExtraDataOf(c)->path;
    EXPECT_TRUE(fs::exists(entityFile));
    qoadDestroyCtrlHandle(c);
    EXPECT_FALSE(fs::exists(entityFile));
    EXPECT_FALSE(fs::exists(extraFile));
}

TEST(QoadIterators, ModelSpaceAndBlocks) {
    // Two blocks share the name DOOR. Their lines end at x = 1 and x = 2, and only the earlier has
    // a base point other than 0, so each check below can tell which of them was opened.
    const std::string blocks = Block("DOOR", Line("0", 0, 0, 1, 0), "10") + Block("DOOR", Line("0", 0, 0, 2, 0)) +
                               Block("FRAME", Insert("DOOR"));
    Read read(Section("BLOCKS", blocks) +
              Section("ENTITIES", Insert("DOOR", 100) + Insert("FRAME") + Insert("NONE") +
                                      G(0, "MTEXT") + G(3, "abc") + G(1, "def")) +
              G(0, "EOF"));
    ASSERT_EQ(read.result, 1);
    EntityGroup* model = qoadReadStartEntity(read.control);
    ASSERT_NE(model, nullptr);
    // A walk that has only been started reports 20; the end of the walk, below, reports 100.
    EXPECT_EQ(qoadGetProgress(model), 20);
    QoadRecord insert, r;
    ASSERT_EQ(qoadReadNextEntity(model, &insert), 0);
    ASSERT_EQ(insert.head.type, kDxfInsert);
    InsCtrl* stack = qoad::InsertsOf(read.control);
    // From the model space the later DOOR (the one with the longer line).
    EntityGroup* door = qoadReadStartBlock(read.control, &insert);
    ASSERT_NE(door, nullptr);
    // Opening one block from the model space takes the depth from 1 to 3, and closing it brings
    // back 1.
    EXPECT_EQ(stack->depth, 3);
    const auto types = Walk(qoadReadNextBlock, door);
    EXPECT_EQ(types, (std::vector<std::int32_t>{kDxfBlock, kDxfLine, kDxfEndBlk}));
    // Sets the finished walk back to the second record, the LINE behind the BLOCK.
    door->readIndex = 1;
    ASSERT_EQ(qoadReadNextBlock(door, &r), 0);
    EXPECT_EQ(r.line.end[0], 2.0);
    qoadReadEndBlock(read.control, door);
    EXPECT_EQ(stack->depth, 1);
    // Inside FRAME the earlier DOOR, whose base point 10 moves its line by -10.
    ASSERT_EQ(qoadReadNextEntity(model, &insert), 0);
    EntityGroup* frame = qoadReadStartBlock(read.control, &insert);
    ASSERT_NE(frame, nullptr);
    frame->readIndex = 1;
    ASSERT_EQ(qoadReadNextBlock(frame, &r), 0);
    // The INSERT just read inside FRAME opens the nested block, so the insert stack now holds both
    // levels.
    EntityGroup* inner = qoadReadStartBlock(read.control, &r);
    ASSERT_NE(inner, nullptr);
    inner->readIndex = 1;
    ASSERT_EQ(qoadReadNextBlock(inner, &r), 0);
    // The reader hands out coordinates as they are in the block, 1.0 here; the shift is found only
    // in the composite matrix.
    EXPECT_EQ(r.line.end[0], 1.0);
    // The nested INSERT stands at x = 0 and the base point of DOOR is 10, so the x shift is 0 - 10
    // = -10.
    EXPECT_EQ(stack->composite[12], -10.0);
    // Blocks are closed in the reverse of the order they were opened in, the inner one first.
    qoadReadEndBlock(read.control, inner);
    qoadReadEndBlock(read.control, frame);
    // An undefined block: 107, the stack as it was.
    ASSERT_EQ(qoadReadNextEntity(model, &insert), 0);
    EXPECT_EQ(qoadReadStartBlock(read.control, &insert), nullptr);
    EXPECT_EQ(qoadGetLastError(), kQoadNoBlock);
    EXPECT_EQ(stack->depth, 1);
    // The MTEXT's text in two chunks; then ENDSEC once, then the end.
    ASSERT_EQ(qoadReadNextEntity(model, &r), 0);
    ASSERT_EQ(r.head.type, kDxfMText);
    ExtraDataItem* chunks = qoadReadStartMtext(&r);
    ASSERT_NE(chunks, nullptr);
    char text[256];
    std::vector<std::string> parts;
    while (qoadReadNextMtext(chunks, text) == 0) parts.push_back(text);
    EXPECT_EQ(parts, (std::vector<std::string>{"abc", "def"}));
    // The section's end is handed out as a record of its own before the reader answers 1, so a
    // walk has to expect a type that is no drawing entity.
    ASSERT_EQ(qoadReadNextEntity(model, &r), 0);
    EXPECT_EQ(r.head.type, kDxfEndSec);
    EXPECT_EQ(qoadReadNextEntity(model, &r), 1);
    EXPECT_EQ(qoadGetProgress(model), 100);
    qoadReadEndEntity(read.control, model);
}

TEST(QoadIterators, ExtraDataAndMtextInTheRecord) {
    Read read(Section("ENTITIES", G(0, "MTEXT") + G(1, "short") + G(0, "MTEXT") + G(1, std::string(300, 'x')) +
                                      G(0, "LWPOLYLINE") + G(90, "4") +
                                      G(10, "0") + G(20, "0") + G(10, "1") + G(20, "0") + G(10, "1") + G(20, "1") +
                                      G(10, "0") + G(20, "1")) +
              G(0, "EOF"));
    EntityGroup* model = qoadReadStartEntity(read.control);
    QoadRecord r;
    ASSERT_EQ(qoadReadNextEntity(model, &r), 0);
    // An error planted beforehand shows that the null answer below does not touch the last error;
    // here null means only that there are no chunks.
    qoad::SetError(kQoadBadSpline, "earlier");
    EXPECT_EQ(qoadReadStartMtext(&r), nullptr);  // all in the record: no error left behind
    EXPECT_EQ(qoadGetLastError(), kQoadBadSpline);
    EXPECT_STREQ(r.mtext.text, "short");
    // A text longer than the record's field is its one chunk, whole; the chunk reader
    // hands out its first 255 bytes.
    ASSERT_EQ(qoadReadNextEntity(model, &r), 0);
    EXPECT_STREQ(r.mtext.text, "");
    ExtraDataItem* chunk = qoadReadStartMtext(&r);
    ASSERT_NE(chunk, nullptr);
    // Room for 255 characters and the terminator, the most that the chunk reader hands out at a
    // time.
    char text[256];
    ASSERT_EQ(qoadReadNextMtext(chunk, text), 0);
    EXPECT_EQ(std::string(text), std::string(255, 'x'));
    // Ending the chunk read sets the item back to its first value, so the data reader below gets
    // the same text again, this time with all 300 characters.
    qoadReadEndMtext(chunk);
    DxfDataItem whole;
    ASSERT_EQ(qoadReadNextExtraData(chunk, &whole), 0);
    EXPECT_EQ(std::strlen(whole.value), 300u);
    ASSERT_EQ(qoadReadNextEntity(model, &r), 0);
    std::int32_t size = 0;
    ExtraDataItem* values = qoadReadStartExtraData(&r, &size);
    ASSERT_NE(values, nullptr);
    EXPECT_EQ(size, 2085);
    DxfDataItem item;
    // Four points give eight values, since each 10 and each 20 group is a value of its own. The
    // last one is therefore a 20.
    for (int i = 0; i < 8; ++i) ASSERT_EQ(qoadReadNextExtraData(values, &item), 0);
    EXPECT_EQ(item.code, 20);
    EXPECT_EQ(qoadReadNextExtraData(values, &item), 1);
    // Sets the values back to the first, as the 10 read next shows.
    qoadReadEndExtraData(values);
    ASSERT_EQ(qoadReadNextExtraData(values, &item), 0);
    EXPECT_EQ(item.code, 10);
    // May be called although the vertices of this LWPOLYLINE were never asked for.
    qoadDeleteLwPlineData(&r);
}

TEST(QoadGetters, PolylinesLeadersAndSplines) {
    const std::string polyline = G(0, "POLYLINE") + G(8, "0") + G(66, "1") + G(0, "VERTEX") + G(10, "1") +
                                 G(0, "VERTEX") + G(10, "2") + G(0, "SEQEND");
    const std::string empty = G(0, "POLYLINE") + G(8, "0") + G(0, "SEQEND");
    // The 42 groups follow the first and the third point. A bulge belongs to the point before it,
    // so the second vertex must keep 0.
    const std::string lw = G(0, "LWPOLYLINE") + G(90, "3") + G(38, "7.5") + G(10, "0") + G(20, "0") + G(42, "1") +
                           G(10, "1") + G(20, "0") + G(10, "2") + G(20, "0") + G(42, "-0.5");
    const std::string lwOne = G(0, "LWPOLYLINE") + G(90, "1") + G(10, "0") + G(20, "0");
    const std::string lwSurplus = G(0, "LWPOLYLINE") + G(90, "2") + G(10, "0") + G(20, "0") + G(10, "1") +
                                  G(20, "0") + G(10, "2") + G(20, "0");
    const std::string lwOdd = G(0, "LWPOLYLINE") + G(90, "5") + G(10, "0") + G(20, "0") + G(10, "1");
    const std::string leader = G(0, "LEADER") + G(76, "2");
    // A consistent spline: 3 control points and degree 2 need 3 + 2 + 1 = 6 knots, and six 40
    // groups are given.
    const std::string spline2 = G(0, "SPLINE") + G(71, "2") + G(72, "6") + G(73, "3") + G(74, "0") + G(40, "0") +
                                G(40, "0") + G(40, "0") + G(40, "1") + G(40, "1") + G(40, "1") + G(10, "0") +
                                G(20, "0") + G(30, "0") + G(10, "1") + G(20, "1") + G(30, "0") + G(10, "2") +
                                G(20, "0") + G(30, "0");
    // The 73 announces 8 control points and the text has one, while the four fit points agree with
    // the 74.
    const std::string splineFit = G(0, "SPLINE") + G(71, "3") + G(72, "0") + G(73, "8") + G(74, "4") + G(10, "9") +
                                  G(20, "9") + G(11, "0") + G(21, "0") + G(11, "1") + G(21, "1") + G(11, "2") +
                                  G(21, "0") + G(11, "3") + G(21, "1");
    // The 72 announces one knot and two 40 groups follow.
    const std::string splineKnots = G(0, "SPLINE") + G(71, "3") + G(72, "1") + G(73, "0") + G(74, "0") +
                                    G(40, "0") + G(40, "1");
    Read read(Section("BLOCKS", Block("P", polyline + Line("0", 0, 0, 1, 1))) +
              Section("ENTITIES", polyline + empty + lw + lwOne + lwSurplus + lwOdd + leader + spline2 + splineFit +
                                      splineKnots) +
              G(0, "EOF"));
    ASSERT_EQ(read.result, 1);
    EntityGroup* model = qoadReadStartEntity(read.control);
    QoadRecord r;
    // POLYLINE: its two vertices; the SEQEND is not handed out.
    ASSERT_EQ(qoadReadNextEntity(model, &r), 0);
    // The getter reads on in the group itself, through the VERTEX records to the SEQEND, so the
    // next read continues behind the polyline.
    ASSERT_EQ(qoadGetPlineData(model, &r), 1);
    VertexTable* vertices = qoad::VerticesOf(&r);
    ASSERT_NE(vertices, nullptr);
    EXPECT_EQ(vertices->count, 2);
    EXPECT_EQ(qoad::Records(vertices)[1].vertex.location[0], 2.0);
    qoadDeletePlineData(&r);
    ASSERT_EQ(qoadReadNextEntity(model, &r), 0);
    ASSERT_EQ(qoadGetPlineData(model, &r), 1);
    // A POLYLINE without vertices still gets a table, with count 0; null is kept for failures.
    EXPECT_EQ(qoad::VerticesOf(&r)->count, 0);
    qoadDeletePlineData(&r);
    // LWPOLYLINE: bulges on vertices 0 and 2, the elevation as z.
    ASSERT_EQ(qoadReadNextEntity(model, &r), 0);
    ASSERT_EQ(r.head.type, kDxfLwPolyline);
    ASSERT_EQ(qoadGetLwPlineData(model, &r), 1);
    vertices = qoad::VerticesOf(&r);
    ASSERT_EQ(vertices->count, 3);
    const QoadRecord* v = qoad::Records(vertices);
    EXPECT_EQ(v[0].vertex.bulge, 1.0);
    EXPECT_EQ(v[1].vertex.bulge, 0.0);
    EXPECT_EQ(v[2].vertex.bulge, -0.5);
    EXPECT_EQ(v[2].vertex.location[2], 7.5);
    // An LWPOLYLINE has no VERTEX entities in the file. The getter builds such records, so both
    // kinds of polyline can be handled alike.
    EXPECT_EQ(v[2].head.type, kDxfVertex);
    qoadDeleteLwPlineData(&r);
    // The delete lets go of the extra data as well as of the vertices.
    EXPECT_EQ(r.extra, 0u);
    // One vertex, more vertices than declared, five x and four y: 109, nothing attached.
    for (int i = 0; i < 3; ++i) {
        ASSERT_EQ(qoadReadNextEntity(model, &r), 0);
        EXPECT_EQ(qoadGetLwPlineData(model, &r), 0) << i;
        EXPECT_EQ(qoadGetLastError(), kQoadBadLwPolyline) << i;
        EXPECT_EQ(qoad::VerticesOf(&r), nullptr);
        // Called after a failure too: no vertices were attached, but the record was read with
        // extra data of its own.
        qoadDeleteLwPlineData(&r);
    }
    // A LEADER of two vertices without points: an empty table.
    ASSERT_EQ(qoadReadNextEntity(model, &r), 0);
    ASSERT_EQ(qoadGetLeaderData(model, &r), 1);
    EXPECT_EQ(qoad::VerticesOf(&r)->count, 0);
    qoadDeleteLeaderData(&r);
    // A quadratic SPLINE keeps its degree and knots: 2 x 6 + 3 x 3 items.
    ASSERT_EQ(qoadReadNextEntity(model, &r), 0);
    ASSERT_EQ(qoadGetSplineData(model, &r), 1);
    EXPECT_EQ(r.spline.degree, 2);
    EXPECT_EQ(r.spline.knots, 6);
    QoadSplineData* data = qoad::SplineDataOf(&r);
    // Two runs of 6, knots and weights, and then 3 control points of 3 coordinates: 12 + 9 = 21.
    ASSERT_EQ(data->count, 21);
    QoadSplineItem* items = qoad::SplineItems(data);
    EXPECT_EQ(items[3].code, 40u);
    // The knots are 0, 0, 0, 1, 1, 1, so the fourth is the first to be 1.
    EXPECT_EQ(items[3].value, 1.0);
    EXPECT_EQ(items[6].code, 0u);  // no 41 groups: the weights stay empty
    // The coordinates start behind the 12 knot and weight items. Item 12 + 3 is the x of the
    // second control point, (1, 1, 0), and 12 + 4 its y.
    EXPECT_EQ(items[12 + 3].code, 10u);
    EXPECT_EQ(items[12 + 4].value, 1.0);
    qoadDeleteSplineData(&r);
    EXPECT_EQ(r.spline.data, 0u);
    // Fit points that do not fit the control points: only the fit points stay.
    ASSERT_EQ(qoadReadNextEntity(model, &r), 0);
    ASSERT_EQ(qoadGetSplineData(model, &r), 1);
    EXPECT_EQ(r.spline.controls, 0);
    // Four fit points of three coordinates each; the control point of the text, (9, 9), takes no
    // slot.
    EXPECT_EQ(qoad::SplineDataOf(&r)->count, 12);
    qoadDeleteSplineData(&r);
    // More 40 groups than the 72 says: 113.
    ASSERT_EQ(qoadReadNextEntity(model, &r), 0);
    EXPECT_EQ(qoadGetSplineData(model, &r), 0);
    EXPECT_EQ(qoadGetLastError(), kQoadBadSpline);

    // In a block: the POLYLINE's vertices, and the LINE after them comes next.
    QoadRecord insert{};
    insert.head.type = kDxfInsert;
    std::strcpy(insert.insert.blockName, "P");
    // This record is made by hand and never got the loader's defaults, so the scales would
    // otherwise be the zeros of the braces.
    insert.insert.scale[0] = insert.insert.scale[1] = insert.insert.scale[2] = 1;
    EntityGroup* p = qoadReadStartBlock(read.control, &insert);
    ASSERT_NE(p, nullptr);
    ASSERT_EQ(qoadReadNextBlock(p, &r), 0);  // BLOCK
    ASSERT_EQ(qoadReadNextBlock(p, &r), 0);
    ASSERT_EQ(r.head.type, kDxfPolyline);
    // The group passed has to be the one the POLYLINE came from, here the block's and not the
    // model space's.
    ASSERT_EQ(qoadGetPlineData(p, &r), 1);
    EXPECT_EQ(qoad::VerticesOf(&r)->count, 2);
    qoadDeletePlineData(&r);
    ASSERT_EQ(qoadReadNextBlock(p, &r), 0);
    EXPECT_EQ(r.head.type, kDxfLine);
    qoadReadEndBlock(read.control, p);
}

// The process's resident kilobytes, and its peak since the last reset of the peak.
long StatusKilobytes(const char* key) {
    std::FILE* f = std::fopen("/proc/self/status", "r");
    char line[256];
    // Stays -1 when the status file cannot be opened or has no line with that key. atol skips the
    // blanks after the key and stops at the unit.
    long value = -1;
    while (f != nullptr && std::fgets(line, sizeof line, f) != nullptr)
        if (std::strncmp(line, key, std::strlen(key)) == 0) value = std::atol(line + std::strlen(key));
    if (f != nullptr) std::fclose(f);
    return value;
}
bool ResetPeak() {
    std::FILE* f = std::fopen("/proc/self/clear_refs", "w");
    // Writing 5 to this file sets the process's peak resident size, VmHWM, back to its present
    // size.
    const bool done = f != nullptr && std::fputs("5", f) >= 0;
    if (f != nullptr) std::fclose(f);
    return done;
}

// The address sanitizer's red zones and its quarantine of freed blocks add to every peak.
#if defined(__SANITIZE_ADDRESS__)
constexpr long kPeakScale = 4;
#else
// Factor on both memory limits below, which are thus 48 MB and 30 MB in an ordinary build.
constexpr long kPeakScale = 1;
#endif

TEST(QoadMemory, AWalkHoldsTheValuesItKeepsAndTheBlockItReadsOnly) {
    if (!ResetPeak()) GTEST_SKIP() << "the peak of the process cannot be reset here";
    // 20,000 LWPOLYLINEs keep 17 values each for the control's life: as 2085-byte items
    // they would take some 700 MB, packed a few.
    std::string lines;
    for (int i = 0; i < 20000; ++i) {
        lines += G(0, "LWPOLYLINE") + G(8, "0") + G(90, "8");
        for (int k = 0; k < 8; ++k) lines += G(10, std::to_string(i + k)) + G(20, std::to_string(k));
    }
    {
        // Taken after the text has been built, so the string itself does not count against the
        // limit.
        const long before = StatusKilobytes("VmRSS:");
        Read read(Section("ENTITIES", lines) + G(0, "EOF"));
        ASSERT_EQ(read.result, 1);
        EntityGroup* model = qoadReadStartEntity(read.control);
        QoadRecord r;
        int vertices = 0;
        while (qoadReadNextEntity(model, &r) == 0)
            if (r.head.type == kDxfLwPolyline) vertices += r.lwpolyline.count;
        // 20,000 polylines of 8 vertices each, added up from the counts in the records without
        // fetching any vertices.
        EXPECT_EQ(vertices, 160000);
        EXPECT_LT(StatusKilobytes("VmHWM:") - before, kPeakScale * 48 * 1024);
    }
    // 16 blocks of 5,000 LINEs, each inserted once: their records fill some 50 MB of the
    // mapped entity file, and a walk of them holds the block it is in.
    std::string blocks, inserts;
    for (int b = 0; b < 16; ++b) {
        // Sixteen blocks of 5,000 LINEs at 612 bytes each make about 49 MB of records.
        std::string body;
        for (int i = 0; i < 5000; ++i) body += Line("0", i, b, i + 1, b);
        blocks += Block("B" + std::to_string(b), body);
        inserts += Insert("B" + std::to_string(b));
    }
    // Without a new reset, the peak of the first half would still stand and be measured against
    // the second.
    ASSERT_TRUE(ResetPeak());
    const long before = StatusKilobytes("VmRSS:");
    Read read(Section("BLOCKS", blocks) + Section("ENTITIES", inserts) + G(0, "EOF"));
    ASSERT_EQ(read.result, 1);
    EntityGroup* model = qoadReadStartEntity(read.control);
    // Two records, so that reading through a block does not overwrite the INSERT of the outer
    // walk.
    QoadRecord r, inner;
    int walked = 0;
    while (qoadReadNextEntity(model, &r) == 0) {
        if (r.head.type != kDxfInsert) continue;
        EntityGroup* block = qoadReadStartBlock(read.control, &r);
        ASSERT_NE(block, nullptr);
        while (qoadReadNextBlock(block, &inner) == 0) walked += inner.head.type == kDxfLine;
        // Closes each block before the next one is opened; the memory limit below depends on no
        // more than one being held.
        qoadReadEndBlock(read.control, block);
    }
    EXPECT_EQ(walked, 80000);
    // The limit lies well under the 49 MB of records, so in an ordinary build a walk that kept
    // every block resident would exceed it.
    EXPECT_LT(StatusKilobytes("VmHWM:") - before, kPeakScale * 30 * 1024);
}

}  // namespace
