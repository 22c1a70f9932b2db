// The segment stream: file headers, segment headers, the segment loop's dispatch, bitmap
// operations and handing the page back; MMR regions coded by libtiff's T.6 encoder.
#include <gtest/gtest.h>
#include <tiffio.h>

#include <climits>

#include "cad/pdfimport/common/bitmap.h"
#include "cad/pdfimport/common/comerr.h"
#include "cad/pdfimport/common/file_testing.h"
#include "cad/pdfimport/jbig2/jb2encoder_testing.h"
#include "cad/pdfimport/jbig2/wjbig2.h"
#include "platform/threads/test_processor_time.h"

namespace {

int DecodeBytes(const std::vector<unsigned char>& bytes, Cwjbig2* front) {
    return front->Decode(bytes.data(), static_cast<int>(bytes.size()));
}

TEST(Jb2Segments, FileHeaderFlags) {
    std::vector<unsigned char> bad = {0x97, 0x4A, 0x42, 0x32, 0x0D, 0x0A, 0x1A, 0x0A, 0x05, 0, 0, 0, 1};
    Cwjbig2 front;
    EXPECT_EQ(DecodeBytes(bad, &front), -23);
    // Random-access organisation: all headers first, then the data in order.
    Jb2TestBytes page;
    page.U32(8), page.U32(2), page.U32(0), page.U32(0), page.U8(0x04), page.U16(0);
    std::vector<unsigned char> file = {0x97, 0x4A, 0x42, 0x32, 0x0D, 0x0A, 0x1A, 0x0A, 0x00, 0, 0, 0, 1};
    Jb2TestBytes headers;
    headers.U32(0), headers.U8(48), headers.U8(0), headers.U8(1), headers.U32(19);
    headers.U32(1), headers.U8(51), headers.U8(0), headers.U8(1);
    file.insert(file.end(), headers.bytes.begin(), headers.bytes.end());
    file.insert(file.end(), page.bytes.begin(), page.bytes.end());
    ASSERT_EQ(DecodeBytes(file, &front), 0);
    EXPECT_EQ(front.m_decoder.m_randomaccess, 1);
    EXPECT_EQ(front.m_decoder.FindPageInfo(1)->m_pagebitmap->GetPixel(7, 1), 1);
}

struct HeaderCase {
    std::vector<unsigned char> bytes;
    int result;
    int referredCount;
    std::uint32_t lastReferred;
};

TEST(Jb2Segments, SegmentHeaders) {
    const HeaderCase cases[] = {
        // Referred-to count 5: malformed.
        {{0, 0, 0, 1, 38, 0xA0, 1, 0, 0, 0, 0}, -23, 0, 0},
        // The long form: count 9 in 29 bits, two retention bytes, one-byte numbers.
        {{0, 0, 0, 10, 0, 0xE0, 0, 0, 9, 0xFF, 0x03, 1, 2, 3, 4, 5, 6, 7, 8, 9, 1, 0, 0, 0, 0}, 0, 9, 9},
        // Segment 300 refers with two-byte numbers, segment 70000 with four.
        {{0, 0, 0x01, 0x2C, 0, 0x20, 0x9C, 0x40, 1, 0, 0, 0, 0}, 0, 1, 40000},
        {{0, 1, 0x11, 0x70, 0, 0x20, 0, 0, 0x9C, 0x40, 1, 0, 0, 0, 0}, 0, 1, 40000},
        // A header cut short.
        {{0, 0, 0, 1, 38, 0x20}, -23, 0, 0},
        // A long-form count far beyond the bytes that follow.
        {{0, 0, 0, 1, 38, 0xFF, 0xFF, 0xFF, 0xFF}, -23, 0, 0},
    };
    for (const HeaderCase& c : cases) {
        Cwjb2streamreader reader;
        reader.Init(c.bytes.data(), static_cast<int>(c.bytes.size()));
        Cwjb2segheader header;
        EXPECT_EQ(header.ReadSegmentHeader(&reader), c.result);
        if (c.result < 0) continue;
        EXPECT_EQ(header.m_referredcount, c.referredCount);
        EXPECT_EQ(header.m_referred.back(), c.lastReferred);
        EXPECT_EQ(header.m_pageassociation, 1);
        EXPECT_EQ(reader.AtEnd(), 1);
    }
}

TEST(Jb2Segments, LoopEndsAtEndOfFileAndRefusesUnknownTypes) {
    Jb2TestStream stream;
    stream.PageInfo(0, 4, 4);
    stream.Segment(1, 51, {}, 1, {});
    std::vector<unsigned char> bytes = stream.Bytes();
    // Bytes after the end-of-file segment are never read.
    bytes.insert(bytes.end(), {0xDE, 0xAD});
    Cwjbig2 front;
    EXPECT_EQ(DecodeBytes(bytes, &front), 0);
    // A generic refinement region (42) and an extension (62) are not decoded.
    for (int type : {42, 62, 1}) {
        Jb2TestStream other;
        other.PageInfo(0, 4, 4);
        other.Segment(1, type, {}, 1, {1, 2, 3});
        other.End(2);
        EXPECT_EQ(DecodeBytes(other.Bytes(), &front), -23) << type;
    }
    // Tables and profiles are passed over by their length.
    Jb2TestStream tables;
    tables.PageInfo(0, 4, 4);
    tables.Segment(1, 53, {}, 1, {1, 2, 3});
    tables.End(2);
    EXPECT_EQ(DecodeBytes(tables.Bytes(), &front), 0);
}

TEST(Jb2Segments, PageBitmapHandedBack) {
    Jb2TestStream stream;
    stream.PageInfo(0, 10, 3, 0x04);
    stream.End(1);
    Cwjbig2 front;
    ASSERT_EQ(DecodeBytes(stream.Bytes(), &front), 0);
    Cwjb2bmp* page = front.m_decoder.FindPageInfo(1)->m_pagebitmap.get();
    page->SetPixel(0, 0, 0);
    page->SetPixel(9, 2, 0);
    Cwbmp bitmap;
    ASSERT_EQ(front.GetPageBitmap(1, &bitmap), 0);
    EXPECT_EQ(bitmap.GetBitCount(), 1);
    ASSERT_EQ(bitmap.GetBitsSize(), 12u);
    // The top image row is stored last, pixel 0 in the high bit, rows of 4 bytes.
    const unsigned char* bits = bitmap.GetBits();
    EXPECT_EQ(std::vector<unsigned char>(bits, bits + 12),
              (std::vector<unsigned char>{0xFF, 0x80, 0, 0, 0xFF, 0xC0, 0, 0, 0x7F, 0xC0, 0, 0}));
    EXPECT_EQ(front.GetPageBitmap(2, &bitmap), -11);
    EXPECT_EQ(front.GetPageBitmap(1, nullptr), -11);
}

// A stream of one page of w by h pixels with these flags and nothing on it, decoded.
void DecodeEmptyPage(int w, int h, int flags, Cwjbig2* front) {
    Jb2TestStream stream;
    stream.PageInfo(0, w, h, flags);
    stream.End(1);
    ASSERT_EQ(DecodeBytes(stream.Bytes(), front), 0);
}

// Blank rows are stepped over when the page is packed: rows that share a store byte with
// a marked row (13 pixels a row), marks at both ends and far apart all come through.
TEST(Jb2Segments, PackedPageKeepsEveryMarkedRowOfAMostlyBlankPage) {
    Cwjbig2 front;
    DecodeEmptyPage(13, 3000, 0x00, &front);
    Cwjb2bmp* page = front.m_decoder.FindPageInfo(1)->m_pagebitmap.get();
    const int marks[][2] = {{0, 0}, {12, 1}, {0, 2}, {5, 1500}, {12, 1500}, {0, 1501}, {12, 2999}};
    for (const auto& m : marks) page->SetPixel(m[0], m[1], 1);
    Cwbmp bitmap;
    ASSERT_EQ(front.GetPageBitmap(1, &bitmap), 0);
    int set = 0;
    for (int y = 0; y < 3000; ++y)
        for (int x = 0; x < 13; ++x) {
            ASSERT_EQ(static_cast<int>(bitmap.GetPixelTopDown(x, y)), page->GetPixel(x, y)) << x << "," << y;
            set += page->GetPixel(x, y);
        }
    EXPECT_EQ(set, 7);
}

// A page of 1s only is packed as one row copied: 13 pixels, rows of 4 bytes.
TEST(Jb2Segments, PageOfOnesIsPackedWhole) {
    Cwjbig2 front;
    DecodeEmptyPage(13, 5, 0x04, &front);
    Cwbmp bitmap;
    ASSERT_EQ(front.GetPageBitmap(1, &bitmap), 0);
    ASSERT_EQ(bitmap.GetBitsSize(), 20u);
    std::vector<unsigned char> rows;
    for (int y = 0; y < 5; ++y) rows.insert(rows.end(), {0xFF, 0xF8, 0, 0});
    EXPECT_EQ(std::vector<unsigned char>(bitmap.GetBits(), bitmap.GetBits() + 20), rows);
}

// Rows added with the default pixel 1 start inside the last old byte (65 pixels) and end
// inside the last new one (117): exactly their pixels are set, the old ones kept.
TEST(Jb2Segments, ExtendedRowsHoldTheDefaultPixelBitForBit) {
    std::unique_ptr<Cwjb2bmp> bitmap(Cwjb2bmp::Make(13, 5, nullptr, nullptr, nullptr));
    bitmap->SetPixel(3, 4, 1);
    ASSERT_EQ(bitmap->Extend(9, 1), 0);
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 13; ++x)
            EXPECT_EQ(bitmap->GetPixel(x, y), y >= 5 || (x == 3 && y == 4) ? 1 : 0) << x << "," << y;
}

// Sizes from the data are bounded before anything is allocated: a page beyond the largest
// bitmap, a region larger than its page, MMR rows that the data cannot hold.
TEST(Jb2Segments, SizesAreBounded) {
    const short atx[4] = {3, -3, 2, -2}, aty[4] = {-1, -1, -2, -2};
    std::unique_ptr<Cwjb2bmp> small(Cwjb2bmp::Make(4, 4, nullptr, nullptr, nullptr));
    struct Case {
        const char* name;
        int pageWidth, pageHeight;
        int regionWidth, regionHeight;
        bool mmr;
    } cases[] = {
        {"page of 2^31 pixels and more", 0x10000, 0x10000, 4, 4, false},
        {"region wider than the page", 16, 16, 17, 4, false},
        {"region higher than the page", 16, 16, 4, 17, false},
        {"MMR rows beyond the data", 16, 100000, 16, 100000, true},
    };
    for (const Case& c : cases) {
        Jb2TestBytes d;
        Jb2TestRegionInfo(&d, c.regionWidth, c.regionHeight, 0, 0, 0);
        if (c.mmr) {
            d.U8(1);
            d.Append({0xFF, 0xFF, 0x00, 0x10, 0x01});
        } else {
            std::vector<unsigned char> coded = Jb2TestGenericRegion(*small, 0, 0, 0, 0, 0, atx, aty);
            d.Append(std::vector<unsigned char>(coded.begin() + 17, coded.end()));
        }
        Jb2TestStream stream;
        stream.PageInfo(0, c.pageWidth, c.pageHeight);
        stream.Segment(1, 38, {}, 1, d.bytes);
        stream.End(2);
        Cwjbig2 front;
        EXPECT_EQ(DecodeBytes(stream.Bytes(), &front), -23) << c.name;
    }
}

TEST(Jb2Segments, CombinationOperators) {
    // Destination 0011 combined with source 0101 by each operator; 5 changes nothing.
    const char* expected[] = {"0111", "0001", "0110", "1001", "0101", "0011"};
    for (int op = 0; op <= 5; ++op) {
        std::unique_ptr<Cwjb2bmp> page(Cwjb2bmp::Make(4, 1, nullptr, nullptr, nullptr));
        std::unique_ptr<Cwjb2bmp> source(Cwjb2bmp::Make(4, 1, nullptr, nullptr, nullptr));
        page->SetPixel(2, 0, 1), page->SetPixel(3, 0, 1);
        source->SetPixel(1, 0, 1), source->SetPixel(3, 0, 1);
        page->Combine(source.get(), 0, 0, op);
        std::string got;
        for (int x = 0; x < 4; ++x) got += static_cast<char>('0' + page->GetPixel(x, 0));
        EXPECT_EQ(got, expected[op]) << op;
    }
    // Sources placed partly outside the destination touch only what lies inside.
    std::unique_ptr<Cwjb2bmp> page(Cwjb2bmp::Make(4, 4, nullptr, nullptr, nullptr));
    std::unique_ptr<Cwjb2bmp> source(Cwjb2bmp::Make(3, 3, nullptr, nullptr, nullptr));
    source->Fill(1);
    page->Combine(source.get(), -2, 3, 0);
    // Placements at the ends of the int range land nowhere (they once wrapped around).
    for (int far : {INT_MIN, INT_MIN + 1, INT_MAX}) {
        page->Combine(source.get(), far, 0, 4);
        page->Combine(source.get(), 0, far, 4);
    }
    EXPECT_EQ(page->GetPixel(0, 3), 1);
    EXPECT_EQ(page->GetPixel(1, 3), 0);
    EXPECT_EQ(page->GetPixel(0, 2), 0);
}

TEST(Jb2Segments, Flags) {
    Cwjb2textregionflags text;
    text.SetFlags(0x4000 | (3 << 4) | (1 << 6) | (2 << 7) | 1);
    EXPECT_EQ(text.GetFlag(Cwjb2textregionflags::kSOffset), 16 - 32);
    EXPECT_EQ(text.GetFlag(Cwjb2textregionflags::kCorner), 3);
    EXPECT_EQ(text.GetFlag(Cwjb2textregionflags::kTransposed), 1);
    EXPECT_EQ(text.GetFlag(Cwjb2textregionflags::kOperator), 2);
    EXPECT_EQ(text.GetFlag(Cwjb2textregionflags::kHuffman), 1);
    EXPECT_EQ(text.GetFlag(9), -1);
    Cwjb2htoneregionflags halftone;
    halftone.SetFlags(0xA7);
    EXPECT_EQ(halftone.GetFlag(Cwjb2htoneregionflags::kOperator), 2);
    EXPECT_EQ(halftone.GetFlag(Cwjb2htoneregionflags::kDefaultPixel), 1);
    EXPECT_EQ(halftone.GetFlag(Cwjb2htoneregionflags::kTemplate), 3);
}

// The picture coded by libtiff's T.6 encoder (which closes with an end-of-block code) as
// the data of an MMR generic region.
std::vector<unsigned char> G4Data(const Cwjb2bmp& picture) {
    std::string path = TestFolderPath() + "/mmr.tif";
    int w = picture.GetWidth(), h = picture.GetHeight();
    TIFF* out = TIFFOpen(path.c_str(), "w");
    TIFFSetField(out, TIFFTAG_IMAGEWIDTH, w);
    TIFFSetField(out, TIFFTAG_IMAGELENGTH, h);
    TIFFSetField(out, TIFFTAG_BITSPERSAMPLE, 1);
    TIFFSetField(out, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISWHITE);
    TIFFSetField(out, TIFFTAG_ROWSPERSTRIP, h);
    TIFFSetField(out, TIFFTAG_COMPRESSION, COMPRESSION_CCITTFAX4);
    std::vector<unsigned char> line(static_cast<std::size_t>((w + 7) / 8));
    for (int y = 0; y < h; ++y) {
        std::fill(line.begin(), line.end(), 0);
        for (int x = 0; x < w; ++x)
            if (picture.GetPixel(x, y)) line[x >> 3] |= static_cast<unsigned char>(0x80 >> (x & 7));
        TIFFWriteScanline(out, line.data(), static_cast<std::uint32_t>(y), 0);
    }
    TIFFClose(out);
    TIFF* in = TIFFOpen(path.c_str(), "r");
    std::vector<unsigned char> data(static_cast<std::size_t>(TIFFRawStripSize(in, 0)));
    TIFFReadRawStrip(in, 0, data.data(), static_cast<tmsize_t>(data.size()));
    TIFFClose(in);
    return data;
}

// An MMR region takes room for its rows' changing elements by its data, not by its
// width alone: a region of a huge width and no rows, or of one row and a few bytes,
// once made two tables of four bytes a pixel of the width (4.4 GB, 4.5 s).
TEST(Jb2Segments, MmrRegionsTakeRoomByTheirData) {
    struct Case {
        const char* name;
        int width, height;
        std::vector<unsigned char> data;
        int result;
    } cases[] = {
        {"no rows", 0x22000010, 0, {0x00, 0x10, 0x01}, 0},
        {"one row of a few bytes that code no row", 0x20000000, 1, {0x60, 0x00, 0x10, 0x01}, -23},
    };
    for (const Case& c : cases) {
        Jb2TestBytes d;
        Jb2TestRegionInfo(&d, c.width, c.height, 0, 0, 0);
        d.U8(1);
        d.Append(c.data);
        Jb2TestStream stream;
        stream.PageInfo(0, c.width, 1);
        stream.Segment(1, 38, {}, 1, d.bytes);
        stream.End(2);
        const double before = platform::threads::ProcessorSeconds();
        Cwjbig2 front;
        EXPECT_EQ(DecodeBytes(stream.Bytes(), &front), c.result) << c.name;
        EXPECT_LT(platform::threads::ProcessorSeconds() - before, 1.0) << c.name;
    }
}

TEST(Jb2Segments, MmrRegionsMatchTheSourceAndJbig2dec) {
    std::unique_ptr<Cwjb2bmp> picture(Cwjb2bmp::Make(301, 45, nullptr, nullptr, nullptr));
    Jb2TestPicture(picture.get(), 21u);
    std::vector<unsigned char> g4 = G4Data(*picture);
    for (bool unknownLength : {false, true}) {
        Jb2TestBytes d;
        Jb2TestRegionInfo(&d, 301, 45, 0, 0, 0);
        d.U8(1);  // MMR
        d.Append(g4);
        if (unknownLength) d.Append({0, 0, 0, 0, 0, 45});
        Jb2TestStream stream;
        stream.PageInfo(0, 301, 45);
        stream.Segment(1, 38, {}, 1, d.bytes, unknownLength);
        // A second region after it is read from where the first one's data end.
        std::unique_ptr<Cwjb2bmp> small(Cwjb2bmp::Make(8, 8, nullptr, nullptr, nullptr));
        small->Fill(1);
        const short atx[4] = {3, -3, 2, -2}, aty[4] = {-1, -1, -2, -2};
        stream.Segment(2, 38, {}, 1, Jb2TestGenericRegion(*small, 290, 0, 2, 0, 0, atx, aty));
        stream.End(3);
        Cwjbig2 front;
        ASSERT_EQ(DecodeBytes(stream.Bytes(), &front), 0) << unknownLength;
        std::unique_ptr<Cwjb2bmp> expected(Cwjb2bmp::Make(301, 45, nullptr, nullptr, nullptr));
        expected->Combine(picture.get(), 0, 0, 4);
        expected->Combine(small.get(), 290, 0, 2);
        std::vector<std::string> ours = Jb2TestRows(*front.m_decoder.FindPageInfo(1)->m_pagebitmap);
        EXPECT_EQ(ours, Jb2TestRows(*expected)) << unknownLength;
        if (!unknownLength) {
            std::string path = TestFile("mmr.jb2", std::string(stream.Bytes().begin(), stream.Bytes().end()));
            int w = 0, h = 0;
            std::vector<std::string> theirs = Jb2TestJbig2dec(path, &w, &h);
            EXPECT_EQ(ours, theirs);
        }
    }
}

// An MMR collective bitmap that must close with an end-of-block code: a pattern
// dictionary of unknown data length without one fails.
TEST(Jb2Segments, MissingEndOfBlock) {
    std::unique_ptr<Cwjb2bmp> collective(Cwjb2bmp::Make(16, 4, nullptr, nullptr, nullptr));
    Jb2TestPicture(collective.get(), 2u);
    std::vector<unsigned char> g4 = G4Data(*collective);
    for (bool keepEnd : {true, false}) {
        Jb2TestBytes d;
        d.U8(1), d.U8(4), d.U8(4), d.U32(3);
        std::vector<unsigned char> data = g4;
        if (!keepEnd) data.resize(data.size() - 3), data.insert(data.end(), {0xFF, 0xFF, 0xFF});
        d.Append(data);
        Jb2TestStream stream;
        stream.PageInfo(0, 16, 4);
        stream.Segment(1, 16, {}, 1, d.bytes);
        stream.End(2);
        Cwjbig2 front;
        int result = DecodeBytes(stream.Bytes(), &front);
        // A known data length ends the bitmap by its length.
        EXPECT_EQ(result, 0) << keepEnd;
        auto* dictionary = static_cast<Cwjb2patterndicseg*>(front.m_decoder.FindSegment(1));
        ASSERT_NE(dictionary, nullptr);
        ASSERT_EQ(dictionary->m_patterns.GetCount(), 4);
        for (int i = 0; i < 4; ++i)
            for (int y = 0; y < 4; ++y)
                for (int x = 0; x < 4; ++x)
                    EXPECT_EQ(dictionary->m_patterns.Bitmap(i)->GetPixel(x, y), collective->GetPixel(i * 4 + x, y));
    }
    // A halftone region's MMR gray planes must each end with the code.
    Cwjb2streamreader reader;
    std::vector<unsigned char> noEnd(g4.begin(), g4.end() - 3);
    noEnd.insert(noEnd.end(), {0xFF, 0xFF, 0xFF, 0xFF});
    reader.Init(noEnd.data(), static_cast<int>(noEnd.size()));
    Cwjb2mmrdecoder mmr(&reader);
    std::unique_ptr<Cwjb2bmp> plane(Cwjb2bmp::Make(16, 4, nullptr, nullptr, &mmr));
    EXPECT_EQ(plane->DecodeGeneric(1, 0, 0, 0, nullptr, nullptr, nullptr, -1), -23);
    reader.Init(g4.data(), static_cast<int>(g4.size()));
    std::unique_ptr<Cwjb2bmp> again(Cwjb2bmp::Make(16, 4, nullptr, nullptr, &mmr));
    EXPECT_EQ(again->DecodeGeneric(1, 0, 0, 0, nullptr, nullptr, nullptr, -1), 0);
    EXPECT_EQ(reader.GetPosition(), static_cast<int>(g4.size()));
}

}  // namespace
