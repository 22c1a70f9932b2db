// Generic, refinement, text and halftone regions made by the test encoder: each page is
// compared with the picture encoded and with jbig2dec's decoding of the same file.
#include <gtest/gtest.h>

#include "cad/pdfimport/common/comerr.h"
#include "cad/pdfimport/common/file_testing.h"
#include "cad/pdfimport/jbig2/jb2encoder_testing.h"
#include "cad/pdfimport/jbig2/wjbig2.h"

namespace {

const short kNominalAtx[4] = {3, -3, 2, -2};
const short kNominalAty[4] = {-1, -1, -2, -2};

std::unique_ptr<Cwjb2bmp> Picture(int w, int h, unsigned seed) {
    std::unique_ptr<Cwjb2bmp> b(Cwjb2bmp::Make(w, h, nullptr, nullptr, nullptr));
    Jb2TestPicture(b.get(), seed);
    return b;
}

// Decodes the stream, checks it against jbig2dec and gives page 1's rows.
std::vector<std::string> DecodeChecked(const std::vector<unsigned char>& bytes, const std::string& name) {
    Cwjbig2 front;
    int result = front.Decode(bytes.data(), static_cast<int>(bytes.size()));
    EXPECT_EQ(result, 0) << name;
    Cwjb2pageinfoseg* page = front.m_decoder.FindPageInfo(1);
    if (result != 0 || page == nullptr || page->m_pagebitmap == nullptr) return {};
    std::vector<std::string> ours = Jb2TestRows(*page->m_pagebitmap);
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

}  // namespace
