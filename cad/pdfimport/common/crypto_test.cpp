// Compression wrappers, MD5, RC4, AES, Base64, bit and byte-order helpers, grey levels.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <tuple>
#include <vector>

#include "cad/pdfimport/common/base64.h"
#include "cad/pdfimport/common/cipher.h"
#include "cad/pdfimport/common/comerr.h"
#include "cad/pdfimport/common/compress.h"
#include "cad/pdfimport/common/md5.h"

namespace {

using Bytes = std::vector<unsigned char>;

// Digits are taken two at a time, so "0102" gives the bytes 1 and 2. An odd last digit is dropped,
// and a pair that does not start with a hex digit makes std::stoi throw.
Bytes FromHex(const std::string& hex) {
    Bytes out;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2) out.push_back(static_cast<unsigned char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return out;
}

// The digits come out in lower case, which the expected strings must use too, since they are
// compared as text. The piece buffer holds two digits and the terminating NUL.
std::string ToHex(const unsigned char* p, std::size_t n) {
    std::string out;
    char piece[3];
    for (std::size_t i = 0; i < n; ++i) {
        std::snprintf(piece, sizeof piece, "%02x", p[i]);
        out += piece;
    }
    return out;
}

// A fixture that cannot be opened gives an empty vector and no error of its own, so a test has to
// check for that itself. Binary mode keeps the bytes of the compressed files unchanged.
Bytes ReadFixture(const char* name) {
    std::ifstream in(std::string(VT_TESTDATA_DIR) + "/" + name, std::ios::binary);
    return Bytes((std::istreambuf_iterator<char>(in)), {});
}

// The result is turned into a std::string before the local buffer is destroyed, so callers may
// keep it. It shows the error recorded last, so call it directly after the failing call.
std::string Message() {
    Cwstring out;
    return comerr_getmessage(&out);
}

// Streams written by zlib-flate: whole, cut in the middle, and with a wrong Adler-32.
TEST(Compression, WholeCutAndBadAdlerStreams) {
    const Bytes text = ReadFixture("text.txt");
    const Bytes whole = ReadFixture("text.zlib");
    const Bytes cut = ReadFixture("text_cut.zlib");
    const Bytes bad = ReadFixture("text_bad_adler.zlib");
    ASSERT_FALSE(text.empty());
    std::size_t n = 0;
    unsigned char* out = com_inflatebuffer(whole.data(), whole.size(), &n, 0);
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(Bytes(out, out + n), text);
    std::free(out);

    // A stream that ends early still counts as a success without leniency: the caller gets what
    // was inflated so far, which must be a true prefix of the text.
    out = com_inflatebuffer(cut.data(), cut.size(), &n, 0);
    ASSERT_NE(out, nullptr);
    EXPECT_GT(n, 0u);
    EXPECT_LT(n, text.size());
    EXPECT_EQ(Bytes(out, out + n), Bytes(text.begin(), text.begin() + static_cast<long>(n)));
    std::free(out);

    // The data is complete and only the checksum differs. With the last argument 1 the full text
    // comes back; with 0 the same bytes give a null pointer.
    out = com_inflatebuffer(bad.data(), bad.size(), &n, 1);
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(Bytes(out, out + n), text);
    std::free(out);
    EXPECT_EQ(com_inflatebuffer(bad.data(), bad.size(), &n, 0), nullptr);
    Bytes sunk;
    // The sink form reports zlib's own code, and -3 is Z_DATA_ERROR. The bytes pass through the
    // sink as they are inflated, before the checksum at the end of the stream can be compared.
    EXPECT_EQ(com_inflate(
                  bad.data(), bad.size(),
                  [](void* context, unsigned char byte) {
                      static_cast<Bytes*>(context)->push_back(byte);
                      return 0;
                  },
                  &sunk, 0),
              -3);
    // A non-zero return from the sink stops the inflation and becomes the result, so a caller can
    // carry its own error code out through com_inflate.
    EXPECT_EQ(com_inflate(
                  whole.data(), whole.size(), [](void*, unsigned char) { return -7; }, nullptr, 0),
              -7);
}

TEST(Compression, GrowthLimitAndOneCallForms) {
    // 4 MiB of zeros plus one byte, and the limit a caller sets.
    Bytes zeros((4u << 20) + 1, 0);
    std::size_t size = 0;
    // A null destination only asks for the room to reserve. The same variable then goes in as the
    // capacity and comes back as the packed length, so from the second call on it no longer says
    // how large the vector is.
    com_compressbuffer(zeros.data(), zeros.size(), nullptr, &size);
    Bytes packed(size);
    ASSERT_EQ(com_compressbuffer(zeros.data(), zeros.size(), packed.data(), &size), 0);
    std::size_t n = 0;
    unsigned char* out = com_inflatebuffer(packed.data(), size, &n, 0);
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(n, zeros.size());
    std::free(out);
    // The limit of 1 MiB is below the 4 MiB and one byte of output. The result is a null pointer
    // rather than a shortened block, and the reason is left in the error record.
    EXPECT_EQ(com_inflatebuffer(packed.data(), size, &n, 0, 1u << 20), nullptr);
    EXPECT_EQ(comerr_getno(), -201);

    std::size_t reserve = 0;
    EXPECT_EQ(com_compressbuffer(zeros.data(), 1000, nullptr, &reserve), 0);
    // The reservation exceeds the 1000 input bytes because deflate can make incompressible data
    // slightly larger.
    EXPECT_EQ(reserve, 1014u);
    std::size_t tiny = 4;
    // Four bytes cannot hold even this small stream, so the call fails with -2 instead of
    // returning a part of it.
    EXPECT_EQ(com_compressbuffer(zeros.data(), 1000, packed.data(), &tiny), -2);
    Bytes back(2000);
    std::size_t backSize = back.size();
    // Both sizes are capacities going in and lengths coming out: small shrinks to the packed
    // length, and backSize falls from 2000 to 1000.
    std::size_t small = packed.size();
    ASSERT_EQ(com_compressbuffer(zeros.data(), 1000, packed.data(), &small), 0);
    EXPECT_EQ(com_uncompress(packed.data(), small, back.data(), &backSize), 0);
    EXPECT_EQ(backSize, 1000u);
    EXPECT_EQ(com_uncompress(nullptr, 0, back.data(), &backSize), -200);
}

TEST(Md5, Rfc1321VectorsInPieces) {
    struct Case {
        std::string message;
        const char* digest;
    } cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
    };
    // The digest must not depend on how the message is cut into Update calls. For the 80-byte
    // message a split at 63 leaves 17 bytes, so the second call completes one 64-byte block and
    // starts another. Shorter messages clamp the split, which makes the second piece empty.
    for (const Case& c : cases)
        for (std::size_t split : {std::size_t{0}, std::size_t{1}, std::size_t{55}, std::size_t{63}}) {
            Ccommd5 md5;
            const std::size_t first = std::min(split, c.message.size());
            md5.Update(c.message.data(), static_cast<int>(first));
            md5.Update(c.message.data() + first, static_cast<int>(c.message.size() - first));
            EXPECT_EQ(ToHex(md5.Final(), 16), c.digest) << c.message << " split " << split;
        }
    // 55, 56, 63, 64 and 65 bytes against OpenSSL's values; Init restarts a used object.
    struct Length {
        int n;
        const char* digest;
    } lengths[] = {{55, "ef1772b6dff9a122358552954ad0df65"}, {56, "3b0c8ac703f828b04c6c197006d17218"},
                   {63, "b06521f39153d618550606be297466d5"}, {64, "014842d480b571495a4a0363793f7367"},
                   {65, "c743a45e0d2e6a95cb859adae0248435"}};
    Ccommd5 reused;
    // MD5 adds a 0x80 byte and an 8-byte length. With 55 bytes that makes 55 + 1 + 8 = 64, exactly
    // one block; with 56 the padding spills into a second one. The lengths 63 to 65 surround the
    // block size itself.
    for (const Length& l : lengths) {
        const std::string message(static_cast<std::size_t>(l.n), 'a');
        // Without this restart the state left by the previous Final would flow into the next
        // digest.
        reused.Init();
        reused.Update(message.data(), l.n);
        EXPECT_EQ(ToHex(reused.Final(), 16), l.digest) << l.n;
    }
}

TEST(Rc4, Rfc6229KeyStreamsAndInPlace) {
    struct Case {
        const char* key;
        const char* stream;  // the first 32 bytes of the key stream
    } cases[] = {
        {"0102030405", "b2396305f03dc027ccc3524a0a1118a86982944f18fc82d589c403a47a0d0919"},
        {"0102030405060708", "97ab8a1bf0afb96132f2f67258da15a88263efdb45c4a18684ef87e6b19e5b09"},
        {"0102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f20",
         "eaa6bd25880bf93d3f5d1e4ca2611d91cfa45c9f7e714b54bdfa80027cb14380"},
    };
    for (const Case& c : cases) {
        const Bytes key = FromHex(c.key);
        // RC4 combines its key stream with the data by XOR, so enciphering zeros yields the bare
        // key stream, which can be compared with the published bytes.
        Bytes zeros(32, 0), out(32);
        Ccomrc4mem rc4;
        rc4.SetKey(key.data(), static_cast<int>(key.size()));
        EXPECT_EQ(rc4.CryptMem(32, zeros.data(), out.data()), 32);
        EXPECT_EQ(ToHex(out.data(), 32), c.stream);
        // The key stream moves on with each byte, so the in-place run needs a freshly keyed object
        // to start at the same position. Input and output are one buffer here, and it ends up
        // holding the key stream.
        Ccomrc4mem again;
        again.SetKey(key.data(), static_cast<int>(key.size()));
        again.CryptMem(32, zeros.data(), zeros.data());
        EXPECT_EQ(zeros, out);
    }
    Ccomrc4mem empty;
    empty.SetKey(reinterpret_cast<const unsigned char*>("k"), 1);
    // With a length of zero neither pointer is needed, so null is accepted for both.
    EXPECT_EQ(empty.CryptMem(0, nullptr, nullptr), 0);
}

// FIPS-197 appendix C and SP 800-38A F.2 (CBC) for the three key sizes, padding aside.
TEST(Aes, FipsAndCbcVectors) {
    // Mode 0 enciphers each block by itself (ECB) and has no IV. Mode 1 is CBC, and its vectors
    // span two blocks so that the chaining from the first into the second is covered.
    struct Case {
        int mode;
        const char* key;
        const char* iv;
        const char* plain;
        const char* cipher;
    } cases[] = {
        {0, "000102030405060708090a0b0c0d0e0f", nullptr, "00112233445566778899aabbccddeeff",
         "69c4e0d86a7b0430d8cdb78070b4c55a"},
        {0, "000102030405060708090a0b0c0d0e0f1011121314151617", nullptr, "00112233445566778899aabbccddeeff",
         "dda97ca4864cdfe06eaf70a0ec0d7191"},
        {0, "000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f", nullptr,
         "00112233445566778899aabbccddeeff", "8ea2b7ca516745bfeafc49904b496089"},
        {1, "2b7e151628aed2a6abf7158809cf4f3c", "000102030405060708090a0b0c0d0e0f",
         "6bc1bee22e409f96e93d7e117393172aae2d8a571e03ac9c9eb76fac45af8e51",
         "7649abac8119b246cee98e9b12e9197d5086cb9b507219ee95db113a917678b2"},
        {1, "8e73b0f7da0e6452c810f32b809079e562f8ead2522c6b7b", "000102030405060708090a0b0c0d0e0f",
         "6bc1bee22e409f96e93d7e117393172aae2d8a571e03ac9c9eb76fac45af8e51",
         "4f021db243bc633d7178183a9fa071e8b4d9ada9ad7dedf4e5e738763f69145a"},
        {1, "603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4", "000102030405060708090a0b0c0d0e0f",
         "6bc1bee22e409f96e93d7e117393172aae2d8a571e03ac9c9eb76fac45af8e51",
         "f58c4c04d6e5f1ba779eabfb5f7bfbd69cfc4e967edb808d679f777bc6702c7d"},
    };
    // One object takes every key in turn, with 16, 24 and 32 bytes, so anything kept from an
    // earlier key or mode would show up as a wrong result in a later case.
    Cwaesex aes;
    for (const Case& c : cases) {
        const Bytes key = FromHex(c.key), plain = FromHex(c.plain), expected = FromHex(c.cipher);
        const Bytes iv = c.iv ? FromHex(c.iv) : Bytes(16, 0);
        Bytes out(plain.size() + 16);
        std::size_t n = 0;
        ASSERT_EQ(aes.Encrypt(c.mode, key.data(), static_cast<int>(key.size() * 8), iv.data(), plain.data(),
                              plain.size(), out.data(), &n),
                  0);
        // The plain texts are whole blocks, and padding still adds a full one: 16 bytes become 32,
        // and 32 become 48. The published vectors have no such block, so only the first
        // plain.size() bytes are compared.
        EXPECT_EQ(n, plain.size() + 16);
        EXPECT_EQ(ToHex(out.data(), plain.size()), c.cipher);
        Bytes back(n);
        std::size_t m = 0;
        ASSERT_EQ(aes.Decrypt(c.mode, key.data(), static_cast<int>(key.size() * 8), iv.data(), out.data(), n,
                              back.data(), &m),
                  0);
        EXPECT_EQ(Bytes(back.begin(), back.begin() + static_cast<long>(m)), plain);
    }
}

TEST(Aes, PaddingLengthsAndFaults) {
    Cwaesex aes;
    const Bytes key = FromHex("2b7e151628aed2a6abf7158809cf4f3c");
    const Bytes iv(16, 7);
    // Lengths 0 to 40 cover each remainder modulo 16 at least twice, including the exact multiples
    // 0, 16 and 32.
    for (std::size_t length = 0; length <= 40; ++length) {
        // One spare byte, so that the empty message is still a given buffer.
        Bytes plain(length + 1);
        for (std::size_t i = 0; i < length; ++i) plain[i] = static_cast<unsigned char>(i * 31);
        // Shrinking a vector keeps its storage, so data() stays non-null at length 0.
        plain.resize(length);
        Bytes cipher(length + 16);
        std::size_t n = 0;
        ASSERT_EQ(aes.Encrypt(1, key.data(), 128, iv.data(), plain.data(), length, cipher.data(), &n), 0);
        // The length is rounded down to a block and one block is added: 15 gives 16, 16 gives 32
        // and 40 gives 48.
        EXPECT_EQ(n, length - length % 16 + 16);
        Bytes back(n);
        std::size_t m = 0;
        ASSERT_EQ(aes.Decrypt(1, key.data(), 128, iv.data(), cipher.data(), n, back.data(), &m), 0);
        EXPECT_EQ(Bytes(back.begin(), back.begin() + static_cast<long>(m)), plain) << length;
    }
    // Inputs larger than the cached buffer take one of their own.
    Bytes large(Cwaesex::kWorkSize + 100, 0x5A), largeOut(large.size() + 16), largeBack(large.size() + 16);
    std::size_t n = 0, m = 0;
    ASSERT_EQ(aes.Encrypt(0, key.data(), 128, nullptr, large.data(), large.size(), largeOut.data(), &n), 0);
    ASSERT_EQ(aes.Decrypt(0, key.data(), 128, nullptr, largeOut.data(), n, largeBack.data(), &m), 0);
    EXPECT_EQ(m, large.size());
    EXPECT_EQ(largeBack[m - 1], 0x5A);

    // The 0xEE fill shows whether a refused call has written to the output.
    Bytes out(64, 0xEE);
    // Neither 112 nor 64 bits is an AES key size, and 2 is not a mode that the cipher accepts. The
    // key bytes double as a 16-byte message.
    for (auto [mode, bits] : {std::pair{0, 112}, {0, 64}, {2, 128}}) {
        EXPECT_EQ(aes.Encrypt(mode, key.data(), bits, iv.data(), key.data(), 16, out.data(), &n), -11);
        EXPECT_EQ(out[0], 0xEE);
    }
    // A missing key, input or output is refused, also for an empty message.
    const unsigned char* noBytes = nullptr;
    for (auto [k, in, length] : {std::tuple{noBytes, key.data(), std::size_t{16}}, {key.data(), noBytes, std::size_t{0}},
                                 {key.data(), noBytes, std::size_t{16}}}) {
        EXPECT_EQ(aes.Encrypt(1, k, 128, iv.data(), in, length, out.data(), &n), -11) << length;
        EXPECT_EQ(out[0], 0xEE);
    }
    EXPECT_EQ(aes.Encrypt(1, key.data(), 128, iv.data(), key.data(), 0, nullptr, &n), -11);
    // Short or cut input is refused rather than read past.
    for (std::size_t length : {std::size_t{5}, std::size_t{15}, std::size_t{17}, std::size_t{31}}) {
        // None of these lengths is a multiple of 16, so they are refused whatever the bytes are.
        EXPECT_EQ(aes.Decrypt(1, key.data(), 128, iv.data(), out.data(), length, out.data(), &n), -23) << length;
    }
    // A last deciphered byte above 16 is invalid; 0 keeps the whole length.
    for (auto [last, result, kept] : {std::tuple{0x11, -23, 0}, {0x00, 0, 16}}) {
        Bytes block(16, 0);
        block[15] = static_cast<unsigned char>(last);
        Bytes cipher(32);
        Cwaesex raw;
        // Encrypt adds a padding block, but only the first 16 cipher bytes are deciphered below.
        // The chosen last byte is therefore read as the padding count: 0x11 is 17, more than a
        // block can hold.
        raw.Encrypt(0, key.data(), 128, nullptr, block.data(), 16, cipher.data(), &n);
        Bytes back(16);
        // The value 99 makes sure that a reported length of 16 was really written by the call.
        m = 99;
        EXPECT_EQ(raw.Decrypt(0, key.data(), 128, nullptr, cipher.data(), 16, back.data(), &m), result);
        if (result == 0) { EXPECT_EQ(m, static_cast<std::size_t>(kept)); }
    }
    unsigned char a[16], b[16];
    com_makeaesiv(a);
    com_makeaesiv(b);
    // Two calls in a row must differ, because a repeated IV under the same key makes equal
    // beginnings of messages visible in CBC.
    EXPECT_NE(ToHex(a, 16), ToHex(b, 16));
}

TEST(Base64, Rfc4648AndStrictDecoding) {
    struct Case {
        std::string bytes;
        const char* text;
    } cases[] = {{"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="},
                 {"foobar", "Zm9vYmFy"}};
    Cbase64encode encoder;
    Cbase64decode decoder;
    for (const Case& c : cases) {
        char text[32];
        const long n = encoder.EncodeString(reinterpret_cast<const unsigned char*>(c.bytes.data()), c.bytes.size(), text,
                                            sizeof text);
        // The returned length leaves out the terminating NUL, which the string comparison below
        // relies on.
        EXPECT_EQ(n, static_cast<long>(std::strlen(c.text)));
        EXPECT_STREQ(text, c.text);
        unsigned char back[32];
        EXPECT_EQ(decoder.DecodeMem(reinterpret_cast<const unsigned char*>(text), static_cast<std::size_t>(n), back,
                                    sizeof back),
                  static_cast<long>(c.bytes.size()));
        EXPECT_EQ(std::string(reinterpret_cast<char*>(back), c.bytes.size()), c.bytes);
    }
    for (std::size_t length : {0, 1, 2, 3}) EXPECT_EQ(Cbase64encode::EncodedSize(length), length == 3 ? 8u : 4u);

    // Padding may be missing, and blanks, tabs and line ends are skipped. In "Zm9vYmF=" the F is
    // 5, binary 000101; three characters carry 18 bits for two bytes, and the two left over are
    // 01, which is refused once padding follows. In "Zm9vZ=" the lone Z has only six bits and
    // cannot make a byte. The "-" belongs to the URL-safe alphabet, not to this one.
    struct DecodeCase {
        const char* text;
        long result;
        const char* message;
    } decodes[] = {
        {"Zm9vYg", 4, nullptr},          {"Zm9vYg=", 4, nullptr},          {"Zm 9v\r\nYg =\t= \n", 4, nullptr},
        {"Zm9vYmE", 5, nullptr},         {"Zm9vYmF=", -23, "[23]:Invalid data[Data:0x01]"},
        {"Zm9vYmF", 5, nullptr},         {"Zm8=", 2, nullptr},
        {"Zm9v=", -23, "[23]:Invalid data[Mode:4]"},
        {"Zm9vZ=", -23, "[23]:Invalid data[Mode:5]"},
        {"Zg=x", -23, "[23]:Invalid data[Pad:0x78]"},
        {"Zg==x", -23, "[23]:Invalid data[Data:0x78]"},
        {"Zm9v-A", -23, "[23]:Invalid data[Data:0x2d]"},
    };
    for (const DecodeCase& d : decodes) {
        unsigned char out[32];
        EXPECT_EQ(decoder.DecodeMem(reinterpret_cast<const unsigned char*>(d.text), std::strlen(d.text), out, sizeof out),
                  d.result)
            << d.text;
        if (d.message != nullptr) { EXPECT_EQ(Message(), d.message) << d.text; }
    }
    // The decoder stops at the caller's capacity instead of writing past it.
    unsigned char two[2] = {0, 0};
    // Eight characters would give six bytes. The two that fit are written before the failure is
    // reported, so the buffer holds "fo".
    EXPECT_EQ(decoder.DecodeMem(reinterpret_cast<const unsigned char*>("Zm9vYmFy"), 8, two, sizeof two), -23);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(two), 2), "fo");
}

TEST(BitsAndOrder, FlagWordsReadersAndGreys) {
    Ccombit32 bits;
    // Bits are counted from the top of the word: for those used here, number n has the value 2 to
    // the power 31 - n, so 24 gives 128 and 31 gives 1. Number 56 is 24 again, and clearing it
    // leaves 1.
    bits.SetBit(24, 1);
    EXPECT_EQ(bits.Get(), 128u);
    bits.SetBit(31, 1);
    EXPECT_EQ(bits.Get(), 129u);
    bits.SetBit(56, 0);  // taken modulo 32
    EXPECT_EQ(bits.Get(), 1u);

    const unsigned char data[] = {18, 52, 1, 2, 3};
    Ccombinr reader;
    reader.Init(data, 2);
    int error = 0;
    // High byte first: 18 * 256 + 52 = 4660. The toggled reader below takes the low byte first, 52
    // * 256 + 18 = 13330, and keeps that order through Init.
    EXPECT_EQ(reader.ReadU16(&error), 4660);
    Ccombinr little;
    little.ToggleOrder();
    little.Init(data, 5);
    EXPECT_EQ(little.ReadU16(&error), 13330);
    // Three bytes are left where four are needed. The read gives 0 and sets the error, and the
    // position stays where it was, so the three remain readable.
    EXPECT_EQ(little.ReadU32(&error), 0u);
    EXPECT_EQ(error, -200);
    EXPECT_EQ(little.GetRemaining(), 3u);
    // 0x955C is the Shift_JIS code of this character; its second byte, 0x5C, is also the ASCII
    // backslash. A string of three bytes is not one character and gives 0.
    EXPECT_EQ(com_mbcodevalue("表", 0), 0x955Cu);
    EXPECT_EQ(com_mbcodevalue("a", 0), 97u);
    EXPECT_EQ(com_mbcodevalue("abc", 0), 0u);

    Ccomrgb rgb;
    // The levels follow the usual weights 0.299, 0.587 and 0.114, cut off rather than rounded:
    // 0.587 * 255 is 149.7 and gives 149. In the last case inversion changes the stored component
    // to 255 but not the returned level 0.
    struct Grey {
        int r, g, b, invert, expected, component;
    } greys[] = {{255, 255, 255, 0, 255, 255}, {255, 0, 0, 0, 76, 76}, {0, 255, 0, 0, 149, 149},
                 {0, 0, 255, 0, 29, 29},       {0, 0, 0, 1, 0, 255}};
    for (const Grey& g : greys) {
        EXPECT_EQ(rgb.ToGray256(g.r, g.g, g.b, g.invert), g.expected);
        EXPECT_EQ(rgb.red, g.component);
    }
    // The 16 levels run from 0 to 15, and the top one sets the components to 15 * 15 = 225, not
    // 255. Inverted, it gives 0.
    EXPECT_EQ(rgb.ToGray16(255, 255, 255, 0), 15);
    EXPECT_EQ(rgb.red, 225);
    rgb.ToGray16(255, 255, 255, 1);
    EXPECT_EQ(rgb.blue, 0);
    // Levels out of range are clamped to the nearest end, here and in the 16-level form, where 20
    // becomes 15.
    EXPECT_EQ(rgb.SetGray256(300, 0), 255);
    EXPECT_EQ(rgb.SetGray256(-5, 0), 0);
    rgb.SetGray16(20, 0);
    EXPECT_EQ(rgb.green, 225);
}

}  // namespace
