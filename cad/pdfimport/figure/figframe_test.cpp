// Graph, bar codes and text frame: their blocks at every version, the version rules that
// leave them out, binary bar-code data in stored blocks, and their own keys.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "cad/pdfimport/common/file_testing.h"
#include "cad/pdfimport/common/propfile.h"
#include "cad/pdfimport/figure/figframe.h"
#include "cad/pdfimport/figure/figs.h"

namespace {

// Reads in binary mode so that byte offsets and line ends are those on disk; a file that cannot be
// opened gives an empty string.
std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// One table shared by the documents of these tests. It is built on the first call and never
// deleted, so the pointer handed to a Cfigs stays valid for the whole run.
Cfigpaperdeftbl& Papers() {
    static Cfigpaperdeftbl* table = [] {
        auto* t = new Cfigpaperdeftbl;
        t->AddPaper("a4", 595, 842);
        t->AddPaper("free", 100, 200);
        return t;
    }();
    return *table;
}

// Bytes chosen to upset a text format: line ends, the brace that closes a block, a zero that would
// end a C string, and a byte above 127. The data survive only when their length is stored and
// followed.
const unsigned char kData[] = {'a', '\n', '}', 0, 0xff, '\r', 'z'};

// Gives the page one shape of each of the four kinds, with values that differ from the class
// defaults wherever the round trip is to prove something. gridAuto is left alone, so the test also
// sees a default come back. The shapes are handed to the page list and not deleted here.
void FillKinds(Cfigs* doc) {
    auto* graph = new Cfiggraph;
    graph->rect.Set(1, 2, 3, 4);
    graph->graphKind = 2;
    graph->dataType = 2;
    graph->scaleAuto = 0;
    graph->scaleMin = -1.5;
    graph->scaleMax = 9;
    graph->itemsAuto = 0;
    graph->itemCount = 4;
    graph->patternsAuto = 0;
    graph->patterns.Add(3);
    graph->patterns.Add(1);
    doc->page.shapes.AddTail(graph->kind, graph);
    auto* bar = new Cfigbar1d;
    bar->rect.Set(5, 6, 7, 8);
    bar->barKind = 7;
    bar->checkDigit = 1;
    bar->scale = 80.5;
    bar->fixedWidthOn = 1;
    bar->fixedWidth.SetMm(25.25);
    bar->font.Set("OCRB");
    bar->barData.Set("12345");
    doc->page.shapes.AddTail(bar->kind, bar);
    auto* bar2 = new Cfigbar2d;
    bar2->rect.Set(9, 9, 9, 9);
    bar2->barKind = 1;
    bar2->rows = 3;
    bar2->columns = 5;
    bar2->errorCorrection = 2;
    bar2->oValue = 4;
    bar2->SetData(kData, sizeof kData);
    doc->page.shapes.AddTail(bar2->kind, bar2);
    auto* frame = new Cfigtextframe;
    frame->rect.Set(10, 10, 100, 50);
    frame->text.height = 8;
    frame->text.fontFamily = 1;
    frame->text.textColour.Set(0, 128, 0);
    frame->text.SetFonts(1, "Gothic", "Arial", "");
    frame->linePitch = 2.5;
    // Top and bottom, 2 + 8 = 10, which is the number the round trip expects back from version
    // 450.
    frame->marginSides = 2 | 8;
    frame->margin = 3;
    frame->marginFrame = 1;
    doc->page.shapes.AddTail(frame->kind, frame);
}

// Walks the list and returns the first shape whose dynamic type fits T, or null. The pointer
// refers to the list's own shape, so it must not outlive the document.
template <typename T>
const T* Find(const Cfigcininfo& list) {
    for (Ccindata* n = list.GetFirst(); n != nullptr; n = n->GetNext())
        if (auto* t = dynamic_cast<const T*>(list.ShapeOf(n))) return t;
    return nullptr;
}

// Saves the document at the given version, loads it into the second one and returns the raw file
// text, so a test can check both the values and the layout. The file name carries the version; the
// tests here use different versions and so do not overwrite one another's files. EXPECT is used
// because a gtest ASSERT cannot stand in a function that returns a value.
std::string SaveAndLoad(Cfigs* doc, Cfigs* back, int version, int compressed) {
    const std::string path = TestFolderPath() + "/kinds" + std::to_string(version) + ".vrd";
    Cfigwopt options;
    options.version = version;
    doc->info.writeState = compressed;
    EXPECT_EQ(doc->SaveFile(path.c_str(), &options), 0);
    Cfigropt ropt;
    EXPECT_EQ(back->LoadWhole(path.c_str(), &ropt), 0);
    return Slurp(path);
}

TEST(FigureFrameKinds, RoundTripAtEveryVersion) {
    // The versions lie on both sides of the limits checked below: 420 for the two-dimensional
    // code, 450 for the margins, 480 for the bar font and 500 for the bar data. At 430, for
    // example, the two-dimensional code comes back, but without data and with no margins on the
    // text frame.
    for (int version : {410, 430, 450, 490, 513, 521}) {
        SCOPED_TRACE(version);
        Cfigs doc(&Papers()), back(&Papers());
        FillKinds(&doc);
        // 521 is the one version saved compressed, so its text cannot be searched for keys further
        // down.
        const std::string text = SaveAndLoad(&doc, &back, version, version == 521);
        const auto* graph = Find<Cfiggraph>(back.page.shapes);
        ASSERT_NE(graph, nullptr);
        EXPECT_EQ(graph->rect.height, 4);
        EXPECT_EQ(graph->dataType, 2);
        EXPECT_EQ(graph->scaleAuto, 0);
        EXPECT_EQ(graph->scaleMin, -1.5);
        EXPECT_EQ(graph->itemCount, 4);
        EXPECT_EQ(graph->gridAuto, 1);
        ASSERT_EQ(graph->patterns.GetCount(), 2);
        EXPECT_EQ(graph->patterns.GetValue(1, nullptr), 1);
        const auto* bar = Find<Cfigbar1d>(back.page.shapes);
        ASSERT_NE(bar, nullptr);
        EXPECT_EQ(bar->barKind, 7);
        EXPECT_EQ(bar->scale, 80.5);
        EXPECT_EQ(bar->fixedWidth.kind, 2);
        EXPECT_DOUBLE_EQ(bar->fixedWidth.value, 25.25);
        EXPECT_STREQ(bar->font.GetStr(), version >= 480 ? "OCRB" : "");
        EXPECT_STREQ(bar->barData.GetStr(), version >= 500 ? "12345" : "");
        const auto* bar2 = Find<Cfigbar2d>(back.page.shapes);
        // Asserts presence and absence at once: at 410 the shape must be missing, from 430 on it
        // must be there.
        ASSERT_EQ(bar2 != nullptr, version >= 420);
        if (bar2 != nullptr) {
            EXPECT_EQ(bar2->rows, 3);
            EXPECT_EQ(bar2->columns, 5);
            EXPECT_EQ(bar2->oValue, 4);
            ASSERT_EQ(bar2->dataLength, version >= 500 ? static_cast<int>(sizeof kData) : 0);
            // Compared with memcmp because the fourth byte is zero, where a string comparison
            // would stop.
            if (version >= 500) { EXPECT_EQ(std::memcmp(bar2->GetData(), kData, sizeof kData), 0); }
        }
        const auto* frame = Find<Cfigtextframe>(back.page.shapes);
        ASSERT_NE(frame, nullptr);
        EXPECT_EQ(frame->rect.width, 100);
        EXPECT_EQ(frame->text.height, 8);
        EXPECT_EQ(frame->text.fontFamily, 1);
        EXPECT_EQ(frame->text.textColour.green, 128);
        EXPECT_STREQ(frame->text.doubleByteFace, "Gothic");
        EXPECT_EQ(frame->linePitch, 2.5);
        EXPECT_EQ(frame->marginSides, version >= 450 ? 10 : 0);
        EXPECT_EQ(frame->marginFrame, version >= 450 ? 1 : 0);
        // Old files carry the frame's fonts inside its block, newer ones before it.
        const std::size_t opener = text.find("TF={");
        // Of the versions in the loop only 430 gets here; the font key must follow the opener of
        // the frame's block.
        if (version < 450 && version > 410) { EXPECT_NE(text.find("twz=Gothic", opener), std::string::npos); }
        // Reached by 450, 490 and 513. A missing key fails too, since npos is larger than any
        // offset.
        if (version >= 450 && version < 521) { EXPECT_LT(text.find("twz=Gothic"), opener); }
    }
}

TEST(FigureFrameKinds, VersionsBetweenTheTagsReadBack) {
    for (int version : {440, 470}) {
        Cfigs doc(&Papers()), back(&Papers());
        FillKinds(&doc);
        const std::string text = SaveAndLoad(&doc, &back, version, 0);
        // The tag starts at offset 1, after a single leading character.
        EXPECT_EQ(text.find(version == 440 ? "#V4.3 " : "#V4.5 "), 1u);
        const auto* frame = Find<Cfigtextframe>(back.page.shapes);
        ASSERT_NE(frame, nullptr);
        EXPECT_STREQ(frame->text.doubleByteFace, "Gothic");
        // 4.4 keeps the frame's fonts inside its block.
        if (version == 440) { EXPECT_NE(text.find("twz=Gothic", text.find("TF={")), std::string::npos); }
    }
}

// 413 lies below the limits for the two-dimensional code, the bar font and the bar data. The
// EAN-128 convenience-store kind must not appear in the text either, while the Code 128 bar keeps
// its kind but loses its font and data.
TEST(FigureFrameKinds, VersionsLeaveOutWholeKinds) {
    Cfigs doc(&Papers()), back(&Papers());
    auto* convenience = new Cfigbar1d;
    convenience->barKind = 8;
    doc.page.shapes.AddTail(convenience->kind, convenience);
    auto* plain = new Cfigbar1d;
    plain->barKind = 7;
    plain->font.Set("F");
    plain->barData.Set("1");
    doc.page.shapes.AddTail(plain->kind, plain);
    auto* square = new Cfigbar2d;
    doc.page.shapes.AddTail(square->kind, square);
    const std::string text = SaveAndLoad(&doc, &back, 413, 0);
    EXPECT_EQ(text.find("bk=8"), std::string::npos);
    EXPECT_NE(text.find("bk=7"), std::string::npos);
    EXPECT_EQ(text.find("font="), std::string::npos);
    EXPECT_EQ(text.find("bdt="), std::string::npos);
    EXPECT_EQ(text.find("B2={"), std::string::npos);
    EXPECT_EQ(back.page.shapes.GetCount(), 2);
}

TEST(FigureFrameKinds, OwnKeysReadAsWritten) {
    Cfigiodfile reader;
    Cfigropt options;
    auto read = [&](Cfigcom* shape, const char* key, const char* value) {
        // The reader takes writable pointers, hence the copies. They die when the lambda returns,
        // so the reader's key and value must be set again before any further use, which each call
        // does.
        std::string k = key, v = value;
        reader.key = k.data();
        reader.value = v.data();
        return shape->ReadKeyword(&reader, &options);
    };
    Cfigtextframe frame;
    EXPECT_EQ(read(&frame, "mp", "TbX"), 0);
    // T adds 2 and b adds 8; the X is skipped without making the read fail.
    EXPECT_EQ(frame.marginSides, 2 | 8);
    frame.marginSides = 2;
    // Reading adds to the sides already set: 2 becomes 3, and the letters come out in the fixed
    // order l, t rather than in the order of setting.
    read(&frame, "mp", "l");
    char letters[8];
    EXPECT_STREQ(frame.GetMarginLetters(letters), "lt");
    // Only "yes" and "1" among these switch the frame on; another number such as "2" counts as
    // off.
    for (auto [value, on] : {std::pair{"yes", 1}, {"1", 1}, {"no", 0}, {"2", 0}}) {
        read(&frame, "mf", value);
        EXPECT_EQ(frame.marginFrame, on) << value;
    }
    Cwbrect inner;
    frame.rect.Set(0, 0, 100, 50);
    frame.margin = 5;
    // Left and bottom with a margin of 5: x moves from 0 to 5 and the width drops to 95, while the
    // bottom side takes 5 from the height alone, 50 to 45.
    frame.marginSides = 1 | 8;
    frame.GetInnerRect(&inner);
    EXPECT_EQ(inner.x, 5);
    EXPECT_EQ(inner.width, 95);
    EXPECT_EQ(inner.height, 45);

    Cfiggraph graph;
    EXPECT_EQ(read(&graph, "pat", "3 1 2"), -21);
    // Clears whatever the refused read left behind, so that the count after "auto" speaks for that
    // read alone.
    graph.patterns.RemoveAll();
    graph.patterns.Add(9);
    EXPECT_EQ(read(&graph, "pat", "auto"), 0);
    // "auto" leaves the stored patterns in place.
    EXPECT_EQ(graph.patterns.GetCount(), 1);
    EXPECT_EQ(read(&graph, "dt", "float"), -21);
    EXPECT_EQ(read(&graph, "sc", "1"), -21);

    Cfigbar1d bar;
    EXPECT_EQ(read(&bar, "fw", "0 12mm"), 0);
    // With the switch at 0 the width that follows is not taken over, so the value stays 0.
    EXPECT_EQ(bar.fixedWidth.value, 0);
    EXPECT_EQ(read(&bar, "fw", "1"), -21);
    Cfigbar2d square;
    EXPECT_EQ(read(&square, "dts", "0"), -21);
}

// The values stand for merge data looked up by key, and the output line begins with the shape's
// name. A shape without a name writes nothing, and neither does a named bar whose kind, here 9,
// has no key.
TEST(FigureFrameKinds, MergeDataOfNamedShapes) {
    Ccompropmem values;
    values.Add("b_code128", "ABC-1");
    values.Add("b_bar2d", "QR");
    values.Add("tf_1", "first");
    values.Add("tf_2", "second");
    values.Add("g_title", "Sales");
    Cfigbar1d bar;
    bar.barKind = 7;
    Cfigbar2d square;
    Cfigtextframe frame;
    Cfiggraph graph;
    Cfigbar1d unnamed;
    unnamed.barKind = 7;
    Cfigbar1d outside;
    outside.barKind = 9;
    bar.SetName("code");
    square.SetName("square");
    frame.SetName("frame");
    graph.SetName("graph");
    outside.SetName("outside");
    const std::string path = TestFolderPath() + "/merge.txt";
    // Binary mode keeps each line end a single byte, as the exact comparison at the end needs.
    std::FILE* out = std::fopen(path.c_str(), "wb");
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(bar.ListFiles(out, &values), 1);
    EXPECT_EQ(square.ListFiles(out, &values), 1);
    EXPECT_EQ(frame.ListFiles(out, &values), 1);
    EXPECT_EQ(graph.ListFiles(out, &values), 1);
    EXPECT_EQ(unnamed.ListFiles(out, &values), 0);
    EXPECT_EQ(outside.ListFiles(out, &values), 0);
    // Closed before the file is read back, since buffered lines may not have reached it yet.
    std::fclose(out);
    EXPECT_EQ(Slurp(path), "code ABC-1\nsquare QR\nframe first\nframe second\ngraph Sales\n");
}

}  // namespace
