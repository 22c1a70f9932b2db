/*
 * Tests the stream filters first on their own and then through whole documents. The LZW, ASCII85,
 * run-length and predictor tests call the decoders directly on hand-made bytes or on the output of
 * LzwEncode. The stream tests wrap their data in a one-object PDF with ReadStream, so that
 * /Length, the filter chain, the decode parameters and the size limit act together. Expected
 * failures are compared by error code, and the random data use fixed seeds, so each run sees the
 * same input.
 */
#include <gtest/gtest.h>

#include <zlib.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "cad/pdfimport/common/comerr.h"
#include "cad/pdfimport/pdf/pdfdoc_testing.h"
#include "cad/pdfimport/pdf/pdflzw.h"
#include "cad/pdfimport/pdf/pdfstream.h"

namespace {

std::string Hex(const unsigned char* p, std::size_t n) {
    static const char* digits = "0123456789ABCDEF";
    std::string s;
    for (std::size_t i = 0; i < n; ++i) {
        if (i) s += ' ';
        s += digits[p[i] >> 4];
        s += digits[p[i] & 15];
    }
    return s;
}

// An LZW encoder with the PDF code layout, for round trips at both early-change settings.
std::string LzwEncode(const std::string& data, int early) {
    std::map<std::string, int> table;
    auto reset = [&] {
        table.clear();
        for (int i = 0; i < 256; ++i) table[std::string(1, static_cast<char>(i))] = i;
    };
    reset();
    // Codes 0 to 255 are the single bytes, 256 clears the table and 257 ends the data, which
    // leaves 258 as the first free code and 9 bits as the first width.
    int next = 258, width = 9;
    std::string out;
    unsigned long bits = 0;
    int count = 0;
    auto emit = [&](int code) {
        // Codes are packed from the high bit down. The opening 256 in 9 bits is 100000000: the
        // byte 0x80 goes out and one 0 bit waits for the next code.
        bits = bits << width | static_cast<unsigned>(code);
        count += width;
        while (count >= 8) {
            out += static_cast<char>(bits >> (count - 8));
            count -= 8;
        }
        // Fewer than 8 bits remain here; masking off those already written keeps the accumulator
        // from filling up with old codes.
        bits &= (1ul << count) - 1;
    };
    emit(256);
    std::string w;
    for (char c : data) {
        const std::string wc = w + c;
        if (table.count(wc)) {
            w = wc;
            continue;
        }
        emit(table[w]);
        if (next < 4096) table[wc] = next++;
        // The encoder's table runs one entry ahead of a decoder's. With early change 1 the width
        // becomes 10 when next reaches 512, without it at 513.
        if (next + early > (1 << width) && width < 12) ++width;
        // The clear code goes out at the old width before the table is reset. It comes at next
        // 4095 with early change and at 4096 without, so no code needs 13 bits.
        if (next >= 4096 - early) {
            emit(256);
            reset();
            next = 258;
            width = 9;
        }
        w = std::string(1, c);
    }
    if (!w.empty()) emit(table[w]);
    emit(257);
    // The last bits move to the top of a final byte and the rest is filled with zeros.
    if (count > 0) out += static_cast<char>(bits << (8 - count));
    return out;
}

TEST(PdfFilters, LzwDecodesTheStandardsExampleAndBothEarlyChanges) {
    // In 9-bit codes this is 256, 45, 258, 258, 65, 259, 66, 257. The first 258 is used while it
    // is still being defined, as "--", and 259 is "---".
    const unsigned char example[] = {0x80, 0x0B, 0x60, 0x50, 0x22, 0x0C, 0x0C, 0x85, 0x01};
    Clzwdecode lzw;
    int error = 0;
    const unsigned char* out = lzw.Decode(example, sizeof example, &error);
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(error, 0);
    EXPECT_EQ(Hex(out, static_cast<std::size_t>(lzw.m_outlen)), "2D 2D 2D 2D 2D 41 2D 2D 2D 42");

    std::mt19937 random(7);
    std::string data;
    // Three letters in the first half give long matches and 26 in the second give short ones, so
    // table entries of very different lengths are decoded.
    for (int i = 0; i < 200000; ++i) data += static_cast<char>('a' + random() % (i < 100000 ? 3 : 26));
    for (int early : {1, 0}) {
        const std::string encoded = LzwEncode(data, early);
        Clzwdecode decoder;
        const unsigned char* got = decoder.Decode(reinterpret_cast<const unsigned char*>(encoded.data()),
                                                  static_cast<int>(encoded.size()), &error, early);
        ASSERT_NE(got, nullptr) << early;
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(got), static_cast<std::size_t>(decoder.m_outlen)), data)
            << "early change " << early;
    }
    // A code beyond the entry being defined: -23 with what came before kept.
    const unsigned char bad[] = {0x80, 0x0B, 0x7F, 0xF0};
    // After 256 and 45 the bits read 511 while the next entry is only 258, so the single byte of
    // code 45 is all that counts in m_outlen.
    Clzwdecode decoder;
    EXPECT_EQ(decoder.Decode(bad, sizeof bad, &error), nullptr);
    EXPECT_EQ(error, -23);
    EXPECT_EQ(decoder.m_outlen, 1);
}

TEST(PdfFilters, Ascii85AndRunLength) {
    struct {
        const char* text;
        int result;
        const char* bytes;
    } cases[] = {
        {"9jqo^", 0, "4D 61 6E 20"},
        {"9jqo~>", 0, "4D 61 6E"},
        {"z", 0, "00 00 00 00"},
        {"9j qo\n^~>garbage", 0, "4D 61 6E 20"},
        {"!z", -23, nullptr},
    };
    for (const auto& c : cases) {
        const int n = static_cast<int>(std::strlen(c.text));
        int bound = 0;
        // Without an output buffer the call only gives an upper bound. It allows four bytes per
        // character because a lone 'z' stands for four zeros: "9jqo^" has n = 5 and a bound of 24,
        // though it decodes to 4 bytes.
        EXPECT_EQ(DecodeAscii85(reinterpret_cast<const unsigned char*>(c.text), n, nullptr, &bound), 0);
        EXPECT_EQ(bound, 4 * n + 4);
        std::vector<unsigned char> out(static_cast<std::size_t>(bound));
        int length = 0;
        EXPECT_EQ(DecodeAscii85(reinterpret_cast<const unsigned char*>(c.text), n, out.data(), &length), c.result) << c.text;
        if (c.bytes != nullptr) {
            EXPECT_EQ(Hex(out.data(), static_cast<std::size_t>(length)), c.bytes) << c.text;
        }
    }
    // Length byte 0x02 copies the next 3 bytes, 0xFE repeats the next one 257 - 254 = 3 times, and
    // 0x80 ends the data.
    const unsigned char runs[] = {0x02, 'A', 'B', 'C', 0xFE, 'D', 0x80};
    unsigned char* out = nullptr;
    std::int64_t n = 0;
    ASSERT_EQ(RunLengthDecode(runs, sizeof runs, 1 << 20, &out, &n), 0);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(out), static_cast<std::size_t>(n)), "ABCDDD");
    // The decoder allocates the output and the caller releases it with free.
    std::free(out);
    // A run past the input takes what there is; without the end marker the data fails.
    const unsigned char cut[] = {0x05, 'A', 'B'};
    EXPECT_EQ(RunLengthDecode(cut, sizeof cut, 1 << 20, &out, &n), -9999);
    // Repeats beyond the limit stop before they are all made.
    std::vector<unsigned char> many(20000, 0x81);
    // Each pair 0x81 'x' stands for 257 - 129 = 128 bytes, so the 10000 pairs would make 1280000
    // bytes against a limit of 4096.
    for (std::size_t i = 1; i < many.size(); i += 2) many[i] = 'x';
    EXPECT_EQ(RunLengthDecode(many.data(), static_cast<std::int64_t>(many.size()), 4096, &out, &n), -201);
}

// Applies a predictor to a copy of the bytes.
std::vector<unsigned char> Predict(bool png, std::vector<unsigned char> in, int colors, int bits, int columns, int* result) {
    // The predictors take the block and its length by address, so the result is copied from data
    // and length as the call left them, and that block is freed.
    auto* data = static_cast<unsigned char*>(std::malloc(in.size() + 4));
    std::memcpy(data, in.data(), in.size());
    std::int64_t length = static_cast<std::int64_t>(in.size());
    *result = png ? ApplyPngPredictors(&data, &length, colors, bits, columns) : ApplyTiffPredictor(&data, &length, colors, bits, columns);
    std::vector<unsigned char> out(data, data + length);
    std::free(data);
    return out;
}

TEST(PdfFilters, TiffPredictorAtEachBitDepth) {
    int result = 0;
    // 8 bits, 3 colours, 2 columns: the second pixel gets the first added.
    EXPECT_EQ(Predict(false, {10, 20, 30, 1, 2, 3}, 3, 8, 2, &result), (std::vector<unsigned char>{10, 20, 30, 11, 22, 33}));
    // 4 bits, 1 colour, 4 columns: nibbles summed modulo 16 (F + 2 = 1).
    EXPECT_EQ(Predict(false, {0xF2, 0x11}, 1, 4, 4, &result), (std::vector<unsigned char>{0xF1, 0x23}));
    // 1 bit, 1 colour, 8 columns per row, two rows: each row starts again.
    EXPECT_EQ(Predict(false, {0b10000000, 0b01000000}, 1, 1, 8, &result), (std::vector<unsigned char>{0xFF, 0x7F}));
    // 2 bits, 2 colours, 2 columns: components add to their own kind.
    EXPECT_EQ(Predict(false, {0b01100101}, 2, 2, 2, &result), (std::vector<unsigned char>{0b01101011}));
    // 16 bits: the samples add as big-endian values, carries included.
    EXPECT_EQ(Predict(false, {0x00, 0xFF, 0x00, 0x01}, 1, 16, 2, &result), (std::vector<unsigned char>{0x00, 0xFF, 0x01, 0x00}));
    EXPECT_EQ(result, 0);
    // Three bits per component is not a depth the predictor handles.
    Predict(false, {1, 2}, 1, 3, 2, &result);
    EXPECT_EQ(result, -23);
}

TEST(PdfFilters, PngPredictorsRowsAndTags) {
    int result = 0;
    // 8 bits times 3 colours times 5 columns is 120 bits, or 15 bytes; in the next check 10 bits
    // round up to 2 bytes.
    EXPECT_EQ(PredictorRowBytes(8, 3, 5), 15);
    EXPECT_EQ(PredictorRowBytes(1, 1, 10), 2);
    // Rows of 2 bytes at 8 bits: None, Sub, Up, Average, Paeth.
    const std::vector<unsigned char> rows = {0, 10, 20, 1, 5, 5, 2, 1, 1, 3, 4, 4, 4, 1, 2};
    // Sub gives 5 and 5 + 5 = 10; Up gives 1 + 5 and 1 + 10. Average adds half of left plus above,
    // rounded down: 4 + 6 / 2 = 7, then 4 + (7 + 11) / 2 = 13. Paeth picks the byte above both
    // times: 1 + 7 = 8 and 2 + 13 = 15.
    const std::vector<unsigned char> expected = {10, 20, 5, 10, 6, 11, 7, 13, 8, 15};
    EXPECT_EQ(Predict(true, rows, 1, 8, 2, &result), expected);
    EXPECT_EQ(result, 0);
    // 16-bit samples: a pixel is two bytes.
    EXPECT_EQ(Predict(true, {1, 1, 2, 3, 4}, 1, 16, 2, &result), (std::vector<unsigned char>{1, 2, 4, 6}));
    EXPECT_EQ(result, 0);
    // 4 bits, 3 colours: a pixel counts as 2 bytes, a row of 2 as 3 bytes.
    EXPECT_EQ(Predict(true, {1, 1, 2, 3, 0, 1, 1, 1}, 3, 4, 2, &result), (std::vector<unsigned char>{1, 2, 4, 1, 1, 1}));
    // Row tags run from 0 to 4, so a tag of 5 is an error.
    Predict(true, {5, 1, 2}, 1, 8, 2, &result);
    EXPECT_EQ(result, -23);
}

std::string Deflate(const std::string& data) {
    // compress needs room for the worst case and then sets n to the size really written, to which
    // the string is cut.
    uLongf n = compressBound(data.size());
    std::string out(n, '\0');
    compress(reinterpret_cast<Bytef*>(out.data()), &n, reinterpret_cast<const Bytef*>(data.data()), data.size());
    out.resize(n);
    return out;
}

// Reads object 1 of a document of one stream object.
struct StreamResult {
    int result;
    std::string data;
    int damaged;
    int encoding;
};
StreamResult ReadStream(const std::string& dictionary, const std::string& data, const std::string& after = "\nendstream\nendobj\n",
                        std::size_t decodeLimit = 0) {
    std::string body = "%PDF-1.4\n1 0 obj\n" + dictionary + "\nstream\n" + data + after;
    const std::size_t xref = body.size();
    char offsets[64];
    // Object 1 starts at offset 9, right after the nine bytes of "%PDF-1.4" and its line end. The
    // header must keep that length or the entry points to the wrong place.
    std::snprintf(offsets, sizeof offsets, "%010d 00000 n \n", 9);
    body += std::string("xref\n0 2\n0000000000 65535 f \n") + offsets + "trailer\n<< /Size 2 >>\nstartxref\n" +
            std::to_string(xref) + "\n%%EOF\n";
    TestPdfDocument doc(body);
    // A limit of 0 leaves the document's own limit in force.
    if (decodeLimit != 0) doc.SetDecodeLimit(decodeLimit);
    if (int r = doc.Open(); r < 0) return {r, "", 0, 0};
    if (int r = doc.GotoObject(1); r < 0) return {r, "", 0, 0};
    Cpdfstreamdat stream;
    stream.Bind(doc.GetInput(), &doc);
    const int r = stream.Read();
    const auto* p = reinterpret_cast<const char*>(stream.GetData());
    // The bytes are copied out because the stream and the document both end with this function.
    return {r, p != nullptr ? std::string(p, static_cast<std::size_t>(stream.GetLength())) : "", stream.m_damaged, stream.m_encoding};
}

// Inflated data arrive in pieces; the block that takes them grows at 64 KiB and twice
// that, with 4 bytes kept free, and stops at the document's limit.
TEST(PdfStreams, FlateDataWholeAcrossTheBlocksGrowthAndUpToTheLimit) {
    // With 4 bytes kept free, a block of 65536 holds 65532 bytes and one of 131072 holds 131068,
    // so the sizes lie on and just past each edge. Under a limit of 65536 the size 65532 still
    // fits and 65533 gives -201.
    struct {
        std::size_t size, limit;
        int result;
    } cases[] = {{65531, 0, 0},       {65532, 0, 0},      {65533, 0, 0},     {131068, 0, 0}, {131069, 0, 0},
                 {300001, 0, 0},      {65532, 65536, 0},  {65533, 65536, -201}, {200000, 131072, -201}};
    for (const auto& c : cases) {
        std::string plain(c.size, '\0');
        // The bytes vary with their position, so a piece lost or put in the wrong place while the
        // block grows would show in the comparison.
        for (std::size_t i = 0; i < plain.size(); ++i) plain[i] = static_cast<char>((i * 7919) >> 5);
        const std::string z = Deflate(plain);
        const StreamResult read =
            ReadStream("<< /Length " + std::to_string(z.size()) + " /Filter /FlateDecode >>", z,
                       "\nendstream\nendobj\n", c.limit);
        EXPECT_EQ(read.result, c.result) << c.size << " " << c.limit;
        if (c.result == 0) { EXPECT_TRUE(read.data == plain) << c.size; }
    }
}

TEST(PdfStreams, LengthsFiltersAndDamage) {
    const std::string text = "BT (endstream inside) Tj ET";
    // The text is exactly 27 bytes long, so the first row needs no scan. Lengths of 5 and 900 do
    // not lead to the end of the data, and the scan that follows must pass over the word
    // "endstream" inside the parentheses.
    struct {
        std::string dictionary, data;
        int result;
        std::string decoded;
    } cases[] = {
        {"<< /Length 27 >>", text, 0, text},
        {"<< /Length 5 >>", text, 0, text + "\n"},  // text found by the text-aware scan keeps its line end
        {"<< /Length 900 >>", text, 0, text + "\n"},
        {"<< /Length 9 0 R >>", text, 0, text + "\n"},  // an absent length: scanned
        {"<< /Length 35 /Filter /FlateDecode >>", Deflate("hello flate"), 0, "hello flate"},
        {"<< /Length 3 /Filter [/FlateDecode] >>", Deflate("wrong length"), 0, "wrong length"},
        {"<< /Length 10 /Filter /ASCII85Decode >>", "9jqo^9jqo~>", 0, "Man Man"},
        {"<< /Length 7 /Filter /RunLengthDecode >>", "\x02" "ABC\xFE" "D\x80", 0, "ABCDDD"},
        {"<< /Length 4 /Filter /ASCIIHexDecode >>", "4142", -23, ""},
        {"<< /Length 4 /Filter /Nonsense >>", "4142", -23, ""},
        {"<< /Length 4 /Filter [/FlateDecode /DCTDecode] >>", Deflate("\xFF\xD8jpeg"), 0, "\xFF\xD8jpeg"},
        {"<< /Length 4 /Filter /FlateDecode /DecodeParms << /Predictor 12 /Columns 2 >> >>",
         Deflate(std::string("\x00\x01\x02\x02\x01\x01", 6)), 0, std::string("\x01\x02\x02\x03", 4)},
        {"<< /Length 4 /Filter [/ASCII85Decode /FlateDecode] /DecodeParms [null << /Predictor 2 /Colors 1 /Columns 3 >>] >>",
         "", 0, std::string("\x01\x02\x03", 3)},
    };
    // The last case: ASCII85 of the deflated bytes 01 01 01.
    {
        const std::string z = Deflate(std::string("\x01\x01\x01", 3));
        std::string a85;
        for (std::size_t i = 0; i < z.size(); i += 4) {
            std::uint32_t v = 0;
            const std::size_t n = std::min<std::size_t>(4, z.size() - i);
            // A short last group is filled with zero bytes to make a full 32-bit value.
            for (std::size_t k = 0; k < 4; ++k) v = v << 8 | (k < n ? static_cast<unsigned char>(z[i + k]) : 0);
            char digits[5];
            // The base-85 digits come out lowest first, so they are stored from the back.
            for (int k = 4; k >= 0; --k) {
                digits[k] = static_cast<char>('!' + v % 85);
                v /= 85;
            }
            // A group of n bytes needs n + 1 characters: 5 for a full group, 2 for a single byte.
            // Four zero bytes become "!!!!!", as the short form 'z' is not used.
            a85.append(digits, n + 1);
        }
        // This fills the empty data of the last row, so that row must stay last. Predictor 2 then
        // turns 01 01 01 into 01, 1 + 1 = 02 and 1 + 2 = 03.
        cases[std::size(cases) - 1].data = a85 + "~>";
    }
    for (const auto& c : cases) {
        const StreamResult got = ReadStream(c.dictionary, c.data);
        EXPECT_EQ(got.result, c.result) << c.dictionary;
        if (c.result == 0) {
            EXPECT_EQ(got.data, c.decoded) << c.dictionary;
        }
    }
    // Flate is undone but the JPEG data stay as they are, and m_encoding tells the caller that
    // they still need decoding.
    EXPECT_EQ(ReadStream("<< /Length 4 /Filter [/FlateDecode /DCTDecode] >>", Deflate("\xFF\xD8jpeg")).encoding, 1);
    // LZW streams honour /EarlyChange from their decode parameters.
    std::string words;
    for (int i = 0; i < 3000; ++i) words += static_cast<char>('a' + (i * 7 + i / 13) % 23);
    for (int early : {0, 1}) {
        const std::string parms = "<< /Length 9 /Filter /LZWDecode /DecodeParms << /EarlyChange " + std::to_string(early) + " >> >>";
        const StreamResult got = ReadStream(parms, LzwEncode(words, early));
        EXPECT_EQ(got.result, 0) << early;
        EXPECT_EQ(got.data, words) << early;
    }
    // The failing rows above recorded an error, and the successful reads after them do not reset
    // it.
    EXPECT_NE(comerr_getno(), 0);

    // A damaged Flate stream keeps what inflated before the damage, and says so.
    std::mt19937 random(3);
    std::string plain;
    for (int i = 0; i < 40000; ++i) plain += static_cast<char>('a' + random() % 26);
    // The first half flushed to a byte boundary, then a block of the reserved type.
    std::string z(plain.size() + 1024, '\0');
    z_stream zs{};
    deflateInit(&zs, 6);
    zs.next_in = reinterpret_cast<Bytef*>(plain.data());
    zs.avail_in = static_cast<uInt>(plain.size() / 2);
    zs.next_out = reinterpret_cast<Bytef*>(z.data());
    zs.avail_out = static_cast<uInt>(z.size());
    // The sync flush completes the output for all 20000 letters given so far and ends on a whole
    // byte, so the bytes appended next start a new block.
    deflate(&zs, Z_SYNC_FLUSH);
    z.resize(z.size() - zs.avail_out);
    deflateEnd(&zs);
    // Deflate reads bits from the low end: in 0x07 the first bit marks the last block and the next
    // two give type 3, which is reserved, so inflating must fail exactly here.
    z += std::string("\x07\x00\x00\x00", 4);
    const StreamResult damaged = ReadStream("<< /Length " + std::to_string(z.size()) + " /Filter /FlateDecode >>", z);
    EXPECT_EQ(damaged.result, 0);
    EXPECT_EQ(damaged.damaged, 1);
    EXPECT_GT(damaged.data.size(), 0u);
    // The whole first half must survive, not merely some of it.
    EXPECT_EQ(damaged.data, plain.substr(0, plain.size() / 2));
    // No "endstream" before the end of the file.
    EXPECT_EQ(ReadStream("<< /Length 900 >>", "no end", "").result, -23);
}

}  // namespace
