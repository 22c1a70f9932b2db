// The figure text file: shapes and document blocks saved and loaded again at every
// version, byte-stable plain saves, stored blocks, the security string, the page index
// and page loads, and damaged files.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "cad/pdfimport/common/bitmap.h"
#include "cad/pdfimport/common/comerr.h"
#include "cad/pdfimport/common/file_testing.h"
#include "cad/pdfimport/common/locale_testing.h"
#include "cad/pdfimport/figure/figbase64.h"
#include "cad/pdfimport/figure/figblock.h"
#include "cad/pdfimport/figure/figfurther.h"
#include "cad/pdfimport/figure/figinsfile.h"
#include "cad/pdfimport/figure/figole.h"
#include "cad/pdfimport/figure/figregion.h"
#include "cad/pdfimport/figure/figs.h"
#include "cad/pdfimport/figure/figshapes.h"
#include "cad/pdfimport/figure/figtext.h"
#include "cad/pdfimport/figure/figtransp.h"

namespace {

// Reads in binary mode so that stray carriage returns and raw block bytes stay visible to the
// checks. A file that cannot be opened gives an empty string, so a failed save shows up as a
// mismatch in the caller.
std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Tests share one folder, so two tests that use the same name overwrite each other's file. Loops
// that save under one fixed name count on this and read the file back before the next round.
std::string Path(const std::string& name) { return TestFolderPath() + "/" + name; }

// The paper table handed to the documents. Sizes are upright: "b4" is 729 wide here, and the
// landscape case at the end of the file expects 1032. "free" has to be present, because old
// versions write it in place of a name the table lacks.
struct Papers {
    Papers() {
        table.AddPaper("a4", 595, 842);
        table.AddPaper("b4", 729, 1032);
        table.AddPaper("free", 100, 200);
    }
    Cfigpaperdeftbl table;
};

// Built on first use and kept until the program ends, so the table outlives the documents that are
// given its address.
Papers& ThePapers() {
    static Papers papers;
    return papers;
}

// Files the shape under its own kind and hands back the typed pointer, so that a test can go on
// setting fields after the shape is in the list. The tests never delete a shape added this way.
template <typename T>
T* Add(Cfigcininfo* list, T* shape) {
    list->AddTail(shape->kind, shape);
    return shape;
}

// A page with one of every main kind, attributes that change between them.
void Fill(Cfigs* doc) {
    // Puts twelve shapes on the page and one on the overlay. Tests that count the shapes after a
    // load expect one more in each list, for the reader's placeholder: 13 and 2. The golden file
    // also depends on this content, so a change here changes its expected bytes.
    doc->page.paper.SetPaper("a4", 0, 1, nullptr, nullptr, 0);
    doc->info.title.Set("Plan");
    doc->info.creator.Set("me");
    // Two boxes of the same attributes.
    for (double x : {10.0, 1.0}) {
        // The two boxes differ in x, and the first alone has a name and a link. Pen and fill are
        // identical, which lets AttributesOnlyWhereTheyChange check that the second box restates
        // nothing.
        auto* box = Add(&doc->page.shapes, new Cfigbox);
        box->rect.Set(x, 20, 30.5, 40);
        box->pen.width = 0.25;
        box->pen.colour.Set(255, 0, 0);
        box->fill.kind = -2;
        box->fill.colour.Set(1, 2, 3);
        if (x == 10.0) {
            box->SetName("box one");
            box->link.SetKind(3, "site");
        }
    }
    auto* ellipse = Add(&doc->page.shapes, new Cfigellipse);
    ellipse->centre = Cfigpoint(50, 60);
    ellipse->radii = Cfigpoint(5, 7.5);
    // The fraction is deliberate: 1.5 comes back as 1 from versions up to 520 and as 1.5 from 521,
    // while 2 is the same in both.
    ellipse->pen.lineKind.AddDash(1.5);
    ellipse->pen.lineKind.AddDash(2);
    auto* arc = Add(&doc->page.shapes, new Cfigellarc);
    arc->centre = Cfigpoint(1, 1);
    arc->radii = Cfigpoint(2, 2);
    arc->arcKind = 2;
    arc->range.Set(30, 120);
    // The pen join is set on this shape alone. The fraction and the negative coordinate exercise
    // number writing.
    auto* line = Add(&doc->page.shapes, new Cfigpolyline);
    line->AddPoint(0, 0);
    line->AddPoint(12.34, -5);
    line->join.join = 1;
    auto* text = Add(&doc->page.shapes, new Cfigtextfixed);
    text->SetText("Hello world");
    text->position = Cfigpoint(100, 200);
    text->height = 9.5;
    text->textColour.Set(0, 0, 255);
    text->SetBold(1);
    text->SetFonts(0, "Mincho", "Courier", "");
    // A field whose text depends on the page being written. With expansion off it is saved as a
    // field, so the page number given in the options does not reach the file.
    auto* field = Add(&doc->page.shapes, new Cfigtextreplace);
    field->SetFieldName("IO_page");
    field->SetPicture("9(3)");
    field->position = Cfigpoint(5, 5);
    auto* region = Add(&doc->page.shapes, new Cfigreggon);
    // A region is a list of subpaths, and a point can be added once its subpath exists. The first
    // number of a point is its flag, followed by x and y.
    region->path.AddEmpty();
    region->path.Sub(0)->AddPoint(6, 0, 0);
    region->path.Sub(0)->AddPoint(2, 10, 0);
    region->path.Sub(0)->AddPoint(4, 10, 10);
    // The rectangle is not kept up to date by the calls that add points, so it is refreshed after
    // the last one.
    region->UpdateRect();
    auto* rbox = Add(&doc->page.shapes, new Cfigrbox);
    rbox->rect.Set(3, 4, 5, 6);
    rbox->cornerSize = 11;
    // The casts give the three different classes one common pointer type, which a braced list in a
    // range loop needs.
    for (Cfigpolyline* curve : {static_cast<Cfigpolyline*>(new Cfigpolygon), static_cast<Cfigpolyline*>(new Cfigospline),
                                static_cast<Cfigpolyline*>(new Cfigcspline)}) {
        Add(&doc->page.shapes, curve);
        curve->AddPoint(1, 2);
        curve->AddPoint(3, 4);
        curve->AddPoint(5, -6.5);
    }
    // The overlay box covers the whole a4 sheet of 595 by 842. Without it the overlay list would
    // have nothing to prove that overlay shapes travel too.
    auto* overlayBox = Add(&doc->page.overlay, new Cfigbox);
    overlayBox->rect.Set(0, 0, 595, 842);
}

// What a page holds, as text, for comparing documents.
std::string Describe(const Cfigcininfo& list) {
    // Writes one line per shape, in list order, so that a single string comparison covers order,
    // kinds and fields. Fields left out here, such as the pen join or the fonts other than the
    // double-byte face, are not checked by the tests that rely on it.
    std::ostringstream s;
    for (Ccindata* n = list.GetFirst(); n != nullptr; n = n->GetNext()) {
        const Cfigcom* c = list.ShapeOf(n);
        s << c->kind;
        // Texts carry no pen and fill of their own in the file.
        if (!fig_istextlikekind(c->kind) && c->kind != kFigTextFixed)
            s << " pw" << c->pen.width << " pc" << c->pen.colour.red << " ff" << c->fill.kind << " fc"
              << c->fill.colour.blue << " pk" << c->pen.lineKind.kind << "/" << c->pen.lineKind.GetCount();
        for (int i = 0; i < c->pen.lineKind.GetCount(); ++i) s << ":" << c->pen.lineKind.GetValue(i, nullptr);
        // A shape without a name holds a null pointer, which must not be streamed as a C string.
        if (c->name != nullptr) s << " name" << c->name;
        s << " lk" << c->link.GetKind();
        // The casts below are tried one after the other instead of switching on the kind. A shape
        // therefore prints the part of each listed class it belongs to, and a polygon prints its
        // points through the polyline cast.
        if (auto* b = dynamic_cast<const Cfigbox*>(c))
            s << " r" << b->rect.x << "," << b->rect.y << "," << b->rect.width << "," << b->rect.height;
        if (auto* e = dynamic_cast<const Cfigellipse*>(c)) s << " e" << e->centre.x << "," << e->radii.y;
        if (auto* a = dynamic_cast<const Cfigellarc*>(c)) s << " a" << a->arcKind << "," << a->range.GetSweep();
        // Prints the point count and the x of the second point, so shapes described here should
        // have at least two points. The polyline in Fill gives 2 and 12.34.
        if (auto* p = dynamic_cast<const Cfigpolyline*>(c)) s << " p" << p->points.GetCount() << "," << p->points.GetX(1);
        // Text can be null when none was set, and is then printed as empty.
        if (auto* t = dynamic_cast<const Cfigtextfixed*>(c))
            s << " t" << (t->text ? t->text : "") << "," << t->height << "," << t->textColour.blue << ","
              << t->IsBold() << "," << t->doubleByteFace << "," << t->position.y;
        if (auto* f = dynamic_cast<const Cfigtextreplace*>(c)) s << " f" << f->fieldName << "," << f->picture;
        if (auto* g = dynamic_cast<const Cfigregline*>(c)) s << " g" << g->path.GetCount();
        if (auto* rb = dynamic_cast<const Cfigrbox*>(c)) s << " cr" << rb->cornerSize;
        s << "\n";
    }
    return s.str();
}

// Saves with default options apart from the version. It uses EXPECT because a fatal assertion
// cannot be used in a function that returns a value. The path is returned even after a failed
// save, and the caller's load then fails as well.
std::string Save(Cfigs* doc, const std::string& name, int version) {
    Cfigwopt options;
    options.version = version;
    const std::string path = Path(name);
    EXPECT_EQ(doc->SaveFile(path.c_str(), &options), 0);
    return path;
}

// The versions lie on both sides of the points where the format gains a setting: text colour at
// 450, page option at 490, layers after 520. Fill's content must survive all of them, apart from
// the dash length handled below.
TEST(FigureTextFile, MainKindsRoundTripAtEveryVersion) {
    Cfigs doc(&ThePapers().table);
    Fill(&doc);
    // The shapes as the reader makes them: a placeholder first.
    for (int version : {410, 430, 450, 490, 513, 521}) {
        SCOPED_TRACE(version);
        const std::string path = Save(&doc, "round" + std::to_string(version) + ".vrd", version);
        Cfigs back(&ThePapers().table);
        Cfigropt options;
        ASSERT_EQ(back.LoadWhole(path.c_str(), &options), 0) << comerr_getno();
        // The first line is the reader's placeholder: kind 999, no pen or fill text, no link. It
        // is exactly 8 characters long with its line end, and other tests remove it with
        // substr(8).
        std::string expected = "999 lk0\n" + Describe(doc.page.shapes);
        // Dash lengths travel as whole numbers before the layer version.
        if (version <= 520) expected.replace(expected.find(":1.5:2"), 6, ":1:2");
        EXPECT_EQ(Describe(back.page.shapes), expected);
        // The placeholder and the page-sized box.
        EXPECT_EQ(back.page.overlay.GetCount(), 2);
        EXPECT_STREQ(back.info.title.GetStr(), "Plan");
        EXPECT_STREQ(back.page.paper.name.GetStr(), "a4");
        EXPECT_EQ(back.version, version);
        const std::string text = Slurp(path);
        // Slurp does no line-end translation, so this holds for the bytes on disk.
        EXPECT_EQ(text.find("\r"), std::string::npos);
        // These three compare two truths: the setting must be present from its version on and
        // absent before it. At 450, for example, "tc=" is expected while "pageopt=" and "ll={" are
        // not.
        EXPECT_EQ(text.find("pageopt=") != std::string::npos, version >= 490);
        EXPECT_EQ(text.find("ll={") != std::string::npos, version > 520);
        EXPECT_EQ(text.find("tc=") != std::string::npos, version >= 450);
    }
}

// Covers what Describe does not show: the points of several subpaths with their flags, and a
// clip's own member list.
TEST(FigureTextFile, RegionsAndClipsRoundTrip) {
    for (int version : {410, 513, 521}) {
        SCOPED_TRACE(version);
        Cfigs doc(&ThePapers().table);
        auto* clip = Add(&doc.page.shapes, new Cfigclip);
        // The first subpath has three points reaching (20, 30) and the second has two, so swapped
        // or merged subpaths would be noticed by the counts below.
        clip->path.AddEmpty();
        clip->path.Sub(0)->AddPoint(6, 0, 0);
        clip->path.Sub(0)->AddPoint(2, 20, 0);
        clip->path.Sub(0)->AddPoint(2, 20, 30);
        clip->path.AddEmpty();
        clip->path.Sub(1)->AddPoint(6, 5, 5);
        clip->path.Sub(1)->AddPoint(2, 6, 6);
        clip->UpdateRect();
        // The member goes into the clip's list and not the page's, so the page count does not
        // include it.
        auto* inside = Add(&clip->clipMembers, new Cfigbox);
        inside->rect.Set(1, 2, 3, 4);
        inside->pen.colour.Set(0, 9, 0);
        auto* line = Add(&doc.page.shapes, new Cfigregline);
        line->path.AddEmpty();
        line->path.Sub(0)->AddPoint(6, 1, 1);
        line->path.Sub(0)->AddPoint(4, 2, 2);
        line->UpdateRect();
        Add(&doc.page.shapes, new Cfigregline);  // no points: dropped when read
        const std::string path = Save(&doc, "clip.vrd", version);
        Cfigs back(&ThePapers().table);
        Cfigropt options;
        ASSERT_EQ(back.LoadWhole(path.c_str(), &options), 0);
        // Three entries are the placeholder, the clip and the first region line. The empty region
        // line was written but is gone after reading.
        ASSERT_EQ(back.page.shapes.GetCount(), 3);
        // The first node is the placeholder, so the clip is the second.
        const auto* readClip = static_cast<Cfigclip*>(back.page.shapes.ShapeOf(back.page.shapes.GetFirst()->GetNext()));
        ASSERT_EQ(readClip->kind, kFigClip);
        ASSERT_EQ(readClip->path.GetCount(), 2);
        EXPECT_EQ(readClip->path.Sub(0)->GetCount(), 3);
        // The points run from y 0 to y 30, which gives a height of 30 after the load.
        EXPECT_EQ(readClip->rect.height, 30);
        // A nested list gets a placeholder of its own, so one member gives a count of 2 and the
        // box is the last entry.
        ASSERT_EQ(readClip->clipMembers.GetCount(), 2);
        const auto* readInside = static_cast<Cfigbox*>(readClip->clipMembers.ShapeOf(readClip->clipMembers.GetLast()));
        EXPECT_EQ(readInside->rect.height, 4);
        EXPECT_EQ(readInside->pen.colour.green, 9);
        const auto* readLine = static_cast<Cfigregline*>(back.page.shapes.ShapeOf(back.page.shapes.GetLast()));
        ASSERT_EQ(readLine->kind, kFigRegline);
        // Point index 1 is the second point, added as flag 4 at (2, 2). Both the flag and the
        // position have to come back.
        int flag = 0;
        double x = 0, y = 0;
        readLine->path.Sub(0)->GetPoint(1, &flag, &x, &y);
        EXPECT_EQ(flag, 4);
        EXPECT_EQ(x, 2);
    }
}

// The writer leaves out an attribute that equals the last one written, and the reader carries it
// over. A writer that forgot less or more than the reader would give shapes the wrong attributes.
TEST(FigureTextFile, AttributesOnlyWhereTheyChange) {
    Cfigs doc(&ThePapers().table);
    Fill(&doc);
    const std::string text = Slurp(Save(&doc, "delta.vrd", 513));
    // The second box has the first box's attributes: "B={" follows "}" directly.
    const std::size_t first = text.find("B={", text.find("ptype=normal"));
    // Searching from one past the first hit finds the next box. The two characters before it must
    // be the end of the first box; a repeated attribute such as a pen width would stand between
    // them.
    const std::size_t second = text.find("B={", first + 1);
    ASSERT_NE(second, std::string::npos);
    EXPECT_EQ(text.substr(second - 2, 2), "}\n");
    // Each page block starts from scratch: the overlay block repeats "pw=".
    EXPECT_NE(text.find("pw=", text.find("ptype=normal")), std::string::npos);
    // The carried-over attributes do not cross from one page block to another, so a block can be
    // read without the ones before it.
    EXPECT_NE(text.find("pw=", text.find("ptype=overlay")), std::string::npos);
}

// The same document is saved with default options and with expansion off and page number 4. The
// bytes must agree: a page number may not affect the file unless fields are expanded.
TEST(FigureTextFile, PlainSaveIsByteStable) {
    Cfigs doc(&ThePapers().table);
    Fill(&doc);
    const std::string a = Slurp(Save(&doc, "stable1.vrd", 513));
    Cfigwopt other;
    other.version = 513;
    other.expand = 0;
    other.pageNumber = 4;
    const std::string path = Path("stable2.vrd");
    ASSERT_EQ(doc.SaveFile(path.c_str(), &other), 0);
    EXPECT_EQ(a, Slurp(path));
    // Stored blocks are introduced by "O=", so its absence shows that the blocks were written as
    // plain text.
    EXPECT_EQ(a.find("O="), std::string::npos);
    // rfind with position 0 tests whether the text starts with this head, without searching the
    // rest of the file.
    EXPECT_EQ(a.rfind("\n#V5.1.3 Vrake-Printerfile\n#\n#\n\ncd=", 0), 0u);
}

// The dump form of the conversion: version 513, plain, in the Japanese locale. The file
// was checked line by line against the format and is kept byte for byte.
TEST(FigureTextFile, GoldenPlainFile) {
    // The locale must be loaded before the save, since the reference file was made under it.
    ASSERT_EQ(LoadJapaneseLocale(), std::make_pair(1, 1));
    Cfigs doc(&ThePapers().table);
    Fill(&doc);
    // The comparison covers the whole file. Any change to Fill, to the order of settings or to
    // number formatting needs a new reference file, checked against the format again.
    const std::string text = Slurp(Save(&doc, "golden.vrd", 513));
    EXPECT_EQ(text, Slurp(VT_TESTDATA_DIR "/golden513.vrd"));
}

// Builds the string, looks inside it, sends a flag and a text through it, then damages it. The
// first four characters are the checksum, and the base64 payload starts right after them.
TEST(FigureTextFile, SecurityStringPayloadAndDamage) {
    Cfigdocinf info;
    Cwstring s;
    ASSERT_EQ(info.BuildSecurityString(&s), 0);
    // Sixteen nines and five empty lengths, behind the checksum.
    char payload[80];
    // One digit for each of the 16 flags and eight digits for each of the 5 text lengths make 16 +
    // 40 = 56 characters. These are the values of a document info on which nothing has been set.
    std::string expected = std::string(16, '9') + std::string(40, '0');
    ASSERT_GT(fig_base64decode(s.GetStr() + 4, std::strlen(s.GetStr() + 4),
                               reinterpret_cast<unsigned char*>(payload), sizeof payload),
              0);
    EXPECT_EQ(std::string(payload, 56), expected);
    info.protectionFlags[2] = 1;
    info.protectionTexts[1].Set("abc");
    ASSERT_EQ(info.BuildSecurityString(&s), 0);
    Cfigdocinf back;
    ASSERT_EQ(back.ParseSecurityString(s.GetStr()), 0);
    EXPECT_EQ(back.protectionFlags[2], 1);
    EXPECT_STREQ(back.protectionTexts[1].GetStr(), "abc");
    std::string damaged = s.GetStr();
    // Index 6 is the third payload character, behind the four of the checksum. Choosing between
    // two letters guarantees a real change and keeps the character valid base64, so the checksum
    // has to catch it.
    damaged[6] = damaged[6] == 'A' ? 'B' : 'A';
    EXPECT_EQ(back.ParseSecurityString(damaged.c_str()), -23);
    // Two characters are shorter than the checksum itself. This must give the same error and not
    // read past the end.
    EXPECT_EQ(back.ParseSecurityString("ab"), -23);
}

TEST(FigureTextFile, ChangedSecurityCharacterFailsTheLoad) {
    Cfigs doc(&ThePapers().table);
    Fill(&doc);
    std::string text = Slurp(Save(&doc, "ss.vrd", 513));
    // Three characters for "ss=", four for the checksum and two more lead to the third payload
    // character, the same one that is damaged in the test above.
    const std::size_t at = text.find("ss=") + 9;
    text[at] = text[at] == 'A' ? 'B' : 'A';
    const std::string path = TestFile("ss-damaged.vrd", text);
    Cfigs back(&ThePapers().table);
    Cfigropt options;
    // The error of the security string must pass up through the whole load unchanged.
    EXPECT_EQ(back.LoadWhole(path.c_str(), &options), -23);
}

// Answers the loader's request for a key. The bytes must equal those set before saving in the test
// below, and the result of SetKey is passed on as the answer.
int GiveKey(Cfigdocinf* info, void*) {
    const unsigned char key[5] = {1, 2, 3, 4, 5};
    return info->SetKey(key);
}

// Saves the same document compressed, scrambled, both, and both with the key withheld. The first
// three must load with nothing but the file; the last needs the caller to supply the key.
TEST(FigureTextFile, CompressedAndScrambledFilesReload) {
    struct Case {
        int compressed, scrambled, withheld;
    };
    for (const Case& c : {Case{1, 0, 0}, Case{0, 1, 0}, Case{1, 1, 0}, Case{1, 1, 1}}) {
        // The three switches become the digits of one number, so a failure in the case {1, 1, 0}
        // is reported with 110.
        SCOPED_TRACE(c.compressed * 100 + c.scrambled * 10 + c.withheld);
        Cfigs doc(&ThePapers().table);
        Fill(&doc);
        // Compression is asked for through the write state, scrambling through flag 1 and
        // withholding the key through flag 0. All of this, and the key, must be set before the
        // save.
        doc.info.writeState = c.compressed;
        doc.info.protectionFlags[1] = c.scrambled;
        doc.info.protectionFlags[0] = c.withheld;
        const unsigned char key[5] = {1, 2, 3, 4, 5};
        doc.info.SetKey(key);
        const std::string path = Save(&doc, "stored.vrd", 521);
        const std::string text = Slurp(path);
        EXPECT_NE(text.find("O="), std::string::npos);
        // Either treatment hides the shape text, so "B={" must be missing in all four cases.
        EXPECT_EQ(text.find("B={") == std::string::npos, c.scrambled == 1 || c.compressed == 1);
        Cfigs back(&ThePapers().table);
        Cfigropt options;
        if (c.withheld) {
            // No key request is set in these options, so the load ends with -9999 instead of
            // returning unreadable shapes.
            EXPECT_EQ(back.LoadWhole(path.c_str(), &options), -9999);
            // A new document is used, so nothing left over from the refused load can influence the
            // second attempt.
            Cfigs again(&ThePapers().table);
            Cfigropt asking;
            asking.keyRequest = GiveKey;
            ASSERT_EQ(again.LoadWhole(path.c_str(), &asking), 0);
            // Finding the fixed text shows that the page content was really restored and not just
            // accepted.
            EXPECT_EQ(Describe(again.page.shapes).find("Hello") != std::string::npos, true);
            continue;
        }
        ASSERT_EQ(back.LoadWhole(path.c_str(), &options), 0);
        // Dropping 8 characters removes the placeholder line. The saved version is 521, where dash
        // lengths keep their fraction, so no further adjustment is needed.
        EXPECT_EQ(Describe(back.page.shapes).substr(8), Describe(doc.page.shapes));
    }
}

// Loads a file step by step: open and read the document info, set the key, read the settings, then
// read pages. The key has to arrive before ReadSettings, because the blocks from there on cannot
// be read without it.
TEST(FigureTextFile, HeadReadInTwoStepsTakesTheKeyBetween) {
    Cfigs doc(&ThePapers().table);
    Fill(&doc);
    doc.info.writeState = 1;
    doc.info.protectionFlags[0] = doc.info.protectionFlags[1] = 1;
    const unsigned char key[5] = {9, 8, 7, 6, 5};
    doc.info.SetKey(key);
    const std::string path = Save(&doc, "twostep.vrd", 521);
    Cfigs back(&ThePapers().table);
    Cfigropt options;
    ASSERT_EQ(back.OpenAndReadDocInfo(path.c_str(), &options), 0);
    // The file holds five zero bytes in place of the key.
    unsigned char held[5];
    back.info.GetKey(held, nullptr);
    // The OR of the five bytes is zero only when all of them are.
    EXPECT_EQ(held[0] | held[1] | held[2] | held[3] | held[4], 0);
    back.info.SetKey(key);
    ASSERT_EQ(back.ReadSettings(&options), 0);
    // The first call returns 0 with the page in the document, and the second returns 1 because no
    // page is left. A caller can loop until the result is no longer 0.
    EXPECT_EQ(back.ReadPage(&back.textFile, nullptr, &options), 0);
    EXPECT_EQ(back.ReadPage(&back.textFile, nullptr, &options), 1);
    EXPECT_STREQ(Describe(back.page.shapes).substr(8).c_str(), Describe(doc.page.shapes).c_str());
    Cfigs noHead(&ThePapers().table);
    // Reading settings on a document whose file was never opened is refused with -200.
    EXPECT_EQ(noHead.ReadSettings(&options), -200);
}

// Four bytes gain nothing from compression. The data then goes out as it is, even though
// compression was asked for, and both numbers in the header are its plain size of 4.
TEST(FigureTextFile, BlockNotShorterWhenCompressedIsStoredPlain) {
    const std::string path = Path("short.vrd");
    std::FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(fig_storeblock(f, path.c_str(), "a=1\n", 4, 1, 0, nullptr, 0, kFigPageBlockNumber), 0);
    // Closing flushes the stream; read earlier, the file could still be empty.
    std::fclose(f);
    EXPECT_EQ(Slurp(path), "O=4 4\na=1\n\n");
}

// Whole numbers lose their decimal point, 12.34 gets no trailing digits, and 0.0000001 is too
// small for the digits written and becomes a plain 0. No exponent may appear in the file.
TEST(FigureTextFile, RealsAreWrittenShort) {
    Cfigserialw w;
    for (double x : {1.0, 0.0, 12.34, 0.0000001}) w.AddDouble(" ", x, 1);
    EXPECT_STREQ(w.GetText(nullptr), " 1\n 0\n 12.34\n 0\n");
}

// Zero is a valid number in this mode and must not be treated as "not given" on the way out or in.
// The value 12 is the ordinary case beside it.
TEST(FigureTextFile, PrintModeSevenKeepsCustomNumberZero) {
    for (int number : {0, 12}) {
        Cfigs doc(&ThePapers().table);
        doc.print.placement = 7;
        doc.print.placementNumber = number;
        const std::string path = Save(&doc, "print.vrd", 521);
        Cfigs back(&ThePapers().table);
        Cfigropt options;
        ASSERT_EQ(back.LoadWhole(path.c_str(), &options), 0);
        EXPECT_EQ(back.print.placement, 7);
        EXPECT_EQ(back.print.placementNumber, number);
    }
}

// At 420 a name is written only if the paper table has it: "b4" stays and "a9" becomes "free".
// From 430 on "a9" is written as it is. The space at the end of each expected string makes sure
// that the whole name is matched.
TEST(FigureTextFile, PaperNamesOutsideTheTableBeforeLocaleNames) {
    struct Case {
        const char* name;
        int version;
        const char* written;
    };
    for (const Case& c : {Case{"b4", 420, "pagesize=b4 "}, Case{"a9", 420, "pagesize=free "},
                          Case{"a9", 430, "pagesize=a9 "}}) {
        Cfigs doc(&ThePapers().table);
        doc.page.paper.name.Set(c.name);
        const std::string text = Slurp(Save(&doc, "paper.vrd", c.version));
        EXPECT_NE(text.find(c.written), std::string::npos) << c.name << " " << c.version;
    }
}

// The format ends a value at the line end, so a raw line break in a text would turn its remainder
// into a line of its own. In the text both kinds of break become spaces, and in the name the break
// becomes an underscore.
TEST(FigureTextFile, LineBreakInTextDoesNotBreakTheFile) {
    Cfigs doc(&ThePapers().table);
    auto* text = Add(&doc.page.shapes, new Cfigtextfixed);
    text->SetText("two\nlines\r");
    text->SetName("a\nb");
    auto* box = Add(&doc.page.shapes, new Cfigbox);
    box->rect.Set(1, 1, 1, 1);
    const std::string path = Save(&doc, "lf.vrd", 521);
    Cfigs back(&ThePapers().table);
    Cfigropt options;
    ASSERT_EQ(back.LoadWhole(path.c_str(), &options), 0);
    // Placeholder, text and box. The box after the text shows that the reader was still in step
    // with the file.
    ASSERT_EQ(back.page.shapes.GetCount(), 3);
    const auto* read = static_cast<Cfigtextfixed*>(back.page.shapes.ShapeOf(back.page.shapes.GetFirst()->GetNext()));
    EXPECT_STREQ(read->text, "two lines ");
    EXPECT_STREQ(read->name, "a_b");
}

// Transparency and shading paint shapes have blocks of their own: they read back with
// their content and settings.
TEST(FigureTextFile, TransparencyAndShadingPaintReadBackAndFailuresReported) {
    Cfigs doc(&ThePapers().table);
    Add(&doc.page.shapes, new Cfigbox)->rect.Set(1, 1, 1, 1);
    auto* group = Add(&doc.page.shapes, new Cfigtransparent);
    group->opacity = 40;
    group->blendMode = 1;
    auto* inside = new Cfigbox;
    inside->rect.Set(2, 3, 4, 5);
    ASSERT_NE(group->clipMembers.AddTail(inside->kind, inside), nullptr);
    auto* paint = Add(&doc.page.shapes, new Cfigshadingpaint);
    paint->rect.Set(0, 0, 50, 50);
    // The radius is a tenth of the red value, so the rings have radii 1 and 20. Checking the last
    // one for red 200 and radius 20 proves both the order and the pairing of colour and shape.
    for (int red : {10, 200}) {
        auto* ring = new Cfigellipse;
        ring->centre.Set(25, 25);
        ring->radii.Set(red / 10.0, red / 10.0);
        ring->pen.colour.red = red;
        ASSERT_NE(paint->paintMembers.AddTail(ring->kind, ring), nullptr);
    }
    Cfigwopt options;
    const std::string path = Path("groups.vrd");
    ASSERT_EQ(doc.SaveFile(path.c_str(), &options), 0);
    // The options also report what the save had to leave out. Zero means that the group and the
    // shading paint were written in full.
    EXPECT_EQ(options.omitted, 0);
    Cfigs back(&ThePapers().table);
    Cfigropt ropt;
    ASSERT_EQ(back.LoadWhole(path.c_str(), &ropt), 0);
    ASSERT_EQ(back.page.shapes.GetCount(), 4);  // the page's placeholder first
    // Two steps skip the placeholder and the plain box, and the node after this one is the shading
    // paint.
    Ccindata* node = back.page.shapes.GetFirst()->GetNext()->GetNext();
    auto* readGroup = dynamic_cast<Cfigtransparent*>(back.page.shapes.ShapeOf(node));
    ASSERT_NE(readGroup, nullptr);
    EXPECT_EQ(readGroup->opacity, 40);
    EXPECT_EQ(readGroup->blendMode, 1);
    ASSERT_EQ(readGroup->clipMembers.GetCount(), 2);  // its list's placeholder and the box
    auto* readInside = dynamic_cast<Cfigbox*>(readGroup->clipMembers.ShapeOf(readGroup->clipMembers.GetFirst()->GetNext()));
    ASSERT_NE(readInside, nullptr);
    EXPECT_DOUBLE_EQ(readInside->rect.height, 5);
    auto* readPaint = dynamic_cast<Cfigshadingpaint*>(back.page.shapes.ShapeOf(node->GetNext()));
    ASSERT_NE(readPaint, nullptr);
    EXPECT_DOUBLE_EQ(readPaint->rect.width, 50);
    // The list's placeholder and the two rings.
    ASSERT_EQ(readPaint->paintMembers.GetCount(), 3);
    auto* last = dynamic_cast<Cfigellipse*>(readPaint->paintMembers.ShapeOf(readPaint->paintMembers.GetLast()));
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->pen.colour.red, 200);
    EXPECT_DOUBLE_EQ(last->radii.x, 20);
    // An image shape of a kind without embedded form cannot be written: the save fails.
    auto* image = Add(&doc.page.shapes, new Cfiginsfile);
    image->imageType = 99;
    image->internal = 1;
    image->internalImage = new Cfiginternalimage;
    EXPECT_EQ(doc.SaveFile(path.c_str(), &options), -200);
}

// A three-page file with one overlay, written by saving the pages in turn.
std::string ThreePages(Cfigs* doc) {
    // Page 1 is Fill's content together with the overlay, and pages 2 and 3 hold one box each. The
    // x of the box equals the page number, which lets a test tell which page it has loaded.
    const std::string path = Path("three.vrd");
    std::remove(path.c_str());
    Cfigwopt options;
    Fill(doc);
    EXPECT_EQ(doc->SaveFile(path.c_str(), &options), 0);
    // Opened for appending, since the file already holds the head, the overlay and page 1.
    std::FILE* f = std::fopen(path.c_str(), "ab");
    for (int n = 2; n <= 3; ++n) {
        // The list is emptied first, or page 3 would also contain the box of page 2.
        doc->page.shapes.Clear();
        Add(&doc->page.shapes, new Cfigbox)->rect.Set(n, n, n, n);
        // The third argument 0 writes the normal block without an overlay block, so pages 2 and 3
        // go on using the one written with page 1. A result above zero means success.
        EXPECT_GT(doc->page.WritePageBlocks(f, path.c_str(), 0, &options, nullptr, nullptr), 0);
    }
    std::fclose(f);
    return path;
}

// The three-page file indexed into the document.
std::string IndexedThreePages(Cfigs* doc, Cfigropt* options) {
    // The writing document is a separate one and ends with this function, so what the caller's
    // document knows comes from the file. LoadFile returns the number of pages found.
    Cfigs source(&ThePapers().table);
    const std::string path = ThreePages(&source);
    EXPECT_EQ(doc->LoadFile(path.c_str(), options), 3);
    return path;
}

TEST(FigureTextFile, PageIndexAndPageLoads) {
    Cfigs doc(&ThePapers().table);
    Cfigropt options;
    const std::string path = IndexedThreePages(&doc, &options);
    ASSERT_EQ(doc.page.pageCount, 3);
    // There is one overlay offset per page, even though the file holds a single overlay. Pages 1
    // and 3 must point to the same place.
    ASSERT_EQ(doc.page.overlayOffsets.GetCount(), 3);
    EXPECT_EQ(doc.page.overlayOffsets.GetValue(0, nullptr), doc.page.overlayOffsets.GetValue(2, nullptr));
    // Indexing finds the pages without loading them, so the document is still empty.
    EXPECT_EQ(doc.page.shapes.GetCount(), 0);
    // LoadPage counts pages from 1. It returns 1 while further pages follow and 0 for the last
    // page.
    EXPECT_EQ(doc.LoadPage(path.c_str(), &options, 1), 1);
    // Fill's twelve shapes and the placeholder.
    EXPECT_EQ(doc.page.shapes.GetCount(), 13);
    EXPECT_EQ(doc.LoadPage(path.c_str(), &options, 3), 0);
    ASSERT_EQ(doc.page.shapes.GetCount(), 2);
    EXPECT_EQ(static_cast<Cfigbox*>(doc.page.shapes.ShapeOf(doc.page.shapes.GetLast()))->rect.x, 3);
    // The overlay is loaded along with page 3, although its block stands before page 1 in the
    // file.
    EXPECT_EQ(doc.page.overlay.GetCount(), 2);
    EXPECT_EQ(doc.page.currentPage, 3);

    // All pages into a new file: the shared overlay is written once and its offset repeats.
    const std::string copy = Path("copy.vrd");
    // SaveAllPages adds to a destination that already exists, so a copy left by an earlier run
    // would double the pages.
    std::remove(copy.c_str());
    Cfigwopt wopt;
    ASSERT_EQ(doc.SaveAllPages(path.c_str(), copy.c_str(), &options, &wopt), 0);
    const std::string text = Slurp(copy);
    // The first and the last hit are the same place, so the overlay block occurs once.
    EXPECT_EQ(text.find("ptype=overlay"), text.rfind("ptype=overlay"));
    EXPECT_EQ(doc.page.overlayOffsets.GetValue(1, nullptr), doc.page.overlayOffsets.GetValue(0, nullptr));
    Cfigs again(&ThePapers().table);
    Cfigropt ropt;
    // The copy is indexed by a fresh document, which proves that the file is complete without the
    // offsets held in memory.
    ASSERT_EQ(again.LoadFile(copy.c_str(), &ropt), 3);
    EXPECT_EQ(again.LoadPage(copy.c_str(), &ropt, 2), 1);
    EXPECT_EQ(static_cast<Cfigbox*>(again.page.shapes.ShapeOf(again.page.shapes.GetLast()))->rect.x, 2);

    // The whole file leaves the last page in the document.
    Cfigs whole(&ThePapers().table);
    Cfigropt wropt;
    ASSERT_EQ(whole.LoadWhole(path.c_str(), &wropt), 0);
    EXPECT_EQ(static_cast<Cfigbox*>(whole.page.shapes.ShapeOf(whole.page.shapes.GetLast()))->rect.x, 3);
}

// A page that cannot be copied ends the save with its error; the pages written before it
// page on from the destination, the others from where they were.
TEST(FigureTextFile, SavingAllPagesStopsAtAFailedPage) {
    Cfigs doc(&ThePapers().table);
    Cfigropt options;
    const std::string path = IndexedThreePages(&doc, &options);
    ASSERT_EQ(doc.page.pageCount, 3);
    ASSERT_EQ(doc.LoadPage(path.c_str(), &options, 1), 1);
    // Noted before the save, because the save replaces the offsets of the pages it has written.
    const long second = doc.page.pageOffsets.GetValue(1, nullptr), third = doc.page.pageOffsets.GetValue(2, nullptr);
    // Page 2's block damaged in place, its length kept.
    std::string text = Slurp(path);
    const std::size_t at = text.find("figs=", static_cast<std::size_t>(second));
    // Makes sure that the hit belongs to page 2; without this check the damage could fall on page
    // 3.
    ASSERT_LT(at, static_cast<std::size_t>(third));
    // "figs=" becomes "fogs=". The length is unchanged, so the offset of page 3 still holds.
    text[at + 1] = 'o';
    std::ofstream(path, std::ios::binary) << text;
    // The destination already holds something: the copy's offsets differ from the source's.
    const std::string copy = Path("stopped.vrd");
    // 101 bytes stand in front of the copy, so an offset into the destination must be above 100
    // and cannot be mistaken for one into the source.
    std::ofstream(copy, std::ios::binary) << std::string(100, '#') << "\n";
    // A deliberately different value. It must read 521 afterwards, the version of the source file.
    options.version = 513;
    // The progress calls name the destination and the page; the failed page is begun,
    // never done.
    struct Progress : Cfigwopt {
        std::string calls;
        void PageBegun(const char* destination, int page) override {
            calls += std::string("begun ") + destination + " " + std::to_string(page) + "\n";
        }
        void PageDone(const char* destination, int page) override {
            calls += std::string("done ") + destination + " " + std::to_string(page) + "\n";
        }
    } wopt;
    // The read error of page 2 comes back as the result of the whole save.
    EXPECT_EQ(doc.SaveAllPages(path.c_str(), copy.c_str(), &options, &wopt), -21);
    EXPECT_EQ(wopt.calls, "begun " + copy + " 1\ndone " + copy + " 1\nbegun " + copy + " 2\n");
    EXPECT_EQ(options.version, 521);
    // The overlay list has been rebuilt with an entry for page 1, the one page written. The page
    // list keeps all three entries, because pages 2 and 3 can still be loaded from the source.
    ASSERT_EQ(doc.page.overlayOffsets.GetCount(), 1);
    ASSERT_EQ(doc.page.pageOffsets.GetCount(), 3);
    const std::string written = Slurp(copy);
    const long overlay = doc.page.overlayOffsets.GetValue(0, nullptr), first = doc.page.pageOffsets.GetValue(0, nullptr);
    EXPECT_GT(overlay, 100);
    // The lengths 19 and 18 are those of the compared strings. The offsets must point exactly at
    // the "page" line of each block.
    EXPECT_EQ(written.compare(static_cast<std::size_t>(overlay), 19, "page\nptype=overlay\n"), 0);
    EXPECT_EQ(written.compare(static_cast<std::size_t>(first), 18, "page\nptype=normal\n"), 0);
    EXPECT_EQ(doc.page.pageOffsets.GetValue(1, nullptr), second);
    EXPECT_EQ(doc.page.pageOffsets.GetValue(2, nullptr), third);
}

// WriteFile writes the head without pages, and the two calls after it add a page without and a
// page with an overlay. The index then has to mark the first page as having none.
TEST(FigureTextFile, NormalBlockBeforeAnyOverlayGetsZero) {
    Cfigs doc(&ThePapers().table);
    Fill(&doc);
    const std::string path = Path("nooverlay.vrd");
    Cfigwopt options;
    std::FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_EQ(doc.WriteFile(f, path.c_str(), &options), 0);
    doc.page.WritePageBlocks(f, path.c_str(), 0, &options, nullptr, nullptr);
    doc.page.WritePageBlocks(f, path.c_str(), 1, &options, nullptr, nullptr);
    std::fclose(f);
    Cfigs back(&ThePapers().table);
    Cfigropt ropt;
    ASSERT_EQ(back.LoadFile(path.c_str(), &ropt), 2);
    ASSERT_EQ(back.page.overlayOffsets.GetCount(), 2);
    // Zero can stand for "no overlay", because the head always precedes the blocks and no block
    // starts at offset 0. The second page was written with its overlay in front, so its offset is
    // set.
    EXPECT_EQ(back.page.overlayOffsets.GetValue(0, nullptr), 0);
    EXPECT_NE(back.page.overlayOffsets.GetValue(1, nullptr), 0);
}

// A last page block cut off inside its figure list before any shape is no page; one cut
// off after a shape is.
TEST(FigureTextFile, APageCutOffBeforeItsFirstShapeIsNotIndexed) {
    Cfigs doc(&ThePapers().table);
    Fill(&doc);
    // A complete file of one page, to which each case appends the start of a second. The count is
    // therefore 1 when the tail is ignored and 2 when it is taken as a page.
    const std::string plain = Slurp(Save(&doc, "whole.vrd", 521));
    struct Case {
        const char* tail;
        int pages;
    };
    for (const Case& c : {Case{"page\nptype=normal\nfigs={\n", 1},
                          Case{"page\nptype=normal\nfigs={\nB={\nxywh=1 2 3 4\n}\n", 2}}) {
        const std::string path = TestFile("cut.vrd", plain + c.tail);
        Cfigs back(&ThePapers().table);
        Cfigropt options;
        EXPECT_EQ(back.LoadFile(path.c_str(), &options), c.pages) << c.tail;
    }
}

// Each case damages one thing in a sound file. The load must end with an error that names the
// file, whichever stage notices the damage.
TEST(FigureTextFile, DamagedFilesAreRefused) {
    Cfigs doc(&ThePapers().table);
    Fill(&doc);
    // Two sound files are needed: the compressed one has the "O=" header that the over-long case
    // changes, and the plain one has readable settings to alter.
    doc.info.writeState = 1;
    const std::string good = Slurp(Save(&doc, "good.vrd", 521));
    doc.info.writeState = 0;
    const std::string plain = Slurp(Save(&doc, "goodplain.vrd", 521));
    struct Case {
        const char* name;
        std::string bytes;
    };
    std::string badTag = plain;
    badTag.replace(badTag.find("#V5.2.1"), 7, "#V9.9.9");
    std::string badMode = plain;
    badMode.replace(badMode.find("it=n"), 4, "it=q");
    std::string longBlock = good;
    // The first size becomes 99999999 and the old numbers move behind it, so the block claims far
    // more bytes than the file holds.
    longBlock.replace(longBlock.find("O="), 2, "O=99999999 ");
    const Case cases[] = {
        {"truncated", good.substr(0, good.size() / 2)},
        {"truncated-plain", plain.substr(0, plain.find("opt="))},
        {"bad-tag", badTag},
        {"bad-mode", badMode},
        {"over-long", longBlock},
        {"empty", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = TestFile(std::string("bad-") + c.name + ".vrd", c.bytes);
        Cfigs back(&ThePapers().table);
        Cfigropt options;
        const int r = back.LoadWhole(path.c_str(), &options);
        // Both codes are accepted, since which one appears depends on the stage that meets the
        // damage first.
        EXPECT_TRUE(r == -21 || r == -23) << r;
        Cwstring message;
        EXPECT_NE(std::string(comerr_getmessage(&message)).find(path), std::string::npos);
    }
}

TEST(FigureTextFile, WriteFailuresAreReported) {
    Cfigs doc(&ThePapers().table);
    Fill(&doc);
    Cfigwopt options;
    // This device accepts an open and refuses the data for lack of space. It does not exist on
    // every platform, so that part is skipped when it cannot be opened.
    if (std::FILE* full = std::fopen("/dev/full", "wb")) {
        std::fclose(full);
        // With buffered output such a failure may appear only when the stream is flushed or
        // closed, so the save has to check that step as well.
        EXPECT_EQ(doc.SaveFile("/dev/full", &options), -22);
        Cwstring message;
        EXPECT_NE(std::string(comerr_getmessage(&message)).find("/dev/full"), std::string::npos);
    }
    // The parent folder does not exist, so the file cannot be created. Opening fails with -20,
    // writing with -22.
    EXPECT_EQ(doc.SaveFile((TestFolderPath() + "/no/such/folder.vrd").c_str(), &options), -20);
    // Pages without offsets cannot be paged through.
    doc.page.pageCount = 2;
    Cfigropt ropt;
    EXPECT_EQ(doc.SaveAllPages(Path("a.vrd").c_str(), Path("b.vrd").c_str(), &ropt, &options), -200);
}

TEST(FigureTextFile, TextFieldsAreCutAtCharacters) {
    // Which bytes form a two-byte character depends on the locale, so the cuts below mean nothing
    // without it.
    ASSERT_EQ(LoadJapaneseLocale(), std::make_pair(1, 1));
    // Room for five characters and the terminator, so "abcdefgh" becomes "abcde".
    char out[6];
    fig_copytextcut(out, sizeof out, "abcdefgh");
    EXPECT_STREQ(out, "abcde");
    // Two-byte characters: the one that would not fit whole stays out.
    char small[5];
    // One byte and the first two-byte character take 3 of the 4 usable bytes. The second character
    // needs 2 and just 1 is left, so it is dropped whole.
    fig_copytextcut(small, sizeof small, "a\x82\xa0\x82\xa2");
    EXPECT_STREQ(small, "a\x82\xa0");
    // A null source must leave an empty string and not the earlier content.
    fig_copytextcut(out, sizeof out, nullptr);
    EXPECT_STREQ(out, "");
    // A face of 40 bytes of two-byte characters, from a file, keeps 32 of them whole.
    Cfigtextfixed text;
    std::string face;
    // One single byte and nineteen pairs. The odd start puts the pairs at odd positions: 1 + 15 *
    // 2 = 31 bytes are kept, ending on a whole character.
    for (int i = 0; i < 20; ++i) face += i == 0 ? "x" : "\x82\xa0";
    text.SetFonts(0, face.c_str(), nullptr, nullptr);
    EXPECT_EQ(std::strlen(text.doubleByteFace), 31u);
    // Protection texts longer than their field come back cut, not overflowed.
    Cfigdocinf info;
    // 1100 characters exceed the field, and the text comes back with 1026. The string still builds
    // and parses without an error.
    info.protectionTexts[4].Set(std::string(1100, 'k').c_str());
    Cwstring s;
    ASSERT_EQ(info.BuildSecurityString(&s), 0);
    Cfigdocinf back;
    ASSERT_EQ(back.ParseSecurityString(s.GetStr()), 0);
    EXPECT_EQ(back.protectionTexts[4].GetLength(), 1026);
}

// The fatal assertions leave this function alone; the calling test goes on. The length is compared
// first, so that memcmp never reads beyond the shorter block.
void ExpectEmbedded(const Cfiginsfile* read, const unsigned char* bytes, std::size_t size) {
    ASSERT_NE(read->internalImage, nullptr);
    Ccomlocalmem block;
    std::size_t length = 0;
    const unsigned char* data = read->internalImage->pixels.GetData(&block, &length);
    ASSERT_EQ(length, size);
    EXPECT_EQ(std::memcmp(data, bytes, size), 0);
}

// A fill bitmap is written when it differs from the last one written, compared by its
// contents; a fill kind other than -3 forgets it, as the reader does.
TEST(FigureTextFile, FillBitmapsAreWrittenWhereTheyChange) {
    // Each call makes a new bitmap, so equal patterns have different addresses and the writer has
    // to compare contents. Depth and size come before AllocBits, which takes no arguments and has
    // to work from them.
    auto bitmap = [](unsigned char first) {
        auto* b = new Cfigbmp;
        b->SetBitCount(1);
        b->SetSize(8, 8);
        b->AllocBits();
        b->SetMonoPalette();
        b->GetBits()[0] = first;
        return b;
    };
    Cfigs doc(&ThePapers().table);
    const struct {
        int kind;
        int first;  // the bitmap's first byte; 0 for none
    } shapes[] = {{-3, 0x81}, {-3, 0x81}, {-2, 0}, {-3, 0x81}, {-3, 0x42}};
    for (const auto& s : shapes) {
        auto* box = Add(&doc.page.shapes, new Cfigbox);
        box->rect.Set(1, 1, 8, 8);
        box->fill.kind = s.kind;
        if (s.first != 0) box->fill.SetPattern(bitmap(static_cast<unsigned char>(s.first)));
    }
    const std::string text = Slurp(Save(&doc, "patterns.vrd", 521));
    std::size_t written = 0;
    // Three are expected. The first 0x81 is written and the second is left out as equal. The -2
    // shape makes the writer forget it, so the fourth shape writes 0x81 again, and the fifth
    // writes 0x42 because it differs.
    for (std::size_t at = text.find("\nfb={"); at != std::string::npos; at = text.find("\nfb={", at + 1)) ++written;
    EXPECT_EQ(written, 3u) << text;
    // A shape that reuses the last bitmap says nothing about it; it must not say that it has none.
    EXPECT_EQ(text.find("\nfb=0"), std::string::npos) << text;
    Cfigs back(&ThePapers().table);
    Cfigropt options;
    ASSERT_EQ(back.LoadWhole(Path("patterns.vrd").c_str(), &options), 0) << comerr_getno();
    int i = 0;
    for (const Ccindata* n = back.page.shapes.GetFirst(); n != nullptr; n = n->GetNext()) {
        const Cfigcom* shape = back.page.shapes.ShapeOf(n);
        // The placeholder has no counterpart in the table, so it must not advance the index.
        if (shape->kind == kFigNull) continue;
        ASSERT_LT(i, 5);
        SCOPED_TRACE(i);
        EXPECT_EQ(shape->fill.kind, shapes[i].kind);
        if (shapes[i].first != 0) {
            ASSERT_NE(shape->fill.pattern, nullptr);
            // The second shape carried no bitmap in the file, so its pattern has to come from the
            // one read before it.
            EXPECT_EQ(shape->fill.pattern->GetBits()[0], shapes[i].first);
        }
        ++i;
    }
    // Without this check, shapes missing at the end of the list would go unnoticed.
    EXPECT_EQ(i, 5);
}

// One document with the features Fill leaves out, saved before and after the layer version. The
// shapes are read back by position, so the order in which they are added here must match the walk
// below.
TEST(FigureTextFile, FillBitmapsEmbeddedImagesLinksLayersAndOle) {
    Cfigs doc(&ThePapers().table);
    auto* patterned = Add(&doc.page.shapes, new Cfigbox);
    patterned->rect.Set(1, 1, 8, 8);
    auto* bitmap = new Cfigbmp;
    bitmap->SetBitCount(1);
    bitmap->SetSize(8, 8);
    bitmap->AllocBits();
    bitmap->SetMonoPalette();
    // Rows of a bitmap are padded to four bytes. Eight one-bit pixels fill one byte, so row i
    // starts at i * 4, and each row gets its own value to expose a wrong stride.
    for (int i = 0; i < 8; ++i) bitmap->GetBits()[i * 4] = static_cast<unsigned char>(0x81 ^ i);
    patterned->fill.kind = -3;
    patterned->fill.SetPattern(bitmap);
    auto* image = Add(&doc.page.shapes, new Cfiginsfile);
    image->rect.Set(2, 2, 2, 2);
    image->imageType = 7;
    image->internal = 1;
    image->internalImage = new Cfiginternalimage;
    // The data contains a line feed, a closing brace and a zero byte. The first two end lines and
    // blocks in the format, and the third ends a C string, so the data must be read by length.
    const unsigned char bytes[] = {'\n', '}', 0, 1, 2, 3};
    image->internalImage->pixels.SetData(bytes, sizeof bytes);
    const int kinds[] = {1, 2, 3, 4, 5};
    for (int kind : kinds) {
        auto* linked = Add(&doc.page.shapes, new Cfigbox);
        linked->rect.Set(kind, 0, 1, 1);
        // SetKind makes the target and returns it as the base class. The casts below are valid for
        // their own kind number only: 3 is the address, 4 the page and 5 the function.
        Cfiglinkbase* target = linked->link.SetKind(kind, "text");
        if (kind == 4) {
            // The jump value 0 with page 7 is what appears in the file as "p=d 7", checked below.
            static_cast<Cfiglinkpage*>(target)->jump = 0;
            static_cast<Cfiglinkpage*>(target)->page = 7;
        }
        if (kind == 5) static_cast<Cfiglinkdll*>(target)->function.Set("Run");
        if (kind == 3) static_cast<Cfiglinkurl*>(target)->url.Set("http://x/");
    }
    int error = 0;
    doc.layers.AddNew(3, "walls", &error)->hidden = 1;
    // The document has no list of these objects until one is made, and after a load the pointer
    // has to be set by the reader.
    doc.oleShapes = new Cfigcininfo(1);
    auto* ole = new Cfigole;
    ole->rect.Set(5, 5, 5, 5);
    ole->objectNumber = 42;
    doc.oleShapes->AddTail(ole->kind, ole);
    doc.page.shapes.pageOption = 0;
    for (int version : {513, 521}) {
        SCOPED_TRACE(version);
        const std::string path = Save(&doc, "extras.vrd", version);
        const std::string text = Slurp(path);
        EXPECT_NE(text.find("p=d 7\n"), std::string::npos);
        Cfigs back(&ThePapers().table);
        Cfigropt options;
        // Even with this option set, the embedded bytes must come back, as ExpectEmbedded checks
        // below.
        options.noImages = 1;
        ASSERT_EQ(back.LoadWhole(path.c_str(), &options), 0);
        Ccindata* n = back.page.shapes.GetFirst()->GetNext();
        const auto* box = static_cast<Cfigbox*>(back.page.shapes.ShapeOf(n));
        EXPECT_EQ(box->fill.kind, -3);
        ASSERT_NE(box->fill.pattern, nullptr);
        EXPECT_EQ(box->fill.pattern->GetWidth(), 8);
        EXPECT_EQ(box->fill.pattern->GetPaletteCount(), 2);
        // Byte 12 is the start of row 3, written as 0x81 ^ 3 = 0x82.
        EXPECT_EQ(box->fill.pattern->GetBits()[12], 0x81 ^ 3);
        n = n->GetNext();
        ExpectEmbedded(static_cast<Cfiginsfile*>(back.page.shapes.ShapeOf(n)), bytes, sizeof bytes);
        for (int kind : kinds) {
            n = n->GetNext();
            const Cfigcom* linked = back.page.shapes.ShapeOf(n);
            EXPECT_EQ(linked->link.GetKind(), kind);
            EXPECT_STREQ(linked->link.GetText(), "text");
            // The braces keep the EXPECT macro, which expands to an if and else, from clashing
            // with the surrounding if.
            if (kind == 4) { EXPECT_EQ(static_cast<Cfiglinkpage*>(linked->link.GetTarget())->page, 7); }
            if (kind == 5) {
                EXPECT_STREQ(static_cast<Cfiglinkdll*>(linked->link.GetTarget())->function.GetStr(), "Run");
            }
            if (kind == 3) {
                EXPECT_STREQ(static_cast<Cfiglinkurl*>(linked->link.GetTarget())->url.GetStr(), "http://x/");
            }
        }
        EXPECT_EQ(back.page.shapes.pageOption, 0);
        // Layers travel from 5.2.1 on; older files leave the document's layers alone.
        ASSERT_EQ(back.layers.GetCount(), version > 520 ? 1 : 0);
        if (version > 520) {
            EXPECT_STREQ(back.layers.GetLayer(0)->name.GetStr(), "walls");
            EXPECT_EQ(back.layers.GetLayer(0)->hidden, 1);
        }
        ASSERT_NE(back.oleShapes, nullptr);
        // This list gets no placeholder, unlike the page's lists, so its first entry is the object
        // itself.
        ASSERT_EQ(back.oleShapes->GetCount(), 1);
        EXPECT_EQ(static_cast<Cfigole*>(back.oleShapes->ShapeOf(back.oleShapes->GetFirst()))->objectNumber, 42);
    }
}

// A 50 x 60 background sheet of kind 7 holding the bytes as its embedded file.
void EmbedSheet(Cfigs* doc, const unsigned char* bytes, std::size_t size) {
    // The sheet belongs to the page's overlay, so the tests look for its line before the first
    // "figs={" that follows it. The rectangle's height of 60 is what they check to see that the
    // sheet was read.
    doc->page.sheet.imageType = 7;
    doc->page.sheet.internal = 1;
    doc->page.sheet.internalImage = new Cfiginternalimage;
    doc->page.sheet.internalImage->pixels.SetData(bytes, size);
    doc->page.sheet.rect.Set(0, 0, 50, 60);
}

TEST(FigureTextFile, EmbeddedPicturesOfTheSheetAndOfKind88) {
    const unsigned char bytes[] = {'G', 'I', 'F', '\n', '}', 0};
    Cfigs doc(&ThePapers().table);
    EmbedSheet(&doc, bytes, sizeof bytes);
    auto* image = Add(&doc.page.shapes, new Cfiginsfile);
    image->rect.Set(1, 1, 1, 1);
    // Kind 88 does not reach the file. The kind of the picture inside is written instead, as
    // "fk=7", so the shape comes back with image type 7.
    image->imageType = 88;
    image->picture.SetKind(7);
    image->internal = 1;
    image->internalImage = new Cfiginternalimage;
    image->internalImage->pixels.SetData(bytes, sizeof bytes);
    const std::string path = Save(&doc, "sheet.vrd", 521);
    EXPECT_NE(Slurp(path).find("fk=7\n"), std::string::npos);
    Cfigs back(&ThePapers().table);
    Cfigropt options;
    options.noImages = 1;
    ASSERT_EQ(back.LoadWhole(path.c_str(), &options), 0);
    // The casts bring the sheet and the page's last shape to one type, so the same checks run on
    // both.
    for (const Cfiginsfile* read : {static_cast<const Cfiginsfile*>(&back.page.sheet),
                                    static_cast<const Cfiginsfile*>(
                                        back.page.shapes.ShapeOf(back.page.shapes.GetLast()))}) {
        ExpectEmbedded(read, bytes, sizeof bytes);
        EXPECT_EQ(read->imageType, 7);
    }
    EXPECT_EQ(back.page.sheet.rect.height, 60);
}

// An overlay whose sheet says "embedded, no data" (or a 4.1 sheet, which is never
// embedded) leaves no picture data of an earlier overlay in the sheet.
TEST(FigureTextFile, ASheetWithoutDataDropsTheDataItHeld) {
    const unsigned char bytes[] = {'G', 'I', 'F', '\n', '}', 0};
    Cfigs doc(&ThePapers().table);
    EmbedSheet(&doc, bytes, sizeof bytes);
    const std::string embedded = Save(&doc, "sheetdata.vrd", 521);
    const std::string text = Slurp(embedded);
    const std::size_t from = text.find("sheet=");
    const std::size_t to = text.find("figs={", from);
    ASSERT_NE(from, std::string::npos);
    ASSERT_NE(to, std::string::npos);
    const std::string noData = Path("sheetnodata.vrd");
    {
        // Everything between the sheet line and the figure list is replaced by one line that keeps
        // the rectangle, type 7 and the embedded mark but brings no data.
        const std::string changed = text.substr(0, from) + "sheet=0 0 0 50 60 7 1 0 |\n" + text.substr(to);
        std::FILE* f = std::fopen(noData.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fwrite(changed.data(), 1, changed.size(), f);
        std::fclose(f);
    }
    // A sheet with the same type and rectangle and no embedded data, saved in the 4.1 form.
    Cfigs plain(&ThePapers().table);
    plain.page.sheet.imageType = 7;
    plain.page.sheet.rect.Set(0, 0, 50, 60);
    const std::string old = Save(&plain, "sheet410.vrd", 410);
    for (const std::string& path : {noData, old}) {
        Cfigs back(&ThePapers().table);
        Cfigropt options;
        options.noImages = 1;
        // The first load puts data into the sheet, and the assertion below confirms it. The second
        // load goes into the same document, since a fresh one would have nothing to drop.
        ASSERT_EQ(back.LoadWhole(embedded.c_str(), &options), 0);
        ASSERT_NE(back.page.sheet.internalImage, nullptr);
        Cfigropt again;
        again.noImages = 1;
        ASSERT_EQ(back.LoadWhole(path.c_str(), &again), 0) << path;
        EXPECT_EQ(back.page.sheet.internalImage, nullptr) << path;
        // The rectangle shows that the second file's sheet was really read and that the data did
        // not vanish because the load skipped it.
        EXPECT_EQ(back.page.sheet.rect.height, 60) << path;
    }
}

// A sheet line that names no picture and carries none leaves no picture of an earlier
// overlay to be drawn.
TEST(FigureTextFile, ASheetWithoutPictureDropsTheOneShownBefore) {
    // A small 24-bit bitmap of 2 by 2 pixels, written to disk because this sheet refers to its
    // picture by file name.
    Cwbmp bitmap;
    ASSERT_EQ(bitmap.Create(24, 2, 2, 0, nullptr, 0, nullptr), 0);
    const std::string picture = Path("sheetpicture.bmp");
    ASSERT_EQ(bitmap.SaveBmpFile(picture.c_str()), 0);
    Cfigs doc(&ThePapers().table);
    doc.page.sheet.imageType = 4;
    doc.page.sheet.SetFileName(picture.c_str());
    doc.page.sheet.rect.Set(0, 0, 50, 60);
    const std::string named = Save(&doc, "sheetnamed.vrd", 521);
    std::string text = Slurp(named);
    const std::size_t from = text.find("sheet=");
    const std::size_t to = text.find("figs={", from);
    ASSERT_NE(to, std::string::npos);
    const std::string none = TestFile("sheetnone.vrd", text.substr(0, from) + "sheet=1 0 0 50 60 7 1 0 |\n" + text.substr(to));
    Cfigs back(&ThePapers().table);
    Cfigropt options;
    // Images are not switched off here as they are in the tests above, because the picture has to
    // be loaded for the second load to have something to drop.
    ASSERT_EQ(back.LoadWhole(named.c_str(), &options), 0);
    // Checked first, or the final expectation would hold even if pictures were never loaded.
    ASSERT_TRUE(back.page.sheet.picture.IsLoaded());
    EXPECT_STREQ(back.page.sheet.fileName, picture.c_str());
    Cfigropt again;
    ASSERT_EQ(back.LoadWhole(none.c_str(), &again), 0);
    EXPECT_FALSE(back.page.sheet.picture.IsLoaded());
}

// Without expansion the field is written as "RT={" with its name, so it can be filled in later.
// With expansion it becomes fixed text, "FT={", holding the page number 4 as "4" despite the
// three-digit picture.
TEST(FigureTextFile, ReplaceableTextWithAndWithoutExpansion) {
    for (int expand : {0, 1}) {
        Cfigs doc(&ThePapers().table);
        auto* field = Add(&doc.page.shapes, new Cfigtextreplace);
        field->SetFieldName("IO_page");
        field->SetPicture("9(3)");
        Cfigwopt options;
        options.expand = expand;
        options.pageNumber = 4;
        const std::string path = Path("expand.vrd");
        ASSERT_EQ(doc.SaveFile(path.c_str(), &options), 0);
        const std::string text = Slurp(path);
        EXPECT_EQ(text.find("RT={") != std::string::npos, expand == 0);
        EXPECT_EQ(text.find("id=IO_page") != std::string::npos, expand == 0);
        EXPECT_EQ(text.find("FT={") != std::string::npos, expand == 1);
        EXPECT_EQ(text.find("str=4\n") != std::string::npos, expand == 1);
    }
}

// Versions before 450 have no text colour setting, so the colour of a text is written as the fill
// colour. That changes the value carried over to the next shape.
TEST(FigureTextFile, OldTextColourTravelsAsFillColour) {
    Cfigs doc(&ThePapers().table);
    for (int i = 0; i < 3; ++i) {
        if (i == 1) {
            auto* text = Add(&doc.page.shapes, new Cfigtextfixed);
            text->SetText("t");
            text->textColour.Set(9, 9, 9);
            continue;
        }
        // The boxes before and after the text have the same fill, which the writer would normally
        // state just once.
        auto* box = Add(&doc.page.shapes, new Cfigbox);
        box->fill.colour.Set(1, 2, 3);
    }
    const std::string text = Slurp(Save(&doc, "old-colour.vrd", 430));
    const std::size_t normal = text.find("ptype=normal");
    // The search starts at the normal page block, so a colour in the overlay block cannot be found
    // by mistake.
    const std::size_t textColour = text.find("fc=9 9 9", normal);
    ASSERT_NE(textColour, std::string::npos);
    EXPECT_EQ(text.find("tc="), std::string::npos);
    // The box after the text says its own fill colour again.
    EXPECT_NE(text.find("fc=1 2 3", textColour), std::string::npos);
}

TEST(FigureTextFile, PaperOnlyVariant) {
    // A different tag introduces this variant, which holds a paper name and an orientation and no
    // shapes.
    const std::string path = TestFile("paper.vrd", "#VVrelka\npaper b4 land\n");
    Cfigs doc(&ThePapers().table);
    Cfigropt options;
    ASSERT_EQ(doc.LoadWhole(path.c_str(), &options), 0);
    // The negative number sets this variant apart from ordinary files, whose version is positive.
    EXPECT_EQ(doc.version, -410);
    EXPECT_STREQ(doc.page.paper.name.GetStr(), "b4");
    // Landscape swaps the sides: b4 is 729 by 1032 in the table, so the width becomes 1032.
    EXPECT_EQ(doc.page.paper.GetWidthPoints(), 1032);
    // Both lists hold the placeholder alone.
    EXPECT_EQ(doc.page.overlay.GetCount(), 1);
    EXPECT_EQ(doc.page.shapes.GetCount(), 1);
    // The orientation word is required; a line that ends after the paper name is refused as
    // damaged.
    const std::string shortLine = TestFile("paper-bad.vrd", "#VVrelka\npaper b4\n");
    EXPECT_EQ(doc.LoadWhole(shortLine.c_str(), &options), -21);
}

}  // namespace
