// The PDF member: the A4 fit, the writer's filters, the temporary sheets, the viewer
// options set in the written file, and the write page.
#include <QCheckBox>
#include <QPushButton>
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "cad/converters/front/fig_conv_pdf.h"
#include "cad/converters/front/front_testing.h"
#include "cad/converters/pdf/wendle.h"
#include "cad/convkernel/drawing/zucv_sheet.h"
#include "cad/convkernel/model/zucv_fig.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/figure/qo_fig_ctrl.h"
#include "cad/kernel/figure/qo_fig_manager.h"
#include "cad/kernel/figure/qo_layer.h"
#include "cad/kernel/figure/qo_line_style.h"
#include "platform/family/Lusk/lusk.h"
#include "platform/files/test_folder.h"

namespace {

using front_testing::FakeConverter;
using front_testing::NewFigure;

// Gathers the command's standard output in chunks of up to 4096 bytes until fread gives 0. The
// status from pclose is dropped, so a command that cannot start or that fails shows up only as
// empty or short text, which the searches in the caller then miss.
std::string Shell(const std::string& command) {
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return out;
    char buffer[4096];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
    pclose(pipe);
    return out;
}

// Binary mode keeps the bytes as they are on disk, so two snapshots of one file can be compared
// exactly. A path that cannot be opened gives an empty string.
std::string Bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// A converter-kernel drawing on an area of the given size with a line across it, a point
// and a line in the auxiliary style (base number 6), all on the layout paper.
class PdfSave : public ::testing::Test {
protected:
    void SetUp() override {
        CZuCvFig* drawing = ZuCvFig(fig_.get());
        ASSERT_NE(drawing, nullptr);
        drawing->InitZuCvFig();
        fig_->GetLineStyleCtrl()->SetDefault();
        SetArea(400, 200);
        CQoLayerCtrl* layers = fig_->GetLayerCtrl();
        layers->Remove(-1);
        CQoLayer plan;
        plan.SetName("Plan");
        plan.SetCondition(2);
        plan.SetPrint(1);
        layers->Add(plan, 1);
        layers->SetActive(1);
        CQoDtbCtrl* ctrl = fig_->GetDtbCtrl();
        paper_ = ctrl->FindName("STANDARD DTB");
        LinAttr solid{};
        solid.ColorNo = 1;
        line_ = ctrl->Write(paper_, 1, DtLine{{0, 0}, {400, 200}}, solid);
        ASSERT_GT(line_, 0);
        PntAttr point{};
        point.ColorNo = 1;
        ASSERT_GT(ctrl->Write(paper_, 1, DPoint{10, 10}, point), 0);
        LinAttr aux = solid;
        // The first style with base number 6 is searched for, so the test does not depend on where
        // the default table keeps it.
        for (int s = 0; s < 256; ++s) {
            const CQoLineStyle* style = fig_->GetLineStyleCtrl()->GetStyle(static_cast<std::uint16_t>(s));
            if (style != nullptr && style->GetBaseNo() == 6) {
                aux.Style = static_cast<std::uint8_t>(s);
                break;
            }
        }
        // aux is a copy of the zero-initialised solid, so Style is still 0 when the loop found
        // nothing. Without this check the third record could be an ordinary line and the filter
        // cases would mean nothing.
        ASSERT_NE(aux.Style, 0);
        ASSERT_GT(ctrl->Write(paper_, 1, DtLine{{0, 100}, {400, 100}}, aux), 0);
        qoGetFigManager().AddConverter(&writer_);
    }
    // The manager was handed the address of a fixture member, so that address has to be taken out
    // before writer_ is destroyed.
    void TearDown() override { qoGetFigManager().RemoveConverter(&writer_); }

    void SetArea(double w, double h) {
        DRect area{{0, 0}, {w, h}};
        fig_->GetFigInt()->UpdateArea(&area);
    }
    DRect Area() {
        DRect a{};
        fig_->GetFigInt()->GetArea(&a);
        return a;
    }
    // What the layout paper holds of the test's records: "L" the line across, "P" the
    // point, "A" the auxiliary line, in order.
    std::string Kinds() {
        std::string out;
        // The callback has no captures, so the address of out travels through the long argument;
        // long must be as wide as a pointer for this to work.
        fig_->GetDtbCtrl()->LoopRead(paper_, 0x400, [](std::uint32_t, CQoDtbRecord* r, long d) {
            DtLine l{};
            if (r->GetEtype() == kEtypePoint) *reinterpret_cast<std::string*>(d) += "P";
            // Only signs are tested, not exact coordinates, so the letters stay the same once the
            // A4 fit has scaled the drawing: at 297 / 400 the auxiliary line's y of 100 becomes
            // 74.25 and still reads as A.
            if (r->GetEtype() == kEtypeLine && r->GetDtLine(&l) && l.End.x > 0)
                *reinterpret_cast<std::string*>(d) += l.Start.y > 0 ? "A" : "L";
            return 0;
        }, reinterpret_cast<long>(&out));
        return out;
    }
    // The save as the kernel runs it: the member before and after the writer.
    int Save(CZuCvFigConvPDF& member, const std::string& path) {
        if (member.DoSaveConvert(path.c_str(), *fig_, writer_) != 1) return 0;
        // This is the one moment when fig_ holds what the writer will see: DoSaveConvert has
        // already filtered and fitted it, and DoSaveConverted will put the caller's content back.
        kindsWritten_ = Kinds();
        if (writer_.DoSave(path.c_str(), fig_.get(), nullptr, nullptr) != 1) return 0;
        return member.DoSaveConverted(path.c_str(), *fig_, writer_);
    }
    // The options live in the CLuskManager singleton and not in the member under test, so a test
    // that depends on them sets all four before it saves.
    void Options(int first, int zoom, int thumbs, int upright) {
        CLuskManager* lusk = CLuskManager::Instance();
        ASSERT_TRUE(lusk->SetSettingOpenFirstPage(first) && lusk->SetSetting100PercentDisplay(zoom) &&
                    lusk->SetSettingThumbEmbedded(thumbs) && lusk->SetSettingAllPageVertical(upright));
    }

    // config_ is built from folder_.path(), so folder_ must stay declared before it.
    platform::files::TestFolder folder_{"trevane-pdf"};
    platform::files::ScopedEnv config_{"XDG_CONFIG_HOME", (folder_.path() + "/config").c_str()};
    std::unique_ptr<CQoFig> fig_ = NewFigure();
    CQoWendle writer_;
    int paper_ = -1;
    // The record number that Write returned for the line across, above 0 on success; the fit test
    // reads the scaled line back through it.
    long line_ = 0;
    std::string kindsWritten_;
};

TEST_F(PdfSave, TheWriterIsFoundByItsClassAndItsSwitchesFilterTheCopy) {
    FakeConverter importer("PDF", ".PDF");
    qoGetFigManager().AddConverter(&importer);  // registered after the writer, with the same extension
    CZuCvFigConvPDF member;
    // Both converters carry the same extension, so the extension cannot tell them apart:
    // CanConvert accepts the importer, while the search for the writer and IsPdfWriter pass it
    // over.
    EXPECT_EQ(member.FindPdfKernelConverter(), &writer_);
    EXPECT_EQ(member.CanConvert(*fig_, &importer), 1);
    EXPECT_EQ(CZuCvFigConvPDF::IsPdfWriter(&importer), 0);
    EXPECT_EQ(member.IsOutEntPoint(), 1);
    EXPECT_EQ(member.IsOutAuxLine(), 1);
    // importer is a local object registered by address, so it has to leave the manager before the
    // test body ends.
    qoGetFigManager().RemoveConverter(&importer);

    const std::string before = Kinds();
    ASSERT_EQ(before, "LPA");
    Options(0, 0, 0, 0);
    struct Case {
        int points, aux;
        const char* written;
    } cases[] = {{1, 1, "LPA"}, {0, 1, "LA"}, {1, 0, "LP"}, {0, 0, "L"}};
    // Each switch removes one letter: points 0 with aux 1 drops the P from LPA and leaves LA, and
    // both at 0 leave only L.
    for (const Case& c : cases) {
        writer_.OutEntPoint = c.points;
        writer_.OutAuxLine = c.aux;
        // A new member for each case, so nothing held from one save can colour the next.
        CZuCvFigConvPDF fresh;
        ASSERT_EQ(Save(fresh, folder_.path() + "/f.pdf"), 1);
        EXPECT_EQ(kindsWritten_, c.written) << c.points << c.aux;
        EXPECT_EQ(Kinds(), before);  // the caller's drawing is back
    }
}

TEST_F(PdfSave, AllOptionsOffLeaveTheWrittenFileAsItWas) {
    Options(0, 0, 0, 0);
    const std::string path = folder_.path() + "/plan.pdf";
    CZuCvFigConvPDF member;
    ASSERT_EQ(member.DoSaveConvert(path.c_str(), *fig_, writer_), 1);
    ASSERT_EQ(writer_.DoSave(path.c_str(), fig_.get(), nullptr, nullptr), 1);
    // Taken between the writer and the closing step, so the comparison below covers
    // DoSaveConverted alone; with all four options at 0 it must not change a byte.
    const std::string written = Bytes(path);
    ASSERT_EQ(member.DoSaveConverted(path.c_str(), *fig_, writer_), 1);
    EXPECT_EQ(Bytes(path), written);
}

TEST_F(PdfSave, TheViewerOptionsAreInTheFile) {
    Options(1, 1, 1, 1);
    const std::string path = folder_.path() + "/plan.pdf";
    CZuCvFigConvPDF member;
    ASSERT_EQ(Save(member, path), 1);
    // Needs qpdf on the path; a missing tool gives a non-zero status and fails here, before the
    // searches in its output.
    ASSERT_EQ(std::system(("qpdf --check '" + path + "' >/dev/null 2>&1").c_str()), 0);
    const std::string json = Shell("qpdf --json --json-key=qpdf '" + path + "' 2>/dev/null");
    EXPECT_NE(json.find("\"/OpenAction\": ["), std::string::npos);
    EXPECT_NE(json.find("\"/XYZ\""), std::string::npos);
    EXPECT_NE(json.find("\"/PageMode\": \"/UseThumbs\""), std::string::npos);
    EXPECT_NE(json.find("\"/Thumb\": \""), std::string::npos);  // the page's thumbnail, embedded
    // The drawing was fitted to A4 before the writer ran: the page is A4, upright (the
    // landscape page turned).
    EXPECT_NE(json.find("\"/Rotate\": 90"), std::string::npos);
    const std::size_t box = json.find("\"/MediaBox\": [");
    ASSERT_NE(box, std::string::npos);
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    // The 14 skips the searched text itself, up to and including the opening bracket. The blanks
    // in the format match any white space, line breaks included, so the layout of the array does
    // not matter.
    ASSERT_EQ(std::sscanf(json.c_str() + box + 14, " %lf , %lf , %lf , %lf", &x0, &y0, &x1, &y1), 4);
    // Millimetres to points: 297 / 25.4 * 72 is about 841.9 and 210 / 25.4 * 72 about 595.3. The
    // box stays landscape because the page is turned by its Rotate entry only.
    EXPECT_NEAR(x1 - x0, 297 / 25.4 * 72, 0.5);
    EXPECT_NEAR(y1 - y0, 210 / 25.4 * 72, 0.5);
    // The caller's drawing keeps its own area.
    EXPECT_DOUBLE_EQ(Area().Max.x, 400.0);
}

TEST_F(PdfSave, TheAreaIsFittedToA4ByItsShape) {
    struct Case {
        double w, h, paperW, paperH, lineEndX;
    } cases[] = {{400, 200, 297, 210, 297},  // wider: landscape, s = 297 / 400
                 {200, 400, 210, 297, 210},  // higher: upright
                 {300, 300, 210, 297, 210}};  // square: upright
    for (const Case& c : cases) {
        // fig_ is replaced at the end of each pass, so the records have to be written again, which
        // also renews paper_ and line_ for the current drawing.
        SetUp();
        SetArea(c.w, c.h);
        ASSERT_EQ(CZuCvFigConvPDF::FitAreaToA4(*fig_), 1);
        EXPECT_DOUBLE_EQ(Area().Max.x - Area().Min.x, c.paperW) << c.w << "x" << c.h;
        EXPECT_DOUBLE_EQ(Area().Max.y - Area().Min.y, c.paperH) << c.w << "x" << c.h;
        CQoDtbRecord first;
        ASSERT_EQ(fig_->GetDtbCtrl()->Read(paper_, static_cast<std::uint32_t>(line_), &first), 0);
        DtLine line{};
        first.GetDtLine(&line);
        // The smaller ratio keeps the whole area on the paper: 400x200 gives min(0.7425, 1.05), so
        // x 400 lands on 297; 300x300 gives min(0.7, 0.99), so it lands on 280.
        const double s = std::min(c.paperW / c.w, c.paperH / c.h);
        EXPECT_NEAR(line.End.x, 400 * s, 1e-9);
        TearDown();
        fig_ = NewFigure();
    }
}

TEST_F(PdfSave, ATemporarySheetIsLeftOut) {
    CZuCvSheetCtrl* sheets = ZuCvFig(fig_.get())->GetZuCvSheetCtrl();
    const int number = sheets->Add("一時");
    ASSERT_GT(number, 0);
    CZuCvSheet* sheet = sheets->GetSheet(number);
    ASSERT_NE(sheet, nullptr);
    // The bit is added to the condition the sheet already has, so its other bits are kept.
    sheet->SetCondition(sheet->GetCondition() | 0x200);
    CZuCvFigConvPDF member;
    Options(0, 0, 0, 0);
    ASSERT_EQ(member.DoSaveConvert((folder_.path() + "/t.pdf").c_str(), *fig_, writer_), 1);
    EXPECT_EQ(sheets->GetSheet("一時"), nullptr);
    // No writer ran and this path has no file, so the closing step reports 0. The next check shows
    // that the caller's drawing comes back on this failing way out as well.
    ASSERT_EQ(member.DoSaveConverted((folder_.path() + "/missing.pdf").c_str(), *fig_, writer_), 0);  // nothing written
    EXPECT_NE(ZuCvFig(fig_.get())->GetZuCvSheetCtrl()->GetSheet("一時"), nullptr);  // back in the caller's drawing
}

TEST_F(PdfSave, TheWritePageMirrorsTheOptionsAndStoresThemOnOk) {
    FakeConverter other("PDF", ".PDF");
    CZuCvFigConvPDF member;
    EXPECT_EQ(member.IsZuCvPropertyEnable(writer_), 1);
    EXPECT_EQ(member.IsPropertyEnable(other), 0);
    Options(0, 1, 0, 1);
    using front_testing::Child;
    // The callback has to be in place before DoZuCvProperty opens the page, because it is what
    // presses OK while that call is still running.
    front_testing::WhenShown([](QDialog* d) {
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->windowTitle(), QString::fromUtf16(u"拡張設定"));
        auto box = [d](int id) { return qobject_cast<QCheckBox*>(Child(d, id)); };
        ASSERT_TRUE(box(kPdfFirstPageCheckId) && box(kPdfZoomCheckId) && box(kPdfThumbCheckId) && box(kPdfUprightCheckId));
        EXPECT_FALSE(box(kPdfFirstPageCheckId)->isChecked());
        EXPECT_TRUE(box(kPdfZoomCheckId)->isChecked());
        EXPECT_FALSE(box(kPdfThumbCheckId)->isChecked());
        EXPECT_TRUE(box(kPdfUprightCheckId)->isChecked());
        EXPECT_EQ(Child(d, ID_APPLY_NOW), nullptr);
        EXPECT_EQ(Child(d, IDHELP), nullptr);
        box(kPdfFirstPageCheckId)->setChecked(true);
        box(kPdfUprightCheckId)->setChecked(false);
        qobject_cast<QPushButton*>(Child(d, IDOK))->click();
    });
    EXPECT_EQ(member.DoZuCvProperty(writer_, nullptr, 0), 1);
    // Each variable starts at the opposite of the value expected, so a getter that leaves its
    // argument alone cannot pass.
    int first = 0, zoom = 0, thumbs = 1, upright = 1;
    CLuskManager* lusk = CLuskManager::Instance();
    ASSERT_TRUE(lusk->GetSettingOpenFirstPage(&first) && lusk->GetSetting100PercentDisplay(&zoom) &&
                lusk->GetSettingThumbEmbedded(&thumbs) && lusk->GetSettingAllPageVertical(&upright));
    // One decimal digit per option: first page 1 and zoom 1, thumbnails 0 and upright 0 give 1100.
    // The two boxes that were clicked have changed and the other two have not.
    EXPECT_EQ(first * 1000 + zoom * 100 + thumbs * 10 + upright, 1100);
}

}  // namespace
