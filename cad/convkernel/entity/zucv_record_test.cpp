// The converter-kernel record: its entries and their bytes, data types with and without
// record data, sheet numbers through the father chain, name tests, the design attribute,
// and a converter record kept through the figure file.
#include "cad/convkernel/entity/zucv_record.h"

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cad/convkernel/drawing/zucv_sheet.h"
#include "cad/convkernel/model/zucv_fig.h"
#include "cad/kernel/dtb/qo_dtb.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "platform/files/test_folder.h"

namespace {

// Builds the same plain line on every call, so a test can make two equal records and compare them.
// Without converter data it answers data type 3, and standing outside a database it answers sheet
// number -1.
CZuCvRecord Line() {
    CZuCvRecord rec;
    DtLine line{{0, 0}, {10, 0}};
    rec.SetDtLine(&line);
    return rec;
}

// The converter data goes into the entry block byte for byte as the kernel writes a
// sub-entity entry, whatever entries the record holds already.
TEST(ZuCvRecord, ConverterDataIsStoredAsTheKernelStoresASubEntityEntry) {
    // prepare is a plain function pointer, so its lambdas cannot capture anything. It runs twice
    // per case, on two records, and must leave both in the same state or the byte comparison means
    // nothing.
    struct Case {
        const char* what;
        void (*prepare)(CZuCvRecord&);
    };
    const Case cases[] = {
        {"no entries", [](CZuCvRecord&) {}},
        {"an entry of other data", [](CZuCvRecord& r) { r.SetSubExAttr("COtherData", "abc", 3); }},
        {"an entry of another process",
         [](CZuCvRecord& r) { r.SetSubEntityProc("COtherProc", "abcd", 4); }},
        {"converter data of another size", [](CZuCvRecord& r) { r.SetSubEntityProc(kCarrowbyDataEntity, "x", 1); }},
        {"converter data already", [](CZuCvRecord& r) { r.InitZuCvBaseInfo(2); }},
        // The block keeps its room, and the bytes of the entry that was there, behind them.
        {"entries removed again",
         [](CZuCvRecord& r) {
             // The 300 bytes outlast the new entry, which takes 40 bytes of head and 48 of data.
             // After the removal the entry is written over old 'q' bytes, so a byte the write
             // leaves unset shows up in the comparison.
             const std::vector<char> bytes(300, 'q');
             r.SetSubEntityProc("COtherProc", bytes.data(), static_cast<std::uint32_t>(bytes.size()));
             r.DelSubEntityProc("COtherProc");
         }},
        {"a block of its own with less room than the entry",
         [](CZuCvRecord& r) {
             // The storage is exchanged with free and malloc, and Ptr, Capacity and Length are set
             // together so that they agree. Sixteen bytes do not even hold the 40-byte head, so
             // the write has to get more room before it stores anything.
             DtbBuffer& b = r.GetDtbRecordPtr()->SubExAttr;
             std::free(b.Ptr);
             b.Ptr = static_cast<char*>(std::malloc(16));
             b.Capacity = 16;
             b.Length = 0;
         }},
        {"a block of its own without storage",
         [](CZuCvRecord& r) {
             // A null pointer with capacity and length 0 is a valid empty block: the write must
             // allocate the first storage itself.
             DtbBuffer& b = r.GetDtbRecordPtr()->SubExAttr;
             std::free(b.Ptr);
             b.Ptr = nullptr;
             b.Capacity = 0;
             b.Length = 0;
         }},
    };
    // The value starts zeroed because every byte is compared, including the words that stay unset.
    // Word 0 holds the version and word 4 the sheet number, here 7.
    CarrowbyData expected{};
    expected.BaseInfo.Word[0] = kZuCvBaseInfoVersion;
    expected.BaseInfo.Word[4] = 7;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Both records start equal and get the same preparation, so a difference can only come
        // from the two ways of writing: InitZuCvBaseInfo on one, the general SetSubEntityProc on
        // the other.
        CZuCvRecord ours = Line();
        CZuCvRecord kernels = Line();
        c.prepare(ours);
        c.prepare(kernels);
        ASSERT_EQ(ours.InitZuCvBaseInfo(7), 1);
        ASSERT_EQ(kernels.SetSubEntityProc(kCarrowbyDataEntity, &expected, sizeof expected), 1);
        const DtbBuffer& a = ours.GetDtbRecordPtr()->SubExAttr;
        const DtbBuffer& b = kernels.GetDtbRecordPtr()->SubExAttr;
        // The lengths must agree before memcmp, which reads a.Length bytes from both blocks.
        // Capacity is not compared, since the two ways may reserve different room.
        ASSERT_EQ(a.Length, b.Length);
        EXPECT_EQ(std::memcmp(a.Ptr, b.Ptr, a.Length), 0);
        // Where a case stored converter data with sheet number 2 beforehand, the 7 shows that the
        // entry was replaced and not kept.
        EXPECT_EQ(ours.GetSheetNo(), 7);
    }
}

TEST(ZuCvRecord, RecordDataEntry) {
    CZuCvRecord rec = Line();
    EXPECT_EQ(rec.IsZuCvRecord(), 0);
    EXPECT_EQ(rec.GetZuCvDataType(), 3);  // derived from the line
    // The setters do not create the entry. Until InitZuCvBaseInfo has run they return 0, the data
    // type stays the one derived from the geometry, and the node data pointer is null.
    EXPECT_EQ(rec.SetSheetNo(4), 0);
    EXPECT_EQ(rec.SetZuCvDataType(7), 0);
    EXPECT_EQ(rec.GetNodeData(), nullptr);

    ASSERT_NE(rec.InitZuCvBaseInfo(), 0);
    EXPECT_EQ(rec.IsZuCvRecord(), 1);
    // 48 bytes are the twelve 32-bit words spelled out in the expected array below.
    EXPECT_EQ(rec.GetCarrowbyDataSize("CCarrowbyDataEntity"), 48u);
    EXPECT_EQ(rec.SetZuCvDataType(10), 1);
    EXPECT_EQ(rec.IsZuCvFrameRec(), 1);
    EXPECT_EQ(rec.SetSheetNo(3), 1);
    ZuCvNodeData node{};
    // The six values differ, so a word stored in the wrong place is noticed.
    for (int i = 0; i < 6; ++i) node.Word[i] = 100 + i;
    rec.SetNodeData(&node);
    CarrowbyData data{};
    ASSERT_EQ(rec.GetZuCvBaseRecData(&data), 1);
    // Word 0 is the version, word 3 the data type 10 and word 4 the sheet number 3. Words 6 to 8
    // take the first three node words, 100 to 102; the values 103 to 105 do not reach the stored
    // data, and words 9 to 11 stay 0.
    const std::int32_t want[12] = {20000, 0, 0, 10, 3, 0, 100, 101, 102, 0, 0, 0};
    EXPECT_EQ(std::memcmp(&data, want, sizeof want), 0);
    EXPECT_EQ(rec.GetZuCvBaseRecData(nullptr), 0);

    // The old base information is an entry of its own.
    ZuCvBaseInfo_Old old{};
    old.BaseInfo.Word[3] = 5;
    // The current converter data is present at this point and still does not answer for the old
    // one, which stays null until it is set.
    EXPECT_EQ(rec.GetZuCvBaseInfoOld(), nullptr);
    rec.SetZuCvBaseInfoOld(&old);
    ASSERT_NE(rec.GetZuCvBaseInfoOld(), nullptr);
    EXPECT_EQ(rec.GetZuCvBaseInfoOld()->BaseInfo.Word[3], 5);

    const char user[] = "user bytes";
    // sizeof counts the terminating zero, 11 bytes in all. Storing it is what lets the bytes be
    // read back as a string below.
    rec.SetZuCvUserData(user, sizeof user);
    unsigned long length = 0;
    // With a null buffer this overload only reports the length, so a caller can size its buffer
    // first. The overload without a buffer returns a pointer to the bytes instead.
    EXPECT_EQ(rec.GetZuCvUserData(nullptr, &length), 1);
    EXPECT_EQ(length, sizeof user);
    EXPECT_STREQ(static_cast<const char*>(rec.GetZuCvUserData(&length)), user);
}

// Wherever the converter data's entry stands and whatever state the block is in, the
// record finds the entry the kernel finds under the name: a record of its own, its data
// only where the entry holds the whole data.
TEST(ZuCvRecord, ConverterDataIsTheEntryTheKernelFinds) {
    // An entry head as stored: 32 name bytes, size, flags.
    const auto head = [](const char (&name)[kExAttrNameBytes], std::uint32_t size) {
        // Copies all 32 name bytes, not just those up to the first zero, so bytes behind the end
        // of a name get into the head. The size is written as given and need not match the data
        // that follows.
        std::string bytes(name, kExAttrNameBytes);
        bytes.append(reinterpret_cast<const char*>(&size), sizeof size);
        bytes.append(4, '\0');
        return bytes;
    };
    // The arrays have the full head width and are zero-filled behind the text; head() takes them
    // by reference to exactly that size.
    const char dataName[kExAttrNameBytes] = "CCarrowbyDataEntity";
    const char longerName[kExAttrNameBytes] = "CCarrowbyDataEntityX";
    const char tailedName[kExAttrNameBytes] = "CCarrowbyDataEntity\0tail";
    const char otherName[kExAttrNameBytes] = "COtherProc";
    // With every byte 7, any 32-bit word of the data reads 0x07070707, which is the data type
    // expected below when the whole entry is found.
    const std::string data(sizeof(CarrowbyData), '\x07');
    // Sizes are chosen against a 40-byte head and 48 data bytes. The entry running past the block
    // claims 60 bytes, so it would end at 100 in a block of 88; the last block has 20 bytes and
    // cannot hold a head at all.
    const struct {
        const char* what;
        std::string block;
    } cases[] = {
        {"the data first", head(dataName, 48) + data},
        {"the data behind another entry", head(otherName, 3) + "abc" + head(dataName, 48) + data},
        {"a first entry running past the block", head(dataName, 60) + data},
        {"an entry of a longer name", head(longerName, 48) + data},
        {"a stored name with bytes after its end", head(tailedName, 48) + data},
        {"a short entry", head(dataName, 8) + data.substr(0, 8)},
        {"the data behind an entry of a longer name", head(longerName, 2) + "ab" + head(dataName, 48) + data},
        {"a block shorter than an entry head", std::string(20, 'C')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CZuCvRecord rec = Line();
        // The block is set raw, since the entry setters would write their own heads and could not
        // produce these layouts.
        ASSERT_EQ(qoDtbRecordSetSubExAttr(rec.GetDtbRecordPtr(), c.block.data(),
                                          static_cast<std::uint32_t>(c.block.size())),
                  1);
        std::uint32_t size = 0;
        // The kernel's own lookup supplies the expectation, so no case has to state whether its
        // entry should be found.
        const void* kernels = rec.GetSubExAttr(kCarrowbyDataEntity, &size);
        EXPECT_EQ(rec.IsZuCvRecord(), kernels != nullptr ? 1 : 0);
        // An entry that is found but shorter than 48 bytes still makes the record a converter
        // record. Its base information is null, though, and the data type falls back to the 3
        // derived from the line.
        const void* whole = kernels != nullptr && size >= sizeof(CarrowbyData) ? kernels : nullptr;
        // Comparing addresses, not contents, shows that GetZuCvBaseInfo points into the block and
        // does not hand out a copy.
        EXPECT_EQ(static_cast<const void*>(rec.GetZuCvBaseInfo()), whole);
        EXPECT_EQ(rec.GetZuCvDataType(), whole != nullptr ? 0x07070707 : 3);
    }
}

TEST(ZuCvRecord, DataTypesOfKernelRecords) {
    CQoDtbRecord plain;
    // Without converter data a node's type comes from the prefix of its name; text behind the
    // prefix, as in "part", does not matter. Symbol nodes and unknown prefixes answer -1.
    const struct {
        const char* node;
        int type;
    } nodes[] = {{"BaseModule::Group::", 201},        {"BaseModule::Union::x", 202},
                 {"BaseModule::Figure::part", 204},   {"BaseModule::Symbol::", -1},
                 {"BaseModule::Hatching::", 203},     {"SomethingElse::", -1}};
    for (const auto& n : nodes) {
        CZuCvRecord rec;
        rec.SetEtype(kEtypeNode);
        rec.SetDtNode(n.node);
        EXPECT_EQ(rec.GetZuCvDataType(), n.type) << n.node;
    }
}

TEST(ZuCvRecord, SheetNumberOfTheNearestConverterAncestor) {
    CZuCvFig fig;
    CZuCvSheetCtrl& sheets = *ZuCvSheetCtrl(&fig);
    // A sheet has two numbers: Add returns the sheet number, while reading and writing need the
    // database number it maps to.
    const int sheetNo = sheets.Add("平面図");
    const int dtb = sheets.SheetNoToDtbNo(sheetNo);
    // A converter record made in the sheet takes its number.
    CZuCvRecord rec;
    // The record must know its controller and database before InitZuCvBaseInfo, because the sheet
    // number is taken from them.
    rec.SetDtbCtrl(&sheets);
    rec.SetDtb(sheets.GetPtr(dtb));
    ASSERT_NE(rec.InitZuCvBaseInfo(), 0);
    EXPECT_EQ(rec.GetSheetNo(), sheetNo);

    // A plain line inside a converter group answers the group's number; at top level -1.
    std::uint32_t group = 0;
    // Records written between WriteNodeBegin and WriteNodeEnd become children of the node. The
    // returned index closes the node again, while group receives its element number.
    const int index = fig.GetDtbCtrl()->WriteNodeBegin(dtb, "BaseModule::Group::", 0, &group);
    ASSERT_GE(index, 0);
    CZuCvRecord line = Line();
    ASSERT_GT(fig.GetDtbCtrl()->Write(dtb, &line), 0);
    fig.GetDtbCtrl()->WriteNodeEnd(dtb, index);
    ASSERT_GT(group, 0u);
    CZuCvRecord node;
    // Begin gave only the number, so the group is read back to be edited. This reading also
    // carries the child link used further down.
    ASSERT_GE(fig.GetDtbCtrl()->Read(dtb, group, &node), 0);
    node.InitZuCvBaseInfo();
    node.SetSheetNo(7);
    node.SetZuCvDataType(201);
    // The edits so far are in the copy alone. The child looks its father up in the database, so
    // without this update it would not see 7 and 201.
    ASSERT_GE(fig.GetDtbCtrl()->Update(dtb, group, node), 0);
    CZuCvRecord child;
    // The child is read from the database so that it carries its links. It has no entry of its
    // own, and its answers come from climbing to the group.
    ASSERT_GE(fig.GetDtbCtrl()->Read(dtb, node.GetLinkChild(), &child), 0);
    EXPECT_EQ(child.IsZuCvRecord(), 0);
    EXPECT_EQ(child.GetSheetNo(), 7);
    EXPECT_EQ(child.GetZuCvFatherType(), 201);
    EXPECT_EQ(Line().GetSheetNo(), -1);
}

TEST(ZuCvRecord, NodeNameTests) {
    // These tests answer like strcmp: 0 means the name matches, anything else that it does not.
    // The whole name counts, so "LineX" differs, and null counts as different with 1.
    EXPECT_EQ(CZuCvRecord::IsDimTypeLine("BaseModule::Dimension::Line"), 0);
    EXPECT_NE(CZuCvRecord::IsDimTypeLine("BaseModule::Dimension::LineX"), 0);
    EXPECT_NE(CZuCvRecord::IsDimTypeLine("BaseModule::Dimension::Arc"), 0);
    EXPECT_EQ(CZuCvRecord::IsDimTypeLine(nullptr), 1);
    EXPECT_EQ(CZuCvRecord::IsDimTypeBallLeader("BaseModule::Dimension::BallLeader"), 0);
    EXPECT_EQ(CZuCvRecord::IsNodeTypeSheetDisp("BaseModule::Figure::SheetDispNode::"), 0);
    // This one has the opposite sense: 0 means no application node. The 28 is the length of
    // "BaseModule::Group::AppNode::", the offset at which "Mine" begins.
    EXPECT_EQ(CZuCvRecord::IsNodeTypeApp("BaseModule::Group::AppNode::Mine"), 28);
    EXPECT_EQ(CZuCvRecord::IsNodeTypeApp("BaseModule::Union::AppNode::"), 0);
    EXPECT_EQ(CZuCvRecord::IsNodeTypeApp(nullptr), 0);
    // A reserved prefix gives its kind from 1 to 5 and an ordinary name gives 0. The prefix must
    // stand at the start, so "A$$CONTOUR$$" is ordinary; the samples mix upper and lower case.
    const struct {
        const char* name;
        int kind;
    } reserved[] = {{"$$Contour$$A", 1}, {"$$raster$$", 2}, {"$$ATRU$$x", 3}, {"$$atrf$$", 4},
                    {"$$ATRS$$", 5},     {"A$$CONTOUR$$", 0}, {"普通の名前", 0}};
    for (const auto& r : reserved) EXPECT_EQ(CZuCvRecord::IsValidDtNodeName(r.name), r.kind) << r.name;

    CZuCvRecord rec;
    rec.SetEtype(kEtypeNode);
    rec.SetDtNode("BaseModule::Group::名前");
    // Preset so that the failing call below can be told from one that empties the string: with
    // nothing behind the prefix the function returns 0 and leaves the output alone.
    CString out = "unchanged";
    EXPECT_EQ(rec.GetDtNodeName(out), 1);
    EXPECT_EQ(out.str(), "名前");
    rec.SetDtNode("BaseModule::Group::");
    out = "unchanged";
    EXPECT_EQ(rec.GetDtNodeName(out), 0);
    EXPECT_EQ(out.str(), "unchanged");
}

TEST(ZuCvRecord, DesignAttributeAndIdentifier) {
    CZuCvRecord rec = Line();
    EXPECT_EQ(rec.GetDesignAttr(nullptr, nullptr, nullptr, nullptr), 0);
    // Text that does not parse as a GUID stores nothing, so the attribute stays absent instead of
    // being half filled.
    rec.SetDesignAttr("not a guid", 1.5, 9, 2);
    EXPECT_EQ(rec.HasDesignAttr(), 0);
    rec.SetDesignAttr("0123abcd-4567-89ab-cdef-0123456789ab", 1.5, 9, 2);
    ASSERT_EQ(rec.HasDesignAttr(), 1);
    const auto* raw = static_cast<const std::uint8_t*>(rec.GetCarrowbyData("CZuCvDesignAttrSubEntityProc"));
    EXPECT_EQ(rec.GetCarrowbyDataSize("CZuCvDesignAttrSubEntityProc"), 48u);
    // The entry starts with a 16-bit number, low byte first: 0x10 and 0x27 give 0x2710, or 10000.
    // The GUID follows at byte 4.
    EXPECT_EQ(raw[0] | raw[1] << 8, 10000);
    EXPECT_EQ(raw[4], 0xcd);  // the GUID as its 16-byte structure: Data1 little-endian
    CString guid;
    double value = 0;
    unsigned long id = 0;
    unsigned short word = 0;
    EXPECT_EQ(rec.GetDesignAttr(&guid, &value, &id, &word), 1);
    EXPECT_EQ(guid.str(), "0123abcd-4567-89ab-cdef-0123456789ab");
    // Exact comparison is fine here, as 1.5 has an exact binary form and is stored unchanged.
    EXPECT_EQ(value, 1.5);
    EXPECT_EQ(id, 9u);
    EXPECT_EQ(word, 2);
    rec.ClearDesignAttr();
    EXPECT_EQ(rec.HasDesignAttr(), 0);

    // Same place, same second: the same identifier while no record holds it.
    CZuCvFig fig;
    CZuCvRecord a = Line(), b = Line();
    // The start values differ so that the loop runs at least once. A try fails when the clock
    // moves to the next second between the two calls, hence the repeats.
    std::uint32_t ida = 0, idb = 1;
    for (int tries = 0; tries < 3 && ida != idb; ++tries) {
        ida = CZuCvRecord::CreateRecUniqueID(fig.GetDtbCtrl(), &a);
        idb = CZuCvRecord::CreateRecUniqueID(fig.GetDtbCtrl(), &b);
    }
    EXPECT_EQ(ida, idb);
}

// An identifier that a record of another database of the figure holds already is not
// given again, though the text it is made from is the same.
TEST(ZuCvRecord, UniqueIdentifierIsNotOneAnotherRecordHolds) {
    CZuCvFig fig;
    CQoDtbCtrl* ctrl = fig.GetDtbCtrl();
    const int standard = ctrl->FindName("STANDARD DTB");
    ASSERT_GE(standard, 0);
    ASSERT_GE(ctrl->Create("OTHER DTB"), 0);
    const int other = ctrl->FindName("OTHER DTB");
    ASSERT_GE(other, 0);
    CZuCvRecord rec = Line();
    ASSERT_GT(ctrl->Write(standard, &rec), 0);
    CZuCvRecord holder = Line();
    // Write returns the element number, which is needed later to read the holder back from its
    // database.
    const long held = ctrl->Write(other, &holder);
    ASSERT_GT(held, 0);
    // Within one second the record's text stays the same: the database that grows is
    // another one.
    for (int tries = 0; tries < 3; ++tries) {
        const std::time_t before = std::time(nullptr);
        const std::uint32_t first = CZuCvRecord::CreateRecUniqueID(ctrl, &rec);
        // Read again on every try, so that the update works on the holder as it is stored now,
        // with its place in the database.
        ASSERT_GE(ctrl->Read(other, static_cast<std::uint32_t>(held), &holder), 0);
        // The third value of the design attribute is where an identifier is held; after the
        // update, first is taken.
        holder.SetDesignAttr("0123abcd-4567-89ab-cdef-0123456789ab", 1.0, first, 0);
        ASSERT_GT(ctrl->Update(holder), 0);
        const std::uint32_t second = CZuCvRecord::CreateRecUniqueID(ctrl, &rec);
        // If the second has changed, the text has changed too, and a different identifier would
        // prove nothing. Such a try is dropped.
        if (std::time(nullptr) != before) continue;
        EXPECT_NE(second, first);
        return;
    }
    FAIL() << "every try crossed a second";
}

TEST(ZuCvRecord, ConverterDataThroughTheFigureFile) {
    platform::files::TestFolder folder("zucv-record");
    const std::string path = folder.path() + "/record.qvx";
    CarrowbyData stored{};
    {
        // The inner scope ends the first figure before the second one loads, so what is read back
        // can come only from the file.
        CZuCvFig fig;
        const int dtb = fig.GetDtbCtrl()->FindName("STANDARD DTB");
        CZuCvRecord rec = Line();
        rec.InitZuCvBaseInfo();
        rec.SetZuCvDataType(3);
        ZuCvNodeData node{};
        node.Word[0] = 0x1234;
        rec.SetNodeData(&node);
        rec.SetZuCvUserData("abc", 4);
        // Snapshot of the 48 data bytes as they stand before writing, compared byte for byte after
        // loading.
        rec.GetZuCvBaseRecData(&stored);
        ASSERT_GT(fig.GetDtbCtrl()->Write(dtb, &rec), 0);
        ASSERT_EQ(fig.Save(path.c_str(), 0, nullptr), 1);
    }
    CZuCvFig back;
    ASSERT_EQ(back.Load(path.c_str(), 0, 1), 1);
    CZuCvRecord rec;
    // The line was the first element written to this database, so it is read back as element 1.
    ASSERT_GE(back.GetDtbCtrl()->Read(back.GetDtbCtrl()->FindName("STANDARD DTB"), 1, &rec), 0);
    CarrowbyData read{};
    ASSERT_EQ(rec.GetZuCvBaseRecData(&read), 1);
    EXPECT_EQ(std::memcmp(&read, &stored, sizeof read), 0);
    EXPECT_STREQ(static_cast<const char*>(rec.GetZuCvUserData(nullptr)), "abc");
    // A view sees the same bytes.
    CZuCvRecord view = CZuCvRecord::View(rec);
    // Equal addresses mean the view uses the storage of rec and owns no copy, so rec must outlive
    // it.
    EXPECT_EQ(view.GetNodeData(), rec.GetNodeData());
}

}  // namespace

namespace {

TEST(ZuCvRecordLinks, LayerSeenThroughUnionsAndNeighbours) {
    CZuCvFig fig;
    CQoDtbCtrl* ctrl = fig.GetDtbCtrl();
    const int dtb = ctrl->FindName("STANDARD DTB");
    std::uint32_t outer = 0, middle = 0, inner = 0;
    // Three unions nest around two lines. Each Begin opens inside the one before, so they are
    // closed in reverse order, innermost first.
    const int o = ctrl->WriteUnionNodeBegin(dtb, 7, "外", 0, 0, 0, &outer);
    const int m = ctrl->WriteUnionNodeBegin(dtb, 0xFFFF, "中", 0, 0, 0, &middle);
    const int i = ctrl->WriteUnionNodeBegin(dtb, 3, "内", 0, 0, 0, &inner);
    CZuCvRecord a = Line(), b = Line();
    a.SetLayNo(1);
    const long first = ctrl->Write(dtb, &a);
    const long second = ctrl->Write(dtb, &b);
    ctrl->WriteNodeEnd(dtb, i);
    ctrl->WriteNodeEnd(dtb, m);
    ctrl->WriteNodeEnd(dtb, o);
    ASSERT_GT(first, 0);
    CZuCvRecord rec;
    ASSERT_GE(ctrl->Read(dtb, static_cast<std::uint32_t>(first), &rec), 0);
    // The climb does not stop at the first layer it meets: the 7 outside wins over the inner
    // union's 3 and the line's own 1.
    EXPECT_EQ(rec.GetLookLayNo(&fig), 7u);  // the outermost union with a layer
    EXPECT_EQ(rec.GetElemNext(), static_cast<std::uint32_t>(second));
    CZuCvRecord next;
    ASSERT_GE(ctrl->Read(dtb, static_cast<std::uint32_t>(second), &next), 0);
    EXPECT_EQ(next.GetElemPrevious(), static_cast<std::uint32_t>(first));
    // A first child stores its father in the previous link. GetElemPrevious must tell the two
    // apart and answer 0, or a caller walking backwards would step up into the union.
    EXPECT_EQ(rec.GetElemPrevious(), 0u);  // the previous link is the father
    EXPECT_EQ(rec.IsZuCvChildParNodeRec(), 0);
    CZuCvRecord top;
    ASSERT_GE(ctrl->Read(dtb, outer, &top), 0);
    EXPECT_EQ(top.GetLookLayNo(&fig), 7u);
    EXPECT_EQ(Line().GetLookLayNo(nullptr), 0u);
}

TEST(ZuCvRecordLinks, RenamingTheEntityProcessKeepsItsBytes) {
    CZuCvRecord rec = Line();
    // With no entity process there is nothing to rename: the call returns 0 and does not add one.
    EXPECT_EQ(rec.ChangeProcName("CNew"), 0);
    const char bytes[] = "abcdef";
    rec.SetZuCvEntityProc("COld", bytes, sizeof bytes);
    EXPECT_NE(rec.ChangeProcName("CNew"), 0);
    EXPECT_STREQ(rec.GetEntityProcName(), "CNew");
    std::uint32_t size = 0;
    // The data is looked up under the new name, which shows that the entry itself was renamed. The
    // size of 7 includes the terminating zero.
    EXPECT_STREQ(static_cast<const char*>(rec.GetExAttr("CNew", &size)), "abcdef");
    EXPECT_EQ(size, sizeof bytes);
}

TEST(ZuCvRecordStyles, MatchingTextsToCharacterStyles) {
    CZuCvFig fig;
    // Fills the style table; the lookups by name below depend on it.
    fig.GetZuCvCharStyleCtrl()->InitZuCvCharStyle();
    CZuCvCharStyle* five = fig.GetZuCvCharStyleCtrl()->GetStyle("文字高[5.0]");
    ASSERT_NE(five, nullptr);
    ChrInfo text{};
    five->GetChrInfo(&text, 0);
    unsigned short number = five->GetStyleNo();
    // Within the tolerance the text keeps its style; a real difference drops it.
    text.Height += 1e-9;
    EXPECT_EQ(CZuCvRecord::JustCharStyleNo(&fig, &text, &number), 0);
    EXPECT_EQ(number, five->GetStyleNo());
    // A return of 1 means that the text has no style, and the number is reset to 0. A height of
    // 6.0 instead of 5.0 is far beyond the tolerance.
    text.Height = 6.0;
    EXPECT_EQ(CZuCvRecord::JustCharStyleNo(&fig, &text, &number), 1);
    EXPECT_EQ(number, 0);
    EXPECT_EQ(CZuCvRecord::JustCharStyleNo(&fig, &text, &number), 1);  // no style: 1
    // Without a figure there are no styles to compare with, so the call returns 0 and changes
    // nothing.
    EXPECT_EQ(CZuCvRecord::JustCharStyleNo(nullptr, &text, &number), 0);

    // Height 5.0 and width 2.5: the 5.0 style; a height no sized style has: the free one
    // (it uses none of the compared properties and scores 0).
    text.Height = 5.0;
    EXPECT_EQ(CZuCvRecord::GetMatchCharStyleNo(&fig, &text), five->GetStyleNo());
    text.Height = 4.0;
    EXPECT_EQ(CZuCvRecord::GetMatchCharStyleNo(&fig, &text),
              fig.GetZuCvCharStyleCtrl()->GetStyle("文字高[ﾌﾘｰ]")->GetStyleNo());
    // Without the free style every style differs.
    fig.GetZuCvCharStyleCtrl()->Remove(8);
    // -1 says that the styles were searched and none matched, while a null figure gives 0.
    EXPECT_EQ(CZuCvRecord::GetMatchCharStyleNo(&fig, &text), -1);
    EXPECT_EQ(CZuCvRecord::GetMatchCharStyleNo(nullptr, &text), 0);
}

}  // namespace

namespace {

// The element numbers of a node's child chain.
std::vector<std::uint32_t> Children(CQoDtbCtrl* ctrl, int dtb, std::uint32_t node) {
    // Stays empty if the node cannot be read; if a child cannot be read, the numbers found so far
    // are returned.
    std::vector<std::uint32_t> out;
    CZuCvRecord rec;
    if (ctrl->Read(dtb, node, &rec) < 0) return out;
    // The limit of 100 ends the walk if a damaged chain leads back to live children already
    // listed.
    for (std::uint32_t child = rec.GetLinkChild(); child != 0 && out.size() < 100;) {
        CZuCvRecord c;
        if (ctrl->Read(dtb, child, &c) < 0) break;
        // A deleted record is left out, but its next link is still followed, since live children
        // may stand behind it.
        if (!c.IsDelete()) out.push_back(child);
        child = c.GetLinkNext();
    }
    return out;
}

TEST(ZuCvRecordLinks, ReleasingANodeKeepsItsChildrenInItsPlace) {
    CZuCvFig fig;
    CQoDtbCtrl* ctrl = fig.GetDtbCtrl();
    const int dtb = ctrl->FindName("STANDARD DTB");
    std::uint32_t group = 0, node = 0;
    const int g = ctrl->WriteNodeBegin(dtb, "BaseModule::Group::", 0, &group);
    // x and y stand on either side of the inner node, so the release has to join the chain both
    // before and behind the children it moves up.
    CZuCvRecord x = Line();
    const auto nx = static_cast<std::uint32_t>(ctrl->Write(dtb, &x));
    const int n = ctrl->WriteNodeBegin(dtb, "BaseModule::Group::", 0, &node);
    CZuCvRecord c1 = Line(), c2 = Line();
    const auto n1 = static_cast<std::uint32_t>(ctrl->Write(dtb, &c1));
    const auto n2 = static_cast<std::uint32_t>(ctrl->Write(dtb, &c2));
    ctrl->WriteNodeEnd(dtb, n);
    CZuCvRecord y = Line();
    const auto ny = static_cast<std::uint32_t>(ctrl->Write(dtb, &y));
    ctrl->WriteNodeEnd(dtb, g);
    ASSERT_EQ(Children(ctrl, dtb, group), (std::vector<std::uint32_t>{nx, node, ny}));

    CZuCvRecord rec;
    ASSERT_GE(ctrl->Read(dtb, node, &rec), 0);
    // Only the one bit is added, so the other conditions survive. While it is set the release is
    // refused with 0; clearing the same bit allows it.
    rec.SetCondition(rec.GetCondition() | kElemNoUngroup);
    EXPECT_EQ(rec.ZuCvLinkRelease(), 0);
    rec.SetCondition(rec.GetCondition() & ~kElemNoUngroup);
    EXPECT_EQ(rec.ZuCvLinkRelease(), 1);
    // The inner node's place is taken by its own children in their old order, between x and y.
    EXPECT_EQ(Children(ctrl, dtb, group), (std::vector<std::uint32_t>{nx, n1, n2, ny}));
    CZuCvRecord gone;
    // The released node may be unreadable or still readable but marked deleted; either counts as
    // gone.
    EXPECT_TRUE(ctrl->Read(dtb, node, &gone) < 0 || gone.IsDelete());
}

}  // namespace
