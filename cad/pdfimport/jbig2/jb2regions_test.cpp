// Generic, refinement, text and halftone regions made by the test encoder: each page is
// compared with the picture encoded and with jbig2dec's decoding of the same file.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <memory>

#include "cad/pdfimport/common/comerr.h"
#include "cad/pdfimport/common/file_testing.h"
#include "cad/pdfimport/jbig2/jb2encoder_testing.h"
#include "cad/pdfimport/jbig2/wjbig2.h"
#include "cad/pdfimport/pdf/wlog.h"
#include "platform/threads/test_processor_time.h"

namespace {

const short kNominalAtx[4] = {3, -3, 2, -2};
const short kNominalAty[4] = {-1, -1, -2, -2};

std::unique_ptr<Cwjb2bmp> Picture(int w, int h, unsigned seed) {
    std::unique_ptr<Cwjb2bmp> b(Cwjb2bmp::Make(w, h, nullptr, nullptr, nullptr));
    Jb2TestPicture(b.get(), seed);
    return b;
}

// Decodes the stream, checks it against jbig2dec (unless told not to) and gives page 1's
// rows.
std::vector<std::string> DecodeChecked(const std::vector<unsigned char>& bytes, const std::string& name,
                                       bool withJbig2dec = true) {
    Cwjbig2 front;
    int result = front.Decode(bytes.data(), static_cast<int>(bytes.size()));
    EXPECT_EQ(result, 0) << name;
    Cwjb2pageinfoseg* page = front.m_decoder.FindPageInfo(1);
    if (result != 0 || page == nullptr || page->m_pagebitmap == nullptr) return {};
    std::vector<std::string> ours = Jb2TestRows(*page->m_pagebitmap);
    if (!withJbig2dec) return ours;
    std::string path = TestFile(name + ".jb2", std::string(bytes.begin(), bytes.end()));
    int w = 0, h = 0;
    std::vector<std::string> theirs = Jb2TestJbig2dec(path, &w, &h);
    EXPECT_FALSE(theirs.empty()) << "jbig2dec could not decode " << name;
    if (!theirs.empty()) {
        EXPECT_EQ(w, page->m_pagebitmap->GetWidth()) << name;
        EXPECT_TRUE(ours == theirs) << name << " differs from jbig2dec";
    }
    return ours;
}

struct GenericCase {
    int gbTemplate;
    int tpgdon;
    short atx[4];
    short aty[4];
};

TEST(Jb2Generic, TemplatesAndTypicalPredictionMatchTheSource) {
    const GenericCase cases[] = {
        {0, 0, {3, -3, 2, -2}, {-1, -1, -2, -2}},
        {0, 1, {3, -3, 2, -2}, {-1, -1, -2, -2}},
        {0, 1, {-5, 4, -1, 1}, {0, -3, -1, -4}},  // adaptive pixels away from the nominal ones
        {1, 1, {3, 0, 0, 0}, {-1, 0, 0, 0}},
        {2, 0, {2, 0, 0, 0}, {-1, 0, 0, 0}},
        {3, 1, {-7, 0, 0, 0}, {-2, 0, 0, 0}},
    };
    for (const GenericCase& c : cases) {
        auto picture = Picture(203, 77, 11u + static_cast<unsigned>(c.gbTemplate));
        // Repeated rows so that typical prediction has rows to copy.
        for (int y = 40; y < 50; ++y) picture->CopyRow(y, 39);
        Jb2TestStream stream;
        stream.PageInfo(0, 203, 77);
        stream.Segment(1, 38, {}, 1, Jb2TestGenericRegion(*picture, 0, 0, 0, c.gbTemplate, c.tpgdon, c.atx, c.aty));
        stream.End(2);
        std::string name = "generic_t" + std::to_string(c.gbTemplate) + "_tp" + std::to_string(c.tpgdon) + "_" +
                           std::to_string(c.atx[0]);
        EXPECT_EQ(DecodeChecked(stream.Bytes(), name), Jb2TestRows(*picture)) << name;
    }
}

// Several regions on one page, placed and combined by their operators, the page's default
// pixel 1, and a bare stream without file header and end-of-file segment.
TEST(Jb2Generic, RegionsCombineOnThePage) {
    auto a = Picture(60, 30, 3u);
    auto b = Picture(45, 20, 4u);
    for (int op : {0, 1, 2, 3, 4}) {
        for (bool header : {true, false}) {
            Jb2TestStream stream(header);
            stream.PageInfo(0, 100, 50, op == 1 ? 0x04 : 0x00);
            stream.Segment(1, 38, {}, 1, Jb2TestGenericRegion(*a, 10, 5, 0, 0, 1, kNominalAtx, kNominalAty));
            stream.Segment(2, 39, {}, 1, Jb2TestGenericRegion(*b, 40, 15, op, 2, 0, kNominalAtx, kNominalAty));
            if (header) stream.End(3);
            std::unique_ptr<Cwjb2bmp> expected(Cwjb2bmp::Make(100, 50, nullptr, nullptr, nullptr));
            expected->Fill(op == 1 ? 1 : 0);
            expected->Combine(a.get(), 10, 5, 0);
            expected->Combine(b.get(), 40, 15, op);
            std::string name = "combine_" + std::to_string(op) + (header ? "_file" : "_bare");
            EXPECT_EQ(DecodeChecked(stream.Bytes(), name), Jb2TestRows(*expected)) << name;
        }
    }
}

// A run code that is no code counts as a run of one and the region goes on: an 8 x 1 MMR
// row in horizontal mode whose white run is twelve 0 bits, and whose black run and next
// mode code are no codes either, keeps pixel 1 black.
TEST(Jb2Generic, MmrRunCodesThatAreNoCodesAreRecordedAndSkipped) {
    Jb2TestBytes region;
    Jb2TestRegionInfo(&region, 8, 1, 0, 0, 0);
    region.U8(1);  // MMR
    // 001 (horizontal), then 0 bits only.
    for (int b : {0x20, 0x00, 0x00, 0x00}) region.U8(b);
    Jb2TestStream stream;
    stream.PageInfo(0, 8, 1);
    stream.Segment(1, 38, {}, 1, region.bytes);
    stream.End(2);
    comerr_set(0, nullptr, 0);
    EXPECT_EQ(DecodeChecked(stream.Bytes(), "mmr_bad_run", false), std::vector<std::string>{std::string(1, '\x40')});
    EXPECT_EQ(comerr_getno(), -200);
}

TEST(Jb2Generic, UnknownLengthIsFoundAtTheMarker) {
    auto picture = Picture(64, 40, 9u);
    Jb2TestStream stream;
    stream.PageInfo(0, 64, 40);
    std::vector<unsigned char> data = Jb2TestGenericRegion(*picture, 0, 0, 0, 0, 0, kNominalAtx, kNominalAty);
    // The row count follows the marker.
    data.insert(data.end(), {0, 0, 0, 40});
    stream.Segment(1, 38, {}, 1, data, true);
    stream.End(2);
    EXPECT_EQ(DecodeChecked(stream.Bytes(), "unknown_length"), Jb2TestRows(*picture));
}

// A page of unknown height grows with its immediate generic regions, the new rows
// holding the default pixel.
TEST(Jb2Generic, StripedPageIsExtended) {
    auto stripe = Picture(50, 10, 5u);
    Jb2TestStream stream;
    stream.PageInfo(0, 50, -1, 0x04, 0x8020);
    stream.Segment(1, 38, {}, 1, Jb2TestGenericRegion(*stripe, 0, 30, 4, 1, 0, kNominalAtx, kNominalAty));
    Jb2TestBytes endRow;
    endRow.U32(39);
    stream.Segment(2, 50, {}, 1, endRow.bytes);
    stream.End(3);
    Cwjbig2 front;
    ASSERT_EQ(front.Decode(stream.Bytes().data(), static_cast<int>(stream.Bytes().size())), 0);
    Cwjb2bmp* page = front.m_decoder.FindPageInfo(1)->m_pagebitmap.get();
    ASSERT_EQ(page->GetHeight(), 40);
    EXPECT_EQ(page->GetPixel(7, 0), 1);
    EXPECT_EQ(page->GetPixel(7, 31), stripe->GetPixel(7, 1));
    std::unique_ptr<Cwjb2bmp> expected(Cwjb2bmp::Make(50, 40, nullptr, nullptr, nullptr));
    expected->Fill(1);
    expected->Combine(stripe.get(), 0, 30, 4);
    EXPECT_EQ(Jb2TestRows(*page), Jb2TestRows(*expected));
}

// A slice holds the pixels of its columns whatever they are: blank stretches, marks
// beside and at byte ends, offsets and widths of any phase, rows wider than a word.
TEST(Jb2Bitmaps, SlicesHoldTheirColumnsPixels) {
    std::unique_ptr<Cwjb2bmp> source(Cwjb2bmp::Make(301, 9, nullptr, nullptr, nullptr));
    const int marks[][2] = {{0, 0}, {7, 0}, {8, 1}, {15, 2}, {16, 2}, {40, 4}, {63, 5}, {64, 6}, {76, 8}, {33, 7}};
    for (const auto& m : marks) source->SetPixel(m[0], m[1], 1);
    for (int x = 150; x < 301; x += 3) source->SetPixel(x, x % 9, 1);
    for (int x : {0, 1, 7, 8, 13, 40, 70, 151})
        for (int width : {1, 5, 8, 9, 24, 37, 64, 65, 130}) {
            std::unique_ptr<Cwjb2bmp> slice(source->Slice(x, width, 10));
            ASSERT_NE(slice, nullptr);
            for (int j = 0; j < 10; ++j)
                for (int i = 0; i < width; ++i)
                    ASSERT_EQ(slice->GetPixel(i, j), source->GetPixel(x + i, j)) << x << "+" << i << "," << j;
        }
}

// Each operator puts every pixel of the source where a pixel-by-pixel placement would,
// at any phase of source and destination, partly outside or not: a picture, a wide
// source of long blank stretches with marks at their ends, narrow tall sources of blank
// rows between marked ones, and a source as wide as the page (its rows run on).
TEST(Jb2Bitmaps, CombineMatchesPixelByPixel) {
    auto check = [](const Cwjb2bmp& source, int w, int h, const std::vector<int>& xs) {
        for (int op = 0; op <= 4; ++op)
            for (int x : xs)
                for (int y : {-2, 0, 1}) {
                    if (y != 0 && source.GetHeight() == 1) continue;
                    auto page = Picture(w, h, 9u);
                    std::unique_ptr<Cwjb2bmp> before(page->Slice(0, w, h));
                    page->Combine(&source, x, y, op);
                    for (int j = 0; j < h; ++j)
                        for (int i = 0; i < w; ++i) {
                            int d = before->GetPixel(i, j), s = source.GetPixel(i - x, j - y);
                            bool inside = i - x >= 0 && i - x < source.GetWidth() && j - y >= 0 && j - y < source.GetHeight();
                            int r = !inside ? d : op == 0 ? (d | s) : op == 1 ? (d & s) : op == 2 ? (d ^ s) : op == 3 ? !(d ^ s) : s;
                            ASSERT_EQ(page->GetPixel(i, j), r) << op << " at " << x << "," << y << ": " << i << "," << j;
                        }
                }
    };
    check(*Picture(203, 7, 5u), 230, 12, {-70, -9, -1, 0, 3, 8, 61});
    // Blank stretches a little longer than a block, each ended by a mark: at some phase
    // of the source a mark lies just past a stretch passed over whole.
    std::unique_ptr<Cwjb2bmp> wide(Cwjb2bmp::Make(38000, 1, nullptr, nullptr, nullptr));
    int mark = 90;
    for (int gap : {4100, 4107, 4115, 4124, 4133, 4141, 4150, 4163, 4170}) wide->SetPixel(mark += gap, 0, 1);
    std::vector<int> phases;
    for (int x = -64; x < 8; ++x) phases.push_back(x);
    check(*wide, 38100, 1, phases);
    for (int width : {1, 2, 11}) {
        std::unique_ptr<Cwjb2bmp> tall(Cwjb2bmp::Make(width, 3000, nullptr, nullptr, nullptr));
        for (const auto& [x, y] :
             {std::pair{0, 5}, {width - 1, 6}, {width - 1, 40}, {0, 41}, {width - 1, 2999}})
            tall->SetPixel(x, y, 1);
        for (int y = 100; y < 110; ++y) tall->SetPixel(y % width, y, 1);
        check(*tall, 11, 3005, {-1, 0, 3, 10});
    }
    check(*Picture(11, 400, 3u), 11, 410, {0});
}

// A page limit set by the caller holds the page as it is declared, as a striped page
// grows, and the regions of a page of unknown height; a page at the limit is made.
TEST(Jb2Generic, PagesAreHeldToTheCallersLimit) {
    auto stripe = Picture(50, 10, 5u);
    auto decode = [&](int pageHeight, int regionY, std::int64_t limit, int striping = 0x8020) {
        Jb2TestStream stream;
        stream.PageInfo(0, 50, pageHeight, 0x04, striping);
        stream.Segment(1, 38, {}, 1, Jb2TestGenericRegion(*stripe, 0, regionY, 4, 1, 0, kNominalAtx, kNominalAty));
        stream.End(2);
        Cwjbig2 front;
        front.SetMaxPagePixels(limit);
        return front.Decode(stream.Bytes().data(), static_cast<int>(stream.Bytes().size()));
    };
    EXPECT_EQ(decode(40, 30, 50 * 40), 0);
    EXPECT_EQ(decode(40, 30, 50 * 40 - 1), -23);
    EXPECT_EQ(decode(-1, 30, 50 * 40), 0);
    EXPECT_EQ(decode(-1, 31, 50 * 40), -23);
    EXPECT_EQ(decode(-1, 0, 50 * 32 - 1), -23);
    EXPECT_EQ(decode(-1, 0, 50 * 10 - 1, 0x8001), -23);
    EXPECT_EQ(decode(-1, 0, 50 * 10, 0x8001), 0);
}

// A region of known length is left at its end even when the coder stopped earlier, so
// that the next header is read from the right place.
TEST(Jb2Generic, NextHeaderIsReadAfterTheDeclaredLength) {
    auto a = Picture(40, 20, 1u);
    auto b = Picture(40, 20, 2u);
    std::vector<unsigned char> first = Jb2TestGenericRegion(*a, 0, 0, 0, 0, 0, kNominalAtx, kNominalAty);
    // Padding after the marker that the coder never reads.
    first.insert(first.end(), {0x00, 0x00, 0x00, 0x00, 0x00});
    Jb2TestStream stream;
    stream.PageInfo(0, 40, 40);
    stream.Segment(1, 38, {}, 1, first);
    stream.Segment(2, 38, {}, 1, Jb2TestGenericRegion(*b, 0, 20, 0, 0, 0, kNominalAtx, kNominalAty));
    stream.End(3);
    std::unique_ptr<Cwjb2bmp> expected(Cwjb2bmp::Make(40, 40, nullptr, nullptr, nullptr));
    expected->Combine(a.get(), 0, 0, 4);
    expected->Combine(b.get(), 0, 20, 4);
    EXPECT_EQ(DecodeChecked(stream.Bytes(), "padded_length"), Jb2TestRows(*expected));
}

// Glyph-like symbols of a few heights, sorted by height as a dictionary holds them.
std::vector<std::unique_ptr<Cwjb2bmp>> Symbols() {
    const int sizes[][2] = {{5, 7}, {8, 7}, {3, 7}, {6, 9}, {9, 9}, {4, 12}, {11, 12}};
    std::vector<std::unique_ptr<Cwjb2bmp>> symbols;
    unsigned seed = 17;
    for (const auto& size : sizes) {
        std::unique_ptr<Cwjb2bmp> b(Cwjb2bmp::Make(size[0], size[1], nullptr, nullptr, nullptr));
        for (int y = 0; y < size[1]; ++y)
            for (int x = 0; x < size[0]; ++x) {
                seed = seed * 1103515245u + 12345u;
                b->SetPixel(x, y, (x == 0 || y == size[1] - 1 || ((seed >> 16) & 3) == 0) ? 1 : 0);
            }
        symbols.push_back(std::move(b));
    }
    return symbols;
}

std::vector<const Cwjb2bmp*> Pointers(const std::vector<std::unique_ptr<Cwjb2bmp>>& owned) {
    std::vector<const Cwjb2bmp*> p;
    for (const auto& b : owned) p.push_back(b.get());
    return p;
}

// A symbol dictionary and an immediate text region placing its symbols in three strips,
// some instances refined (template 0 with its adaptive pixels, and template 1).
TEST(Jb2Text, DictionaryAndTextRegionMatchJbig2dec) {
    auto owned = Symbols();
    std::vector<const Cwjb2bmp*> symbols = Pointers(owned);
    // A refined form of symbol 4, one column wider and with pixels flipped.
    std::unique_ptr<Cwjb2bmp> refined(Cwjb2bmp::Make(10, 9, nullptr, nullptr, nullptr));
    refined->Combine(symbols[4], 0, 0, 4);
    refined->SetPixel(9, 3, 1);
    refined->SetPixel(2, 2, 1 - refined->GetPixel(2, 2));
    const short ratx[2] = {-1, -1}, raty[2] = {-1, -1};
    for (int refine : {0, 1}) {
        for (int grTemplate : {0, 1}) {
            if (!refine && grTemplate) continue;
            std::vector<Jb2TestInstance> instances = {
                {0, 2, 1}, {3, 9, 1}, {6, 22, 1}, {1, 40, 1},
                {2, 0, 15}, {5, 7, 15}, {4, 30, 15},
                {6, 5, 30}, {4, 20, 30},
            };
            if (refine) {
                instances[6].refined = refined.get();
                instances[6].rdw = 1;
                instances[8].refined = refined.get();
                instances[8].rdw = 1;
                instances[8].rdx = -1;
            }
            Jb2TestStream stream;
            stream.PageInfo(0, 64, 48);
            stream.Segment(1, 0, {}, 1, Jb2TestSymbolDictionary(symbols, 0, kNominalAtx, kNominalAty));
            stream.Segment(2, 6, {1}, 1,
                           Jb2TestTextRegion(60, 44, 2, 3, 0, static_cast<int>(symbols.size()), symbols, instances, refine,
                                             grTemplate, ratx, raty));
            stream.End(3);
            std::unique_ptr<Cwjb2bmp> expected(Cwjb2bmp::Make(64, 48, nullptr, nullptr, nullptr));
            for (const Jb2TestInstance& in : instances)
                expected->Combine(in.refined != nullptr ? in.refined : symbols[static_cast<std::size_t>(in.id)],
                                  2 + in.s, 3 + in.t, 0);
            std::string name = "text_refine" + std::to_string(refine) + "_t" + std::to_string(grTemplate);
            EXPECT_EQ(DecodeChecked(stream.Bytes(), name), Jb2TestRows(*expected)) << name;
        }
    }
}

// The same page from a Huffman-coded dictionary (uncompressed collective bitmaps) and a
// Huffman-coded text region with its symbol ID table, refinements carrying their size.
TEST(Jb2Text, HuffmanDictionaryAndTextRegionMatchJbig2dec) {
    auto owned = Symbols();
    std::vector<const Cwjb2bmp*> symbols = Pointers(owned);
    std::unique_ptr<Cwjb2bmp> refined(Cwjb2bmp::Make(8, 9, nullptr, nullptr, nullptr));
    refined->Combine(symbols[4], 0, 0, 4);
    refined->SetPixel(1, 1, 1 - refined->GetPixel(1, 1));
    const short ratx[2] = {-1, 0}, raty[2] = {-1, -1};
    for (int refine : {0, 1, 2}) {
        // jbig2dec 0.19 decodes a refinement of a Huffman-coded region from the start of
        // the region's data rather than from where its size field leaves the reader, so
        // refined instances are checked against the picture alone.
        int grTemplate = refine == 2 ? 1 : 0;
        std::vector<Jb2TestInstance> instances = {{0, 2, 1}, {3, 9, 1}, {6, 22, 1}, {2, 0, 15}, {4, 30, 15}, {5, 3, 30}};
        if (refine) {
            instances[4].refined = refined.get();
            instances[4].rdw = -1;
            instances[4].rdy = 1;
        }
        Jb2TestStream stream;
        stream.PageInfo(0, 64, 48);
        stream.Segment(1, 0, {}, 1, Jb2TestHuffmanDictionary(symbols));
        stream.Segment(2, 6, {1}, 1,
                       Jb2TestHuffmanTextRegion(64, 48, static_cast<int>(symbols.size()), symbols, instances, refine > 0,
                                                grTemplate, ratx, raty));
        stream.End(3);
        std::unique_ptr<Cwjb2bmp> expected(Cwjb2bmp::Make(64, 48, nullptr, nullptr, nullptr));
        for (const Jb2TestInstance& in : instances)
            expected->Combine(in.refined != nullptr ? in.refined : symbols[static_cast<std::size_t>(in.id)], in.s, in.t, 0);
        std::string name = "huffman_text_refine" + std::to_string(refine);
        EXPECT_EQ(DecodeChecked(stream.Bytes(), name, refine == 0), Jb2TestRows(*expected)) << name;
    }
}

// Every reference corner, transposed and not: the instance's S and T place it by the
// corner given.
TEST(Jb2Text, CornersAndTransposition) {
    auto owned = Symbols();
    std::vector<const Cwjb2bmp*> symbols = Pointers(owned);
    std::vector<Jb2TestInstance> instances = {{0, 2, 20}, {3, 9, 20}, {6, 25, 20}, {5, 1, 40}, {4, 20, 40}};
    for (int transposed : {0, 1}) {
        for (int corner = 0; corner < 4; ++corner) {
            Jb2TestStream stream;
            stream.PageInfo(0, 64, 64);
            stream.Segment(1, 0, {}, 1, Jb2TestSymbolDictionary(symbols, 0, kNominalAtx, kNominalAty));
            stream.Segment(2, 6, {1}, 1,
                           Jb2TestTextRegion(64, 64, 0, 0, 0, static_cast<int>(symbols.size()), symbols, instances, 0, 0,
                                             nullptr, nullptr, corner, transposed));
            stream.End(3);
            std::unique_ptr<Cwjb2bmp> expected(Cwjb2bmp::Make(64, 64, nullptr, nullptr, nullptr));
            for (const Jb2TestInstance& in : instances) {
                const Cwjb2bmp* b = symbols[static_cast<std::size_t>(in.id)];
                int x, y;
                if (!transposed) {
                    x = in.s;
                    y = (corner == 1 || corner == 3) ? in.t : in.t - b->GetHeight() + 1;
                } else {
                    y = in.s;
                    x = (corner == 0 || corner == 1) ? in.t : in.t - b->GetWidth() + 1;
                }
                expected->Combine(b, x, y, 0);
            }
            std::string name = "text_corner" + std::to_string(corner) + "_transposed" + std::to_string(transposed);
            EXPECT_EQ(DecodeChecked(stream.Bytes(), name), Jb2TestRows(*expected)) << name;
        }
    }
}

// An instance ID equal to the number of symbols ends the region with what was drawn.
TEST(Jb2Text, InvalidSymbolNumberKeepsWhatWasDrawn) {
    auto owned = Symbols();
    std::vector<const Cwjb2bmp*> symbols = Pointers(owned);
    std::vector<const Cwjb2bmp*> three(symbols.begin(), symbols.begin() + 3);
    // Two-bit IDs for three symbols: ID 3 names none.
    std::vector<Jb2TestInstance> instances = {{1, 0, 0}, {3, 10, 0}};
    Jb2TestStream stream;
    stream.PageInfo(0, 30, 10);
    stream.Segment(1, 0, {}, 1, Jb2TestSymbolDictionary(three, 0, kNominalAtx, kNominalAty));
    stream.Segment(2, 6, {1}, 1, Jb2TestTextRegion(30, 10, 0, 0, 0, 3, symbols, instances, 0, 0, nullptr, nullptr));
    stream.End(3);
    Cwjbig2 front;
    ASSERT_EQ(front.Decode(stream.Bytes().data(), static_cast<int>(stream.Bytes().size())), 0);
    std::unique_ptr<Cwjb2bmp> expected(Cwjb2bmp::Make(30, 10, nullptr, nullptr, nullptr));
    expected->Combine(symbols[1], 0, 0, 0);
    EXPECT_EQ(Jb2TestRows(*front.m_decoder.FindPageInfo(1)->m_pagebitmap), Jb2TestRows(*expected));
}

// Export runs: 0, 3 export the first three symbols; a run past the symbols, or more
// exported than the dictionary says, is malformed.
TEST(Jb2Text, ExportRuns) {
    auto owned = Symbols();
    std::vector<const Cwjb2bmp*> symbols = Pointers(owned);
    const int n = static_cast<int>(symbols.size());
    struct Case {
        std::vector<std::int64_t> runs;
        int result;
        std::size_t exported;
    } cases[] = {
        {{0, 3, n - 3}, 0, 3},
        {{2, 2, 3}, 0, 2},
        {{0, n + 1}, -23, 0},
        {{1, n}, -23, 0},
    };
    for (const Case& c : cases) {
        Jb2TestStream stream;
        stream.PageInfo(0, 8, 8);
        std::vector<unsigned char> data = Jb2TestSymbolDictionary(symbols, 0, kNominalAtx, kNominalAty, c.runs);
        // The number of exported symbols the dictionary declares (after the flags and
        // the adaptive pixels).
        data[10] = 0, data[11] = 0, data[12] = 0, data[13] = static_cast<unsigned char>(c.exported == 0 ? n : c.exported);
        stream.Segment(1, 0, {}, 1, data);
        stream.End(2);
        Cwjbig2 front;
        EXPECT_EQ(front.Decode(stream.Bytes().data(), static_cast<int>(stream.Bytes().size())), c.result);
        if (c.result == 0) {
            auto* dictionary = static_cast<Cwjb2symboldicseg*>(front.m_decoder.FindSegment(1));
            ASSERT_EQ(dictionary->m_exported.size(), c.exported);
        }
    }
}

// A refinement/aggregate dictionary: one symbol refined from an input symbol, one built
// of two instances (an input and the refined one), then placed by a text region.
TEST(Jb2Text, RefinedAndAggregateSymbolsMatchJbig2dec) {
    auto owned = Symbols();
    std::vector<const Cwjb2bmp*> symbols = Pointers(owned);
    std::vector<const Cwjb2bmp*> inputs = {symbols[3], symbols[4]};  // 6x9 and 9x9
    std::unique_ptr<Cwjb2bmp> refined(Cwjb2bmp::Make(6, 9, nullptr, nullptr, nullptr));
    refined->Combine(inputs[0], 0, 0, 4);
    refined->SetPixel(3, 4, 1 - refined->GetPixel(3, 4));
    refined->SetPixel(5, 0, 1 - refined->GetPixel(5, 0));
    std::unique_ptr<Cwjb2bmp> built(Cwjb2bmp::Make(17, 9, nullptr, nullptr, nullptr));
    built->Combine(inputs[1], 0, 0, 0);
    built->Combine(refined.get(), 10, 0, 0);
    Jb2TestStream stream;
    stream.PageInfo(0, 40, 20);
    stream.Segment(1, 0, {}, 1, Jb2TestSymbolDictionary(inputs, 0, kNominalAtx, kNominalAty));
    stream.Segment(2, 0, {1}, 1, Jb2TestAggregateDictionary(2, inputs, *refined, 0, *built, {{1, 0}, {2, 10}}));
    std::vector<const Cwjb2bmp*> made = {refined.get(), built.get()};
    std::vector<Jb2TestInstance> instances = {{0, 1, 2}, {1, 12, 8}};
    stream.Segment(3, 6, {2}, 1, Jb2TestTextRegion(40, 20, 0, 0, 0, 2, made, instances, 0, 0, nullptr, nullptr));
    stream.End(4);
    std::unique_ptr<Cwjb2bmp> expected(Cwjb2bmp::Make(40, 20, nullptr, nullptr, nullptr));
    expected->Combine(refined.get(), 1, 2, 0);
    expected->Combine(built.get(), 12, 8, 0);
    EXPECT_EQ(DecodeChecked(stream.Bytes(), "aggregate"), Jb2TestRows(*expected));

    // The same symbols from a Huffman-coded dictionary (its refinement checked against the
    // picture alone: jbig2dec 0.19 starts Huffman refinements at the wrong byte).
    Jb2TestStream huffman;
    huffman.PageInfo(0, 40, 20);
    huffman.Segment(1, 0, {}, 1, Jb2TestSymbolDictionary(inputs, 0, kNominalAtx, kNominalAty));
    huffman.Segment(2, 0, {1}, 1, Jb2TestHuffmanAggregateDictionary(2, inputs, *refined, 0, *built, {{1, 0}, {2, 10}}));
    huffman.Segment(3, 6, {2}, 1, Jb2TestTextRegion(40, 20, 0, 0, 0, 2, made, instances, 0, 0, nullptr, nullptr));
    huffman.End(4);
    EXPECT_EQ(DecodeChecked(huffman.Bytes(), "aggregate_huffman", false), Jb2TestRows(*expected));

    // A refinement of a symbol not decoded yet (ID 3 of the four IDs) is malformed.
    Jb2TestStream bad;
    bad.PageInfo(0, 40, 20);
    bad.Segment(1, 0, {}, 1, Jb2TestSymbolDictionary(inputs, 0, kNominalAtx, kNominalAty));
    bad.Segment(2, 0, {1}, 1, Jb2TestAggregateDictionary(2, inputs, *refined, 3, *built, {{1, 0}, {2, 10}}));
    bad.End(3);
    Cwjbig2 front;
    EXPECT_EQ(front.Decode(bad.Bytes().data(), static_cast<int>(bad.Bytes().size())), -23);
}

// A dictionary that retains its coding context, and one that refers to it and starts
// from those statistics; the second's symbols come out only from them.
TEST(Jb2Text, RetainedContextsCarryOver) {
    auto owned = Symbols();
    std::vector<const Cwjb2bmp*> symbols = Pointers(owned);
    std::vector<const Cwjb2bmp*> first(symbols.begin(), symbols.begin() + 3);
    std::vector<const Cwjb2bmp*> second(symbols.begin() + 3, symbols.end());
    Cwjb2arithdecoderstats carried(1 << 16);
    Jb2TestStream stream;
    stream.PageInfo(0, 40, 16);
    stream.Segment(1, 0, {}, 1, Jb2TestSymbolDictionary(first, 0, kNominalAtx, kNominalAty, {}, &carried, 0));
    stream.Segment(2, 0, {1}, 1, Jb2TestSymbolDictionary(second, 0, kNominalAtx, kNominalAty, {3, 4}, &carried, 1));
    std::vector<Jb2TestInstance> instances = {{0, 0, 0}, {2, 8, 0}, {3, 20, 2}};
    stream.Segment(3, 6, {2}, 1, Jb2TestTextRegion(40, 16, 0, 0, 0, 4, second, instances, 0, 0, nullptr, nullptr));
    stream.End(4);
    std::unique_ptr<Cwjb2bmp> expected(Cwjb2bmp::Make(40, 16, nullptr, nullptr, nullptr));
    for (const Jb2TestInstance& in : instances) expected->Combine(second[static_cast<std::size_t>(in.id)], in.s, in.t, 0);
    // jbig2dec 0.19 does not carry coding contexts between dictionaries ("NYI"): the page
    // is checked against the picture alone.
    EXPECT_EQ(DecodeChecked(stream.Bytes(), "retained_contexts", false), Jb2TestRows(*expected));
    // Without the carried statistics the same data decode to other symbols.
    std::vector<unsigned char> bytes = stream.Bytes();
    // Segment 2's flag word: after the file header, two segments and its own 12-byte
    // header; its high byte holds context used (bit 8) and retained (bit 9).
    const std::size_t flags = 13 + (11 + 19) + (11 + 40) + 12;
    ASSERT_EQ(bytes[flags], 0x03);
    bytes[flags] = 0x02;
    Cwjbig2 front;
    int result = front.Decode(bytes.data(), static_cast<int>(bytes.size()));
    EXPECT_TRUE(result != 0 || Jb2TestRows(*front.m_decoder.FindPageInfo(1)->m_pagebitmap) != Jb2TestRows(*expected));
}

// Patterns of a dictionary drawn on a grid by gray value, with and without skipping of
// cells outside the region, in a turned grid too.
TEST(Jb2Halftone, PatternsOnAGridMatchJbig2dec) {
    std::vector<std::unique_ptr<Cwjb2bmp>> owned;
    for (int i = 0; i < 5; ++i) {
        std::unique_ptr<Cwjb2bmp> p(Cwjb2bmp::Make(4, 4, nullptr, nullptr, nullptr));
        for (int k = 0; k < i * 3 && k < 16; ++k) p->SetPixel((k * 5) % 4, (k * 7 / 4) % 4, 1);
        owned.push_back(std::move(p));
    }
    std::vector<const Cwjb2bmp*> patterns = Pointers(owned);
    struct Case {
        int htTemplate, skip, gx, gy, rx, ry, gw, gh, op;
    } cases[] = {
        {0, 0, 0, 0, 4 << 8, 0, 10, 6, 0},
        {1, 1, -2 << 8, -3 << 8, 4 << 8, 0, 12, 8, 0},
        {2, 1, 10 << 8, -6 << 8, 3 << 8, 2 << 8, 14, 12, 2},
        {3, 0, 1 << 7, 0, 1000, 300, 9, 9, 4},
    };
    for (const Case& c : cases) {
        const int w = 40, h = 24;
        std::vector<int> gray(static_cast<std::size_t>(c.gw) * c.gh);
        for (std::size_t i = 0; i < gray.size(); ++i) gray[i] = static_cast<int>((i * 7 + i / 3) % 5);
        Jb2TestStream stream;
        stream.PageInfo(0, w, h);
        stream.Segment(1, 16, {}, 1, Jb2TestPatternDictionary(patterns));
        stream.Segment(2, 22, {1}, 1,
                       Jb2TestHalftoneRegion(w, h, 0, 0, 0, c.htTemplate, c.skip, c.op, 0, c.gw, c.gh, c.gx, c.gy, c.rx,
                                             c.ry, gray, 5, 4, 4));
        stream.End(3);
        std::unique_ptr<Cwjb2bmp> expected(Cwjb2bmp::Make(w, h, nullptr, nullptr, nullptr));
        for (int mg = 0; mg < c.gh; ++mg)
            for (int ng = 0; ng < c.gw; ++ng) {
                int x = (c.gx + mg * c.ry + ng * c.rx) >> 8;
                int y = (c.gy + mg * c.rx - ng * c.ry) >> 8;
                if (c.skip && (x + 4 <= 0 || x >= w || y + 4 <= 0 || y >= h)) continue;
                expected->Combine(patterns[static_cast<std::size_t>(gray[static_cast<std::size_t>(mg) * c.gw + ng])], x, y, c.op);
            }
        std::string name = "halftone_t" + std::to_string(c.htTemplate) + "_skip" + std::to_string(c.skip);
        EXPECT_EQ(DecodeChecked(stream.Bytes(), name), Jb2TestRows(*expected)) << name;
    }
}

// A dictionary of one 3 x 3 pattern on a grid over a 29 x 17 region, decoded and compared
// with combining the cells one by one in the grid's order (and with jbig2dec if asked).
struct OnePatternGrid {
    int skip, op, defaultPixel, gx, gy, sx, sy, gw, gh;
};

void CheckOnePatternGrid(const OnePatternGrid& c, const std::string& name, bool withJbig2dec) {
    std::unique_ptr<Cwjb2bmp> owned(Cwjb2bmp::Make(3, 3, nullptr, nullptr, nullptr));
    owned->SetPixel(0, 0, 1), owned->SetPixel(2, 1, 1), owned->SetPixel(1, 2, 1);
    const Cwjb2bmp& pattern = *owned;
    const int w = 29, h = 17;
    const std::vector<int> gray(static_cast<std::size_t>(c.gw) * c.gh, 0);
    Jb2TestStream stream;
    stream.PageInfo(0, w, h);
    stream.Segment(1, 16, {}, 1, Jb2TestPatternDictionary({&pattern}));
    stream.Segment(2, 22, {1}, 1,
                   Jb2TestHalftoneRegion(w, h, 0, 0, 0, 0, c.skip, c.op, c.defaultPixel, c.gw, c.gh, c.gx, c.gy, c.sx,
                                         c.sy, gray, 1, 3, 3));
    stream.End(3);
    std::unique_ptr<Cwjb2bmp> expected(Cwjb2bmp::Make(w, h, nullptr, nullptr, nullptr));
    expected->Fill(c.defaultPixel);
    for (int mg = 0; mg < c.gh; ++mg)
        for (int ng = 0; ng < c.gw; ++ng)
            expected->Combine(&pattern, (c.gx + mg * c.sy + ng * c.sx) >> 8, (c.gy + mg * c.sx - ng * c.sy) >> 8, c.op);
    EXPECT_EQ(DecodeChecked(stream.Bytes(), name, withJbig2dec), Jb2TestRows(*expected)) << name;
}

// A dictionary of one pattern on an unturned grid: no plane is coded and every cell
// draws pattern 0, which is drawn a grid row at a time. Overlapping cells and cells past
// the region's edges give the cells' own drawing under every operator. The
// region filled with 1s first is checked against that drawing alone: jbig2dec 0.19 gives
// it otherwise.
TEST(Jb2Halftone, OnePatternOnAnUnturnedGrid) {
    struct Case {
        int skip, op, defaultPixel, gx, gy, step, gw, gh;
    } cases[] = {
        {0, 0, 0, 0, 0, 2 << 8, 12, 8},
        {1, 0, 0, -5 << 8, -4 << 8, 3 << 8, 16, 12},
        {0, 2, 0, 1 << 8, -1 << 8, 1 << 8, 30, 20},
        {1, 2, 0, 3 << 7, 5 << 7, 384, 20, 14},
        {0, 2, 1, 3 << 7, 5 << 7, 384, 20, 14},
        {0, 4, 0, -1 << 8, 0, 2 << 8, 16, 10},
        {1, 4, 1, 1 << 7, -3 << 7, 1 << 8, 30, 20},
        {0, 1, 1, -1 << 8, 1 << 8, 2 << 8, 16, 10},
        {0, 1, 0, 0, 0, 1 << 8, 30, 20},
        {0, 3, 0, 1 << 8, -1 << 8, 1 << 8, 30, 20},
        {1, 3, 1, -5 << 8, -4 << 8, 3 << 8, 16, 12},
    };
    for (const Case& c : cases) {
        const std::string name = "halftone_one_pattern_op" + std::to_string(c.op) + "_skip" + std::to_string(c.skip) +
                                 "_fill" + std::to_string(c.defaultPixel);
        CheckOnePatternGrid({c.skip, c.op, c.defaultPixel, c.gx, c.gy, c.step, 0, c.gw, c.gh}, name, c.defaultPixel == 0);
    }
}

// A dictionary of one pattern on a turned grid, decoded: under every operator the cells'
// own drawing, from steps of part pixels, negative steps, overlapping cells and cells on
// one origin, partly outside the region, skipped or not. jbig2dec 0.19 draws a grid with a negative x step
// and a region filled with 1s first otherwise: those are checked against the drawing alone.
TEST(Jb2Halftone, OnePatternOnATurnedGrid) {
    const OnePatternGrid cases[] = {
        {1, 0, 0, -3 << 8, 5 << 8, 300, 170, 30, 30},
        {0, 1, 0, 2 << 8, -2 << 8, 100, 60, 90, 60},
        {0, 1, 1, 0, 20 << 8, 384, -128, 30, 30},
        {0, 2, 0, 2 << 8, -2 << 8, 100, 60, 90, 60},
        {0, 3, 0, 28 << 8, 10 << 8, -200, 333, 25, 25},
        {0, 3, 0, -3 << 8, 5 << 8, 300, 170, 30, 30},
        {0, 3, 1, -3 << 8, 5 << 8, 300, 170, 30, 30},
        {0, 4, 0, 2 << 8, -2 << 8, 100, 60, 90, 60},
        {1, 4, 1, 28 << 8, 10 << 8, -200, 333, 25, 25},
    };
    for (const OnePatternGrid& c : cases) {
        const std::string name = "halftone_one_pattern_turned_op" + std::to_string(c.op) + "_fill" +
                                 std::to_string(c.defaultPixel) + "_" + std::to_string(&c - cases);
        CheckOnePatternGrid(c, name, c.defaultPixel == 0 && c.sx >= 0);
    }
}

// Patterns wider than the decoder's row margins: the first adaptive pixel (-HDPW, 0)
// lies far to the left in the row being decoded.
TEST(Jb2Halftone, WidePatterns) {
    std::vector<std::unique_ptr<Cwjb2bmp>> owned;
    for (int i = 0; i < 2; ++i) {
        owned.push_back(std::unique_ptr<Cwjb2bmp>(Cwjb2bmp::Make(200, 3, nullptr, nullptr, nullptr)));
        Jb2TestPicture(owned.back().get(), 40u + static_cast<unsigned>(i));
    }
    std::vector<const Cwjb2bmp*> patterns = Pointers(owned);
    std::vector<int> gray = {1, 0, 0, 1};
    Jb2TestStream stream;
    stream.PageInfo(0, 400, 6);
    stream.Segment(1, 16, {}, 1, Jb2TestPatternDictionary(patterns));
    stream.Segment(2, 22, {1}, 1,
                   Jb2TestHalftoneRegion(400, 6, 0, 0, 0, 0, 0, 0, 0, 2, 2, 0, 0, 100 << 8, 0, gray, 2, 200, 3));
    stream.End(3);
    std::unique_ptr<Cwjb2bmp> expected(Cwjb2bmp::Make(400, 6, nullptr, nullptr, nullptr));
    for (int mg = 0; mg < 2; ++mg)
        for (int ng = 0; ng < 2; ++ng)
            expected->Combine(patterns[static_cast<std::size_t>(gray[static_cast<std::size_t>(mg * 2 + ng)])], ng * 100,
                              mg * 100, 0);
    // The grid steps 100 pixels (the most a step can be is 127): row 1 lies below the
    // region, and the patterns of row 0 overlap. jbig2dec 0.19 keeps -HDPW in a signed
    // byte (giving +56 here), so the page is checked against the picture alone.
    EXPECT_EQ(DecodeChecked(stream.Bytes(), "wide_patterns", false), Jb2TestRows(*expected));
}

// Gray values above the largest pattern, and a region that refers to two segments.
TEST(Jb2Halftone, BadReferencesAndGrayValues) {
    std::vector<std::unique_ptr<Cwjb2bmp>> owned;
    for (int i = 0; i < 3; ++i) owned.push_back(std::unique_ptr<Cwjb2bmp>(Cwjb2bmp::Make(2, 2, nullptr, nullptr, nullptr)));
    std::vector<const Cwjb2bmp*> patterns = Pointers(owned);
    std::vector<int> gray = {0, 1, 3, 2};  // 3 names no pattern of three
    for (bool twoRefs : {false, true}) {
        Jb2TestStream stream;
        stream.PageInfo(0, 8, 8);
        stream.Segment(1, 16, {}, 1, Jb2TestPatternDictionary(patterns));
        stream.Segment(2, 16, {}, 1, Jb2TestPatternDictionary(patterns));
        std::vector<int> refs = twoRefs ? std::vector<int>{1, 2} : std::vector<int>{1};
        stream.Segment(3, 22, refs, 1,
                       Jb2TestHalftoneRegion(8, 8, 0, 0, 0, 0, 0, 0, 0, 2, 2, 0, 0, 2 << 8, 0, twoRefs ? std::vector<int>{0, 1, 2, 2} : gray, 3, 2, 2));
        stream.End(4);
        Cwjbig2 front;
        EXPECT_EQ(front.Decode(stream.Bytes().data(), static_cast<int>(stream.Bytes().size())), -23);
    }
}

// A grid of no columns or no rows draws no cell however long its other side is: the
// region is its default pixel, laid on the page at once (a grid of no columns and 2^31
// rows took nine seconds).
TEST(Jb2Halftone, GridsOfNoCellsDrawNothing) {
    std::vector<std::unique_ptr<Cwjb2bmp>> owned;
    for (int i = 0; i < 2; ++i) owned.push_back(std::unique_ptr<Cwjb2bmp>(Cwjb2bmp::Make(2, 2, nullptr, nullptr, nullptr)));
    const std::vector<const Cwjb2bmp*> two = Pointers(owned);
    for (const std::size_t patterns : {std::size_t{1}, std::size_t{2}})
        for (const auto& [gw, gh] : {std::pair{0u, 0x7FFFFFFFu}, std::pair{0x7FFFFFFFu, 0u}}) {
            Jb2TestBytes d;
            Jb2TestRegionInfo(&d, 8, 8, 0, 0, 0);
            d.U8(1 << 7);  // arithmetic, template 0, no skip, OR, default pixel 1
            d.U32(gw), d.U32(gh), d.U32(0), d.U32(0), d.U16(0), d.U16(6 << 8);
            Jb2TestStream stream;
            stream.PageInfo(0, 8, 8);
            stream.Segment(1, 16, {}, 1,
                           Jb2TestPatternDictionary(std::vector<const Cwjb2bmp*>(two.begin(), two.begin() + patterns)));
            stream.Segment(2, 22, {1}, 1, d.bytes);
            stream.End(3);
            const std::string name = std::to_string(patterns) + " patterns, " + std::to_string(gw) + " x " + std::to_string(gh);
            const double before = platform::threads::ProcessorSeconds();
            EXPECT_EQ(DecodeChecked(stream.Bytes(), name, false), std::vector<std::string>(8, std::string(1, '\xFF'))) << name;
            EXPECT_LT(platform::threads::ProcessorSeconds() - before, 0.5) << name;
        }
}

// Blank stretches pass quickly: a narrow source of 200 million rows ORed and XORed into
// a wider bitmap (a row at a time, 4 s), and a wide blank collective bitmap cut into
// 65,536 slices (each slice read the rest of the row, 2 s); the marks still land.
TEST(Jb2Bitmaps, BlankStretchesOfNarrowAndSlicedSourcesPassQuickly) {
    constexpr int kRows = 200000000;
    std::unique_ptr<Cwjb2bmp> narrow(Cwjb2bmp::Make(1, kRows, nullptr, nullptr, nullptr));
    std::unique_ptr<Cwjb2bmp> wider(Cwjb2bmp::Make(2, kRows, nullptr, nullptr, nullptr));
    ASSERT_TRUE(narrow && wider);
    narrow->SetPixel(0, kRows - 1, 1);
    double before = platform::threads::ProcessorSeconds();
    wider->Combine(narrow.get(), 1, 0, 0);
    wider->Combine(narrow.get(), 0, 0, 2);
    EXPECT_LT(platform::threads::ProcessorSeconds() - before, 0.5);
    EXPECT_EQ(wider->GetPixel(0, kRows - 1), 1);
    EXPECT_EQ(wider->GetPixel(1, kRows - 1), 1);
    EXPECT_EQ(wider->GetPixel(1, kRows - 2), 0);

    constexpr int kSlices = 65536, kWidth = 16;
    std::unique_ptr<Cwjb2bmp> collective(
        Cwjb2bmp::Make(kSlices * kWidth, 2, nullptr, nullptr, nullptr));
    ASSERT_NE(collective, nullptr);
    collective->SetPixel(kSlices * kWidth - 1, 1, 1);
    before = platform::threads::ProcessorSeconds();
    for (int i = 0; i < kSlices; ++i) {
        std::unique_ptr<Cwjb2bmp> slice(collective->Slice(i * kWidth, kWidth, 2));
        ASSERT_NE(slice, nullptr);
        if (i == kSlices - 1) { EXPECT_EQ(slice->GetPixel(kWidth - 1, 1), 1); }
    }
    EXPECT_LT(platform::threads::ProcessorSeconds() - before, 0.5);
}

// A refined bitmap of no columns or no rows (an aggregate symbol's height class of 2^31
// rows and width 0) ends at once: each of its empty rows was walked, 5 s.
TEST(Jb2Refinement, BitmapsOfNoPixelsEndAtOnce) {
    const unsigned char data[] = {0x84, 0xC7, 0x3B, 0xFC, 0xE1, 0xA1, 0x43, 0x04};
    std::unique_ptr<Cwjb2bmp> reference(Cwjb2bmp::Make(6, 1, nullptr, nullptr, nullptr));
    for (const auto& [w, h] : {std::pair{0, 0x7FFFFFFF}, std::pair{0x7FFFFFFF, 0}}) {
        Cwjb2streamreader reader;
        reader.Init(data, sizeof data);
        Cwjb2arithdecoder arith(&reader);
        arith.ResetRefinementStats(0, nullptr);
        arith.Start();
        std::unique_ptr<Cwjb2bmp> target(Cwjb2bmp::Make(w, h, &arith, nullptr, nullptr));
        ASSERT_NE(target, nullptr);
        const short at[2] = {-1, -1};
        const double before = platform::threads::ProcessorSeconds();
        EXPECT_EQ(target->DecodeRefinement(0, reference.get(), 9, 0, at, at), 0) << w << " x " << h;
        EXPECT_LT(platform::threads::ProcessorSeconds() - before, 0.5) << w << " x " << h;
    }
}

// Grid sides near 2^32 and a region near 2^62 pixels are refused as damaged: their
// products once went past 64 bits before they were compared.
TEST(Jb2Halftone, SizesPastSixtyFourBitsAreRefused) {
    std::unique_ptr<Cwjb2bmp> pattern(Cwjb2bmp::Make(2, 2, nullptr, nullptr, nullptr));
    const struct {
        std::uint32_t regionWidth, regionHeight, gw, gh;
    } cases[] = {{8, 8, 4008633582u, 4008636142u}, {8, 8, 4294967270u, 2538209280u}, {0x7FFFFFFFu, 0x10000000u, 2, 2}};
    for (const auto& c : cases) {
        Jb2TestBytes d;
        Jb2TestRegionInfo(&d, static_cast<int>(c.regionWidth), static_cast<int>(c.regionHeight), 0, 0, 0);
        d.U8(0);
        d.U32(c.gw), d.U32(c.gh), d.U32(0), d.U32(0), d.U16(2 << 8), d.U16(0);
        Jb2TestStream stream;
        stream.PageInfo(0, 8, -1, 0, 0x8020);  // a page of unknown height takes any region height
        stream.Segment(1, 16, {}, 1, Jb2TestPatternDictionary({pattern.get(), pattern.get()}));
        stream.Segment(2, 22, {1}, 1, d.bytes);
        stream.End(3);
        Cwjbig2 front;
        EXPECT_EQ(front.Decode(stream.Bytes().data(), static_cast<int>(stream.Bytes().size())), -23) << c.gw << " x " << c.gh;
    }
}

// A region whose coded data end long before it does fails at the next row, not after
// decoding every pixel from fill bytes: a generic region of two million rows, and a text
// region's symbol refined to a bitmap of 400 million pixels whose refinement data are
// missing (the coded data hold the refinement of the unchanged symbol); the text region
// keeps what it drew before the failed instance.
TEST(Jb2Generic, RegionsWithoutDataStopAtTheNextRow) {
    Jb2TestStream generic;
    generic.PageInfo(0, 244, -1, 0, 0x8020);  // a page of unknown height takes any region
    generic.Segment(1, 38, {}, 1, Jb2TestGenericRegionWithoutData(244, 2159860, 0, kNominalAtx, kNominalAty));
    generic.End(2);
    auto owned = Symbols();
    std::vector<const Cwjb2bmp*> symbols = Pointers(owned);
    Jb2TestInstance huge{0, 0, 0, symbols[0], 20000, 20000, 0, 0};
    Jb2TestStream text;
    text.PageInfo(0, 40, 20);
    text.Segment(1, 0, {}, 1, Jb2TestSymbolDictionary(symbols, 0, kNominalAtx, kNominalAty));
    text.Segment(2, 6, {1}, 1,
                 Jb2TestTextRegion(40, 20, 0, 0, 0, static_cast<int>(symbols.size()), symbols, {huge}, 1, 1, nullptr,
                                   nullptr));
    text.End(3);
    const struct {
        const char* what;
        const Jb2TestStream* stream;
        int result;
    } cases[] = {{"generic", &generic, -23}, {"refinement", &text, 0}};
    for (const auto& [what, stream, result] : cases) {
        const auto start = std::chrono::steady_clock::now();
        Cwjbig2 front;
        EXPECT_EQ(front.Decode(stream->Bytes().data(), static_cast<int>(stream->Bytes().size())), result) << what;
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3)) << what;
    }
}

// Cut at every length, a file ends with -23 and reads nothing outside its bytes.
TEST(Jb2Generic, TruncatedFilesFailAtEveryLength) {
    auto picture = Picture(48, 24, 6u);
    Jb2TestStream stream;
    stream.PageInfo(0, 48, 24);
    stream.Segment(1, 38, {}, 1, Jb2TestGenericRegion(*picture, 0, 0, 0, 0, 1, kNominalAtx, kNominalAty));
    stream.End(2);
    const std::vector<unsigned char>& full = stream.Bytes();
    for (std::size_t n = 0; n < full.size(); ++n) {
        std::vector<unsigned char> cut(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(n));
        Cwjbig2 front;
        EXPECT_EQ(front.Decode(cut.data(), static_cast<int>(cut.size())), -23) << "length " << n;
    }
}

// With the trace open, every segment writes the fields it reads, each line as the
// decoder's trace gives it: the file and segment headers, the page, the regions, the
// dictionaries and the halftone's pattern size.
TEST(Jb2Trace, SegmentsWriteTheFieldsTheyRead) {
    auto owned = Symbols();
    std::vector<const Cwjb2bmp*> symbols = Pointers(owned);
    const short ratx[2] = {-1, -1}, raty[2] = {-1, -1};
    std::vector<std::unique_ptr<Cwjb2bmp>> ownedPatterns;
    for (int i = 0; i < 2; ++i) {
        ownedPatterns.emplace_back(Cwjb2bmp::Make(4, 3, nullptr, nullptr, nullptr));
        ownedPatterns.back()->SetPixel(i, 1, 1);
    }
    std::vector<const Cwjb2bmp*> patterns = Pointers(ownedPatterns);
    Jb2TestBytes mmr;
    Jb2TestRegionInfo(&mmr, 8, 1, 5, 6, 0);
    mmr.U8(1);
    for (int b : {0x20, 0x00, 0x00, 0x00}) mmr.U8(b);
    Jb2TestStream stream;
    stream.PageInfo(0, 64, 48);
    stream.Segment(1, 0, {}, 1, Jb2TestHuffmanDictionary(symbols));
    stream.Segment(2, 6, {1}, 1,
                   Jb2TestHuffmanTextRegion(64, 48, static_cast<int>(symbols.size()), symbols, {{0, 2, 1}, {3, 9, 1}},
                                            0, 0, ratx, raty));
    stream.Segment(3, 16, {}, 1, Jb2TestPatternDictionary(patterns));
    stream.Segment(4, 22, {3}, 1,
                   Jb2TestHalftoneRegion(16, 6, 0, 0, 0, 0, 0, 0, 0, 2, 1, 0, 0, 4 << 8, 0, {0, 1}, 2, 4, 3));
    stream.Segment(5, 38, {}, 1, mmr.bytes);
    stream.End(6);
    const std::vector<unsigned char> bytes = stream.Bytes();
    const std::string path = TestFolderPath() + "/jbig2_trace.txt";
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> trace(std::fopen(path.c_str(), "w+"), std::fclose);
    ASSERT_NE(trace, nullptr);
    GetTraceLog()->AttachStream(trace.get(), 1);
    Cwjbig2 front;
    const int result = front.Decode(bytes.data(), static_cast<int>(bytes.size()));
    GetTraceLog()->AttachStream(nullptr, 0);
    EXPECT_EQ(result, 0);
    std::rewind(trace.get());
    std::string text;
    for (int c; (c = std::fgetc(trace.get())) != EOF;) text += static_cast<char>(c);
    const std::string symbolCount = std::to_string(symbols.size());
    const std::vector<std::string> lines = {
        "validFile = 1", "==== File Header ====", "randomAccessOrganisation = 0", "noOfPagesKnown = 1",
        "noOfPages = 1", "==== Segments ====", "==== Segment Header ====", "SegmentNumber = 0",
        "SegmentHeaderFlags = 48", "SegmentType = 48", "pageAssociationSizeSet = 0", "referredToSegmentCount = 0",
        "retentionFlags = 0", "noOfBytesInField = 1", "pageAssociation = 1", "dateLength = 19",
        "==== Reading Page Information Dictionary ====", "Bitmap size = 64 x 48", "Resolution = 0 x 0",
        "symbolDictionaryFlags = 0", "Page Striping = 0",
        // The dictionary.
        "SegmentNumber = 1", "SegmentType = 0", "==== Read Segment Symbol Dictionary ====",
        "symbolDictionaryFlags = 17", "noOfExportedSymbols = " + symbolCount, "noOfNewSymbols = " + symbolCount,
        // The text region refers to it.
        "SegmentNumber = 2", "SegmentType = 6", "referredToSegmentCount = 1", "==== Reading Text Region ====",
        "Bitmap size = 64 x 48", "Bitmap location = 0 x 0", "region Segment flags = 0", "text region Segment flags = ",
        "text region segment Huffman flags = ", "noOfSymbolInstances = 2", "noOfReferredToSegments = 1",
        // The halftone.
        "SegmentNumber = 4", "SegmentType = 22", "Halftone region Segment flags = 0", "pattern size = 4, 3",
        // The generic region, placed at (5, 6).
        "SegmentNumber = 5", "SegmentType = 38", "==== Reading Immediate Generic Region ====", "Bitmap size = 8 x 1",
        "Bitmap location = 5 x 6", "region Segment flags = 0", "generic region Segment flags = 1",
        "Bad white code in JBIG2 MMR stream", "SegmentType = 51"};
    std::size_t at = 0;
    for (const std::string& line : lines) {
        const std::size_t found = text.find(line, at);
        ASSERT_NE(found, std::string::npos) << "'" << line << "' after " << at << " in\n" << text;
        at = found + line.size();
    }
}

}  // namespace
