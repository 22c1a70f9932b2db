// The PDF writer's texts: sizes, the built-in substitutes, fonts from installed files
// (registered once, collections by face), encodings by code page and outlines.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <hpdf.h>
#include <map>
#include <string>
#include <vector>

#include "cad/converters/pdf/hpdf_raw.h"
#include "cad/converters/pdf/wendle.h"
#include "cad/converters/pdf/wendle_testing.h"
#include "cad/kernel/figure/qo_font_style.h"
#include "platform/files/test_folder.h"

namespace {

using namespace wendle::testing;

struct Writer {
    platform::files::TestFolder folder{"wendle-text"};
    platform::files::ScopedEnv config{"XDG_CONFIG_HOME", (folder.path() + "/config").c_str()};
    CQoWendle pdf;
    RecordingSync sync;
    std::string Save(Figure& f, const char* name) {
        const std::string path = folder.path() + "/" + name;
        EXPECT_EQ(pdf.DoSave(path.c_str(), &f.fig, &sync, nullptr), 1);
        if (const char* keep = std::getenv("WENDLE_KEEP")) std::system(("cp '" + path + "' '" + keep + "/'").c_str());
        return path;
    }
};

TEST(WendleText, BuiltInSubstitutesAndSizes) {
    struct Case {
        const char* face;
        bool bold, italic;
        int codePage;
        unsigned lcid;
        double height;
        const char* font;
        const char* size;
        bool renderMode2;
    } cases[] = {
        // Sizes stay below 300: 400 is set at 299 and the matrix scales by 400 / 299.
        {"ＭＳ ゴシック", false, false, 932, 1041, 400, "/MS-Gothic", "299 Tf", false},
        {"ＭＳ 明朝", true, false, 932, 1041, 10, "/MS-Mincho,Bold", "28.34646 Tf", false},
        // Every Latin face stands in Courier, its style appended to the name.
        {"Arial", false, true, 1252, 1041, 10, "/Courier,Italic", "28.34646 Tf", false},
        {"Arial", true, false, 1250, 1041, 10, "/Courier,Bold", "28.34646 Tf", false},
        {"Arial", true, true, 1252, 1041, 10, "/Courier,BoldItalic", "28.34646 Tf", false},
        {"Arial", false, false, 1252, 1041, 10, "/Courier", "28.34646 Tf", false},
        {"Unknown Face", false, false, 932, 1041, 5, "/MS-Gothic", "14.17323 Tf", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.face);
        Writer w;
        Figure f;
        w.pdf.bExpandTrueType = 0;
        const int style = f.FontStyle(c.face, c.bold, c.italic, c.codePage);
        ASSERT_GE(style, 0);
        f.Text("ABC", {10, 10}, c.height, style);
        const std::string out = w.Save(f, (std::to_string(c.codePage) + "-" + std::to_string(c.height) + (c.bold ? "b" : "") +
                                           (c.italic ? "i" : "") + ".pdf").c_str());
        const std::string qdf = Qdf(out);
        EXPECT_TRUE(Contains(qdf, "/BaseFont " + std::string(c.font) + "\n")) << c.font;
        EXPECT_TRUE(Contains(qdf, c.size)) << c.size;
        EXPECT_EQ(Contains(qdf, "2 Tr"), c.renderMode2);
        // A reader finds the font by that name and the text in it (the text 400 high runs
        // off the page).
        EXPECT_TRUE(Contains(Shell("pdffonts '" + out + "' 2>/dev/null"), std::string(c.font + 1) + " ")) << c.font;
        if (c.height < 100) {
            EXPECT_TRUE(Contains(Shell("pdftotext '" + out + "' - 2>/dev/null"), "ABC")) << c.font;
        }
    }
}

TEST(WendleText, CharacterSpacingNeedsTwoCharacters) {
    for (const char* text : {"A", "AB"}) {
        SCOPED_TRACE(text);
        Writer w;
        Figure f;
        w.pdf.bExpandTrueType = 0;
        ChrInfo info{};
        info.Height = info.Width = 5;
        info.Space = 1;
        info.Attr.ColorNo = 1;
        info.Attr.FontNo = static_cast<std::uint8_t>(f.FontStyle("ＭＳ ゴシック"));
        f.Ctrl()->Write(f.Dtb(), 1, DPoint{10, 10}, info, text);
        // 0.9 x 1 mm in points.
        EXPECT_EQ(Contains(Qdf(w.Save(f, "space.pdf")), "2.55118 Tc"), std::string(text).size() > 1);
    }
}

TEST(WendleText, FontsFromInstalledFilesAreRegisteredOnceAndEmbeddedOnRequest) {
    for (int usage : {1, 2}) {
        SCOPED_TRACE(usage);
        Writer w;
        Figure f;
        w.pdf.bExpandTrueType = 0;
        w.pdf.FontUsage = usage;
        const int regular = f.FontStyle("ＭＳ ゴシック");
        const int bold = f.FontStyle("IPAGothic", true);
        f.Text("ABC", {10, 10}, 5, regular);
        f.Text("DEF", {10, 30}, 5, regular);
        f.Text("GHI", {10, 50}, 5, bold);
        const std::string out = w.Save(f, "fonts.pdf");
        EXPECT_TRUE(Contains(Shell("qpdf --check '" + out + "' 2>&1"), "No syntax or stream encoding errors"));
        EXPECT_TRUE(Contains(Shell("pdftotext '" + out + "' - 2>/dev/null"), "DEF"));
        const std::string fonts = Shell("pdffonts '" + out + "' 2>/dev/null");
        EXPECT_TRUE(Contains(fonts, "IPAGothic")) << fonts;
        EXPECT_TRUE(Contains(fonts, "90ms-RKSJ-H") || Contains(fonts, "Identity-H") || Contains(fonts, "CID")) << fonts;
        // One file, one font program and descriptor, whatever the styles asking for it.
        const std::string qdf = Qdf(out);
        std::size_t descriptors = 0;
        for (std::size_t at = qdf.find("/Type /FontDescriptor"); at != std::string::npos;
             at = qdf.find("/Type /FontDescriptor", at + 1))
            ++descriptors;
        EXPECT_EQ(descriptors, 1u);
        EXPECT_EQ(Contains(qdf, "/FontFile2"), usage == 2);
        // A bold face from a file is emboldened by the rendering mode.
        EXPECT_TRUE(Contains(qdf, "2 Tr"));
    }
}

// A writer with an open document on a figure, for asking it for fonts directly.
struct FontWriter : Writer {
    Figure f;
    FontWriter() {
        pdf.FontUsage = 1;
        pdf.m_hPdf = HPDF_New(nullptr, nullptr);
        pdf.m_pWorkFig = &f.fig;
    }
    ~FontWriter() {
        if (pdf.m_hPdf != nullptr) HPDF_Free(pdf.m_hPdf);
        pdf.m_hPdf = nullptr;
        pdf.m_pWorkFig = nullptr;
    }
};

TEST(WendleText, CollectionFacesAndEncodingsByCodePage) {
    FontWriter w;
    ASSERT_NE(w.pdf.m_hPdf, nullptr);
    HPDF_UseJPEncodings(w.pdf.m_hPdf);
    struct Case {
        const char* face;
        int codePage;
        const char* encoding;
    } cases[] = {
        {"WenQuanYi Zen Hei", 1251, "CP1251"},
        {"WenQuanYi Zen Hei Mono", 1258, "CP1252"},
        {"IPAGothic", 932, "90ms-RKSJ-H"},
        {"IPAGothic", 1250, "CP1250"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.face);
        CQoFontStyle style;
        style.SetName(c.face);
        style.SetFaceName(c.face);
        style.SetCodePage(static_cast<std::uint16_t>(c.codePage));
        int out = -1;
        HPDF_Font font = w.pdf.GetPdfFont(&style, c.codePage, &out);
        ASSERT_NE(font, nullptr);
        EXPECT_STREQ(HPDF_Font_GetEncodingName(font), c.encoding);
        EXPECT_EQ(out, 0);
    }
    EXPECT_EQ(w.pdf.m_FontFileCache.count("/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc;0"), 1u);
    EXPECT_EQ(w.pdf.m_FontFileCache.count("/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc;1"), 1u);
    EXPECT_EQ(w.pdf.m_FontFileCache.count("/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf"), 1u);
}

// The bold and the regular style of one face come from their own files, whichever is
// asked for first.
TEST(WendleText, StylesOfOneFaceKeepTheirOwnFiles) {
    FontWriter w;
    ASSERT_NE(w.pdf.m_hPdf, nullptr);
    std::vector<std::string> names;
    for (bool bold : {false, true, false}) {
        CQoFontStyle style;
        style.SetName("DejaVu Serif");
        style.SetFaceName("DejaVu Serif");
        style.SetCodePage(1252);
        style.SetBold(bold ? 1 : 0);
        int out = -1;
        HPDF_Font font = w.pdf.GetPdfFont(&style, 1252, &out);
        ASSERT_NE(font, nullptr);
        names.emplace_back(HPDF_Font_GetFontName(font));
    }
    EXPECT_EQ(names, (std::vector<std::string>{"DejaVuSerif,Book", "DejaVuSerif-Bold,Bold", "DejaVuSerif,Book"}));

    // And in a written file.
    Writer written;
    Figure g;
    written.pdf.FontUsage = 1;
    written.pdf.bExpandTrueType = 0;
    g.Text("Plain", {10, 10}, 5, g.FontStyle("DejaVu Serif", false, false, 1252));
    g.Text("Heavy", {10, 30}, 5, g.FontStyle("DejaVu Serif", true, false, 1252));
    const std::string out = written.Save(g, "faces.pdf");
    const std::string fonts = Shell("pdffonts '" + out + "' 2>/dev/null");
    EXPECT_TRUE(Contains(fonts, "DejaVuSerif-Bold")) << fonts;
    EXPECT_TRUE(Contains(fonts, "DejaVuSerif,Book")) << fonts;
    EXPECT_TRUE(Contains(Shell("pdftotext '" + out + "' - 2>/dev/null"), "Heavy"));
}

TEST(WendleText, OutlinesForUnicodeCharactersAndOnRequest) {
    struct Case {
        int expand, mode;
        const char* text;
        bool pdfText;   // some PDF text remains
        bool outlines;  // some glyph path is filled
    } cases[] = {
        // A run holding a character outside code page 932 is drawn as outlines in any
        // mode, never as the letters that stand for the character.
        {0, 0, "A\\U+00E9B", false, true},
        {1, 0, "A\\U+00E9B", false, true},
        // nExpandTrueType 1: the TrueType style entirely as outlines.
        {1, 1, "ABC", false, true},
        {0, 0, "ABC", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " " + std::to_string(c.expand) + std::to_string(c.mode));
        Writer w;
        Figure f;
        w.pdf.bExpandTrueType = c.expand;
        w.pdf.nExpandTrueType = c.mode;
        f.Text(c.text, {10, 10}, 10, f.FontStyle("ＭＳ ゴシック"));
        const std::string out = w.Save(f, "outline.pdf");
        const std::string qdf = Qdf(out);
        EXPECT_FALSE(Contains(Shell("pdftotext '" + out + "' - 2>/dev/null"), "U+00E9"));
        EXPECT_EQ(Contains(qdf, " Tj"), c.pdfText);
        EXPECT_EQ(Contains(qdf, "\nf*\n"), c.outlines);
    }
}


// The page as poppler draws it in grey at 72 dpi, one byte a pixel.
std::string GreyPage(const std::string& pdf, int page) {
    const std::string pgm = Shell("pdftoppm -r 72 -gray -f " + std::to_string(page) + " -l " + std::to_string(page) + " '" + pdf + "' 2>/dev/null");
    std::size_t at = 0;
    for (int field = 0; field < 4 && at < pgm.size(); ++field) {
        at = pgm.find_first_not_of(" \n", at);
        at = pgm.find_first_of(" \n", at);
    }
    return at < pgm.size() ? pgm.substr(at + 1) : std::string();
}

// The kinds of the records that reading the PDF back gives, with their counts.
std::map<int, int> ReadBackKinds(const std::string& pdf) {
    platform::files::TestFolder folder{"wendle-text-read"};
    platform::files::ScopedEnv config{"XDG_CONFIG_HOME", (folder.path() + "/config").c_str()};
    CQoFig fig{-1, DefaultFigServices()};
    RecordingSync sync;
    CQoWendle reader;
    std::map<int, int> kinds;
    if (reader.DoLoad(pdf.c_str(), &fig, &sync, CQoConverter::LoadPreview) != 1) return kinds;
    CQoDtbCtrl* ctrl = fig.GetDtbCtrl();
    const int dtb = ctrl->FindName(kStandardDtbName);
    for (long no = 1; no <= ctrl->GetRecordCount(dtb); ++no) {
        CQoDtbRecord rec;
        if (ctrl->Read(dtb, static_cast<std::uint32_t>(no), &rec) >= 0) ++kinds[rec.GetEtype()];
    }
    return kinds;
}

int Occurrences(const std::string& text, const std::string& part) {
    int n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

// With DispTextDetail every run of the kernel's layout is shown on its own, from where
// the layout puts it: in a face of fixed pitch each letter is a run. Without, the whole
// text is shown at once. Both read the same.
TEST(WendleText, DetailedTextsShowEachRunWhereTheLayoutPutsIt) {
    std::vector<std::vector<double>> starts;
    for (const int detail : {0, 1}) {
        SCOPED_TRACE(detail);
        Writer w;
        Figure f;
        w.pdf.bExpandTrueType = 0;
        w.pdf.DispTextDetail = detail;
        f.Text("ABC", {10, 10}, 10, f.FontStyle("Courier New", false, false, 1252));
        const std::string out = w.Save(f, "detail.pdf");
        const std::string qdf = Qdf(out);
        EXPECT_EQ(Occurrences(qdf, " Tj"), detail == 0 ? 1 : 3);
        std::vector<double> xs;
        for (std::size_t at = qdf.find(" Tm"); at != std::string::npos; at = qdf.find(" Tm", at + 1)) {
            const std::size_t line = qdf.rfind('\n', at) + 1;
            double a, b, c, d, x, y;
            ASSERT_EQ(std::sscanf(qdf.c_str() + line, "%lf %lf %lf %lf %lf %lf", &a, &b, &c, &d, &x, &y), 6);
            xs.push_back(x);
        }
        starts.push_back(xs);
        EXPECT_TRUE(Contains(Shell("pdftotext '" + out + "' - 2>/dev/null"), "ABC"));
    }
    // The letters stand one after the other along the base line, the first where the whole
    // text starts.
    ASSERT_EQ(starts[0].size(), 1u);
    ASSERT_EQ(starts[1].size(), 3u);
    EXPECT_NEAR(starts[1][0], starts[0][0], 0.5);
    EXPECT_LT(starts[1][0], starts[1][1]);
    EXPECT_LT(starts[1][1], starts[1][2]);
}

// A text written again is drawn through one form placed by its position: the page looks
// as it does when every copy is drawn in place, whichever copy comes first.
TEST(WendleText, RepeatedOutlineTextsShareOneForm) {
    struct Case {
        const char* name;
        bool bold, stroke, pageByLayer;
        std::vector<const char*> texts;  // drawn at the same places in both orders
        int forms, placed;
    } cases[] = {
        {"plain", false, false, false, {"ABC", "ABC", "ABC"}, 1, 2},
        {"bold", true, false, false, {"ABC", "ABC"}, 1, 1},
        {"others between", false, false, false, {"ABC", "XY", "ABC", "XY", "Q"}, 2, 2},
        // The stroke font is stroked with the thinnest line inside the form too. In vector
        // mode the layout is detailed: each letter is a run of its own, and a form.
        {"stroke font", false, true, false, {"ABC", "ABC"}, 3, 3},
        // Blanks draw nothing: no form.
        {"blanks", false, false, false, {"  ", "  "}, 0, 0},
        // Each page names the form among its own resources.
        {"page by layer", false, false, true, {"ABC", "ABC", "ABC"}, 1, 2},
    };
    const DPoint places[] = {{20, 20}, {90, 45}, {140, 70}, {30, 75}, {150, 15}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string pages[2][2];
        std::map<int, int> read[2];
        for (int order = 0; order < 2; ++order) {
            Writer w;
            Figure f;
            w.pdf.bExpandTrueType = 1;
            w.pdf.nExpandTrueType = 1;
            w.pdf.UseVectorFont = c.stroke ? 1 : 0;
            w.pdf.PageByLayer = c.pageByLayer ? 1 : 0;
            int style;
            if (c.stroke) {
                CQoFontStyle stroke;
                stroke.SetName("Stroke");
                stroke.SetCodePage(932);
                style = f.fig.GetFontStyleCtrl()->GetAt(f.fig.GetFontStyleCtrl()->Add(stroke, -1))->GetStyleNo();
            } else {
                style = f.FontStyle("ＭＳ ゴシック", c.bold);
            }
            const int n = static_cast<int>(c.texts.size());
            for (int i = 0; i < n; ++i) {
                const int k = order == 0 ? i : n - 1 - i;
                f.Text(c.texts[k], places[k], 8, style, c.pageByLayer ? 1 + k % 2 : 1);
            }
            const std::string out = w.Save(f, "repeated.pdf");
            EXPECT_TRUE(Contains(Shell("qpdf --check '" + out + "' 2>&1"), "No syntax or stream encoding errors"));
            // poppler says nothing of a form that a page does not name.
            EXPECT_EQ(Shell("pdftoppm -r 72 '" + out + "' 2>&1 >/dev/null"), "");
            const std::string qdf = Qdf(out);
            EXPECT_EQ(Occurrences(qdf, "/Subtype /Form"), c.forms);
            EXPECT_EQ(Occurrences(qdf, " Do\n"), c.placed);
            EXPECT_EQ(PageCount(out), c.pageByLayer ? 2 : 1);
            for (int page = 0; page < PageCount(out); ++page) pages[order][page] = GreyPage(out, page + 1);
            read[order] = ReadBackKinds(out);
        }
        // Reading the file back finds as many shapes of each kind, form or no form.
        EXPECT_EQ(read[0], read[1]);
        EXPECT_EQ(read[0].empty(), c.forms == 0);
        for (int page = 0; page < 2; ++page) {
            const std::string& a = pages[0][page];
            const std::string& b = pages[1][page];
            ASSERT_EQ(a.size(), b.size());
            // Coordinates rounded apart in the last written digit move an edge by a grey level or so.
            int inked = 0, apart = 0;
            for (std::size_t i = 0; i < a.size(); ++i) {
                const int d = std::abs(static_cast<unsigned char>(a[i]) - static_cast<unsigned char>(b[i]));
                inked += static_cast<unsigned char>(a[i]) < 128;
                apart += d > 16;
            }
            EXPECT_EQ(apart, 0) << "page " << page + 1;
            if (!a.empty() && c.forms > 0) {
                EXPECT_GT(inked, 0) << "page " << page + 1;
            }
        }
    }
}

// Outlines drawn about the text's position stand where the text is: 8 mm "ABC" at
// (20, 20) on the 200 x 100 mm sheet.
TEST(WendleText, OutlinesStandWhereTheTextIs) {
    Writer w;
    Figure f;
    w.pdf.bExpandTrueType = 1;
    w.pdf.nExpandTrueType = 1;
    f.Text("ABC", {20, 20}, 8, f.FontStyle("ＭＳ ゴシック"));
    const std::string page = GreyPage(w.Save(f, "cell.pdf"), 1);
    const int width = 567;  // 200 mm at 72 dpi
    const int height = static_cast<int>(page.size() / width);
    ASSERT_EQ(page.size() % width, 0u);
    double left = 1e9, right = -1e9, bottom = 1e9, top = -1e9;
    for (int row = 0; row < height; ++row)
        for (int col = 0; col < width; ++col)
            if (static_cast<unsigned char>(page[row * width + col]) < 128) {
                const double x = (col + 0.5) * 25.4 / 72, y = (height - row - 0.5) * 25.4 / 72;
                left = std::min(left, x), right = std::max(right, x), bottom = std::min(bottom, y), top = std::max(top, y);
            }
    // The cell is 20 to 44 mm across and 20 to 28 mm up; the ink keeps the glyphs' side
    // bearings and the descent below the baseline: 20.6 to 42.9 mm and 21.7 to 27 mm, as
    // reviewed, to within a pixel and a half.
    EXPECT_NEAR(left, 20.64, 0.5);
    EXPECT_NEAR(right, 42.86, 0.5);
    EXPECT_NEAR(bottom, 21.70, 0.5);
    EXPECT_NEAR(top, 26.99, 0.5);
}

// Outlines met while a path is still open join it where they stand, a second time too:
// no translation and no form, which a path cannot hold.
TEST(WendleText, OutlinesWithinAnOpenPathStandWhereTheyAre) {
    Writer w;
    Figure f;
    w.pdf.m_hPdf = HPDF_New(nullptr, nullptr);
    ASSERT_NE(w.pdf.m_hPdf, nullptr);
    w.pdf.m_hPage = HPDF_AddPage(w.pdf.m_hPdf);
    w.pdf.m_pWorkFig = &f.fig;
    HPDF_SetCompressionMode(w.pdf.m_hPdf, HPDF_COMP_NONE);
    ChrInfo info{};
    info.Height = info.Width = 10;
    info.Attr.FontNo = static_cast<std::uint8_t>(f.FontStyle("ＭＳ ゴシック"));
    for (int time = 0; time < 2; ++time) {
        HPDF_Page_MoveTo(w.pdf.m_hPage, 0, 0);
        w.pdf.DrawTextOutlines({300, 400}, info, "AB");
    }
    const HPDF_Stream stream = wendle::hpdf::PageStream(w.pdf.m_hPage);
    std::string content(stream->size, '\0');
    HPDF_UINT size = stream->size;
    HPDF_Stream_Seek(stream, 0, HPDF_SEEK_SET);
    HPDF_Stream_Read(stream, reinterpret_cast<HPDF_BYTE*>(content.data()), &size);
    EXPECT_FALSE(Contains(content, " cm\n"));
    EXPECT_FALSE(Contains(content, " Do\n"));
    EXPECT_EQ(Occurrences(content, "f*\n"), 2);
    // The glyphs' first points, at the text's position.
    const std::size_t move = content.find(" m\n", content.find(" m\n") + 1);
    ASSERT_NE(move, std::string::npos);
    EXPECT_GE(std::atof(content.c_str() + content.rfind('\n', move) + 1), 300.0);
    HPDF_Free(w.pdf.m_hPdf);
    w.pdf.m_hPdf = nullptr;
    w.pdf.m_hPage = nullptr;
    w.pdf.m_pWorkFig = nullptr;
}

}  // namespace

namespace {

// libharu reads TrueType outlines only: a CFF face is refused with a message and the
// text falls back to a built-in substitute.
TEST(WendleText, CffFacesAreRefusedWithAMessage) {
    Writer w;
    Figure f;
    w.pdf.bExpandTrueType = 0;
    w.pdf.FontUsage = 1;
    f.Text("ABC", {10, 10}, 5, f.FontStyle("Noto Sans CJK JP"));
    const std::string out = w.Save(f, "cff.pdf");
    bool told = false;
    for (const std::string& line : w.sync.lines) told = told || Contains(line, "1:フォント [Noto Sans CJK JP] は CFF 形式のため埋め込めません。");
    EXPECT_TRUE(told);
    EXPECT_TRUE(Contains(Qdf(out), "/MS-Gothic"));
}

}  // namespace
