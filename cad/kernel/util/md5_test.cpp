/*
 * Checks MD5 against known digests, as text and as raw bytes, running several inputs through one
 * object, so that a digest depending on the computation before it would show up as a mismatch.
 */
#include "cad/kernel/util/md5.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

TEST(MD5, Rfc1321TestSuite) {
    const std::pair<const char*, const char*> vectors[] = {
        {"", "D41D8CD98F00B204E9800998ECF8427E"},
        {"a", "0CC175B9C0F1B6A831C399E269772661"},
        {"abc", "900150983CD24FB0D6963F7D28E17F72"},
        {"message digest", "F96B697D7CB7938D525A2F31AAF161D0"},
        {"abcdefghijklmnopqrstuvwxyz", "C3FCD3D76192E4007DFB496CCA67E13B"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
         "D174AB98D277D9F5A5611C2C9F419D9F"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57EDF4A22BE3C955AC49DA2E2107B67A"},
    };
    MD5 md5;
    for (const auto& [text, hex] : vectors) {
        // Length 0 means the zero-terminated length; the explicit length must agree.
        EXPECT_STREQ(md5.GetMD5String(text, 0), hex) << text;
        // The empty text is left out because its explicit length is 0 too, which would repeat the
        // call above.
        if (*text != '\0') {
            EXPECT_STREQ(md5.GetMD5String(text, static_cast<int>(std::strlen(text))), hex);
        }
    }
}

TEST(MD5, BinaryDataAndManyBlocks) {
    MD5 md5;
    // 1,000,000 bytes are exactly 15,625 blocks of 64, so the padding and the bit count take a
    // further block of their own.
    const std::string million(1000000, 'a');
    EXPECT_STREQ(md5.GetMD5String(million.data(), static_cast<int>(million.size())),
                 "7707D6AE4E027C70EEA2A935C2296F21");
    // An explicit length reads past zero bytes (reference digests from another
    // implementation).
    const char withZero[] = {'a', '\0', 'b'};
    EXPECT_STREQ(md5.GetMD5String(withZero, 3), "70350F6027BCE3713F6B76473084309B");
    // Three runs of 0 to 255 make 768 bytes, 12 whole blocks.
    std::string allBytes;
    for (int r = 0; r < 3; ++r)
        for (int b = 0; b < 256; ++b) allBytes += static_cast<char>(b);
    EXPECT_STREQ(md5.GetMD5String(allBytes.data(), static_cast<int>(allBytes.size())),
                 "E6899EAAF06FD702F3ED3F988EB19362");
}

TEST(MD5, CodeIsTheBytesOfTheString) {
    MD5 md5;
    const unsigned char* code = md5.GetMD5Code("abc", 0);
    const unsigned char expected[16] = {0x90, 0x01, 0x50, 0x98, 0x3c, 0xd2, 0x4f, 0xb0,
                                        0xd6, 0x96, 0x3f, 0x7d, 0x28, 0xe1, 0x7f, 0x72};
    EXPECT_EQ(std::memcmp(code, expected, 16), 0);
    // The result lives in the object: the next computation replaces it.
    md5.GetMD5Code("a", 0);
    // code still points at the object's digest, so it now shows the first byte for "a", 0x0c, and
    // no longer the 0x90 of "abc".
    EXPECT_EQ(code[0], 0x0c);
}

}  // namespace
