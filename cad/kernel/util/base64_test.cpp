/*
 * Checks encoding and decoding against known pairs, round trips and malformed texts, with
 * attention to how far each call writes. The two helpers give the functions a buffer of just the
 * needed size followed by guard bytes, and fail if a guard byte changed. Refused texts must leave
 * a terminating zero and nothing more.
 */
#include "cad/kernel/util/base64.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr char kGuard = '\xAA';

// Encodes into a buffer of exactly the documented size, followed by guard bytes.
std::string Encode(const std::string& in, int* result) {
    // The output size plus eight guard bytes. Four input bytes need (4 + 2) / 3 = 2 groups, so 8
    // characters, the zero and the guards make 17.
    std::vector<char> buf(4 * ((in.size() + 2) / 3) + 1 + 8, kGuard);
    *result = B64_Encode(static_cast<int>(in.size()), in.data(), buf.data());
    const std::size_t room = buf.size() - 8;
    for (std::size_t i = room; i < buf.size(); ++i) EXPECT_EQ(buf[i], kGuard) << "past the output";
    // Empty input writes no terminating zero, so the buffer must not be read as a string then.
    return in.empty() ? std::string() : std::string(buf.data());
}

// Decodes into a buffer of exactly decoded + 1 bytes, followed by guard bytes.
std::string Decode(const std::string& in, std::size_t expected, int* result) {
    std::vector<char> buf(expected + 1 + 8, kGuard);
    *result = B64_Decode(in.c_str(), buf.data());
    for (std::size_t i = expected + 1; i < buf.size(); ++i) EXPECT_EQ(buf[i], kGuard) << in;
    // Built from the returned count because decoded bytes may include zeros; a refusal gives an
    // empty string.
    return std::string(buf.data(), *result > 0 ? static_cast<std::size_t>(*result) : 0);
}

TEST(Base64, Rfc4648VectorsBothWays) {
    const std::pair<std::string, std::string> vectors[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
    };
    for (const auto& [plain, coded] : vectors) {
        // Neither function returns -2, so a result that was not set would show.
        int n = -2;
        EXPECT_EQ(Encode(plain, &n), coded);
        EXPECT_EQ(n, static_cast<int>(coded.size())) << plain;
        EXPECT_EQ(Decode(coded, plain.size(), &n), plain);
        EXPECT_EQ(n, static_cast<int>(plain.size())) << coded;
    }
}

TEST(Base64, EveryByteValueRoundTrips) {
    std::string all;
    for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
    // These lengths leave 2, 0 and 1 bytes after the last full group of three, covering each form
    // of padding.
    for (std::size_t len : {254u, 255u, 256u}) {
        const std::string in = all.substr(0, len);
        int n = 0;
        const std::string coded = Encode(in, &n);
        EXPECT_EQ(coded.find_first_not_of(
                      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/="),
                  std::string::npos);
        EXPECT_EQ(Decode(coded, in.size(), &n), in);
    }
}

TEST(Base64, NegativeLengthEncodesUpToTheZero) {
    char out[8];
    EXPECT_EQ(B64_Encode(-1, "ab", out), 4);
    EXPECT_STREQ(out, "YWI=");
}

TEST(Base64, EmptyInputs) {
    char out[4] = {kGuard, kGuard, kGuard, kGuard};
    EXPECT_EQ(B64_Encode(0, "abc", out), 0);
    EXPECT_EQ(out[0], kGuard);  // nothing written
    EXPECT_EQ(B64_Decode("", out), 0);
    EXPECT_EQ(out[0], '\0');
}

TEST(Base64, UnpaddedLastGroupDecodesAsPadded) {
    int n = 0;
    // The length has to be a multiple of four only when padding is present.
    EXPECT_EQ(Decode("YQ", 1, &n), "a");
    EXPECT_EQ(Decode("YWI", 2, &n), "ab");
    EXPECT_EQ(Decode("YWJjZA", 4, &n), "abcd");
}

TEST(Base64, RefusesWhatIsNotBase64) {
    // A lone last character carries 6 bits, too few for a byte. At most two "=" are taken as
    // padding, so a third counts as a bad character.
    for (const char* bad : {"YW J", "YWJ\n", "YW-j", "YW_j", "Y", "YWJjY", "Y===", "YQ=", "YQ=A",
                            "=YWJ", "YWJj====", "YQ==YWJj", "YWJj\x80"}) {
        std::vector<char> buf(16, kGuard);
        EXPECT_EQ(B64_Decode(bad, buf.data()), -1) << bad;
        EXPECT_EQ(buf[0], '\0') << bad;
        EXPECT_EQ(buf[1], kGuard) << bad;
    }
}

// Long texts are checked sixteen characters at a time and decoded a group at a time:
// every length round-trips, and a bad character at any place of a long text is refused
// with nothing written but the terminating zero.
TEST(Base64, LongTextsAtEveryLengthAndEveryBadPlace) {
    std::string data;
    // The step 37 is odd, so the 100 bytes all differ modulo 256.
    for (int i = 0; i < 100; ++i) data += static_cast<char>(i * 37 + 11);
    for (std::size_t n = 0; n <= data.size(); ++n) {
        std::vector<char> text(4 * ((n + 2) / 3) + 1);
        B64_Encode(static_cast<int>(n), data.data(), text.data());
        int result = 0;
        EXPECT_EQ(Decode(text.data(), n, &result), data.substr(0, n)) << n;
        EXPECT_EQ(result, static_cast<int>(n));
    }
    std::vector<char> text(4 * 34 + 1);
    B64_Encode(static_cast<int>(data.size()), data.data(), text.data());
    const std::string good(text.data());
    // 100 bytes encode to 136 characters ending in "==". The loop stops before those two and
    // covers the 134 data characters: 128 checked in blocks of sixteen, the last 6 singly.
    for (std::size_t at = 0; at + 2 < good.size(); ++at) {
        // Several of these stand right beside the accepted ranges, such as "@" before "A" and "["
        // after "Z", where a bound off by one would show.
        for (char bad : {'*', '=', '\x80', '-', '.', ':', '@', '[', '`', '{'}) {
            std::string t = good;
            t[at] = bad;
            std::vector<char> buf(good.size(), kGuard);
            EXPECT_EQ(B64_Decode(t.c_str(), buf.data()), -1) << at << " " << bad;
            EXPECT_EQ(buf[0], '\0');
            EXPECT_EQ(buf[1], kGuard) << at;
        }
    }
}

}  // namespace
