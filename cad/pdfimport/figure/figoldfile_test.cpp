// The old keyword form of the figure text, from the fixtures that testdata/oldform_cases.py
// writes: headers of every version, shapes and their conversions, field markers, the
// page index, and damaged files.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "cad/pdfimport/common/comerr.h"
#include "cad/pdfimport/common/file_testing.h"
#include "cad/pdfimport/common/length.h"
#include "cad/pdfimport/common/locale_testing.h"
#include "cad/pdfimport/figure/figframe.h"
#include "cad/pdfimport/figure/figfurther.h"
#include "cad/pdfimport/figure/figinsfile.h"
#include "cad/pdfimport/figure/figole.h"
#include "cad/pdfimport/figure/figregion.h"
#include "cad/pdfimport/figure/figs.h"
#include "cad/pdfimport/figure/figshapes.h"
#include "cad/pdfimport/figure/figtext.h"

namespace {

// Fills the table on the first call; the count test keeps later calls from adding the same papers
// again. It is static because each test hands its address to a Cfigs, so it must outlive them all.
// The entries are whole numbers: Version240PaperSizes relies on a4 being 595 wide here, which
// differs from 210mm converted to points.
Cfigpaperdeftbl& Papers() {
    static Cfigpaperdeftbl table;
    if (table.GetCount() == 0) {
        table.AddPaper("a4", 595, 842);
        table.AddPaper("b4", 729, 1032);
    }
    return table;
}

// Joins the pieces as adjacent string literals, so VT_TESTDATA_DIR must be defined by the build as
// a quoted literal without a trailing slash.
std::string Fixture(const char* name) { return std::string(VT_TESTDATA_DIR "/") + name; }

// Reads in binary, so a position in the returned string equals a byte offset in the file;
// PageIndexAndPageLoads compares against such an offset. A file that cannot be opened gives an
// empty string and no error.
std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The unnamed stream is destroyed at the end of its statement, which flushes and closes the file
// before the path is returned and read. Writing the same name again replaces the earlier content.
// A failed open goes unnoticed here, so any subfolder in the name must already exist.
std::string Written(const std::string& name, const std::string& text) {
    const std::string path = TestFolderPath() + "/" + name;
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

// Loads every page into one shape list with pictures turned off. ImageFileBlocksNeedTheirPicture
// calls the document directly instead, since there the picture has to be read.
int LoadWhole(const std::string& path, Cfigs* doc) {
    Cfigropt options;
    options.noImages = 1;
    return doc->LoadWhole(path.c_str(), &options);
}

// The shapes of the page's normal chain in order.
std::vector<const Cfigcom*> Shapes(const Cfigs& doc) {
    // The pointers are borrowed from the document's list, so they hold only while the document
    // lives and its page is not loaded again.
    std::vector<const Cfigcom*> out;
    for (const Ccindata* n = doc.page.shapes.GetFirst(); n != nullptr; n = n->GetNext())
        out.push_back(doc.page.shapes.ShapeOf(n));
    return out;
}

// Puts a space after every kind, the last one too, so expected strings must end in a space: a
// placeholder and one box give "999 4 ". An empty list gives an empty string.
std::string Kinds(const Cfigs& doc) {
    std::string s;
    for (const Cfigcom* c : Shapes(doc)) s += std::to_string(c->kind) + " ";
    return s;
}

}  // namespace

TEST(OldFigureText, Version200) {
    Cfigs doc(&Papers());
    ASSERT_EQ(LoadWhole(Fixture("old200.vrd"), &doc), 0) << comerr_getno();
    EXPECT_EQ(doc.version, 200);
    EXPECT_STREQ(doc.page.paper.name.GetStr(), "a4");
    EXPECT_EQ(doc.page.paper.orientation, 1);
    // Each "page" part starts with a placeholder.
    ASSERT_EQ(Kinds(doc), "999 6 4 1 3 999 13 32 ");
    // The indexes and static_casts below rest on the kinds asserted just above. Counting from 0,
    // the placeholders are entries 0 and 5, so entry 1 is the kind 6 shape, entry 4 the kind 3
    // line, and entries 6 and 7 the kinds 13 and 32. A changed fixture needs both the string and
    // the indexes changed.
    const auto s = Shapes(doc);
    const auto* rounded = static_cast<const Cfigrbox*>(s[1]);
    EXPECT_EQ(rounded->cornerSize, 7);
    EXPECT_EQ(rounded->pen.width, 1);
    EXPECT_EQ(rounded->fill.kind, 2);
    EXPECT_EQ(rounded->pen.colour.red, 255);
    EXPECT_EQ(static_cast<const Cfigbox*>(s[2])->rect.x, 5);
    const auto* line = static_cast<const Cfigpolyline*>(s[4]);
    EXPECT_EQ(line->points.GetCount(), 2);
    EXPECT_EQ(line->points.GetX(1), 12.5);
    EXPECT_EQ(line->pen.width, 2);
    EXPECT_EQ(line->fill.kind, 1);
    EXPECT_EQ(static_cast<const Cfigtextfixed*>(s[6])->flags, 96);
    const auto* region = static_cast<const Cfigreggon*>(s[7]);
    ASSERT_EQ(region->path.GetCount(), 1);
    // GetPoint hands back its results through these variables; index 2 asks for the third point of
    // the only sub-path.
    int flag = 0;
    double x = 0, y = 0;
    region->path.Sub(0)->GetPoint(2, &flag, &x, &y);
    EXPECT_EQ(flag, 4);
    EXPECT_EQ(region->rect.width, 10);
}

TEST(OldFigureText, Version240PaperSizes) {
    Cfigs doc(&Papers());
    ASSERT_EQ(LoadWhole(Fixture("old240.vrd"), &doc), 0) << comerr_getno();
    EXPECT_EQ(doc.page.paper.orientation, 0);
    Ccomlength width, height;
    width.Parse("210mm");
    height.Parse("297mm");
    EXPECT_EQ(doc.page.paper.GetWidthPoints(), width.ToPoints());
    EXPECT_EQ(doc.page.paper.GetHeightPoints(), height.ToPoints());
    // Keeps the two checks above meaningful: 210mm is about 595.28 points, so a reader that took
    // the table's 595 for a4 instead of the size written in the file would fail them.
    EXPECT_NE(width.ToPoints(), 595);
    EXPECT_EQ(Kinds(doc), "999 4 ");
}

// The two-step opening reads an old file's head with the old form's reader; its
// settings come with it, so nothing is left for the settings step.
TEST(OldFigureText, HeadReadersOfTheTwoStepOpening) {
    // Both ways of opening must leave the same state, so each gets a fresh document and options
    // and then passes through the same checks.
    for (const bool docInfoOnly : {false, true}) {
        SCOPED_TRACE(docInfoOnly);
        Cfigs doc(&Papers());
        Cfigropt options;
        options.noImages = 1;
        const std::string path = Fixture("old240.vrd");
        ASSERT_EQ(docInfoOnly ? doc.OpenAndReadDocInfo(path.c_str(), &options)
                              : doc.OpenAndReadHead(path.c_str(), &options),
                  0)
            << comerr_getno();
        EXPECT_EQ(options.version, 240);
        EXPECT_EQ(doc.page.paper.orientation, 0);
        Ccomlength width;
        width.Parse("210mm");
        EXPECT_EQ(doc.page.paper.GetWidthPoints(), width.ToPoints());
        EXPECT_EQ(doc.ReadSettings(&options), 0);
        // Opening stops before the page blocks: the list is still empty, though a whole load of
        // the same file gives two shapes.
        EXPECT_EQ(doc.page.shapes.GetCount(), 0);
    }
    // A version 3.00 head carries more than the paper: the print parameters, the option colour and
    // the OLE list must be there straight after opening, without a call to ReadSettings.
    Cfigs doc(&Papers());
    Cfigropt options;
    options.noImages = 1;
    ASSERT_EQ(doc.OpenAndReadHead(Fixture("old300.vrd").c_str(), &options), 0) << comerr_getno();
    EXPECT_STREQ(doc.print.paper.name.GetStr(), "a4");
    EXPECT_EQ(doc.option.colour.green, 2);
    ASSERT_NE(doc.oleShapes, nullptr);
    EXPECT_EQ(doc.oleShapes->GetCount(), 1);
}

TEST(OldFigureText, Version260FieldMarkersAndQuotedStrings) {
    // Has to come before the load. 0x83 and 0x95 lead double-byte characters in the Japanese
    // encoding, and without that knowledge the 0x22 after the first would look like the closing
    // quote.
    ASSERT_EQ(LoadJapaneseLocale(), std::make_pair(1, 1));
    Cfigs doc(&Papers());
    ASSERT_EQ(LoadWhole(Fixture("old260.vrd"), &doc), 0) << comerr_getno();
    ASSERT_EQ(Kinds(doc), "999 14 14 16 13 13 14 21 22 ");
    const auto s = Shapes(doc);
    const auto* named = static_cast<const Cfigtextreplace*>(s[1]);
    EXPECT_STREQ(named->fieldName, "NAME");
    EXPECT_STREQ(named->picture, "9(3)");
    EXPECT_STREQ(static_cast<const Cfigtextreplace*>(s[2])->picture, "X(80)");
    const auto* arc = static_cast<const Cfigellarc*>(s[3]);
    EXPECT_EQ(arc->range.GetStart(), 30);
    EXPECT_EQ(arc->range.GetSweep(), 60);
    // Trail bytes equal to a quote or a backslash belong to their character.
    EXPECT_STREQ(static_cast<const Cfigtextfixed*>(s[4])->text, "a\x83\x22\x95\x5c" "b\"c");
    const auto* longText = static_cast<const Cfigtextfixed*>(s[5]);
    EXPECT_EQ(std::string(longText->text), std::string(200, 'w'));
    EXPECT_EQ(std::string(longText->singleByteFace), std::string(35, 'f'));
    // Field parts longer than their fields are cut.
    const auto* longField = static_cast<const Cfigtextreplace*>(s[6]);
    // Making a std::string from the field reads up to its terminating null, so the exact length
    // shows both where the cut falls and that the cut text is still terminated.
    EXPECT_EQ(std::string(longField->fieldName), std::string(131, 'n'));
    EXPECT_EQ(std::string(longField->picture), std::string(131, '9'));
    // Graph kinds, bar-code kinds and fill patterns count from 1 in these files.
    const auto* graph = static_cast<const Cfiggraph*>(s[7]);
    EXPECT_EQ(graph->graphKind, 1);
    EXPECT_EQ(graph->dataType, 1);
    EXPECT_EQ(graph->scaleAuto, 0);
    EXPECT_EQ(graph->scaleMax, 99.5);
    EXPECT_EQ(graph->itemsAuto, 1);
    EXPECT_EQ(graph->gridCount, 4);
    ASSERT_EQ(graph->patterns.GetCount(), 2);
    // The file's line is "fill 2 1 3": a count of 2, then the patterns 1 and 3. Each is lowered by
    // one on reading, which gives 0 and 2.
    EXPECT_EQ(graph->patterns.GetValue(0, nullptr), 0);
    EXPECT_EQ(graph->patterns.GetValue(1, nullptr), 2);
    const auto* bar = static_cast<const Cfigbar1d*>(s[8]);
    EXPECT_EQ(bar->barKind, 2);
    EXPECT_EQ(bar->showDigits, 0);
    EXPECT_EQ(bar->checkDigit, 1);
    EXPECT_EQ(bar->scale, 50);
}

TEST(OldFigureText, Version300HeadAndShapes) {
    Cfigs doc(&Papers());
    ASSERT_EQ(LoadWhole(Fixture("old300.vrd"), &doc), 0) << comerr_getno();
    // The page and the print parameters name different papers, so a reader that stored one in
    // place of the other would be caught.
    EXPECT_STREQ(doc.page.paper.name.GetStr(), "b4");
    EXPECT_STREQ(doc.print.paper.name.GetStr(), "a4");
    EXPECT_EQ(doc.print.scale, 100);
    EXPECT_EQ(doc.option.colour.green, 2);
    // The sheet line reads "sheet 1 0 0 100 200 4"; the height is its fifth number.
    EXPECT_EQ(doc.page.sheet.rect.height, 200);
    EXPECT_STREQ(doc.page.sheet.fileName, "sheet.png");
    ASSERT_NE(doc.oleShapes, nullptr);
    ASSERT_EQ(doc.oleShapes->GetCount(), 1);
    EXPECT_EQ(static_cast<const Cfigole*>(doc.oleShapes->ShapeOf(doc.oleShapes->GetFirst()))->objectNumber, 7);
    ASSERT_EQ(Kinds(doc), "999 6 16 14 33 24 999 3 ");
    const auto s = Shapes(doc);
    const auto* frame = static_cast<const Cfigtextframe*>(s[5]);
    EXPECT_EQ(frame->text.fontFamily, 1);
    // 7.5 and 2.5 have exact binary forms, so plain equality works here; a value such as 0.1 might
    // need a tolerance.
    EXPECT_EQ(frame->text.height, 7.5);
    EXPECT_EQ(frame->linePitch, 2.5);
    EXPECT_EQ(frame->text.textColour.green, 128);
    EXPECT_STREQ(frame->text.doubleByteFace, "Mincho");
    EXPECT_EQ(frame->fill.kind, 2);
    EXPECT_EQ(frame->pen.visible, 0);
    EXPECT_EQ(static_cast<const Cfigrbox*>(s[1])->cornerSize, 1);
    EXPECT_EQ(s[1]->fill.kind, 3);
    const auto* arc = static_cast<const Cfigellarc*>(s[2]);
    EXPECT_EQ(arc->range.GetStart(), 30);
    EXPECT_EQ(arc->range.GetSweep(), 90);
    EXPECT_STREQ(static_cast<const Cfigtextreplace*>(s[3])->fieldName, "IO_page");
    const auto* clip = static_cast<const Cfigclip*>(s[4]);
    EXPECT_EQ(clip->path.GetCount(), 1);
    // The clipped shape sits in the clip's own list and not in the page's chain, so the kinds
    // asserted above show the clip as 33 but not its member.
    ASSERT_EQ(clip->clipMembers.GetCount(), 1);
    EXPECT_EQ(clip->clipMembers.ShapeOf(clip->clipMembers.GetFirst())->pen.width, 3);
}

TEST(OldFigureText, FieldBlocksShowWhatTheDocumentAsks) {
    Cfigs doc(&Papers());
    // Set before the load, so the check covers what the reader itself puts in the block's text.
    // Entry 3 is the same field block whose name Version300HeadAndShapes checks.
    doc.show.SetReplaceTextDisplay(1);
    ASSERT_EQ(LoadWhole(Fixture("old300.vrd"), &doc), 0) << comerr_getno();
    EXPECT_STREQ(static_cast<const Cfigtextreplace*>(Shapes(doc)[3])->text, "IO_page");
}

TEST(OldFigureText, PageIndexAndPageLoads) {
    const std::string path = Fixture("old300.vrd");
    Cfigs doc(&Papers());
    Cfigropt options;
    options.noImages = 1;
    // Every page after the first is announced with the file's name and its index.
    std::string calls;
    // The callback captures nothing and reaches the string through the user pointer, so the string
    // must outlive every load made with these options.
    options.pageCallbackUser = &calls;
    options.pageCallback = [](const char* name, int index, void* user) {
        *static_cast<std::string*>(user) += std::string(name) + ":" + std::to_string(index) + " ";
    };
    // On success LoadFile returns the number of pages, unlike LoadWhole and LoadPage, which return
    // 0.
    ASSERT_EQ(doc.LoadFile(path.c_str(), &options), 2);
    // The callback's index counts from 0, so the second page is announced as 1, while
    // GetPageOffsets and LoadPage below call the same page 2.
    EXPECT_EQ(calls, path + ":1 ");
    const std::string text = Slurp(path);
    // Starting at -1 shows that the 0 expected below was really written by the call.
    long overlay = -1, start = 0;
    doc.page.GetPageOffsets(2, &overlay, &start);
    EXPECT_EQ(overlay, 0);
    // The stored start is the byte offset of the "page 2" line itself, not of the first line after
    // it.
    EXPECT_EQ(text.compare(static_cast<std::size_t>(start), 7, "page 2\n"), 0);
    ASSERT_EQ(doc.LoadPage(path.c_str(), &options, 2), 0) << comerr_getno();
    // Loading one page replaces the list and does not add to it: what remains equals the last two
    // entries of the whole load of this file.
    EXPECT_EQ(Kinds(doc), "999 3 ");
    EXPECT_EQ(doc.page.currentPage, 2);
}

// Header lines are read whole: a long comment before the paper line is passed over.
TEST(OldFigureText, LongHeaderCommentsArePassedOver) {
    std::string text = Slurp(Fixture("old300.vrd"));
    text.insert(text.find("pagesize"), "# " + std::string(5000, 'c') + "\n");
    Cfigs doc(&Papers());
    ASSERT_EQ(LoadWhole(Written("longhead.vrd", text), &doc), 0) << comerr_getno();
    // The untouched file is loaded for comparison, so the expected result follows the fixture if
    // its shapes change.
    Cfigs plain(&Papers());
    ASSERT_EQ(LoadWhole(Fixture("old300.vrd"), &plain), 0);
    EXPECT_EQ(Kinds(doc), Kinds(plain));
    EXPECT_STREQ(doc.page.paper.name.GetStr(), plain.page.paper.name.GetStr());
}

// A very long line before a page does not hide the pages after it.
TEST(OldFigureText, LongLinesDoNotEndThePageIndex) {
    std::string text = Slurp(Fixture("old300.vrd"));
    // 3 << 20 is 3,145,728 characters on one line. An index that stopped there would count 1 page
    // and not 2.
    text.insert(text.find("page 2"), "# " + std::string(3 << 20, 'x') + "\n");
    Cfigs doc(&Papers());
    Cfigropt options;
    options.noImages = 1;
    EXPECT_EQ(doc.LoadFile(Written("long.vrd", text).c_str(), &options), 2);
}

TEST(OldFigureText, DamagedFilesAreRefused) {
    const std::string old300 = Slurp(Fixture("old300.vrd"));
    const std::string old200 = Slurp(Fixture("old200.vrd"));
    // Changes only the first occurrence, in its own copy of the text. A pattern missing from the
    // fixture fails the test, because otherwise the case would load an undamaged file.
    auto with = [](std::string text, const std::string& from, const std::string& to) {
        const std::size_t at = text.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        if (at != std::string::npos) text.replace(at, from.size(), to);
        return text;
    };
    // Each case damages one thing in text that otherwise loads. The cuts made with substr leave a
    // block open: find("figs") + 5 keeps the word and the one character after it, so the clip's
    // shape list starts and never closes.
    const struct {
        const char* what;
        std::string text;
    } cases[] = {
        {"circle in version 3.00", with(old300, "page 2\n", "page 2\ncircle\nxy 1 1\n}\n")},
        {"unknown decoration", with(old200, "bold italic", "bold wavy")},
        {"decoration list without end", old200.substr(0, old200.find("bold")) + "bold\n"},
        {"negative point count", with(old200, "point 2", "point -1")},
        {"point count beyond the file", with(old200, "point 2", "point 99999")},
        {"point without coordinates", with(old200, "p 12.5 -5", "p twelve")},
        {"misspelt parameter line", with(old300, "parameter", "paramter")},
        {"sheet without its values", with(old300, "sheet 1 0 0 100 200 4", "sheet 1 0")},
        {"added OLE list without end", old300.substr(0, old300.find("}\npage 1"))},
        {"no paper line", "#V2.40\n# nothing\n"},
        {"clip without end", old300.substr(0, old300.find("figs") + 5)},
        {"field text before version 3.00", with(old200, "page 2\n", "page 2\nreplace\n}\n")},
        {"fill patterns fewer than their count", with(Slurp(Fixture("old260.vrd")), "fill 2 1 3", "fill 3 1 3")},
        {"version outside the form", with(old300, "#V3.00", "#V2.50")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Cfigs doc(&Papers());
        // The error record is shared by all loads, so it is cleared for each case; a message left
        // by the case before names the same file and would satisfy the check below.
        comerr_set(0, nullptr, 0);
        EXPECT_EQ(LoadWhole(Written("damaged.vrd", c.text), &doc), -21);
        Cwstring message;
        EXPECT_NE(std::string(comerr_getmessage(&message)).find("damaged.vrd"), std::string::npos);
    }
}

// An image-file block loads its picture, a relative name from beside the figure file; a
// picture that is not there fails the read.
TEST(OldFigureText, ImageFileBlocksNeedTheirPicture) {
    // A 2 x 1 BMP of 24 bits.
    std::string bmp = std::string("BM") + std::string(12, '\0');
    // Only the low byte of each little-endian field is set, as every value fits in one. The size
    // is 62: 14 bytes of file header, 40 of info header and 8 of pixels. The pixels start at 14 +
    // 40 = 54.
    bmp[2] = 62;
    bmp[10] = 54;
    std::string info(40, '\0');
    info[0] = 40;
    info[4] = 2;
    info[8] = 1;
    info[12] = 1;
    info[14] = 24;
    // A row of two 24-bit pixels takes 6 bytes and is padded to a multiple of 4, hence 8. The
    // length is passed explicitly because the data begins with a zero byte, where a plain literal
    // would end.
    bmp += info + std::string("\0\0\xff\xff\0\0\0\0", 8);
    // Must come before the writes below, since opening a stream does not create folders.
    std::filesystem::create_directories(TestFolderPath() + "/pictures");
    Written("pictures/pic.bmp", bmp);
    const std::string head = "#V2.40\npagesize a4 h 210mm 297mm\nscale 1\npage 1\nfile\nname \"p\"\nxywh 0 0 10 10\nftype 4\n";
    for (const bool present : {true, false}) {
        SCOPED_TRACE(present);
        const std::string text = head + "filename \"" + (present ? "pic.bmp" : "gone.bmp") + "\"\n}\n";
        Cfigs doc(&Papers());
        // Left at its defaults, without noImages, so the picture is really looked for and loaded.
        Cfigropt options;
        comerr_set(0, nullptr, 0);
        const int r = doc.LoadWhole(Written("pictures/image.vrd", text).c_str(), &options);
        if (!present) {
            EXPECT_EQ(r, -21);
            EXPECT_EQ(comerr_getno(), -21);
            continue;
        }
        ASSERT_EQ(r, 0) << comerr_getno();
        ASSERT_EQ(Kinds(doc), "999 25 ");
        const auto* picture = static_cast<const Cfiginsfile*>(Shapes(doc)[1]);
        ASSERT_NE(picture->picture.GetBitmap(), nullptr);
        // The width comes from the picture's own header, which shows that the file was decoded and
        // not merely found.
        EXPECT_EQ(picture->picture.GetBitmap()->GetWidth(), 2);
    }
}

// Every cut of every fixture loads or is refused; none reads past its end.
TEST(OldFigureText, TruncatedFilesNeverReadPast) {
    for (const char* name : {"old200.vrd", "old240.vrd", "old260.vrd", "old300.vrd"}) {
        const std::string text = Slurp(Fixture(name));
        // An empty text would skip the loop below and let the test pass without checking a single
        // cut.
        ASSERT_FALSE(text.empty()) << name;
        for (std::size_t n = 0; n < text.size(); ++n) {
            Cfigs doc(&Papers());
            const int r = LoadWhole(Written("cut.vrd", text.substr(0, n)), &doc);
            // Both results are valid, because some cuts fall where the remaining text is still a
            // complete file. The printed n is the length of the cut that failed, enough to
            // reproduce it.
            ASSERT_TRUE(r == 0 || r == -21) << name << " " << n << " " << r;
        }
    }
}

// Each block takes only its own keywords; any other line is skipped, even one that
// another block would take ("pat" in a line, the pen and fill in an image file).
TEST(OldFigureText, BlocksSkipTheKeywordsTheyDoNotTake) {
    const std::string text =
        "#V2.60\npagesize a4 h 210mm 297mm\nscale 1\npage 1\n"
        "line\npattern 3\npat 9\npoint 2\np 0 0\np 5 5\ne\n}\n"
        "ellipse\nxy 1 1\nradius 2 2\npattern 4\npat 7\n}\n"
        "file\nxywh 0 0 10 10\nftype 4\nwidth 8\nfc 255\npattern 5\nlc 65280\n}\n";
    Cfigs doc(&Papers());
    ASSERT_EQ(LoadWhole(Written("keywords.vrd", text), &doc), 0) << comerr_getno();
    ASSERT_EQ(Kinds(doc), "999 3 1 25 ");
    const auto s = Shapes(doc);
    // "pattern 3" becomes 2 because patterns count from 1 in the file; "pat 9" leaves no trace. In
    // the same way the ellipse's "pattern 4" becomes 3 despite its "pat 7".
    EXPECT_EQ(s[1]->fill.kind, 2);
    EXPECT_EQ(s[2]->fill.kind, 3);
    // A newly made shape supplies the defaults, which is what the fields must still hold where the
    // block skips a keyword.
    const Cfiginsfile plain;
    // The block's "width 8" is not taken, yet the width is not the plain default either: the
    // reader's halving applies to the default as well.
    EXPECT_EQ(s[3]->pen.width, plain.pen.width / 2);
    EXPECT_EQ(s[3]->fill.colour.red, plain.fill.colour.red);
    EXPECT_EQ(s[3]->fill.kind, plain.fill.kind);
    // "lc" is a keyword this block does take: 65280 is 255 * 256, which puts 255 in the green
    // byte.
    EXPECT_EQ(s[3]->pen.colour.green, 255);
}

// A quoted string is taken from at most 2047 characters of its line: a longer text is
// cut there, not lost, and the rest of its line is passed over as unknown words.
TEST(OldFigureText, LongQuotedStringsAreCutNotLost) {
    const std::string text = "#V2.60\npagesize a4 h 210mm 297mm\nscale 1\npage 1\n"
                             "text\nxy 1 2\nstr \"" + std::string(3000, 'a') + "\"\nsiz 9\n}\n";
    Cfigs doc(&Papers());
    ASSERT_EQ(LoadWhole(Written("longtext.vrd", text), &doc), 0) << comerr_getno();
    ASSERT_EQ(Kinds(doc), "999 13 ");
    const auto* t = static_cast<const Cfigtextfixed*>(Shapes(doc)[1]);
    // Checked first because building a std::string from a null pointer is undefined.
    ASSERT_NE(t->GetText(), nullptr);
    EXPECT_EQ(std::string(t->GetText()), std::string(2044, 'a'));
    // The size stands on the line after the cut string, so this shows that the reader passed over
    // the remaining characters and picked up again at the next line.
    EXPECT_EQ(t->height, 9);
}
