// The positional figure file: documents saved and loaded again, the golden file, the
// header and its versions, and damaged files.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "cad/pdfimport/common/comerr.h"
#include "cad/pdfimport/common/file_testing.h"
#include "cad/pdfimport/common/locale_testing.h"
#include "cad/pdfimport/figure/figbmp.h"
#include "cad/pdfimport/figure/figframe.h"
#include "cad/pdfimport/figure/figfurther.h"
#include "cad/pdfimport/figure/figinsfile.h"
#include "cad/pdfimport/figure/figole.h"
#include "cad/pdfimport/figure/figposfile.h"
#include "cad/pdfimport/figure/figregion.h"
#include "cad/pdfimport/figure/figs.h"
#include "cad/pdfimport/figure/figshapes.h"
#include "cad/pdfimport/figure/figtext.h"
#include "cad/pdfimport/pdf/wlog.h"

namespace {

// Reads in binary so that line ends and raw image bytes arrive unchanged. A file that cannot be
// opened gives an empty string rather than an error, so a caller that needs the file must test for
// that.
std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Replaces a file of the same name. The stream is closed when the function returns, so the bytes
// are on disk before a caller loads the path.
void Spit(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
}

std::string Path(const std::string& name) { return TestFolderPath() + "/" + name; }

// One table serves all documents of the tests, which keep a pointer to it; being static, it
// outlives them. The papers are added on the first call only, when the count is still 0.
Cfigpaperdeftbl& Papers() {
    static Cfigpaperdeftbl table;
    if (table.GetCount() == 0) {
        table.AddPaper("a4", 595, 842);
        table.AddPaper("b4", 729, 1032);
    }
    return table;
}

// Puts the shape in the list under its own kind and hands the pointer back. The list holds this
// same object, so values set after the call still reach the saved file.
template <typename T>
T* Add(Cfigcininfo* list, T* shape) {
    list->AddTail(shape->kind, shape);
    return shape;
}

// Every kind the form holds, with links of every kind, a user dash, a fill bitmap, and a
// group nested in another group.
void Fill(Cfigs* doc) {
    doc->page.paper.SetPaper("b4", 0, 2, nullptr, nullptr, 0);
    doc->info.title.Set("Plan");
    doc->info.creator.Set("me");
    doc->print.scale = 80;
    doc->grid.snap = 0;
    doc->option.colour.Set(9, 8, 7);
    Cfigcininfo* list = &doc->page.shapes;
    // The order of the shapes matters to the tests: they take the ellipse as the second node and
    // the fixed text as the fifth, and put records in front of this first box. A new kind is best
    // added further down.
    auto* box = Add(list, new Cfigbox);
    box->rect.Set(10, 20, 30.5, 40);
    // The blank in the name comes out as "_", since a value ends at white space: the record starts
    // with "4 0 0 box_one", which several tests search for.
    box->SetName("box one");
    box->pen.width = 0.25;
    box->pen.colour.Set(255, 0, 0);
    // The kind must be set before the target is used, because the cast that follows relies on kind
    // 3 having a Cfiglinkurl as its target. The other links below follow the same order.
    box->link.SetKind(3, "site");
    static_cast<Cfiglinkurl*>(box->link.GetTarget())->url.Set("http://x/y");
    auto* ellipse = Add(list, new Cfigellipse);
    ellipse->centre = Cfigpoint(50, 60);
    ellipse->radii = Cfigpoint(5, 7.5);
    ellipse->pen.lineKind.kind = -2;
    // The two lengths are written as their count and then the values, "2 2 3", which the dash
    // damage case looks for.
    ellipse->pen.lineKind.AddDash(2);
    ellipse->pen.lineKind.AddDash(3);
    ellipse->link.SetKind(4, "jump");
    static_cast<Cfiglinkpage*>(ellipse->link.GetTarget())->page = 3;
    auto* arc = Add(list, new Cfigellarc);
    arc->centre = Cfigpoint(1, 1);
    arc->radii = Cfigpoint(2, 2);
    arc->arcKind = 2;
    arc->range.Set(30, 120);
    arc->link.SetKind(5, "dll");
    static_cast<Cfiglinkdll*>(arc->link.GetTarget())->library.Set("lib");
    static_cast<Cfiglinkdll*>(arc->link.GetTarget())->function.Set("fn");
    auto* line = Add(list, new Cfigpolyline);
    line->AddPoint(0, 0);
    line->AddPoint(12.34, -5);
    line->join.join = 1;
    line->join.cap = 2;
    line->link.SetKind(1, "com");
    static_cast<Cfiglinkcom*>(line->link.GetTarget())->target.Set("c");
    auto* text = Add(list, new Cfigtextfixed);
    text->SetText("Hello world");
    text->position = Cfigpoint(100, 200);
    text->height = 9.5;
    text->textColour.Set(0, 0, 255);
    text->SetBold(1);
    // The double-byte name is passed before the single-byte one, but the file holds them the other
    // way round: "Courier|Mincho||".
    text->SetFonts(0, "Mincho", "Courier", "");
    text->link.SetKind(2, "sh");
    static_cast<Cfiglinkshell*>(text->link.GetTarget())->command.Set("ls");
    auto* field = Add(list, new Cfigtextreplace);
    field->SetFieldName("IO_page");
    field->SetPicture("9(3)");
    auto* region = Add(list, new Cfigreggon);
    // The path needs an empty part before points can be added to Sub(0), and the rectangle is
    // computed from the points, so UpdateRect comes last.
    region->path.AddEmpty();
    region->path.Sub(0)->AddPoint(6, 0, 0);
    region->path.Sub(0)->AddPoint(4, 10, 0);
    region->path.Sub(0)->AddPoint(2, 10, 10);
    region->UpdateRect();
    auto* rbox = Add(list, new Cfigrbox);
    rbox->rect.Set(3, 4, 5, 6);
    rbox->cornerSize = 11;
    rbox->fill.kind = -3;
    auto* pattern = new Cfigbmp;
    // Bit count and size come before AllocBits, as they determine the memory, and the pixels can
    // be set only after it. Three pixels of one bit fill a row padded to 4 bytes, so two rows make
    // the 8 bytes seen in the file. 0xA0 is binary 1010 0000: in the first row the first and third
    // pixel are set.
    pattern->SetBitCount(1);
    pattern->SetSize(3, 2);
    pattern->AllocBits();
    pattern->GetBits()[0] = 0xA0;
    rbox->fill.SetPattern(pattern);
    for (Cfigpolyline* curve : {static_cast<Cfigpolyline*>(new Cfigpolygon), static_cast<Cfigpolyline*>(new Cfigospline),
                                static_cast<Cfigpolyline*>(new Cfigcspline)}) {
        // The pointer is of the base class, but Add takes the kind from the object, so the three
        // curves are still listed as three different kinds.
        Add(list, curve);
        curve->AddPoint(1, 2);
        curve->AddPoint(3, 4);
        curve->AddPoint(5, -6.5);
    }
    auto* clip = Add(list, new Cfigclip);
    clip->path.AddEmpty();
    clip->path.Sub(0)->AddPoint(6, 0, 0);
    clip->path.Sub(0)->AddPoint(2, 20, 30);
    clip->UpdateRect();
    // This box goes into the clip's own list and not into the page's, so it does not appear among
    // the nodes that Chain walks.
    Add(&clip->clipMembers, new Cfigbox)->rect.Set(1, 2, 3, 4);
    auto* picture = Add(list, new Cfiginsfile);
    picture->rect.Set(0, 0, 10, 10);
    picture->SetFileName("pic.png");
    // Embedded pictures of both data forms: a paletted bitmap and a file image.
    for (int type : {4, 7}) {
        auto* embedded = Add(list, new Cfiginsfile);
        embedded->rect.Set(type, 1, 5, 5);
        // Type 4 carries its size, bit count and a palette of two entries of three bytes each;
        // type 7 carries its bytes alone. Both hold 8 bytes of data.
        embedded->imageType = type;
        embedded->internal = 1;
        auto* image = new Cfiginternalimage;
        const unsigned char pixels[8] = {0, 1, 1, 0, 0, 0, 0, 0};
        const unsigned char palette[6] = {255, 0, 0, 0, 0, 255};
        image->pixels.SetData(pixels, sizeof pixels);
        if (type == 4) {
            image->bitCount = 8;
            image->width = image->height = 2;
            image->paletteEntries = 2;
            image->palette.SetData(palette, sizeof palette);
        }
        embedded->internalImage = image;
    }
    // The further box kinds with their own values.
    auto* graph = Add(list, new Cfiggraph);
    graph->rect.Set(1, 1, 50, 40);
    graph->graphKind = 2;
    graph->scaleAuto = 0;
    graph->scaleMax = 99.5;
    // With the automatic choice off, the patterns are given one by one. The file has their count
    // before them, "2 1 3", and a damage case raises that count.
    graph->patternsAuto = 0;
    graph->patterns.Add(1);
    graph->patterns.Add(3);
    graph->gridCount = 4;
    auto* bar = Add(list, new Cfigbar1d);
    bar->rect.Set(2, 2, 30, 10);
    bar->barKind = 3;
    bar->fixedWidthOn = 1;
    bar->fixedWidth.SetMm(12.5);
    bar->font.Set("OCRB");
    auto* square = Add(list, new Cfigbar2d);
    square->rect.Set(3, 3, 9, 9);
    square->rows = 5;
    square->errorCorrection = 2;
    auto* frame = Add(list, new Cfigtextframe);
    frame->rect.Set(4, 4, 60, 20);
    frame->text.height = 7.5;
    frame->text.textColour.Set(0, 128, 0);
    frame->text.SetFonts(0, "Gothic", "Arial", "");
    frame->linePitch = 2.5;
    frame->marginSides = 5;
    frame->margin = 1.5;
    frame->pitch.mode = 1;
    // Two members in an inner group, which with a third shape forms the outer group.
    auto member = [&](double x) {
        // Each member is a unit box at its own x. The node is returned, not the shape, because the
        // group numbers belong to the node.
        auto* m = new Cfigbox;
        m->rect.Set(x, 0, 1, 1);
        return list->AddTail(kFigBox, m);
    };
    auto* inner = new Cfiggroup;
    auto* outer = new Cfiggroup;
    // SetIds takes the parent's number first and the node's own second. Group 2 holds the boxes at
    // 0 and 2; group 1 holds group 2 and the box at 10. Members stand in the list before their
    // group.
    member(0)->SetIds(2, 0);
    member(2)->SetIds(2, 0);
    list->AddTail(kFigGroup, inner)->SetIds(1, 2);
    member(10)->SetIds(1, 0);
    list->AddTail(kFigGroup, outer)->SetIds(0, 1);
    // The chains are copied only when all numbers are set, and the inner group first, so that it
    // is complete when the outer one is copied. The bounds follow in the same order: the inner
    // group spans 0 to 3, the outer one 0 to 11.
    list->CopyGroupInto(list->FindNode(inner), &inner->chain);
    list->CopyGroupInto(list->FindNode(outer), &outer->chain);
    inner->RecomputeBounds();
    outer->RecomputeBounds();
    Add(&doc->page.overlay, new Cfigbox)->rect.Set(0, 0, 595, 842);
}

// The document as the keyword form writes it: what both forms hold, byte for byte.
std::string AsKeywordText(Cfigs* doc, const std::string& name) {
    // A failed save is noted with EXPECT because ASSERT cannot be used in a function that returns
    // a value; the comparison in the caller then fails as well.
    Cfigwopt options;
    const std::string path = Path(name);
    EXPECT_EQ(doc->SaveFile(path.c_str(), &options), 0);
    return Slurp(path);
}

// The shapes as kind and the place of their group's node (-1 for none): the nesting
// whatever numbers the groups got.
std::string Chain(const Cfigcininfo& list) {
    std::string s;
    for (const Ccindata* n = list.GetFirst(); n != nullptr; n = n->GetNext()) {
        // Parent number 0 means no group and leaves the place at -1. In the document of Fill the
        // inner group is node 21 and the outer one node 23, so the members at 19 and 20 give
        // "4:21", the inner group gives "15:23" and the outer one "15:-1".
        int place = -1, i = 0;
        for (const Ccindata* g = list.GetFirst(); g != nullptr; g = g->GetNext(), ++i)
            if (n->GetParentId() != 0 && g->GetOwnId() == n->GetParentId()) place = i;
        s += std::to_string(n->GetKind()) + ":" + std::to_string(place) + " ";
    }
    return s;
}

// The recorded error is cleared first, so that what a test reads afterwards comes from this load
// and not from an earlier one. The picture files named in the documents are not created by these
// tests, and the load is told to do without images.
int Load(const std::string& path, Cfigs* doc) {
    Cfigropt options;
    options.noImages = 1;
    comerr_set(0, nullptr, 0);
    return doc->LoadPositionalFile(path.c_str(), &options);
}

// The name given here is the one an error message carries, so the damage cases can look for
// "damaged.pos". Each call overwrites the previous text.
int LoadText(const std::string& text, Cfigs* doc, const std::string& name = "damaged.pos") {
    const std::string path = Path(name);
    Spit(path, text);
    return Load(path, doc);
}

// Builds a new document on each call, so the text is the same every time and a test can cut or
// change its copy freely.
std::string Written() {
    Cfigs doc(&Papers());
    Fill(&doc);
    Cfigwopt options;
    const std::string path = Path("written.pos");
    EXPECT_EQ(doc.SavePositional(path.c_str(), &options), 0);
    return Slurp(path);
}

}  // namespace

TEST(PositionalFile, EveryKindReadsBackAsWritten) {
    Cfigs doc(&Papers());
    Fill(&doc);
    Cfigwopt options;
    const std::string path = Path("round.pos");
    ASSERT_EQ(doc.SavePositional(path.c_str(), &options), 0);
    // The write options name the document written and the own number of the last node
    // written, the outer group's.
    EXPECT_EQ(options.document, &doc);
    EXPECT_EQ(options.ownNumber, doc.page.shapes.GetLast()->GetOwnId());
    EXPECT_NE(options.ownNumber, 0);
    Cfigs back(&Papers());
    ASSERT_EQ(Load(path, &back), 0) << comerr_getno();
    EXPECT_EQ(back.version, 521);
    // Both documents go through the same keyword writer, so a difference between the texts comes
    // from the positional save and load. This covers the fields without comparing them one by one.
    EXPECT_EQ(AsKeywordText(&back, "round-back.vrd"), AsKeywordText(&doc, "round-orig.vrd"));
    // Groups come back nested as they were.
    EXPECT_EQ(Chain(back.page.shapes), Chain(doc.page.shapes));
    const auto* outer = static_cast<const Cfiggroup*>(back.page.shapes.ShapeOf(back.page.shapes.GetLast()));
    ASSERT_EQ(outer->kind, kFigGroup);
    // The chain counts the group itself: two boxes, the inner group, the third box and the outer
    // group make 5.
    EXPECT_EQ(outer->chain.GetCount(), 5);
    EXPECT_EQ(outer->rect.width, 11);
    // The dash lengths and the bitmap pixels survive.
    const Cfigcom* ellipse = back.page.shapes.ShapeOf(back.page.shapes.GetFirst()->GetNext());
    // The ellipse is the second shape of Fill. Dash values are counted from 0, so value 1 is the
    // second length, 3.
    EXPECT_EQ(ellipse->pen.lineKind.GetCount(), 2);
    EXPECT_EQ(ellipse->pen.lineKind.GetValue(1, nullptr), 3);
}

TEST(PositionalFile, WriterLayout) {
    const std::string text = Written();
    // The fixed A4 line follows the document information whatever the page's paper.
    EXPECT_NE(text.find("}\n4 9 1 a4 595 842\n"), std::string::npos);
    // The head is 11 characters long: "#Ver" and "5.2.1", each with its line end. The version 521
    // is written with its digits apart.
    EXPECT_EQ(text.compare(0, 11, "#Ver\n5.2.1\n"), 0);
    EXPECT_NE(text.find("b4"), std::string::npos);
    // A user dash is written as whole numbers.
    Cfigs doc(&Papers());
    auto* line = Add(&doc.page.shapes, new Cfigpolyline);
    line->AddPoint(0, 0);
    line->AddPoint(1, 1);
    line->pen.lineKind.kind = -2;
    // The fraction is dropped, not rounded: 2.7 must come out as 2.
    line->pen.lineKind.AddDash(2.7);
    line->pen.lineKind.AddDash(3);
    // One point is no line: left out, its neighbour written.
    Add(&doc.page.shapes, new Cfigpolyline)->AddPoint(5, 5);
    Cfigwopt options;
    const std::string path = Path("dash.pos");
    ASSERT_EQ(doc.SavePositional(path.c_str(), &options), 0);
    const std::string dash = Slurp(path);
    EXPECT_NE(dash.find(" -2 1 2 2 3 0 0 0\n"), std::string::npos) << dash;
    // The search starts inside the first polyline's record, so a match could only be a second
    // record of kind 3, the one with a single point.
    EXPECT_EQ(dash.find("\n3 ", dash.find("3 0 0 ?") + 1), std::string::npos);
}

TEST(PositionalFile, KindsWithoutRecordAreLeftOut) {
    Cfigs doc(&Papers());
    Add(&doc.page.shapes, new Cfigshadingpaint)->rect.Set(1, 1, 1, 1);
    Add(&doc.page.shapes, new Cfigbox)->rect.Set(2, 2, 2, 2);
    Cfigwopt options;
    const std::string path = Path("omit.pos");
    ASSERT_EQ(doc.SavePositional(path.c_str(), &options), 0);
    // A shape without a record does not fail the save; it is counted in the options, and the box
    // after it is written as usual.
    EXPECT_EQ(options.omitted, 1);
    Cfigs back(&Papers());
    ASSERT_EQ(Load(path, &back), 0) << comerr_getno();
    EXPECT_EQ(Chain(back.page.shapes), "4:-1 ");
}

TEST(PositionalFile, SecurityStringIsCutInto64CharacterLines) {
    const std::string text = Written();
    // The first "|" line followed by "{" ends the document information. Adding 4 skips these four
    // characters, and the closing match starts at the line end, so neither brace nor the last line
    // end is part of the text cut out.
    const std::size_t open = text.find("|\n{\n") + 4, close = text.find("\n}\n", open);
    ASSERT_NE(close, std::string::npos);
    std::istringstream lines(text.substr(open, close - open));
    std::string line, joined;
    std::size_t count = 0;
    while (std::getline(lines, line)) {
        joined += line;
        ++count;
        // After the last line nothing is left to peek at, so each line with another one behind it
        // must be full and only the last may be shorter.
        if (lines.peek() != EOF) EXPECT_EQ(line.size(), 64u);
        else EXPECT_LE(line.size(), 64u);
    }
    // The division rounds up: 130 characters need 193 / 64 = 3 lines, while 128 need 191 / 64 = 2,
    // so a full last line is not followed by an empty one.
    EXPECT_EQ(count, (joined.size() + 63) / 64);
}

// Our writer's file in the Japanese locale, checked record by record against the form and
// kept byte for byte.
TEST(PositionalFile, GoldenFile) {
    ASSERT_EQ(LoadJapaneseLocale(), std::make_pair(1, 1));
    const std::string golden = Slurp(VT_TESTDATA_DIR "/golden521.pos");
    // A missing golden file would read as an empty text; it is stopped here, before the
    // comparison.
    ASSERT_FALSE(golden.empty());
    // Any change to Fill or to the writer's layout shows up here, so the golden file has to be
    // renewed together with an intended change.
    EXPECT_EQ(Written(), golden);
}

namespace {

// Works on its own copy and changes one place, the first match or the last. A pattern that is not
// found is reported as a failure, since the good file would otherwise be tested unchanged.
std::string Replaced(std::string text, const std::string& from, const std::string& to, bool last = false) {
    const std::size_t at = last ? text.rfind(from) : text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

// Looks in the message of the last recorded error, so it says something about a load only if the
// error was cleared before it, as Load does.
bool DetailHas(const std::string& text) {
    Cwstring message;
    return std::string(comerr_getmessage(&message)).find(text) != std::string::npos;
}

}  // namespace

// Each damage is refused as a damaged file with its name, never read past.
TEST(PositionalFile, DamagedRecordsAreRefused) {
    const std::string good = Written();
    // The rounded box's pattern as written: 3 by 2 pixels, rows of 4 bytes, 2 palette entries, the
    // compression letter and two lengths. The values depend on each other: one bit allows 2
    // colours, and 2 rows of 4 bytes make 8. Each bitmap case breaks one of these relations.
    const std::string bitmapHead = "1 1 3 2 4 2 n 8 8";
    // Each case changes a single spot of a good file. For the groups: the outer group has number
    // 1, so giving it parent 1 makes it hold itself; renumbering the inner group from 2 to 1 uses
    // a number twice; and parent 7 for the box at 10 names a group that does not exist.
    const struct {
        const char* what;
        std::string text;
        // The word the message must contain: "Filename" for a general fault in a record, or the
        // name of the part where the reader reports one more closely, such as "Link" or "Group".
        const char* detail;
    } cases[] = {
        {"link kind above 5", Replaced(good, "\n3\nsite|", "\n6\nsite|"), "Link"},
        {"negative link kind", Replaced(good, "\n3\nsite|", "\n-1\nsite|"), "Link"},
        {"palette smaller than the bit count's", Replaced(good, bitmapHead, "1 1 3 2 4 1 n 8 8"), "Filename"},
        {"palette larger than the bit count's", Replaced(good, bitmapHead, "1 1 3 2 4 200 n 8 8"), "Filename"},
        {"rows of another width", Replaced(good, bitmapHead, "1 1 3 2 8 2 n 8 8"), "Filename"},
        {"pixels longer than the rows", Replaced(good, bitmapHead, "1 1 3 2 4 2 n 4000 4000"), "Filename"},
        {"pixels shorter than the rows", Replaced(good, bitmapHead, "1 1 3 2 4 2 n 4 4"), "Filename"},
        {"stored bytes past the end", Replaced(good, bitmapHead, "1 1 3 2 4 2 z 8 9999999"), "Filename"},
        {"unknown compression", Replaced(good, bitmapHead, "1 1 3 2 4 2 q 8 8"), "Filename"},
        {"group holding itself", Replaced(good, "15 0 0 ?", "15 1 0 ?", true), "Group"},
        {"group number used twice", Replaced(good, "0 0 3 1\n2\n", "0 0 3 1\n1\n"), "Group"},
        {"member of a group that never comes", Replaced(good, "4 1 0 ?", "4 7 0 ?", true), "Group"},
        {"graph pattern count beyond the file", Replaced(good, " 99.5 1 0 0 2 1 3 ", " 99.5 1 0 0 2000000000 1 3 "), "Filename"},
        {"dash count beyond the file", Replaced(good, " -2 1 2 2 3 ", " -2 1 2000000000 2 3 "), "Filename"},
        {"colour out of range", Replaced(good, "9 8 7\n", "9 800 7\n"), "Filename"},
        {"unknown kind", Replaced(good, "\n5 0 0 ?", "\n77 0 0 ?"), "Filename"},
        {"text line without bar", Replaced(good, "Hello world|", "Hello world"), "Filename"},
        {"unknown version", Replaced(good, "5.2.1", "5.9"), "Version"},
        {"image bytes past the end", Replaced(good, "\nb 8 8\n", "\nb 8 800000\n"), "Filename"},
        {"image lengths that disagree", Replaced(good, "\nb 8 8\n", "\nb 9 8\n"), "Filename"},
        {"image palette too large", Replaced(good, "\n1 8 2 2 0 2\n", "\n1 8 2 2 0 300\n"), "Filename"},
        {"image data letter", Replaced(good, "\nb 8 8\n", "\nq 8 8\n"), "Filename"},
        {"image of another kind", Replaced(good, "\n7 1 1\n", "\n5 1 1\n"), "Filename"},
        {"no version line", Replaced(good, "#Ver", "#Vex"), "Filename"},
        {"bad page option key", Replaced(good, "pageopt=1", "pagexyz=1"), "PageOption"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new document for each case, so nothing read before the damage in one case can
        // influence the next.
        Cfigs doc(&Papers());
        EXPECT_EQ(LoadText(c.text, &doc), -21);
        EXPECT_TRUE(DetailHas(c.detail));
        EXPECT_TRUE(DetailHas("damaged.pos"));
    }
}

// Every cut of a good file loads or is refused; none reads past its end.
TEST(PositionalFile, TruncatedFilesNeverReadPast) {
    const std::string good = Written();
    // Starts with the empty file and tries every third length, so the cuts fall inside numbers,
    // text lines and raw bytes alike.
    for (std::size_t n = 0; n < good.size(); n += 3) {
        Cfigs doc(&Papers());
        const int r = LoadText(good.substr(0, n), &doc);
        // 0 is allowed because a list may end with the file. The length and the result are
        // printed, so a failing cut can be repeated directly.
        ASSERT_TRUE(r == 0 || r == -21 || r == -23) << n << " " << r;
        if (r < 0) { ASSERT_TRUE(DetailHas("Filename") || DetailHas("CRC")) << n; }
    }
}

TEST(PositionalFile, HeaderLinesAndComments) {
    const std::string good = Written();
    Cfigs doc(&Papers());
    EXPECT_EQ(LoadText("first line\n" + Replaced(good, "#Ver\n", "#Ver\n# a comment\n"), &doc), 0) << comerr_getno();
    EXPECT_EQ(doc.version, 521);
    // Lines before the head are read in pieces of 1023 characters: a longer line is no
    // damage, and a piece that begins with "#Ver" is the head.
    for (const std::string& before : {std::string(2000, 'x') + "\n", std::string(1023, 'y')}) {
        Cfigs other(&Papers());
        // The 2000 characters are read as pieces of 1023 and 977, neither of which is the head.
        // The 1023 characters have no line end, so the first piece stops exactly before "#Ver" and
        // the next one begins with it.
        EXPECT_EQ(LoadText(before + good, &other), 0) << before.size() << " " << comerr_getno();
        EXPECT_EQ(other.version, 521);
        EXPECT_EQ(Chain(other.page.shapes), Chain(doc.page.shapes));
    }
}

// The OLE shape's record is its kind code alone; it is kept in the list as any shape.
TEST(PositionalFile, AnOleRecordIsItsKindCodeAlone) {
    const std::string good = Written();
    const std::size_t box = good.find("\n4 0 0 box_one");
    Cfigs doc(&Papers());
    // The box position is that of the line end before its record, so the inserted "\n30" becomes a
    // line of its own and the box record stays whole.
    ASSERT_EQ(LoadText(good.substr(0, box) + "\n30" + good.substr(box), &doc), 0) << comerr_getno();
    const Ccindata* first = doc.page.shapes.GetFirst();
    ASSERT_EQ(first->GetKind(), kFigOle);
    EXPECT_EQ(first->GetParentId(), 0);
    EXPECT_EQ(first->GetNext()->GetKind(), kFigBox);
}

// An image file marked embedded keeps the mark without picture data: the data are the
// line "0".
TEST(PositionalFile, AnEmbeddedPictureWithoutDataKeepsItsMark) {
    Cfigs doc(&Papers());
    auto* picture = new Cfiginsfile;
    picture->rect.Set(0, 0, 5, 5);
    picture->imageType = 4;
    // The mark is set while no picture is attached; this is the state to be kept through saving
    // and loading.
    picture->internal = 1;
    doc.page.shapes.AddTail(picture->kind, picture);
    Cfigwopt options;
    const std::string path = Path("nodata.pos");
    ASSERT_EQ(doc.SavePositional(path.c_str(), &options), 0);
    EXPECT_NE(Slurp(path).find("\n0 0 5 5\n4 1 1\n0\n}\n"), std::string::npos) << Slurp(path);
    Cfigs back(&Papers());
    ASSERT_EQ(Load(path, &back), 0) << comerr_getno();
    const auto* read = static_cast<const Cfiginsfile*>(back.page.shapes.ShapeOf(back.page.shapes.GetFirst()));
    EXPECT_EQ(read->internal, 1);
    EXPECT_EQ(read->internalImage, nullptr);
}

// A list that ends at the end of the file without "}" is whole; a group whose number no
// shape carries makes no group.
TEST(PositionalFile, OpenEndedListsAndEmptyGroups) {
    const std::string good = Written();
    Cfigs doc(&Papers());
    // The last "}" closes the page's list, whose final record is the outer group; that group must
    // still be there after the cut.
    const std::string cut = good.substr(0, good.rfind("}\n"));
    ASSERT_EQ(LoadText(cut, &doc), 0) << comerr_getno();
    EXPECT_EQ(doc.page.shapes.ShapeOf(doc.page.shapes.GetLast())->kind, kFigGroup);
    const std::size_t box = good.find("\n4 0 0 box_one");
    // A complete group record with the number 9, which no shape names as its parent. It ends
    // without a line end because the text after it begins with one.
    const std::string lone = "\n15 0 0 ? 1 0 0 0 0 0\n-1 0 0 0\n0\n0 10 0\n0\n|\n0 0 1 1\n9";
    Cfigs other(&Papers());
    ASSERT_EQ(LoadText(good.substr(0, box) + lone + good.substr(box), &other), 0) << comerr_getno();
    // The list must look like the one loaded without the extra record: the group leaves no node
    // and moves no other.
    EXPECT_EQ(Chain(other.page.shapes), Chain(doc.page.shapes));
}

// Font names longer than their fields are cut before a whole character.
TEST(PositionalFile, LongFontNamesAreCutAtACharacter) {
    // The locale decides which bytes belong together. Without it the two bytes used below would
    // not count as one character.
    ASSERT_EQ(LoadJapaneseLocale(), std::make_pair(1, 1));
    const std::string good = Written();
    // 34 single bytes and a two-byte character that would end past the 35th byte.
    const std::string longName = std::string(34, 'a') + "\x82\xa0" + "tail";
    Cfigs doc(&Papers());
    // The long name stands first, in the single-byte field. 34 bytes and a two-byte character make
    // 36, one more than fits, so the whole character goes. The next name must still be read from
    // behind the bar.
    ASSERT_EQ(LoadText(Replaced(good, "Courier|Mincho||", longName + "|Mincho||"), &doc), 0) << comerr_getno();
    const auto* text = static_cast<const Cfigtcom*>(doc.page.shapes.ShapeOf(
        doc.page.shapes.GetFirst()->GetNext()->GetNext()->GetNext()->GetNext()));
    ASSERT_EQ(text->kind, kFigTextFixed);
    EXPECT_EQ(std::string(text->singleByteFace), std::string(34, 'a'));
    EXPECT_STREQ(text->doubleByteFace, "Mincho");
}

// The oldest layout: no compression setting, joins, links or code-page line; image files
// by name only. A point list may end with an empty line, and "4 0" inside it is a point.
TEST(PositionalFile, Version41Layout) {
    const std::string good = Written();
    // The brace block is taken from a written file, braces included: adding 2 skips the "|" and
    // its line end in front, and at the end takes in "}" with its line end.
    const std::size_t open = good.find("|\n{\n") + 2, close = good.find("}\n", open) + 2;
    const std::string security = good.substr(open, close - open);
    const std::string sheet = "25 0 0 ? 1 0 0 0 0 0\n-1 0 0 0\n0 0 0 0\n4 1\n|\n1\n";
    // The first polyline has line kind -2 with a dash count of 0, followed directly by the colour.
    // Its list ends at the empty line, the second one's at "e". "4 0" could be taken for the start
    // of a box record but has to be read as its second point.
    const std::string text = "#Ver\n4.1\nPlan|\n|\n|\n|\n" + security +
                             "4 9 1 a4 595 842\n0\n0 9 1 a4 595 842\n0 0 100 1 0 0\n1 1 10 10 1 10 10 1\n100 2 0\n" +
                             sheet + "255 255 255\n0 9 1 a4 595 842\n" + sheet +
                             "op={\n}\nnp={\n"
                             "3 0 0 ? 1 0.5 -2 1 0 0 0 0\n-1 0 0 0\n0 0\n4 0\n7 7\n\n"
                             "3 0 0 ? 1 0.5 0 0 0 0\n-1 0 0 0\n1 1\n2 2\ne\n"
                             "25 0 0 pic 1 0 0 0 0 0\n-1 0 0 0\n0 0 5 5\n7 1\nx.png|\n}\n";
    Cfigs doc(&Papers());
    ASSERT_EQ(LoadText(text, &doc), 0) << comerr_getno();
    EXPECT_EQ(doc.version, 410);
    EXPECT_EQ(doc.info.writeState, 0);
    EXPECT_STREQ(doc.info.title.GetStr(), "Plan");
    // Two polylines and one picture: the two sheet records before the lists are not shapes of the
    // page.
    ASSERT_EQ(doc.page.shapes.GetCount(), 3);
    const auto* first = static_cast<const Cfigpolyline*>(doc.page.shapes.ShapeOf(doc.page.shapes.GetFirst()));
    ASSERT_EQ(first->points.GetCount(), 3);
    EXPECT_EQ(first->points.GetX(1), 4);
    EXPECT_EQ(first->pen.lineKind.kind, -2);
    EXPECT_EQ(first->pen.lineKind.GetCount(), 0);
    EXPECT_EQ(first->link.GetKind(), 0);
    const auto* picture = static_cast<const Cfiginsfile*>(doc.page.shapes.ShapeOf(doc.page.shapes.GetLast()));
    EXPECT_STREQ(picture->fileName, "x.png");
    EXPECT_EQ(picture->imageType, 7);
    EXPECT_STREQ(picture->name, "pic");
}

// A text frame before 4.5 holds the values of its old keyword block: font family, size,
// line pitch, text colour and the three font names.
TEST(PositionalFile, OldTextFramesReadTheirKeywordValues) {
    const std::string good = Written();
    const std::size_t open = good.find("|\n{\n") + 2, close = good.find("}\n", open) + 2;
    const std::string sheet = "25 0 0 ? 1 0 0 0 0 0\n-1 0 0 0\n0 0 0 0\n4 1\n|\n1\n";
    // The frame's values are in the line "1 9.5 2 0 128 0": family 1, size 9.5, line pitch 2 and
    // the colour 0, 128, 0. The names follow with the single-byte one first.
    const std::string text = "#Ver\n4.1\nPlan|\n|\n|\n|\n" + good.substr(open, close - open) +
                             "4 9 1 a4 595 842\n0\n0 9 1 a4 595 842\n0 0 100 1 0 0\n1 1 10 10 1 10 10 1\n100 2 0\n" +
                             sheet + "255 255 255\n0 9 1 a4 595 842\n" + sheet +
                             "op={\n}\nnp={\n"
                             "24 0 0 ? 1 0.5 0 0 0 0\n-1 0 0 0\n0 0 50 20\n1 9.5 2 0 128 0\nArial|Gothic||\n}\n";
    Cfigs doc(&Papers());
    ASSERT_EQ(LoadText(text, &doc), 0) << comerr_getno();
    ASSERT_EQ(doc.page.shapes.GetCount(), 1);
    const auto* frame = static_cast<const Cfigtextframe*>(doc.page.shapes.ShapeOf(doc.page.shapes.GetFirst()));
    ASSERT_EQ(frame->kind, kFigTextFrame);
    EXPECT_EQ(frame->text.fontFamily, 1);
    // The old layout has no flags, so they must keep the value of a newly made frame.
    EXPECT_EQ(frame->text.flags, Cfigtextframe().text.flags);
    EXPECT_EQ(frame->text.height, 9.5);
    EXPECT_EQ(frame->linePitch, 2);
    EXPECT_EQ(frame->text.textColour.green, 128);
    EXPECT_STREQ(frame->text.singleByteFace, "Arial");
    EXPECT_STREQ(frame->text.doubleByteFace, "Gothic");
}

TEST(PositionalFile, WriteFailuresAreReported) {
    Cfigs doc(&Papers());
    Fill(&doc);
    Cfigwopt options;
    comerr_set(0, nullptr, 0);
    // This device can be opened but refuses what is written to it, so the result is that of a
    // failed write and not of a failed open.
    EXPECT_EQ(doc.SavePositional("/dev/full", &options), -22);
    EXPECT_TRUE(DetailHas("/dev/full"));
    // Without a stream the writer returns a code of its own instead of trying to write.
    EXPECT_EQ(doc.WritePositional(nullptr, "x"), -200);
}

// Bitmap data that cannot be written is noted in the file trace log when it is on.
TEST(PositionalFile, BitmapWriteFailuresGoToTheFileTrace) {
    // The save must fail alike in both rounds; only the content of the trace differs.
    for (const int enabled : {1, 0}) {
        SCOPED_TRACE(enabled);
        Cfigs doc(&Papers());
        auto* box = new Cfigbox;
        doc.page.shapes.AddTail(box->kind, box);
        box->fill.kind = -3;
        // Pixels that do not compress and outgrow the stream's buffer: written at once.
        auto* pattern = new Cfigbmp;
        pattern->SetBitCount(24);
        pattern->SetSize(200, 200);
        // Rows of 200 pixels with 3 bytes take 600 bytes, a multiple of 4 and so without padding.
        // The loop below therefore fills exactly the 120000 bytes of pixels.
        pattern->AllocBits();
        // The fixed start value gives the same bytes on every run. Each byte is taken from bit 16
        // upwards, because the lowest bits of such a generator repeat after a few steps and would
        // compress.
        unsigned state = 12345;
        for (int i = 0; i < 200 * 200 * 3; ++i) {
            state = state * 1103515245u + 12345u;
            pattern->GetBits()[i] = static_cast<unsigned char>(state >> 16);
        }
        box->fill.SetPattern(pattern);
        std::FILE* trace = std::tmpfile();
        ASSERT_NE(trace, nullptr);
        GetFileTraceLog()->AttachStream(trace, enabled);
        Cfigwopt options;
        const int r = doc.SavePositional("/dev/full", &options);
        // The log is shared, so the stream is detached before it is closed; otherwise later writes
        // to the log would go to a closed file.
        GetFileTraceLog()->AttachStream(nullptr, 0);
        EXPECT_EQ(r, -22);
        // Goes back to the start, which is also required between writing to a stream and reading
        // from it.
        std::rewind(trace);
        std::string text;
        // The character is kept as an int so that a byte of 255 is not taken for the end of the
        // file.
        for (int c; (c = std::fgetc(trace)) != EOF;) text += static_cast<char>(c);
        std::fclose(trace);
        EXPECT_EQ(text, enabled ? "file write error\n" : "");
    }
}
