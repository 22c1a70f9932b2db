// The SXF member's attribute steps on records whose figure tags the test keeps in the
// records themselves ("id|kind|name").
#include "cad/convkernel/sxfattr/testdata/zucv_sxf_record_tags.h"

#include <gtest/gtest.h>

#include <string>

#include "cad/converters/front/fig_conv_sxf.h"
#include "cad/converters/front/front_testing.h"
#include "cad/convkernel/model/zucv_fig.h"
#include "cad/kernel/image/qo_picture.h"
#include "cad/kernel/image/qo_picture_testing.h"
#include "platform/files/test_folder.h"

namespace {

using front_testing::NewFigure;

struct Probe : CZuCvFigConvSXF {
    using CZuCvFigConvSXF::ExchangeFigureTagKind;
    using CZuCvFigConvSXF::TagPictureRecord;
};

class SxfAttr : public ::testing::Test {
protected:
    void SetUp() override {
        UseRecordSxfTags();
        ZuCvFig(fig_.get())->InitZuCvFig();
        ctrl_ = fig_->GetDtbCtrl();
        paper_ = ctrl_->FindName("STANDARD DTB");
    }
    void TearDown() override {
        GetZuCvSxfAttrManager()->SetFigureTagRuntime(nullptr);
        GetZuCvSxfAttrManager()->SetAttributeXMLTagRuntime(nullptr);
    }
    std::uint32_t Tagged(const std::string& tag) {
        CQoDtbRecord rec;
        DtLine line{{0, 0}, {1, 1}};
        rec.SetDtLine(&line);
        rec.SetSubExAttr(kQoSxfFigureTag, tag.c_str(), static_cast<std::uint32_t>(tag.size() + 1));
        return static_cast<std::uint32_t>(ctrl_->Write(paper_, rec));
    }
    std::string TagOf(std::uint32_t no) {
        CQoDtbRecord rec;
        if (ctrl_->Read(paper_, no, &rec) < 0) return "(unread)";
        const auto* data = static_cast<const char*>(rec.GetSubExAttr(kQoSxfFigureTag, static_cast<std::uint32_t*>(nullptr)));
        return data != nullptr ? data : "(none)";
    }
    std::unique_ptr<CQoFig> fig_ = NewFigure();
    CQoDtbCtrl* ctrl_ = nullptr;
    int paper_ = -1;
};

// Only a tag that carries nothing but its id and kind changes kind: ATRF to ATRU for
// Ver3, ATRU to ATRF for Ver3.1.
TEST_F(SxfAttr, BareTagsChangeKindForTheOutputVersion) {
    const struct {
        const char* tag;
        int ver31;
        const char* after;
    } cases[] = {{"F1|0|", 0, "F1|1|"}, {"U1|1|", 1, "U1|0|"}, {"U2|1|", 0, "U2|1|"},
                 {"F2|0|", 1, "F2|0|"}, {"F3|0|名前", 0, "F3|0|名前"}};
    for (const auto& c : cases) {
        const std::uint32_t no = Tagged(c.tag);
        CQoDtbRecord rec;
        ASSERT_GE(ctrl_->Read(paper_, no, &rec), 0);
        Probe::ExchangeFigureTagKind(rec, c.ver31);
        EXPECT_EQ(TagOf(no), c.after) << c.tag << " " << c.ver31;
    }
}

// A picture without an SXF attribute gets the ATRU "画像"; one with an attribute keeps it.
TEST_F(SxfAttr, PicturesWithoutAnAttributeAreTaggedAsPictures) {
    platform::files::TestFolder folder{"trevane-attr"};
    const std::string image = folder.path() + "/P.jpg";
    ASSERT_TRUE(cad::image::testing::SaveBitmap(cad::image::testing::MakeBitmap(8, 8, 24), image));
    std::uint32_t numbers[2] = {};
    for (int i = 0; i < 2; ++i) {
        CQoPicture pic;
        cad::image::testing::Place(pic, 0, 0, 8, 8);
        ASSERT_EQ(pic.Load(image.c_str(), 0, 1), 0);
        numbers[i] = static_cast<std::uint32_t>(pic.Write(ctrl_, paper_, 0));
        ASSERT_GT(numbers[i], 0u);
    }
    CQoDtbRecord owned;
    ASSERT_GE(ctrl_->Read(paper_, numbers[1], &owned), 0);
    const std::string tag = "P9|1|撮影";
    owned.SetSubExAttr(kQoSxfFigureTag, tag.c_str(), static_cast<std::uint32_t>(tag.size() + 1));
    ctrl_->Update(owned);
    for (std::uint32_t no : numbers) {
        CQoDtbRecord rec;
        ASSERT_GE(ctrl_->Read(paper_, no, &rec), 0);
        Probe::TagPictureRecord(rec);
    }
    const std::string tagged = TagOf(numbers[0]);
    EXPECT_NE(tagged.find("|1|画像"), std::string::npos) << tagged;
    EXPECT_EQ(TagOf(numbers[1]), "P9|1|撮影");
}

}  // namespace
