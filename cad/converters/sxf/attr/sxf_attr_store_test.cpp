/*
 * Pins the stored byte form of the SXF tags and checks how tags and headers travel through element
 * records and a drawing. Hex, Store and Load convert between readable hex text, bytes and tags, so
 * the expected layouts are written out by hand instead of being taken from the writer. The
 * SxfAttrDrawing fixture supplies a drawing with its element database; its tests write tagged
 * records there and read them back singly or through Build. A changed byte expectation means that
 * data stored earlier may no longer load.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "cad/converters/sxf/attr/sxf_attr_tags.h"
#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/dtb/extra_data.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/figure/qo_fig.h"
#include "platform/mfc/archive.h"
#include "platform/mfc/exceptions.h"
#include "platform/mfc/file.h"

namespace {

// Expects two hex digits per byte, with blanks or newlines only between bytes: "0e 40" becomes
// 0x0e, 0x40. A lone digit would swallow the character after it.
std::vector<std::uint8_t> Hex(const char* text) {
    std::vector<std::uint8_t> out;
    for (const char* p = text; *p != '\0';) {
        if (*p == ' ' || *p == '\n') {
            ++p;
            continue;
        }
        out.push_back(static_cast<std::uint8_t>(std::strtoul(std::string(p, 2).c_str(), nullptr, 16)));
        p += 2;
    }
    return out;
}

std::vector<std::uint8_t> Store(CObject& tag) {
    CMemFile file(1024);
    {
        CArchive ar(&file, CArchive::store);
        // Calling Serialize directly puts no class identification in front, so the bytes begin
        // with the tag's own marker, as they do in a record entry.
        tag.Serialize(ar);
        ar.Close();
    }
    // The length is read after Close has flushed the archive into the file and before Detach hands
    // the buffer over. The detached buffer belongs to this function, which frees it after copying.
    const auto n = static_cast<std::size_t>(file.GetLength());
    std::uint8_t* bytes = file.Detach();
    std::vector<std::uint8_t> out(bytes, bytes + n);
    std::free(bytes);
    return out;
}

// The file reads straight from bytes, which is this function's own copy and outlives the archive.
// Archive exceptions pass through to the caller, which the damage test depends on.
void Load(CObject& tag, std::vector<std::uint8_t> bytes) {
    CMemFile file(bytes.data(), static_cast<unsigned>(bytes.size()));
    CArchive ar(&file, CArchive::load);
    tag.Serialize(ar);
}

// "@QoSxfAttrTag@", schema 1, mark 5, "A", "LEN", "m", "10".
const char kAttrBytes[] =
    "0e 40 51 6f 53 78 66 41 74 74 72 54 61 67 40  01 00 00 00  05 00 00 00"
    " 01 41  03 4c 45 4e  01 6d  02 31 30";

TEST(SxfAttrStore, TagsArchiveAsTheirFixtures) {
    CQoSxfAttrTag attr;
    attr.SetMark(5);
    attr.SetAttributes("A", "LEN", "m");
    attr.SetValue("10");
    // A string is a length byte and its characters, so 0e announces the 14 characters of
    // "@QoSxfAttrTag@". Integers take four bytes, low byte first: mark 5 is 05 00 00 00.
    EXPECT_EQ(Store(attr), Hex(kAttrBytes));

    // A figure of kind 0 with one set holding that attribute and one target set holding
    // one target: each list a count and its objects with their class (a new class by
    // name, the same class later by its index), then the embedded empty attribute.
    CQoSxfFigureTag fig;
    fig.SetAttributes("7", "F");
    auto* set = new CQoSxfAttributeSetTag;
    set->SetAttributes("S", "1", "D");
    set->SetID("3");
    // The set gets a heap copy, since tag lists delete their entries and attr is a local that is
    // used again below.
    set->Add(new CQoSxfAttrTag(attr));
    fig.Add(set);
    auto* targets = new CQoSxfTargetSetTag;
    targets->SetAttributes("T", "1", "D");
    auto* target = new CQoSxfTargetTag;
    target->SetAttributes("9", "M");
    targets->Add(target);
    fig.Add(targets);
    // List counts take two bytes. A new class is ff ff, a two-byte schema and a two-byte name
    // length, so 15 00 announces the 21 characters of CQoSxfAttributeSetTag. The set's id follows
    // its children, which is why "3" comes after the attribute bytes. The last attribute has no
    // class in front because the figure serializes it directly.
    const std::string figure = std::string(
        "10 40 51 6f 53 78 66 46 69 67 75 72 65 54 61 67 40  01 00 00 00"  // "@QoSxfFigureTag@" 1
        " 00 00 00 00  01 37  01 46"                                       // kind 0, "7", "F"
        " 01 00  ff ff 00 00 15 00"                                        // one set, new class
        " 43 51 6f 53 78 66 41 74 74 72 69 62 75 74 65 53 65 74 54 61 67"  // CQoSxfAttributeSetTag
        " 16 40 51 6f 53 78 66 41 74 74 72 69 62 75 74 65 53 65 74 54 61 67 40  02 00 00 00"
        " 01 53  01 31  01 44"                                              // "S", "1", "D"
        " 01 00  ff ff 00 00 0d 00 43 51 6f 53 78 66 41 74 74 72 54 61 67 ") +  // CQoSxfAttrTag
        kAttrBytes +
        " 01 33"                                                            // id "3"
        " 01 00  ff ff 00 00 12 00"                                        // one target set
        " 43 51 6f 53 78 66 54 61 72 67 65 74 53 65 74 54 61 67"          // CQoSxfTargetSetTag
        " 13 40 51 6f 53 78 66 54 61 72 67 65 74 53 65 74 54 61 67 40  01 00 00 00"
        " 01 54  01 31  01 44"
        " 01 00  ff ff 00 00 0f 00 43 51 6f 53 78 66 54 61 72 67 65 74 54 61 67"  // CQoSxfTargetTag
        " 10 40 51 6f 53 78 66 54 61 72 67 65 74 54 61 67 40  01 00 00 00"
        " 00 00 00 00  01 39  01 4d"                                        // mark 0, "9", "M"
        " 0e 40 51 6f 53 78 66 41 74 74 72 54 61 67 40  01 00 00 00  00 00 00 00 00 00 00 00";
    EXPECT_EQ(Store(fig), Hex(figure.c_str()));
    CQoSxfFigureTag back;
    // Loads the hand-written bytes, not the output of Store, so a mistake made alike in writer and
    // reader cannot cancel out.
    Load(back, Hex(figure.c_str()));
    EXPECT_TRUE(back == fig);

    // An empty group of depth 2, and a root without figures.
    CQoSxfAttrGroupTag group;
    group.SetAttributes("g");
    group.SetDepth(2);
    // The depth comes after the child list: 00 00 is the empty count, 02 00 00 00 the depth.
    EXPECT_EQ(Store(group), Hex("13 40 51 6f 53 78 66 41 74 74 72 47 72 6f 75 70 54 61 67 40  01 00 00 00"
                                " 01 67  00 00  02 00 00 00"));
    CQoSxfAttributeXMLTag root;
    root.SetAttributes("", "d", "s", "a");
    // The version was passed as an empty string, yet 03 33 2e 30 is "3.0": an empty version is
    // stored as that default.
    EXPECT_EQ(Store(root), Hex("16 40 51 6f 53 78 66 41 74 74 72 69 62 75 74 65 58 4d 4c 54 61 67 40  01 00 00 00"
                               " 03 33 2e 30  01 64  01 73  01 61  00 00"));

    // A schema-1 set has no id.
    CQoSxfAttributeSetTag old;
    // These bytes end at the child count. The reader asks for the id from schema 2 on; reading it
    // here would run past the end.
    Load(old, Hex("16 40 51 6f 53 78 66 41 74 74 72 69 62 75 74 65 53 65 74 54 61 67 40  01 00 00 00"
                  " 01 53 01 31 01 44 00 00"));
    EXPECT_STREQ(old.GetName(), "S");
    EXPECT_TRUE(old.GetID().IsEmpty());
}

TEST(SxfAttrStore, DamagedBytesRaiseTheArchiveErrors) {
    CQoSxfAttrTag attr;
    std::vector<std::uint8_t> wrongMarker = Hex(kAttrBytes);
    // Byte 0 is the marker's length, so byte 1 is its first character; the string still reads well
    // and only the comparison fails.
    wrongMarker[1] = '#';
    std::vector<std::uint8_t> schema2 = Hex(kAttrBytes);
    // Byte 15 follows the length byte and the 14 marker characters, which makes it the low byte of
    // the schema. Attribute tags accept schema 1 alone.
    schema2[15] = 2;
    std::vector<std::uint8_t> cut = Hex(kAttrBytes);
    // Cuts off the value "10" but leaves its length byte, so the archive runs out in the middle of
    // a string.
    cut.resize(cut.size() - 2);
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
        int cause;
    } cases[] = {
        {"marker", wrongMarker, CArchiveException::badIndex},
        {"schema", schema2, CArchiveException::badSchema},
        {"truncated", cut, CArchiveException::endOfFile},
    };
    for (auto& c : cases) {
        try {
            Load(attr, c.bytes);
            // Reached only when Load returns without throwing; otherwise a missing exception would
            // pass unnoticed.
            ADD_FAILURE() << c.what;
        } catch (const CArchiveException& e) {
            EXPECT_EQ(e.m_cause, c.cause) << c.what;
        }
    }
    // A list entry of another class, and one object handed to a list twice.
    CQoSxfAttributeSetTag set;
    const std::string head =
        "16 40 51 6f 53 78 66 41 74 74 72 69 62 75 74 65 53 65 74 54 61 67 40  02 00 00 00 01 53 01 31 01 44";
    // The list entry names CObArray, a real class that does not derive from the tag base class.
    EXPECT_THROW(Load(set, Hex((head + " 01 00 ff ff 00 00 08 00 43 4f 62 41 72 72 61 79 00 00").c_str())),
                 CArchiveException);
    // The same set is loaded again after the failed attempt, which works because LoadScope's
    // destructor took the set off its records during the throw. In the second entry, 02 00 refers
    // back to the attribute just read, index 1 being its class.
    Load(set, Hex((head + " 02 00 ff ff 00 00 0d 00 43 51 6f 53 78 66 41 74 74 72 54 61 67 " + kAttrBytes +
                   " 02 00 00").c_str()));
    ASSERT_EQ(set.GetChildren().GetSize(), 2);
    EXPECT_NE(set.GetChildren().GetAt(0), nullptr);
    // The repeated reference becomes null but keeps its place in the list, so the count stays 2.
    // Holding the pointer twice would delete the attribute twice.
    EXPECT_EQ(set.GetChildren().GetAt(1), nullptr);
}

// Each test gets a new drawing, so records written by one are not seen by another. no is looked up
// in SetUp and names the database the tests write to.
class SxfAttrDrawing : public ::testing::Test {
protected:
    void SetUp() override { no = Ctrl()->FindName("STANDARD DTB"); }
    CQoDtbCtrl* Ctrl() { return fig.GetDtbCtrl(); }
    // A record carrying a figure tag with the id.
    std::uint32_t Tagged(const char* id, bool node = false) {
        CQoDtbRecord rec;
        if (node) {
            rec.SetEtype(kEtypeNode);
            rec.SetDtNode("BaseModule::Group::G");
        } else {
            const DPoint p{1, 2};
            rec.SetEtype(kEtypePoint);
            rec.SetDtPoint(&p);
        }
        CQoSxfFigureTag tag;
        tag.SetAttributes(id, "F");
        // The tag has to be on the record before Write stores it. EXPECT is used because the
        // ASSERT forms cannot stand in a function that returns a value.
        EXPECT_NE(tag.SetRecordSubExAttr(&rec, nullptr), 0);
        // The element number given by Write is what the tests later compare with a tag's bound
        // element number.
        return static_cast<std::uint32_t>(Ctrl()->Write(no, rec));
    }
    CQoFig fig{-1, DefaultFigServices()};
    int no = -1;
};

CQoDtbRecord PointAtOrigin() {
    CQoDtbRecord rec;
    const DPoint p{0, 0};
    rec.SetEtype(kEtypePoint);
    rec.SetDtPoint(&p);
    return rec;
}

TEST_F(SxfAttrDrawing, TagsOnRecordsReadBackAndBind) {
    CQoDtbRecord rec = PointAtOrigin();
    CQoSxfFigureTag tag;
    tag.SetAttributes("4", "F");
    ASSERT_NE(tag.SetRecordSubExAttr(&rec, nullptr), 0);
    const auto n = static_cast<std::uint32_t>(Ctrl()->Write(no, rec));
    CQoDtbRecord read;
    ASSERT_GE(Ctrl()->Read(no, n, &read), 0);
    CQoSxfFigureTag back;
    ASSERT_EQ(back.GetRecordSubExAttr(&read), 1);
    EXPECT_TRUE(back == tag);
    // The binding is taken from the record that was read, not from the stored bytes, which hold no
    // database or element number.
    EXPECT_EQ(back.GetBoundDtbNo(), no);
    EXPECT_EQ(back.GetBoundElemNo(), n);
    // A record without the entry leaves the tag re-initialised.
    CQoDtbRecord plain;
    plain.SetEtype(kEtypePoint);
    EXPECT_EQ(back.GetRecordSubExAttr(&plain), 0);
    EXPECT_TRUE(back.GetID().IsEmpty());
    // The tag is initialised before the null check, so a null record empties it too.
    EXPECT_EQ(back.GetRecordSubExAttr(nullptr), 0);
    EXPECT_EQ(back.SetRecordSubExAttr(nullptr, nullptr), 0);
}

// Any object goes under its own class name; the figure tag's entry is the one its reader
// looks for.
TEST(SxfAttrStore, ObjectsStoreUnderTheirClassName) {
    CQoDtbRecord rec = PointAtOrigin();
    CQoSxfFigureTag tag;
    tag.SetAttributes("7", "F");
    CQoSxfAttrTag attr;
    attr.SetAttribute("name", "value");
    ASSERT_NE(SetObjectSubExAttr(&rec, &tag), 0);
    // Both entries must live side by side on one record; the figure tag is read back below, after
    // the second was added.
    ASSERT_NE(SetObjectSubExAttr(&rec, &attr), 0);
    std::uint32_t size = 0;
    EXPECT_NE(rec.GetSubExAttr("CQoSxfAttrTag", &size), nullptr);
    EXPECT_GT(size, 0u);
    CQoSxfFigureTag back;
    ASSERT_EQ(back.GetRecordSubExAttr(&rec), 1);
    EXPECT_TRUE(back == tag);
    EXPECT_EQ(SetObjectSubExAttr(nullptr, &tag), 0);
    EXPECT_EQ(SetObjectSubExAttr(&rec, nullptr), 0);
}

TEST_F(SxfAttrDrawing, BuildFindsNestedTagsAndRenumbersDuplicates) {
    const std::uint32_t first = Tagged("1");
    // A group holding a group holding a tagged record, and a second tag "1" inside.
    std::uint32_t outer = 0, inner = 0;
    const int open1 = Ctrl()->WriteNodeBegin(no, 1, "BaseModule::Group::A", 0, &outer);
    const int open2 = Ctrl()->WriteNodeBegin(no, 1, "BaseModule::Group::B", 0, &inner);
    // Written while both groups are open, so the record lands in the inner one and Build must
    // descend two levels to find it. The groups are then closed from the inside out.
    const std::uint32_t deep = Tagged("1");
    Ctrl()->WriteNodeEnd(no, open2);
    Ctrl()->WriteNodeEnd(no, open1);
    // A deleted record and one with damaged tag bytes are passed over.
    const std::uint32_t gone = Tagged("8");
    Ctrl()->Delete(no, gone);
    CQoDtbRecord broken;
    broken.SetEtype(kEtypePoint);
    // 0x03 is a length byte, so this reads as the well-formed string "bad" and fails at the marker
    // comparison. The walk catches that error and goes on with the next record.
    const std::uint8_t junk[] = {0x03, 'b', 'a', 'd'};
    broken.SetSubExAttr(kSxfFigureTagEntry, junk, sizeof junk);
    Ctrl()->Write(no, broken);

    CQoSxfAttributeXMLTag keep;
    // Without renumbering, the second tag "1" goes to the duplicates and its record is not
    // rewritten. This build therefore has to run before the renumbering one, which changes the
    // drawing.
    ASSERT_EQ(keep.Build(Ctrl(), 0), 1);
    EXPECT_EQ(keep.GetFigureTagCount(), 1);
    EXPECT_EQ(keep.GetDuplicateCount(), 1);
    EXPECT_EQ(keep.Find("8"), nullptr);

    CQoSxfAttributeXMLTag fixed;
    ASSERT_EQ(fixed.Build(Ctrl(), 1), 1);
    ASSERT_EQ(fixed.GetFigureTagCount(), 2);
    // The tag met first keeps "1"; the nested one met later receives the new id "2".
    EXPECT_EQ(fixed.Find("1")->GetBoundElemNo(), first);
    ASSERT_NE(fixed.Find("2"), nullptr);
    EXPECT_EQ(fixed.Find("2")->GetBoundElemNo(), deep);
    // The record itself now carries the new id.
    CQoDtbRecord rec;
    // Read afresh from the database, since the tag held by the root would show the new id even if
    // the record had not been updated.
    ASSERT_GE(Ctrl()->Read(no, deep, &rec), 0);
    CQoSxfFigureTag stored;
    ASSERT_EQ(stored.GetRecordSubExAttr(&rec), 1);
    EXPECT_STREQ(stored.GetID(), "2");
    // A null database returns before the root is cleared, so this call does not discard the
    // earlier result.
    EXPECT_EQ(fixed.Build(nullptr, 1), 0);
}

TEST_F(SxfAttrDrawing, HeadersOnTheDrawing) {
    CObArray headers;
    auto* h = new CQoSxfAttrSetHeader;
    h->SetAttributes("N", "1", "D");
    h->SetID("1");
    headers.Add(h);
    // Storing only serializes the headers; the array and h still belong to the test, which
    // compares against h and frees them at the end.
    ASSERT_EQ(CQoSxfAttributeXMLTag::SetFigExtraData(&fig, headers), 1);
    CQoExtraData* block = fig.GetExtraDataCtrl()->GetData(kSxfAttrSetExtraData);
    ASSERT_NE(block, nullptr);
    // One header: count, new class "CQoSxfAttrSetHeader", its marker, schema and fields.
    const std::vector<std::uint8_t> want = Hex(
        "01 00 ff ff 00 00 13 00 43 51 6f 53 78 66 41 74 74 72 53 65 74 48 65 61 64 65 72"
        " 17 40 51 6f 53 78 66 41 74 74 72 53 65 74 48 65 61 64 65 72 54 61 67 40 01 00 00 00"
        " 01 4e 01 31 01 44 01 31");
    // The block is a bare list without a marker of its own, so it begins with the count. Its size
    // is asserted first to keep memcmp inside the block.
    ASSERT_EQ(block->GetSize(), want.size());
    EXPECT_EQ(std::memcmp(block->GetPtr(0), want.data(), want.size()), 0);
    CObArray back;
    ASSERT_EQ(CQoSxfAttributeXMLTag::GetFigExtraData(&fig, back), 1);
    ASSERT_EQ(back.GetSize(), 1);
    EXPECT_TRUE(*static_cast<CQoSxfAttrSetHeader*>(back.GetAt(0)) == *h);
    // Reading creates new header objects that the caller must delete.
    SxfDeleteTags(back);
    // An empty list stores nothing: the older block stays and still reads back.
    CObArray none;
    // An empty list returns before the block is looked up, which is why the older bytes survive.
    EXPECT_EQ(CQoSxfAttributeXMLTag::SetFigExtraData(&fig, none), 0);
    ASSERT_EQ(CQoSxfAttributeXMLTag::GetFigExtraData(&fig, back), 1);
    ASSERT_EQ(back.GetSize(), 1);
    EXPECT_TRUE(*static_cast<CQoSxfAttrSetHeader*>(back.GetAt(0)) == *h);
    SxfDeleteTags(back);
    EXPECT_EQ(CQoSxfAttributeXMLTag::GetFigExtraData(nullptr, back), 0);
    SxfDeleteTags(headers);
}

}  // namespace
