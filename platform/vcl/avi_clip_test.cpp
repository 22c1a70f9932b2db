/*
 * Checks the decoder and the control on clips built byte by byte in memory, on clips from the data
 * directory and on damaged copies of both. Le, Chunk and List nest into Clip, which gives a
 * complete small AVI for the given frame bytes. The control's test writes such a clip to disk and
 * runs the Qt event loop, so it needs a running QApplication.
 */
#include "platform/vcl/avi_clip.h"

#include <gtest/gtest.h>

#include <QApplication>

#include "platform/vcl/animate.h"

namespace platform::vcl {
namespace {

// Writes the low n bytes of v, lowest first: Le(40, 4) gives 28 00 00 00 in hex.
std::string Le(std::uint32_t v, int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s.push_back(static_cast<char>(v >> (8 * i)));
    return s;
}
// The size field leaves out the pad byte, which the decoder skips by itself: a body of 5 bytes is
// stored with size 5 and takes 6.
std::string Chunk(const std::string& id, const std::string& body) {
    std::string s = id + Le(static_cast<std::uint32_t>(body.size()), 4) + body;
    if (body.size() & 1) s.push_back('\0');
    return s;
}
std::string List(const std::string& kind, const std::string& body) {
    return Chunk("LIST", kind + body);
}

// A clip of 4 x 2 pixels with a palette of black, red, green and blue.
std::string Clip(std::uint32_t compression, const std::vector<std::string>& frames) {
    // The decoder reads only the frame time at the start of this header, and it wants at least 40
    // bytes; these are 56.
    std::string avih = Le(100000, 4) + std::string(12, '\0') + Le(static_cast<std::uint32_t>(frames.size()), 4) +
                       std::string(12, '\0') + Le(4, 4) + Le(2, 4) + std::string(16, '\0');
    std::string strh = "vids" + std::string(52, '\0');
    // Exactly 40 bytes of header, with the width at offset 4, the height at 8, the bits at 14, the
    // compression at 16 and the colour count at 32.
    std::string strf = Le(40, 4) + Le(4, 4) + Le(2, 4) + Le(1, 2) + Le(8, 2) + Le(compression, 4) +
                       std::string(12, '\0') + Le(4, 4) + Le(0, 4);
    // Written low byte first, 0xFF0000 becomes 00 00 FF 00, which is blue 0, green 0, red 255.
    strf += Le(0x000000, 4) + Le(0xFF0000, 4) + Le(0x00FF00, 4) + Le(0x0000FF, 4);
    std::string movi;
    for (const std::string& f : frames) movi += Chunk(compression == 1 ? "00dc" : "00db", f);
    const std::string body = "AVI " + List("hdrl", Chunk("avih", avih) + List("strl", Chunk("strh", strh) + Chunk("strf", strf))) +
                             List("movi", movi);
    return "RIFF" + Le(static_cast<std::uint32_t>(body.size()), 4) + body;
}

constexpr std::uint32_t kBlack = 0xFF000000, kRed = 0xFFFF0000, kGreen = 0xFF00FF00, kBlue = 0xFF0000FF;

TEST(AviClip, UncompressedFramesAreBottomUpPaletteIndexes) {
    // Rows of 4 bytes: the bottom row first.
    AviClip clip;
    // The explicit length keeps the zero bytes, at which a plain C string would end.
    ASSERT_TRUE(DecodeAviClip(Clip(0, {std::string("\x01\x01\x02\x02\x03\x03\x00\x00", 8)}), clip));
    EXPECT_EQ(clip.width, 4);
    EXPECT_EQ(clip.height, 2);
    EXPECT_EQ(clip.frameTime, 100000u);
    ASSERT_EQ(clip.frames.size(), 1u);
    // The second four bytes, 3 3 0 0, are the top row and so come first here.
    EXPECT_EQ(clip.frames[0], (std::vector<std::uint32_t>{kBlue, kBlue, kBlack, kBlack, kRed, kRed, kGreen, kGreen}));
}

TEST(AviClip, Rle8RunsLiteralsAndSkipsPaintOverThePreviousFrame) {
    // Frame 1: a run of 4 red, end of line, literal 3 blue green blue + one run of black.
    const std::string first("\x04\x01\x00\x00\x00\x03\x03\x02\x03\x00\x01\x00\x00\x01", 14);
    // Frame 2: skip 2 right, paint 1 green, end of clip: the rest stays.
    const std::string second("\x00\x02\x02\x00\x01\x02\x00\x01", 8);
    AviClip clip;
    ASSERT_TRUE(DecodeAviClip(Clip(1, {first, second}), clip));
    ASSERT_EQ(clip.frames.size(), 2u);
    EXPECT_EQ(clip.frames[0], (std::vector<std::uint32_t>{kBlue, kGreen, kBlue, kBlack, kRed, kRed, kRed, kRed}));
    // Only the third pixel of the bottom row differs from frame 1, because the skip starts at the
    // bottom left.
    EXPECT_EQ(clip.frames[1], (std::vector<std::uint32_t>{kBlue, kGreen, kBlue, kBlack, kRed, kRed, kGreen, kRed}));
}

TEST(AviClip, DamagedClipsAreRefused) {
    const std::string good = Clip(0, {std::string(8, '\x01')});
    AviClip clip;
    struct Case {
        const char* what;
        std::string bytes;
    };
    std::string longChunk = good;
    // These bytes read as 16777215, far more than the clip holds.
    longChunk.replace(4, 4, std::string("\xFF\xFF\xFF\x00", 4));  // a RIFF size beyond the bytes is cut to them
    // A row of 4 indexes has a stride of 4, so two rows need 8 bytes and 5 are refused.
    std::string shortFrame = Clip(0, {std::string(5, '\x01')});
    std::string wrongKind = good;
    wrongKind.replace(8, 4, "WAVE");
    const Case cases[] = {{"empty", ""},
                          {"cut in the middle", good.substr(0, good.size() / 2)},
                          {"frame shorter than its rows", shortFrame},
                          {"no AVI", wrongKind}};
    for (const Case& c : cases) {
        EXPECT_FALSE(DecodeAviClip(c.bytes, clip)) << c.what;
        EXPECT_TRUE(clip.frames.empty()) << c.what;
    }
    EXPECT_TRUE(DecodeAviClip(longChunk, clip));
}

TEST(AviClip, TheShippedClipsDecodeAndDamagedCopiesNeverBreakTheDecoder) {
    const std::string data = std::string(VT_SOURCE_DIR) + "/../../data/";
    struct Case {
        std::string file;
        int width, height, frames;
    };
    const Case cases[] = {{"Img/Wait32.avi", 32, 32, 12},
                          {"Common Files/CommonAVI/FILECOPY_16.AVI", 272, 60, 16},
                          {"Common Files/CommonAVI/SEARCH.AVI", 80, 60, 16}};
    for (const Case& c : cases) {
        AviClip clip;
        ASSERT_TRUE(LoadAviClip(data + c.file, clip)) << c.file;
        EXPECT_EQ(clip.width, c.width);
        EXPECT_EQ(clip.height, c.height);
        EXPECT_EQ(static_cast<int>(clip.frames.size()), c.frames);
        FILE* f = fopen((data + c.file).c_str(), "rb");
        ASSERT_NE(f, nullptr);
        std::string bytes(1 << 20, '\0');
        bytes.resize(fread(bytes.data(), 1, bytes.size(), f));
        fclose(f);
        // Cut short and with single bytes changed: refused or decoded, frames always whole.
        for (size_t at = 0; at < bytes.size(); at += 37) {
            std::string damaged = bytes;
            // XOR with a value other than zero changes the byte whatever it was.
            damaged[at] = static_cast<char>(damaged[at] ^ 0xA5);
            // The second input is cut just before the same position; the first round therefore
            // tries an empty string.
            for (const std::string& b : {damaged, bytes.substr(0, at)}) {
                AviClip d;
                if (DecodeAviClip(b, d)) {
                    // A damaged clip may still decode, with other colours or even another size, so
                    // only the match of pixel count and size is tested.
                    for (const auto& frame : d.frames) ASSERT_EQ(frame.size(), static_cast<size_t>(d.width) * d.height);
                }
            }
        }
    }
}

TEST(Animate, PlaysFramesEndlesslyAndStops) {
    const std::string path = std::string(VT_BINARY_DIR) + "/testhome/tmp/two_frames.avi";
    {
        FILE* f = fopen(path.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        // Two frames of one colour each; their 100000 microseconds make the control tick every 100
        // ms.
        const std::string bytes = Clip(0, {std::string(8, '\x01'), std::string(8, '\x02')});
        fwrite(bytes.data(), 1, bytes.size(), f);
        fclose(f);
    }
    TAnimate animate(nullptr);
    animate.SetFileName(path);
    EXPECT_EQ(animate.FrameCount(), 2);
    // AutoSize is on by default, so opening the clip resized the control.
    EXPECT_EQ(animate.size(), QSize(4, 2));
    animate.SetActive(true);
    EXPECT_TRUE(animate.Active());
    std::vector<int> seen;
    while (seen.size() < 4) {
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 200);
        // Only changes of frame are noted, because processEvents may return for events other than
        // the tick. The fourth entry is reached only if the control wraps from frame 2 back to 1
        // and goes on.
        if (seen.empty() || seen.back() != animate.CurrentFrame()) seen.push_back(animate.CurrentFrame());
    }
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 1, 2}));
    animate.Stop();
    EXPECT_FALSE(animate.Active());
    animate.SetFileName(path + ".missing");
    EXPECT_EQ(animate.FrameCount(), 0);
    // With no frames Play returns before it starts the timer, so the control stays inactive.
    animate.SetActive(true);
    EXPECT_FALSE(animate.Active());
}

}  // namespace
}  // namespace platform::vcl
