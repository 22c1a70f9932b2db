// The title-frame TLW import converter on the files of testdata/gen_parts_files.py: the
// version and frame checks, the size from the frame, title items collected without a
// pending definition and applied with one, and previews that leave the definitions be.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "cad/converters/front/front_testing.h"
#include "cad/converters/front/tlw_conv.h"
#include "cad/convkernel/entity/zucv_record.h"
#include "cad/convkernel/model/zucv_fig.h"
#include "cad/convkernel/sxfattr/zucv_sxf_attr_std_title_tag.h"
#include "cad/convkernel/sxfattr/zucv_sxf_attr_tag.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/figure/qo_fig_ctrl.h"
#include "cad/kernel/figure/qo_layer.h"
#include "platform/files/test_folder.h"
#include "platform/files/user_folders.h"

namespace {

namespace fs = std::filesystem;

std::string Data(const char* name) { return std::string(VT_TESTDATA_DIR) + "/" + name; }

class TlwConv : public ::testing::Test {
protected:
    // The SXF title attributes are kept by the tags of the records themselves, which this
    // test program's SXF attribute tests define.
    void SetUp() override {
        const CRuntimeClass* figureTag = CRuntimeClass::FromName("RecordFigureTag");
        const CRuntimeClass* root = CRuntimeClass::FromName("RecordRoot");
        ASSERT_TRUE(figureTag != nullptr && root != nullptr);
        GetZuCvSxfAttrManager()->SetFigureTagRuntime(figureTag);
        GetZuCvSxfAttrManager()->SetAttributeXMLTagRuntime(root);
        conv_.RefTitleFrame().SetTLWFileName(Folder().c_str());
    }
    void TearDown() override {
        GetZuCvSxfAttrManager()->SetFigureTagRuntime(nullptr);
        GetZuCvSxfAttrManager()->SetAttributeXMLTagRuntime(nullptr);
    }
    std::string Folder() const { return folder_.path() + "/"; }
    bool Exists(const char* name) const { return fs::exists(Folder() + name); }
    int Load(const char* name, CQoConverter::LoadMode mode = CQoConverter::LoadNormal) {
        fig_.InitZuCvFig();
        return conv_.DoLoad(Data(name).c_str(), &fig_, nullptr, mode);
    }
    // The live texts of the target sheet.
    std::vector<CZuCvRecord> Texts() {
        std::vector<CZuCvRecord> out;
        CQoDtbCtrl* db = fig_.GetDtbCtrl();
        const int dtbNo = conv_.GetDtbNo();
        for (long r = 1; r <= db->GetRecordCount(dtbNo); ++r) {
            CZuCvRecord rec;
            if (db->Read(dtbNo, static_cast<std::uint32_t>(r), &rec) > 0 && rec.IsDelete() == 0 && rec.IsCharType())
                out.push_back(rec);
        }
        return out;
    }
    static CString TextOf(CZuCvRecord& rec) {
        CString s;
        rec.GetDtCharString(s);
        return s;
    }
    // A pending definition holding item 5 with its text and the colours of the parts.
    void WritePending() {
        CZuCvStdTitleFrameDataList pending;
        pending.SetTLWFileName(Folder().c_str());
        const int at = pending.Add(5);
        ASSERT_GE(at, 0);
        pending.GetItem(at)->SetID(5);
        pending.GetItem(at)->SetItemName("工事名");
        pending.GetItem(at)->SetItem("国道改良工事");
        pending.SetStrColorNo(3);
        pending.SetLineColorNo(4);
        pending.SetFrameColorNo(5);
        ASSERT_EQ(pending.SaveToFile("TLWDrawElem.tin"), 1);
    }

    platform::files::TestFolder folder_{"tlw-conv"};
    CZuCvFig fig_;
    CZuCvTLWConverter conv_;
};

TEST_F(TlwConv, NamesAndTheDefinitionsFolder) {
    const struct {
        const char* path;
        int second, load;
    } cases[] = {{"/d/a.TLW", 0, 1}, {"/d/a.tlw", 0, 1}, {"/d/a.YBW", 0, 0}, {"/d/a.TLW", 1, 0}, {nullptr, 0, 1}};
    for (const auto& c : cases) {
        EXPECT_EQ(conv_.IsLoadEnable(c.path, c.second), c.load) << (c.path ? c.path : "null");
        EXPECT_EQ(conv_.IsSaveEnable(c.path, c.second), 0);
    }
    EXPECT_STREQ(conv_.GetFileTypeString(), "TLW Files");
    EXPECT_EQ(conv_.DoSave("x.TLW", &fig_, nullptr, nullptr), 0);
    // The definitions lie in the user's data folder, never in the program folder.
    CZuCvTLWConverter fresh;
    EXPECT_EQ(std::string(fresh.RefTitleFrame().GetTLWFileName()), platform::files::UserDataFolder() + "Convert/Trevane/");
    EXPECT_NE(dynamic_cast<CZuCvTLWConverter*>(front_testing::KernelConverter("CZuCvTLWConverter")), nullptr);
}

TEST_F(TlwConv, VersionAndFrameChecks) {
    const struct {
        const char* file;
        int result;
    } cases[] = {{"title.TLW", 1},   {"v1004.TLW", 1},   {"v11.TLW", 0},   {"v2.TLW", 0},
                 {"frame60.TLW", 0}, {"frame61.TLW", 1}, {"noelem.TLW", 0}};
    for (const auto& c : cases) EXPECT_EQ(Load(c.file), c.result) << c.file;
}

TEST_F(TlwConv, SizeFromTheFrameAndTitleItemsCollected) {
    ASSERT_EQ(Load("title.TLW"), 1);
    DRect area{};
    fig_.GetFigInt()->GetArea(&area);
    EXPECT_EQ(area.Max.x, 420.0);
    EXPECT_EQ(area.Max.y, 297.0);
    EXPECT_STREQ(fig_.GetFigInt()->GetFigInfoString("Note[1]"), "標準図枠");
    EXPECT_STREQ(conv_.GetTitleFrameName(), "標準図枠");
    // Items 5 and 20 are collected (20 with index 1); the text whose number decodes
    // negative is an ordinary one.
    CZuCvStdTitleFrameDataList& items = conv_.RefTitleFrame();
    ASSERT_EQ(items.GetItemCount(), 2);
    ASSERT_NE(items.FindItem(5), nullptr);
    EXPECT_EQ(items.FindItem(5)->GetIndex(), 0);
    ASSERT_NE(items.FindItem(20), nullptr);
    EXPECT_EQ(items.FindItem(20)->GetIndex(), 1);
    EXPECT_TRUE(Exists("TLWPreviewElem.tin"));
    EXPECT_FALSE(Exists("TLWDrawElem.tin"));
    std::vector<CZuCvRecord> texts = Texts();
    ASSERT_EQ(texts.size(), 4u);
    EXPECT_STREQ(TextOf(texts[0]), "工事名の欄");
    // Texts go on the definition's text layer.
    const CQoLayer* layer = fig_.GetLayerCtrl()->GetLayer("C-TTL-TXT");
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(texts[0].GetLayNo(), layer->GetNo());
}

TEST_F(TlwConv, APendingDefinitionIsAppliedAndUsedUp) {
    WritePending();
    ASSERT_EQ(Load("title.TLW"), 1);
    std::vector<CZuCvRecord> texts = Texts();
    ASSERT_EQ(texts.size(), 4u);
    EXPECT_STREQ(TextOf(texts[0]), "国道改良工事");
    EXPECT_EQ(texts[0].GetColorNo(), 3);
    CString title;
    ASSERT_EQ(texts[0].GetSxfAttrS(nullptr, &title, nullptr, nullptr), 1);
    EXPECT_STREQ(title, CZuCvSxfAttrStdTitleTag::GetTypeToName(9));
    EXPECT_STREQ(TextOf(texts[1]), "日付の欄");
    EXPECT_EQ(texts[2].HasSxfAttr(), 0);
    EXPECT_FALSE(Exists("TLWDrawElem.tin"));
    EXPECT_FALSE(Exists("TLWPreviewElem.tin"));
    // The next load collects again.
    ASSERT_EQ(Load("title.TLW"), 1);
    EXPECT_STREQ(TextOf(Texts()[0]), "工事名の欄");
    EXPECT_TRUE(Exists("TLWPreviewElem.tin"));
}

TEST_F(TlwConv, APreviewKeepsThePendingDefinitionAndWritesNothing) {
    WritePending();
    ASSERT_EQ(Load("title.TLW", CQoConverter::LoadPreview), 1);
    EXPECT_STREQ(TextOf(Texts()[0]), "国道改良工事");
    EXPECT_TRUE(Exists("TLWDrawElem.tin"));
    fs::remove(Folder() + "TLWDrawElem.tin");
    ASSERT_EQ(Load("title.TLW", CQoConverter::LoadPreview), 1);
    EXPECT_FALSE(Exists("TLWPreviewElem.tin"));
}

TEST(TlwTitleKinds, ItemNumbersToSxfTitleKinds) {
    const std::vector<std::pair<int, int>> cases = {{2, 1},  {3, 1},  {5, 9},  {16, 7}, {17, 8}, {18, 6}, {19, 3},
                                                    {20, 4}, {28, 10}, {42, 0}, {1, -1}, {4, -1}, {-1, -1}};
    for (const auto& [id, kind] : cases) EXPECT_EQ(CZuCvTLWConverter::GetSxfTitleAttrKind(id), kind) << id;
}

}  // namespace
