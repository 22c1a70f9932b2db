// Reading the part of a text nearest to a point: the number scanners, numbers by
// position, the whole text, and the runs a text is laid out in.
#include "cad/convkernel/model/zucv_part_text_ctrl.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "cad/convkernel/model/zucv_fig.h"

namespace {

using Tokens = std::vector<std::pair<int, std::string>>;

// Collects tokens until the scanner returns 0 for the used-up text. The limit of 20 calls keeps a
// scanner that stops shortening rest from hanging the test.
Tokens ScanAll(CZuCvPartTextCtrl::Scanner scanner, const char* text, unsigned flags) {
    Tokens out;
    CString rest = text;
    for (int guard = 0; guard < 20; ++guard) {
        CString token;
        const int n = scanner(rest, flags, token);
        if (n == 0) break;
        out.emplace_back(n, token.GetString());
    }
    return out;
}

// The expected lengths are in bytes and carry the sign of the token kind: "標高" is two double-byte
// characters, hence -4, and "１２．５" is a number of 8.
TEST(ZuCvPartTextCtrl, NumberScanners) {
    using C = CZuCvPartTextCtrl;
    EXPECT_EQ(ScanAll(C::CheckSglNum, "12.5m", 0), (Tokens{{4, "12.5"}, {-1, "m"}}));
    // A mark cannot start a number, so the comma is split off as a token of its own.
    EXPECT_EQ(ScanAll(C::CheckSglNum, ",5", 0), (Tokens{{-1, ","}, {1, "5"}}));
    EXPECT_EQ(ScanAll(C::CheckSglNum, "-3.0", 0), (Tokens{{-1, "-"}, {3, "3.0"}}));
    EXPECT_EQ(ScanAll(C::CheckSglNum, "-3.0", C::kMinusSign), (Tokens{{4, "-3.0"}}));
    EXPECT_EQ(ScanAll(C::CheckSglNum, "+7", C::kPlusSign), (Tokens{{2, "+7"}}));
    EXPECT_EQ(ScanAll(C::CheckSglNum, "標高12.5m", C::kMinusSign), (Tokens{{-4, "標高"}, {4, "12.5"}, {-1, "m"}}));
    EXPECT_EQ(ScanAll(C::CheckSglNum, "１２", 0), (Tokens{{-4, "１２"}}));
    EXPECT_EQ(ScanAll(C::CheckNum, "１２．５", 0), (Tokens{{8, "１２．５"}}));
    EXPECT_EQ(ScanAll(C::CheckSglNum, "", 0), Tokens{});
}

// Writes each text at the origin and reads it back, so that the record is tied to a figure and
// database. The controls still refer to fig, so the drawing has to outlive them.
struct TextDrawing {
    CZuCvFig fig;
    // Initialised from fig, which therefore has to be declared first.
    int dtb = fig.GetDtbCtrl()->FindName("STANDARD DTB");
    CZuCvPartTextCtrl Control(const char* text, unsigned flags) {
        ChrInfo info{};
        info.Height = 4;
        info.Width = 2;
        const long no = fig.GetDtbCtrl()->Write(dtb, 0, DPoint{0, 0}, info, text, 0);
        CQoDtbRecord rec;
        fig.GetDtbCtrl()->Read(dtb, static_cast<std::uint32_t>(no), &rec);
        CZuCvPartTextCtrl ctrl;
        ctrl.SetRecord(rec, flags);
        return ctrl;
    }
};

TEST(ZuCvPartTextCtrl, NumbersByPosition) {
    TextDrawing d;
    // 標高 takes the first 8 mm; the digits follow.
    CZuCvPartTextCtrl height = d.Control("標高12.5m", CZuCvPartTextCtrl::kMinusSign);
    CString text;
    // The number begins at 8 mm, so the point at 11 lies inside its rectangle and the distance is
    // 0.
    ASSERT_EQ(height.GetNumString(DPoint{11, 1}, text), 1);
    EXPECT_STREQ(text.GetString(), "12.5");
    double value = 0;
    ASSERT_EQ(height.GetNumber(DPoint{11, 1}, value), 1);
    EXPECT_DOUBLE_EQ(value, 12.5);
    CQoDtbRecord part;
    ASSERT_EQ(height.GetNumString(DPoint{11, 1}, part), 1);
    CString partText;
    part.GetDtCharString(partText);
    EXPECT_STREQ(partText.GetString(), "12.5");

    // Without the flag the minus is a token of its own and the value loses its sign; with it,
    // "-3.0" is one number.
    CZuCvPartTextCtrl signs = d.Control("-3.0", 0);
    ASSERT_EQ(signs.GetNumber(DPoint{5, 1}, value), 1);
    EXPECT_DOUBLE_EQ(value, 3.0);
    CZuCvPartTextCtrl negative = d.Control("-3.0", CZuCvPartTextCtrl::kMinusSign);
    ASSERT_EQ(negative.GetNumber(DPoint{5, 1}, value), 1);
    EXPECT_DOUBLE_EQ(value, -3.0);

    // The number text's value is worked out as the kernel's number texts are.
    CZuCvPartTextCtrl range = d.Control("5-3", CZuCvPartTextCtrl::kMinusSign);
    ASSERT_EQ(range.GetNumber(DPoint{3, 1}, value), 1);
    EXPECT_DOUBLE_EQ(value, 2.0);

    // Right of the whole text: 1, 22 and 333 come nearer in turn, 333 wins.
    CZuCvPartTextCtrl walk = d.Control("A1B22C333", 0);
    // At 2 mm a character, the numbers end at 4, 10 and 18, so the distances from 100 are 96, 90
    // and 82 and the search runs to the last rectangle.
    ASSERT_EQ(walk.GetNumString(DPoint{100, 1}, text), 1);
    EXPECT_STREQ(text.GetString(), "333");
}

TEST(ZuCvPartTextCtrl, WidthsAndWholeTexts) {
    TextDrawing d;
    CZuCvPartTextCtrl wide = d.Control("１２３", 0);
    CString text = "unchanged";
    // To the single-width scanner the full-width digits are one negative token, so no rectangle is
    // collected and the string is not written.
    EXPECT_EQ(wide.GetSglNumString(DPoint{3, 1}, text), 0);
    ASSERT_EQ(wide.GetNumString(DPoint{3, 1}, text), 1);
    EXPECT_STREQ(text.GetString(), "１２３");
    double value = 0;
    ASSERT_EQ(wide.GetNumber(DPoint{3, 1}, value), 1);
    EXPECT_DOUBLE_EQ(value, 123);

    CZuCvPartTextCtrl words = d.Control("ABC_D", 0);
    EXPECT_EQ(words.GetNumString(DPoint{3, 1}, text), 0);
    ASSERT_EQ(words.GetExpandString(DPoint{3, 1}, text), 1);
    EXPECT_STREQ(text.GetString(), "ABCD");  // the underscore mark is not handed out
    // ダ ends in the byte of "_": the character stays whole.
    CZuCvPartTextCtrl dam = d.Control("ダム_A", 0);
    ASSERT_EQ(dam.GetExpandString(DPoint{3, 1}, text), 1);
    EXPECT_STREQ(text.GetString(), "ダムA");

    CPtrArray runs;
    CQoDtbRecord line;
    DtLine l{{0, 0}, {1, 1}};
    line.SetDtLine(&l);
    // A line record is refused before anything is laid out, so runs stays empty and there is
    // nothing to delete. The null array is refused as well.
    EXPECT_EQ(CZuCvPartTextCtrl::ExpandString(line, &runs), -1);
    EXPECT_EQ(CZuCvPartTextCtrl::ExpandString(line, nullptr), -1);
}

}  // namespace
