/*
 * Checks the digest and Base64 functions against fixed pairs of input and output: SHA-256 and MD5
 * in one call, the MD5 stream fed in pieces, the encoder, and the decoders. The skipping decoder
 * passes over what it cannot read, while the strict one answers malformed text with an empty
 * optional. The in-place decoder is compared with the strict one on the same texts, so the two
 * must agree on both bytes and refusals.
 */
#include "platform/digest/digest.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/digest/base64.h"

namespace platform::digest {
namespace {

struct Vector {
    std::string message;
    const char* digest;
};

TEST(Sha256Hex, GivesTheFips180Vectors) {
    // The 56-byte message has no room in its 64-byte block for the marker byte and the 8-byte
    // length (56 + 1 + 8 = 65), so the padding spills into a second block.
    const Vector vectors[] = {
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {std::string(1000000, 'a'),
         "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
    };
    // The length is printed on failure, as one message is a million bytes long.
    for (const Vector& v : vectors) EXPECT_EQ(Sha256Hex(v.message), v.digest) << v.message.size();
}

TEST(Md5Hex, GivesTheRfc1321Vectors) {
    const Vector vectors[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
         "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
    };
    for (const Vector& v : vectors) {
        EXPECT_EQ(Md5Hex(v.message), v.digest) << v.message;
        // The same bytes in pieces of 7, and the stream starting afresh after Final.
        Md5Stream stream;
        // This digest is thrown away; state left behind by FinalHex would spoil the one computed
        // below.
        stream.Update("junk", 4);
        stream.FinalHex();
        // The 80-digit message goes in as eleven pieces of 7 and one of 3, so the 64-byte block
        // border falls inside a piece. The empty message makes no Update call here.
        for (std::size_t i = 0; i < v.message.size(); i += 7)
            stream.Update(v.message.data() + i, std::min<std::size_t>(7, v.message.size() - i));
        EXPECT_EQ(stream.FinalHex(), v.digest) << v.message;
    }
}

TEST(Base64, EncodesWithPaddingAndLineBreaks) {
    EXPECT_EQ(EncodeBase64(""), "");
    EXPECT_EQ(EncodeBase64("f"), "Zg==");
    EXPECT_EQ(EncodeBase64("fo"), "Zm8=");
    EXPECT_EQ(EncodeBase64("foobar"), "Zm9vYmFy");
    std::string bytes(114, '\xA5');  // 152 characters: two full lines of 76, no break at the end
    std::string text = EncodeBase64(bytes, 76);
    // 114 bytes are 38 groups of three, so 152 characters, plus one two-byte break between the
    // lines.
    ASSERT_EQ(text.size(), 154u);
    EXPECT_EQ(text.substr(76, 2), "\r\n");
    EXPECT_EQ(DecodeBase64Skipping(text), bytes);
    EXPECT_EQ(CountBase64Characters(text), 152u);
}

TEST(Base64, SkippingDecoderPassesOverEverythingOutsideTheAlphabet) {
    // A lone "Z" carries 6 bits, too few for a byte, so it gives nothing.
    const std::pair<const char*, const char*> cases[] = {
        {"Zm9v\r\nYmFy", "foobar"}, {"Zg==", "f"}, {" Z m 8 = ", "fo"}, {"", ""}, {"Z", ""},
    };
    for (auto [text, bytes] : cases) EXPECT_EQ(DecodeBase64Skipping(text), bytes) << text;
}

TEST(Base64, StrictDecoderKeepsItsRules) {
    EXPECT_EQ(DecodeBase64Strict("Zm9vYmFy"), "foobar");
    EXPECT_EQ(DecodeBase64Strict("Zg=="), "f");
    EXPECT_EQ(DecodeBase64Strict("Zm8="), "fo");
    EXPECT_EQ(DecodeBase64Strict(""), "");
    // Outside the alphabet: six zero bits ("A" is 0).
    EXPECT_EQ(DecodeBase64Strict("Zm*v"), DecodeBase64Strict("ZmAv"));
    // Refused are lengths that are no multiple of four, padding before the last places, and line
    // breaks.
    for (const char* bad : {"Zm9", "Zm9vY", "Z=9v", "Zm=v", "Zm9v\r\nYmFy"})
        EXPECT_FALSE(DecodeBase64Strict(bad).has_value()) << bad;
    // In place after a prefix: the same bytes, or the text untouched.
    for (const char* text : {"Zm9vYmFy", "Zg==", "Zm8=", "", "Zm*v", "Zm9", "Zm=v"}) {
        // The prefix is six characters long, hence the offset 6 below.
        std::string value = std::string("data:,") + text;
        const std::string before = value;
        const std::optional<std::string> expected = DecodeBase64Strict(text);
        EXPECT_EQ(DecodeBase64StrictInPlace(value, 6), expected.has_value()) << text;
        // On success the prefix is gone as well: "data:,Zg==" becomes "f".
        EXPECT_EQ(value, expected.value_or(before)) << text;
    }
}

}  // namespace
}  // namespace platform::digest
