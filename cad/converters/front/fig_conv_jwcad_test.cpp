// The JW member: sheets from layer scales on load, the cleaned name, the eight pens.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cad/converters/front/fig_conv_jwcad.h"
#include "cad/converters/front/front_testing.h"
#include "cad/convkernel/drawing/zucv_sheet.h"
#include "cad/convkernel/entity/zucv_fig_conv_manager.h"
#include "cad/convkernel/model/zucv_fig.h"
#include "cad/convkernel/model/zucv_model.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/figure/qo_fig_ctrl.h"
#include "cad/kernel/figure/qo_layer.h"

namespace {

using front_testing::FakeConverter;
using front_testing::NewFigure;

// Widens access to the protected sheet list, so that a test can match a layer's position with the
// sheet it was given.
struct Probe : CZuCvFigConvJWCad {
    using CZuCvFigConvJWCad::layerSheets;
};

// Four layers with three distinct scales: 1:1, 1:100 twice and 1:50, each holding one line. The
// repeated 1:100 is what tells a sheet per scale from a sheet per layer.
class JwLoad : public ::testing::Test {
protected:
    void SetUp() override {
        ZuCvFig(fig_.get())->InitZuCvFig();
        fig_->SetConverter(&reader_);
        fig_->SetPathName("/x/JWDATA.jww");
        CQoLayerCtrl* layers = fig_->GetLayerCtrl();
        // The tests address the layers by positions 0 to 3 and expect four entries in layerSheets,
        // so layers that are there already must go before the four are added.
        layers->Remove(-1);
        const int scales[][2] = {{1, 1}, {1, 100}, {1, 100}, {1, 50}};
        for (int i = 0; i < 4; ++i) {
            CQoLayer layer;
            layer.SetName(("L" + std::to_string(i)).c_str());
            layer.SetScale(scales[i][0], scales[i][1], 0, 0);
            ASSERT_GE(layers->Add(layer, -1), 0);
        }
        CQoDtbCtrl* ctrl = fig_->GetDtbCtrl();
        const int paper = ctrl->FindName("STANDARD DTB");
        for (int i = 0; i < 4; ++i) {
            CQoDtbRecord rec;
            // The lines are 10, 20, 30 and 40 long, one for each layer.
            DtLine line{{0, 0}, {10.0 * (i + 1), 0}};
            rec.SetDtLine(&line);
            // A record names its layer by the layer's own number, while layerSheets is indexed by
            // the layer's position; the number is therefore read back from the layer, not taken
            // from i.
            rec.SetLayNo(layers->GetAt(i)->GetNo());
            ASSERT_GT(ctrl->Write(paper, rec), 0);
        }
    }
    // Names come in the order of the sheet list, which lets a test cut off the sheets that were
    // there before by their count.
    std::vector<std::string> SheetNames() {
        CPtrArray list;
        CZuCvSheetCtrl* sheets = ZuCvFig(fig_.get())->GetZuCvSheetCtrl();
        sheets->GetSheets(list, 0);
        std::vector<std::string> names;
        for (INT_PTR i = 0; i < list.GetSize(); ++i)
            names.push_back(
                ZuCvCast<CZuCvSheet>(*sheets, static_cast<CQoDtb*>(list[i]))->GetSheetInfo()->Name);
        return names;
    }
    // Declared before the figure, which keeps a pointer to it: members are destroyed in reverse
    // order, so the figure goes first and its converter outlives it.
    FakeConverter reader_{"JWW", ".jww"};
    std::unique_ptr<CQoFig> fig_ = NewFigure();
};

TEST_F(JwLoad, LayerScalesBecomeThreeSheetsAndTheLayersRead1To1) {
    // A new figure may hold sheets already, so the load is measured against this list: three more
    // names, found behind the old ones.
    const std::vector<std::string> before = SheetNames();
    Probe member;
    ASSERT_EQ(member.DoLoadConvert(*fig_), 1);
    std::vector<std::string> after = SheetNames();
    ASSERT_EQ(after.size(), before.size() + 3);
    after.erase(after.begin(), after.begin() + static_cast<long>(before.size()));
    EXPECT_EQ(after, (std::vector<std::string>{"シート1", "シート2", "シート3"}));
    ASSERT_EQ(member.layerSheets.size(), 4u);
    // Positions 1 and 2 share the scale 1:100 and so one sheet; 1:1 and 1:50 must each have
    // another.
    EXPECT_EQ(member.layerSheets[1], member.layerSheets[2]);
    EXPECT_NE(member.layerSheets[0], member.layerSheets[1]);
    EXPECT_NE(member.layerSheets[3], member.layerSheets[1]);
    CZuCvSheetCtrl* sheets = ZuCvFig(fig_.get())->GetZuCvSheetCtrl();
    int nx = 0, dx = 0, ny = 0, dy = 0;
    // The scale leaves the layer and lands on the sheet: the layer at position 3 was 1:50, its
    // sheet now reads 1 over 50 and the layer itself 1:1.
    sheets->GetSheet(member.layerSheets[3])->GetScale(&nx, &dx, &ny, &dy);
    EXPECT_EQ(nx, 1);
    EXPECT_EQ(dx, 50);
    for (int i = 0; i < 4; ++i) {
        int a = 0, b = 0;
        fig_->GetLayerCtrl()->GetAt(i)->GetScale(&a, &b);
        EXPECT_EQ(a, 1);
        EXPECT_EQ(b, 1);
    }
    // Each line lies on the sheet of its layer now.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(sheets->GetSheetRecCount(member.layerSheets[i]) > 0, true) << i;
}

// With "シート1" taken beforehand, the three new sheets have to be numbered 2, 3 and 4. Finding
// "シート4" shows that the numbering moved on, and the count of one that the existing name was not
// given twice.
TEST_F(JwLoad, SheetNamesContinueAfterThoseThatExist) {
    ZuCvFig(fig_.get())->GetZuCvSheetCtrl()->Add("シート1");
    Probe member;
    ASSERT_EQ(member.DoLoadConvert(*fig_), 1);
    const std::vector<std::string> names = SheetNames();
    EXPECT_NE(std::find(names.begin(), names.end(), "シート4"), names.end());
    EXPECT_EQ(std::count(names.begin(), names.end(), "シート1"), 1);
}

TEST(JwName, LeadingBlanksAndLineBreaksGo) {
    // White space is dropped at the front only, so "A B" keeps its blank, while line breaks go
    // from the middle too. A name of blanks alone ends up empty.
    const struct {
        const char* name;
        const char* clean;
    } cases[] = {{"\r\n  平面図", "平面図"}, {"平\r\n面図", "平面図"}, {"  ", ""}, {"A B", "A B"}};
    for (const auto& c : cases) EXPECT_EQ(std::string(CZuCvFigConvJWCad::CleanName(c.name)), c.clean) << c.name;
}

// Matching ignores case and needs a whole extension: ".JWS" and ".Jww" are taken, ".jw" is not.
// The manager's lookup is looser, since it answers this class for ".jw" as well.
TEST(JwName, SelectionByTheFourExtensions) {
    auto fig = NewFigure();
    CZuCvFigConvJWCad member;
    for (const auto& [ext, taken] : std::vector<std::pair<const char*, int>>{
             {".JWS", 1}, {".jwc", 1}, {".jwk", 1}, {".Jww", 1}, {".jw", 0}}) {
        FakeConverter reader("JW", ext);
        EXPECT_EQ(member.CanConvert(*fig, &reader), taken) << ext;
    }
    EXPECT_EQ(std::string(GetZuCvFigConvManager()->FindConverter(".jw")->GetRuntimeClass()->m_lpszClassName),
              "CZuCvFigConvJWCad");
}

// Ten colours in eight pens: the first eight distinct colours take pens 0 to 7, the others
// the pen of the nearest colour in use.
TEST(JwPens, TenColoursSaveWithEightPens) {
    ColorInfo info{};
    const std::uint32_t colours[10] = {0x000000, 0x0000FF, 0x00FF00, 0xFF0000, 0x00FFFF,
                                       0xFF00FF, 0xFFFF00, 0x808080, 0x0000FE, 0x010101};
    for (int i = 0; i < 10; ++i) info.Palette[i] = colours[i];
    // Marks each pen as unassigned, so that an index of 0 or more afterwards can only come from
    // AssignPens.
    for (auto& pen : info.Pen) pen.PenIndex = -1;
    CZuCvFigConvPenAttrList list;
    // Colour numbers in the list count from 1 while the palette counts from 0: attribute 0 carries
    // number 1 for Palette[0], and number 10 stands for Palette[9], 0x010101. The second argument
    // leaves the attribute without a pen.
    for (int i = 0; i < 10; ++i) list.Add(i + 1, -1);
    list.Add(2, -1);  // a repeated colour
    CZuCvJWCadElemProcCtrl pens;
    pens.AssignPens(info, list);
    EXPECT_EQ(pens.GetPenCount(), 8);
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(list.GetPenAttr(i)->GetPen(), i);
        // The pen table holds the palette position counted from 0, so pen 0 reads 0 although its
        // attribute carries colour number 1.
        EXPECT_EQ(info.Pen[i].PenIndex, i);
    }
    EXPECT_EQ(list.GetPenAttr(8)->GetPen(), 1);  // 0x0000FE is nearest to 0x0000FF
    EXPECT_EQ(list.GetPenAttr(9)->GetPen(), 0);  // 0x010101 to black
    // Number 2 is 0x0000FF again: it reuses pen 1 and takes no further one.
    EXPECT_EQ(list.GetPenAttr(10)->GetPen(), 1);
}

}  // namespace

namespace {

// Gives one text line per record with its database, element number, type and layer, so two
// drawings can be compared as strings. Coordinates are not part of it: a record that only moved
// looks the same here.
std::string Records(CQoFig& fig) {
    std::string out;
    fig.GetDtbCtrl()->DtbLoopRead(0x2207, 0x400, [](std::uint32_t, CQoDtbRecord* r, long d) {
        *reinterpret_cast<std::string*>(d) += std::to_string(r->GetDtbNo()) + ":" + std::to_string(r->GetElemNo()) + ":" +
                                              std::to_string(r->GetEtype()) + ":" + std::to_string(r->GetLayNo()) + "\n";
        return 0;
    }, reinterpret_cast<long>(&out));
    return out;
}

// The reference is taken after the load, since the load itself moves records between sheets. The
// two save calls belong together: the first changes the drawing and the second brings it back, so
// the comparison holds only after both.
TEST_F(JwLoad, ASaveLeavesTheCallersDrawingAsItWas) {
    Probe member;
    ASSERT_EQ(member.DoLoadConvert(*fig_), 1);
    const std::string before = Records(*fig_);
    const std::size_t sheets = SheetNames().size();
    FakeConverter writer("JWW", ".jww");
    ASSERT_EQ(member.DoSaveConvert("/x/OUT.jww", *fig_, writer), 1);
    ASSERT_EQ(member.DoSaveConverted("/x/OUT.jww", *fig_, writer), 1);
    EXPECT_EQ(Records(*fig_), before);
    EXPECT_EQ(SheetNames().size(), sheets);
}

}  // namespace

#include "cad/kernel/image/qo_picture.h"
#include "cad/kernel/image/qo_picture_testing.h"
#include "platform/files/test_folder.h"

namespace {

// A picture goes onto the layout paper once, placed where its sheet showed it.
TEST_F(JwLoad, APictureGoesOntoTheLayoutPaper) {
    platform::files::TestFolder folder{"trevane-jw-picture"};
    const std::string image = folder.path() + "/P.jpg";
    ASSERT_TRUE(cad::image::testing::SaveBitmap(cad::image::testing::MakeBitmap(8, 8, 24), image));
    CQoPicture pic;
    cad::image::testing::Place(pic, 5, 5, 8, 8);
    ASSERT_EQ(pic.Load(image.c_str(), 0, 1), 0);
    // Puts the picture on the layer at position 1, one of the two that read 1:100, so the load has
    // to carry it to a scaled sheet like the lines.
    pic.GetInfo()->LayNo = static_cast<std::int32_t>(fig_->GetLayerCtrl()->GetAt(1)->GetNo());
    ASSERT_GT(pic.Write(fig_->GetDtbCtrl(), fig_->GetDtbCtrl()->FindName("STANDARD DTB"), 0), 0);
    Probe member;
    ASSERT_EQ(member.DoLoadConvert(*fig_), 1);
    // Counts picture nodes over the databases that the walk visits: 0 would mean that the picture
    // was lost on the way, 2 that a copy stayed behind on its old paper.
    int pictures = 0;
    fig_->GetDtbCtrl()->DtbLoopRead(0x2207, 0x400, [](std::uint32_t, CQoDtbRecord* r, long d) {
        if (r->IsNodeType() && r->IsNodeTypePic()) ++*reinterpret_cast<int*>(d);
        return 0;
    }, reinterpret_cast<long>(&pictures));
    EXPECT_EQ(pictures, 1);
}

}  // namespace
