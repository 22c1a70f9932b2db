/*
 * Checks parameter items, operations, their controller and the argument block kept on a record,
 * from single setters up to runs on a drawing. The archive tests compare stored bytes with
 * hand-built fixtures that nest: the item's bytes are part of the operation, controller and
 * arrange fixtures, so a change in the item layout shows in all four. The ParamExec tests instead
 * write one line into a figure and read it back after operations have run on it. Operations and
 * controllers own what is put into their arrays, so objects made with new and added there are not
 * deleted by the tests.
 */
#include <gtest/gtest.h>

#include <string>

#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/figure/qo_fig.h"
#include "cad/kernel/edit/qo_param_op_ctrl.h"
#include "cad/kernel/edit/qo_param_op_rec.h"
#include "cad/kernel/edit/qo_param_prop_item.h"
#include "cad/kernel/edit/qo_prm_arg_proc.h"
#include "cad/kernel/util/num_string.h"
#include "platform/mfc/archive_testing.h"

namespace {

using platform::mfc::testing::ArchiveCause;
using platform::mfc::testing::Bytes;
using platform::mfc::testing::HexBytes;
using platform::mfc::testing::Load;
using platform::mfc::testing::Store;

// Joins the parts in the order given. An empty part adds nothing, which is how CtrlFixture leaves
// the id out.
Bytes Cat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

// An item of a stretch length: "長さ" as {A2_LN} = 2.5, choices a and b, limits 0 to 10.
CQoParamPropItem SampleItem() {
    CQoParamPropItem item;
    item.m_dwParamNo = 0x00010002;
    item.m_nParamCode = 61;
    // Anything but -1 will do here: the archive test has to see that a selection is written as it
    // stands and still comes back as -1.
    item.m_nSelIndex = 4;
    item.m_nEditorKind = QOPRM_EDIT_NUMBER;
    item.m_strTitle = "長さ";
    item.m_strKeyword = "{A2_LN}";
    // This also fills the text with "2.5" and sets the type to double, so neither is assigned
    // separately.
    item.SetValue(2.5);
    item.SetList("a\nb");
    item.SetLimit(0.0, 0, 0, 10.0);
    return item;
}

// The body after tag and version. %SEL% marks the place of the selection index, the one field that
// differs between an item as first written and the same item after a read.
const char* const kItemBody =
    "01000000 02000100 3d00 %SEL% 0b000000 00000000"
    " 04 92b782b3 07 7b41325f4c4e7d"
    " 04000000 00000000 0000000000000440"
    " 03 322e35 05000000 01000000 00"
    " 0200 0161 0162"
    " ffffffff ffffffff ffffffff ffffffff 00000000 00000000"
    " 01000000 0000000000000000 0000000000002440 00000000 00000000";

Bytes ItemFixture(const char* sel) {
    std::string body(kItemBody);
    // The 5 is the length of "%SEL%". If the placeholder were missing, find would give npos and
    // replace would throw std::out_of_range.
    body.replace(body.find("%SEL%"), 5, sel);
    return Cat({HexBytes("11 40516f506172616d50726f704974656d40 01000000"), HexBytes(body)});
}

// The class tag of a class first seen in an archive.
Bytes NewClass(const char* name) {
    // Follows the MFC layout: 0xFFFF, a schema word of 0, the length of the name as a word, then
    // the name without a terminator. Only the low byte of the length is filled in, so a name must
    // be shorter than 256 characters.
    const std::string n(name);
    Bytes out = {0xFF, 0xFF, 0x00, 0x00, static_cast<std::uint8_t>(n.size()), 0x00};
    out.insert(out.end(), n.begin(), n.end());
    return out;
}

TEST(ParamPropItem, ArchiveMatchesTheFixtureAndDropsTheSelection) {
    CQoParamPropItem item = SampleItem();
    EXPECT_EQ(Store([&](CArchive& ar) { item.Serialize(ar); }), ItemFixture("04000000"));

    CQoParamPropItem read;
    Load(ItemFixture("04000000"), [&](CArchive& ar) { read.Serialize(ar); });
    // The reader resets the selection although the bytes hold 4. Storing the item again therefore
    // gives ffffffff, and the larger fixtures use that form so that they survive a round trip
    // unchanged.
    EXPECT_EQ(read.m_nSelIndex, -1);
    EXPECT_EQ(read.m_strTitle.str(), "長さ");
    EXPECT_EQ(read.m_listChoice.GetCount(), 2);
    EXPECT_EQ(Store([&](CArchive& ar) { read.Serialize(ar); }), ItemFixture("ffffffff"));
}

TEST(ParamPropItem, DoubleTextFollowsTheNumberFormat) {
    // The text has six significant digits, so 1.234567 becomes 1.23457, and a whole number keeps
    // one decimal, as in 3.0. For 1e60 the text is empty, yet m_dValue still holds the exact
    // number.
    struct Case {
        double value;
        const char* text;
    } cases[] = {{2.5, "2.5"}, {3.0, "3.0"}, {1.234567, "1.23457"}, {1e60, ""}};
    for (const Case& c : cases) {
        CQoParamPropItem item;
        item.SetValue(c.value);
        EXPECT_EQ(item.m_strValue.str(), c.text) << c.value;
        EXPECT_EQ(item.m_dValue, c.value);
        EXPECT_EQ(item.m_nValueType, QOPRM_TYPE_DOUBLE);
    }
}

TEST(ParamPropItem, KeywordsListsAndFind) {
    CQoParamPropItem item;
    // An opening "{U" without the rest of the keyword does not count as a user keyword.
    item.m_strKeyword = "{U";
    EXPECT_FALSE(item.IsUserKeyword());
    ASSERT_EQ(item.SetValiable(QOPRM_TYPE_DOUBLE, "幅", "{U1}", "5"), 1);
    EXPECT_TRUE(item.IsUserKeyword());
    EXPECT_FALSE(item.IsActKeyword());
    EXPECT_EQ(item.m_dwFlags, QOPRM_ITEM_USER);
    // Type 6 is not accepted, and the call reports this with 0.
    EXPECT_EQ(item.SetValiable(6, "幅", "{U1}", "5"), 0);

    // The list ends at the first empty line, so of A, B, an empty line and C only A and B become
    // choices.
    item.SetList("A\nB\n\nC");
    ASSERT_EQ(item.m_listChoice.GetCount(), 2);
    EXPECT_EQ(item.m_listChoice.GetTail().str(), "B");

    CQoParamPropItem a;
    CQoParamPropItem b;
    CQoParamPropItem c;
    a.m_strKeyword = "{U2}";
    b.m_strKeyword = "{U1}";
    c.m_strKeyword = "{U1}";
    CQoParamPropArray array;
    array.Add(&a);
    array.Add(&b);
    array.Add(&c);
    // Two items carry {U1}. The search returns the first of them, index 1, which is b and not c.
    EXPECT_EQ(array.Find("{U1}"), 1);
    EXPECT_EQ(array.FindItem("{U1}"), &b);
    EXPECT_EQ(array.Find("{U3}"), -1);
}

TEST(ParamOpRec, ParameterCodesWriteTheirBlockFields) {
    CQoParamOpRec move;
    move.SetPrll(3.0, 4.0);
    // The setter fills only the end point, at offsets 24 and 32. The start at offset 8 stays zero,
    // so the distance is the end point itself.
    EXPECT_EQ(move.BlockGet<double>(8), 0.0);
    EXPECT_EQ(move.BlockGet<double>(24), 3.0);
    EXPECT_EQ(move.BlockGet<double>(32), 4.0);
    CQoParamPropItem* dx = move.GetParamItem(1);
    ASSERT_NE(dx, nullptr);
    dx->SetValue(7.0);
    // Extraction copies the value of the item into the block field that belongs to its code. Until
    // this call a changed item has no effect on the block.
    EXPECT_EQ(move.ExtractParameter(dx), 1);
    EXPECT_EQ(move.BlockGet<double>(24), 7.0);
    // A code without an item definition gives null, so callers must check the pointer before using
    // it.
    EXPECT_EQ(move.GetParamItem(46), nullptr);
    CQoParamPropItem* cx = move.GetParamItem(21);
    ASSERT_NE(cx, nullptr);
    EXPECT_EQ(move.ExtractParameter(cx), 0);  // a centre belongs to a rotation

    CQoParamOpRec zoom;
    zoom.SetZoom(DPoint{0, 0}, 1.0, 1);
    CQoParamPropItem sc;
    // Code 43 sets both scale factors, while code 44 sets only the first. After 2.0 through 43 the
    // block holds 2 and 2; after 3.0 through 44 it holds 3 and 2.
    sc.m_nParamCode = 43;
    sc.SetValue(2.0);
    ASSERT_EQ(zoom.ExtractParameter(&sc), 1);
    EXPECT_EQ(zoom.BlockGet<double>(24), 2.0);
    EXPECT_EQ(zoom.BlockGet<double>(32), 2.0);
    sc.m_nParamCode = 44;
    sc.SetValue(3.0);
    ASSERT_EQ(zoom.ExtractParameter(&sc), 1);
    EXPECT_EQ(zoom.BlockGet<double>(24), 3.0);
    EXPECT_EQ(zoom.BlockGet<double>(32), 2.0);

    CQoParamOpRec stretch;
    stretch.SetParm(DPoint{0, 0}, nullptr, 2);
    // Both codes write the same field at offset 8. Each stores its own number, 61.0 or 62.0, so
    // the second pass would fail if the first value were still there.
    for (int code : {61, 62}) {
        CQoParamPropItem v;
        v.m_nParamCode = static_cast<std::int16_t>(code);
        v.SetValue(code * 1.0);
        ASSERT_EQ(stretch.ExtractParameter(&v), 1);
        EXPECT_EQ(stretch.BlockGet<double>(8), code * 1.0);
    }
    // The low word of the number, 3, becomes the digit in the keyword {A3_BL}; the high word does
    // not appear in it.
    stretch.SetParamNo(0x12340003);
    CQoParamPropItem* bl = stretch.GetParamItem(69);
    ASSERT_NE(bl, nullptr);
    EXPECT_EQ(bl->m_strKeyword.str(), "{A3_BL}");
    EXPECT_TRUE(bl->IsRefItem());
    EXPECT_FALSE(bl->IsInputItem());
}

TEST(ParamOpRec, MarksCarryTheirLengthAndAreCheckedOnRead) {
    CQoParamOpRec op;
    op.SetParm(DPoint{1, 0}, nullptr, 2);
    op.SetParamNo(0x12340001);
    CDWordArray targets;
    targets.Add(10);
    targets.Add(11);
    op.SetData(targets);
    CDWordArray one;
    one.Add(0);
    CDWordArray three;
    for (std::uint32_t v : {1u, 2u, 5u}) three.Add(v);
    ASSERT_EQ(op.SetMoveTarget(10, &one), 1);
    ASSERT_EQ(op.SetMoveTarget(11, &three), 1);
    // Vertices can be set only for an entity that is already a target: 10 and 11 came in through
    // SetData, 12 did not.
    EXPECT_EQ(op.SetMoveTarget(12, &one), 0);

    ParamSubExData* a = CQoParamOpRec::CreateParamSubExData(&op, 10);
    ParamSubExData* b = CQoParamOpRec::CreateParamSubExData(&op, 11);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    // A mark takes 16 bytes plus 4 for each index: 16 + 4 * 1 = 20 for entity 10 and 16 + 4 * 3 =
    // 28 for entity 11.
    EXPECT_EQ(a->Length, 20u);
    EXPECT_EQ(a->Count, 1u);
    EXPECT_EQ(b->Length, 28u);
    EXPECT_EQ(b->Index[2], 5u);

    CQoDtbRecord rec;
    rec.SetSubExAttr(op.GetSubExAttrID(0), b, b->Length);
    CQoParamOpRec back;
    // The number must be set before reading, because the name under which the mark is looked up is
    // built from it.
    back.SetParamNo(op.GetParamNo());
    ASSERT_EQ(back.GetRecordSubExAttr(&rec), 1);
    EXPECT_EQ(back.GetKind(), QOPRM_OP_PARM);
    EXPECT_EQ(back.GetSubExAttrID(0).str(), "QoPrm::Rec::ID=0x12340001");
    // Index 0 gives the plain name; a higher index is appended as four digits.
    EXPECT_EQ(back.GetSubExAttrID(2).str(), "QoPrm::Rec::ID=0x12340001::0002");

    // A count that claims more indices than the entry holds is no mark.
    b->Count = 40;
    rec.SetSubExAttr(op.GetSubExAttrID(0), b, b->Length);
    EXPECT_EQ(back.GetRecordSubExAttr(&rec), 0);
    EXPECT_EQ(back.m_aTarget.GetSize(), 0);
    CQoParamOpRec::DestroyParamSubExData(a);
    CQoParamOpRec::DestroyParamSubExData(b);
}

Bytes OpRecFixture() {
    Bytes block(252, 0);
    block[0] = 1;     // a move
    // The double at offset 24 fills bytes 24 to 31 with the lowest byte first. With the other
    // seven at zero, 0x40 in the last byte gives 2.0.
    block[31] = 0x40; // end x = 2.0
    return Cat({HexBytes("0e 40516f506172616d4f7052656340 01000000 01003412"
                         " 0100 0a000000"),
                block,
                HexBytes("0100"), NewClass("CDWordArray"), HexBytes("0100 07000000"),
                HexBytes("0100"), NewClass("CQoParamPropItem"), ItemFixture("ffffffff")});
}

TEST(ParamOpRec, ArchiveMatchesTheFixture) {
    CQoParamOpRec op;
    op.SetPrll(2.0, 0.0);
    CDWordArray targets;
    targets.Add(10);
    op.SetData(targets);
    CDWordArray vertices;
    vertices.Add(7);
    op.SetMoveTarget(10, &vertices);
    CQoParamPropItem* item = new CQoParamPropItem(SampleItem());
    // Reading resets the selection, so it must be -1 before storing for the first and second
    // archives to be equal.
    item->m_nSelIndex = -1;
    op.AddPropItem(item);
    op.SetParamNo(0x12340001);
    item->m_dwParamNo = 0x00010002;  // as the fixture's item was written
    EXPECT_EQ(Store([&](CArchive& ar) { op.Serialize(ar); }), OpRecFixture());

    CQoParamOpRec read;
    Load(OpRecFixture(), [&](CArchive& ar) { read.Serialize(ar); });
    EXPECT_EQ(read.GetParamNo(), 0x12340001u);
    EXPECT_EQ(read.BlockGet<double>(24), 2.0);
    EXPECT_EQ(Store([&](CArchive& ar) { read.Serialize(ar); }), OpRecFixture());

    Bytes shortBlock = OpRecFixture();
    // The cut leaves 133 bytes. The block starts after 29 bytes and is 252 long, so the data ends
    // inside it, and running out of data there is reported as a bad index.
    shortBlock.resize(4 + 15 + 4 + 4 + 2 + 4 + 100);
    EXPECT_EQ(ArchiveCause([&] { Load(shortBlock, [&](CArchive& ar) { read.Serialize(ar); }); }),
              CArchiveException::badIndex);
}

TEST(ParamOpCtrl, NumbersNamesAndKeywords) {
    CQoParamOpCtrl ctrl;
    ctrl.SetId(0x1234);
    ctrl.Add(QOPRM_OP_PRLL);
    ctrl.Add(QOPRM_OP_PARM);
    // The id of the controller is the high word and a serial number counting from 1 is the low
    // word: 0x1234 and 1 give 0x12340001.
    EXPECT_EQ(ctrl.GetOpRec(0)->GetParamNo(), 0x12340001u);
    EXPECT_EQ(ctrl.GetOpRec(1)->GetParamNo(), 0x12340002u);
    EXPECT_EQ(ctrl.GetOpRec(1)->BlockGet<std::uint32_t>(56), 2u);

    CQoParamPropItem u1;
    u1.SetValiable(QOPRM_TYPE_DOUBLE, "幅", "{U1}", "5");
    CQoParamPropItem u3;
    u3.SetValiable(QOPRM_TYPE_DOUBLE, "高さ", "{U3}", "1");
    ASSERT_EQ(ctrl.AddUserParamItem(u1, 0), 0);
    ASSERT_EQ(ctrl.AddUserParamItem(u3, 0), 1);
    // The new name follows the highest number in use. {U1} and {U3} give {U4}; the gap at {U2} is
    // not filled.
    EXPECT_EQ(ctrl.CreateUserParamItemName().str(), "{U4}");
    // With 0 as the second argument a keyword already present is refused with -1. With 1 the item
    // found under that keyword is replaced and keeps its index, here 0.
    EXPECT_EQ(ctrl.AddUserParamItem(u1, 0), -1);
    u1.m_strValue = "6";
    EXPECT_EQ(ctrl.AddUserParamItem(u1, 1), 0);
    CQoParamPropItem act;
    act.m_strKeyword = "{A1_DX}";
    // Keywords of operation items, such as {A1_DX}, are not accepted as user variables.
    EXPECT_EQ(ctrl.AddUserParamItem(act, 0), -1);

    CString text("{U1}*2");
    ctrl.ReplaceKeyword(text);
    // The 6 shows that the replaced item is in use, since the first {U1} held 5. Replacement works
    // on text only; the arithmetic is done afterwards by CQoNumString.
    EXPECT_EQ(text.str(), "6*2");
    EXPECT_EQ(CQoNumString(text).GetDouble(), 12.0);
}

TEST(ParamOpCtrl, ReplacementFollowsTheMapOrder) {
    // {U2} (bucket 3) is replaced before {U1} (bucket 4): a value that names {U1} is
    // expanded in turn, but not the other way round.
    CMapStringToString map;
    map.SetAt("{U1}", "3");
    // Entered after {U1} on purpose of the check: the order of insertion plays no part. The text
    // goes from "{U2}" to "{U1}+1" and then to "3+1".
    map.SetAt("{U2}", "{U1}+1");
    CString text("{U2}");
    CQoParamOpCtrl::ReplaceKeyword(text, map);
    EXPECT_EQ(text.str(), "3+1");
}

// The id is the last field of the archive, so a version 1 fixture is the same sequence with its
// final two bytes left out.
Bytes CtrlFixture(const char* version, bool withId) {
    return Cat({HexBytes("0f 40516f506172616d4f704374726c40"), HexBytes(version),
                HexBytes("02 5031 02000000"),
                HexBytes("0000"),  // no operations
                HexBytes("0100"), NewClass("CQoParamPropItem"), ItemFixture("ffffffff"),
                HexBytes("0100 07 7b41325f4c4e7d"),
                withId ? HexBytes("3412") : Bytes{}});
}

TEST(ParamOpCtrl, ArchiveMatchesTheFixtureAndOldVersionsHaveNoId) {
    CQoParamOpCtrl ctrl;
    ctrl.SetId(0x1234);
    ctrl.m_strName = "P1";
    ctrl.m_dwNextSerial = 2;
    // Goes straight into the array, because AddUserParamItem turns down keywords of the {A1_DX}
    // kind.
    ctrl.m_aUserItem.Add(new CQoParamPropItem(SampleItem()));
    ctrl.m_aUserItem.GetAt(0)->m_nSelIndex = -1;
    ctrl.m_aDispOrder.Add("{A2_LN}");
    EXPECT_EQ(Store([&](CArchive& ar) { ctrl.Serialize(ar); }), CtrlFixture("02000000", true));

    CQoParamOpCtrl read;
    Load(CtrlFixture("02000000", true), [&](CArchive& ar) { read.Serialize(ar); });
    EXPECT_EQ(read.GetId(), 0x1234);
    EXPECT_EQ(Store([&](CArchive& ar) { read.Serialize(ar); }), CtrlFixture("02000000", true));
    CString v;
    // The keyword map is not stored as such. It is ready after the read, with the text of each
    // user item under its keyword.
    EXPECT_TRUE(read.m_mapKeyword.Lookup("{A2_LN}", v));
    EXPECT_EQ(v.str(), "2.5");

    // The same object is read a second time. Its id falls from 0x1234 to 0 and there is still one
    // user item, so a load replaces the earlier contents instead of adding to them.
    Load(CtrlFixture("01000000", false), [&](CArchive& ar) { read.Serialize(ar); });
    EXPECT_EQ(read.GetId(), 0);
    EXPECT_EQ(read.GetUserParamItemCount(), 1);
}

// A file may name one object twice (a reference to one read before), which would give
// it two owners and free it twice, or hold a null record, which nothing can use.
TEST(ParamOpCtrl, AnObjectNamedTwiceIsRefusedAndNullRecordsAreSkipped) {
    auto* rec = new CQoParamOpRec;
    auto* item = new CQoParamPropItem(SampleItem());
    rec->m_aItem.Add(item);
    CQoParamOpCtrl written;
    written.m_aOpRec.Add(rec);
    written.m_aOpRec.Add(rec);
    const Bytes sameRecord = Store([&](CArchive& ar) { written.Serialize(ar); });
    // Only one entry may remain once the bytes are taken, or the destructor of the controller
    // would free the record twice.
    written.m_aOpRec.RemoveAt(1);
    written.m_aUserItem.Add(item);  // also an item of the record
    const Bytes sharedItem = Store([&](CArchive& ar) { written.Serialize(ar); });
    // RemoveAll forgets the pointer without deleting the item, which leaves the record as its only
    // owner.
    written.m_aUserItem.RemoveAll();
    // The cast makes the null a single element. MFC pointer arrays also have an InsertAt that
    // takes another array, and a bare nullptr would fit both.
    written.m_aOpRec.InsertAt(0, static_cast<void*>(nullptr));
    const Bytes nullRecord = Store([&](CArchive& ar) { written.Serialize(ar); });

    for (const Bytes& bytes : {sameRecord, sharedItem}) {
        CQoParamOpCtrl read;
        EXPECT_EQ(ArchiveCause([&] { Load(bytes, [&](CArchive& ar) { read.Serialize(ar); }); }),
                  CArchiveException::badIndex);
    }
    CQoParamOpCtrl read;
    Load(nullRecord, [&](CArchive& ar) { read.Serialize(ar); });
    // Two entries were written and the null one is left out, so the real record moves up to index
    // 0 and still has its item.
    ASSERT_EQ(read.GetCount(), 1);
    EXPECT_EQ(read.GetOpRec(0)->m_aItem.GetSize(), 1);
}

Bytes ArrangeFixture() {
    return Cat({HexBytes("12 40506172616d417272616e67654461746140 01000000"),
                HexBytes("00 02 5031 0000000000000040 0000000000000000"), HexBytes("0100"),
                NewClass("CQoParamPropItem"), ItemFixture("ffffffff")});
}

TEST(ParamOpCtrl, ArrangeDataMatchesTheFixture) {
    CQoParamOpCtrl ctrl;
    ctrl.m_strName = "P1";
    ctrl.m_BasePoint = DPoint{2.0, 0.0};
    ctrl.m_aArrangeItem.Add(new CQoParamPropItem(SampleItem()));
    ctrl.m_aArrangeItem.GetAt(0)->m_nSelIndex = -1;
    EXPECT_EQ(Store([&](CArchive& ar) { ctrl.SerializeArrangeData(ar); }), ArrangeFixture());

    CQoParamOpCtrl read;
    // An item is present before the load. One item afterwards, not two, shows that loading clears
    // the array first.
    read.m_aArrangeItem.Add(new CQoParamPropItem);
    Load(ArrangeFixture(), [&](CArchive& ar) { read.SerializeArrangeData(ar); });
    EXPECT_EQ(read.m_aArrangeItem.GetSize(), 1);
    EXPECT_EQ(read.m_BasePoint.x, 2.0);
    EXPECT_EQ(Store([&](CArchive& ar) { read.SerializeArrangeData(ar); }), ArrangeFixture());
}

TEST(PrmArgEntitySubProc, MovesKeepTheBasePointOtherTransformsDropTheArguments) {
    CQoParamOpCtrl ctrl;
    ctrl.m_BasePoint = DPoint{1.0, 2.0};
    ctrl.m_aArrangeItem.Add(new CQoParamPropItem(SampleItem()));
    CQoDtbRecord rec;
    ASSERT_EQ(ctrl.SetSubExAttrArgData(&rec), 1);

    CQoPrmArgEntitySubProc proc;
    const DPoint move{5.0, 0.0};
    // The base point moves along with the record, from (1, 2) by (5, 0) to (6, 2), and the arrange
    // items are kept.
    EXPECT_EQ(proc.PrllRecord(&rec, &move), 1);
    CQoParamOpCtrl read;
    ASSERT_EQ(read.GetSubExAttrArgData(&rec), 1);
    EXPECT_EQ(read.m_BasePoint.x, 6.0);
    EXPECT_EQ(read.m_BasePoint.y, 2.0);
    EXPECT_EQ(read.m_aArrangeItem.GetSize(), 1);

    PrmArgData block{};
    const DPoint origin{0.0, 0.0};
    // The result is 1 whether or not the arguments are dropped, so only the later GetArgData calls
    // can tell the two cases apart.
    EXPECT_EQ(proc.RoteRecord(&rec, &origin, 0.0), 1);
    // Below the error distance a turn or a scale is none.
    EXPECT_EQ(proc.RoteRecord(&rec, &origin, 1e-7), 1);
    const DPoint nearly{1.0 + 1e-7, 1.0};
    EXPECT_EQ(proc.ZoomRecord(&rec, &origin, &nearly, 0), 1);
    const DPoint same{1.0, 1.0};
    EXPECT_EQ(proc.ZoomRecord(&rec, &origin, &same, 0), 1);
    EXPECT_EQ(CQoPrmArgEntitySubProc::GetArgData(&rec, &block), 1);
    EXPECT_EQ(proc.RoteRecord(&rec, &origin, 90.0), 1);
    EXPECT_EQ(CQoPrmArgEntitySubProc::GetArgData(&rec, &block), 0);

    // A block of an unknown version is no argument data: a move removes it and fails.
    block = PrmArgData{};
    // SetArgData turns only version 0 into 1. A 2 is stored as it stands, which is what makes an
    // unreadable block possible here.
    block.Version = 2;
    ASSERT_NE(CQoPrmArgEntitySubProc::SetArgData(&rec, &block), 0);
    EXPECT_EQ(CQoPrmArgEntitySubProc::GetArgData(&rec, &block), 0);
    EXPECT_EQ(proc.PrllRecord(&rec, &move), 0);
    // Whether the record has no extra data at all or merely no entry of this name, the expected
    // size is 0.
    EXPECT_EQ(rec.IsSubExAttrEmpty() ? 0u : rec.GetSubExAttrSize("CQoPrmArgEntitySubProc"), 0u);
}

TEST(ParamOpCtrl, ControllerTravelsOnARecord) {
    CQoParamOpCtrl ctrl;
    ctrl.SetId(0x0042);
    ctrl.Add(QOPRM_OP_ZOOM);
    CQoDtbRecord rec;
    EXPECT_EQ(CQoParamOpCtrl::HasSubExAttr(&rec), 0);
    ASSERT_EQ(ctrl.SetRecordSubExAttr(&rec), 1);
    EXPECT_EQ(CQoParamOpCtrl::HasSubExAttr(&rec), 1);
    CQoParamOpCtrl read;
    ASSERT_EQ(read.GetRecordSubExAttr(&rec), 1);
    ASSERT_EQ(read.GetCount(), 1);
    // The number of the operation is stored with it, so the id 0x0042 is still its high word after
    // the trip through the record.
    EXPECT_EQ(read.GetOpRec(0)->GetParamNo(), 0x00420001u);
    EXPECT_EQ(read.GetOpRec(0)->GetKind(), QOPRM_OP_ZOOM);
}

// Each archive: a wrong tag is a bad index, version 0 and a version past the newest a
// bad schema.
TEST(ParamArchives, TagAndVersionAreChecked) {
    struct Case {
        const char* name;
        Bytes bytes;
        // Each archive opens with a length byte and the tag, so the version stands at 1 plus the
        // tag length, for example 1 + 17 = 18 for the item.
        std::size_t versionAt;
        std::uint8_t newest;
        int load;  // 0 item, 1 operation, 2 controller, 3 arrange data
    } cases[] = {
        {"item", ItemFixture("ffffffff"), 18, 1, 0},
        {"operation", OpRecFixture(), 15, 1, 1},
        {"controller", CtrlFixture("02000000", true), 16, 2, 2},
        {"arrange", ArrangeFixture(), 19, 1, 3},
    };
    for (const Case& c : cases) {
        // Every call loads into new objects, so a failed load cannot affect the next one. A result
        // of -1 means that no archive exception was thrown.
        auto cause = [&](const Bytes& bytes) {
            return ArchiveCause([&] {
                Load(bytes, [&](CArchive& ar) {
                    CQoParamPropItem item;
                    CQoParamOpRec op;
                    CQoParamOpCtrl ctrl;
                    if (c.load == 0) item.Serialize(ar);
                    if (c.load == 1) op.Serialize(ar);
                    if (c.load == 2) ctrl.Serialize(ar);
                    if (c.load == 3) ctrl.SerializeArrangeData(ar);
                });
            });
        };
        EXPECT_EQ(cause(c.bytes), -1) << c.name;
        Bytes tag = c.bytes;
        // Byte 0 is the length of the tag, so byte 2 lies within its text. The length stays right
        // and only the comparison of the text can fail.
        tag[2] ^= 0x20;
        EXPECT_EQ(cause(tag), CArchiveException::badIndex) << c.name;
        Bytes v0 = c.bytes;
        v0[c.versionAt] = 0;
        EXPECT_EQ(cause(v0), CArchiveException::badSchema) << c.name;
        Bytes vNext = c.bytes;
        // Only the low byte of the version is changed; the other three are zero in every fixture,
        // so the new value is exactly newest + 1.
        vNext[c.versionAt] = static_cast<std::uint8_t>(c.newest + 1);
        EXPECT_EQ(cause(vNext), CArchiveException::badSchema) << c.name;
    }
}

}  // namespace

namespace {

// Gives each test a figure of its own with one line from (0, 0) to (1, 0), whose number is also
// the only entry in targets.
class ParamExec : public ::testing::Test {
protected:
    void SetUp() override {
        no = fig.GetDtbCtrl()->FindName("STANDARD DTB");
        // A fatal failure in SetUp keeps the test body from running, so the tests can use no and
        // dtb without checking them.
        ASSERT_GE(no, 0);
        dtb = fig.GetDtbCtrl()->GetPtr(no);
        CQoDtbRecord rec;
        rec.SetEtype(kEtypeLine);
        const DtLine l{{0, 0}, {1, 0}};
        rec.SetDtLine(&l);
        line = static_cast<std::uint32_t>(fig.GetDtbCtrl()->Write(no, rec));
        targets.Add(line);
    }
    // Returns a copy of the stored record. Changes made to it reach the drawing only through
    // Update, and a copy taken earlier does not show later operations.
    CQoDtbRecord Read() {
        CQoDtbRecord rec;
        fig.GetDtbCtrl()->Read(no, line, &rec);
        return rec;
    }

    CQoFig fig{-1, DefaultFigServices()};
    int no = -1;
    CQoDtb* dtb = nullptr;
    std::uint32_t line = 0;
    CDWordArray targets;
};

// A move whose distance is an expression over a user variable {U1} = 5.
TEST_F(ParamExec, ComputedItemsTakeTheirValueFromTheExpression) {
    struct Case {
        const char* text;
        std::uint32_t flags;
        double expected;
    } cases[] = {
        {"{U1}*2", QOPRM_ITEM_NOINPUT, 10.0},
        {"{U1}*", QOPRM_ITEM_NOINPUT, 0.0},   // no valid expression
        {"{U1}*2", 1, 3.0},                   // an input item keeps the value it holds
    };
    // All cases move the same line, so the distances add up: the start x is 10, then 10 again,
    // then 13.
    double at = 0.0;
    for (const Case& c : cases) {
        CQoParamOpCtrl ctrl;
        CQoParamPropItem u1;
        u1.SetValiable(QOPRM_TYPE_DOUBLE, "幅", "{U1}", "5");
        ctrl.AddUserParamItem(u1, 0);
        CQoParamOpRec op;
        op.SetPrll(0.0, 0.0);
        op.SetData(targets);
        CQoParamPropItem* dx = op.GetParamItem(1);
        // The number has to be set before the text, since SetValue rewrites m_strValue. The 3.0
        // differs from both computed results, which shows whether the held value was used.
        dx->SetValue(3.0);
        dx->m_strValue = c.text;
        dx->m_dwFlags = c.flags;
        ASSERT_EQ(op.DoParamProc(&fig, dtb, &ctrl), 1) << c.text;
        at += c.expected;
        const CQoDtbRecord rec = Read();
        ASSERT_NE(rec.GetDtLine(), nullptr);
        EXPECT_DOUBLE_EQ(rec.GetDtLine()->Start.x, at) << c.text;
        EXPECT_DOUBLE_EQ(dx->m_dValue, c.expected) << c.text;
    }
}

TEST_F(ParamExec, DeleteRunsOnlyWhenItsItemSaysSo) {
    CQoParamOpRec op;
    op.SetDelete();
    op.SetData(targets);
    // Without its item the operation still reports success but leaves the line alone, so the
    // result does not tell whether anything was deleted.
    EXPECT_EQ(op.DoParamProc(&fig, dtb, nullptr), 1);  // no item 121
    EXPECT_EQ(Read().IsDelete(), 0);
    // Asking for the item creates it. From here on its value decides: 0 keeps the line and 1
    // deletes it.
    CQoParamPropItem* del = op.GetParamItem(121);
    ASSERT_NE(del, nullptr);
    EXPECT_EQ(del->m_listChoice.GetCount(), 2);
    del->SetValue(0);
    EXPECT_EQ(op.DoParamProc(&fig, dtb, nullptr), 1);
    EXPECT_EQ(Read().IsDelete(), 0);
    del->SetValue(1);
    EXPECT_EQ(op.DoParamProc(&fig, dtb, nullptr), 1);
    EXPECT_EQ(Read().IsDelete(), 1);
    EXPECT_EQ(op.DoParamProc(nullptr, dtb, nullptr), 0);
}

}  // namespace

namespace {

// A version-1 controller reads as id 0: marks of id 0x1234 in the drawing then belong to
// no operation and are stripped, while marks of id 0 stay.
TEST_F(ParamExec, FigureExtraDataHoldsTheControllerAndCleansForeignMarks) {
    CQoParamOpCtrl empty;
    // A controller without operations or variables is not stored, and the call returns 0.
    EXPECT_EQ(empty.SetFigExtraData(&fig), 0);

    CQoParamOpCtrl ctrl;
    ctrl.SetId(0x1234);
    ctrl.Add(QOPRM_OP_PRLL);
    ASSERT_EQ(ctrl.SetFigExtraData(&fig), 1);
    EXPECT_EQ(empty.SetFigExtraData(&fig), 0);  // the stored entry stays

    // Three entries are put on the line: a mark with the number of the operation, a target mark
    // without any number, and one that does not belong to parameters.
    CQoDtbRecord rec = Read();
    rec.SetSubExAttr("QoPrm::Rec::ID=0x12340001", "x", 1);
    rec.SetSubExAttr("QoPrm::Rec::CArc::Target", "y", 1);
    rec.SetSubExAttr("Other", "z", 1);
    fig.GetDtbCtrl()->Update(no, line, rec);
    fig.GetDtbCtrl()->SetActiveDtbNo(no);

    CQoParamOpCtrl read;
    ASSERT_EQ(read.GetFigExtraData(&fig), 1);
    EXPECT_EQ(read.GetCount(), 1);
    EXPECT_EQ(read.GetId(), 0x1234);
    // While the id in the marks matches the controller, reading it from the figure leaves them in
    // place.
    EXPECT_GT(Read().GetSubExAttrSize("QoPrm::Rec::CArc::Target"), 0u);

    // Stands in for a controller read from version 1. Both QoPrm entries must go on the next read,
    // the one without a number included, while "Other" has to stay.
    read.SetId(0x0000);
    read.SetFigExtraData(&fig);
    ASSERT_EQ(read.GetFigExtraData(&fig), 1);
    const CQoDtbRecord cleaned = Read();
    EXPECT_EQ(cleaned.GetSubExAttrSize("QoPrm::Rec::ID=0x12340001"), 0u);
    EXPECT_EQ(cleaned.GetSubExAttrSize("QoPrm::Rec::CArc::Target"), 0u);
    EXPECT_GT(cleaned.GetSubExAttrSize("Other"), 0u);
}

}  // namespace

namespace {

TEST(ParamOpCtrl, DisplayOrderReordersItemsRecordsAndVariables) {
    struct Case {
        std::vector<const char*> order;
        std::vector<std::string> items;
        int firstRecord;
        const char* firstVariable;
    } cases[] = {
        // Closing the {A1 group takes its leading item {A1_DX} along.
        {{"{A1_DY}", "{U2}"}, {"{A1_DY}", "{A1_DX}", "{U2}", "{A2_DX}", "{A2_DY}", "{U1}"}, 0, "{U2}"},
        // {A2_DY} opens its group and moves its record first; {A2_DX} is not leading.
        {{"{A2_DY}", "{U1}"}, {"{A2_DY}", "{U1}", "{A1_DX}", "{A1_DY}", "{A2_DX}", "{U2}"}, 1, "{U1}"},
    };
    for (const Case& c : cases) {
        CQoParamOpCtrl ctrl;
        ctrl.SetId(0x0001);
        ctrl.Add(QOPRM_OP_PRLL);
        ctrl.Add(QOPRM_OP_PRLL);
        for (int r = 0; r < 2; ++r) {
            // The items come into being in the order they are asked for, so each record starts
            // with DX before DY. The expected lists depend on this.
            ctrl.GetOpRec(r)->GetParamItem(1);
            ctrl.GetOpRec(r)->GetParamItem(2);
        }
        CQoParamPropItem u1;
        u1.SetValiable(QOPRM_TYPE_DOUBLE, "幅", "{U1}", "5");
        CQoParamPropItem u2;
        u2.SetValiable(QOPRM_TYPE_DOUBLE, "高さ", "{U2}", "6");
        ctrl.AddUserParamItem(u1, 0);
        ctrl.AddUserParamItem(u2, 0);
        for (const char* k : c.order) ctrl.m_aDispOrder.Add(k);
        // Taken before the reordering, so that the later comparison is about the same record
        // object and not about an index.
        CQoParamOpRec* first = ctrl.GetOpRec(c.firstRecord);

        // With null the controller orders its own items and leaves them in m_aCollected: two
        // records with two items each and two variables make 6.
        EXPECT_EQ(ctrl.ApplyDispOrder(nullptr), 6);
        std::vector<std::string> keys;
        for (INT_PTR i = 0; i < ctrl.m_aCollected.GetSize(); ++i) {
            keys.push_back(ctrl.m_aCollected.GetAt(i)->m_strKeyword.str());
        }
        EXPECT_EQ(keys, c.items) << c.order[0];
        EXPECT_EQ(ctrl.GetOpRec(0), first) << c.order[0];
        EXPECT_EQ(ctrl.GetUserParamItem(0)->m_strKeyword.str(), c.firstVariable) << c.order[0];
        // A list handed in is used instead of the controller's own items; an empty one gives 0.
        CQoParamPropArray none;
        EXPECT_EQ(ctrl.ApplyDispOrder(&none), 0);
    }
}

TEST(ParamOpCtrl, AKeywordOfTheOpenGroupWhoseItemIsGoneKeepsTheGroupOpen) {
    CQoParamOpCtrl ctrl;
    ctrl.SetId(0x0001);
    ctrl.Add(QOPRM_OP_PRLL);
    // Creates DX, DY and CX in that order, which makes {A1_DX} the leading item of the group.
    for (int code : {1, 2, 21}) ctrl.GetOpRec(0)->GetParamItem(code);
    // If {A1_GONE} closed the group, the leading {A1_DX} would be taken along at that point and
    // stand before {A1_DY}.
    for (const char* k : {"{A1_CX}", "{A1_GONE}", "{A1_DY}"}) ctrl.m_aDispOrder.Add(k);

    EXPECT_EQ(ctrl.ApplyDispOrder(nullptr), 3);
    std::vector<std::string> keys;
    for (INT_PTR i = 0; i < ctrl.m_aCollected.GetSize(); ++i) {
        keys.push_back(ctrl.m_aCollected.GetAt(i)->m_strKeyword.str());
    }
    // {A1_DX} was never named: it stays behind the named ones.
    EXPECT_EQ(keys, (std::vector<std::string>{"{A1_CX}", "{A1_DY}", "{A1_DX}"}));
}

}  // namespace
