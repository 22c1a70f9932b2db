/*
 * Runs whole loads of small PDF and PostScript files and checks what comes out. The bytes are
 * mostly built in memory and written to the test's temporary folder, then read by a converter into
 * a figure that collects the records. A sync object beside it collects the log lines and can stop
 * the read part way. Afterwards the tests walk the figure's records by number, ask for its area or
 * compare the log. Each load gets its own converter, figure and sync object, so nothing carries
 * over between loads. One test loads nothing and asks only whether a file would be taken.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "cad/converters/pdf/wendle.h"
#include "cad/converters/pdf/wendle_testing.h"
#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/geom/dt_polyline.h"
#include "platform/pdf/content_limits_testing.h"
#include "platform/threads/test_processor_time.h"

namespace {

// The stream is a temporary, so it is flushed and closed at the end of its statement and the file
// is complete before the path is returned. A second call with the same name overwrites the first
// file.
std::string WriteTemp(const std::string& name, const std::string& bytes) {
    const std::string path = ::testing::TempDir() + name;
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
}

// The page object carries no /MediaBox of its own. The size stands on its parent, object 2, so
// loads of this file also depend on the size that a page falls back to.
std::string OnePagePdf(const std::string& trailerExtra = "", const std::string& content = "0 0 100 50 re S") {
    wendle::testing::PdfBuilder b;
    b.text += "%" + std::string(600, 'x') + "\n";  // files of 512 bytes or less are refused
    b.Add("1 0 obj\n<</Type /Catalog /Pages 2 0 R>>\nendobj\n");
    b.Add("2 0 obj\n<</Type /Pages /Kids [3 0 R] /Count 1 /MediaBox [0 0 100 50]>>\nendobj\n");
    b.Add("3 0 obj\n<</Type /Page /Parent 2 0 R /Contents 4 0 R>>\nendobj\n");
    b.Add(b.Stream(4, "", content));
    std::string pdf = b.Finish(1);
    // Replacing zero characters inserts the extra key in front of /Root. None of the objects added
    // above contains that word, so the first hit lies in the text that Finish appends.
    if (!trailerExtra.empty()) pdf.replace(pdf.find("/Root"), 0, trailerExtra + " ");
    return pdf;
}

// The second argument decides whether the file is opened. With 0 the name alone counts, in either
// case of letters, and these paths need not exist. A dot in a folder name is no extension, and a
// null name is accepted.
TEST(WendleReadLoad, IsLoadEnableByNameAndContent) {
    CQoWendle pdf;
    CQoAdobeAIConv ai;
    EXPECT_EQ(pdf.IsLoadEnable(nullptr, 0), 1);
    EXPECT_EQ(pdf.IsLoadEnable("/x/PLAN.PDF", 0), 1);
    EXPECT_EQ(pdf.IsLoadEnable("/x/plan.ai", 0), 0);
    EXPECT_EQ(ai.IsLoadEnable("/x/PLAN.AI", 0), 1);
    EXPECT_EQ(pdf.IsLoadEnable("/x.pdf/plan", 0), 0);
    // The PostScript text starts at byte 32, behind 4 + 28 binary bytes. The explicit length and
    // the fill constructor are needed because zero bytes would end a plain C string.
    const std::string eps = WriteTemp("bin.eps", std::string("\xC5\xD0\xD3\xC6", 4) + std::string(28, '\0') + "%!PS-Adobe-3.0 EPSF-3.0\n");
    const std::string ps2 = WriteTemp("two.ps", "%!PS-Adobe-2.0\n");
    EXPECT_EQ(pdf.IsLoadEnable(eps.c_str(), 1), 1);
    EXPECT_EQ(pdf.IsLoadEnable(ps2.c_str(), 1), 0);
    // A fitting extension is not enough once the content is asked for: a file that cannot be
    // opened gives 0.
    EXPECT_EQ(pdf.IsLoadEnable("/nonexistent/file.pdf", 1), 0);
}

TEST(WendleReadLoad, LoadsAPageAndSetsTheArea) {
    wendle::testing::Figure f;
    wendle::testing::RecordingSync sync;
    CQoWendle w;
    const std::string path = WriteTemp("one.pdf", OnePagePdf());
    ASSERT_EQ(w.DoLoad(path.c_str(), &f.fig, &sync, CQoConverter::LoadPreview), 1);
    int polylines = 0;
    // Record numbers start at 1 and run up to and including the count. A negative result from Read
    // means that this number gave no record, so it is passed over.
    for (long no = 1; no <= f.Ctrl()->GetRecordCount(f.Dtb()); ++no) {
        CQoDtbRecord rec;
        if (f.Ctrl()->Read(f.Dtb(), static_cast<std::uint32_t>(no), &rec) >= 0 && rec.GetEtype() == kEtypePolyLine)
            ++polylines;
    }
    EXPECT_EQ(polylines, 1);
    DRect area{};
    f.fig.GetFigInt()->GetArea(&area);
    // The area is in millimetres, 72 points to 25.4 mm: 100 points give 100 * 25.4 / 72 = 35.2778
    // and 50 points give 17.6389.
    EXPECT_NEAR(area.Max.x, 35.2778, 1e-4);
    EXPECT_NEAR(area.Max.y, 17.6389, 1e-4);
    EXPECT_EQ(w.FontUsage, 0);
}

TEST(WendleReadLoad, RefusedFiles) {
    // The small file sits exactly on the limit: 9 bytes of header and 503 blanks make 512, which
    // is still refused. The locked one is an otherwise loadable page whose trailer names /Encrypt;
    // object 9 does not exist, so the key alone must be enough.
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
        // A refusal has to come before anything is written to the figure.
        EXPECT_EQ(f.Ctrl()->GetRecordCount(f.Dtb()), 0);
        // This one is an ASSERT because the next line reads the first log line, which an empty log
        // does not have.
        ASSERT_FALSE(sync.lines.empty());
        EXPECT_TRUE(wendle::testing::Contains(sync.lines[0], c.log)) << sync.lines[0];
    }
}

TEST(WendleReadLoad, PostScriptBodyWithIllustratorNames) {
    wendle::testing::Figure f;
    wendle::testing::RecordingSync sync;
    CQoWendle w;
    // The file never defines mo and li, which PostScript itself does not know, so the reader must
    // bring their meaning along. The long comment line lifts the file over the 512 bytes below
    // which files are refused.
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
            // The stroke ends at 100 points, so its x is 35.2778 mm. A path of two points is
            // expected as a line record, not as a polyline.
            EXPECT_NEAR(l.End.x, 100 * 25.4 / 72, 1e-6);
            ++lines;
        }
    }
    EXPECT_EQ(lines, 1);
}

// A read that is stopped, or whose pages give no sheet, leaves the figure's sheet as it
// was, and every element (the figure's own before the read among them) has the segment
// map that its write on that sheet gives.
TEST(WendleReadLoad, StoppedOrSheetlessReadKeepsTheSheetAndTheMapsOfTheWrites) {
    std::string strokes, body;
    // Each turn adds two elements to either text, a path of three points and one of two, so 100
    // turns give 200. In body every y is 0, which makes the extent flat; strokes has height.
    for (int i = 0; i < 100; ++i) {
        const std::string x = std::to_string(i), x1 = std::to_string(i + 1), x2 = std::to_string(i + 2);
        strokes += x + " 0 m " + x1 + " 5 l " + x2 + " 0 l S\n" + x + " 10 m " + x + " 20 l S\n";
        body += x + " 0 mo\n" + x1 + " 0 li\n" + x2 + " 0 li\nS\n" + x + " 0 mo\n" + x1 + " 0 li\nS\n";
    }
    struct Case {
        const char* name;
        std::string bytes;
        int cancelAt;  // the progress question that stops the read, -1 none
        int result;
        bool whole;  // all 200 elements read
    } cases[] = {
        // The read asks at every chunk: stopped at the 300th, with some elements written.
        {"stopped.pdf", OnePagePdf("", strokes), 300, 0, false},
        // Lines on one level, the figure's own too: an extent of no height.
        {"level.ps", "%!PS-Adobe-3.0\n%%Creator: plotter\n%" + std::string(600, 'x') + "\n%%EndSetup\n" + body, -1, 1,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        wendle::testing::Figure f;
        const DPoint own[3] = {{10, 0}, {150, 0}, {190, 0}};
        // This polyline is in the figure before the load, so a complete read ends with 200 + 1 =
        // 201 records. It lies at y = 0 to keep the extent flat in the second case.
        ASSERT_GT(f.Ctrl()->Write(f.Dtb(), 1, *CDtPolyLine(own, 3, 0).GetDtPolyLine(), LinAttr{}), 0);
        DRect before{};
        f.fig.GetFigInt()->GetArea(&before);
        wendle::testing::RecordingSync sync;
        sync.cancelAt = c.cancelAt;
        CQoWendle w;
        const std::string path = WriteTemp(c.name, c.bytes);
        EXPECT_EQ(w.DoLoad(path.c_str(), &f.fig, &sync, CQoConverter::LoadPreview), c.result);
        DRect after{};
        f.fig.GetFigInt()->GetArea(&after);
        // The bytes are compared without a tolerance, so a sheet that was set anew to almost the
        // same values fails too.
        EXPECT_EQ(std::memcmp(&before, &after, sizeof before), 0);
        int records = 0, mapped = 0;
        for (long no = 1; no <= f.Ctrl()->GetRecordCount(f.Dtb()); ++no) {
            CQoDtbRecord rec;
            if (f.Ctrl()->Read(f.Dtb(), static_cast<std::uint32_t>(no), &rec) < 0) continue;
            // The stored map is held against one worked out now, on the sheet the figure has after
            // the load. A map left over from another sheet would differ.
            const std::uint16_t stored = rec.GetDtbRecordPtr()->Rec.Segmap;
            EXPECT_EQ(stored, f.Ctrl()->Segmap(&rec)) << "record " << no;
            ++records;
            if (stored != 0) ++mapped;
        }
        // If every map were 0 the comparison above would pass without proving anything, so some
        // must be set.
        EXPECT_GT(mapped, 10);
        // For the stopped read only bounds are checked: more than 10 shows that elements were
        // written before the stop, fewer than 201 that the stop took effect.
        if (c.whole)
            EXPECT_EQ(records, 201);
        else
            EXPECT_TRUE(records > 10 && records < 201) << records;
    }
}

// The lines of the load's log that tell what a page left out.
std::vector<std::string> LeftOutLines(const wendle::testing::RecordingSync& sync) {
    // The leading "1:" is the level that TellPageLeftOut hands to OutputLog, as the recorder notes
    // it. Calling rfind with position 0 tests for a prefix only.
    std::vector<std::string> lines;
    for (const std::string& line : sync.lines)
        if (line.rfind("1:ページ ", 0) == 0) lines.push_back(line);
    return lines;
}

// The files whose forms pass each limit, which the PDF import is held to as well: the
// load's log tells each refusal once for the page, with the times it came, as the import
// tells its notices.
TEST(WendleReadLoad, TellsTheFormsABoundLeftOutOncePerPage) {
    const std::string folder = VT_SOURCE_DIR "/../../../platform/pdf/testdata";
    const auto cases = platform::pdf::testing::FormLimitCases(folder);
    // Without this check an empty list would let the loop below pass without loading a file.
    ASSERT_EQ(cases.size(), 3u);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        wendle::testing::Figure f;
        wendle::testing::RecordingSync sync;
        CQoWendle w;
        ASSERT_EQ(w.DoLoad((folder + "/" + c.file).c_str(), &f.fig, &sync, CQoConverter::LoadPreview), 1);
        // The count is written only from two on, the same rule that TellPageLeftOut follows.
        const std::string times = c.times > 1 ? " (" + std::to_string(c.times) + " か所)" : "";
        EXPECT_EQ(LeftOutLines(sync),
                  std::vector<std::string>{"1:ページ 1: " + platform::pdf::FormRefusalText(c.why) + times});
    }
}

// The forms of all pages share the document's work: 100 pages that each draw a form tree
// multiplying itself did the work of one page a hundred times (5 s); a title block on each
// of 1,000 pages is drawn on every page.
TEST(WendleReadLoad, TheFormsOfAllPagesShareTheDocumentsWork) {
    using platform::pdf::testing::PagesPdf;
    // ASSERT macros need a function returning void, and inside this lambda a failure leaves the
    // lambda only; the test itself goes on.
    auto load = [](const std::string& name, const std::string& pdf, wendle::testing::RecordingSync& sync,
                   wendle::testing::Figure& f) {
        CQoWendle w;
        ASSERT_EQ(w.DoLoad(WriteTemp(name, pdf).c_str(), &f.fig, &sync, CQoConverter::LoadPreview), 1);
    };
    {
        wendle::testing::Figure f;
        wendle::testing::RecordingSync sync;
        // Processor time is measured, not time on the clock, so waiting for other programs does
        // not count. Building and writing the file fall inside the measured span.
        const double start = platform::threads::ProcessorSeconds();
        load("tree100.pdf", PagesPdf(100, "/F0 Do", "9 0 R", platform::pdf::testing::MultiplyingForms(24)), sync, f);
        EXPECT_LT(platform::threads::ProcessorSeconds() - start, 2.0);
        const std::vector<std::string> told = LeftOutLines(sync);
        // One line is due from each of the 100 pages, also from those that start when the work is
        // already spent. The test must stop here on an empty list, since back() is called next.
        ASSERT_EQ(told.size(), 100u);
        EXPECT_EQ(told.back().rfind("1:ページ 100: " + platform::pdf::FormRefusalText(platform::pdf::FormRefusal::kWorkSpent), 0), 0u)
            << told.back();
    }
    auto records = [](wendle::testing::Figure& f) { return f.Ctrl()->GetRecordCount(f.Dtb()); };
    // The form is drawn at half size and shifted by 5, then the page adds a line of its own.
    const std::string page = "q 0.5 0 0 0.5 5 5 cm /TB Do Q 0 0 m 200 100 l S";
    wendle::testing::Figure one, many;
    wendle::testing::RecordingSync oneSync, manySync;
    load("block1.pdf", PagesPdf(1, page, "9 0 R", platform::pdf::testing::TitleBlockForm(200)), oneSync, one);
    load("block1000.pdf", PagesPdf(1000, page, "9 0 R", platform::pdf::testing::TitleBlockForm(200)), manySync, many);
    // The text after << is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(LeftOutLines(manySync).empty()) << LeftOutLines(manySync).front();
    EXPECT_GT(records(one), 200);
    // Ten records per page are allowed for what does not repeat. If one page gave 210, the
    // thousand would have to give at least 200,000.
    EXPECT_GE(records(many), 1000 * (records(one) - 10));
}

// A name no XObject has and an XObject whose object is missing, on each of two pages: told
// for each page, each kind once.
TEST(WendleReadLoad, TellsWhatCannotBeFoundOncePerPageAndKind) {
    wendle::testing::PdfBuilder b;
    b.text += "%" + std::string(600, 'x') + "\n";
    b.Add("1 0 obj\n<</Type /Catalog /Pages 2 0 R>>\nendobj\n");
    b.Add("2 0 obj\n<</Type /Pages /Kids [3 0 R 5 0 R] /Count 2 /MediaBox [0 0 100 50]>>\nendobj\n");
    b.Add("3 0 obj\n<</Type /Page /Parent 2 0 R /Resources <</XObject <</Gone 9 0 R>>>> /Contents 4 0 R>>\nendobj\n");
    // /Nope is in no resource list and is drawn twice, which makes one line with a count of 2.
    // /Gone is listed but points to object 9, which is not in the file, and so falls under the
    // other kind.
    b.Add(b.Stream(4, "", "/Nope Do /Nope Do /Gone Do 0 0 m 5 0 l S"));
    b.Add("5 0 obj\n<</Type /Page /Parent 2 0 R /Contents 6 0 R>>\nendobj\n");
    b.Add(b.Stream(6, "", "/Nope Do 0 0 m 5 0 l S"));
    const std::string pdf = b.Finish(1);
    const std::string path = WriteTemp("unfound_xobjects.pdf", pdf);
    wendle::testing::Figure f;
    wendle::testing::RecordingSync sync;
    CQoWendle w;
    ASSERT_EQ(w.DoLoad(path.c_str(), &f.fig, &sync, CQoConverter::LoadPreview), 1);
    // The second page tells /Nope again without a count, which shows that counting starts afresh
    // on each page. Lines within a page come in the order of their kinds.
    EXPECT_EQ(LeftOutLines(sync), (std::vector<std::string>{
                                      "1:ページ 1: 名前の見つからない画像やフォームを省きました (2 か所)",
                                      "1:ページ 1: オブジェクトの見つからない画像やフォームを省きました",
                                      "1:ページ 2: 名前の見つからない画像やフォームを省きました",
                                  }));
}

}  // namespace
