// The PDF writer's document: pages, layers as optional content, bookmarks, the page
// geometry, the information, and what a failed or cancelled save leaves.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>

#include "cad/converters/pdf/wendle.h"
#include "cad/converters/pdf/wendle_testing.h"
#include "cad/kernel/figure/qo_font_style.h"
#include "cad/kernel/util/system_helpers.h"
#include "platform/files/test_folder.h"

namespace {

using namespace wendle::testing;
namespace fs = std::filesystem;

// One isolated run of the writer. Members are built in declaration order, so folder has to stand
// above config, whose value is taken from folder.path(), and config above pdf, so that
// XDG_CONFIG_HOME already points into the temporary folder when the writer is constructed. Each
// test makes its own Writer and shares no output path or recorded message with another.
struct Writer {
    platform::files::TestFolder folder{"wendle-write"};
    platform::files::ScopedEnv config{"XDG_CONFIG_HOME", (folder.path() + "/config").c_str()};
    CQoWendle pdf;
    RecordingSync sync;
    std::string Path(const char* name) const { return folder.path() + "/" + name; }
    int Save(Figure& f, const std::string& path) {
        const int r = pdf.DoSave(path.c_str(), &f.fig, &sync, nullptr);
        // WENDLE_KEEP names an existing folder that receives a copy of what was written, for
        // looking at by hand. A save that left no file is skipped, and a later file of the same
        // name replaces the earlier copy.
        if (std::getenv("WENDLE_KEEP") != nullptr && fs::exists(path)) fs::copy_file(path, std::string(std::getenv("WENDLE_KEEP")) + "/" + fs::path(path).filename().string(), fs::copy_options::overwrite_existing);
        return r;
    }
};

// Lines, arcs, an ellipse, polylines open and filled, points and a dashed line on two
// layers, a transparent hatching.
void DrawEverything(Figure& f) {
    // 5 mm and 2 mm are 14.17 and 5.67 points. The first test expects 14 and 5, so the writer
    // drops the fraction instead of rounding it.
    const int dash = f.DashStyle("Dash", {{5, 2}});
    f.Line({10, 10}, {190, 10}, 1, Figure::Attr(1, dash));
    // The third argument is the layer: this line goes on layer 2, the one named Hidden, which the
    // layer tests need to have content.
    f.Line({10, 20}, {190, 20}, 2, Figure::Attr(2));
    f.Ctrl()->Write(f.Dtb(), 1, DtArc{{50, 50}, 20, 0, 90, 0}, Figure::Attr(3));
    f.Ctrl()->Write(f.Dtb(), 1, DtArc{{50, 50}, 10, 0, 360, 2}, Figure::Attr(1));
    f.Ctrl()->Write(f.Dtb(), 1, DtEllipse{{120, 50}, 30, 15, 30, 0, 360, 2}, Figure::Attr(2));
    f.Polygon({{150, 30}, {180, 30}, {180, 60}, {150, 60}}, 0x03, Figure::Attr(1, 0, 3));
    f.Polygon({{10, 80}, {40, 90}, {70, 80}}, 0x00, Figure::Attr(3));
    PntAttr point{};
    point.ColorNo = 1;
    point.Style = 3;
    f.Ctrl()->Write(f.Dtb(), 1, DPoint{100, 90}, point);
    // The 128 comes out as /ca 0.498, which is (255 - 128) / 255. The value therefore counts as
    // transparency; taken as opacity it would give 0.502.
    f.Hatch(60, 60, 30, 2, 128);
}

// The result is judged by outside programs run through the shell: qpdf, mutool, poppler's pdftoppm
// and pdfinfo, and netpbm's pngtopnm. All of them have to be installed. The picture is compared by
// a checksum over the pixels, so even a small change in how the page is drawn, or in how poppler
// smooths it, needs a new every_element.png.
TEST(WendleWrite, AFigureOfEveryElementWritesACheckedPdfWithLayers) {
    Writer w;
    Figure f;
    DrawEverything(f);
    const std::string out = w.Path("all.pdf");
    ASSERT_EQ(w.Save(f, out), 1);
    EXPECT_TRUE(Contains(Shell("qpdf --check '" + out + "' 2>&1"), "No syntax or stream encoding errors"));
    EXPECT_TRUE(Contains(Shell("mutool info '" + out + "' 2>&1"), "Pages: 1"));

    const std::string qdf = Qdf(out);
    EXPECT_TRUE(Contains(qdf, "/PageMode /UseOC"));
    EXPECT_TRUE(Contains(qdf, "/OCProperties"));
    EXPECT_TRUE(Contains(qdf, "/Event /Print"));
    EXPECT_TRUE(Contains(qdf, "/PrintState /OFF"));
    // The marks around drawn content refer to the groups by the names L1 and L2, while the names
    // the user sees, Plan and Hidden, stand in the groups themselves and are checked below.
    EXPECT_TRUE(Contains(qdf, "/OC /L1 BDC"));
    EXPECT_TRUE(Contains(qdf, "/OC /L2 BDC"));
    EXPECT_TRUE(Contains(qdf, "/CA 0"));
    EXPECT_TRUE(Contains(qdf, "/ca 0.498"));
    // The 5 mm / 2 mm dash at 1 : 1: 14 and 5 points.
    EXPECT_TRUE(Contains(qdf, "[14 5 ] 0 d"));
    EXPECT_TRUE(Contains(qdf, "[] 0 d"));
    // The hidden layer's group stands in OFF and in the print usage.
    const std::string json = Shell("qpdf --json --json-key=qpdf '" + out + "' 2>/dev/null");
    EXPECT_TRUE(Contains(json, "\"/OFF\": [\n") || Contains(json, "\"/OFF\": ["));
    // qpdf's JSON puts u: before a text string, so the prefix belongs to the tool's output and not
    // to the layer's name.
    EXPECT_TRUE(Contains(json, "\"/Name\": \"u:Hidden\""));
    EXPECT_TRUE(Contains(json, "\"/Name\": \"u:Plan\""));

    // Every group the page marks is named in its resources, so that readers find it.
    EXPECT_EQ(Shell("pdftoppm -r 72 '" + out + "' 2>&1 >/dev/null"), "");
    // The page as poppler draws it equals the reviewed picture (the hidden layer left out).
    EXPECT_EQ(Shell("pdftoppm -r 72 '" + out + "' 2>/dev/null | md5sum"),
              Shell("pngtopnm '" VT_TESTDATA_DIR "/every_element.png' 2>/dev/null | md5sum"));

    // 200 x 100 mm at 1 : 1.
    const std::string info = Shell("pdfinfo '" + out + "' 2>/dev/null");
    // A point is 1/72 inch: 200 * 72 / 25.4 = 566.929 and 100 * 72 / 25.4 = 283.465.
    EXPECT_TRUE(Contains(info, "566.929 x 283.465 pts")) << info;
    EXPECT_TRUE(w.sync.lines.size() >= 2);
    // A recorded line starts with the message's kind. Success is kind 0; the cancelled and failed
    // saves further down end with kind 1.
    EXPECT_TRUE(Contains(w.sync.lines.back(), "0:[" + out + "]へ"));
}

// With a page for each layer the optional content groups fall away, and the hidden layer gets a
// page and a bookmark like the visible one. DrawEverything uses two layers, hence two pages.
TEST(WendleWrite, PageByLayerGivesOnePageAndBookmarkPerLayer) {
    Writer w;
    Figure f;
    DrawEverything(f);
    w.pdf.PageByLayer = 1;
    const std::string out = w.Path("layers.pdf");
    ASSERT_EQ(w.Save(f, out), 1);
    EXPECT_EQ(PageCount(out), 2);
    const std::string qdf = Qdf(out);
    EXPECT_FALSE(Contains(qdf, "/OCProperties"));
    EXPECT_TRUE(Contains(qdf, "/Title " + Utf16Hex("Plan")));
    EXPECT_TRUE(Contains(qdf, "/Title " + Utf16Hex("Hidden")));
}

// 6000 mm are 17007.87 points, more than the 14400 units a page side may have without a user unit.
// Either way out halves the numbers: 17007.87 / 2 = 8503.94 and 2834.65 / 2 = 1417.32. With
// /UserUnit 2 the sheet keeps its true size; without it the drawing scale becomes 1/2 and the user
// is told so.
TEST(WendleWrite, LargeSheetsTakeAUserUnitOrAHalvedScale) {
    Writer w;
    Figure f({{0, 0}, {6000, 1000}});
    f.Line({0, 0}, {6000, 1000});
    const std::string v16 = w.Path("v16.pdf");
    ASSERT_EQ(w.Save(f, v16), 1);
    const std::string qdf = Qdf(v16);
    EXPECT_TRUE(Contains(qdf, "/UserUnit 2"));
    EXPECT_TRUE(Contains(Shell("pdfinfo '" + v16 + "'"), "8503.94 x 1417.32 pts"));

    // Version 0 selects an output that cannot carry /UserUnit, which PDF has only since 1.6, so
    // the same figure has to take the other way.
    w.pdf.OutPDFVersion = 0;
    const std::string v15 = w.Path("v15.pdf");
    ASSERT_EQ(w.Save(f, v15), 1);
    EXPECT_FALSE(Contains(Qdf(v15), "/UserUnit"));
    bool scaled = false;
    for (const std::string& line : w.sync.lines) scaled = scaled || Contains(line, "図面縮尺を[1/2]に変更しました。");
    EXPECT_TRUE(scaled);
    EXPECT_TRUE(Contains(Shell("pdfinfo '" + v15 + "'"), "8503.94 x 1417.32 pts"));
}

TEST(WendleWrite, ScaledLayersAreNamedAfterTheirScale) {
    Writer w;
    Figure f;
    f.fig.GetLayerCtrl()->GetLayer(1)->SetScale(1, 100, 0, 0);
    CQoLayer* hidden = f.fig.GetLayerCtrl()->GetLayer(2);
    // With this switch on, the layer has separate scales for the two axes, and the name lists
    // both: 1/100 and 1/50. Layer 1 leaves it off and shows its first pair only.
    hidden->SetScaleXY(1);
    hidden->SetScale(1, 100, 1, 50);
    f.Line({0, 0}, {1, 1}, 1);
    f.Line({0, 0}, {1, 1}, 2);
    const std::string out = w.Path("scaled.pdf");
    ASSERT_EQ(w.Save(f, out), 1);
    const std::string qdf = Qdf(out);
    EXPECT_TRUE(Contains(qdf, Utf16Hex("Plan [1/100]")));
    EXPECT_TRUE(Contains(qdf, Utf16Hex("Hidden [1/100,1/50]")));
    // The caller's figure keeps its names.
    EXPECT_STREQ(f.fig.GetLayerCtrl()->GetLayer(1)->GetName(), "Plan");
}

TEST(WendleWrite, OutputAreasAreOnePageEachAndForgottenAfterTheSave) {
    Writer w;
    Figure f;
    DrawEverything(f);
    // The two areas are the left and right halves of the 200 x 100 mm sheet.
    w.pdf.m_OutputAreas = {DRect{{0, 0}, {100, 100}}, DRect{{100, 0}, {200, 100}}};
    const std::string two = w.Path("two.pdf");
    ASSERT_EQ(w.Save(f, two), 1);
    EXPECT_EQ(PageCount(two), 2);
    // The areas serve one save only: DoSave empties the list, and a caller who wants them again
    // has to set them before the next save. The second save below shows it by writing the whole
    // figure on one page.
    EXPECT_TRUE(w.pdf.m_OutputAreas.empty());
    const std::string one = w.Path("one.pdf");
    ASSERT_EQ(w.Save(f, one), 1);
    EXPECT_EQ(PageCount(one), 1);
}

TEST(WendleWrite, ACancelledOrFailedSaveAnswersZeroAndLeavesNoFile) {
    Writer w;
    Figure f;
    DrawEverything(f);
    const std::string out = w.Path("cancel.pdf");
    // Cancelled at the start.
    w.sync.cancelAt = 0;
    EXPECT_EQ(w.Save(f, out), 0);
    EXPECT_FALSE(fs::exists(out));
    // Cancelled while drawing: the message of kind 1 and no file.
    w.sync = RecordingSync{};
    w.sync.cancelAt = 3;
    EXPECT_EQ(w.Save(f, out), 0);
    EXPECT_FALSE(fs::exists(out));
    ASSERT_FALSE(w.sync.lines.empty());
    EXPECT_EQ(w.sync.lines.back(), "1:[" + out + "]への書き出しを中断しました。");
    // A folder that does not exist.
    w.sync = RecordingSync{};
    EXPECT_EQ(w.Save(f, w.Path("missing/x.pdf")), 0);
    ASSERT_FALSE(w.sync.lines.empty());
    EXPECT_EQ(w.sync.lines.back(), "1:[" + w.Path("missing/x.pdf") + "]へ書き出せませんでした。");
    // A good file stays when a later save fails.
    const std::string good = w.Path("good.pdf");
    ASSERT_EQ(w.Save(f, good), 1);
    const std::string before = ReadAll(good);
    w.sync.cancelAt = 3;
    // The recorder has already been asked during the two saves before this one. Setting the count
    // back makes cancelAt = 3 fall inside this save, at the same point as in the cancelled one
    // above.
    w.sync.asked = 0;
    EXPECT_EQ(w.Save(f, good), 0);
    // Compared byte for byte: a cancelled save may neither truncate nor replace nor remove the
    // file that was there.
    EXPECT_EQ(ReadAll(good), before);
}

// The host's product names the writing program: its two names, the version's halves and
// the build's high half; without a product record there is no Creator at all.
TEST(WendleWrite, TheCreatorNamesTheHostProduct) {
    {
        // This part has to come first, because the record handed to qoSetProductInfo below is not
        // withdrawn again within the test.
        Writer w;
        Figure f;
        f.Line({0, 0}, {10, 10});
        const std::string out = w.Path("anonymous.pdf");
        ASSERT_EQ(w.Save(f, out), 1);
        EXPECT_EQ(Qdf(out).find("/Creator"), std::string::npos);
    }
    tagProductInfo product{};
    product.head = 0x37544f51;
    auto* record = reinterpret_cast<unsigned char*>(&product);
    // The lengths 3 and 7 include the terminating zero of each name.
    std::memcpy(record + kProductNameOffset, "Vt", 3);
    std::memcpy(record + kProductSubNameOffset, "Viewer", 7);
    // The halves of the version are 2 and 1, the high half of the build is 5, which reads as "Ver
    // 2.15". The build's low half, 3, must not show up in the name.
    const std::uint32_t version = 0x00020001, build = 0x00050003;
    std::memcpy(record + kProductVersionOffset, &version, sizeof version);
    std::memcpy(record + kProductBuildOffset, &build, sizeof build);
    ASSERT_EQ(qoSetProductInfo(&product), 1);
    Writer w;
    Figure f;
    f.Line({0, 0}, {10, 10});
    const std::string out = w.Path("named.pdf");
    ASSERT_EQ(w.Save(f, out), 1);
    EXPECT_NE(Qdf(out).find("/Creator " + Utf16Hex("Vt Viewer Ver 2.15")), std::string::npos);
}

TEST(WendleWrite, DatesCarryTheMachinesOwnOffset) {
    struct Case {
        const char* zone;
        const char* offset;
    } cases[] = {{"Asia/Tokyo", "+09'00'"}, {"America/New_York", "-0"}, {"UTC", "Z"}};
    const char* old = std::getenv("TZ");
    // The value is copied because the pointer from getenv may no longer hold it after setenv.
    const std::string saved = old != nullptr ? old : "";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.zone);
        setenv("TZ", c.zone, 1);
        // The C library takes up a changed TZ only here.
        tzset();
        Writer w;
        Figure f;
        f.Line({0, 0}, {10, 10});
        const std::string out = w.Path("dated.pdf");
        ASSERT_EQ(w.Save(f, out), 1);
        const std::string qdf = Qdf(out);
        const std::size_t at = qdf.find("/CreationDate (D:");
        ASSERT_NE(at, std::string::npos);
        // "/CreationDate (D:" is 17 characters long and the date and time, year to second, take 14
        // digits, so the offset starts at 17 + 14 = 31.
        EXPECT_EQ(qdf.substr(at + 31, std::strlen(c.offset)), c.offset) << qdf.substr(at, 40);
    }
    // A variable that was unset has to become unset again; an empty TZ would not be the same
    // thing.
    if (old != nullptr) setenv("TZ", saved.c_str(), 1); else unsetenv("TZ");
    tzset();
}

// The figure is saved twice for each locale: first with the font style it is created with, then
// without any, when only the figure's own code page is left to decide the encoding.
TEST(WendleWrite, TheRootBookmarkAndTheDocumentEncodingFollowTheCodePage) {
    struct Case {
        unsigned lcid;
        std::string title;
        bool japanese;
    } cases[] = {{1041, "/Title <feff56f39762>", true}, {1033, "/Title " + Utf16Hex("Figure"), false}, {1049, "/Title " + Utf16Hex("Figure"), false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lcid);
        Writer w;
        Figure f;
        f.fig.GetFigInt()->SetLCID(c.lcid, 0);
        // A text of no font style takes the figure's code page; the stroke font a new figure
        // has is written in 932 under every locale.
        f.Text("ABC", {20, 20}, 5);
        const std::string stroke = w.Path("stroke.pdf");
        ASSERT_EQ(w.Save(f, stroke), 1);
        EXPECT_TRUE(Contains(Qdf(stroke), "90ms-RKSJ-H"));
        // This must follow the first save. Once the style is gone, the text under 1041 still uses
        // 90ms-RKSJ-H, the CMap for code page 932, while 1033 and 1049 no longer do.
        f.fig.GetFontStyleCtrl()->Remove(-1);
        const std::string out = w.Path("enc.pdf");
        ASSERT_EQ(w.Save(f, out), 1);
        const std::string qdf = Qdf(out);
        EXPECT_TRUE(Contains(qdf, c.title)) << c.title;
        // 1252 and 1251 have single-byte encoders of their own: no Shift-JIS.
        EXPECT_EQ(Contains(qdf, "90ms-RKSJ-H"), c.japanese);
    }
}

TEST(WendleFrame, FileKindsAndSaving) {
    CQoWendle pdf;
    CQoAdobeAIConv ai;
    EXPECT_STREQ(pdf.GetFileExtString(), ".pdf");
    EXPECT_STREQ(ai.GetFileExtString(), ".ai");
    EXPECT_STREQ(ai.GetFileTypeString(), "Adobe AI Files");
    // The extension is compared without regard to case. A null path asks whether the converter can
    // save at all, which the AI converter denies for a null path and for its own extension alike.
    EXPECT_EQ(pdf.IsSaveEnable("a.PDF", 0), 1);
    EXPECT_EQ(pdf.IsSaveEnable("a.ai", 0), 0);
    EXPECT_EQ(pdf.IsSaveEnable(nullptr, 0), 1);
    EXPECT_EQ(ai.IsSaveEnable("a.ai", 0), 0);
    EXPECT_EQ(ai.IsSaveEnable(nullptr, 0), 0);
    // This attribute turns saving off even for the writer's own extension.
    pdf.SetBaseAttr(2);
    EXPECT_EQ(pdf.IsSaveEnable("a.pdf", 0), 0);
}

}  // namespace

namespace {

// A Western figure's name is read in its own code page, not as Shift-JIS.
TEST(WendleWrite, AWesternFiguresInformationKeepsItsLetters) {
    Writer w;
    Figure f;
    f.fig.GetFigInt()->SetLCID(1033, 0);
    FigInfo info{};
    // Reading the record first keeps its other fields when it is written back with the new name.
    f.fig.GetFigInt()->GetFigInfo(&info);
    // 0xE9 is an accented e in code page 1252 but a lead byte in Shift-JIS, where it would be
    // paired with the space after it. Read correctly, it comes out as the UTF-8 bytes C3 A9.
    std::strcpy(info.FigrName, "Caf\xE9 plan");
    f.fig.GetFigInt()->SetFigInfo(&info);
    f.Line({0, 0}, {10, 10});
    const std::string out = w.Path("western.pdf");
    ASSERT_EQ(w.Save(f, out), 1);
    EXPECT_TRUE(Contains(Shell("pdfinfo -enc UTF-8 '" + out + "'"), "Title:           Caf\xC3\xA9 plan"));
}

}  // namespace
