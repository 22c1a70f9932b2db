// PDF, PostScript and EPS files written by other programs (made at test time by the
// Debian tools, each skipped where its tool is missing) read through DoLoad.
#include <gtest/gtest.h>
#include <tiffio.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "cad/converters/pdf/wendle.h"
#include "cad/converters/pdf/wendle_testing.h"
#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/image/qo_picture.h"
#include "cad/kernel/util/path_util.h"
#include "platform/files/test_folder.h"

namespace {

using namespace wendle::testing;
namespace fs = std::filesystem;

// Every test builds a Producers, runs outside tools through Shell to make files in its temporary
// folder, loads them with Load and checks the Read that comes back. Load boils the figure down to
// counts by element type, picture data, the extent of line and polyline points and the log, so
// different writers of the same drawing can be held to the same numbers. Page positions are given
// in points, 1/72 inch, and kMm turns them into the figure's millimetres.
constexpr double kMm = 25.4 / 72;

// "command -v" prints something only for a command it finds, and its error text is thrown away, so
// any output means the tool is there.
bool Have(const char* tool) { return Shell(std::string("command -v ") + tool + " 2>/dev/null").size() > 0; }

// Holds copies only, so it stays valid after the figure and the converter inside Load are gone.
struct Read {
    int result = 0;
    std::map<int, int> kinds;  // element type -> count; pictures under -1
    std::vector<_PictureInfo> pictures;
    // Stays all zero when no line or polyline was read; pictures and other elements do not widen
    // it.
    DRect extent{};
    std::vector<std::string> log;
};

// folder must stay declared before config: members are initialized in declaration order, and
// config builds its value from folder.path().
struct Producers {
    platform::files::TestFolder folder{"wendle-producers"};
    platform::files::ScopedEnv config{"XDG_CONFIG_HOME", (folder.path() + "/config").c_str()};
    std::string Path(const std::string& name) const { return folder.path() + "/" + name; }
    // The temporary stream closes at the end of the statement, so the bytes are on file before the
    // next Shell command opens it.
    void Write(const std::string& name, const std::string& bytes) const { std::ofstream(Path(name), std::ios::binary) << bytes; }

    // fillMode -1: the option as it stands.
    Read Load(const std::string& name, int fillMode = -1) {
        Read out;
        qoSetTempPath((folder.path() + "/").c_str());
        Figure f;
        RecordingSync sync;
        CQoWendle w;
        w.Initialized = 1;
        if (fillMode >= 0) w.ReadFillMode = fillMode;
        out.result = w.DoLoad(Path(name).c_str(), &f.fig, &sync, CQoConverter::LoadPreview);
        qoSetTempPath(nullptr);
        out.log = sync.lines;
        bool first = true;
        // Record numbers start at 1 and the count itself is the last valid number.
        for (long no = 1; no <= f.Ctrl()->GetRecordCount(f.Dtb()); ++no) {
            CQoDtbRecord rec;
            if (f.Ctrl()->Read(f.Dtb(), static_cast<std::uint32_t>(no), &rec) < 0) continue;
            // Pictures are tested first and leave the turn early, so they are counted under -1
            // alone and not under their element type as well.
            if (const _PictureInfo* info = CQoPicture::GetInfo(&rec, 0)) {
                out.pictures.push_back(*info);
                ++out.kinds[-1];
                continue;
            }
            ++out.kinds[rec.GetEtype()];
            DtLine l{};
            CDtPolyLine pl;
            std::vector<DPoint> points;
            // A type other than line or polyline leaves points empty, and so counts in kinds
            // without touching the extent.
            if (rec.GetEtype() == kEtypeLine && rec.GetDtLine(&l) >= 0) points = {l.Start, l.End};
            if (rec.GetEtype() == kEtypePolyLine && rec.GetDtPolyLine(&pl) >= 0)
                for (int i = 0; i < pl.GetCount(); ++i) {
                    DPoint p{};
                    pl.GetPoint(i, &p);
                    points.push_back(p);
                }
            for (const DPoint& p : points) {
                // The first point sets both corners. Starting from the zero rectangle would keep 0
                // as the minimum, where the rectangle page has 10 points = 3.53 mm.
                if (first) out.extent = {p, p};
                first = false;
                out.extent.Min.x = std::min(out.extent.Min.x, p.x);
                out.extent.Min.y = std::min(out.extent.Min.y, p.y);
                out.extent.Max.x = std::max(out.extent.Max.x, p.x);
                out.extent.Max.y = std::max(out.extent.Max.y, p.y);
            }
        }
        return out;
    }
};

// A PostScript page with a 100 x 50 rectangle at (10, 20) and a line.
const char* kRectanglePs =
    "%!PS-Adobe-3.0\n%%BoundingBox: 0 0 200 100\n%%Pages: 1\n%%EndComments\n%%Page: 1 1\n"
    "0.5 setlinewidth newpath 10 20 moveto 110 20 lineto 110 70 lineto 10 70 lineto closepath stroke\n"
    "newpath 10 90 moveto 190 90 lineto stroke\nshowpage\n%%EOF\n";

// The box around both shapes of kRectanglePs: the rectangle covers (10, 20) to (110, 70) and the
// line runs from (10, 90) to (190, 90), so x goes from 10 to 190 and y from 20 to 90 points, or
// 3.53 to 67.03 and 7.06 to 31.75 mm. The tolerance of 0.05 mm, about 0.14 points, leaves room for
// coordinates a writer has rounded.
void ExpectRectangleExtent(const Read& r) {
    EXPECT_NEAR(r.extent.Min.x, 10 * kMm, 0.05);
    EXPECT_NEAR(r.extent.Min.y, 20 * kMm, 0.05);
    EXPECT_NEAR(r.extent.Max.x, 190 * kMm, 0.05);
    EXPECT_NEAR(r.extent.Max.y, 90 * kMm, 0.05);
}

TEST(WendleReadProducers, VectorPdfsOfOtherWriters) {
    if (!Have("ps2pdf") || !Have("qpdf") || !Have("pdftocairo")) GTEST_SKIP() << "ps2pdf, qpdf or pdftocairo missing";
    Producers p;
    p.Write("rect.ps", kRectanglePs);
    ASSERT_EQ(Shell("ps2pdf -dDEVICEWIDTHPOINTS=200 -dDEVICEHEIGHTPOINTS=100 -dFIXEDMEDIA '" + p.Path("rect.ps") + "' '" +
                    p.Path("gs.pdf") + "' 2>&1"),
              "");
    // Here objects are packed into compressed object streams, so the reader has to unpack them
    // before it can follow references.
    Shell("qpdf --object-streams=generate '" + p.Path("gs.pdf") + "' '" + p.Path("objstm.pdf") + "' 2>&1");
    Shell("qpdf --qdf '" + p.Path("gs.pdf") + "' '" + p.Path("qdf.pdf") + "' 2>&1");
    Shell("pdftocairo -pdf '" + p.Path("gs.pdf") + "' '" + p.Path("cairo.pdf") + "' 2>&1");
    for (const char* name : {"gs.pdf", "objstm.pdf", "qdf.pdf", "cairo.pdf"}) {
        SCOPED_TRACE(name);
        // The output of the last three tools is not looked at; a tool that failed shows up here as
        // a missing file.
        ASSERT_TRUE(fs::exists(p.Path(name)));
        const Read r = p.Load(name);
        ASSERT_EQ(r.result, 1);
        // The rectangle and the line, as a polyline (or four lines) and a line.
        EXPECT_GE(r.kinds.count(kEtypePolyLine) + r.kinds.count(kEtypeLine), 1u);
        ExpectRectangleExtent(r);
    }
}

TEST(WendleReadProducers, OperandsOnTheirOwnLinesAndAnIncrementalUpdate) {
    if (!Have("mutool")) GTEST_SKIP() << "mutool missing";
    Producers p;
    // Operands on a line of their own before their operator.
    // The comment makes the file longer than the 512 bytes the reader wants at least.
    p.Write("page.txt", "%%MediaBox 0 0 200 100\n%" + std::string(600, 'x') + "\n10 20\nm\n190\n90\nl\nS\n");
    Shell("mutool create -O decompress -o '" + p.Path("own_lines.pdf") + "' '" + p.Path("page.txt") + "' 2>&1");
    // Not const, because operator[] on the kinds map may insert a zero entry.
    Read r = p.Load("own_lines.pdf");
    ASSERT_EQ(r.result, 1);
    EXPECT_EQ(r.kinds[kEtypeLine], 1);
    EXPECT_NEAR(r.extent.Max.x, 190 * kMm, 1e-3);
    EXPECT_NEAR(r.extent.Max.y, 90 * kMm, 1e-3);

    // An update appends a new content object: the later one is read.
    std::string pdf;
    {
        std::ifstream in(p.Path("own_lines.pdf"), std::ios::binary);
        pdf.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    const std::string contents = Shell("qpdf --show-pages '" + p.Path("own_lines.pdf") + "' 2>/dev/null");
    const std::size_t at = contents.find("content:");
    ASSERT_NE(at, std::string::npos) << contents;
    // The 8 skips the word "content:" itself; atoi then passes over blanks and stops behind the
    // object number.
    const int no = std::atoi(contents.c_str() + at + 8);
    const std::string data = "0 0 m 30 0 l S 0 10 m 30 10 l S";
    // Taken before anything is appended, so it is the byte position of the new object, which the
    // cross-reference entry has to name.
    const std::size_t offset = pdf.size();
    // The new object reuses the number of the page's content stream, which is what makes it
    // replace the old one.
    pdf += std::to_string(no) + " 0 obj\n<</Length " + std::to_string(data.size()) + ">>\nstream\n" + data +
           "\nendstream\nendobj\n";
    const std::size_t xref = pdf.size();
    char entry[32];
    // A cross-reference entry is exactly 20 bytes: ten digits, a blank, five digits, a blank, "n",
    // and a two-byte line end.
    std::snprintf(entry, sizeof entry, "%010zu 00000 n \n", offset);
    // The last "startxref" is the valid one. Its 9 letters and the line end are skipped, and the
    // number behind them becomes /Prev, through which the objects that were not replaced are still
    // found.
    const std::string oldXref = pdf.substr(pdf.rfind("startxref") + 10);
    pdf += "xref\n" + std::to_string(no) + " 1\n" + entry + "trailer\n<</Size 99 /Root 1 0 R /Prev " +
           std::to_string(std::atol(oldXref.c_str())) + ">>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
    p.Write("updated.pdf", pdf);
    Read u = p.Load("updated.pdf");
    ASSERT_EQ(u.result, 1);
    // The old content had one line reaching x = 190 points, so two lines ending at 30 can only
    // come from the appended object.
    EXPECT_EQ(u.kinds[kEtypeLine], 2);
    EXPECT_NEAR(u.extent.Max.x, 30 * kMm, 1e-3);
}

TEST(WendleReadProducers, PicturesOfImageWriters) {
    if (!Have("img2pdf") || !Have("tiff2pdf") || !Have("convert")) GTEST_SKIP() << "img2pdf, tiff2pdf or convert missing";
    Producers p;
    Shell("convert -size 40x20 xc:red -fill blue -draw 'rectangle 0,0 19,19' '" + p.Path("rgb.png") + "' 2>&1");
    Shell("convert -size 40x20 xc:white -fill black -draw 'rectangle 0,0 19,19' -colors 4 -type Palette '" +
          p.Path("indexed.png") + "' 2>&1");
    // The "none" background leaves the area around the circle transparent, which makes this the
    // one case expected to carry the transparent flag.
    Shell("convert -size 40x20 xc:none -fill green -draw 'circle 10,10 10,18' '" + p.Path("alpha.png") + "' 2>&1");
    Shell("convert -size 300x200 xc:white -fill black -draw 'rectangle 10,10 100,100' -monochrome -compress Group4 '" +
          p.Path("fax.tif") + "' 2>&1");
    Shell("img2pdf -o '" + p.Path("img2pdf.pdf") + "' '" + p.Path("rgb.png") + "' 2>&1");
    Shell("tiff2pdf -o '" + p.Path("ccitt.pdf") + "' '" + p.Path("fax.tif") + "' 2>&1");
    Shell("convert '" + p.Path("indexed.png") + "' '" + p.Path("magick_indexed.pdf") + "' 2>&1");
    Shell("convert '" + p.Path("alpha.png") + "' '" + p.Path("magick_alpha.pdf") + "' 2>&1");
    struct Case {
        const char* name;
        bool transparent;
    } cases[] = {{"img2pdf.pdf", false}, {"ccitt.pdf", false}, {"magick_indexed.pdf", false}, {"magick_alpha.pdf", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // ImageMagick's security policy may forbid writing PDF files.
        if (!fs::exists(p.Path(c.name)) || fs::file_size(p.Path(c.name)) == 0) {
            std::printf("%s: not made by its tool here, passed over\n", c.name);
            continue;
        }
        const Read r = p.Load(c.name);
        ASSERT_EQ(r.result, 1);
        std::string log;
        for (const std::string& line : r.log) log += line + "\n";
        // Must stop the test on failure, as the checks below index pictures[0]. One picture is
        // also right for the alpha case: its mask must not turn up as a second one.
        ASSERT_EQ(r.pictures.size(), 1u) << log;
        EXPECT_GT(r.pictures[0].Width, 0);
        EXPECT_GT(r.pictures[0].Height, 0);
        EXPECT_GT(r.pictures[0].ExtraNo, 0);  // loaded and embedded
        EXPECT_EQ((r.pictures[0].Flags & kPicInfoTransparent) != 0, c.transparent);
    }
}

TEST(WendleReadProducers, PostScriptAndEpsFromPdftops) {
    if (!Have("ps2pdf") || !Have("pdftops")) GTEST_SKIP() << "ps2pdf or pdftops missing";
    Producers p;
    p.Write("rect.ps", kRectanglePs);
    Shell("ps2pdf -dDEVICEWIDTHPOINTS=200 -dDEVICEHEIGHTPOINTS=100 -dFIXEDMEDIA '" + p.Path("rect.ps") + "' '" +
          p.Path("gs.pdf") + "' 2>&1");
    Shell("pdftops '" + p.Path("gs.pdf") + "' '" + p.Path("out.ps") + "' 2>&1");
    Shell("pdftops -eps '" + p.Path("gs.pdf") + "' '" + p.Path("out.eps") + "' 2>&1");
    for (const char* name : {"out.ps", "out.eps"}) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(fs::exists(p.Path(name)));
        const Read r = p.Load(name);
        EXPECT_EQ(r.result, 1);
        // The header line goes to the log whatever the body held.
        bool header = false;
        // The pattern leaves the bracket open, so it also fits an EPS header, where more text
        // follows the version.
        for (const std::string& line : r.log) header = header || Contains(line, "Header: [!PS-Adobe-3.0");
        EXPECT_TRUE(header);
    }
}

TEST(WendleReadProducers, LibreOfficeDrawPdf) {
    if (!Have("soffice")) GTEST_SKIP() << "soffice missing";
    Producers p;
    // 200 x 100 mm: a rectangle of 100 x 50 at (10, 10) from the top and a line 80 down.
    p.Write("plan.svg",
            "<svg xmlns='http://www.w3.org/2000/svg' width='200mm' height='100mm' viewBox='0 0 200 100'>"
            "<rect x='10' y='10' width='100' height='50' fill='none' stroke='black' stroke-width='0.5'/>"
            "<line x1='10' y1='80' x2='190' y2='80' stroke='red' stroke-width='0.5'/></svg>");
    // A profile of its own keeps the run apart from an office already open under the user's
    // profile, and the timeout ends a hanging conversion after 120 seconds.
    Shell("timeout 120 soffice -env:UserInstallation=file://" + p.Path("profile") +
          " --headless --convert-to pdf:draw_pdf_Export --outdir '" + p.folder.path() + "' '" + p.Path("plan.svg") +
          "' >/dev/null 2>&1");
    if (!fs::exists(p.Path("plan.pdf"))) GTEST_SKIP() << "LibreOffice made no PDF here";
    // Fills (the page's white ground) left out: the strokes alone.
    const Read r = p.Load("plan.pdf", 0);
    ASSERT_EQ(r.result, 1);
    // count on a map gives 0 or 1 for a key, so this asks whether either type occurs, not how many
    // elements there are.
    EXPECT_GE(r.kinds.count(kEtypePolyLine) + r.kinds.count(kEtypeLine), 1u);
    EXPECT_NEAR(r.extent.Min.x, 10, 0.5);
    EXPECT_NEAR(r.extent.Max.x, 190, 0.5);
    // SVG measures y downwards and the figure upwards on a page 100 mm high: the line at 80 lands
    // at 20, and the rectangle's top at 10 lands at 90.
    EXPECT_NEAR(r.extent.Min.y, 20, 0.5);
    EXPECT_NEAR(r.extent.Max.y, 90, 0.5);
}

TEST(WendleReadProducers, AnEncryptedFileIsRefused) {
    if (!Have("qpdf") || !Have("ps2pdf")) GTEST_SKIP() << "qpdf or ps2pdf missing";
    Producers p;
    p.Write("rect.ps", kRectanglePs);
    Shell("ps2pdf '" + p.Path("rect.ps") + "' '" + p.Path("gs.pdf") + "' 2>&1");
    // The file needs a password to open, and Load passes none.
    Shell("qpdf --encrypt user owner 256 -- '" + p.Path("gs.pdf") + "' '" + p.Path("locked.pdf") + "' 2>&1");
    const Read r = p.Load("locked.pdf");
    EXPECT_EQ(r.result, 0);
    // The refusal must come before any element or picture reaches the figure.
    EXPECT_TRUE(r.kinds.empty());
    ASSERT_FALSE(r.log.empty());
    EXPECT_TRUE(Contains(r.log.back(), "暗号化されている為"));
}

}  // namespace
