// Our metafiles checked record by record by an outside parser, libUEMF: every EMF record
// passes its safety check (sizes, counts and offsets within the record), its reader takes
// the text records with their fonts, and the WMF header and every WMF record are
// accepted by its reader.
#include <gtest/gtest.h>
#include <uemf.h>
#include <uemf_print.h>
#include <uemf_safe.h>
#include <uwmf.h>

#include <string>
#include <vector>

#include "platform/gdi/metafile.h"

namespace {

// Lines, fills, a bitmap, pixels and text: every kind of record we write.
void Scene(HDC dc) {
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    const RECT box{10, 10, 60, 40};
    FillRect(dc, &box, red);
    // FillRect takes the brush as an argument, so it is never selected and can go at once. The pen
    // and the hatch brush below are selected, so the old object goes back before each is deleted.
    DeleteObject(red);
    HPEN dash = CreatePen(PS_DASH, 1, RGB(0, 0, 255));
    HGDIOBJ oldPen = SelectObject(dc, dash);
    MoveToEx(dc, 5, 70, nullptr);
    LineTo(dc, 150, 75);
    SelectObject(dc, oldPen);
    DeleteObject(dash);
    HBRUSH hatch = CreateHatchBrush(HS_CROSS, RGB(0, 128, 0));
    HGDIOBJ oldBrush = SelectObject(dc, hatch);
    Ellipse(dc, 80, 10, 140, 60);
    SelectObject(dc, oldBrush);
    DeleteObject(hatch);
    HDC mem = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateBitmap(8, 8, 1, 1, nullptr);
    HGDIOBJ oldBitmap = SelectObject(mem, bitmap);
    PatBlt(mem, 0, 0, 4, 8, WHITENESS);
    StretchBlt(dc, 100, 60, 16, 16, mem, 0, 0, 8, 8, SRCCOPY);
    SelectObject(mem, oldBitmap);
    DeleteObject(bitmap);
    DeleteDC(mem);
    SetPixelV(dc, 3, 3, RGB(1, 2, 3));
    // SelectClipRgn copies the region, so the handle can be deleted straight away. The clip is set
    // last, so only the text is drawn under it, and (20, 45) lies inside its 120 x 90.
    HRGN clip = CreateRectRgn(0, 0, 120, 90);
    SelectClipRgn(dc, clip);
    DeleteObject(clip);
    TextOutA(dc, 20, 45, "Ab", 2);
}

}  // namespace

TEST(MetafileLibUemf, EveryEmfRecordIsSafe) {
    // At 1920 pixels to 508 mm this is about 160 x 90 pixels, enough for all that Scene draws.
    const RECT frame{0, 0, 4233, 2381};
    HDC dc = CreateEnhMetaFileA(nullptr, nullptr, &frame, "Test\0Scene\0");
    Scene(dc);
    HENHMETAFILE emf = CloseEnhMetaFile(dc);
    std::vector<char> bytes(GetEnhMetaFileBits(emf, 0, nullptr));
    ASSERT_EQ(GetEnhMetaFileBits(emf, static_cast<UINT>(bytes.size()), reinterpret_cast<BYTE*>(bytes.data())),
              bytes.size());
    DeleteEnhMetaFile(emf);
    std::size_t at = 0, records = 0;
    // A record starts with its type and size, four bytes each, so eight bytes must remain before
    // they are read.
    while (at + 8 <= bytes.size()) {
        const auto* head = reinterpret_cast<const U_EMR*>(&bytes[at]);
        // A size of 0 would keep the walk on the same record, and one past the end would have the
        // check handed a record that the buffer does not hold; either assert ends the test first.
        ASSERT_GE(head->nSize, 8u);
        ASSERT_LE(at + head->nSize, bytes.size());
        EXPECT_EQ(U_emf_record_safe(&bytes[at]), 1) << "record " << records << " of type " << head->iType;
        at += head->nSize;
        ++records;
        if (head->iType == U_EMR_EOF) break;
    }
    // The walk stops just after the end record, so bytes left behind it show up here.
    EXPECT_EQ(at, bytes.size());
    EXPECT_GT(records, 20u);
}

// libUEMF's reader takes the text as we wrote it: the font selected for it, then the
// text record with its characters, reference point and spacing.
TEST(MetafileLibUemf, TheTextReadsWithItsFont) {
    const RECT frame{0, 0, 4233, 2381};
    HDC dc = CreateEnhMetaFileA(nullptr, nullptr, &frame, nullptr);
    Scene(dc);
    HENHMETAFILE emf = CloseEnhMetaFile(dc);
    std::vector<char> bytes(GetEnhMetaFileBits(emf, 0, nullptr));
    GetEnhMetaFileBits(emf, static_cast<UINT>(bytes.size()), reinterpret_cast<BYTE*>(bytes.data()));
    DeleteEnhMetaFile(emf);
    std::string printed;
    int number = 0;
    // The number goes up for every record, printed or not, so it stays the record's index in the
    // file.
    for (std::size_t at = 0; at + 8 <= bytes.size(); ++number) {
        const auto* head = reinterpret_cast<const U_EMR*>(&bytes[at]);
        if (head->iType == U_EMR_EXTCREATEFONTINDIRECTW || head->iType == U_EMR_EXTTEXTOUTW) {
            ::testing::internal::CaptureStdout();
            // The printer writes to stdout, hence the capture around it; its return value must
            // agree with the size the record gives itself.
            const int size = U_emf_onerec_print(bytes.data(), bytes.data() + bytes.size(), number, static_cast<int>(at));
            printed += ::testing::internal::GetCapturedStdout();
            EXPECT_EQ(size, static_cast<int>(head->nSize)) << printed;
        }
        at += head->nSize;
    }
    // Text is drawn in the font selected at that point, so the first font record has to come
    // before the first text record.
    const std::size_t font = printed.find("U_EMR_EXTCREATEFONTINDIRECTW"), text = printed.find("U_EMR_EXTTEXTOUTW");
    ASSERT_NE(font, std::string::npos) << printed;
    ASSERT_NE(text, std::string::npos) << printed;
    EXPECT_LT(font, text) << printed;
    // A negative height asks for the character height, here 16, rather than the height of the
    // cell.
    EXPECT_NE(printed.find("lfHeight:-16"), std::string::npos) << printed;
    EXPECT_NE(printed.find("lfFaceName:\xEF\xBC\xAD\xEF\xBC\xB3"), std::string::npos) << printed;  // "ＭＳ"
    // The characters start 76 bytes into the record, straight after its fixed part. Scene's y of
    // 45 has become a reference point at 60.
    EXPECT_NE(printed.find("ptlReference:{20,60} nChars:2 offString:76 string16:<Ab>"), std::string::npos) << printed;
    EXPECT_NE(printed.find("Dx:10:10:"), std::string::npos) << printed;
}

TEST(MetafileLibUemf, TheWmfHeaderAndRecordsRead) {
    HDC dc = CreateMetaFileA(nullptr);
    Scene(dc);
    HMETAFILE mf = CloseMetaFile(dc);
    std::vector<char> bytes(GetMetaFileBitsEx(mf, 0, nullptr));
    ASSERT_EQ(GetMetaFileBitsEx(mf, static_cast<UINT>(bytes.size()), bytes.data()), bytes.size());
    DeleteMetaFile(mf);
    const char* limit = bytes.data() + bytes.size();
    U_WMRPLACEABLE placeable{};
    U_WMRHEADER header{};
    const int headerSize = wmfheader_get(bytes.data(), limit, &placeable, &header);
    // 18 bytes is the plain header alone; a placeable one in front would add 22.
    ASSERT_EQ(headerSize, 18);
    // This is the size of the object table, not a tally of objects made: Scene alone creates two
    // brushes and a pen, but deletes each before the next.
    EXPECT_EQ(header.nObjects, 2);
    std::size_t at = static_cast<std::size_t>(headerSize), records = 0;
    while (at < bytes.size()) {
        const std::size_t size = U_WMRRECSAFE_get(&bytes[at], limit);
        // Size 0 is the reader's refusal of a record, and would also leave the loop where it is.
        ASSERT_GT(size, 0u) << "record " << records;
        at += size;
        ++records;
    }
    EXPECT_EQ(at, bytes.size());
    EXPECT_GT(records, 20u);
}
