#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "cad/converters/pdf/wendle.h"
#include "cad/converters/pdf/wendle_testing.h"
#include "cad/kernel/dtb/dtb_record_object.h"

namespace {

std::string WriteTemp(const std::string& name, const std::string& bytes) {
    const std::string path = ::testing::TempDir() + name;
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
}

std::string OnePagePdf(const std::string& trailerExtra = "") {
    wendle::testing::PdfBuilder b;
    b.text += "%" + std::string(600, 'x') + "\n";  // files of 512 bytes or less are refused
    b.Add("1 0 obj\n<</Type /Catalog /Pages 2 0 R>>\nendobj\n");
    b.Add("2 0 obj\n<</Type /Pages /Kids [3 0 R] /Count 1 /MediaBox [0 0 100 50]>>\nendobj\n");
    b.Add("3 0 obj\n<</Type /Page /Parent 2 0 R /Contents 4 0 R>>\nendobj\n");
    b.Add(b.Stream(4, "", "0 0 100 50 re S"));
    std::string pdf = b.Finish(1);
    if (!trailerExtra.empty()) pdf.replace(pdf.find("/Root"), 0, trailerExtra + " ");
    return pdf;
}

TEST(WendleReadLoad, IsLoadEnableByNameAndContent) {
    CQoWendle pdf;
    CQoAdobeAIConv ai;
    EXPECT_EQ(pdf.IsLoadEnable(nullptr, 0), 1);
    EXPECT_EQ(pdf.IsLoadEnable("/x/PLAN.PDF", 0), 1);
    EXPECT_EQ(pdf.IsLoadEnable("/x/plan.ai", 0), 0);
    EXPECT_EQ(ai.IsLoadEnable("/x/PLAN.AI", 0), 1);
    EXPECT_EQ(pdf.IsLoadEnable("/x.pdf/plan", 0), 0);
    const std::string eps = WriteTemp("bin.eps", std::string("\xC5\xD0\xD3\xC6", 4) + std::string(28, '\0') + "%!PS-Adobe-3.0 EPSF-3.0\n");
    const std::string ps2 = WriteTemp("two.ps", "%!PS-Adobe-2.0\n");
    EXPECT_EQ(pdf.IsLoadEnable(eps.c_str(), 1), 1);
    EXPECT_EQ(pdf.IsLoadEnable(ps2.c_str(), 1), 0);
    EXPECT_EQ(pdf.IsLoadEnable("/nonexistent/file.pdf", 1), 0);
}

TEST(WendleReadLoad, LoadsAPageAndSetsTheArea) {
    wendle::testing::Figure f;
    wendle::testing::RecordingSync sync;
    CQoWendle w;
    const std::string path = WriteTemp("one.pdf", OnePagePdf());
    ASSERT_EQ(w.DoLoad(path.c_str(), &f.fig, &sync, CQoConverter::LoadPreview), 1);
    int polylines = 0;
    for (long no = 1; no <= f.Ctrl()->GetRecordCount(f.Dtb()); ++no) {
        CQoDtbRecord rec;
        if (f.Ctrl()->Read(f.Dtb(), static_cast<std::uint32_t>(no), &rec) >= 0 && rec.GetEtype() == kEtypePolyLine)
            ++polylines;
    }
    EXPECT_EQ(polylines, 1);
    DRect area{};
    f.fig.GetFigInt()->GetArea(&area);
    EXPECT_NEAR(area.Max.x, 35.2778, 1e-4);
    EXPECT_NEAR(area.Max.y, 17.6389, 1e-4);
    EXPECT_EQ(w.FontUsage, 0);
}

TEST(WendleReadLoad, RefusedFiles) {
    struct Case {
        const char* name;
        std::string bytes;
        const char* log;
    } cases[] = {
        {"small.pdf", "%PDF-1.4\n" + std::string(503, ' '), "扱えない図面ファイルです"},
        {"locked.pdf", OnePagePdf("/Encrypt 9 0 R"), "暗号化されている為"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        wendle::testing::Figure f;
        wendle::testing::RecordingSync sync;
        CQoWendle w;
        const std::string path = WriteTemp(c.name, c.bytes);
        EXPECT_EQ(w.DoLoad(path.c_str(), &f.fig, &sync, CQoConverter::LoadPreview), 0);
        EXPECT_EQ(f.Ctrl()->GetRecordCount(f.Dtb()), 0);
        ASSERT_FALSE(sync.lines.empty());
        EXPECT_TRUE(wendle::testing::Contains(sync.lines[0], c.log)) << sync.lines[0];
    }
}

TEST(WendleReadLoad, PostScriptBodyWithIllustratorNames) {
    wendle::testing::Figure f;
    wendle::testing::RecordingSync sync;
    CQoWendle w;
    const std::string ps = "%!PS-Adobe-3.0\n%%Creator: plotter\n%" + std::string(600, 'x') +
                           "\n%%EndSetup\n0 0 mo\n100 0 li\nS\n";
    const std::string path = WriteTemp("body.ps", ps);
    ASSERT_EQ(w.DoLoad(path.c_str(), &f.fig, &sync, CQoConverter::LoadPreview), 1);
    int lines = 0;
    for (long no = 1; no <= f.Ctrl()->GetRecordCount(f.Dtb()); ++no) {
        CQoDtbRecord rec;
        if (f.Ctrl()->Read(f.Dtb(), static_cast<std::uint32_t>(no), &rec) >= 0 && rec.GetEtype() == kEtypeLine) {
            DtLine l{};
            rec.GetDtLine(&l);
            EXPECT_NEAR(l.End.x, 100 * 25.4 / 72, 1e-6);
            ++lines;
        }
    }
    EXPECT_EQ(lines, 1);
}

}  // namespace
