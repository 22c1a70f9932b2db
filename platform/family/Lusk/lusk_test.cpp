/*
 * Drives the PDF library through its public calls and looks at what ends up on disk. The tests
 * work in a temporary folder; those on documents write small PDFs with libqpdf, change them
 * through CLuskManager, and read the saved file back with libqpdf, not with the library under
 * test. The qpdf command has to be installed, as it checks saved files and makes the encrypted
 * one. The settings test redirects the config folder through the environment, which the whole
 * process shares, and clears it at its end.
 */
#include "platform/family/Lusk/lusk.h"

#include <gtest/gtest.h>
#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/files/test_folder.h"
#include "platform/files/user_folders.h"

namespace {

// A PDF of three pages, written by libqpdf itself: A4 landscape, A4 upright, and an
// upright box turned a quarter (shown landscape). The catalog asks for the layers panel.
void WriteThreePages(const std::string& path) {
    QPDF pdf;
    pdf.emptyPDF();
    QPDFPageDocumentHelper pages(pdf);
    // Sizes in points. The second and third boxes are equal, so only /Rotate makes the third page
    // landscape.
    const double boxes[3][2] = {{842, 595}, {595, 842}, {595, 842}};
    for (int i = 0; i < 3; ++i) {
        QPDFObjectHandle page = QPDFObjectHandle::parse(
            "<< /Type /Page /MediaBox [0 0 " + std::to_string(boxes[i][0]) + " " + std::to_string(boxes[i][1]) +
            "] /Resources << >> >>");
        if (i == 2) page.replaceKey("/Rotate", QPDFObjectHandle::newInteger(90));
        page.replaceKey("/Contents", pdf.newStream("0 0 m 10 10 l S"));
        // The false appends the page; true would put each one in front and reverse the order.
        pages.addPage(QPDFPageObjectHelper(pdf.makeIndirectObject(page)), false);
    }
    // A panel request that does not come from the thumbnails calls; switching thumbnails on
    // replaces it.
    pdf.getRoot().replaceKey("/PageMode", QPDFObjectHandle::newName("/UseOC"));
    QPDFWriter writer(pdf, path.c_str());
    writer.write();
}

// Reads the file as raw bytes, to compare it before and after saves that must fail.
std::string Bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Opens a saved file afresh, so the checks see what is on disk and not what the library holds in
// memory. Rotate counts an inherited /Rotate and takes a missing one as 0. An unreadable file
// throws in the constructor, which fails the test.
struct Read {
    explicit Read(const std::string& path) { pdf.processFile(path.c_str()); }
    QPDFObjectHandle Root() { return pdf.getRoot(); }
    int Rotate(int page) {
        QPDFObjectHandle r = QPDFPageDocumentHelper(pdf).getAllPages()[page].getAttribute("/Rotate", false);
        return r.isInteger() ? static_cast<int>(r.getIntValue()) : 0;
    }
    QPDF pdf;
};

TEST(Lusk, TheFourFlagsLiveInTheUsersSettingsFile) {
    platform::files::TestFolder folder("lusk");
    // Keeps the test away from the settings of the user who runs it.
    setenv("XDG_CONFIG_HOME", folder.path().c_str(), 1);
    CLuskManager* lusk = CLuskManager::Instance();
    // 7 is not the expected value, so the 0 below must have come from the getter.
    int flag = 7;
    ASSERT_TRUE(lusk->GetSettingOpenFirstPage(&flag));
    EXPECT_EQ(flag, 0);
    EXPECT_FALSE(lusk->GetSettingThumbEmbedded(nullptr));
    EXPECT_TRUE(lusk->SetSettingOpenFirstPage(1));
    EXPECT_TRUE(lusk->SetSetting100PercentDisplay(0));
    EXPECT_TRUE(lusk->SetSettingThumbEmbedded(1));
    EXPECT_TRUE(lusk->SetSettingAllPageVertical(1));
    // Each variable starts at a value other than the one expected, so a getter that fills nothing
    // is noticed.
    int first = 0, zoom = 9, thumbs = 0, upright = 0;
    EXPECT_TRUE(lusk->GetSettingOpenFirstPage(&first));
    EXPECT_TRUE(lusk->GetSetting100PercentDisplay(&zoom));
    EXPECT_TRUE(lusk->GetSettingThumbEmbedded(&thumbs));
    EXPECT_TRUE(lusk->GetSettingAllPageVertical(&upright));
    // One decimal digit for each flag: 1 + 0 * 10 + 1 * 100 + 1 * 1000 = 1101. Two flags mixed up
    // under one key would show as a wrong digit.
    EXPECT_EQ(first + zoom * 10 + thumbs * 100 + upright * 1000, 1101);
    EXPECT_TRUE(std::filesystem::exists(platform::files::UserConfigFolder() + "Lusk/Lusk.ini"));
    // A settings file that cannot be written is reported.
    std::ofstream(folder.path() + "/plain") << "a file";
    // The config folder is now a plain file, so no Lusk folder can be made below it, not even by
    // root.
    setenv("XDG_CONFIG_HOME", (folder.path() + "/plain").c_str(), 1);
    EXPECT_FALSE(lusk->SetSettingOpenFirstPage(0));
    // The variable would otherwise stay set for the tests that follow.
    unsetenv("XDG_CONFIG_HOME");
}

TEST(Lusk, ViewerSettingsAreWrittenIntoTheFileInPlace) {
    platform::files::TestFolder folder("lusk");
    const std::string path = folder.path() + "/plan.pdf";
    WriteThreePages(path);
    CLuskManager* lusk = CLuskManager::Instance();
    ASSERT_TRUE(lusk->IsValidVersion());
    LuskDocument* doc = lusk->OpenPDF(path.c_str(), "");
    ASSERT_NE(doc, nullptr);
    ASSERT_TRUE(lusk->IsValidPDF(doc));
    ASSERT_EQ(lusk->GetPDFPageCount(doc), 3);
    // The call succeeds for the second page too, though it is upright and nothing changes.
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(lusk->SetPageOrientation(doc, i, 1));
    EXPECT_TRUE(lusk->SetOpenPage(doc, 0));
    EXPECT_TRUE(lusk->SetPercentDisplay(doc, 100.0));
    EXPECT_TRUE(lusk->SetThumbnailState(doc, 1));
    // Saves over the file that the document was opened from and may still be reading.
    ASSERT_TRUE(lusk->SavePDF(doc, path.c_str()));
    lusk->ClosePDF(doc);

    // An independent check of the file's structure; qpdf exits with a nonzero code for mere
    // warnings too.
    ASSERT_EQ(std::system(("qpdf --check '" + path + "' >/dev/null 2>&1").c_str()), 0);
    Read back(path);
    EXPECT_EQ(back.Rotate(0), 90);   // landscape turned upright
    EXPECT_EQ(back.Rotate(1), 0);    // upright already
    EXPECT_EQ(back.Rotate(2), 180);  // shown landscape through its turn
    QPDFObjectHandle action = back.Root().getKey("/OpenAction");
    ASSERT_TRUE(action.isArray());
    // The five items are the page, /XYZ, left, top and zoom.
    ASSERT_EQ(action.getArrayNItems(), 5);
    // Saving may number the objects anew, so the first page is looked up in the file just read.
    EXPECT_EQ(action.getArrayItem(0).getObjGen(), QPDFPageDocumentHelper(back.pdf).getAllPages()[0].getObjectHandle().getObjGen());
    EXPECT_EQ(action.getArrayItem(1).getName(), "/XYZ");
    EXPECT_TRUE(action.getArrayItem(2).isNull());
    EXPECT_DOUBLE_EQ(action.getArrayItem(4).getNumericValue(), 1.0);
    EXPECT_EQ(back.Root().getKey("/PageMode").getName(), "/UseThumbs");
}

// Each page's thumbnail is its content, unturned: a page black on its left half, turned a
// quarter, gets a thumbnail as wide as the page, dark on the left and white on the right.
TEST(Lusk, ThumbnailsAreRenderedIntoEveryPage) {
    platform::files::TestFolder folder("lusk");
    const std::string path = folder.path() + "/half.pdf";
    {
        QPDF pdf;
        pdf.emptyPDF();
        QPDFPageDocumentHelper pages(pdf);
        // Both pages have the same box and content and differ only in their turn, so both must
        // give the same thumbnail.
        for (const int rotate : {90, 0}) {
            QPDFObjectHandle page = QPDFObjectHandle::parse("<< /Type /Page /MediaBox [0 0 600 300] /Resources << >> >>");
            page.replaceKey("/Rotate", QPDFObjectHandle::newInteger(rotate));
            // Fills a black square of 300 by 300 from the lower left corner, which is exactly the
            // left half of the page.
            page.replaceKey("/Contents", pdf.newStream("0 g 0 0 300 300 re f"));
            pages.addPage(QPDFPageObjectHelper(pdf.makeIndirectObject(page)), false);
        }
        QPDFWriter writer(pdf, path.c_str());
        writer.write();
    }
    CLuskManager* lusk = CLuskManager::Instance();
    LuskDocument* doc = lusk->OpenPDF(path.c_str(), "");
    ASSERT_NE(doc, nullptr);
    ASSERT_TRUE(lusk->SetThumbnailState(doc, 1));
    ASSERT_TRUE(lusk->SavePDF(doc, path.c_str()));
    lusk->ClosePDF(doc);
    ASSERT_EQ(std::system(("qpdf --check '" + path + "' >/dev/null 2>&1").c_str()), 0);
    {
        Read back(path);
        EXPECT_EQ(back.Root().getKey("/PageMode").getName(), "/UseThumbs");
        for (QPDFPageObjectHelper& page : QPDFPageDocumentHelper(back.pdf).getAllPages()) {
            QPDFObjectHandle thumb = page.getObjectHandle().getKey("/Thumb");
            ASSERT_TRUE(thumb.isStream());
            QPDFObjectHandle dict = thumb.getDict();
            const long long w = dict.getKey("/Width").getIntValue(), h = dict.getKey("/Height").getIntValue();
            // The longer side, 600, becomes 106, and 300 becomes 300 * 106 / 600 = 53. A thumbnail
            // that kept the page's turn would be 53 by 106.
            EXPECT_EQ(w, 106);
            EXPECT_EQ(h, 53);
            EXPECT_EQ(dict.getKey("/ColorSpace").getName(), "/DeviceRGB");
            EXPECT_EQ(dict.getKey("/BitsPerComponent").getIntValue(), 8);
            // This is the data after its filters are undone, so the size is that of the bare
            // pixels: 106 * 53 * 3 = 16854 bytes.
            const std::shared_ptr<Buffer> data = thumb.getStreamData();
            ASSERT_EQ(data->getSize(), static_cast<std::size_t>(w * h * 3));
            const unsigned char* px = data->getBuffer();
            // The + 1 picks the green byte, which is near 0 for black and near 255 for white.
            const auto at = [&](long long x, long long y) { return px[(y * w + x) * 3 + 1]; };
            // Both samples lie halfway down and 10 pixels from a side, well away from the black
            // border at x = 53. The limits leave room for smoothing.
            EXPECT_LT(at(10, h / 2), 40);
            EXPECT_GT(at(w - 10, h / 2), 215);
        }
    }
    // Off again: the thumbnails go with the request.
    doc = lusk->OpenPDF(path.c_str(), "");
    // The file is opened again, so the thumbnails to be removed are those read from disk.
    ASSERT_NE(doc, nullptr);
    ASSERT_TRUE(lusk->SetThumbnailState(doc, 0));
    ASSERT_TRUE(lusk->SavePDF(doc, path.c_str()));
    lusk->ClosePDF(doc);
    Read back(path);
    EXPECT_FALSE(back.Root().hasKey("/PageMode"));
    for (QPDFPageObjectHelper& page : QPDFPageDocumentHelper(back.pdf).getAllPages())
        EXPECT_FALSE(page.getObjectHandle().hasKey("/Thumb"));
}

TEST(Lusk, ThumbnailsOffTakesOnlyTheirRequestAway) {
    platform::files::TestFolder folder("lusk");
    const std::string path = folder.path() + "/plan.pdf";
    WriteThreePages(path);
    CLuskManager* lusk = CLuskManager::Instance();
    // A null password here, where other tests pass an empty one: both mean none.
    LuskDocument* doc = lusk->OpenPDF(path.c_str(), nullptr);
    ASSERT_NE(doc, nullptr);
    // This call finds /UseOC and leaves it. The next one replaces it with /UseThumbs, and the
    // third removes that, so no mode is left and the former one does not come back.
    EXPECT_TRUE(lusk->SetThumbnailState(doc, 0));  // the layers panel stays
    EXPECT_TRUE(lusk->SetThumbnailState(doc, 1));
    EXPECT_TRUE(lusk->SetThumbnailState(doc, 0));
    EXPECT_TRUE(lusk->SetPercentDisplay(doc, 50.0));  // the zoom alone opens the first page
    ASSERT_TRUE(lusk->SavePDF(doc, path.c_str()));
    lusk->ClosePDF(doc);
    Read back(path);
    EXPECT_FALSE(back.Root().hasKey("/PageMode"));
    // Item 4 is the zoom as a factor: 50 / 100 = 0.5.
    EXPECT_DOUBLE_EQ(back.Root().getKey("/OpenAction").getArrayItem(4).getNumericValue(), 0.5);
}

TEST(Lusk, FilesAndCallsThatCannotBeServed) {
    platform::files::TestFolder folder("lusk");
    const std::string path = folder.path() + "/plan.pdf";
    const std::string locked = folder.path() + "/locked.pdf";
    const std::string junk = folder.path() + "/junk.pdf";
    WriteThreePages(path);
    // The arguments are the user password, the owner password and the key length in bits, so
    // "secret" opens the file.
    ASSERT_EQ(std::system(("qpdf --encrypt secret owner 256 -- '" + path + "' '" + locked + "'").c_str()), 0);
    // The first line is that of a PDF, but there is no object from which a document could be
    // rebuilt.
    std::ofstream(junk) << "%PDF-1.4\nnot a document\n";
    CLuskManager* lusk = CLuskManager::Instance();
    EXPECT_EQ(lusk->OpenPDF((folder.path() + "/missing.pdf").c_str(), ""), nullptr);
    EXPECT_EQ(lusk->OpenPDF(junk.c_str(), ""), nullptr);
    EXPECT_EQ(lusk->OpenPDF(locked.c_str(), ""), nullptr);
    LuskDocument* opened = lusk->OpenPDF(locked.c_str(), "secret");
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(lusk->GetPDFPageCount(opened), 3);
    lusk->ClosePDF(opened);

    EXPECT_FALSE(lusk->IsValidPDF(nullptr));
    EXPECT_EQ(lusk->GetPDFPageCount(nullptr), 0);
    EXPECT_FALSE(lusk->SetOpenPage(nullptr, 0));
    EXPECT_FALSE(lusk->SavePDF(nullptr, path.c_str()));
    LuskDocument* doc = lusk->OpenPDF(path.c_str(), "");
    ASSERT_NE(doc, nullptr);
    // Pages count from 0, so 3 is one past the last.
    EXPECT_FALSE(lusk->SetPageOrientation(doc, 3, 1));
    EXPECT_FALSE(lusk->SetPageOrientation(doc, 0, 2));
    EXPECT_FALSE(lusk->SetOpenPage(doc, -1));
    EXPECT_FALSE(lusk->SetPercentDisplay(doc, 0.0));
    // A save that cannot be written leaves the file as it was.
    const std::string before = Bytes(path);
    // The document is changed first, so a save that went through by mistake would alter the bytes
    // compared below.
    EXPECT_TRUE(lusk->SetOpenPage(doc, 2));
    EXPECT_FALSE(lusk->SavePDF(doc, (folder.path() + "/missing/plan.pdf").c_str()));
    // Without write permission on the folder no temporary file can be made beside the PDF, though
    // the PDF itself remains writable.
    std::filesystem::permissions(folder.path(), std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    // Permissions do not stop root, whose save would succeed, so that check is left out for it.
    const bool root = ::geteuid() == 0;
    if (!root) { EXPECT_FALSE(lusk->SavePDF(doc, path.c_str())); }
    // Write permission comes back so that the folder can be cleaned up.
    std::filesystem::permissions(folder.path(), std::filesystem::perms::owner_all);
    EXPECT_EQ(Bytes(path), before);
    lusk->ClosePDF(doc);
}

}  // namespace
