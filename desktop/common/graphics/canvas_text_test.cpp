#include <gtest/gtest.h>

#include <cstring>

#include "desktop/common/graphics/ext_canvas.h"
#include "platform/gdi/device.h"
#include "platform/gdi/recording.h"
#include "platform/gdi/surface.h"

using namespace platform::vcl;
using platform::gdi::Surface;

namespace {

struct TextPage {
    Surface surface{600, 200, 32, true};
    HDC dc = nullptr;
    TCanvas canvas;
    TExtCanvas ext;
    TextPage() {
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 600; ++x) surface.Set(x, y, 0xFFFFFF);
        platform::gdi::DeviceDcOptions o;
        o.technology = DT_RASPRINTER;
        o.logPixels = 300;
        o.horzRes = o.physicalWidth = 600;
        o.vertRes = o.physicalHeight = 200;
        dc = platform::gdi::CreateDeviceDC(platform::gdi::MakeRasterDevice(&surface), o);
        canvas.SetHandle(dc);
        ext.State = 2;
        ext.SetOutputCanvas(&canvas);
        ext.ResetAttributes();
    }
    ~TextPage() {
        canvas.SetHandle(nullptr);
        DeleteDC(dc);
    }
    int Inked() const {
        int n = 0;
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 600; ++x) n += surface.Get(x, y) != 0xFFFFFF;
        return n;
    }
    TDblPoint Out(std::vector<double> values, const std::string& text) {
        TDblPoint size{-1, -1};
        ext.TextOut(values, size, text);
        return size;
    }
};

}  // namespace

// The natural width N of a text and the gaps computed here, against where TextOut puts
// the first character, the extent and each character's start.
TEST(CanvasText, PlacementTable) {
    const std::string text = "ABCD";  // 4 characters
    TextPage page;
    const double N = page.Out({0, 0, 0x200}, text).X;
    ASSERT_GT(N, 10);
    const double X = 100, Y = 100, W = N + 60;
    struct Case {
        const char* name;
        std::vector<double> values;
        double firstX;   // where the first character starts
        double extent;   // the out width
        double gap;      // added after each character but the last
    };
    const Case cases[] = {
        {"left", {X, Y}, X, N, 0},
        {"centre", {X, Y, 1}, X - N / 2, N, 0},
        {"right", {X, Y, 2}, X - N, N, 0},
        {"centre in a box", {X, Y, W, 1}, X + 30, N, 0},
        {"distribution 1", {X, Y, W, 4}, X, W, 60.0 / 3},
        {"distribution 2", {X, Y, W, 8}, X + 60.0 / 4 / 2, W - 60.0 / 4, 60.0 / 4},
        {"distribution 3", {X, Y, W, 12}, X + 60.0 / 5, W - 2 * 60.0 / 5, 60.0 / 5},
        {"twice the width", {X, Y, -2, 0}, X, 2 * N, N / 3},
        {"condensed", {X, Y, N / 2, 0}, X, N / 2, -N / 2 / 4},
    };
    TextPage measure;
    measure.Out({0, 0, 0x200}, text);
    const std::vector<double> natural = measure.ext.CharPos;
    for (const Case& c : cases) {
        TextPage p;
        const TDblPoint size = p.Out(c.values, text);
        EXPECT_NEAR(p.ext.GetCharPos(0).X, c.firstX, 1e-6) << c.name;
        EXPECT_NEAR(size.X, c.extent, 1e-6) << c.name;
        // Character k starts at its natural place plus k gaps (condensing: per byte).
        for (int k = 1; k < 4; ++k)
            EXPECT_NEAR(p.ext.GetCharPos(k).X - c.firstX, natural[k] + k * c.gap, 1e-6) << c.name << " " << k;
        EXPECT_GT(p.Inked(), 0) << c.name;
    }
}

// Character spacing lies between neighbouring characters: the text's extent grows by it
// once per gap, alignment takes the wider text, the drawn characters move with it, and a
// drawing scale enlarges it as it enlarges the text.
TEST(CanvasText, CharacterSpacingWidensTheTextBetweenItsCharacters) {
    const std::string text = "ABCD";
    TextPage measure;
    measure.Out({0, 0, 0x200}, text);
    const std::vector<double> natural = measure.ext.CharPos;
    const double N = natural[0], X = 100, Y = 100, g = 12;
    auto rightmostInk = [](const TextPage& p) {
        int right = -1;
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 600; ++x)
                if (p.surface.Get(x, y) != 0xFFFFFF) right = std::max(right, x);
        return right;
    };
    TextPage plain;
    plain.Out({X, Y}, text);

    TextPage spaced;
    spaced.ext.CharSpacing = g;
    EXPECT_NEAR(spaced.Out({X, Y}, text).X, N + 3 * g, 1e-6);
    for (int k = 1; k < 4; ++k)
        EXPECT_NEAR(spaced.ext.GetCharPos(k).X - X, natural[k] + k * g, 1e-6) << k;
    EXPECT_NEAR(rightmostInk(spaced) - rightmostInk(plain), 3 * g, 1.5);

    TextPage right;
    right.ext.CharSpacing = g;
    right.Out({X + 300, Y, 2}, text);
    EXPECT_NEAR(right.ext.GetCharPos(0).X, X + 300 - (N + 3 * g), 1e-6);
    EXPECT_NEAR(rightmostInk(right), rightmostInk(plain) + 300 - N, 1.5);

    // A double-byte character moves whole: its second byte's position with its first.
    TextPage wide, wideSpaced;
    wide.Out({0, 0, 0x200}, "字字");
    wideSpaced.ext.CharSpacing = g;
    wideSpaced.Out({0, 0, 0x200}, "字字");
    EXPECT_NEAR(wideSpaced.ext.CharPos[1], wide.ext.CharPos[1], 1e-9);
    EXPECT_NEAR(wideSpaced.ext.CharPos[2], wide.ext.CharPos[2] + g, 1e-9);
    EXPECT_NEAR(wideSpaced.ext.CharPos[3], wide.ext.CharPos[3] + g, 1e-9);
    EXPECT_NEAR(wideSpaced.ext.CharPos[0], wide.ext.CharPos[0] + g, 1e-9);

    TextPage scaled;
    scaled.ext.SetScale(2);
    scaled.ext.CharSpacing = g;
    EXPECT_NEAR(scaled.Out({0, 0, 0x200}, text).X * scaled.ext.FactorX, 2 * N + 3 * 2 * g, 1e-6);
    scaled.ext.ResetAttributes();
    EXPECT_EQ(scaled.ext.CharSpacing, 0);
}

TEST(CanvasText, MeasureOnlyLongTextsBadFlagsAndNoHeight) {
    TextPage only;
    const TDblPoint size = only.Out({10, 100, 0x200}, "ABC");
    EXPECT_GT(size.X, 0);
    EXPECT_NEAR(size.Y, only.ext.FontHeight, 1e-9);
    EXPECT_EQ(only.Inked(), 0);

    // Texts of 255 bytes or more are laid out and printed.
    TextPage longText;
    const std::string cell(300, 'x');
    EXPECT_GT(longText.Out({0, 100}, cell).X, longText.Out({0, 100, 0x200}, "x").X * 299);
    EXPECT_GT(longText.Inked(), 0);

    // Invalid flags print the error text in place of the caller's, with a beep.
    TextPage bad, error;
    testing::internal::CaptureStderr();
    const TDblPoint badSize = bad.Out({10, 100, 0x800}, "ABC");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "\a");
    const TDblPoint errorSize = error.Out({10, 100, 0}, "ＥＲＲ：文字の寄せ方パラメータの指定が不正です！");
    EXPECT_DOUBLE_EQ(badSize.X, errorSize.X);
    EXPECT_GT(bad.Inked(), 0);

    // The error text takes the value's other bits: its alignment, measuring only; it is
    // never stacked.
    struct BadCase {
        int flags;
        int asIf;
    };
    const std::string errorText = "ＥＲＲ：文字の寄せ方パラメータの指定が不正です！";
    for (const BadCase c : {BadCase{0x802, 2}, BadCase{0x831, 0x31}, BadCase{0x890, 0x10}, BadCase{0xA00, 0x200}}) {
        TextPage wrong, right;
        testing::internal::CaptureStderr();
        const TDblPoint got = wrong.Out({300, 100, double(c.flags)}, "ABCDEFGH");
        testing::internal::GetCapturedStderr();
        const TDblPoint want = right.Out({300, 100, double(c.asIf)}, errorText);
        EXPECT_DOUBLE_EQ(got.X, want.X) << std::hex << c.flags;
        EXPECT_EQ(wrong.Inked(), right.Inked()) << std::hex << c.flags;
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 600; ++x)
                if (wrong.surface.Get(x, y) != right.surface.Get(x, y)) {
                    ADD_FAILURE() << std::hex << c.flags << " differs at " << std::dec << x << ", " << y;
                    y = 200;
                    break;
                }
    }

    // Attributes reset before the canvas had an output: no height, no text.
    TExtCanvas fresh;
    TDblPoint none{5, 5};
    const double v[] = {0, 0};
    fresh.TextOut(v, none, "ABC");
    EXPECT_EQ(none.X, 0);
    EXPECT_EQ(none.Y, 0);
}

// A box from a file's values can be as wide as a double allows: three characters 2^31
// device units apart put two neighbours' rounded positions 2^31 apart in their low 32
// bits, whose difference overflowed 32 bits.
TEST(CanvasText, AdvancesOfAHugeBoxStayWithinRange) {
    TextPage measure;
    measure.Out({0, 0, 0x200}, "ABC");
    const double natural = measure.ext.CharPos[0];
    TextPage page;
    const double spread = 4294967296.0;
    const TDblPoint size = page.Out({0, 100, (natural + spread) / page.ext.LengthFactor, 4}, "ABC");
    EXPECT_NEAR(size.X * page.ext.FactorX, natural + spread, 1e-3);
    EXPECT_NEAR(page.ext.CharPos[2] - page.ext.CharPos[1], measure.ext.CharPos[2] - measure.ext.CharPos[1] + spread / 2, 1e-3);
}

// A stacked text whose two small texts are blank is laid out alone, but in the columns
// of its measuring text: its size is the measuring text's.
TEST(CanvasText, StackedTextWithoutTolerancesKeepsTheMeasuringColumns) {
    TextPage page;
    // A face of proportional widths, so that the two texts differ.
    std::strcpy(page.ext.LogFont.lfFaceName, "DejaVu Sans");
    const double measuring = page.Out({100, 100, 0x200}, "WWWW").X;
    const double value = page.Out({100, 100, 0x200}, "ii  ").X;
    ASSERT_GT(measuring, value + 10) << measuring << " " << value;
    EXPECT_DOUBLE_EQ(page.Out({100, 100, 0x280}, "WWWWii          ").X, measuring);
}

TEST(CanvasText, StackedTextPutsTolerancesAfterTheValueAtHalfHeight) {
    // Measuring text, value, lower and upper tolerance: 8 bytes each.
    const std::string stacked = "12.5+0.312.5        -0.1    +0.3";
    TextPage value, plain;
    value.Out({100, 100, 0x90}, stacked);
    plain.Out({100, 100, 0x10}, "12.5");
    int lowest = -1, highest = 200, rightmost = 0, plainRight = 0;
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 600; ++x) {
            if (value.surface.Get(x, y) != 0xFFFFFF) {
                lowest = std::max(lowest, y);
                highest = std::min(highest, y);
                rightmost = std::max(rightmost, x);
            }
            if (plain.surface.Get(x, y) != 0xFFFFFF) plainRight = std::max(plainRight, x);
        }
    EXPECT_GT(rightmost, plainRight + 10) << plainRight << " " << highest << " " << lowest;
    EXPECT_GT(lowest, 100);                  // the lower one hangs below the baseline
    EXPECT_GT(value.Inked(), plain.Inked());
}
