#include "cad/kernel/figure/qo_conv_item.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cad/kernel/convert/qo_converter_testing.h"
#include "cad/kernel/figure/qo_fig_manager.h"

namespace {

using cad::convert::testing::FakeConverter;

std::vector<std::string> Names(const CQoConvItemCtrl& ctrl) {
    std::vector<std::string> out;
    for (int i = 0; i < ctrl.GetSize(); ++i) {
        const CQoConvItem* item = const_cast<CQoConvItemCtrl&>(ctrl).GetAtConvItem(i);
        std::string name = item->GetConvName();
        if (item->IsWriteVerFixed()) name += ":" + std::to_string(item->GetVerNo());
        out.push_back(name);
    }
    return out;
}

// Three converters A, B, C registered in that order; B writes versions 3 and 2.
class ConvItemTest : public ::testing::Test {
protected:
    ConvItemTest() {
        b.versions = {2, 3};
        c.SetAbilities(true, false);
        ctrl.SetDefault();
    }

    FakeConverter a{"A", ".a"};
    FakeConverter b{"B", ".b"};
    FakeConverter c{"C", ".c"};
    CQoConvItemCtrl ctrl;
};

TEST_F(ConvItemTest, DefaultHoldsMainAndVersionItems) {
    EXPECT_EQ(Names(ctrl), (std::vector<std::string>{"A", "B", "B:2", "B:3", "C"}));
    EXPECT_EQ(ctrl.GetAttr(0), 3u);
    EXPECT_EQ(ctrl.GetAttr(1), 0x13u);
    EXPECT_EQ(ctrl.GetAttr(2), 0x22u);
    EXPECT_EQ(ctrl.GetAttr(4), 1u);
    EXPECT_EQ(ctrl.GetFilterNameString(1), CString("B (*.b)"));
    // Version items without a text take the converter's when their converter is looked up.
    EXPECT_EQ(ctrl.GetFilterNameString(2), CString(""));
    EXPECT_EQ(ctrl.GetFilterString(),
              CString("A (*.a)|*.a|B (*.b)|*.b|B Ver2 (*.b)|*.b|B Ver3 (*.b)|*.b|C (*.c)|*.c|"));
}

TEST_F(ConvItemTest, SaveWorkersWithVersions) {
    CQoConvItemCtrl save;
    ASSERT_EQ(ctrl.GetWorker(save, 2, 0, 0), 1);
    EXPECT_EQ(Names(save), (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(save.GetMode(), 2u);

    CQoConvItemCtrl versions;
    ASSERT_EQ(ctrl.GetWorker(versions, 0x22, 0, 0), 1);
    EXPECT_EQ(Names(versions), (std::vector<std::string>{"A", "B:3", "B:2"}));
    EXPECT_EQ(versions.GetFilterNameString(1), CString("B Ver3 (*.b)"));
    EXPECT_EQ(versions[1], &b);

    CQoConvItemCtrl load;
    ASSERT_EQ(ctrl.GetWorker(load, 1, 0, 0), 1);
    EXPECT_EQ(Names(load), (std::vector<std::string>{"A", "B", "C"}));

    // Workers build no workers and copy only into lists of their own mode.
    CQoConvItemCtrl again;
    EXPECT_EQ(save.GetWorker(again, 1, 0, 0), 0);
    EXPECT_EQ(ctrl.Copy(load), 0);
    EXPECT_EQ(save.MoveDown(0), -1);
}

TEST_F(ConvItemTest, DisabledKindsAndFileKinds) {
    ctrl.SetDisableConvName("A", 1);
    CStringArray disabled;
    EXPECT_EQ(ctrl.GetDisableConvName(disabled), 1);
    CQoConvItemCtrl load;
    ctrl.GetWorker(load, 1, 0, 0);
    EXPECT_EQ(Names(load), (std::vector<std::string>{"B", "C"}));
    ctrl.GetWorker(load, 1, 0, 1);
    EXPECT_EQ(Names(load), (std::vector<std::string>{"A", "B", "C"}));

    ctrl.SetDisableConvName(CStringArray());
    EXPECT_EQ(ctrl.GetDisableConvName(disabled), 0);
    EXPECT_EQ(ctrl.GetWorker(load, 1, 0x4000, 0), 0);  // no converter serves that kind
}

TEST_F(ConvItemTest, DisplayOrder) {
    CStringArray names;
    names.Add("C");
    names.Add("Nobody");
    names.Add("B");
    ctrl.SetDispOrderConvName(names);
    EXPECT_EQ(Names(ctrl), (std::vector<std::string>{"C", "B", "B:2", "B:3", "A"}));
    CStringArray order;
    EXPECT_EQ(ctrl.GetDispOrderConvName(order), 3);
    EXPECT_EQ(order.GetAt(1), CString("B"));
}

TEST_F(ConvItemTest, MovesKeepBlocksAndStopAtTheEnds) {
    EXPECT_EQ(ctrl.MoveDown(1), 2);  // B with its versions past C
    EXPECT_EQ(Names(ctrl), (std::vector<std::string>{"A", "C", "B", "B:2", "B:3"}));
    EXPECT_EQ(ctrl.MoveUp(2), 1);
    EXPECT_EQ(Names(ctrl), (std::vector<std::string>{"A", "B", "B:2", "B:3", "C"}));
    // No place above the first block or below the last: nothing moves.
    EXPECT_EQ(ctrl.MoveUp(0), -1);
    EXPECT_EQ(ctrl.MoveDown(4), -1);
    EXPECT_EQ(ctrl.MoveDown(1), 2);
    EXPECT_EQ(ctrl.MoveDown(2), -1);
    EXPECT_EQ(ctrl.MoveUp(9), -1);
    EXPECT_EQ(Names(ctrl), (std::vector<std::string>{"A", "C", "B", "B:2", "B:3"}));
}

TEST_F(ConvItemTest, RemoveAddChildAndTypeText) {
    ctrl.RemoveAt(ctrl.GetSize());  // past the end: nothing
    EXPECT_EQ(ctrl.GetSize(), 5);
    ctrl.RemoveAt(1);  // the block of B
    EXPECT_EQ(Names(ctrl), (std::vector<std::string>{"A", "C"}));

    CQoConvItem version(&b, 4, "B four");
    CQoConvItem plain(&a, 0);
    EXPECT_EQ(ctrl.AddChild(0, &version), -1);  // another class name
    EXPECT_EQ(ctrl.AddChild(0, &plain), -1);    // no version item
    EXPECT_EQ(ctrl.GetSize(), 2);
    CQoConvItem aVersion(&a, 5, nullptr);
    EXPECT_EQ(ctrl.AddChild(0, &aVersion), 1);
    EXPECT_EQ(ctrl.GetFilterNameString(1), CString("A Ver5 (*.a)"));
    EXPECT_EQ(ctrl.GetAttr(0) & CQoConvItem::kHasChild, CQoConvItem::kHasChild);

    FakeConverter sxf("SXF", ".p21");
    CQoConvItem item;
    item.SetConv("SXF", "SXF (*.p21)", 3);
    EXPECT_EQ(item.GetFileTypeString(), CString("SXF"));
    EXPECT_EQ(item.GetConverter(), &sxf);  // found by name and remembered
    item.SetConv("SXF", "SXF 図面 Ver.3  (*.p21)", 3);
    EXPECT_EQ(item.GetFileTypeString(), CString("SXF 図面 Ver.3"));
    CQoConvItem orphan;
    orphan.SetConv("Gone", "Gone (*.g)", 1);
    EXPECT_EQ(orphan.GetFileTypeString(), CString(""));
}

// A converter with a write version setting.
class VersionConverter : public FakeConverter {
public:
    VersionConverter() : FakeConverter("JWW", ".jww") {}
    const _tagQOAUT_PARAM* GetAutParamMap() override { return kMap; }
    int m_nSaveVerNo = 7;
    static const _tagQOAUT_PARAM kMap[];
};
const CQoConverter::_tagQOAUT_PARAM VersionConverter::kMap[] = {
    QOAUT_PARAM_MEMBER("SaveVerNo", platform::com::VT_I4, VersionConverter, m_nSaveVerNo),
    QOAUT_PARAM_END,
};

TEST(ConvItem, WriteVersionForOneSave) {
    VersionConverter jww;
    CQoConvItem item(&jww, 3, "JWW Ver3");
    EXPECT_EQ(item.SetWriteVersion(), 7);
    EXPECT_EQ(jww.m_nSaveVerNo, 3);
    item.RestoreWriteVersion();
    EXPECT_EQ(jww.m_nSaveVerNo, 7);
    EXPECT_EQ(item.GetLastVerNo(), 0);
    // A main item changes nothing.
    CQoConvItem main(&jww, 0);
    EXPECT_EQ(main.SetWriteVersion(), 0);
    EXPECT_EQ(jww.m_nSaveVerNo, 7);
}

}  // namespace
