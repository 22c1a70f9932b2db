// Pictures brought in from files, the clipboard and handles; saved, embedded, written
// with undo, kept through a figure file and exploded.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "cad/kernel/dtb/qo_undo_ctrl.h"
#include "cad/kernel/dtb/qo_work_dtb.h"
#include "cad/kernel/figure/qo_converter.h"
#include "cad/kernel/figure/qo_fig_manager.h"
#include "cad/kernel/figure/qo_filter.h"
#include "cad/kernel/figure/qo_layer.h"
#include "cad/kernel/image/image_testing.h"
#include "cad/kernel/image/qo_picture_proc.h"
#include "cad/kernel/image/qo_picture_testing.h"
#include "cad/kernel/util/path_util.h"
#include "cad/kernel/util/string_array.h"
#include "platform/files/test_folder.h"
#include "platform/gdi/dib_dc_testing.h"
#include "platform/gdi/emf_records_testing.h"
#include "platform/gdi/metafile.h"
#include "platform/mfc/archive_testing.h"
#include "platform/ui/clipboard.h"
#include "platform/win/system/handle_table.h"

namespace {

using cad::image::testing::Entry;
using cad::image::testing::MakeBitmap;
using cad::image::testing::Place;
using cad::image::testing::ReadFile;
using cad::image::testing::SaveBitmap;
using platform::files::TestFolder;
using platform::gdi::testing::DibDc;
using platform::gdi::testing::EmfTexts;

// A small enhanced metafile: a filled rectangle in a frame of 10 x 5 mm.
HENHMETAFILE MakeMetafile() {
    // The frame is in units of 0.01 mm, so 1000 x 500 stands for 10 x 5 mm.
    const RECT frame{0, 0, 1000, 500};
    HDC dc = CreateEnhMetaFileA(nullptr, nullptr, &frame, nullptr);
    Rectangle(dc, 2, 2, 30, 15);
    // Closing ends the device context and gives the finished metafile, which the caller then owns.
    return CloseEnhMetaFile(dc);
}

std::string Path(const TestFolder& folder, const char* name) { return folder.path() + "/" + name; }

TEST(PictureLoad, FormatsSizesAndFlagsByFile) {
    TestFolder folder("picture-load");
    ASSERT_TRUE(SaveBitmap(MakeBitmap(6, 4, 24), Path(folder, "colour.png")));
    ASSERT_TRUE(SaveBitmap(MakeBitmap(6, 4, 24), Path(folder, "photo.jpg")));
    ASSERT_TRUE(SaveBitmap(MakeBitmap(6, 4, 8), Path(folder, "grey.tif")));
    // The "!DPI=400" part asks the writer for a resolution and does not belong to the file name:
    // the table below loads plain "scan.tif" and expects 400.
    ASSERT_TRUE(SaveBitmap(MakeBitmap(16, 8, 1), Path(folder, "scan.tif") + "!DPI=400"));
    ASSERT_TRUE(SaveBitmap(MakeBitmap(6, 4, 24), Path(folder, "plain.bmp")));
    // The format follows the extension, but a TIFF is also told apart by its depth: 8 bits give
    // kPictureTiff and one bit gives kPictureTiffMono. Both have the suffix "TIF".
    const struct {
        const char* name;
        int format;
        const char* suffix;
        int dpi;
    } table[] = {{"colour.png", kPicturePng, "PNG", 0}, {"photo.jpg", kPictureJpeg, "JPG", 0},
                 {"grey.tif", kPictureTiff, "TIF", 0},   {"scan.tif", kPictureTiffMono, "TIF", 400},
                 {"plain.bmp", kPictureBmp, "BMP", 0}};
    for (const auto& row : table) {
        CQoPicture pic;
        const std::string path = Path(folder, row.name);
        // The second argument 0 links the file instead of embedding it; the third, 1, asks for the
        // aspect to be kept and shows up in the flags of both the info and the header.
        ASSERT_EQ(pic.Load(path.c_str(), 0, 1), 0) << row.name;
        const _PictureInfo* info = pic.GetInfo();
        EXPECT_EQ(info->Format, row.format) << row.name;
        EXPECT_STREQ(CQoPicture::GetNodeSuffix(info->Format), row.suffix) << row.name;
        EXPECT_EQ(info->Dpi, row.dpi) << row.name;
        EXPECT_EQ(info->Flags & (kPicInfoLoaded | kPicInfoKeepAspect), kPicInfoLoaded | kPicInfoKeepAspect);
        EXPECT_EQ(pic.GetPictureHeader(1)->Flags, kPicHeadLoaded | kPicHeadKeepAspect) << row.name;
        EXPECT_EQ(GetObjectType(pic.GetDrawHandle()), static_cast<DWORD>(OBJ_BITMAP)) << row.name;
        EXPECT_STREQ(pic.GetFileName(), path.c_str());
        // A picture object takes one image; a second Load returns -1 even for the same valid file.
        EXPECT_EQ(pic.Load(path.c_str(), 0, 1), -1) << "loaded already";
    }
    // A one-bit image keeps its two colours in the info.
    CQoPicture scan;
    // The last argument is 0 here, so the keep-aspect flag must be missing.
    scan.Load(Path(folder, "scan.tif").c_str(), 0, 0);
    EXPECT_NE(scan.GetInfo()->Flags & kPicInfoMonoColors, 0u);
    EXPECT_EQ(scan.GetInfo()->Flags & kPicInfoKeepAspect, 0u);
    EXPECT_EQ(scan.GetInfo()->Color1 & 0xFFFFFF, 0xFFFFFFu);

    CQoPicture missing;
    // A file that does not exist gives -9, unlike the -1 for a picture that is already loaded, and
    // leaves no handle.
    EXPECT_EQ(missing.Load(Path(folder, "none.png").c_str(), 0, 1), -9);
    EXPECT_EQ(missing.GetDrawHandle(), nullptr);
}

TEST(PictureLoad, MetafilesBecomeEnhancedMetafiles) {
    TestFolder folder("picture-meta");
    HENHMETAFILE emf = MakeMetafile();
    // The first call, without a buffer, returns the size in bytes; the second fills the string.
    const UINT size = GetEnhMetaFileBits(emf, 0, nullptr);
    std::string bytes(size, '\0');
    GetEnhMetaFileBits(emf, size, reinterpret_cast<BYTE*>(bytes.data()));
    DeleteEnhMetaFile(emf);
    cad::image::testing::WriteFile(Path(folder, "drawing.emf"), bytes);
    CQoPicture pic;
    ASSERT_EQ(pic.Load(Path(folder, "drawing.emf").c_str(), 0, 1), 0);
    EXPECT_EQ(pic.GetInfo()->Format, kPictureEmf);
    EXPECT_EQ(GetObjectType(pic.GetDrawHandle()), static_cast<DWORD>(OBJ_ENHMETAFILE));
}

TEST(PictureLoad, WindowsMetafileFilesLoadAndComeBackFromTheirEmbeddedBytes) {
    TestFolder folder("picture-wmf");
    HDC dc = CreateMetaFileA(nullptr);
    Rectangle(dc, 0, 0, 40, 20);
    HMETAFILE wmf = CloseMetaFile(dc);
    const UINT size = GetMetaFileBitsEx(wmf, 0, nullptr);
    std::string bytes(size, '\0');
    GetMetaFileBitsEx(wmf, size, bytes.data());
    DeleteMetaFile(wmf);
    const std::string path = Path(folder, "plan.wmf");
    cad::image::testing::WriteFile(path, bytes);

    CQoFig fig(-1, DefaultFigServices());
    CQoPicture pic;
    Place(pic, 0, 0, 40, 20);
    // Embedding is asked for here, since the file is deleted further down and the image must come
    // back without it.
    ASSERT_EQ(pic.Load(path.c_str(), 1, 1), 0);
    EXPECT_EQ(pic.GetInfo()->Format, kPictureWmf);
    EXPECT_EQ(GetObjectType(pic.GetDrawHandle()), static_cast<DWORD>(OBJ_ENHMETAFILE));
    // Format 0 in the header says that the kept bytes are in the format of the info, so the length
    // must equal the file's.
    EXPECT_EQ(pic.GetPictureHeader(1)->Format, 0) << "the file's own bytes are kept";
    EXPECT_EQ(pic.GetPictureHeader(1)->Length, size);
    const long recNo = pic.Write(fig.GetDtbCtrl(), 0, 0);
    ASSERT_GT(recNo, 0);
    // From here on a load that succeeds can only have used the bytes in the figure's entry.
    std::filesystem::remove(path);
    CQoDtbRecord rec;
    fig.GetDtbCtrl()->Read(0, static_cast<std::uint32_t>(recNo), &rec);
    // The node name of the record ends in the suffix of the picture's format.
    EXPECT_STREQ(rec.GetDtNode(), "BaseModule::Picture::WMF");
    CQoPicture back(&rec);
    ASSERT_EQ(back.Load(nullptr, 0, 1), 0);
    EXPECT_EQ(GetObjectType(back.GetDrawHandle()), static_cast<DWORD>(OBJ_ENHMETAFILE));
    const std::string saved = Path(folder, "again.wmf");
    ASSERT_EQ(back.Save(saved.c_str()), 1);
    // What is drawn is an enhanced metafile, yet the save gives back the original bytes. A
    // conversion of the drawn handle would not be byte for byte the same.
    EXPECT_EQ(ReadFile(saved), bytes) << "its records, from the embedded bytes";
}

TEST(PictureLoad, WindowsMetafileHandlesAreCopiedAsEnhancedMetafiles) {
    HDC dc = CreateMetaFileA(nullptr);
    Rectangle(dc, 0, 0, 40, 20);
    HMETAFILE wmf = CloseMetaFile(dc);
    ASSERT_NE(wmf, nullptr);
    CQoPicture pic;
    ASSERT_EQ(pic.Load(wmf, 1), 0);
    // The info remembers what the handle was, while the header names the format of the embedded
    // bytes. For a handle the two differ, because the converted metafile is the one kept.
    EXPECT_EQ(pic.GetInfo()->Format, kPictureWmf);
    EXPECT_EQ(GetObjectType(pic.GetDrawHandle()), static_cast<DWORD>(OBJ_ENHMETAFILE));
    EXPECT_EQ(pic.GetPictureHeader(1)->Format, kPictureEmf) << "embedded as the metafile it draws";
    EXPECT_EQ(GetObjectType(wmf), static_cast<DWORD>(OBJ_METAFILE)) << "the caller keeps its metafile";
    DeleteMetaFile(wmf);
    EXPECT_EQ(pic.Load(static_cast<HGDIOBJ>(nullptr), 1), -1);
    // A new object is needed: on one that is loaded already, -1 would not show that the brush was
    // refused.
    CQoPicture other;
    EXPECT_EQ(other.Load(GetStockObject(0), 1), -1) << "a brush is no picture";
}

TEST(PictureEmbed, BmpFilesAreKeptAsPngOrDipWithTheirName) {
    TestFolder folder("picture-embed");
    int code = 0;
    // Both low bits must be set for the ".dip" format to count as usable; otherwise the table
    // expects PNG in its place.
    const bool dip = (qoImageCanHandle(".dip", &code) & 3) == 3;
    const struct {
        // 24-bit files become PNG either way; 32-bit and 16-bit files depend on whether DIP is
        // available.
        int bits;
        int format;
    } table[] = {{24, kPicturePng}, {32, dip ? kPictureDip : kPicturePng}, {16, dip ? kPictureDip : kPicturePng}};
    for (const auto& row : table) {
        const std::string path = Path(folder, ("b" + std::to_string(row.bits) + ".bmp").c_str());
        ASSERT_TRUE(SaveBitmap(MakeBitmap(5, 3, row.bits), path));
        CQoPicture pic;
        ASSERT_EQ(pic.Load(path.c_str(), 1, 1), 0) << row.bits;
        const _PictureExtraHeader* head = pic.GetPictureHeader(1);
        EXPECT_NE(head->Flags & kPicHeadEmbedded, 0u) << row.bits;
        EXPECT_EQ(head->Format, row.format) << row.bits;
        EXPECT_GT(head->Length, 4u);
        // The image has been converted for embedding, but the header still names the file it came
        // from.
        EXPECT_STREQ(head->FileName, path.c_str());
    }
    // Any other file is kept as it is, with the info's format.
    const std::string png = Path(folder, "keep.png");
    ASSERT_TRUE(SaveBitmap(MakeBitmap(5, 3, 24), png));
    CQoPicture pic;
    ASSERT_EQ(pic.Load(png.c_str(), 1, 1), 0);
    // No conversion took place, so the header's format stays 0 and the length is that of the file.
    EXPECT_EQ(pic.GetPictureHeader(1)->Format, 0);
    EXPECT_EQ(pic.GetPictureHeader(1)->Length, ReadFile(png).size());
}

TEST(PictureEmbed, WorkFilesAreTheirOwnAndGone) {
    TestFolder folder("picture-work");
    const std::string temp = folder.path() + "/temp/";
    std::filesystem::create_directories(temp);
    // Files of the old fixed names, one a link to a file of someone else's.
    const std::string victim = Path(folder, "victim.txt");
    cad::image::testing::WriteFile(victim, "keep me");
    // Anything written under this fixed name would go through the link into the other file, which
    // the check at the end would notice.
    std::filesystem::create_symlink(victim, temp + "$$$QuaskImageCreate.png");
    cad::image::testing::WriteFile(temp + "$$$QuaskImageLoad.png", "not an image");
    // Work files now go to the test's folder. The setting is global and is taken back below before
    // the results are looked at.
    qoSetTempPath(temp.c_str());

    CQoFig fig(-1, DefaultFigServices());
    const int dtb = fig.GetDtbCtrl()->FindName("STANDARD DTB");
    CQoPicture made;
    Place(made, 0, 0, 5, 3);
    // Embedding a bitmap handle and loading it back from the record are the two steps that could
    // need a work file.
    ASSERT_EQ(made.Load(MakeBitmap(5, 3, 24), 1), 0);
    ASSERT_NE(made.GetPictureHeader(1)->Flags & kPicHeadEmbedded, 0u);
    const long recNo = made.Write(fig.GetDtbCtrl(), dtb, 0);
    ASSERT_GT(recNo, 0);
    CQoDtbRecord rec;
    fig.GetDtbCtrl()->Read(dtb, static_cast<std::uint32_t>(recNo), &rec);
    CQoPicture shown(&rec);
    EXPECT_EQ(shown.Load(nullptr, 0, 1), 0) << "loaded from the embedded bytes";
    EXPECT_EQ(GetObjectType(shown.GetDrawHandle()), static_cast<DWORD>(OBJ_BITMAP));

    qoSetTempPath(nullptr);
    EXPECT_EQ(ReadFile(victim), "keep me");
    EXPECT_EQ(ReadFile(temp + "$$$QuaskImageLoad.png"), "not an image");
    int left = 0;
    // Only the two files planted above begin with '$', so any other name with that start is a work
    // file left behind.
    for (const auto& e : std::filesystem::directory_iterator(temp)) left += e.path().filename().string()[0] == '$';
    EXPECT_EQ(left, 2) << "no work file stays behind";
}

TEST(PictureSave, ByKindAndExtension) {
    TestFolder folder("picture-save");
    CQoPicture bitmap;
    ASSERT_EQ(bitmap.Load(MakeBitmap(6, 4, 24), 1), 0);
    CQoPicture meta;
    ASSERT_EQ(meta.Load(MakeMetafile(), 1), 0);
    EXPECT_EQ(meta.GetInfo()->Format, kPictureEmf);
    const struct {
        CQoPicture* pic;
        const char* name;
        int result;
    } table[] = {{&bitmap, "a.jpg", 1},  {&bitmap, "a.PNG", 1}, {&bitmap, "a.tiff", 1}, {&bitmap, "a.bmp", 1},
                 {&bitmap, "a.wmf", 0},  {&bitmap, "a.emf", 0}, {&bitmap, "a.gif", 0},  {&meta, "m.emf", 1},
                 {&meta, "m.wmf", 0},    {&meta, "m.png", 0}};
    for (const auto& row : table) {
        const std::string path = Path(folder, row.name);
        EXPECT_EQ(row.pic->Save(path.c_str()), row.result) << row.name;
        // A refused save must not leave an empty file behind.
        EXPECT_EQ(std::filesystem::exists(path), row.result == 1) << row.name;
    }
    EXPECT_EQ(bitmap.Save(".png"), 0) << "a path of four characters or fewer";
    CQoPicture back;
    EXPECT_EQ(back.Load(Path(folder, "m.emf").c_str(), 0, 1), 0);
    // The file is there and valid, but this object already holds the metafile from the line above.
    EXPECT_EQ(back.Load(Path(folder, "a.jpg").c_str(), 0, 1), -1);
}

// A Windows metafile that LibreOffice Draw wrote (soffice --convert-to wmf of
// testdata/libreoffice_plan.svg: a placeable file whose records carry its enhanced form in
// comments) is a Windows metafile picture: to ".wmf" it saves as its records, record for
// record, without the placeable header (a metafile's records, as CopyMetaFile writes
// them), and reads back as the same; to ".emf" as the enhanced metafile it draws as. A
// metafile handle copied into a picture saves as its records too.
TEST(PictureSave, WindowsMetafilesSaveAsTheirRecords) {
    TestFolder folder("picture-save-wmf");
    const std::string source = std::string(VT_TESTDATA_DIR) + "/libreoffice_plan.wmf";
    const std::string file = ReadFile(source);
    ASSERT_GT(file.size(), 22u);
    ASSERT_EQ(file.substr(0, 4), std::string("\xD7\xCD\xC6\x9A", 4));
    // The placeable header takes 22 bytes; what follows is the metafile proper, which the saved
    // file must equal.
    const std::string records = file.substr(22);
    CQoPicture pic;
    ASSERT_EQ(pic.Load(source.c_str(), 0, 1), 0);
    EXPECT_EQ(pic.GetInfo()->Format, kPictureWmf);
    const std::string saved = Path(folder, "plan.wmf");
    ASSERT_EQ(pic.Save(saved.c_str()), 1);
    EXPECT_EQ(ReadFile(saved), records);
    // A second round from the bare file shows that loading does not depend on the placeable
    // header. The upper-case extension must be recognised as well.
    CQoPicture back;
    ASSERT_EQ(back.Load(saved.c_str(), 0, 1), 0);
    const std::string again = Path(folder, "again.WMF");
    ASSERT_EQ(back.Save(again.c_str()), 1);
    EXPECT_EQ(ReadFile(again), records);
    const std::string emf = Path(folder, "plan.emf");
    ASSERT_EQ(pic.Save(emf.c_str()), 1);
    // An enhanced metafile has its signature " EMF" at byte 40 of the header.
    EXPECT_EQ(ReadFile(emf).substr(40, 4), " EMF");

    HDC dc = CreateMetaFileA(nullptr);
    Rectangle(dc, 0, 0, 40, 20);
    HMETAFILE wmf = CloseMetaFile(dc);
    std::string own(GetMetaFileBitsEx(wmf, 0, nullptr), '\0');
    GetMetaFileBitsEx(wmf, static_cast<UINT>(own.size()), own.data());
    CQoPicture copied;
    ASSERT_EQ(copied.Load(wmf, 1), 0);
    // The original is deleted before the save, so the records must come from the picture's own
    // copy.
    DeleteMetaFile(wmf);
    ASSERT_EQ(copied.Save(Path(folder, "own.wmf").c_str()), 1);
    EXPECT_EQ(ReadFile(Path(folder, "own.wmf")), own);
}

using platform::files::Installed;

// The element names of an SVG file in order.
std::vector<std::string> SvgElements(const std::string& svg) {
    // Closing tags, comments and declarations have no letter right after '<' and are skipped:
    // "<?xml?><svg><g></g></svg>" gives svg and g.
    std::vector<std::string> names;
    for (std::size_t at = svg.find('<'); at != std::string::npos; at = svg.find('<', at + 1)) {
        std::size_t end = at + 1;
        while (end < svg.size() && std::isalpha(static_cast<unsigned char>(svg[end]))) ++end;
        if (end > at + 1) names.push_back(svg.substr(at + 1, end - at - 1));
    }
    return names;
}

// libwmf reads the saved file as it reads LibreOffice's: the same shapes and the text.
TEST(PictureSave, Wmf2svgReadsASavedWindowsMetafileAsTheOriginal) {
    if (!Installed("wmf2svg")) GTEST_SKIP() << "wmf2svg (libwmf-bin) is not installed";
    TestFolder folder("picture-wmf2svg");
    const std::string source = std::string(VT_TESTDATA_DIR) + "/libreoffice_plan.wmf";
    CQoPicture pic;
    ASSERT_EQ(pic.Load(source.c_str(), 0, 1), 0);
    const std::string saved = Path(folder, "plan.wmf");
    ASSERT_EQ(pic.Save(saved.c_str()), 1);
    // Converts one metafile into an SVG file in the test's folder and returns its text. Paths are
    // quoted for the shell, and the tool's own output is thrown away.
    const auto svgOf = [&](const std::string& wmf, const char* name) {
        const std::string svg = Path(folder, name);
        EXPECT_EQ(std::system(("wmf2svg -o '" + svg + "' '" + wmf + "' >/dev/null 2>&1").c_str()), 0);
        return ReadFile(svg);
    };
    const std::string original = svgOf(source, "original.svg"), ours = svgOf(saved, "saved.svg");
    const std::vector<std::string> shapes = SvgElements(ours);
    // The names of the elements are compared in order, not the whole text, so differences in
    // numbers or attributes do not matter here.
    EXPECT_EQ(shapes, SvgElements(original));
    // At least three shapes must be there; without this check two empty drawings would pass as
    // equal.
    EXPECT_GE(std::count(shapes.begin(), shapes.end(), "polygon") + std::count(shapes.begin(), shapes.end(), "path"), 3);
    EXPECT_NE(ours.find("PLAN"), std::string::npos);
}

// A Windows metafile that LibreOffice Draw wrote with two texts, one turned a quarter
// (soffice --convert-to wmf of testdata/libreoffice_texts.svg), saved to ".emf": each text
// is a text record with its characters and font, and the file reads back as the picture
// the metafile drew, each text drawn once.
TEST(PictureSave, AWindowsMetafileSavedAsEmfKeepsItsTexts) {
    TestFolder folder("picture-save-wmf-texts");
    CQoPicture pic;
    ASSERT_EQ(pic.Load(VT_TESTDATA_DIR "/libreoffice_texts.wmf", 0, 1), 0);
    const std::string saved = Path(folder, "texts.emf");
    ASSERT_EQ(pic.Save(saved.c_str()), 1);
    const std::string file = ReadFile(saved);
    const auto texts = EmfTexts(std::vector<BYTE>(file.begin(), file.end()));
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].chars, u"WMF TEXT 42");
    EXPECT_EQ(texts[0].Face(), u"DejaVu Sans");
    EXPECT_EQ(texts[0].font.lfEscapement, 0);
    EXPECT_EQ(texts[1].chars, u"TURNED 7");
    // Escapement is counted in tenths of a degree, so 900 is the quarter turn.
    EXPECT_EQ(texts[1].font.lfEscapement, 900);

    CQoPicture back;
    ASSERT_EQ(back.Load(saved.c_str(), 0, 1), 0);
    auto* drawn = static_cast<HENHMETAFILE>(pic.GetDrawHandle());
    auto* read = static_cast<HENHMETAFILE>(back.GetDrawHandle());
    ASSERT_EQ(GetObjectType(read), static_cast<DWORD>(OBJ_ENHMETAFILE));
    // Equal counts of marks show that a text is not drawn twice, which the pixels alone could hide
    // when both land on the same place.
    EXPECT_EQ(EnhMetaFileMarkCount(read), EnhMetaFileMarkCount(drawn));
    // Plays a metafile over the whole of a 300 x 190 device and returns its pixels row by row, so
    // that two metafiles can be compared by what they show.
    const auto pixels = [](HENHMETAFILE emf) {
        DibDc dc(300, 190);
        const RECT all{0, 0, 300, 190};
        PlayEnhMetaFile(dc.dc, emf, &all);
        std::vector<COLORREF> out;
        for (int y = 0; y < 190; ++y)
            for (int x = 0; x < 300; ++x) out.push_back(dc.At(x, y));
        return out;
    };
    const auto original = pixels(drawn);
    EXPECT_EQ(pixels(read), original);
    // The counts of black and red pixels rule out that two blank drawings were found equal.
    EXPECT_GT(std::count(original.begin(), original.end(), RGB(0, 0, 0)), 100) << "the black text";
    EXPECT_GT(std::count(original.begin(), original.end(), RGB(0xC0, 0, 0)), 30) << "the red text";
}

// LibreOffice shows the texts of that ".emf" file: its PDF of it holds their characters,
// as libwmf finds them in the Windows metafile it was saved from.
TEST(PictureSave, LibreOfficeShowsTheTextsOfAWindowsMetafileSavedAsEmf) {
    // One tool reads the source, one makes the PDF and one extracts its text, so the test is
    // skipped when any of the three is missing.
    if (!Installed("soffice") || !Installed("pdftotext") || !Installed("wmf2svg"))
        GTEST_SKIP() << "soffice (libreoffice-draw-nogui), pdftotext (poppler-utils) or wmf2svg (libwmf-bin) is not installed";
    TestFolder folder("picture-soffice-texts");
    const std::string source = std::string(VT_TESTDATA_DIR) + "/libreoffice_texts.wmf";
    ASSERT_EQ(std::system(("wmf2svg -o '" + Path(folder, "source.svg") + "' '" + source + "' >/dev/null 2>&1").c_str()), 0);
    const std::string svg = ReadFile(Path(folder, "source.svg"));
    CQoPicture pic;
    ASSERT_EQ(pic.Load(source.c_str(), 0, 1), 0);
    ASSERT_EQ(pic.Save(Path(folder, "texts.emf").c_str()), 1);
    ASSERT_TRUE(platform::files::ConvertedByLibreOffice(folder.path(), "pdf", "texts.emf"))
        << ReadFile(Path(folder, "log.txt"));
    ASSERT_EQ(std::system(("cd '" + folder.path() + "' && pdftotext texts.pdf texts.txt").c_str()), 0);
    const std::string text = ReadFile(Path(folder, "texts.txt"));
    // Each text is looked for in the source first; if it were missing there, its absence from the
    // PDF would say nothing about the save.
    for (const char* expected : {"WMF TEXT 42", "TURNED 7"}) {
        EXPECT_NE(svg.find(std::string(">") + expected + "<"), std::string::npos) << expected << " in the source";
        EXPECT_NE(text.find(expected), std::string::npos) << expected << " in\n" << text;
    }
}

TEST(PictureWrite, PicturesOfOneFileShareAnEntry) {
    TestFolder folder("picture-share");
    const std::string png = Path(folder, "shared.png");
    ASSERT_TRUE(SaveBitmap(MakeBitmap(6, 4, 24), png));
    CQoFig fig(-1, DefaultFigServices());
    const int dtb = fig.GetDtbCtrl()->FindName("STANDARD DTB");
    int entries[3] = {};
    for (int i = 0; i < 3; ++i) {
        CQoPicture pic;
        Place(pic, i * 10.0, 0, 6, 4);
        // The first two pictures link the file and the third embeds it.
        ASSERT_EQ(pic.Load(png.c_str(), i == 2 ? 1 : 0, 1), 0);
        ASSERT_GT(pic.Write(fig.GetDtbCtrl(), dtb, 0), 0);
        // The entry number is read after Write, which is what puts the picture's image data into
        // the figure.
        entries[i] = pic.GetInfo()->ExtraNo;
    }
    EXPECT_EQ(entries[0], entries[1]);
    EXPECT_NE(entries[2], entries[0]) << "an embedded image has its own entry";
    std::uint32_t length = 0;
    const _PictureExtraHeader* shared = Entry(fig, entries[0], &length);
    ASSERT_NE(shared, nullptr);
    // A linked image is stored as a header alone; an embedded one has its Length bytes right
    // behind the header.
    EXPECT_EQ(length, kPictureHeaderBytes);
    EXPECT_STREQ(shared->FileName, png.c_str());
    // No view has drawn the picture yet, and drawing is what clears this flag.
    EXPECT_NE(shared->Flags & kPicHeadChanged, 0u);
    const _PictureExtraHeader* own = Entry(fig, entries[2], &length);
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(length, kPictureHeaderBytes + own->Length);
}

// The embedded image of a picture record, drawn into its bitmap again after a figure
// file's round trip.
TEST(PictureFigureFile, EmbeddedImagesSurviveASaveAndALoad) {
    TestFolder folder("picture-figfile");
    const std::string figPath = Path(folder, "plan.fig");
    // A diagonal line in an image that is not square: a flip or a swap of the axes would show in
    // the comparison at the end. The test keeps this bitmap until then.
    HBITMAP source = MakeBitmap(7, 5, 24, [](int x, int y) { return x == y; });
    long recNo = 0;
    std::uint32_t handleInMemory = 0;
    std::vector<std::uint8_t> stored;
    {
        CQoFig fig(-1, DefaultFigServices());
        const int dtb = fig.GetDtbCtrl()->FindName("STANDARD DTB");
        CQoPicture pic;
        Place(pic, 1, 2, 7, 5);
        ASSERT_EQ(pic.Load(source, 1), 0);
        recNo = pic.Write(fig.GetDtbCtrl(), dtb, 0);
        ASSERT_GT(recNo, 0);
        CQoDtbRecord rec;
        fig.GetDtbCtrl()->Read(dtb, static_cast<std::uint32_t>(recNo), &rec);
        CQoPicture shown(&rec);
        // The entry needs a live image at the time of saving; otherwise the zero in the stored
        // slot would prove nothing.
        ASSERT_EQ(shown.Load(nullptr, 0, 1), 0);
        const _PictureExtraHeader* entry = Entry(fig, shown.GetInfo()->ExtraNo);
        ASSERT_NE(entry, nullptr);
        handleInMemory = entry->Handle;
        EXPECT_NE(handleInMemory, 0u);
        // The stored block holds 0 in the image slot and the use count.
        CQoExtraData* block = fig.GetExtraDataCtrl()->GetData(kPictureExtraName);
        // Uncompressed, so that the header can be found in the stored bytes.
        block->SetNoCompressOnSave(1);
        stored = platform::mfc::testing::Store([&](CArchive& ar) { block->Serialize(ar); });
        ASSERT_EQ(fig.Save(figPath.c_str(), 1, figPath.c_str()), 1);
    }
    const std::uint8_t head[] = {0x6E, 0, 0, 0};
    auto at = std::search(stored.begin(), stored.end(), std::begin(head), std::end(head));
    ASSERT_NE(at, stored.end());
    // The eight bytes behind the match are the image slot and the use count, four bytes each.
    EXPECT_EQ(std::vector<std::uint8_t>(at + 4, at + 12), std::vector<std::uint8_t>(8, 0));

    CQoFig loaded(-1, DefaultFigServices());
    ASSERT_EQ(loaded.Load(figPath.c_str(), 0, 0), 1);
    const int dtb = loaded.GetDtbCtrl()->FindName("STANDARD DTB");
    CQoDtbRecord rec;
    ASSERT_GE(loaded.GetDtbCtrl()->Read(dtb, static_cast<std::uint32_t>(recNo), &rec), 0);
    CQoPicture pic(&rec);
    ASSERT_EQ(pic.IsAttached(), 1);
    const _PictureExtraHeader* entry = Entry(loaded, pic.GetInfo()->ExtraNo);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->Handle, 0u) << "an id from a file names nothing";
    // The stored count was 0, so the 1 found here was worked out again from the records of the
    // loaded figure.
    EXPECT_EQ(entry->UseCount, 1) << "one picture uses it";
    EXPECT_NE(entry->Flags & kPicHeadEmbedded, 0u);
    // The entry came back with its bytes but without an image; this call builds one from them.
    ASSERT_EQ(pic.Load(nullptr, 0, 1), 0);
    HBITMAP back = static_cast<HBITMAP>(pic.GetDrawHandle());
    CQoDIB a, b;
    a.AttachBitmap(source, 1);
    b.AttachBitmap(back, 1);
    ASSERT_EQ(b.GetWidth(), 7);
    // Every pixel is compared as a colour value, which leaves out the unused fourth byte.
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 7; ++x)
            EXPECT_EQ(CQoDIB::RGBQUADtoCOLORREF(a.GetPixel(x, y)), CQoDIB::RGBQUADtoCOLORREF(b.GetPixel(x, y)))
                << x << "," << y;
    DeleteObject(source);
}

TEST(PictureFigureFile, FileNamesUnderTheFigureFolderAreStoredRelative) {
    TestFolder folder("picture-relative");
    std::filesystem::create_directories(folder.path() + "/image");
    // The image lies below the folder the figure is saved in, which is the condition for a
    // relative name.
    const std::string png = folder.path() + "/image/part.png";
    ASSERT_TRUE(SaveBitmap(MakeBitmap(4, 4, 24), png));
    const std::string figPath = Path(folder, "plan.fig");
    long recNo = 0;
    {
        CQoFig fig(-1, DefaultFigServices());
        CQoPicture pic;
        Place(pic, 0, 0, 4, 4);
        ASSERT_EQ(pic.Load(png.c_str(), 0, 1), 0);
        recNo = pic.Write(fig.GetDtbCtrl(), 0, 0);
        ASSERT_EQ(fig.Save(figPath.c_str(), 1, figPath.c_str()), 1);
        // Saving shortens the name in the open figure as well, not just in the file.
        EXPECT_STREQ(Entry(fig, pic.GetInfo()->ExtraNo)->FileName, "image/part.png");
        // The saved figure still finds the image by its relative name.
        CQoPicture::DeleteHandle(*Entry(fig, pic.GetInfo()->ExtraNo));
        Entry(fig, pic.GetInfo()->ExtraNo)->Flags &= ~kPicHeadLoadTried;
        CQoDtbRecord rec;
        fig.GetDtbCtrl()->Read(0, static_cast<std::uint32_t>(recNo), &rec);
        CQoPicture again(&rec);
        EXPECT_EQ(again.Load(nullptr, 0, 1), 0);
    }
    CQoFig loaded(-1, DefaultFigServices());
    ASSERT_EQ(loaded.Load(figPath.c_str(), 0, 0), 1);
    CQoDtbRecord rec;
    loaded.GetDtbCtrl()->Read(0, static_cast<std::uint32_t>(recNo), &rec);
    CQoPicture pic(&rec);
    // Loading the figure turns the relative name back into a full path from the place of the
    // figure file.
    EXPECT_STREQ(Entry(loaded, pic.GetInfo()->ExtraNo)->FileName, png.c_str());
    EXPECT_EQ(pic.Load(nullptr, 0, 1), 0);
}

TEST(PictureWrite, UpdateEmbedReplacesTheImageWithUndo) {
    CQoFig fig(-1, DefaultFigServices());
    const int dtb = fig.GetDtbCtrl()->FindName("STANDARD DTB");
    CQoPicture made;
    Place(made, 0, 0, 8, 4);
    ASSERT_EQ(made.Load(MakeBitmap(8, 4, 24), 1), 0);
    const long recNo = made.Write(fig.GetDtbCtrl(), dtb, 0);
    ASSERT_GT(recNo, 0);
    const int before = made.GetInfo()->ExtraNo;

    CQoUndoCtrl* undo = fig.GetUndoCtrl();
    ASSERT_EQ(undo->IsEnable(), 1);
    // The update belongs to one named block, so that a single DoUndo takes all of it back.
    // EndBlock uses the same name.
    undo->StartBlock("edit");
    CQoDtbRecord rec;
    fig.GetDtbCtrl()->Read(dtb, static_cast<std::uint32_t>(recNo), &rec);
    CQoPicture pic(&rec);
    // Another size and another depth than the first image, so that the changes in height and
    // colour flags can be seen.
    HBITMAP edited = MakeBitmap(8, 8, 1, [](int x, int) { return x == 3; });
    EXPECT_EQ(pic.UpdateEmbed(edited), recNo);
    undo->EndBlock("edit");
    EXPECT_EQ(GetObjectType(edited), static_cast<DWORD>(OBJ_BITMAP)) << "the caller keeps its bitmap";
    DeleteObject(edited);

    const _PictureInfo* now = pic.GetInfo();
    // The update makes a new entry instead of overwriting the old one, which undo still needs.
    EXPECT_NE(now->ExtraNo, before);
    EXPECT_NE(now->Flags & kPicInfoMonoColors, 0u);
    // The picture was 8 x 4. The width of 8 stays, and a square image then asks for a height of 8.
    EXPECT_EQ(now->Height, 8.0) << "the aspect of the new image is kept";
    const _PictureExtraHeader* entry = Entry(fig, now->ExtraNo);
    ASSERT_NE(entry, nullptr);
    EXPECT_STREQ(entry->FileName, "?Edit::");
    EXPECT_NE(entry->Flags & kPicHeadEmbedded, 0u);

    ASSERT_NE(undo->DoUndo(), 0);
    CQoDtbRecord back;
    fig.GetDtbCtrl()->Read(dtb, static_cast<std::uint32_t>(recNo), &back);
    // After the undo the record points to its former entry again, and the entry of the edit has
    // given up its image.
    EXPECT_EQ(CQoPicture::GetInfo(&back, 0)->ExtraNo, before);
    EXPECT_GE(Entry(fig, before)->UseCount, 1);
    EXPECT_EQ(Entry(fig, now->ExtraNo)->Handle, 0u);
    CQoPicture notAttached;
    // A picture that belongs to no record has nothing to update and gets -8.
    EXPECT_EQ(notAttached.UpdateEmbed(nullptr), -8);
}

// A converter of ours for ".emf" pictures: it writes one line across the picture's size
// into the work database it is given.
class MetafileLines : public CQoConverter {
public:
    const char* GetFileTypeString() override { return "metafile"; }
    const char* GetFileExtString() override { return ".emf"; }
    // Offers itself in pass 0 only, for any path with ".emf" in it.
    int IsLoadEnable(const char* path, int pass) const override {
        return pass == 0 && path != nullptr && std::strstr(path, ".emf") != nullptr ? 1 : 0;
    }
    // Resolve passes its data by name before DoLoad runs. The name decides which member of the
    // VARIANT holds the value; unknown names are ignored.
    int SetProperty(const char* name, const VARIANT& value) override {
        if (std::strcmp(name, "WriteDbNo") == 0) dtbNo = value.lVal;
        if (std::strcmp(name, "hEnhMetafile") == 0) handle = value.ulVal;
        if (std::strcmp(name, "Size.cx") == 0) cx = value.dblVal;
        if (std::strcmp(name, "Size.cy") == 0) cy = value.dblVal;
        return 0;
    }
    // A path that is not empty is refused, because the image comes as a handle. The handle must be
    // a picture image in the handle table; success means that the line was written as a record.
    int DoLoad(const char* path, CQoFig* fig, CQoSyncUI*, LoadMode) override {
        if (path == nullptr || *path != 0) return 0;
        if (platform::win::FindHandle(handle, platform::win::kHandlePictureImage) == nullptr) return 0;
        return fig->GetDtbCtrl()->Write(dtbNo, 0, DtLine{{0, 0}, {cx, cy}}, LinAttr{}) > 0 ? 1 : 0;
    }
    int dtbNo = -1;
    std::uint32_t handle = 0;
    double cx = 0, cy = 0;
};

TEST(PictureResolve, MetafilesExplodeThroughTheConverter) {
    qoGetFigManager();
    CQoFig fig(-1, DefaultFigServices());
    const int dtb = fig.GetDtbCtrl()->FindName("STANDARD DTB");
    CQoPicture meta;
    Place(meta, 10, 20, 4, 2);
    ASSERT_EQ(meta.Load(MakeMetafile(), 1), 0);
    // The same picture is resolved again below, so the failed attempt must leave it usable.
    EXPECT_EQ(meta.Resolve(fig.GetDtbCtrl(), dtb, nullptr, 0), -2) << "no converter for .emf";

    // Constructing the converter is enough for the next Resolve to find it.
    MetafileLines converter;
    const long node = meta.Resolve(fig.GetDtbCtrl(), dtb, nullptr, 0);
    ASSERT_GT(node, 0);
    CQoDtbRecord rec;
    fig.GetDtbCtrl()->Read(dtb, static_cast<std::uint32_t>(node), &rec);
    EXPECT_STREQ(rec.GetDtNode(), "BaseModule::Group::Picture::EMF");
    CQoDtbRecord child;
    // The record returned is a group; the line written by the converter is its child.
    ASSERT_GE(fig.GetDtbCtrl()->Read(dtb, rec.GetLinkChild(), &child), 0);
    DtLine line{};
    ASSERT_EQ(child.GetDtLine(&line), 1);
    // Anchored at the bottom left: the picture's size from its position, the metafile's
    // top on the picture's top.
    EXPECT_NEAR(line.Start.x, 10.0, 1e-9);
    // The converter's line runs from (0, 0) to (4, 2). The position adds 10 to x and 20 + 2 to y,
    // so it ends up from (10, 22) to (14, 24).
    EXPECT_NEAR(line.Start.y, 22.0, 1e-9);
    EXPECT_NEAR(line.End.x, 14.0, 1e-9);
    EXPECT_NEAR(line.End.y, 24.0, 1e-9);

    // A picture on no layer explodes onto the active layer.
    CQoLayer sheet;
    sheet.SetName("explode");
    ASSERT_GE(fig.GetLayerCtrl()->Add(sheet, 3), 0);
    ASSERT_NE(fig.GetLayerCtrl()->SetActive(3), 0);
    CQoPicture loose;
    Place(loose, 0, 0, 4, 2);
    ASSERT_EQ(loose.Load(MakeMetafile(), 1), 0);
    // 0xFFFF stands for no layer, so layer 3, made active above, has to be taken.
    loose.GetInfo()->LayNo = 0xFFFF;
    const long looseNode = loose.Resolve(fig.GetDtbCtrl(), dtb, nullptr, 0);
    ASSERT_GT(looseNode, 0);
    CQoDtbRecord looseRec;
    fig.GetDtbCtrl()->Read(dtb, static_cast<std::uint32_t>(looseNode), &looseRec);
    EXPECT_EQ(looseRec.GetLayNo(), 3u);

    CQoPicture jpeg;
    Place(jpeg, 0, 0, 4, 2);
    ASSERT_EQ(jpeg.Load(MakeBitmap(4, 2, 24), 1), 0);
    // Only the format in the info is changed; the image is still the bitmap. Resolve goes by this
    // format and refuses with -3.
    jpeg.GetInfo()->Format = kPictureJpeg;
    const _PictureInfo before = *jpeg.GetInfo();
    EXPECT_EQ(jpeg.Resolve(fig.GetDtbCtrl(), dtb, nullptr, 0), -3);
    // The whole structure is compared, so a refused Resolve must not change even one field of the
    // info.
    EXPECT_EQ(std::memcmp(&before, jpeg.GetInfo(), sizeof before), 0);
}

// Resolving a metafile picture record replaces it by the group of its elements, in its
// place in the database; other pictures stay as they are.
TEST(PictureResolve, TheProcessReplacesAMetafileRecordByItsGroup) {
    qoGetFigManager();
    MetafileLines converter;
    CQoFig fig(-1, DefaultFigServices());
    const int dtb = fig.GetDtbCtrl()->FindName("STANDARD DTB");
    CQoPicture meta;
    Place(meta, 0, 0, 4, 2);
    ASSERT_EQ(meta.Load(MakeMetafile(), 1), 0);
    const auto recNo = static_cast<std::uint32_t>(meta.Write(fig.GetDtbCtrl(), dtb, 0));
    CQoPicture photo;
    Place(photo, 0, 0, 4, 2);
    // The second record is a bitmap picture, the case that must be left alone.
    ASSERT_EQ(photo.Load(MakeBitmap(4, 2, 24), 1), 0);
    const auto photoNo = static_cast<std::uint32_t>(photo.Write(fig.GetDtbCtrl(), dtb, 0));

    CQoDtbRecord rec;
    fig.GetDtbCtrl()->Read(dtb, recNo, &rec);
    CQoEntityProc* proc = rec.GetQoEntityProc(0);
    ASSERT_NE(proc, nullptr);
    EXPECT_EQ(proc->ChangeEasyNode(&rec), 1);
    CQoDtbRecord gone;
    fig.GetDtbCtrl()->Read(dtb, recNo, &gone);
    // The replaced record is marked deleted but keeps its number, so it can still be read.
    EXPECT_NE(gone.IsDelete(), 0);
    int groups = 0;
    // Record numbers start at 1. Deleted records and those that are not nodes are passed over
    // before the node name is looked at.
    for (std::uint32_t n = 1; n <= fig.GetDtbCtrl()->GetRecordCount(dtb); ++n) {
        CQoDtbRecord r;
        if (fig.GetDtbCtrl()->Read(dtb, n, &r) < 0 || r.IsDelete() != 0 || r.IsNodeType() == 0) continue;
        if (std::strcmp(r.GetDtNode(), "BaseModule::Group::Picture::EMF") == 0) ++groups;
    }
    EXPECT_EQ(groups, 1);

    CQoDtbRecord bitmap;
    fig.GetDtbCtrl()->Read(dtb, photoNo, &bitmap);
    const _PictureInfo before = *CQoPicture::GetInfo(&bitmap, 0);
    EXPECT_EQ(bitmap.GetQoEntityProc(0)->Resolve(&bitmap, nullptr, fig.GetDtbCtrl(), dtb), 0);
    // The return value 0 alone would not show that the record kept its contents, so the info is
    // compared byte for byte.
    EXPECT_EQ(std::memcmp(&before, CQoPicture::GetInfo(&bitmap, 0), sizeof before), 0);
    EXPECT_EQ(bitmap.IsDelete(), 0);
}

TEST(PictureFigureFile, DeletingTheFigureDeletesItsImages) {
    // Made with new so that the test can delete the figure and then look at the image handle.
    auto* fig = new CQoFig(-1, DefaultFigServices());
    CQoPicture made;
    Place(made, 0, 0, 4, 2);
    ASSERT_EQ(made.Load(MakeBitmap(4, 2, 24), 1), 0);
    const auto recNo = static_cast<std::uint32_t>(made.Write(fig->GetDtbCtrl(), 0, 0));
    CQoDtbRecord rec;
    fig->GetDtbCtrl()->Read(0, recNo, &rec);
    HGDIOBJ image = nullptr;
    {
        CQoPicture shown(&rec);
        // Loading through a picture on the record leaves the image with the figure's entry, so it
        // outlives the picture object at the end of this block.
        if (shown.GetDrawHandle() == nullptr) shown.Load(nullptr, 0, 1);
        image = shown.GetDrawHandle();
    }
    ASSERT_EQ(GetObjectType(image), static_cast<DWORD>(OBJ_BITMAP)) << "the entry keeps it";
    // The record outlives the figure in this test, so it is emptied first.
    rec.Clear();
    delete fig;
    // GetObjectType returns 0 for a handle that no longer names an object.
    EXPECT_EQ(GetObjectType(image), 0u);
}

TEST(PictureClipboard, ImagesAreNamedByFormatAndTimeAndEmbedded) {
    // Pictures read this clipboard while the object lives, so the test does not touch the user's
    // own.
    platform::ui::MemoryClipboard clipboard;
    HENHMETAFILE emf = MakeMetafile();
    const UINT size = GetEnhMetaFileBits(emf, 0, nullptr);
    std::string bytes(size, '\0');
    GetEnhMetaFileBits(emf, size, reinterpret_cast<BYTE*>(bytes.data()));
    DeleteEnhMetaFile(emf);
    clipboard.SetData("image/x-emf", bytes, false);

    CQoPicture pic;
    // Kind 1 asks for an enhanced metafile and kind 0, further down, for a bitmap.
    ASSERT_EQ(pic.LoadClipboard(1, 1), 0);
    EXPECT_EQ(pic.GetInfo()->Format, kPictureEmf);
    EXPECT_EQ(GetObjectType(pic.GetDrawHandle()), static_cast<DWORD>(OBJ_ENHMETAFILE));
    EXPECT_NE(pic.GetPictureHeader(1)->Flags & kPicHeadEmbedded, 0u);
    // The image came from no file, so there is no file name to give.
    EXPECT_EQ(pic.GetFileName(), nullptr);

    CQoPicture named;
    named.Load("?Clip::EMF::", 0, 1);
    // "?Clip::EMF::#" and the local time as "yyyy/mm/dd hh:mm.ss".
    const std::string name = named.GetPictureHeader(1)->FileName;
    // 13 characters of prefix and 19 of date and time make 32.
    ASSERT_EQ(name.size(), 32u) << name;
    EXPECT_EQ(name.substr(0, 13), "?Clip::EMF::#");
    // A 'd' stands for any digit, and every other character must be found as it is.
    const std::string shape = "dddd/dd/dd dd:dd.dd";
    for (std::size_t i = 0; i < shape.size(); ++i)
        EXPECT_TRUE(shape[i] == 'd' ? std::isdigit(static_cast<unsigned char>(name[13 + i])) != 0
                                    : name[13 + i] == shape[i])
            << name;

    // Red rows over a blue bottom row.
    platform::ui::ClipboardImage image{5, 3, std::vector<std::uint32_t>(15, 0xFFFF0000u)};
    std::fill(image.pixels.begin() + 10, image.pixels.end(), 0xFF0000FFu);
    clipboard.SetImage(image, false);
    CQoPicture bitmap;
    ASSERT_EQ(bitmap.LoadClipboard(0, 1), 0);
    EXPECT_EQ(bitmap.GetInfo()->Format, kPictureBmp);
    CQoDIB dib;
    dib.AttachBitmap(static_cast<HBITMAP>(bitmap.GetDrawHandle()), 1);
    EXPECT_EQ(dib.GetWidth(), 5);
    // Red is 0xFFFF0000 on the clipboard but 0x0000FF as a COLORREF. Rows 1 and 2 together check
    // the byte order and that the picture is not upside down.
    EXPECT_EQ(CQoDIB::RGBQUADtoCOLORREF(dib.GetPixel(2, 1)) & 0xFFFFFF, 0x0000FFu);
    EXPECT_EQ(CQoDIB::RGBQUADtoCOLORREF(dib.GetPixel(2, 2)) & 0xFFFFFF, 0xFF0000u);
    // A temporary picture with no image yet, so the error can only come from the clipboard. It is
    // the same -9 as for a missing file.
    EXPECT_EQ(CQoPicture().LoadClipboard(2, 1), -9) << "no metafile picture on the clipboard";
}

}  // namespace

namespace {

TEST(PictureLinkedFiles, TheFigureListsTheImageFilesItsPicturesUse) {
    TestFolder folder("picture-linked");
    std::filesystem::create_directories(folder.path() + "/image");
    const std::string a = Path(folder, "a.png");
    const std::string b = folder.path() + "/image/b.png";
    ASSERT_TRUE(SaveBitmap(MakeBitmap(4, 4, 24), a));
    ASSERT_TRUE(SaveBitmap(MakeBitmap(4, 4, 24), b));
    CQoFig fig(-1, DefaultFigServices());
    // Only the path is set and nothing is saved; it gives the folder from which relative image
    // names are resolved.
    fig.SetPathName(Path(folder, "plan.fig").c_str());
    int entries[3] = {};
    // The null name marks the picture that is made from a bitmap handle and embedded.
    const char* names[3] = {a.c_str(), b.c_str(), nullptr};
    for (int i = 0; i < 3; ++i) {
        CQoPicture pic;
        Place(pic, 0, 0, 4, 4);
        ASSERT_EQ(names[i] != nullptr ? pic.Load(names[i], 0, 1) : pic.Load(MakeBitmap(4, 4, 24), 1), 0);
        ASSERT_GT(pic.Write(fig.GetDtbCtrl(), 0, 0), 0);
        entries[i] = pic.GetInfo()->ExtraNo;
    }
    // The names are set by hand to cover all three kinds: a full path, a path relative to the
    // figure, and a name with '?' that stands for no file and must not be listed.
    std::strcpy(Entry(fig, entries[1])->FileName, "image/b.png");
    std::strcpy(Entry(fig, entries[2])->FileName, "?Edit::");
    CStringArray files;
    EXPECT_EQ(fig.GetLinkedFiles(0, files), -1);
    ASSERT_EQ(files.GetSize(), 2);
    // Each item is the full path, a line feed and a label for the kind of link. The relative name
    // comes out completed with the figure's folder.
    EXPECT_EQ(std::string(files[0].GetString()), a + "\nリンク画像");
    EXPECT_EQ(std::string(files[1].GetString()), b + "\nリンク画像");
    // An entry no picture uses is no link.
    Entry(fig, entries[0])->UseCount = 0;
    CStringArray fewer;
    fig.GetLinkedFiles(0, fewer);
    // Of the two files listed before, only the one with the relative name is left.
    EXPECT_EQ(fewer.GetSize(), 1);
}

}  // namespace
