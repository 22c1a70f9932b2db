/*
 * Builds small PDFs in memory and checks what the image reading makes of them. Extraction indexes
 * a few objects and calls ExtractPDFImages directly, so its tests look at the entries and decode
 * the PNG, JPEG and TIFF files these name. LoadPictures instead takes a whole page through DoLoad,
 * then collects the picture records and the files left in a temporary folder of its own. Most
 * tests run over a table of cases, with SCOPED_TRACE naming the one that fails.
 */
#include <gtest/gtest.h>
#include <tiffio.h>
#include <zlib.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "cad/converters/pdf/wendle.h"
#include "cad/converters/pdf/wendle_testing.h"
#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/image/qo_picture.h"
#include "cad/kernel/util/path_util.h"
#include "platform/files/files.h"
#include "platform/imaging/codecs.h"

namespace {

namespace fs = std::filesystem;
using wendle::testing::PdfBuilder;

// Millimetres per PDF point, 1/72 inch: a side of 100 points is about 35.28 in the drawing.
constexpr double kMm = 25.4 / 72;

std::string Deflate(const std::string& raw) {
    // compressBound gives the largest possible result; compress then sets size to the real length,
    // and the string is cut to it. The zlib format it writes is what /FlateDecode stands for.
    uLongf size = compressBound(static_cast<uLong>(raw.size()));
    std::string out(size, '\0');
    compress(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(raw.data()),
             static_cast<uLong>(raw.size()));
    out.resize(size);
    return out;
}

// The fax-coded strip of a one-bit picture whose every row is `row`.
std::string FaxData(int width, int height, const std::vector<unsigned char>& row, int compression) {
    const std::string path = ::testing::TempDir() + "fax_source.tif";
    TIFF* tif = TIFFOpen(path.c_str(), "w");
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, width);
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, height);
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 1);
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 1);
    TIFFSetField(tif, TIFFTAG_COMPRESSION, compression);
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISWHITE);
    TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, height);
    // TIFFWriteScanline takes a pointer to non-const data, so it gets a copy of the row.
    std::vector<unsigned char> copy = row;
    for (int y = 0; y < height; ++y) TIFFWriteScanline(tif, copy.data(), static_cast<std::uint32_t>(y), 0);
    // Closing writes out the strip and the directory, which have to be in the file before it can
    // be opened for reading.
    TIFFClose(tif);
    tif = TIFFOpen(path.c_str(), "r");
    std::string strip(static_cast<std::size_t>(TIFFRawStripSize(tif, 0)), '\0');
    // The raw read returns the coded bytes undecoded, which is just what a PDF fax stream holds.
    // The rest of the TIFF is not needed, so the file goes.
    TIFFReadRawStrip(tif, 0, strip.data(), static_cast<tmsize_t>(strip.size()));
    TIFFClose(tif);
    fs::remove(path);
    return strip;
}

// The RGB of each pixel of a decoded picture, rows from the top of the picture.
std::vector<std::vector<std::uint32_t>> Pixels(const std::string& path) {
    platform::imaging::RasterImage image;
    std::vector<std::vector<std::uint32_t>> rows;
    // An undecodable file gives no rows, which then fails the comparison with the expected pixels.
    if (platform::imaging::DecodePng(path, &image) != platform::imaging::kCodecOk) return rows;
    const platform::imaging::DibView view{&image.header, image.colours.data(), image.bits.data()};
    const int w = image.header.biWidth;
    // The decoded bitmap is stored bottom-up, so its last row is the top of the picture.
    for (int r = image.header.biHeight - 1; r >= 0; --r) {
        std::vector<std::uint8_t> rgb(static_cast<std::size_t>(w) * 3);
        platform::imaging::DibRowToRgb(view, r, rgb.data());
        std::vector<std::uint32_t> row;
        for (int x = 0; x < w; ++x)
            row.push_back((static_cast<std::uint32_t>(rgb[x * 3]) << 16) | (rgb[x * 3 + 1] << 8) | rgb[x * 3 + 2]);
        rows.push_back(row);
    }
    return rows;
}

// A reader with a few indexed objects and no page. pdf is declared last and would be destroyed
// before the reader, so the destructor calls ReleasePDFFile itself while the text still exists.
struct Extraction {
    explicit Extraction(const std::string& objects) : pdf("%PDF-1.5\n" + objects) {
        w.m_pReadFig = &f.fig;
        // With 0 the reader leaves the extracted files in place, so the destructor deletes them
        // and then the empty folder.
        w.EmbedPic = 0;
        w.IndexPDFData(pdf.data(), pdf.size());
    }
    ~Extraction() {
        for (const _PDFIMAGEINFO& e : w.m_PageImages)
            if (!e.FileName.empty()) fs::remove(e.FileName);
        if (!w.m_strImageFolder.empty()) fs::remove(w.m_strImageFolder);
        w.m_PageImages.clear();
        w.ReleasePDFFile();
    }
    // Extracts one resource "/Im1" naming object 5.
    const _PDFIMAGEINFO* Run() {
        std::vector<_PDFLABELTOOBJNO> list(1);
        // The name is allocated with new[] and not deleted here, as the whole list is handed to
        // ClearLabelList. The entry's Label stays usable after that.
        list[0].Name = new char[5]{'/', 'I', 'm', '1', 0};
        list[0].ObjNo = 5;
        w.ExtractPDFImages(list);
        CQoWendle::ClearLabelList(list);
        // The pointer leads into m_PageImages, so it is good only as long as this Extraction
        // lives.
        return w.m_PageImages.empty() ? nullptr : &w.m_PageImages[0];
    }
    wendle::testing::Figure f;
    CQoWendle w;
    std::string pdf;
};

std::string Image(const std::string& dict, const std::string& data) {
    return PdfBuilder().Stream(5, "/Type /XObject /Subtype /Image " + dict, data);
}

TEST(WendleReadImages, PixelImagesBecomePngFiles) {
    const std::uint32_t kRed = 0xFF0000, kGreen = 0x00FF00, kBlue = 0x0000FF, kWhite = 0xFFFFFF, kBlack = 0;
    // The lengths are given because the data holds zero bytes, at which a plain literal would end.
    const std::string rgb = std::string("\xFF\x00\x00\x00\xFF\x00", 6) + std::string("\x00\x00\xFF\xFF\xFF\xFF", 6);
    // Object 9 holds two palette entries, blue and yellow; only the "indexed lookup stream" case
    // refers to it.
    const std::string lookup = PdfBuilder().Stream(9, "", std::string("\x00\x00\xFF\xFF\xFF\x00", 6));
    // bitCount is the depth of the written file, so the two-bit case expects 4. Its second row is
    // 0xC9 with filter Up below 0x1B, which gives 0xE4: the indices 3, 2, 1, 0. In "indexed hex"
    // the indices 0x07 and 0xC8 lie beyond the two given colours and come out white.
    struct Case {
        const char* name;
        std::string objects;
        int bitCount;
        int height;
        std::vector<std::vector<std::uint32_t>> pixels;  // from the top row of the picture
    } cases[] = {
        // The first data row is the top of the picture: the file's rows run bottom-up.
        {"rgb flate", Image("/Width 2 /Height 2 /BitsPerComponent 8 /ColorSpace /DeviceRGB /Filter /FlateDecode", Deflate(rgb)),
         24, 2, {{kRed, kGreen}, {kBlue, kWhite}}},
        // Four components become red, green and blue.
        {"cmyk", Image("/Width 2 /Height 1 /BitsPerComponent 8 /ColorSpace /DeviceCMYK",
                       std::string("\x00\xFF\xFF\x00\x00\x00\x00\xFF", 8)),
         24, 1, {{kRed, kBlack}}},
        {"rgb unfiltered", Image("/Width 2 /Height 2 /BitsPerComponent 8 /ColorSpace /DeviceRGB", rgb), 24, 2,
         {{kRed, kGreen}, {kBlue, kWhite}}},
        // A one-bit grey image gets black and white.
        {"gray 1 bit", Image("/Width 8 /Height 2 /BitsPerComponent 1 /ColorSpace /DeviceGray", "\x0F\xF0"), 1, 2,
         {{kBlack, kBlack, kBlack, kBlack, kWhite, kWhite, kWhite, kWhite},
          {kWhite, kWhite, kWhite, kWhite, kBlack, kBlack, kBlack, kBlack}}},
        // Two palette entries at 8 bits: the others are white.
        {"indexed hex", Image("/Width 3 /Height 2 /BitsPerComponent 8 /ColorSpace [/Indexed /DeviceRGB 1 <FF0000 00FF00>]",
                              std::string("\x00\x01\x07\xC8\x01\x00", 6)),
         8, 2, {{kRed, kGreen, kWhite}, {kWhite, kGreen, kRed}}},
        {"indexed lookup stream", Image("/Width 2 /Height 1 /BitsPerComponent 8 /ColorSpace [/Indexed /DeviceRGB 1 9 0 R]",
                                        std::string("\x01\x00\x00\x01", 4)) + lookup,
         8, 2, {{0xFFFF00, kBlue}, {kBlue, 0xFFFF00}}},  // height 1: the rows the data holds
        // Two bits per pixel behind PNG predictors (row filters None, then Up).
        {"indexed 2 bit, predicted",
         Image("/Width 4 /Height 2 /BitsPerComponent 2 /ColorSpace [/Indexed /DeviceRGB 3 <FF0000 00FF00 0000FF FFFFFF>] "
               "/Filter /FlateDecode /DecodeParms <</Predictor 15 /Colors 1 /BitsPerComponent 2 /Columns 4>>",
               Deflate(std::string("\x00\x1B\x02\xC9", 4))),
         4, 2, {{kRed, kGreen, kBlue, kWhite}, {kWhite, kBlue, kGreen, kRed}}},
        {"gray 8 bit", Image("/Width 2 /Height 1 /BitsPerComponent 8 /ColorSpace /DeviceGray /Filter /FlateDecode",
                             Deflate(std::string("\x00\x80", 2))),
         8, 1, {{kBlack, 0x808080}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Extraction x(c.objects);
        const _PDFIMAGEINFO* e = x.Run();
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->BitCount, c.bitCount);
        EXPECT_EQ(e->Height, c.height);
        EXPECT_EQ(e->Label, "/Im1");
        // The leading "/" of the label is dropped and the object number is padded to four digits.
        EXPECT_NE(e->FileName.find("$$PDF_Im1_0005.png"), std::string::npos) << e->FileName;
        EXPECT_EQ(Pixels(e->FileName), c.pixels);
    }
}

// The written file must equal the encoded JPEG byte for byte, without the junk put before it. With
// 300 bytes in front the marker lies outside the first 256 bytes and no entry is made.
TEST(WendleReadImages, JpegDataIsWrittenFromItsStartMarker) {
    platform::imaging::RasterImage src;
    src.header.biSize = 40;
    src.header.biWidth = 2;
    src.header.biHeight = 2;
    src.header.biPlanes = 1;
    src.header.biBitCount = 24;
    // Two rows of two 24-bit pixels: 6 bytes each, padded to 8, make 16.
    src.bits.assign(16, 0x80);
    std::string jpeg;
    std::string message;
    ASSERT_EQ(platform::imaging::EncodeJpegMemory({&src.header, nullptr, src.bits.data()}, 90, &jpeg, &message), 0);
    const std::string dict = "/Width 2 /Height 2 /BitsPerComponent 8 /ColorSpace /DeviceRGB /Filter ";
    struct Case {
        const char* name;
        std::string objects;
        bool written;
    } cases[] = {
        {"DCT after junk", Image(dict + "/DCTDecode", "junk" + jpeg), true},
        {"Flate over DCT", Image(dict + "[/FlateDecode /DCTDecode]", Deflate("xy" + jpeg)), true},
        {"marker too late", Image(dict + "/DCTDecode", std::string(300, 'j') + jpeg), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Extraction x(c.objects);
        const _PDFIMAGEINFO* e = x.Run();
        // Compares presence with expectation, so it also fails when a file appears that should
        // not.
        ASSERT_EQ(e != nullptr, c.written);
        if (e == nullptr) continue;
        EXPECT_EQ(e->BitCount, 24);
        EXPECT_EQ(e->FileName.substr(e->FileName.size() - 4), ".jpg");
        std::ifstream in(e->FileName, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(bytes, jpeg);
    }
}

// Each case drops out at a different point: 4 by 4 RGB needs 48 bytes and has 3, the LZW and
// ASCII85 filters have no branch, RGB is written only at eight bits per component, fax data needs
// one bit, and a missing size counts as zero.
TEST(WendleReadImages, WhatGivesNoFile) {
    struct Case {
        const char* name;
        std::string objects;
    } cases[] = {
        {"too little data", Image("/Width 4 /Height 4 /BitsPerComponent 8 /ColorSpace /DeviceRGB", "abc")},
        {"LZW", Image("/Width 1 /Height 1 /BitsPerComponent 8 /ColorSpace /DeviceRGB /Filter /LZWDecode", "abc")},
        {"ASCII85", Image("/Width 1 /Height 1 /BitsPerComponent 8 /ColorSpace /DeviceRGB /Filter /ASCII85Decode", "abc~>")},
        {"4-bit RGB", Image("/Width 2 /Height 2 /BitsPerComponent 4 /ColorSpace /DeviceRGB", std::string(12, 'a'))},
        {"broken Flate", Image("/Width 1 /Height 1 /BitsPerComponent 8 /ColorSpace /DeviceRGB /Filter /FlateDecode", "xxxxxx")},
        {"fax of 8 bits", Image("/Width 8 /Height 8 /BitsPerComponent 8 /Filter /CCITTFaxDecode", std::string(64, 'a'))},
        {"no size", Image("/BitsPerComponent 8 /ColorSpace /DeviceRGB", "abc")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Extraction x(c.objects);
        EXPECT_EQ(x.Run(), nullptr);
        // The case without a size drops out before the folder is made, so the path may be empty.
        // Where there is a folder, the failed image must have left nothing in it.
        if (!x.w.m_strImageFolder.empty()) {
            EXPECT_TRUE(fs::is_empty(platform::files::NativePath(x.w.m_strImageFolder)));
        }
    }
    // A form gets an entry without a file.
    Extraction form(PdfBuilder().Stream(5, "/Type /XObject /Subtype /Form /BBox [0 0 1 1]", "0 0 m 1 1 l S"));
    const _PDFIMAGEINFO* e = form.Run();
    ASSERT_NE(e, nullptr);
    EXPECT_TRUE(e->FileName.empty());
    EXPECT_EQ(e->ObjNo, 5);
}

// Six fill bytes in each row of 8 make 192 zero bytes over the rows 32 to 63, above the limit of
// 80, so with fill 0x00 and the check on the tag becomes 0. With fill 0xFF there are none, and a
// given /BlackIs1 decides alone.
TEST(WendleReadImages, FaxImagesBecomeTiffFilesByTheirCoding) {
    const int width = 64, height = 200;
    struct Case {
        const char* name;
        int k;
        const char* blackIs1;  // the entry, or empty
        unsigned char fill;    // of six of the eight bytes of every row
        int checkOption;
        int compression;
        int photometric;
    } cases[] = {
        // Mostly zero bytes in rows 32 to 63 and no /BlackIs1: taken as inverted.
        {"G4 zeros, check on", -1, "", 0x00, 1, COMPRESSION_CCITTFAX4, 0},
        {"G4 zeros, check off", -1, "", 0x00, 0, COMPRESSION_CCITTFAX4, 1},
        {"G4 ones, check on", -1, "", 0xFF, 1, COMPRESSION_CCITTFAX4, 1},
        {"G4 BlackIs1 true", -1, " /BlackIs1 true", 0xFF, 1, COMPRESSION_CCITTFAX4, 0},
        {"G4 BlackIs1 false", -1, " /BlackIs1 false", 0x00, 1, COMPRESSION_CCITTFAX4, 1},
        // /K 0 is one-dimensional Group 3 coding.
        {"G3 zeros, check on", 0, "", 0x00, 1, COMPRESSION_CCITTFAX3, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<unsigned char> row = {c.fill, c.fill, c.fill, 0x55, 0xAA, c.fill, c.fill, c.fill};
        const std::string data = FaxData(width, height, row, c.compression);
        // k goes into /K, and blackIs1 brings its own leading space or is empty, which leaves the
        // entry out.
        const std::string parms = "/DecodeParms <</K " + std::to_string(c.k) + " /Columns 64" + c.blackIs1 + ">>";
        Extraction x(Image("/Width 64 /Height 200 /BitsPerComponent 1 /ColorSpace /DeviceGray /Filter /CCITTFaxDecode " + parms, data));
        x.w.ReadTIFFBlackWhite = c.checkOption;
        const _PDFIMAGEINFO* e = x.Run();
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->BitCount, 1);
        TIFF* tif = TIFFOpen(platform::files::NativePath(e->FileName).c_str(), "r");
        ASSERT_NE(tif, nullptr);
        // 9 is neither of the expected values, so a file without the tag cannot pass for
        // photometric 0.
        std::uint16_t compression = 0, photometric = 9;
        std::uint32_t w = 0, h = 0;
        TIFFGetField(tif, TIFFTAG_COMPRESSION, &compression);
        TIFFGetField(tif, TIFFTAG_PHOTOMETRIC, &photometric);
        TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &w);
        TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &h);
        // The coded data decodes as written.
        std::vector<unsigned char> line(8);
        int decoded = 1;
        // Stops at the first row that fails. After a full pass line holds the last row, and since
        // all rows are alike it must equal the source row.
        for (std::uint32_t row = 0; row < h && decoded == 1; ++row) decoded = TIFFReadScanline(tif, line.data(), row, 0);
        TIFFClose(tif);
        EXPECT_EQ(compression, c.compression);
        EXPECT_EQ(photometric, c.photometric);
        EXPECT_EQ(w, 64u);
        EXPECT_EQ(h, 200u);
        EXPECT_EQ(decoded, 1);
        EXPECT_EQ(line, row);
    }
}

// A one-page document drawing the picture resource with the matrix.
std::string PicturePage(const std::string& label, const std::string& matrix) {
    PdfBuilder b;
    b.text += "%" + std::string(600, 'x') + "\n";
    b.Add("1 0 obj\n<</Type /Catalog /Pages 2 0 R>>\nendobj\n");
    b.Add("2 0 obj\n<</Type /Pages /Kids [3 0 R] /Count 1 /MediaBox [0 0 400 400]>>\nendobj\n");
    b.Add("3 0 obj\n<</Type /Page /Parent 2 0 R /Resources <</XObject <<" + label +
          " 5 0 R>> >> /Contents 4 0 R>>\nendobj\n");
    b.Add(b.Stream(4, "", "q " + matrix + " cm " + label + " Do Q"));
    // Object 6 is not part of the document: DrawPDFImage only asks whether the number of the mask
    // is above zero.
    b.Add(Image("/Width 2 /Height 2 /BitsPerComponent 8 /ColorSpace /DeviceRGB /SMask 6 0 R",
                std::string("\xFF\x00\x00\x00\xFF\x00\x00\x00\xFF\xFF\xFF\xFF", 12)));
    return b.Finish(1);
}

// What a load leaves behind, copied out before the figure and the folder are gone.
struct Loaded {
    std::vector<_PictureInfo> pictures;
    std::vector<std::string> files;  // left in the temporary folder
    int result = 0;
};

Loaded LoadPictures(const std::string& pdf, int embed) {
    Loaded out;
    std::string folder = ::testing::TempDir() + "wendle_pictures_XXXXXX";
    if (mkdtemp(folder.data()) == nullptr) return out;
    // The read gets a temporary folder of its own, so whatever is found there afterwards comes
    // from this load. The path needs its closing "/" because ImageFolder appends the folder name
    // directly.
    qoSetTempPath((folder + "/").c_str());
    const std::string path = folder + "/picture.pdf";
    std::ofstream(path, std::ios::binary) << pdf;
    wendle::testing::Figure f;
    CQoWendle w;
    w.EmbedPic = embed;
    out.result = w.DoLoad(path.c_str(), &f.fig, nullptr, CQoConverter::LoadPreview);
    qoSetTempPath(nullptr);
    // The source goes before the listing, so that files holds only what the read has left.
    fs::remove(path);
    // Record numbers start at 1. Records that cannot be read or are not pictures are passed over,
    // and the info is copied because rec ends with each round.
    for (long no = 1; no <= f.Ctrl()->GetRecordCount(f.Dtb()); ++no) {
        CQoDtbRecord rec;
        if (f.Ctrl()->Read(f.Dtb(), static_cast<std::uint32_t>(no), &rec) < 0) continue;
        if (const _PictureInfo* info = CQoPicture::GetInfo(&rec, 0)) out.pictures.push_back(*info);
    }
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (entry.is_regular_file()) out.files.push_back(entry.path().string());
    fs::remove_all(folder);
    return out;
}

// The matrix puts the unit square on the page, and the results are compared in millimetres. In the
// second case the edges measure 50 and 100 before the exchange, so 100 by 50 at 90 degrees is
// expected.
TEST(WendleReadImages, DoPlacesAPictureByTheGraphicsState) {
    struct Case {
        const char* name;
        const char* matrix;
        double x, y, width, height, angle;
    } cases[] = {
        {"upright", "100 0 0 50 10 20", 10, 20, 100, 50, 0},
        // A quarter turn exchanges width and height.
        {"quarter turn", "0 50 -100 0 200 100", 200, 100, 100, 50, 90},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Loaded l = LoadPictures(PicturePage("/Im1", c.matrix), 1);
        ASSERT_EQ(l.result, 1);
        ASSERT_EQ(l.pictures.size(), 1u);
        const _PictureInfo& p = l.pictures[0];
        EXPECT_NEAR(p.Pos.x, c.x * kMm, 1e-6);
        EXPECT_NEAR(p.Pos.y, c.y * kMm, 1e-6);
        EXPECT_NEAR(p.Width, c.width * kMm, 1e-6);
        EXPECT_NEAR(p.Height, c.height * kMm, 1e-6);
        EXPECT_NEAR(p.Angle, c.angle, 1e-6);
        EXPECT_GT(p.ExtraNo, 0);
        // The page names a soft mask and the image is written with 24 bits, which together set the
        // flag.
        EXPECT_NE(p.Flags & kPicInfoTransparent, 0u);  // a soft mask over 24 bits
        // Embedded pictures leave no file behind, nor the read's folder.
        EXPECT_TRUE(l.files.empty());
    }
}

// With embed 0 the file has to outlive the read. The six dots and backslashes of the name become
// six underscores, which follow the one of the prefix.
TEST(WendleReadImages, ReferredPicturesStayInTheReadsFolderUnderSafeNames) {
    // A name with Windows separators and dots keeps none of them.
    const Loaded l = LoadPictures(PicturePage("/..\\..\\evil", "10 0 0 10 0 0"), 0);
    ASSERT_EQ(l.result, 1);
    ASSERT_EQ(l.pictures.size(), 1u);
    ASSERT_EQ(l.files.size(), 1u);
    const fs::path file(l.files[0]);
    EXPECT_EQ(file.filename().string(), "$$PDF_______evil_0005.png");
    // rfind with position 0 tests for a prefix; the six characters after it differ from run to
    // run.
    EXPECT_EQ(file.parent_path().filename().string().rfind("WendleRead-", 0), 0u);
}

}  // namespace
