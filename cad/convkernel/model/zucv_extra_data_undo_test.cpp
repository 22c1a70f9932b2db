// The extra-data undo record: its stored block through the kernel's archive, undo and redo
// of a frame edit and of the attribute-resolution flag, damaged and missing data, and the
// round through the drawing's undo control.
#include "cad/convkernel/model/zucv_extra_data_undo.h"

#include <cstring>
#include <memory>

#include <gtest/gtest.h>

#include "cad/convkernel/model/zucv_fig.h"
#include "cad/convkernel/model/zucv_title_section_info.h"
#include "platform/mfc/archive_testing.h"

namespace {

using platform::mfc::testing::Bytes;

// Derives the sides and the binding width from one number, so frames with different margins differ
// in each of them: Frame(10, 1) has sides of 10 and a binding width of 5. The reserve bytes stay
// zero.
ZuCvFrameLineData Frame(double margin, std::int32_t draw) {
    ZuCvFrameLineData f{};
    f.Version = kZuCvFrameVersion;
    f.Left = f.Right = f.Top = f.Bottom = margin;
    f.Draw = draw;
    f.Binding = 1;
    f.BindingWidth = margin / 2;
    return f;
}

// Raw bytes rather than fields, so that an unwanted change to the version or the reserve also
// shows in a comparison.
Bytes FrameBytes(CZuCvFig& fig) {
    CZuCvExtraData* block = fig.GetZuCvExtraDataCtrl()->GetZuCvFrameDataEx();
    return {block->Bytes(), block->Bytes() + block->Size()};
}

// The record stored through the kernel's archive and made again from its class name, as
// the undo control reads it back.
std::unique_ptr<CZuCvExtraDataUndo> ThroughArchive(CZuCvExtraDataUndo& rec, CZuCvFig& fig) {
    // The bytes are read back into a new object made by class name, so the class's runtime
    // registration is tested along with its serialisation.
    const Bytes stored = platform::mfc::testing::Store([&](CArchive& ar) { rec.Serialize(ar); });
    const CRuntimeClass* cls = CRuntimeClass::FromName("CZuCvExtraDataUndo");
    EXPECT_NE(cls, nullptr);
    if (cls == nullptr) return nullptr;
    // A raw pointer until the return hands it to the unique_ptr. The EXPECT checks in between do
    // not leave the function, so the object still gets its owner when one fails.
    auto* back = dynamic_cast<CZuCvExtraDataUndo*>(cls->CreateObject());
    if (back != nullptr) platform::mfc::testing::Load(stored, [&](CArchive& ar) { back->Serialize(ar); });
    EXPECT_NE(back, nullptr);
    // The record is attached to the figure by hand, since DoUndo and DoRedo return 0 without a
    // drawing.
    if (back != nullptr) back->SetFig(&fig);
    return std::unique_ptr<CZuCvExtraDataUndo>(back);
}

// The figure starts with margins of 1, which match neither copy in the record, so undo and redo
// both have to write something to pass.
TEST(ZuCvExtraDataUndo, FrameEditUndoneAndRedoneThroughTheArchive) {
    CZuCvFig fig;
    // The stored block's version and last 20 bytes are not the record's to change.
    ZuCvFrameLineData stored = Frame(1, 0);
    stored.Version = 4242;
    std::memset(stored.Reserve, 0x77, sizeof stored.Reserve);
    fig.GetZuCvExtraDataCtrl()->GetZuCvFrameDataEx()->SetFrameInfo(&stored);

    const ZuCvFrameLineData before = Frame(10, 1), after = Frame(20, 0);
    CZuCvExtraDataUndo rec(&fig);
    EXPECT_EQ(rec.GetStatus(), 3);
    EXPECT_EQ(rec.OperationEditFrame(&before, nullptr), 0);
    // The refused call must add nothing; otherwise the length of 24202 expected below would not be
    // that of a single block.
    EXPECT_EQ(rec.GetRecNewLength(), 0u);
    ASSERT_EQ(rec.OperationEditFrame(&before, &after), 1);
    ASSERT_EQ(rec.GetRecNewLength(), 24202u);
    const std::uint8_t* b = rec.GetRecNew();
    std::uint32_t guard0, guard1;
    std::int32_t kind;
    std::memcpy(&guard0, b, 4);
    std::memcpy(&kind, b + 4, 4);
    std::memcpy(&guard1, b + 24198, 4);
    EXPECT_EQ(guard0, CZuCvExtraDataUndo::kGuard);
    EXPECT_EQ(guard1, guard0);
    EXPECT_EQ(kind, 0);
    // Guard and kind take 8 bytes, so the before frame covers bytes 8 to 83 and the after frame
    // bytes 84 to 159.
    EXPECT_EQ(std::memcmp(b + 8, &before, 76), 0);
    EXPECT_EQ(std::memcmp(b + 84, &after, 76), 0);
    // The rest of the payload, 24198 - 160 = 24038 bytes, must be the zeros Append put there.
    EXPECT_EQ(Bytes(b + 160, b + 24198), Bytes(24038, 0));

    std::unique_ptr<CZuCvExtraDataUndo> back = ThroughArchive(rec, fig);
    ASSERT_NE(back, nullptr);
    ASSERT_EQ(back->DoUndo(), 1);
    // The expected frame mixes two sources: margins, flags and binding width from the record's
    // copy, version and reserve from what the figure already held.
    ZuCvFrameLineData expect = before;
    expect.Version = 4242;
    std::memset(expect.Reserve, 0x77, sizeof expect.Reserve);
    const auto* e = reinterpret_cast<const std::uint8_t*>(&expect);
    EXPECT_EQ(FrameBytes(fig), Bytes(e, e + 76));
    ASSERT_EQ(back->DoRedo(), 1);
    ZuCvFrameLineData info;
    fig.GetZuCvExtraDataCtrl()->GetZuCvFrameDataEx()->GetFrameInfo(&info);
    EXPECT_EQ(info.Left, 20);
    EXPECT_EQ(info.Draw, 0);
    EXPECT_EQ(info.Version, 4242);
}

Bytes BlockBytes(CZuCvFig& fig, const char* name) {
    CZuCvExtraData* block = fig.GetZuCvExtraDataCtrl()->GetZuCvData(name);
    // A missing block comes back as empty bytes, which the size checks in the title test then
    // catch.
    return block != nullptr ? Bytes(block->Bytes(), block->Bytes() + block->Size()) : Bytes();
}

TEST(ZuCvExtraDataUndo, TitleEditUndoneAndRedoneThroughTheArchive) {
    CZuCvFig fig;
    CZuCvTitleSection& title = *fig.GetZuCvTitleSection();
    auto before = std::make_unique<CZuCvTitleSectionInfo>();
    std::strcpy(before->GetSXFTitleSection()->Field[3], "平面図");
    before->GetSXFTitleSection()->Year = 2024;
    std::strcpy(before->GetCorlattTitleInfo()->Field[0], "施工箇所A");
    // Written to the figure first, so the bytes captured below are what the title section really
    // stores, and undo is compared with those rather than with the record's own copy.
    title.SetTitleSectionInfo(before.get());
    const Bytes sxfBefore = BlockBytes(fig, "SXF属性::図面表題欄");
    const Bytes makerBefore = BlockBytes(fig, "ZuCv属性::図面表題欄");
    ASSERT_EQ(sxfBefore.size(), 2325u);
    ASSERT_EQ(makerBefore.size(), 9770u);
    EXPECT_EQ(makerBefore[0], 100);  // the leading value of a new maker block

    auto after = std::make_unique<CZuCvTitleSectionInfo>();
    // The after copy starts as a read-back of the before state, so the two differ just in the
    // fields set below.
    title.GetTitleSectionInfo(after.get());
    EXPECT_STREQ(after->GetSXFTitleSection()->Field[3], "平面図");
    std::strcpy(after->GetSXFTitleSection()->Field2[1], "発注者B");
    after->GetSXFTitleSection()->Day = 9;
    std::strcpy(after->GetCorlattTitleInfo()->Field[37], "最後");
    title.SetTitleSectionInfo(after.get());
    const Bytes sxfAfter = BlockBytes(fig, "SXF属性::図面表題欄");
    const Bytes makerAfter = BlockBytes(fig, "ZuCv属性::図面表題欄");
    // If both states were equal, the checks after undo and redo would pass without anything being
    // written.
    ASSERT_NE(sxfAfter, sxfBefore);

    CZuCvExtraDataUndo rec(&fig);
    EXPECT_EQ(rec.OperationEditSxfStdTitleInfo(before.get(), nullptr), 0);
    ASSERT_EQ(rec.OperationEditSxfStdTitleInfo(before.get(), after.get()), 1);
    ASSERT_EQ(rec.GetRecNewLength(), 24202u);
    const std::uint8_t* b = rec.GetRecNew();
    std::int32_t kind;
    std::memcpy(&kind, b + 4, 4);
    EXPECT_EQ(kind, 1);
    EXPECT_EQ(std::memcmp(b + 8, before->GetSXFTitleSection(), 2325), 0);
    // The offsets are those of the payload plus the 8 bytes of guard and kind: 8 + 2325 = 2333, 8
    // + 2 * 2325 = 4658, and 4658 + 9770 = 14428. The last copy ends at 24198, where the closing
    // guard begins.
    EXPECT_EQ(std::memcmp(b + 2333, after->GetSXFTitleSection(), 2325), 0);
    EXPECT_EQ(std::memcmp(b + 4658, before->GetCorlattTitleInfo(), 9770), 0);
    EXPECT_EQ(std::memcmp(b + 14428, after->GetCorlattTitleInfo(), 9770), 0);

    std::unique_ptr<CZuCvExtraDataUndo> back = ThroughArchive(rec, fig);
    ASSERT_NE(back, nullptr);
    // The figure holds the after state at this point, so undo has a real change to make and redo
    // has to bring it back.
    ASSERT_EQ(back->DoUndo(), 1);
    EXPECT_EQ(BlockBytes(fig, "SXF属性::図面表題欄"), sxfBefore);
    EXPECT_EQ(BlockBytes(fig, "ZuCv属性::図面表題欄"), makerBefore);
    ASSERT_EQ(back->DoRedo(), 1);
    EXPECT_EQ(BlockBytes(fig, "SXF属性::図面表題欄"), sxfAfter);
    EXPECT_EQ(BlockBytes(fig, "ZuCv属性::図面表題欄"), makerAfter);
}

TEST(ZuCvTitleSection, AFigureWithoutTheSxfBlockLeavesTheCopyAlone) {
    CZuCvFig fig;
    CZuCvTitleSectionInfo info;
    std::strcpy(info.GetCorlattTitleInfo()->Field[2], "保持");
    // A maker block alone (short, as from an older file) is not copied out.
    const char shortBlock[10] = "x";
    fig.GetZuCvExtraDataCtrl()->SetZuCvExtraData("ZuCv属性::図面表題欄", shortBlock, sizeof shortBlock);
    fig.GetZuCvTitleSection()->GetTitleSectionInfo(&info);
    EXPECT_STREQ(info.GetCorlattTitleInfo()->Field[2], "保持");
    // The section half keeps the values it was constructed with, a single space and year 0, which
    // shows that the read left both halves of the copy untouched.
    EXPECT_STREQ(info.GetSXFTitleSection()->Field[0], " ");
    EXPECT_EQ(info.GetSXFTitleSection()->Year, 0);
}

TEST(ZuCvExtraDataUndo, ResolutionFlagAndRefusals) {
    CZuCvFig fig;
    CZuCvExtraDataUndo rec(&fig);
    // Recording does not change the figure. The record is replayed directly, without Write,
    // because Write would empty it.
    ASSERT_EQ(rec.OperationEditResolveSxfAttr(0, 1), 1);
    CZuCvFigInfoExtraData* info = fig.GetZuCvExtraDataCtrl()->GetZuCvFigInfoExtraData();
    EXPECT_EQ(rec.DoUndo(), 1);
    EXPECT_EQ(info->GetResolveSxfAttrNode(), 0);
    EXPECT_EQ(rec.DoRedo(), 1);
    EXPECT_EQ(info->GetResolveSxfAttrNode(), 1);

    // A damaged second guard: refused both ways, nothing changes.
    Bytes block(rec.GetRecNew(), rec.GetRecNew() + rec.GetRecNewLength());
    // The closing guard covers bytes 24198 to 24201. Flipping every bit of its second byte makes
    // it differ from the expected value for certain.
    block[24199] ^= 0xFF;
    CZuCvExtraDataUndo damaged(&fig);
    damaged.SetRecNew(block.data(), static_cast<std::uint32_t>(block.size()));
    EXPECT_EQ(damaged.DoUndo(), 0);
    EXPECT_EQ(damaged.DoRedo(), 0);
    // The flag is still 1 from the redo above; had the damaged record's undo been carried out, it
    // would now be 0.
    EXPECT_EQ(info->GetResolveSxfAttrNode(), 1);

    // No drawing, no data.
    CZuCvExtraDataUndo loose;
    EXPECT_EQ(loose.OperationEditResolveSxfAttr(0, 1), 0);
    EXPECT_EQ(loose.Write(), 0);
    CZuCvExtraDataUndo empty(&fig);
    // This record has a drawing but no block, so it is refused by the length check rather than by
    // the missing figure.
    EXPECT_EQ(empty.DoUndo(), 0);
}

TEST(ZuCvExtraDataUndo, TheDrawingsUndoControlRestoresTheFrame) {
    CZuCvFig fig;
    CQoUndoCtrl* undo = fig.GetUndoCtrl();
    ASSERT_NE(undo, nullptr);
    if (undo->IsEnable() == 0) undo->Initialize(fig.GetDtbCtrl());
    ASSERT_EQ(undo->IsEnable(), 1);
    CZuCvFrameExtraData* block = fig.GetZuCvExtraDataCtrl()->GetZuCvFrameDataEx();
    const ZuCvFrameLineData before = Frame(10, 1), after = Frame(30, 1);
    block->SetFrameInfo(&before);
    // Taken before the edit, as the state the undo control must bring back.
    const Bytes original = FrameBytes(fig);

    ASSERT_EQ(undo->StartBlock("frame"), 0);
    // The record just describes the edit, so the test makes the change itself, inside the same
    // undo block.
    block->SetFrameInfo(&after);
    CZuCvExtraDataUndo rec(&fig);
    ASSERT_EQ(rec.OperationEditFrame(&before, &after), 1);
    EXPECT_EQ(rec.Write(), 1);
    // Write has freed the record's data, so the undo below has to work from what the undo control
    // kept.
    EXPECT_EQ(rec.GetRecNewLength(), 0u);
    undo->EndBlock("frame");

    ASSERT_EQ(undo->DoUndo(), 1);
    // The full bytes can match here because both frames have the same version and a zero reserve,
    // the parts a replay leaves alone.
    EXPECT_EQ(FrameBytes(fig), original);
    ASSERT_EQ(undo->DoRedo(), 1);
    ZuCvFrameLineData info;
    block->GetFrameInfo(&info);
    EXPECT_EQ(info.Left, 30);
}

}  // namespace
