// Union nodes, height lines and SXF attribute nodes: the SXF naming before an SXF save
// (any letter case of the extension, the figure key when the node carries one), height
// lines put on the hidden layer when loaded, the height-line name test and the return
// to a plain union.
#include "cad/converters/entities/ent_union_proc.h"

#include <string>

#include "cad/converters/entities/ent_testing.h"
#include "cad/convkernel/entity/zucv_entity_block.h"
#include "cad/convkernel/sxfattr/zucv_sxf_attr_tag.h"
#include "cad/kernel/convert/qo_converter_testing.h"

namespace {

using cad::convert::testing::FakeConverter;

class UnionProcTest : public EntFigTest {
protected:
    // The node comes back as read from the database, so it can be passed to Reread, which looks it
    // up by element number.
    CZuCvRecord Union(const char* name, int layer = 3) {
        CZuCvRecord node;
        node.SetDtNode((std::string("BaseModule::Union::") + name).c_str());
        node.SetLayNo(layer);
        return Stored(node);
    }
    static CString NodeName(const CQoDtbRecord& rec) {
        CString name;
        rec.GetDtNode(name);
        return name;
    }
};

TEST_F(UnionProcTest, SxfSaveNamesTheNodeInAnyCaseOfTheExtension) {
    auto* height = Registered<CZuCvSubEntityProc>("CZuCvHeightLineSubEntityProc");
    auto* attr = Registered<CZuCvSubEntityProc>("CZuCvSxfAttrNodeSubEntityProc");
    ASSERT_TRUE(height && attr);
    struct Case {
        const char* ext;
        bool sxf;
    };
    // The two SXF extensions differ in letter case on purpose. ".dxf" is the counter-case: the
    // answer is 0, and name and layer must stay as written.
    for (const Case c : {Case{".P21", true}, Case{".sfz", true}, Case{".dxf", false}}) {
        FakeConverter converter("Test", c.ext);
        for (CZuCvSubEntityProc* proc : {height, attr}) {
            // Each processor gets a fresh node, as the name given by one would otherwise be the
            // input of the other.
            CZuCvRecord node = Union("等高線");
            EXPECT_EQ(proc->OnZuCvNativeFigSave(&node, &converter), c.sxf ? 1 : 0) << c.ext;
            const CZuCvRecord back = Reread(node);
            EXPECT_EQ(NodeName(back), c.sxf ? CString("BaseModule::Union::[#A]_$$等高線")
                                            : CString("BaseModule::Union::等高線"))
                << c.ext;
            // Only a height line moves to the hidden layer.
            const unsigned layer = c.sxf && proc == height ? 0xFFFFu : 3u;
            // 3 is the default layer of Union, so it shows that the layer was left alone.
            EXPECT_EQ(back.GetLayNo(), layer) << c.ext;
        }
    }
}

TEST_F(UnionProcTest, SxfSaveNamesANodeByItsFiguresKey) {
    CZuCvSxfAttrManager* manager = GetZuCvSxfAttrManager();
    CZuCvRecord node = Union("橋");
    CZuCvSxfFigureTag* figure = manager->CreateSxfFigureTag();
    ASSERT_NE(figure, nullptr);
    figure->SetId("12");
    figure->SetImpType(2);
    // The expected key is built from the id "12", the item name, "LEN" and "m", joined by "$$".
    // The value "5" does not appear in it, and the union name gives way to the key.
    figure->SetAttrHeader(2, "幅員", "LEN", "m", "5");
    ASSERT_NE(figure->WriteToRecord(&node), 0);
    manager->DeleteSxfFigureTag(figure);
    ASSERT_GT(fig_.GetDtbCtrl()->Update(node), 0);
    FakeConverter converter("SXF", ".sfc");
    ASSERT_EQ(Registered<CZuCvSubEntityProc>("CZuCvSxfAttrNodeSubEntityProc")->OnZuCvNativeFigSave(&node, &converter), 1);
    EXPECT_EQ(NodeName(Reread(node)), CString("BaseModule::Union::[#A]_$$ATRS$$12$$幅員$$LEN$$m"));
}

TEST_F(UnionProcTest, ANewUnionNameRenamesTheNodesSxfFigure) {
    CZuCvSxfAttrManager* manager = GetZuCvSxfAttrManager();
    CZuCvRecord node = Union("旧");
    CZuCvSxfFigureTag* figure = manager->CreateSxfFigureTag();
    figure->SetId("3");
    figure->SetImpType(1);
    figure->SetName("旧");
    ASSERT_NE(figure->WriteToRecord(&node), 0);
    manager->DeleteSxfFigureTag(figure);
    ASSERT_GT(fig_.GetDtbCtrl()->Update(node), 0);
    auto* prop = Registered<CZuCvPropertyEntityProc>("CZuCvSxfAttrNodePropertyEntityProc");
    CZuCvEntityBlock block;
    block.Init(&fig_);
    // DoProperty has to fill the block first, because the test edits the name row it creates and
    // ModifyRecord reads that row back.
    ASSERT_EQ(prop->DoProperty(&node, &block), 1);
    ASSERT_NE(block.GetItem(402), nullptr);
    block.GetItem(402)->SetValue("新");
    ASSERT_EQ(prop->ModifyRecord(&node, &block), 1);
    // Name and figure are checked on a record read again from the database, which proves that both
    // were stored and not just changed in memory.
    CZuCvRecord back = Reread(node);
    EXPECT_EQ(NodeName(back), CString("BaseModule::Union::新"));
    CZuCvSxfFigureTag* read = manager->CreateSxfFigureTag();
    ASSERT_NE(read->ReadFromRecord(&back), 0);
    EXPECT_STREQ(read->GetName(), "新");
    manager->DeleteSxfFigureTag(read);
}

TEST_F(UnionProcTest, LoadedHeightLinesLandOnTheHiddenLayer) {
    auto* proc = Registered<CZuCvSubEntityProc>("CZuCvHeightLineSubEntityProc");
    // The node starts on layer 5, so finding 0xFFFF in the database shows that OnFigLoad both
    // changed the layer and stored it.
    CZuCvRecord node = Union("等高線", 5);
    proc->OnFigLoad(&node, "");
    EXPECT_EQ(Reread(node).GetLayNo(), 0xFFFFu);
    EXPECT_EQ(proc->OnPreFigLoad(&fig_, ""), 1);
}

TEST_F(UnionProcTest, HeightLineNamesTestOnlyUnionRowsOfTheSelection) {
    auto* height = Registered<CZuCvPropertyEntityProc>("CZuCvHeightLinePropertyEntityProc");
    auto* unions = Registered<CZuCvPropertyEntityProc>("CZuCvUnionPropertyEntityProc");
    ASSERT_TRUE(height && unions);
    CZuCvRecord line = Union("等高線");
    CZuCvEntityBlock alone;
    alone.Init(&fig_);
    ASSERT_EQ(height->DoProperty(&line, &alone), 1);
    EXPECT_EQ(height->IsValidModifyRecord(&line, &alone), 1);
    // A height line's own rows hold no item of kind 400, so there is no union name to test and the
    // result above is 1.
    EXPECT_LT(alone.FindItemKind(400), 0);
    // The record under test stays the same in each round; only the block changes, filled here by
    // the plain union processor. "a$$b" fails for the "$$" inside it, "ab$" for its last
    // character, and "ok" passes.
    for (const char* name : {"a$$b", "ab$", "ok"}) {
        CZuCvRecord other = Union(name);
        CZuCvEntityBlock block;
        block.Init(&fig_);
        ASSERT_EQ(unions->DoProperty(&other, &block), 1);
        ASSERT_GE(block.FindItemKind(400), 0);
        EXPECT_EQ(height->IsValidModifyRecord(&line, &block), std::string(name) == "ok" ? 1 : -106) << name;
    }
}

TEST_F(UnionProcTest, UnionRowsRenameTheNodeAndSetItsLayer) {
    auto* unions = Registered<CZuCvPropertyEntityProc>("CZuCvUnionPropertyEntityProc");
    CZuCvRecord node = Union("旧");
    CZuCvEntityBlock block;
    block.Init(&fig_);
    ASSERT_EQ(unions->DoProperty(&node, &block), 1);
    CZuCvEntityItem* name = block.GetItem(402);
    ASSERT_NE(name, nullptr);
    CString shown;
    ASSERT_NE(name->GetValue(&shown), 0);
    // The grid shows the name without "BaseModule::Union::", and ModifyRecord puts the prefix back
    // in front of the new one.
    EXPECT_EQ(shown, CString("旧"));
    name->SetValue("新");
    ASSERT_EQ(unions->ModifyRecord(&node, &block), 1);
    EXPECT_EQ(NodeName(Reread(node)), CString("BaseModule::Union::新"));
    // A nested union shows nothing.
    CZuCvRecord nested = node;
    // Only the level of this copy is changed, so the empty block can come from nothing but the
    // nesting. The answer is still 1, not a failure.
    nested.GetDtbRecordPtr()->Rec.Level = 1;
    CZuCvEntityBlock none;
    none.Init(&fig_);
    ASSERT_EQ(unions->DoProperty(&nested, &none), 1);
    EXPECT_EQ(none.GetCount(), 0);
}

TEST_F(UnionProcTest, RemovedSxfAttrAnswersOneForAnyRecord) {
    auto* proc = Registered<CZuCvSubEntityProc>("CZuCvSxfAttrNodeSubEntityProc");
    CZuCvRecord line;
    const DtLine l{{0, 0}, {1, 0}};
    line.SetDtLine(&l);
    // A line is no union node: the call answers 1 and must leave it a line. The union node after
    // it keeps its plain name.
    EXPECT_EQ(proc->RemovedSxfAttr(&line), 1);
    EXPECT_TRUE(line.IsLineType());
    CZuCvRecord node = Union("u");
    EXPECT_EQ(proc->RemovedSxfAttr(&node), 1);
    EXPECT_EQ(NodeName(node), CString("BaseModule::Union::u"));
}

}  // namespace
