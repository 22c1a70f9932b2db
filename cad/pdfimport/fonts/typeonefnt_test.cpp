#include "cad/pdfimport/fonts/typeonefnt.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

std::vector<std::string> Tokens(const std::string& text) {
    Ctoread reader(reinterpret_cast<const unsigned char*>(text.data()), text.size());
    std::vector<std::string> tokens;
    for (int length = 0;;) {
        const char* token = reader.GetToken(nullptr, &length);
        if (length == 0) break;
        tokens.emplace_back(token, length);
    }
    return tokens;
}

TEST(TypeOneTokens, Delimiters) {
    using V = std::vector<std::string>;
    struct Case {
        const char* text;
        V tokens;
    } cases[] = {
        {"%!PS-AdobeFont-1.0: Name\n/FontName /Nimbus def", {"%!PS-AdobeFont-1.0: Name", "/FontName", "/Nimbus", "def"}},
        {"/FontBBox{-1 -2 3 4}readonly def", {"/FontBBox", "{", "-1", "-2", "3", "4", "}", "readonly", "def"}},
        {"[0.001 0 0 0.001 0 0]", {"[", "0.001", "0", "0", "0.001", "0", "0", "]"}},
        // Strings keep blanks and nested parentheses; a line end still ends the token.
        {"/Notice (a (b) c) def", {"/Notice", "(a (b) c)", "def"}},
        {"(one\ntwo) x", {"(one", "two)", "x"}},
        {"abc%comment\r\nnext", {"abc", "%comment", "next"}},
        {"(50% off)", {"(50% off)"}},
        {"a/b", {"a", "/b"}},
        {"  \t\r\n", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(Tokens(c.text), c.tokens) << c.text;
}

TEST(TypeOneTokens, LongTokenGrowsTheBufferAndReadBytesIsBounded) {
    const std::string text = std::string(3000, 'x') + " abcd";
    Ctoread reader(reinterpret_cast<const unsigned char*>(text.data()), text.size());
    int length = 0;
    EXPECT_EQ(std::string(reader.GetToken(nullptr, &length)), std::string(3000, 'x'));
    EXPECT_EQ(length, 3000);
    char bytes[8] = {};
    EXPECT_EQ(reader.ReadBytes(bytes, 4), 0);
    EXPECT_EQ(std::string(bytes, 4), "abcd");
    EXPECT_EQ(reader.ReadBytes(bytes, 1), -23);
}

// Encrypts as the format publishes it: the inverse of the decryption.
std::vector<unsigned char> Encrypt(const std::string& plain, std::uint16_t key) {
    std::vector<unsigned char> out;
    std::uint16_t r = key;
    for (unsigned char p : plain) {
        const unsigned char c = static_cast<unsigned char>(p ^ (r >> 8));
        r = static_cast<std::uint16_t>((c + r) * 52845u + 22719u);
        out.push_back(c);
    }
    return out;
}

std::string Zeros(int lines) {
    std::string zeros;
    for (int i = 0; i < lines; ++i) zeros += std::string(512 / lines, '0') + "\n";
    return zeros;
}

TEST(TypeOneEexec, BinaryAndHexPartsEndAtTheZeros) {
    const std::string plain = "abcd/Private 8 dict dup begin end closefile";
    const std::vector<unsigned char> cipher = Encrypt(plain, 55665);
    std::string hex;
    for (std::size_t i = 0; i < cipher.size(); ++i) {
        char two[3];
        std::snprintf(two, sizeof two, "%02x", cipher[i]);
        hex += two;
        if (i % 16 == 15) hex += "\r\n";
    }
    const std::string binary(cipher.begin(), cipher.end());
    for (const std::string& part : {binary, hex}) {
        // Zeros split over lines; the cleartomark after them stays for the reader.
        const std::string data = part + "\n" + Zeros(8) + "cleartomark";
        Ctoread reader(reinterpret_cast<const unsigned char*>(data.data()), data.size());
        std::vector<unsigned char> decrypted;
        ASSERT_EQ(t1_readeexec(&reader, &decrypted), 0);
        // The line end before the zeros is part of the binary form (one byte after closefile).
        ASSERT_GE(decrypted.size(), plain.size());
        EXPECT_LE(decrypted.size(), plain.size() + 1);
        EXPECT_EQ(std::string(decrypted.begin(), decrypted.begin() + plain.size()), plain);
        int length = 0;
        EXPECT_STREQ(reader.GetToken(nullptr, &length), "cleartomark");
    }
}

TEST(TypeOneEexec, CharstringsByLenIV) {
    const std::vector<unsigned char> body = {0x8B, 0x8B, 0x0D, 0x0E};  // 0 0 hsbw endchar
    const std::string prefix = "wxyz";
    const std::vector<unsigned char> cipher = Encrypt(prefix + std::string(body.begin(), body.end()), 4330);
    struct Case {
        int lenIV;
        std::vector<unsigned char> data, expect;
        int result;
    } cases[] = {
        {4, cipher, body, 0},
        {0, cipher, {}, 0},
        {-1, body, body, 0},
        {9, cipher, {}, -23},  // more random bytes than the charstring has
    };
    // lenIV 0 keeps every decrypted byte: the random prefix too.
    cases[1].expect.assign(prefix.begin(), prefix.end());
    cases[1].expect.insert(cases[1].expect.end(), body.begin(), body.end());
    for (const Case& c : cases) {
        Ctoread reader(c.data.data(), c.data.size());
        std::vector<unsigned char> bytes;
        ASSERT_EQ(t1_readcharstring(&reader, c.data.size(), c.lenIV, &bytes), c.result) << c.lenIV;
        if (c.result == 0) EXPECT_EQ(bytes, c.expect) << c.lenIV;
    }
    Ctoread shorter(cipher.data(), cipher.size());
    std::vector<unsigned char> bytes;
    EXPECT_EQ(t1_readcharstring(&shorter, cipher.size() + 1, 4, &bytes), -23);
}

TEST(TypeOneEexec, InstalledProgramDecryptsToItsPrivateDictionary) {
    std::ifstream file("/usr/share/fonts/type1/urw-base35/NimbusSans-Regular.t1", std::ios::binary);
    if (!file) GTEST_SKIP() << "fonts-urw-base35";
    const std::vector<unsigned char> data((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    Ctoread reader(data.data(), data.size());
    int length = 0;
    EXPECT_EQ(std::strncmp(reader.GetToken(nullptr, &length), "%!", 2), 0);
    while (length > 0 && std::strcmp(reader.GetToken(nullptr, &length), "eexec") != 0) {}
    ASSERT_GT(length, 0);
    reader.SkipWhitespace();
    std::vector<unsigned char> decrypted;
    ASSERT_EQ(t1_readeexec(&reader, &decrypted), 0);
    const std::string text(decrypted.begin() + 4, decrypted.end());
    EXPECT_NE(text.find("/Private"), std::string::npos);
    EXPECT_NE(text.find("/CharStrings"), std::string::npos);
    EXPECT_NE(text.find("closefile"), std::string::npos);
    EXPECT_STREQ(reader.GetToken(nullptr, &length), "cleartomark");
}

}  // namespace
