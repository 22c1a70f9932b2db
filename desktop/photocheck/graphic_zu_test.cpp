/*
 * Checks the rules of the preview base through a small subclass that counts calls of Changed and
 * can set the protected sizes. The tests cover the choice between extents and full size,
 * emptiness, assignment, and both storage forms written to and read from memory streams.
 */
#include "desktop/photocheck/graphic_zu.h"

#include <gtest/gtest.h>

#include <cstring>

#include "platform/vcl/rtl/streams.h"

namespace {

// Counts the parses a format would run, and lets a test set the sizes it would fill in.
class TCountingZu : public TGraphicZu {
public:
    int Parses = 0;
    // Leaves the lines alone, so setting sizes does not add to Parses.
    void SetSizes(int h, int w, int eh, int ew) {
        FHeight = h;
        FWidth = w;
        FExtPixelHeight = eh;
        FExtPixelWidth = ew;
    }

protected:
    void Changed() override {
        ++Parses;
        TGraphicZu::Changed();
    }
};

TEST(GraphicZu, SizeIsTheExtentsOnlyWhenStrictlyInside) {
    // Only 300 within 500 is taken, and only with the switch on. Extents that are larger, equal,
    // zero or negative fall back to the full size.
    struct Case {
        bool use;
        int full, ext, want;
    } cases[] = {{true, 500, 300, 300}, {true, 500, 600, 500}, {true, 500, 500, 500},
                 {true, 500, 0, 500},   {false, 500, 300, 500}, {true, 500, -5, 500}};
    for (const Case& c : cases) {
        TCountingZu g;
        g.UseExtents = c.use;
        g.SetSizes(c.full, c.full, c.ext, c.ext);
        EXPECT_EQ(g.GetHeight(), c.want) << c.full << " " << c.ext;
        EXPECT_EQ(g.GetWidth(), c.want) << c.full << " " << c.ext;
    }
}

TEST(GraphicZu, EmptinessNeedsNoLinesAndNoArea) {
    TCountingZu g;
    EXPECT_TRUE(g.Empty());
    EXPECT_TRUE(g.Transparent());
    g.Lines().Add("L");
    EXPECT_FALSE(g.Empty());
    g.Lines().Clear();
    // A height of 10 with a width of 0 has no area. At 10 by 20 the graphic counts as filled even
    // without lines.
    g.SetSizes(10, 0, 0, 0);
    EXPECT_TRUE(g.Empty());
    g.SetSizes(10, 20, 0, 0);
    EXPECT_FALSE(g.Empty());
}

TEST(GraphicZu, AssignCopiesEverythingWithOneParse) {
    TCountingZu source;
    source.Lines().SetText("L line one\r\nT text\r\n");
    // The counting class computes no sizes when its lines change, so these values can only reach
    // the target by being copied.
    source.SetSizes(500, 400, 300, 200);
    source.UseExtents = false;
    source.ShowTexts = false;
    source.ColorMode = 2;
    source.DataNo = 7;
    source.Title = "図面";

    TCountingZu target;
    target.Parses = 0;
    target.Assign(&source);
    // The reset clears a list that is already empty and so adds no call; copying the lines is the
    // one change counted.
    EXPECT_EQ(target.Parses, 1);
    EXPECT_EQ(target.Lines().GetText(), source.Lines().GetText());
    EXPECT_EQ(target.PixelHeight(), 500);
    EXPECT_EQ(target.PixelWidth(), 400);
    EXPECT_EQ(target.ExtPixelHeight(), 300);
    EXPECT_EQ(target.ExtPixelWidth(), 200);
    EXPECT_FALSE(target.UseExtents);
    EXPECT_FALSE(target.ShowTexts);
    EXPECT_EQ(target.ColorMode, 2);
    EXPECT_EQ(target.DataNo, 7);
    EXPECT_EQ(target.Title, "図面");
    EXPECT_TRUE(target.Transparent());
    // A reset turns transparency on, so a false in the target proves that the source's setting was
    // copied.
    source.SetTransparent(false);
    target.Assign(&source);
    EXPECT_FALSE(target.Transparent());

    target.Assign(nullptr);
    EXPECT_TRUE(target.Empty());
    EXPECT_EQ(target.DataNo, -1);
    EXPECT_TRUE(target.Title.empty());
    EXPECT_TRUE(target.UseExtents && target.ShowTexts);
    EXPECT_EQ(target.ColorMode, 0);
    EXPECT_TRUE(target.Transparent());
}

TEST(GraphicZu, StreamLoadResetsAndKeepsTheText) {
    TCountingZu g;
    // Stale values, so that the checks below show the load resetting them.
    g.DataNo = 3;
    g.SetSizes(10, 10, 0, 0);
    vcl::TMemoryStream in;
    const char text[] = "L a\r\nB b\r\n";
    in.WriteBuffer(text, static_cast<std::int64_t>(std::strlen(text)));
    // Loading starts at the current position, which the write left at the end.
    in.SetPosition(0);
    g.LoadFromStream(&in);
    EXPECT_EQ(g.DataNo, -1);
    EXPECT_EQ(g.PixelHeight(), 0);
    ASSERT_EQ(g.Lines().Count(), 2);
    EXPECT_EQ(g.Lines()[1], "B b");

    vcl::TMemoryStream out;
    g.SaveToStream(&out);
    // The text comes back byte for byte, including the final line break.
    EXPECT_EQ(std::string(out.Memory(), static_cast<size_t>(out.GetSize())), text);
}

TEST(GraphicZu, FormDataIsLengthThenText) {
    TCountingZu g;
    g.Lines().SetText("S 1\r\nC 2\r\n");
    vcl::TMemoryStream form;
    g.WriteData(&form);
    // Four bytes of length, then two lines of three characters, each with a two-byte line break.
    ASSERT_EQ(form.GetSize(), 4 + 10);
    std::int32_t length = 0;
    std::memcpy(&length, form.Memory(), 4);
    EXPECT_EQ(length, 10);

    TCountingZu read;
    form.SetPosition(0);
    read.ReadData(&form);
    EXPECT_EQ(read.Lines().GetText(), g.Lines().GetText());
}

}  // namespace
