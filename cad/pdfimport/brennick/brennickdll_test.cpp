// The converter handle on PDF files of other programs: the SFC and P21 files read back
// through the SXF engine, the files of a failing page deleted with the first error kept,
// and the byte layout of a small vector page against its golden file.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <vector>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "cad/pdfimport/brennick/brennick_api.h"
#include "cad/pdfimport/brennick/brennickdll.h"
#include "cad/pdfimport/common/file_testing.h"
#include "cad/pdfimport/figure/figs.h"
#include "cad/pdfimport/figure/figserial.h"
#include "cad/pdfimport/pdf/pdfdoc_testing.h"
#include "cad/pdfimport/pipeline/figtosxf_testing.h"

namespace {

namespace fs = std::filesystem;

std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// An SFC file's text without the second line of FILE_NAME, the time of the conversion.
std::string WithoutTime(std::string text) {
    const std::size_t name = text.find("FILE_NAME(");
    const std::size_t line = name == std::string::npos ? name : text.find("\n", name);
    const std::size_t end = line == std::string::npos ? line : text.find("\n", line + 1);
    if (end != std::string::npos) text.erase(line + 1, end - line);
    return text;
}

class BrennickFiles : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        s_pdfs = TestFolderPath() + "/pdfs";
        const std::string command = "python3 '" VT_TESTDATA_DIR "/make_pdfs.py' '" + s_pdfs + "'";
        if (FILE* list = popen(command.c_str(), "r")) {
            char line[512];
            while (std::fgets(line, sizeof line, list) != nullptr) s_made.insert(std::string(line, std::strcspn(line, "\n")));
            pclose(list);
        }
    }
    // The generator's files that this machine's programs could write.
    static std::vector<std::string> Made(std::initializer_list<const char*> names) {
        std::vector<std::string> out;
        for (const char* name : names)
            if (s_made.count(name) != 0) out.push_back(name);
        return out;
    }
    // A copy of the settings folder with the settings changed by the lines given.
    static std::string EtcWith(const std::string& name, const std::string& lines) {
        const std::string etc = TestFolderPath() + "/" + name + "/";
        fs::copy(std::string(VT_BINARY_DIR) + "/bin/Brennick", etc, fs::copy_options::recursive);
        std::ofstream(etc + "brennick.ini", std::ios::app) << lines;
        return etc;
    }
    static std::string Pdf(const std::string& name) { return s_pdfs + "/" + name; }
    static std::string s_pdfs;
    static std::set<std::string> s_made;
};

std::string BrennickFiles::s_pdfs;
std::set<std::string> BrennickFiles::s_made;

TEST_F(BrennickFiles, SfcAndP21OutputsReadBackWithTheirDescription) {
    const std::string out = TestFolderPath() + "/out";
    fs::create_directories(out);
    BRENNICKHANDLE h = brennick_create();
    ASSERT_EQ(brennick_init(h, (std::string(VT_BINARY_DIR) + "/bin/Brennick/").c_str()), 0);
    const std::vector<std::string> names = Made({"drawing-cairo.pdf", "drawing-libreoffice.pdf", "drawing-gs.pdf"});
    ASSERT_FALSE(names.empty()) << "the generator needs rsvg-convert, soffice or ps2pdf";
    for (const std::string& name : names) {
        for (const char* kind : {".sfc", ".p21"}) {
            const std::string sxf = out + "/" + fs::path(name).stem().string() + kind;
            ASSERT_EQ(brennick_brennick(h, Pdf(name).c_str(), nullptr, sxf.c_str()), 0) << brennick_geterrormsg(h);
            // The conversion listed the installed faces.
            EXPECT_GE(static_cast<Cbrennickdll*>(h)->options.installedFontNames.IndexOfString("Liberation Sans"), 0);
            const bool p21 = std::string(kind) == ".p21";
            // The head the drawing-file sniffing looks for.
            const std::string head = std::string("ISO-10303-21;\r\nHEADER;\r\nFILE_DESCRIPTION(('SCADEC level2 ") +
                                     (p21 ? "AP202_mode')," : "feature_mode'),");
            EXPECT_EQ(ReadText(sxf).substr(0, head.size()), head) << sxf;
            const std::string lines =
                SxfReadBack(sxf, p21 ? platform::sxf::kAp202ModeFile : platform::sxf::kFeatureModeFile);
            EXPECT_EQ(lines.find("failed"), std::string::npos) << sxf << "\n" << lines;
            EXPECT_NE(lines.find("assembly 1 name='sheet'"), std::string::npos) << sxf;
            if (name != "drawing-gs.pdf") {
                // The square with its hole (LibreOffice adds a white page a little off the
                // paper's corner, which is written as a fill too), the circle and the picture.
                const std::vector<std::string> fills = SxfLinesOf(lines, "FILL_AREA_STYLE_COLOUR");
                EXPECT_GE(fills.size(), 1u) << sxf << "\n" << lines;
                EXPECT_NE(fills.back().find(" number=1 "), std::string::npos) << "one hole: " << fills.back();
                EXPECT_EQ(SxfLinesOf(lines, "CIRCLE").size(), 1u) << sxf << "\n" << lines;
                EXPECT_NE(lines.find("_001.jpg' flag=3"), std::string::npos) << sxf;
                EXPECT_EQ(SxfLinesOf(lines, "SFIG_LOCATE").size(), 2u) << "the picture and the background";
                // A4 landscape.
                EXPECT_NE(lines.find("assembly 1 name='sheet' type=4 orient=1 x=297 y=210"), std::string::npos) << sxf;
            } else {
                EXPECT_NE(lines.find("assembly 1 name='sheet' type=4 orient=1 x=297 y=210"), std::string::npos) << lines;
                EXPECT_EQ(SxfLinesOf(lines, "CIRCLE").size(), 1u) << sxf << "\n" << lines;
                EXPECT_EQ(SxfLinesOf(lines, "ARC").size(), 1u) << sxf << "\n" << lines;
            }
        }
    }
    brennick_release(h);
}

TEST_F(BrennickFiles, AFailingPageTakesItsFilesAlongAndKeepsItsError) {
    ASSERT_FALSE(Made({"two-pages.pdf"}).empty()) << "the generator needs qpdf";
    const std::string etc = EtcWith("etc-delete", "isunlink_outfile_errcase=1\nisoutput_vrdfile=1\n");
    const std::string out = TestFolderPath() + "/delete";
    fs::create_directories(out + "/plan-002.sfc");  // the second page cannot be written
    BRENNICKHANDLE h = brennick_create();
    ASSERT_EQ(brennick_init(h, etc.c_str()), 0);
    const int r = brennick_brennick(h, Pdf("two-pages.pdf").c_str(), nullptr, (out + "/plan.sfc").c_str());
    EXPECT_EQ(r, -9999);
    EXPECT_NE(std::string(brennick_geterrormsg(h)).find("SXF Error message no"), std::string::npos)
        << brennick_geterrormsg(h);
    EXPECT_EQ(brennick_geterrorno(h), -9999);
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(out)) left.push_back(entry.path().filename().string());
    EXPECT_EQ(left, std::vector<std::string>{"plan-002.sfc"}) << "page 1's files and page 2's dumps are deleted";
    EXPECT_EQ(brennick_getoutsxffilecount(h), 0);
    brennick_release(h);
}

// The output file that could not be made (its folder is not there) or put in place (a
// folder has its name) comes back as its path and the errno value of the cause; a
// failure of the PDF names no file.
TEST(BrennickHandle, AnOutputThatCannotBeWrittenIsGivenAsItsPathAndCause) {
    const std::string out = TestFolderPath() + "/unwritten";
    fs::create_directories(out + "/taken.sfc");
    std::ofstream(out + "/noise.pdf") << "no PDF at all";
    BRENNICKHANDLE h = brennick_create();
    ASSERT_EQ(brennick_init(h, (std::string(VT_BINARY_DIR) + "/bin/Brennick/").c_str()), 0);
    struct Case {
        std::string pdf, sxf;
        int error;
    } cases[] = {{VT_TESTDATA_DIR "/plan_page.pdf", out + "/none/plan.sfc", ENOENT},
                 {VT_TESTDATA_DIR "/plan_page.pdf", out + "/taken.sfc", EISDIR},
                 {out + "/noise.pdf", out + "/noise.sfc", -1}};
    for (const Case& c : cases) {
        EXPECT_LT(brennick_brennick(h, c.pdf.c_str(), nullptr, c.sxf.c_str()), 0) << c.sxf;
        int error = -1;
        const char* fault = brennick_getfilefault(h, &error);
        if (c.error < 0) {
            EXPECT_EQ(fault, nullptr) << fault;
            EXPECT_EQ(error, 0);
            continue;
        }
        ASSERT_NE(fault, nullptr) << brennick_geterrormsg(h);
        EXPECT_EQ(std::string(fault), c.sxf);
        EXPECT_EQ(error, c.error) << brennick_geterrormsg(h);
    }
    brennick_release(h);
}

TEST_F(BrennickFiles, DumpsAreWrittenButNotListed) {
    ASSERT_FALSE(Made({"drawing-gs.pdf"}).empty()) << "the generator needs ps2pdf";
    const std::string etc = EtcWith("etc-dumps", "isoutput_vrdfile=1\n");
    const std::string out = TestFolderPath() + "/dumps";
    fs::create_directories(out);
    BRENNICKHANDLE h = brennick_create();
    ASSERT_EQ(brennick_init(h, etc.c_str()), 0);
    ASSERT_EQ(brennick_brennick(h, Pdf("drawing-gs.pdf").c_str(), nullptr, (out + "/plan.sfc").c_str()), 0)
        << brennick_geterrormsg(h);
    // Both dumps are figure text of version 513 that the figure model reads back whole.
    for (const char* dump : {"/plan.sfc.vrd", "/plan.sfc.figcnv.vrd"}) {
        std::ifstream in(out + dump, std::ios::binary);
        std::string head;
        while (head.empty() && std::getline(in, head)) {
        }
        EXPECT_EQ(head.rfind("#V5.1.3", 0), 0u) << dump << ": " << head;
        Cfigpaperdeftbl papers;
        Cfigs back(&papers);
        Cfigropt read;
        EXPECT_EQ(back.LoadWhole((out + dump).c_str(), &read), 0) << dump;
        EXPECT_GT(back.page.shapes.GetCount(), 0) << dump;
    }
    EXPECT_EQ(brennick_getoutsxffilecount(h), 1);
    EXPECT_EQ(brennick_getoutjpegfilecount(h, 0), 0);
    brennick_release(h);
}

// The image-control setting turns a page's clip into its outline: a red square, drawn or
// a picture, clipped with "re W n" is shown without it, and is an unfilled outline with it.
TEST_F(BrennickFiles, ImageControlWritesClipsAsTheirOutlines) {
    std::string pixels;
    for (int i = 0; i < 4; ++i) pixels += std::string("\xff\x00\x00", 3);
    struct Case {
        const char* name;
        std::string content;
        const char* shown;  // what the page writes without image control
    } cases[] = {
        {"drawn", "q 20 20 30 30 re W n 1 0 0 rg 0 0 100 100 re f Q", "table 2 name='red'"},
        {"picture", "q 20 20 30 30 re W n 100 0 0 100 0 0 cm /Im1 Do Q", "_001.jpg' flag=3"},
    };
    // The clip's outline, in millimetres on the paper.
    const char* outline = "x=(7.0555560000000002,17.638888999999999,17.638888999999999,7.0555560000000002,";
    for (const Case& c : cases) {
        const std::string pdf =
            BuildPdf({{1, "<< /Type /Catalog /Pages 2 0 R >>"},
                      {2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>"},
                      {3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 100] /Resources << /XObject << /Im1 5 0 R "
                          ">> >> /Contents 4 0 R >>"},
                      {4, "<< /Length " + std::to_string(c.content.size()) + " >>\nstream\n" + c.content + "\nendstream"},
                      {5, "<< /Type /XObject /Subtype /Image /Width 2 /Height 2 /ColorSpace /DeviceRGB "
                          "/BitsPerComponent 8 /Length 12 >>\nstream\n" + pixels + "\nendstream"}});
        const std::string path = TestFile(std::string("clipped-") + c.name + ".pdf", pdf);
        for (int mode : {0, 1}) {
            const std::string etc = EtcWith(std::string("etc-imagecontrol-") + c.name + std::to_string(mode),
                                            "convimage_control=" + std::to_string(mode) + "\n");
            const std::string sxf = TestFolderPath() + "/imagecontrol-" + c.name + std::to_string(mode) + ".sfc";
            BRENNICKHANDLE h = brennick_create();
            ASSERT_EQ(brennick_init(h, etc.c_str()), 0);
            ASSERT_EQ(brennick_brennick(h, path.c_str(), nullptr, sxf.c_str()), 0) << brennick_geterrormsg(h);
            const std::string lines = SxfReadBack(sxf);
            EXPECT_EQ(lines.find("failed"), std::string::npos) << lines;
            EXPECT_EQ(lines.find(c.shown) != std::string::npos, mode == 0) << c.name << mode << "\n" << lines;
            if (mode == 1) {
                EXPECT_EQ(SxfLinesOf(lines, "FILL_AREA_STYLE_COLOUR").size(), 0u) << c.name << "\n" << lines;
                EXPECT_NE(lines.find(outline), std::string::npos) << c.name << "\n" << lines;
            }
            brennick_release(h);
        }
    }
}

TEST(BrennickHandle, AFreedHandleIsRefusedWithoutBeingRead) {
    BRENNICKHANDLE h = brennick_create();
    brennick_release(h);
    EXPECT_EQ(brennick_addtargetpage(h, 1), -11);
    Cwstring text;
    EXPECT_NE(std::string(comerr_getmessage(&text)).find("[BRENNICK:Invalid]"), std::string::npos);
    EXPECT_EQ(brennick_geterrormsg(h), nullptr);
    Cbrennickdll stray;
    EXPECT_EQ(brennick_getoutsxffilecount(&stray), -11) << "a handle the library did not make";
}

TEST(BrennickHandle, VersionNumbersTakeFourPartsOfTwoDigits) {
    struct Case {
        const char* text;
        int number;
    } cases[] = {{"2.4.2", 2040200}, {"1", 1000000}, {"1.2.3.4.5", 1020304}, {"", 0}, {"10.0.1", 10000100}};
    for (const Case& c : cases) EXPECT_EQ(Cbrennickdll::VersionNumber(c.text), c.number) << c.text;
    int number = 0;
    BRENNICKHANDLE h = brennick_create();
    const char* text = brennick_getversion(h, &number);
    ASSERT_NE(text, nullptr);
    EXPECT_GT(number, 0);
    // Product name, " V", product version, a blank and the copyright.
    EXPECT_NE(std::string(text).find(" V"), std::string::npos) << text;
    brennick_release(h);
}

TEST(BrennickHandle, OutputsListTheSxfFilesWithTheirPictures) {
    Cstrtbl files{1};
    for (const char* f : {"a.sfc", "a.sfc.vrd", "a_001.jpg", "a_002.jpg", "B.P21", "b_001.JPG", "c"})
        files.AddString(f);
    Csxffilenamelist list;
    ASSERT_EQ(list.AddOutputs(files), 0);
    ASSERT_EQ(list.GetCount(), 2);
    EXPECT_STREQ(list.GetEntry(0)->name.GetStr(), "a.sfc");
    EXPECT_EQ(list.GetEntry(0)->jpegFiles.GetCount(), 2);
    EXPECT_STREQ(list.GetEntry(1)->name.GetStr(), "B.P21");
    EXPECT_EQ(list.GetEntry(1)->jpegFiles.GetCount(), 1);
    Cstrtbl other{1};
    for (const char* f : {"plan.dxf.vrd", "plan.dxf", "plan_001.jpg", "plan", "plan_002.jpg"}) other.AddString(f);
    Csxffilenamelist named;
    ASSERT_EQ(named.AddOutputs(other, "C:/out/plan.DXF"), 0);
    ASSERT_EQ(named.GetCount(), 1) << "the dumps and files of other extensions are not listed";
    EXPECT_EQ(named.GetEntry(0)->jpegFiles.GetCount(), 2);
    Cstrtbl plain{1};
    for (const char* f : {"plan.vrd", "plan", "plan_001.jpg"}) plain.AddString(f);
    Csxffilenamelist bare;
    ASSERT_EQ(bare.AddOutputs(plain, "plan"), 0);
    ASSERT_EQ(bare.GetCount(), 1);
    EXPECT_STREQ(bare.GetEntry(0)->name.GetStr(), "plan");
    Cstrtbl orphan{1};
    orphan.AddString("x_001.jpg");
    Csxffilenamelist empty;
    EXPECT_EQ(empty.AddOutputs(orphan), -200);
}

// A small vector page as the SXF file the writer makes of it, byte for byte
// (VT_UPDATE_GOLDEN=1 rewrites the file when a change is meant).
TEST(BrennickGolden, ASmallVectorPageIsWrittenAsItsGoldenFiles) {
    for (const char* name : {"golden_page.sfc", "golden_page.p21"}) {
        auto doc = SxfTestPage(842, 595);
        doc->info.creator.Set("Brennick test");
        Cfigregline* line = SxfTestPath<Cfigregline>(doc.get(), {{{6, 50, 50}, {2, 300, 50}}});
        line->pen.width = 1.0;
        SxfTestPath<Cfigregline>(doc.get(), {{{6, 50, 100}, {2, 300, 100}, {2, 300, 200}}})->pen.colour.Set(200, 20, 20);
        auto* circle = new Cfigellipse;
        circle->centre.Set(400, 300);
        circle->radii.Set(50, 50);
        circle->layerIds.Add(1);
        doc->page.shapes.AddTail(circle->kind, circle);
        Cfigreggon* region = SxfTestPath<Cfigreggon>(doc.get(), {SxfTestRectangle(500, 100, 100, 80)});
        region->fill.kind = -2;
        region->fill.colour.Set(0, 128, 255);
        region->pen.visible = 0;
        Cfigtosxfopt options;
        options.productName.Set("Brennick");
        const SxfTestOutput out = SxfWrite(doc.get(), &options, name);
        ASSERT_EQ(out.result, 0) << name;
        const std::string golden = std::string(VT_TESTDATA_DIR) + "/" + name;
        const std::string written = ReadText(out.path);
        if (std::getenv("VT_UPDATE_GOLDEN")) {
            std::ofstream(golden, std::ios::binary) << written;
            continue;
        }
        EXPECT_EQ(written, ReadText(golden)) << name;
    }
}

// A page written by LibreOffice (circles, arcs, dashed lines, Latin and Japanese texts
// that the passes join and measure) through the exports, against the SFC file kept from an
// earlier conversion: the passes' arcs and joins and the writer's digits are those of the
// kept file, byte for byte but for the time stamp.
TEST(BrennickGolden, ADrawingPageConvertsToItsKeptSfc) {
    const std::string folder = TestFolderPath() + "/kept-sfc";
    fs::create_directories(folder);
    const std::string out = folder + "/plan_page.sfc";
    BRENNICKHANDLE h = brennick_create();
    ASSERT_NE(h, nullptr);
    ASSERT_EQ(brennick_init(h, (std::string(VT_BINARY_DIR) + "/bin/Brennick/").c_str()), 0);
    ASSERT_EQ(brennick_brennick(h, VT_TESTDATA_DIR "/plan_page.pdf", nullptr, out.c_str()), 0) << brennick_geterrormsg(h);
    brennick_release(h);
    const std::string written = WithoutTime(ReadText(out));
    const std::string kept = WithoutTime(ReadText(VT_TESTDATA_DIR "/plan_page.sfc"));
    ASSERT_GT(kept.size(), 10000u);
    EXPECT_EQ(written, kept);
}

// The shapes whose conversion grew fastest with their size, small (bench/pdf_bounded_inputs.py
// made the files): nested squares both ways round, edges that span every height around a
// hole, a run of strokes, a run of operands no operator takes between two lines, sheared
// small pictures and pages, against the SFC files the converter wrote of them before
// their work was bounded.
TEST(BrennickGolden, BoundedShapesConvertToTheirKeptSfc) {
    const std::string folder = TestFolderPath() + "/kept-bounded";
    fs::create_directories(folder);
    const std::string kept = VT_TESTDATA_DIR "/bounded/";
    BRENNICKHANDLE h = brennick_create();
    ASSERT_NE(h, nullptr);
    ASSERT_EQ(brennick_init(h, (std::string(VT_BINARY_DIR) + "/bin/Brennick/").c_str()), 0);
    for (const char* name : {"squares_100", "squares-outward_100", "spanning_200", "strokes_300", "operands_20000",
                             "sheared_3", "pages_3"}) {
        brennick_clearall(h);
        const std::string out = folder + "/" + name + ".sfc";
        ASSERT_EQ(brennick_brennick(h, (kept + name + ".pdf").c_str(), nullptr, out.c_str()), 0) << name;
        ASSERT_GT(brennick_getoutsxffilecount(h), 0) << name;
        for (int i = 0; i < brennick_getoutsxffilecount(h); ++i) {
            const std::string file = fs::path(brennick_getoutsxffilename(h, i)).filename().string();
            const std::string expected = WithoutTime(ReadText(kept + file));
            ASSERT_GT(expected.size(), 1000u) << file;
            EXPECT_EQ(WithoutTime(ReadText(folder + "/" + file)), expected) << file;
        }
    }
    brennick_release(h);
}

}  // namespace
