/*
 * Checks the record reader end to end, either on generated fixture files or on short texts built
 * in the test. Both ways clear the stored error first, run the reader on a Cfigs and then inspect
 * its sections and its chain of shapes. The chain is flattened into a vector of borrowed pointers
 * and each entry is cast to its concrete class before its fields are compared. Later tests compare
 * the document's own loaders with the record reader, feed it damaged point data and cut a file at
 * many lengths.
 */
#include "cad/pdfimport/figure/figrecfile.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "cad/pdfimport/common/comerr.h"
#include "cad/pdfimport/common/file_testing.h"
#include "cad/pdfimport/figure/figframe.h"
#include "cad/pdfimport/figure/figfurther.h"
#include "cad/pdfimport/figure/figinsfile.h"
#include "cad/pdfimport/figure/figole.h"
#include "cad/pdfimport/figure/figposfile.h"
#include "cad/pdfimport/figure/figregion.h"
#include "cad/pdfimport/figure/figs.h"
#include "cad/pdfimport/figure/figshapes.h"
#include "cad/pdfimport/figure/figtext.h"

namespace {

// One table serves every document in the process, filled by the first call and found non-empty by
// later ones. The 595 given here for "a4" is the width the version 2.00 test expects back.
Cfigpaperdeftbl& Papers() {
    static Cfigpaperdeftbl table;
    if (table.GetCount() == 0) {
        table.AddPaper("a4", 595, 842);
        table.AddPaper("b4", 729, 1032);
        table.AddPaper("free", 100, 100);
    }
    return table;
}

// The files testdata/make_recfiles.py writes, made once a process.
const std::string& Fixtures() {
    // The initialiser of a function-local static runs once, so the script is started by the first
    // test that needs a file and the folder is reused after that. It needs python3 at /usr/bin;
    // where a file was not written, loading it gives -20.
    static const std::string folder = [] {
        const std::string f = TestFolderPath() + "/recfiles";
        std::system(("/usr/bin/python3 '" VT_TESTDATA_DIR "/make_recfiles.py' '" + f + "'").c_str());
        return f;
    }();
    return folder;
}

// The stored error is cleared before each load, so a message read afterwards belongs to this load
// and not to an earlier one.
int Load(Cfigs* doc, const char* name) {
    comerr_set(0, nullptr, 0);
    return fig_loadrecordfile(doc, (Fixtures() + "/" + name).c_str());
}

// The document sections of versions 2.00 and 3.00, for records a test writes after them.
const std::string kSections200 = "#Ver\n2.00\na4 v 3 b4 10mm 20mm\n";
// Ends with a newline after its last section, so a test can append a shape record directly. The
// reader takes what follows as records, each starting with kind and group: "32 0" is a shape of
// kind 32 in group 0.
const std::string kSections300 =
    "#Ver\n3.00\na4 v 210mm 297mm\n1 b4 257mm 364mm 10mm 20mm 100 c 2\n"
    "1 1 2.5mm 10 5mm 10 1.0 1.0 1.0 1.0 0 0\n0 7\n255 255 0\n4 1 0 0 0 100 100 |\n";

// Takes the same reader as Load but from memory, so -20 for a file that cannot be opened does not
// arise here. Shapes are appended to doc, so a test that counts them passes a fresh one.
int ReadText(const std::string& text, Cfigs* doc) {
    Cfigposin in;
    in.LoadText(text);
    comerr_set(0, nullptr, 0);
    return fig_readrecordfile(doc, &in);
}

// Lists one level only: the members of a group or a clip are not included and need a second call
// on their own list. The pointers still belong to the document and are valid only while it keeps
// the shapes.
std::vector<Cfigcom*> Shapes(const Cfigcininfo& list) {
    std::vector<Cfigcom*> out;
    for (Ccindata* n = list.GetFirst(); n != nullptr; n = n->GetNext()) out.push_back(list.ShapeOf(n));
    return out;
}

// An ASSERT cannot be used in a function that returns a value, so a wrong class is recorded as a
// failure and null is returned. The cast also accepts classes derived from T, which is why the
// kind is compared separately where it matters.
template <typename T>
T* As(Cfigcom* c) {
    T* t = dynamic_cast<T*>(c);
    EXPECT_NE(t, nullptr);
    return t;
}

TEST(RecordFile, Version300SectionsAndEveryKind) {
    Cfigs doc(&Papers());
    ASSERT_EQ(Load(&doc, "v300.fig"), 0);
    EXPECT_EQ(doc.version, 300);
    EXPECT_STREQ(doc.page.paper.name.GetStr(), "a4");
    EXPECT_EQ(doc.print.printKind, 1);
    EXPECT_STREQ(doc.print.paper.name.GetStr(), "b4");
    EXPECT_EQ(doc.print.scale, 100);
    EXPECT_EQ(doc.print.placement, 1);
    EXPECT_EQ(doc.print.placementNumber, 2);
    EXPECT_EQ(doc.grid.showPoints, 1);
    EXPECT_DOUBLE_EQ(doc.grid.pitchFactorX, 1.25);  // step 0: 2.5 over 2
    EXPECT_DOUBLE_EQ(doc.grid.pitchFactorY, 1.0);
    EXPECT_EQ(doc.show.zoomPercent, 100);
    EXPECT_EQ(doc.show.replaceTextDisplay, 2);
    EXPECT_EQ(doc.option.colour.blue, 0);
    EXPECT_EQ(doc.page.sheet.fitMode, 1);

    const std::vector<Cfigcom*> s = Shapes(doc.page.shapes);
    // Kinds of the top level in chain order. The two texts inside the group and the group inside
    // the clip are absent here; they are checked through s[8] and s[17].
    const std::vector<int> kinds = {1, 1, 3, 4, 5, 6, 10, 11, 15, 16, 21, 22, 24, 25, 30, 31, 32, 33};
    // Fatal on purpose of the indexing: the loop and the accesses from s[0] to s[17] below need
    // all 18 entries.
    ASSERT_EQ(s.size(), kinds.size());
    for (std::size_t i = 0; i < s.size(); ++i) EXPECT_EQ(s[i]->kind, kinds[i]) << i;

    auto* ellipse = As<Cfigellipse>(s[0]);
    EXPECT_STREQ(ellipse->GetName(), "ell");
    EXPECT_EQ(ellipse->pen.colour.red, 255);
    EXPECT_EQ(ellipse->fill.kind, -2);
    EXPECT_EQ(ellipse->radii.y, 40.0);
    // A circle comes out as an ellipse of kind 1 with both radii equal. Without a name GetName
    // gives null, not an empty string.
    auto* circle = As<Cfigellipse>(s[1]);
    EXPECT_EQ(circle->GetName(), nullptr);
    EXPECT_EQ(circle->radii.x, 25.0);
    EXPECT_EQ(circle->radii.y, 25.0);
    EXPECT_EQ(As<Cfigpolyline>(s[2])->points.GetCount(), 3);
    // The pair that is not numbers is passed over with its line.
    EXPECT_EQ(As<Cfigpolygon>(s[4])->points.GetCount(), 3);
    EXPECT_EQ(As<Cfigrbox>(s[5])->cornerSize, 5);

    auto* group = As<Cfiggroup>(s[8]);
    ASSERT_NE(group->GetMembers(), nullptr);
    const std::vector<Cfigcom*> members = Shapes(*group->GetMembers());
    ASSERT_EQ(members.size(), 2u);
    auto* text = As<Cfigtextfixed>(members[0]);
    EXPECT_STREQ(text->GetText(), "Hello world");
    EXPECT_TRUE(text->IsItalic());
    EXPECT_TRUE(text->IsBold());
    EXPECT_EQ(text->textColour.red, 255);
    EXPECT_EQ(text->rotation, 15.0);
    EXPECT_STREQ(text->singleByteFace, "single");
    // A face longer than its field is cut to it.
    EXPECT_EQ(std::strlen(text->doubleByteFace), 35u);
    EXPECT_STREQ(text->halfWidthFace, "kana");
    auto* field = As<Cfigtextreplace>(members[1]);
    EXPECT_STREQ(field->fieldName, "VR_page");
    EXPECT_STREQ(field->picture, "X(10)");

    auto* arc = As<Cfigellarc>(s[9]);
    EXPECT_EQ(arc->arcKind, 2);
    auto* graph = As<Cfiggraph>(s[10]);
    EXPECT_EQ(graph->scaleAuto, 1);  // mode 0 reads as 1
    EXPECT_EQ(graph->itemsAuto, 0);
    EXPECT_EQ(graph->gridAuto, 1);   // grd 0
    EXPECT_EQ(graph->scaleMax, 10.0);
    // The count must hold before the first pattern is read.
    ASSERT_EQ(graph->patterns.GetCount(), 2);
    EXPECT_EQ(graph->patterns.GetValue(0, nullptr), 4);
    EXPECT_EQ(graph->pen.visible, 0);
    auto* bar = As<Cfigbar1d>(s[11]);
    EXPECT_EQ(bar->scale, 50.0);
    EXPECT_EQ(bar->fill.colour.red, 255);
    auto* frame = As<Cfigtextframe>(s[12]);
    EXPECT_EQ(frame->linePitch, 2.0);
    EXPECT_EQ(frame->text.textColour.blue, 255);
    EXPECT_STREQ(frame->text.doubleByteFace, "B");
    auto* picture = As<Cfiginsfile>(s[13]);
    EXPECT_STREQ(picture->fileName, "missing-picture.bmp");
    EXPECT_EQ(picture->fitMode, 1);
    EXPECT_EQ(As<Cfigole>(s[14])->objectNumber, 7);

    // Point kinds 2, 9, 4 are stored as 6, 2, 4.
    auto* region = As<Cfigregline>(s[15]);
    ASSERT_EQ(region->path.GetCount(), 1);
    const Cwbflagposlist* list = region->path.Sub(0);
    ASSERT_EQ(list->GetCount(), 3);
    EXPECT_EQ(list->At(0)->flag, 6);
    EXPECT_EQ(list->At(1)->flag, 2);
    EXPECT_EQ(list->At(2)->flag, 4);
    EXPECT_EQ(region->rect.width, 10.0);
    EXPECT_EQ(As<Cfigreggon>(s[16])->path.GetCount(), 2);
    auto* clip = As<Cfigclip>(s[17]);
    // A clip keeps its shapes in clipMembers, while a group hands out its own through GetMembers.
    // The nesting here is three deep: the clip holds one group, which holds two shapes.
    const std::vector<Cfigcom*> inside = Shapes(clip->clipMembers);
    ASSERT_EQ(inside.size(), 1u);
    EXPECT_EQ(inside[0]->kind, 15);
    EXPECT_EQ(inside[0]->GetMembers()->GetCount(), 2);
}

TEST(RecordFile, Version240) {
    Cfigs doc(&Papers());
    ASSERT_EQ(Load(&doc, "v240.fig"), 0);
    EXPECT_EQ(doc.version, 240);
    EXPECT_EQ(doc.page.paper.orientation, 0);
    EXPECT_EQ(doc.print.scale, 3);
    EXPECT_EQ(doc.grid.showPoints, 0);  // a pitch below 0.03
    EXPECT_EQ(doc.option.colour.blue, 255);
    const std::vector<Cfigcom*> s = Shapes(doc.page.shapes);
    // Fixed text, replaced text and one group make three; the box is reached only through the
    // group.
    ASSERT_EQ(s.size(), 3u);
    // td 3 is 1 for a fixed text and stays 3 for a replaced one.
    EXPECT_EQ(As<Cfigtextfixed>(s[0])->direction, 1);
    EXPECT_STREQ(As<Cfigtextfixed>(s[0])->GetText(), "Fixed");
    EXPECT_EQ(As<Cfigtextreplace>(s[1])->direction, 3);
    // The first group names no member yet and is dropped; the second takes the box.
    EXPECT_EQ(s[2]->kind, 15);
    EXPECT_EQ(s[2]->GetMembers()->GetCount(), 1);
}

TEST(RecordFile, Version200) {
    Cfigs doc(&Papers());
    ASSERT_EQ(Load(&doc, "v200.fig"), 0);
    EXPECT_EQ(doc.version, 200);
    // Version 2.00 names the paper without a size, as "a4 v" in kSections200. A width of 210mm
    // would be about 595.28 points, so 595 shows that the table entry was used.
    EXPECT_NEAR(doc.page.paper.GetWidthPoints(), 595, 1e-9);  // from the paper table
    EXPECT_STREQ(doc.print.paper.name.GetStr(), "b4");
    const std::vector<Cfigcom*> s = Shapes(doc.page.shapes);
    // These kinds are not in ascending order, so the comparison also shows that the chain is not
    // sorted by kind.
    const std::vector<int> kinds = {4, 1, 1, 3, 16, 22, 24, 25, 30};
    ASSERT_EQ(s.size(), kinds.size());
    for (std::size_t i = 0; i < s.size(); ++i) EXPECT_EQ(s[i]->kind, kinds[i]) << i;
    // Fill kind 2 minus 1, pen width mode 1, black pen, white fill; five points make the box.
    auto* box = As<Cfigbox>(s[0]);
    EXPECT_EQ(box->fill.kind, 1);
    EXPECT_EQ(box->pen.visible, 1);
    EXPECT_EQ(box->pen.colour.red, 0);
    EXPECT_EQ(box->fill.colour.red, 255);
    EXPECT_EQ(box->rect.width, 10.0);
    EXPECT_EQ(box->rect.height, 10.0);
    EXPECT_EQ(As<Cfigellipse>(s[2])->radii.y, 2.0);
    EXPECT_EQ(As<Cfigbar1d>(s[5])->barKind, 5);
    EXPECT_EQ(As<Cfigbar1d>(s[5])->showDigits, 1);
    EXPECT_EQ(As<Cfigtextframe>(s[6])->fill.kind, -1);
    EXPECT_EQ(As<Cfigtextframe>(s[6])->text.height, 12.0);
    EXPECT_EQ(As<Cfiginsfile>(s[7])->pen.visible, 0);
}

TEST(RecordFile, DamagedFilesAreRefused) {
    const char* names[] = {"nover.fig",  "badver.fig", "noword.fig", "cutpaper.fig", "cutrecord.fig",
                           "kind35.fig", "region200.fig", "unknown.fig", "nobar.fig", "nofaces.fig",
                           // a word longer than any value of the layout
                           "longword.fig"};
    for (const char* name : names) {
        // A new document for each name, because shapes read before an error stay in the document.
        Cfigs doc(&Papers());
        EXPECT_EQ(Load(&doc, name), -21) << name;
    }
    Cfigs doc(&Papers());
    // Loaded once more because the loop ended with another file, and the message tells of the
    // latest error only. The message must name the file that failed.
    EXPECT_EQ(Load(&doc, "unknown.fig"), -21);
    Cwstring message;
    EXPECT_NE(std::string(comerr_getmessage(&message)).find("unknown.fig"), std::string::npos);
    EXPECT_EQ(fig_loadrecordfile(&doc, (Fixtures() + "/absent.fig").c_str()), -20);
}

TEST(RecordFile, ShapesAlreadyThereKeepTheDocumentSettings) {
    Cfigs doc(&Papers());
    ASSERT_EQ(Load(&doc, "v200.fig"), 0);
    const int before = doc.page.shapes.GetCount();
    // The file's own zoom is 100, so 55 surviving the second load shows that its show section was
    // not applied. The version is still taken over, and the shapes are appended: 9 from the first
    // file and 18 from the second make 27.
    doc.show.zoomPercent = 55;
    ASSERT_EQ(Load(&doc, "v300.fig"), 0);
    EXPECT_EQ(doc.show.zoomPercent, 55);
    EXPECT_EQ(doc.version, 300);
    EXPECT_EQ(doc.page.shapes.GetCount(), before + 18);
}

// The document's file loading takes a record file by its "#Ver" line as one page; the
// page load and the whole-file load read it again in place of the shapes there.
TEST(RecordFile, TheDocumentsLoadersReadRecordFiles) {
    Cfigs direct(&Papers());
    ASSERT_EQ(Load(&direct, "v240.fig"), 0);
    const int shapes = direct.page.shapes.GetCount();
    // Without this, two empty documents would satisfy the equal counts below.
    ASSERT_GT(shapes, 0);
    const std::string path = Fixtures() + "/v240.fig";
    Cfigs doc(&Papers());
    Cfigropt options;
    // LoadFile answers 1 for a record file, matching its single page, where LoadPage and LoadWhole
    // answer 0 on success.
    EXPECT_EQ(doc.LoadFile(path.c_str(), &options), 1);
    EXPECT_EQ(doc.version, 240);
    EXPECT_EQ(doc.page.pageCount, 1);
    EXPECT_EQ(doc.page.shapes.GetCount(), shapes);
    EXPECT_STREQ(doc.page.paper.name.GetStr(), direct.page.paper.name.GetStr());
    // The count must stay at 3; appending instead of replacing would make it 6.
    EXPECT_EQ(doc.LoadPage(path.c_str(), &options, 1), 0);
    EXPECT_EQ(doc.page.shapes.GetCount(), shapes);
    Cfigs whole(&Papers());
    Cfigropt wholeOptions;
    EXPECT_EQ(whole.LoadWhole(path.c_str(), &wholeOptions), 0);
    EXPECT_EQ(whole.page.shapes.GetCount(), shapes);
    EXPECT_EQ(whole.page.currentPage, 1);
    // A damaged record file fails the loads as it fails the record reader.
    Cfigs damaged(&Papers());
    Cfigropt damagedOptions;
    EXPECT_EQ(damaged.LoadFile((Fixtures() + "/badver.fig").c_str(), &damagedOptions), -21);
    EXPECT_EQ(damaged.LoadWhole((Fixtures() + "/cutrecord.fig").c_str(), &damagedOptions), -21);
}

// The positional loader hands the files of 3.00 and before to the record reader, as the
// document's file loading does: the same shapes, OLE shapes among them.
TEST(RecordFile, ThePositionalLoaderReadsRecordFiles) {
    // The counts are those of the top level, as in the tests of each version above.
    const struct {
        const char* name;
        int shapes;
    } cases[] = {{"v300.fig", 18}, {"v200.fig", 9}, {"v240.fig", 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = Fixtures() + "/" + c.name;
        Cfigs positional(&Papers());
        Cfigropt options;
        // Set for the positional loader only. The picture shape of kind 25 in v300.fig must still
        // be counted, since the kinds are compared with a load that leaves the option alone.
        options.noImages = 1;
        ASSERT_EQ(positional.LoadPositionalFile(path.c_str(), &options), 0) << comerr_getno();
        Cfigs loaded(&Papers());
        Cfigropt loadOptions;
        ASSERT_EQ(loaded.LoadFile(path.c_str(), &loadOptions), 1);
        // Joined into one string so that a failure prints both sequences whole; for v200.fig it is
        // "4 1 1 3 16 22 24 25 30 ".
        std::string kinds, expected;
        for (const Cfigcom* s : Shapes(positional.page.shapes)) kinds += std::to_string(s->kind) + " ";
        for (const Cfigcom* s : Shapes(loaded.page.shapes)) expected += std::to_string(s->kind) + " ";
        EXPECT_EQ(positional.page.shapes.GetCount(), c.shapes);
        EXPECT_EQ(kinds, expected);
        EXPECT_EQ(positional.version, loaded.version);
        EXPECT_STREQ(positional.page.paper.name.GetStr(), loaded.page.paper.name.GetStr());
    }
    Cfigs doc(&Papers());
    Cfigropt options;
    ASSERT_EQ(doc.LoadPositionalFile((Fixtures() + "/v300.fig").c_str(), &options), 0);
    int ole = 0;
    for (const Cfigcom* s : Shapes(doc.page.shapes)) ole += s->kind == kFigOle ? 1 : 0;
    EXPECT_GT(ole, 0);
    EXPECT_EQ(doc.LoadPositionalFile((Fixtures() + "/cutrecord.fig").c_str(), &options), -21);
}

// A point pair that is no number at all passes over the rest of its line; a pair whose
// x reads and whose y does not is a damaged record.
TEST(RecordFile, PointPairsThatDoNotRead) {
    // The closing 3 is the number of points the record promises; each case supplies the points and
    // the two arrow words.
    const std::string head = kSections200 + "3 0 pl 0.5 1 0 3\n";
    // In the second case "note here" is skipped and not counted, so three real pairs are still
    // found. In the third, 5 reads as x and "x" fails as y, which refuses the record although
    // enough pairs follow. The fourth ends between x and y.
    const struct {
        const char* points;
        int result;
        std::size_t count;
    } cases[] = {
        {"0 0\n5 5\n10 0\nArrowOff ArrowOff\n", 0, 3},
        {"0 0\nnote here\n5 5\n10 0\nArrowOff ArrowOff\n", 0, 3},
        {"0 0\n5 x\n10 0\n20 0\nArrowOff ArrowOff\n", -21, 0},
        {"0 0\n5", -21, 0},
    };
    for (const auto& c : cases) {
        Cfigs doc(&Papers());
        EXPECT_EQ(ReadText(head + c.points, &doc), c.result) << c.points;
        // A refused record has no shape to look at; the count of 0 in those rows is not compared.
        if (c.result < 0) continue;
        const std::vector<Cfigcom*> s = Shapes(doc.page.shapes);
        ASSERT_EQ(s.size(), 1u) << c.points;
        EXPECT_EQ(As<Cfigpolyline>(s[0])->points.GetCount(), static_cast<int>(c.count)) << c.points;
    }
}

// A spline without points is refused in files of version 3.00 only.
TEST(RecordFile, SplinesWithoutPointsBeforeVersion300) {
    // The number after the shape's settings is the point count, 0 in each row. Kind 10 is followed
    // by two arrow words, kind 11 by none, and 3.00 has one more number between the group and the
    // name.
    const struct {
        std::string text;
        int result, kind;
    } cases[] = {
        {kSections200 + "10 0 sp 0.5 1 0 1 0 1 0 ArrowOff ArrowOff\n", 0, 10},
        {kSections200 + "11 0 sp 0.5 1 0 1 0 1 0\n", 0, 11},
        {kSections300 + "10 0 1 sp 0.5 1 0 0 0 -1 0 0 0 1 0 ArrowOff ArrowOff\n", -21, 0},
        {kSections300 + "11 0 1 sp 0.5 1 0 0 0 -1 0 0 0 1 0\n", -21, 0},
    };
    for (const auto& c : cases) {
        Cfigs doc(&Papers());
        EXPECT_EQ(ReadText(c.text, &doc), c.result) << c.text;
        if (c.result < 0) continue;
        const std::vector<Cfigcom*> s = Shapes(doc.page.shapes);
        ASSERT_EQ(s.size(), 1u) << c.text;
        EXPECT_EQ(s[0]->kind, c.kind);
        // Both spline kinds can be viewed as Cfigpolyline, so one cast serves for 10 and 11.
        EXPECT_EQ(As<Cfigpolyline>(s[0])->points.GetCount(), 0);
    }
}

// A flagged point list's count says how many triples follow at most: the list ends at
// the first that does not read, and a negative count gives an empty list.
TEST(RecordFile, FlaggedListsEndAtTheFirstTripleThatDoesNotRead) {
    const std::string head = kSections300 + "32 0 1 rg 0.5 1 0 0 0 -2 0 0 0 1 ";
    // Each triple is a flag, x and y. In the second case two triples read and "e" stops the list,
    // so the claimed million yields 2. In the third, -2 gives an empty list without using up any
    // triple, and the following 3 starts the next list: 0 and 3 points.
    const struct {
        const char* lists;
        std::vector<int> counts;
    } cases[] = {
        {"3 6 0 0 2 5 5 2 5 0 e\n", {3}},
        {"1000000 6 0 0 2 5 5 e\n", {2}},
        {"-2 3 6 0 0 2 5 5 2 5 0 e\n", {0, 3}},
    };
    for (const auto& c : cases) {
        Cfigs doc(&Papers());
        ASSERT_EQ(ReadText(head + c.lists, &doc), 0) << c.lists;
        const std::vector<Cfigcom*> s = Shapes(doc.page.shapes);
        ASSERT_EQ(s.size(), 1u) << c.lists;
        const Cfigflagpointstbl& path = As<Cfigreggon>(s[0])->path;
        ASSERT_EQ(path.GetCount(), static_cast<int>(c.counts.size())) << c.lists;
        for (int i = 0; i < path.GetCount(); ++i) EXPECT_EQ(path.Sub(i)->GetCount(), c.counts[i]) << c.lists;
    }
}

TEST(RecordFile, TruncatedFilesNeverReadPast) {
    Cfigposin whole;
    ASSERT_EQ(whole.Load((Fixtures() + "/v300.fig").c_str()), 0);
    std::string text;
    whole.Line(&text);  // only to know the file is there
    // A second reader is needed because the first has already moved past a line, and the copy must
    // start at the first byte.
    Cfigposin all;
    all.Load((Fixtures() + "/v300.fig").c_str());
    const std::size_t size = all.Size();
    std::string data;
    // Raw(1) gives the next byte and null at the end, so data becomes a byte-for-byte copy
    // whatever the file holds.
    for (const unsigned char* c; (c = all.Raw(1)) != nullptr;) data += static_cast<char>(*c);
    // Cuts after 0, 7, 14 bytes and so on, the first being an empty input. Success is allowed as
    // well as an error, since a cut may fall where the remaining text is still complete.
    for (std::size_t n = 0; n < size; n += 7) {
        Cfigposin in;
        in.LoadText(data.substr(0, n));
        Cfigs doc(&Papers());
        const int r = fig_readrecordfile(&doc, &in);
        EXPECT_TRUE(r == 0 || r == -21 || r == -201) << n << " " << r;
    }
}

}  // namespace
