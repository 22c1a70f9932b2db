// Image XObjects: decode arrays and colour keys on the samples, CCITT images against
// libtiff (through tiff2pdf and hand-made fax streams), JBIG2 images, and JPEG data
// handed on encoded.
#include <gtest/gtest.h>
#include <tiffio.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "cad/pdfimport/common/comerr.h"
#include "cad/pdfimport/jbig2/jb2encoder_testing.h"
#include "cad/pdfimport/pdf/pdfdoc_testing.h"
#include "cad/pdfimport/pdf/pdfxobjimg.h"

namespace {

// Builds a file whose image is object 3. The optional extra text becomes object 4, so dictionaries
// that need a mask or globals refer to "4 0 R". /Length comes from the data's real size, so binary
// data with zero bytes or newlines keep their bounds.
std::string ImagePdf(const std::string& dictionary, const std::string& data, const std::string& extra = "") {
    std::map<int, std::string> objects;
    objects[1] = "<< /Type /Catalog /Pages 2 0 R >>";
    objects[2] = "<< /Type /Pages /Kids [] /Count 0 >>";
    objects[3] = "<< /Type /XObject /Subtype /Image " + dictionary + " /Length " + std::to_string(data.size()) +
                 " >>\nstream\n" + data + "\nendstream";
    if (!extra.empty()) objects[4] = extra;
    return BuildPdf(objects);
}

// Reads and decodes object `number` as an image: 0 or the error.
int ReadImage(Cpdfbase& doc, int number, Cpdfxobjimg* image) {
    // The order counts: the document is placed on the object's value first, then the image is
    // bound to that input, its keys are read, and only then can the filters run, since they depend
    // on those keys. The first negative result ends the chain.
    int result = GotoObjectValue(doc, number);
    if (result < 0) return result;
    image->Bind(doc.GetInput(), &doc);
    result = image->ReadStreamKeys();
    if (result < 0) return result;
    return image->DecodeFilters();
}

// Holds copies of what a test compares, because the document and the image are gone once
// ReadImagePdf returns. An encoding of -1 means the file did not open.
struct Read {
    int result = 0;
    std::string data;
    int encoding = -1;
    std::vector<std::string> keyRows;  // the colour-key bitmap, top row first
};

// Opens the text as a document, decodes object 3 and copies out the results. Samples, encoding and
// key rows are collected even when decoding failed, so a test can also check what an error leaves
// behind.
Read ReadImagePdf(const std::string& pdf, Cpdfxobjimg* keep = nullptr) {
    TestPdfDocument doc(pdf);
    Read out;
    out.result = doc.OpenAll();
    if (out.result < 0) return out;
    Cpdfxobjimg image;
    out.result = ReadImage(doc, 3, &image);
    // The length is passed explicitly because samples may contain zero bytes, at which a plain C
    // string would end.
    if (image.GetData() != nullptr)
        out.data.assign(reinterpret_cast<const char*>(image.GetData()), static_cast<std::size_t>(image.GetLength()));
    out.encoding = image.m_encoding;
    if (image.m_colorkeymask != nullptr) {
        // Rows are read from the top down, so keyRows[0] is the first row of the sample data, and
        // "100" means that only the leftmost pixel is masked.
        for (int y = 0; y < image.m_height; ++y) {
            std::string row;
            for (int x = 0; x < image.m_width; ++x) row += image.m_colorkeymask->GetPixelTopDown(x, y) ? '1' : '0';
            out.keyRows.push_back(row);
        }
    }
    // Only plain values are handed to the caller's image. The sample data and the mask stay with
    // the local image and end with it.
    if (keep != nullptr) {
        keep->m_width = image.m_width;
        keep->m_height = image.m_height;
        keep->m_bitspercomponent = image.m_bitspercomponent;
        keep->m_imagemask = image.m_imagemask;
        keep->m_blackis1 = image.m_blackis1;
        keep->m_maskkind = image.m_maskkind;
        keep->m_damaged = image.m_damaged;
    }
    return out;
}

// The first image XObject of a file, decoded.
int ReadFirstImage(Cpdfbase& doc, Cpdfxobjimg* image) {
    // The tools that write these files choose their own object numbers, so numbers 1 to 31 are
    // tried in turn. Numbers that cannot be reached and objects of another type are skipped; -180
    // tells that no image was found.
    for (int n = 1; n < 32; ++n) {
        if (GotoObjectValue(doc, n) < 0) continue;
        if (doc.GetXObjectType(nullptr) != 1) continue;
        return ReadImage(doc, n, image);
    }
    return -180;
}

// True only when the shell reports exit status 0. A tool that is not installed therefore gives
// false and fails the ASSERT_TRUE around it. Output is discarded.
bool RunCommand(const std::string& command) { return std::system((command + " >/dev/null 2>&1").c_str()) == 0; }

// Takes the values as a list rather than as a literal, so 0x00 can stand anywhere in the data.
std::string Bytes(std::initializer_list<int> values) {
    std::string s;
    for (int v : values) s += static_cast<char>(v);
    return s;
}

TEST(PdfImage, DecodeArraysOnSamples) {
    // Each case gives the image's keys, the raw samples and the samples after /Decode. For 4 bits,
    // 0x1E holds samples 1 and 14, and [1 0] turns them into 14 and 1, or 0xE1. For 2 bit RGB,
    // 0xFC holds 3, 3, 3: the half range gives 1.5, rounded to 2, then 3 and 0, packed as 10 11 00
    // 00, or 0xB0.
    struct Case {
        const char* name;
        std::string dictionary;
        std::string data;
        std::string expected;
    } cases[] = {
        {"1 bit [1 0] inverts every byte", "/Width 8 /Height 2 /BitsPerComponent 1 /ColorSpace /DeviceGray /Decode [1 0]",
         Bytes({0x0F, 0xA5}), Bytes({0xF0, 0x5A})},
        {"8 bit gray [0 1] is left alone", "/Width 2 /Height 1 /BitsPerComponent 8 /ColorSpace /DeviceGray /Decode [0 1]",
         Bytes({0x10, 0xF0}), Bytes({0x10, 0xF0})},
        // Wider samples are scaled to their own range.
        {"8 bit gray [1 0]", "/Width 3 /Height 1 /BitsPerComponent 8 /ColorSpace /DeviceGray /Decode [1 0]",
         Bytes({0x00, 0x40, 0xFF}), Bytes({0xFF, 0xBF, 0x00})},
        {"4 bit gray [1 0]", "/Width 2 /Height 1 /BitsPerComponent 4 /ColorSpace /DeviceGray /Decode [1 0]",
         Bytes({0x1E}), Bytes({0xE1})},
        {"2 bit RGB half range", "/Width 1 /Height 1 /BitsPerComponent 2 /ColorSpace /DeviceRGB /Decode [0 0.5 0 1 1 0]",
         Bytes({0xFC}), Bytes({0xB0})},
        {"16 bit gray [1 0]", "/Width 2 /Height 1 /BitsPerComponent 16 /ColorSpace /DeviceGray /Decode [1 0]",
         Bytes({0x00, 0x01, 0x80, 0x00}), Bytes({0xFF, 0xFE, 0x7F, 0xFF})},
        {"8 bit RGB [1 0] inverts every byte", "/Width 2 /Height 1 /BitsPerComponent 8 /ColorSpace /DeviceRGB /Decode [1 0]",
         Bytes({0x00, 0x10, 0x20, 0x30, 0x40, 0xFF}), Bytes({0xFF, 0xEF, 0xDF, 0xCF, 0xBF, 0x00})},
        {"indexed [1 0] in index units",
         "/Width 2 /Height 1 /BitsPerComponent 8 /ColorSpace [/Indexed /DeviceGray 255 <00>] /Decode [1 0]",
         Bytes({0x00, 0xFF}), Bytes({0x01, 0x00})},
        {"indexed [3 0] in index units",
         "/Width 4 /Height 1 /BitsPerComponent 2 /ColorSpace [/Indexed /DeviceRGB 3 <000000FFFFFF00FF00FF0000>] /Decode [3 0]",
         Bytes({0x1B}), Bytes({0xE4})},
    };
    // Indexed images map onto index numbers instead of the full sample range: with [3 0], 0x1B
    // holds 0, 1, 2, 3 and becomes 3, 2, 1, 0, or 0xE4. With [1 0] at 8 bits, sample 0 becomes 1
    // and sample 255 becomes 0. The 8 bit RGB case gives one pair for three components and still
    // expects every byte inverted.
    for (const Case& c : cases) {
        Read r = ReadImagePdf(ImagePdf(c.dictionary, c.data));
        EXPECT_EQ(r.result, 0) << c.name;
        EXPECT_EQ(r.data, c.expected) << c.name;
    }
}

TEST(PdfImage, ColourKeyMasks) {
    // Three RGB pixels in a row and two rows: a pixel is masked when all three components
    // fall in their ranges.
    std::string data = Bytes({10, 20, 30, 10, 99, 30, 0, 0, 0, 12, 22, 32, 11, 21, 31, 200, 20, 30});
    // Both ends of a range belong to it. In the first row 10,20,30 is masked, while 10,99,30 fails
    // on its second component alone. In the second row 12,22,32 lies on the upper limits and is
    // masked, as is 11,21,31, but 200,20,30 is not.
    Read r = ReadImagePdf(ImagePdf("/Width 3 /Height 2 /BitsPerComponent 8 /ColorSpace /DeviceRGB /Mask [10 12 20 22 30 32]", data));
    EXPECT_EQ(r.result, 0);
    // The key makes a separate bitmap and leaves the samples as they were.
    EXPECT_EQ(r.data, data);
    EXPECT_EQ(r.keyRows, (std::vector<std::string>{"100", "110"}));

    // A key with a decode array of another number of components is reported, not dropped.
    r = ReadImagePdf(ImagePdf("/Width 3 /Height 2 /BitsPerComponent 8 /ColorSpace /DeviceRGB /Mask [10 12 20 22] /Decode [1 0 1 0 1 0]", data));
    // The key has two pairs and the decode array three, so they cannot be matched component by
    // component.
    EXPECT_EQ(r.result, -23);
    EXPECT_TRUE(r.keyRows.empty());

    // A mask that is no array and no stream is malformed.
    r = ReadImagePdf(ImagePdf("/Width 3 /Height 2 /BitsPerComponent 8 /ColorSpace /DeviceRGB /Mask 5", data));
    EXPECT_EQ(r.result, -23);
    // Short sample data.
    r = ReadImagePdf(ImagePdf("/Width 3 /Height 3 /BitsPerComponent 8 /ColorSpace /DeviceRGB /Mask [0 1 0 1 0 1]", data));
    // Three rows of three RGB pixels need 27 bytes and the data have 18.
    EXPECT_EQ(r.result, -23);
}

TEST(PdfImage, MasksAndSubtype) {
    // The stencil is two pixels of one bit each, so a single byte holds its row. It is passed as
    // the extra object, which /Mask names as 4 0 R.
    std::string mask = "<< /Type /XObject /Subtype /Image /Width 2 /Height 1 /ImageMask true /Length 1 >>\nstream\n\x80\nendstream";
    TestPdfDocument doc(ImagePdf("/Width 2 /Height 1 /BitsPerComponent 8 /ColorSpace /DeviceGray /Mask 4 0 R", "ab", mask));
    ASSERT_EQ(doc.OpenAll(), 0);
    Cpdfxobjimg image;
    ASSERT_EQ(ReadImage(doc, 3, &image), 0);
    ASSERT_EQ(image.m_maskkind, kMaskStencil);
    // The mask is an image of its own, reached through the image that names it. It is checked for
    // null before its fields are read.
    ASSERT_NE(image.GetMaskImage(), nullptr);
    EXPECT_EQ(image.GetMaskImage()->m_imagemask, 1);
    EXPECT_EQ(image.GetMaskImage()->m_width, 2);

    // Reading the image and its mask moved the input, so the document is placed on object 3 again
    // before its type is asked for.
    ASSERT_EQ(GotoObjectValue(doc, 3), 0);
    // Starts at -1 so that the 0 expected below can only come from the call.
    int number = -1;
    EXPECT_EQ(doc.GetXObjectType(&number), 1);
    EXPECT_EQ(number, 0);
    // Here the image in object 3 is only filler; the form under test is the extra object 4. Images
    // give type 1 and forms type 2.
    TestPdfDocument form(ImagePdf("/Width 1", "", "<< /Subtype /Form /BBox [0 0 1 1] >>"));
    ASSERT_EQ(form.OpenAll(), 0);
    ASSERT_EQ(GotoObjectValue(form, 4), 0);
    EXPECT_EQ(form.GetXObjectType(nullptr), 2);
}

// JPEG data pass through with their keys; a decode array leaves them alone.
TEST(PdfImage, JpegDataStayEncoded) {
    std::string jpeg = Bytes({0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x10, 'J', 'F', 'I', 'F', 0x00, 0xFF, 0xD9});
    Cpdfxobjimg kept;
    // /Decode [1 0] would invert gray samples, but these bytes are still encoded, and changing
    // them would ruin the JPEG stream. The result must equal the input byte for byte.
    Read r = ReadImagePdf(ImagePdf("/Width 1 /Height 1 /BitsPerComponent 8 /ColorSpace /DeviceGray /Filter /DCTDecode /Decode [1 0]", jpeg), &kept);
    EXPECT_EQ(r.result, 0);
    EXPECT_EQ(r.encoding, kImageJpeg);
    EXPECT_EQ(r.data, jpeg);
    EXPECT_EQ(kept.m_width, 1);
    // The length 8 is needed because the data start with a zero byte; without it the string would
    // be empty.
    const std::string jpx("\x00\x00\x00\x0CjP  ", 8);
    // Neither /BitsPerComponent nor /ColorSpace is given here, and the image must still be
    // accepted.
    r = ReadImagePdf(ImagePdf("/Width 1 /Height 1 /Filter /JPXDecode /Decode [1 0]", jpx));
    EXPECT_EQ(r.result, 0);
    EXPECT_EQ(r.encoding, kImageJpeg2000);
    EXPECT_EQ(r.data, jpx);
}

// JPEG and JPEG 2000 files put into PDF by img2pdf reach the reader's user as the files'
// own bytes, with the image's keys.
TEST(PdfImage, Img2pdfImagesStayEncoded) {
    const std::string folder = TestFolderPath();
    // A binary PPM header for 64 by 32 pixels at 8 bits, followed by 64 * 32 * 3 = 6144 sample
    // bytes. The pattern is computed, so each run encodes the same picture.
    std::string ppm = "P6\n64 32\n255\n";
    for (int i = 0; i < 64 * 32 * 3; ++i) ppm += static_cast<char>((i * 37) % 251);
    const std::string source = TestFile("source.ppm", ppm);
    ASSERT_TRUE(RunCommand("cjpeg -outfile '" + folder + "/image.jpg' '" + source + "'"));
    ASSERT_TRUE(RunCommand("opj_compress -n 2 -i '" + source + "' -o '" + folder + "/image.jp2'"));
    for (const char* name : {"image.jpg", "image.jp2"}) {
        // The PDF takes the image's full name plus ".pdf", so the JPEG and the JPEG 2000 runs do
        // not overwrite each other.
        const std::string file = folder + "/" + name;
        ASSERT_TRUE(RunCommand("img2pdf '" + file + "' -o '" + file + ".pdf'"));
        TestPdfFile doc;
        ASSERT_EQ(doc.OpenAll((file + ".pdf").c_str()), 0) << name;
        Cpdfxobjimg image;
        ASSERT_EQ(ReadFirstImage(doc, &image), 0) << name;
        EXPECT_EQ(image.m_encoding, std::string(name) == "image.jpg" ? kImageJpeg : kImageJpeg2000);
        EXPECT_EQ(image.m_width, 64);
        EXPECT_EQ(image.m_height, 32);
        EXPECT_EQ(image.m_bitspercomponent, 8);
        ASSERT_NE(image.m_colorspace, nullptr);
        EXPECT_EQ(image.m_colorspace->m_kind, 1);
        // Compared with the file on disk rather than with pixels: one re-encoded or trimmed byte
        // would show here.
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(image.GetData()), static_cast<std::size_t>(image.GetLength())),
                  ReadFileBytes(file))
            << name;
    }
}

// A JBIG2 image without globals, and one whose dictionary segment comes from globals.
TEST(PdfImage, Jbig2Images) {
    std::unique_ptr<Cwjb2bmp> picture(Cwjb2bmp::Make(21, 9, nullptr, nullptr, nullptr));
    Jb2TestPicture(picture.get(), 3u);
    // The four coordinate pairs (3,-1), (-3,-1), (2,-2) and (-2,-2) are used for both region
    // segments below, so the split stream codes the picture just as the whole one does.
    const short atx[4] = {3, -3, 2, -2}, aty[4] = {-1, -1, -2, -2};
    Jb2TestStream stream(false);
    stream.PageInfo(1, 21, 9);
    stream.Segment(2, 38, {}, 1, Jb2TestGenericRegion(*picture, 0, 0, 0, 0, 1, atx, aty));
    std::string data(stream.Bytes().begin(), stream.Bytes().end());
    Read r = ReadImagePdf(ImagePdf("/Width 21 /Height 9 /BitsPerComponent 1 /ColorSpace /DeviceGray /Filter /JBIG2Decode", data));
    ASSERT_EQ(r.result, 0);
    EXPECT_EQ(r.encoding, kImageBitmap);
    // A row of 21 bits is padded to 32, which makes 4 bytes, and 9 rows make 36.
    ASSERT_EQ(r.data.size(), 9u * 4);
    // The decoded rows are stored bottom row first: the picture's row 0 lies in the last four
    // bytes, at offset 32. Within a row the leftmost pixel is the highest bit, so x = 10 is bit 5
    // of byte 1.
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 21; ++x)
            EXPECT_EQ((static_cast<unsigned char>(r.data[static_cast<std::size_t>(8 - y) * 4 + x / 8]) >> (7 - x % 8)) & 1,
                      picture->GetPixel(x, y)) << x << "," << y;

    // The page information in the globals, the region in the image's own data.
    Jb2TestStream globals(false);
    globals.PageInfo(1, 21, 9);
    Jb2TestStream own(false);
    own.Segment(2, 38, {}, 1, Jb2TestGenericRegion(*picture, 0, 0, 0, 0, 1, atx, aty));
    std::string g(globals.Bytes().begin(), globals.Bytes().end());
    std::string o(own.Bytes().begin(), own.Bytes().end());
    // The globals go into object 4 as a plain stream, with /Length counted from the bytes. The
    // image's own data have no page information, so they can only be decoded together with object
    // 4.
    Read split = ReadImagePdf(ImagePdf("/Width 21 /Height 9 /BitsPerComponent 1 /Filter /JBIG2Decode /DecodeParms << /JBIG2Globals 4 0 R >>", o,
                                       "<< /Length " + std::to_string(g.size()) + " >>\nstream\n" + g + "\nendstream"));
    EXPECT_EQ(split.result, 0);
    // Moving the page information into the globals must not change a single sample.
    EXPECT_EQ(split.data, r.data);

    // A page of more pixels than the image declares is refused before it is made: one
    // row short, and a page of 2^31 pixels from a few bytes.
    EXPECT_EQ(ReadImagePdf(ImagePdf("/Width 21 /Height 8 /BitsPerComponent 1 /Filter /JBIG2Decode", data)).result, -23);
    Jb2TestStream huge(false);
    // 65536 * 32768 is 2^31, one more than a signed 32-bit integer can hold, so the size check
    // must not be done in that type.
    huge.PageInfo(1, 65536, 32768);
    std::string hugeData(huge.Bytes().begin(), huge.Bytes().end());
    EXPECT_EQ(ReadImagePdf(ImagePdf("/Width 21 /Height 9 /BitsPerComponent 1 /Filter /JBIG2Decode", hugeData)).result, -23);

    // Data cut inside the region end with the decoder's error, never a crash (a cut
    // between two segments leaves a stream that is whole as far as it goes).
    const std::size_t pageEnd = 11 + 19;
    // The page segment takes 11 bytes of header and 19 of data, so the cuts start at 31 bytes, one
    // byte into the region segment, and go on to one byte short of the whole. ImagePdf writes the
    // shortened length, so the PDF itself stays consistent.
    for (std::size_t n = pageEnd + 1; n < data.size(); ++n) {
        Read cut = ReadImagePdf(ImagePdf("/Width 21 /Height 9 /BitsPerComponent 1 /Filter /JBIG2Decode", data.substr(0, n)));
        EXPECT_LT(cut.result, 0) << n;
    }
}

// ---- CCITT images ----

// A picture with runs of many lengths, one byte per pixel, 1 black.
std::vector<unsigned char> FaxPicture(int w, int h) {
    // Row y has stripes of 1 + y % 13 pixels, one black to two white: row 0 has runs of 1 and 2,
    // row 12 runs of 13 and 26. Rows with y % 4 == 1 drop the stripes, so row 5 is all white. The
    // first five rows are black to the right of column 60, which adds long black runs.
    std::vector<unsigned char> p(static_cast<std::size_t>(w) * h, 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            p[static_cast<std::size_t>(y) * w + x] = ((x / (1 + y % 13)) % 3 == 0 && y % 4 != 1) || (x > 60 && y < 5);
    return p;
}

// Writes the picture as a TIFF: black pixels are the 1 samples of a min-is-white image
// and the 0 samples of a min-is-black one.
void WriteTiff(const std::string& path, const std::vector<unsigned char>& picture, int w, int h, int compression,
               std::uint32_t options, int photometric) {
    TIFF* out = TIFFOpen(path.c_str(), "w");
    TIFFSetField(out, TIFFTAG_IMAGEWIDTH, w);
    TIFFSetField(out, TIFFTAG_IMAGELENGTH, h);
    TIFFSetField(out, TIFFTAG_BITSPERSAMPLE, 1);
    TIFFSetField(out, TIFFTAG_SAMPLESPERPIXEL, 1);
    TIFFSetField(out, TIFFTAG_PHOTOMETRIC, photometric);
    // The whole picture goes into one strip, because the tests that need the raw coded bytes read
    // strip 0 alone.
    TIFFSetField(out, TIFFTAG_ROWSPERSTRIP, h);
    TIFFSetField(out, TIFFTAG_XRESOLUTION, 200.0);
    TIFFSetField(out, TIFFTAG_YRESOLUTION, 200.0);
    TIFFSetField(out, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
    TIFFSetField(out, TIFFTAG_COMPRESSION, compression);
    // This tag belongs to the Group 3 codec, so it can be set only after the compression has been
    // chosen.
    if (compression == COMPRESSION_CCITTFAX3) TIFFSetField(out, TIFFTAG_GROUP3OPTIONS, options);
    std::vector<unsigned char> line(static_cast<std::size_t>((w + 7) / 8));
    for (int y = 0; y < h; ++y) {
        // The line is cleared for each row because the loop below only sets bits. The padding bits
        // after the last pixel stay 0.
        std::fill(line.begin(), line.end(), 0);
        for (int x = 0; x < w; ++x) {
            int black = picture[static_cast<std::size_t>(y) * w + x];
            // A black pixel is written as 1 in a min-is-white image and as 0 in a min-is-black
            // one, so both files show the same picture.
            int bit = photometric == PHOTOMETRIC_MINISWHITE ? black : 1 - black;
            if (bit) line[x >> 3] |= static_cast<unsigned char>(0x80 >> (x & 7));
        }
        TIFFWriteScanline(out, line.data(), static_cast<std::uint32_t>(y), 0);
    }
    TIFFClose(out);
}

// What libtiff reads from a TIFF, as black (1) and white (0) pixels.
std::vector<unsigned char> TiffBlack(const std::string& path, int* w, int* h) {
    std::vector<unsigned char> black;
    TIFF* in = TIFFOpen(path.c_str(), "r");
    if (in == nullptr) return black;
    // TIFFGetField stores through untyped arguments, so these variables must have exactly the
    // widths libtiff writes: 32 bits for the sizes and 16 for the photometric tag.
    std::uint32_t width = 0, height = 0;
    std::uint16_t photometric = 0;
    TIFFGetField(in, TIFFTAG_IMAGEWIDTH, &width);
    TIFFGetField(in, TIFFTAG_IMAGELENGTH, &height);
    TIFFGetField(in, TIFFTAG_PHOTOMETRIC, &photometric);
    *w = static_cast<int>(width);
    *h = static_cast<int>(height);
    std::vector<unsigned char> line(static_cast<std::size_t>(TIFFScanlineSize(in)));
    for (std::uint32_t y = 0; y < height; ++y) {
        TIFFReadScanline(in, line.data(), y, 0);
        for (std::uint32_t x = 0; x < width; ++x) {
            int bit = (line[x >> 3] >> (7 - (x & 7))) & 1;
            // The file's own photometric tag decides which sample is black, so results from both
            // senses can be compared directly.
            black.push_back(static_cast<unsigned char>(photometric == PHOTOMETRIC_MINISWHITE ? bit : 1 - bit));
        }
    }
    TIFFClose(in);
    return black;
}

// An image's decoded bitmap as a gray image shows it: a 0 sample is black.
std::vector<unsigned char> PdfBlack(const Cpdfxobjimg& image) {
    std::vector<unsigned char> black;
    // Rows are padded to whole 32-bit words: a width of 203 gives 234 / 32 = 7 words, or 28 bytes.
    int stride = (image.m_width + 31) / 32 * 4;
    for (int y = 0; y < image.m_height; ++y) {
        // The bitmap is stored bottom row first, so the top row is the last one in memory. The
        // result runs from the top down, like that of TiffBlack.
        const unsigned char* row = image.GetData() + static_cast<std::size_t>(image.m_height - 1 - y) * stride;
        for (int x = 0; x < image.m_width; ++x) black.push_back(static_cast<unsigned char>(1 - ((row[x >> 3] >> (7 - (x & 7))) & 1)));
    }
    return black;
}

// Files of fax2tiff and tiffcp, in both photometric senses, through tiff2pdf: the image
// shows what libtiff reads from the source TIFF.
TEST(PdfImage, CcittImagesOfTiff2pdf) {
    // 203 is not a multiple of 8, so each row ends inside a byte and a mistake in the padding
    // would show.
    const int w = 203, h = 37;
    std::vector<unsigned char> picture = FaxPicture(w, h);
    const std::string folder = TestFolderPath();
    for (int photometric : {PHOTOMETRIC_MINISWHITE, PHOTOMETRIC_MINISBLACK}) {
        const std::string source = folder + "/source.tif";
        WriteTiff(source, picture, w, h, COMPRESSION_NONE, 0, photometric);
        std::vector<std::string> made;
        for (const char* codec : {"g3:1d", "g3:2d", "g4"}) {
            std::string name(codec);
            // The codec name becomes part of a file name, where a colon is better avoided.
            std::replace(name.begin(), name.end(), ':', '_');
            std::string out = folder + "/" + name + ".tif";
            ASSERT_TRUE(RunCommand("tiffcp -c " + std::string(codec) + " '" + source + "' '" + out + "'")) << codec;
            made.push_back(out);
        }
        // fax2tiff reads the raw coded rows of a T.4 file.
        const std::string g3 = folder + "/raw.tif";
        // The raw rows are made min-is-white in both passes, since fax2tiff gets only coded runs
        // and no photometric tag.
        WriteTiff(g3, picture, w, h, COMPRESSION_CCITTFAX3, 0, PHOTOMETRIC_MINISWHITE);
        TIFF* in = TIFFOpen(g3.c_str(), "r");
        std::vector<unsigned char> raw(static_cast<std::size_t>(TIFFRawStripSize(in, 0)));
        // Reads the strip as stored, without decoding it.
        TIFFReadRawStrip(in, 0, raw.data(), static_cast<tmsize_t>(raw.size()));
        TIFFClose(in);
        const std::string rawPath = TestFile("rows.g3", std::string(raw.begin(), raw.end()));
        const std::string faxed = folder + "/fax2tiff.tif";
        // Raw fax rows carry neither their width nor their bit order, so both are given: -X sets
        // the width and -M says that the highest bit comes first.
        ASSERT_TRUE(RunCommand("fax2tiff -M -X " + std::to_string(w) + " -o '" + faxed + "' '" + rawPath + "'"));
        if (photometric == PHOTOMETRIC_MINISBLACK) {
            // Tag 262 is the photometric tag and 1 is min-is-black. Only the tag changes, so this
            // file now shows the inverse of the picture.
            ASSERT_TRUE(RunCommand("tiffset -s 262 1 '" + faxed + "'"));
        }
        made.push_back(faxed);

        for (const std::string& tiff : made) {
            int tw = 0, th = 0;
            // The expected pixels are read from the very file that is converted, not taken from
            // the picture, because the retagged fax2tiff file is inverted on purpose. A wrong
            // height would show as a vector of another length.
            std::vector<unsigned char> expected = TiffBlack(tiff, &tw, &th);
            ASSERT_EQ(tw, w) << tiff;
            const std::string pdf = tiff + ".pdf";
            ASSERT_TRUE(RunCommand("tiff2pdf -o '" + pdf + "' '" + tiff + "'")) << tiff;
            TestPdfFile doc;
            ASSERT_EQ(doc.OpenAll(pdf.c_str()), 0) << pdf;
            Cpdfxobjimg image;
            ASSERT_EQ(ReadFirstImage(doc, &image), 0) << pdf;
            EXPECT_EQ(image.m_encoding, kImageBitmap);
            EXPECT_EQ(image.m_blackis1, photometric == PHOTOMETRIC_MINISBLACK ? 1 : 0) << pdf;
            EXPECT_EQ(PdfBlack(image), expected) << pdf;
        }
    }
}

// Hand-made T.4 streams with and without byte-aligned rows and end-of-line codes, and
// without /Columns (the width stands in).
TEST(PdfImage, CcittParameters) {
    const int w = 77, h = 19;
    std::vector<unsigned char> picture = FaxPicture(w, h);
    // Pairs the options libtiff codes with and the /DecodeParms that describe them. A /K of 0
    // means one-dimensional rows and a positive one mixed rows. The third case says /Rows 3 for an
    // image of height 19, and all 19 rows are still expected.
    struct Case {
        std::uint32_t options;
        const char* parms;
    } cases[] = {
        {0, "/K 0 /EndOfLine true"},
        {GROUP3OPT_FILLBITS, "/K 0 /EncodedByteAlign true"},
        {GROUP3OPT_2DENCODING, "/K 4 /Columns 77 /Rows 3"},
        {GROUP3OPT_2DENCODING | GROUP3OPT_FILLBITS, "/K 4 /EncodedByteAlign true /EndOfLine true"},
    };
    for (const Case& c : cases) {
        const std::string path = TestFolderPath() + "/parms.tif";
        WriteTiff(path, picture, w, h, COMPRESSION_CCITTFAX3, c.options, PHOTOMETRIC_MINISWHITE);
        TIFF* in = TIFFOpen(path.c_str(), "r");
        std::string raw(static_cast<std::size_t>(TIFFRawStripSize(in, 0)), '\0');
        TIFFReadRawStrip(in, 0, raw.data(), static_cast<tmsize_t>(raw.size()));
        TIFFClose(in);
        // The same coded bytes are read in both polarities; only the meaning of the decoded
        // samples may change.
        for (const char* polarity : {"", " /BlackIs1 true"}) {
            TestPdfDocument doc(ImagePdf(std::string("/Width 77 /Height 19 /BitsPerComponent 1 /ColorSpace /DeviceGray /Filter /CCITTFaxDecode /DecodeParms << ") +
                                             c.parms + polarity + " >>",
                                         raw));
            ASSERT_EQ(doc.OpenAll(), 0);
            Cpdfxobjimg image;
            ASSERT_EQ(ReadImage(doc, 3, &image), 0) << c.parms;
            std::vector<unsigned char> shown = PdfBlack(image);
            // With /BlackIs1 the 1 samples are the black pixels.
            if (*polarity) {
                // PdfBlack takes a 0 sample as black, so its answer is turned round before it is
                // compared with the picture.
                for (auto& v : shown) v = static_cast<unsigned char>(1 - v);
            }
            EXPECT_EQ(shown, picture) << c.parms << polarity;
        }
    }
    // Data that are no fax coding: the uncompress error, the data left as they were.
    TestPdfDocument doc(ImagePdf("/Width 77 /Height 19 /Filter /CCITTFaxDecode /DecodeParms << /K -1 >>", std::string(40, '\0')));
    ASSERT_EQ(doc.OpenAll(), 0);
    Cpdfxobjimg image;
    EXPECT_EQ(ReadImage(doc, 3, &image), -9999);
}

}  // namespace
