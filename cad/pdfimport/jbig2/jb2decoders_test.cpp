// The entropy decoders: the MQ coder against the standard's test sequence, the integer
// procedures, the standard Huffman tables and the fax code reader.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "cad/pdfimport/common/comerr.h"
#include "cad/pdfimport/jbig2/jb2encoder_testing.h"

namespace {

// The arithmetic coder test sequence of the standard: 256 decisions in one context and
// the bytes the coder writes for them.
const unsigned char kMqInput[32] = {0x00, 0x02, 0x00, 0x51, 0x00, 0x00, 0x00, 0xC0, 0x03, 0x52, 0x87,
                                    0x2A, 0xAA, 0xAA, 0xAA, 0xAA, 0x82, 0xC0, 0x20, 0x00, 0xFC, 0xD7,
                                    0x9E, 0xF6, 0xBF, 0x7F, 0xED, 0x90, 0x4F, 0x46, 0xA3, 0xBF};
// The last two bytes, 0xFF 0xAC, are the marker that Flush appends, so the encoder comparison
// below covers the end of the data too.
const unsigned char kMqCoded[30] = {0x84, 0xC7, 0x3B, 0xFC, 0xE1, 0xA1, 0x43, 0x04, 0x02, 0x20,
                                    0x00, 0x00, 0x41, 0x0D, 0xBB, 0x86, 0xF4, 0x31, 0x7F, 0xFF,
                                    0x88, 0xFF, 0x37, 0x47, 0x1A, 0xDB, 0x6A, 0xDF, 0xFF, 0xAC};

TEST(Jb2Arith, StandardTestSequenceDecodesAndEncodes) {
    Cwjb2streamreader reader;
    reader.Init(kMqCoded, sizeof kMqCoded);
    Cwjb2arithdecoder decoder(&reader);
    decoder.ResetGenericStats(2, nullptr);
    decoder.Start();
    // Decisions are packed most significant bit first: decision 14 goes to byte 1 under the mask
    // 0x80 >> 6 = 0x02, the only bit set in kMqInput[1].
    std::vector<unsigned char> decoded(32, 0);
    for (int i = 0; i < 256; ++i)
        if (decoder.DecodeBit(0, decoder.m_genericstats)) decoded[i / 8] |= static_cast<unsigned char>(0x80 >> (i % 8));
    EXPECT_EQ(decoded, std::vector<unsigned char>(kMqInput, kMqInput + 32));
    EXPECT_FALSE(decoder.IsExhausted());

    Jb2TestMqEncoder encoder;
    // The statistics adapt with each decision, so the encoder starts from a fresh set, as the
    // decoder did. One context is enough because every decision uses context 0.
    Cwjb2arithdecoderstats stats(1);
    for (int i = 0; i < 256; ++i) encoder.Encode(0, (kMqInput[i / 8] >> (7 - i % 8)) & 1, &stats);
    EXPECT_EQ(encoder.Flush(), std::vector<unsigned char>(kMqCoded, kMqCoded + 30));
}

TEST(Jb2Arith, IntegersAndIdsRoundTrip) {
    // The values sit on both sides of the magnitude class limits in EncodeInt: 19 is the last of
    // the class from 4 and goes out as 15 in four bits, 20 is the first of the next and goes out
    // as 0 in six bits.
    const std::int64_t values[] = {0, 1, -1, 3, 4, -5, 19, 20, 83, 84, 339, 340, 4435, 4436, -70000, 2000000000};
    Jb2TestMqEncoder encoder;
    // An integer's context is the prefix of bits so far, started at 1 and held below 512 by
    // EncodeInt. The prefix of a five-bit ID stays below 1 << 6.
    Cwjb2arithdecoderstats stats(512), ids(1 << 6);
    for (std::int64_t v : values) encoder.EncodeInt(&stats, v);
    // Out of band is coded as a negative zero (sign 1, magnitude 0), a pattern no value uses,
    // since 0 itself goes out with sign 0.
    encoder.EncodeInt(&stats, 0, true);
    for (int id = 0; id < 32; id += 5) encoder.EncodeIaid(&ids, 5, id);
    std::vector<unsigned char> coded = encoder.Flush();

    Cwjb2streamreader reader;
    reader.Init(coded.data(), static_cast<int>(coded.size()));
    Cwjb2arithdecoder decoder(&reader);
    decoder.ResetIntStats(5);
    decoder.Start();
    // The decoding has to repeat the encoder's order, with one set of integer statistics
    // throughout: each decision changes the coder state and the probabilities that the next one
    // depends on.
    for (std::int64_t v : values) {
        Cwjb2decoderesult* r = decoder.DecodeInt(kIADT);
        EXPECT_EQ(r->m_valid, 1);
        EXPECT_EQ(r->m_value, v);
    }
    EXPECT_EQ(decoder.DecodeInt(kIADT)->m_valid, 0);
    for (int id = 0; id < 32; id += 5) EXPECT_EQ(decoder.DecodeIaid(5), id);
    // A code length of 0 decodes nothing and gives 0.
    EXPECT_EQ(decoder.DecodeIaid(0), 0);
}

TEST(Jb2Arith, MarkerStopsByteInputAndLongRunsOutAreExhausted) {
    // 0xFF followed by a byte above 0x8F: nothing more is read.
    const unsigned char data[] = {0x00, 0xFF, 0xAC, 0x12, 0x34};
    Cwjb2streamreader reader;
    reader.Init(data, sizeof data);
    Cwjb2arithdecoder decoder(&reader);
    decoder.ResetGenericStats(3, nullptr);
    decoder.Start();
    for (int i = 0; i < 64; ++i) decoder.DecodeBit(i & 7, decoder.m_genericstats);
    // Position 3 is just behind 0xAC, so 0x12 and 0x34 stay unread however many decisions follow.
    EXPECT_EQ(reader.GetPosition(), 3);
    EXPECT_FALSE(decoder.IsExhausted());
    // Template 3 has ten context bits; as 7 is odd, i * 7 masked with 1023 visits all 1024
    // contexts in turn. The limit ends the loop if exhaustion is never reported, and the
    // expectation after it then fails.
    for (int i = 0; i < 100000 && !decoder.IsExhausted(); ++i) decoder.DecodeBit((i * 7) & 1023, decoder.m_genericstats);
    EXPECT_TRUE(decoder.IsExhausted());
    EXPECT_EQ(reader.GetPosition(), 3);
}

TEST(Jb2Arith, StatisticsAreReusedOrLoaded) {
    // The reader gets no data and the decoder is not started, as only the statistics are exercised
    // here.
    Cwjb2streamreader reader;
    Cwjb2arithdecoder decoder(&reader);
    decoder.ResetGenericStats(0, nullptr);
    EXPECT_EQ(decoder.m_genericstats->GetCount(), 1 << 16);
    Cwjb2arithdecoderstats* same = decoder.m_genericstats;
    // A state is the probability table row times 2 plus the more probable symbol: 9 is row 4 with
    // symbol 1. A reset to the same size keeps the object but must clear this.
    same->SetState(5, 9);
    decoder.ResetGenericStats(0, nullptr);
    EXPECT_EQ(decoder.m_genericstats, same);
    EXPECT_EQ(same->GetState(5), 0);
    Cwjb2arithdecoderstats retained(1 << 13);
    retained.SetState(7, 3);
    decoder.ResetGenericStats(1, &retained);
    EXPECT_EQ(decoder.m_genericstats->GetCount(), 1 << 13);
    EXPECT_EQ(decoder.m_genericstats->GetState(7), 3);
    decoder.ResetRefinementStats(1, nullptr);
    EXPECT_EQ(decoder.m_refinementstats->GetCount(), 1 << 10);
    // Statistics of different sizes belong to different templates, so copying 8192 contexts into 2
    // is refused with an error.
    Cwjb2arithdecoderstats small(2);
    EXPECT_EQ(small.CopyFrom(retained), -11);
}

// Every standard table is a complete prefix code, and the codes the standard lists for a
// few lines come out of the assignment.
TEST(Jb2Huffman, StandardTablesAreCompletePrefixCodes) {
    for (int n = 1; n <= 15; ++n) {
        const Cwjb2huffmanrow* t = Jb2StandardTable(n);
        ASSERT_NE(t, nullptr);
        // The sum of 2^-length over the rows is 1 when no code space is left over, as for lengths
        // 1, 2, 3, 3: 1/2 + 1/4 + 1/8 + 1/8. Powers of two add exactly in a double. Out-of-band
        // and open-ended rows count as well.
        double kraft = 0;
        int previous = 0;
        for (const Cwjb2huffmanrow* row = t; row->rangeLength != kHuffEnd; ++row) {
            kraft += std::ldexp(1.0, -row->prefixLength);
            EXPECT_GE(row->prefixLength, previous) << "B." << n;
            previous = row->prefixLength;
        }
        EXPECT_DOUBLE_EQ(kraft, 1.0) << "B." << n;
    }
    EXPECT_EQ(Jb2StandardTable(0), nullptr);
    EXPECT_EQ(Jb2StandardTable(16), nullptr);
}

struct HuffCase {
    int table;
    const char* bits;
    int value;
    // Needed beside the value: out of band also gives -1, which is a genuine value in table B.15.
    int valid;
};

TEST(Jb2Huffman, DecodesStandardCodes) {
    // Range bits are added to the low end of a row, as in 1024 + 1 = 1025, but subtracted in a
    // lower range row: -257 - 3 = -260.
    const HuffCase cases[] = {
        {1, "00101", 5, 1},                             // 0 then 0101
        {1, "1000000011", 19, 1},                       // 10 then eight bits of 3
        {2, "111111", -1, 0},                           // out of band
        {3, "1111110" "00000000000000000000000000000001", 76, 1},
        {3, "11111111" "00000000000000000000000000000011", -260, 1},  // lower range
        {8, "01", -1, 0},                               // B.8's out-of-band line
        {14, "0", 0, 1},
        {15, "100", -1, 1},
        {15, "1101", 2, 1},
        {6, "1101" "0000000001", 1025, 1},
        {6, "11100" "0000000001", -2047, 1},
    };
    for (const HuffCase& c : cases) {
        // The bit count is rounded up to bytes and four zero bytes follow: 39 bits take 5 + 4 = 9
        // bytes.
        std::vector<unsigned char> bytes((std::strlen(c.bits) + 7) / 8 + 4, 0);
        for (std::size_t i = 0; c.bits[i]; ++i)
            if (c.bits[i] == '1') bytes[i / 8] |= static_cast<unsigned char>(0x80 >> (i % 8));
        Cwjb2streamreader reader;
        reader.Init(bytes.data(), static_cast<int>(bytes.size()));
        Cwjb2huffmandecoder decoder(&reader);
        Cwjb2decoderesult* r = decoder.Decode(Jb2StandardTable(c.table));
        EXPECT_EQ(r->m_value, c.value) << "B." << c.table << " " << c.bits;
        EXPECT_EQ(r->m_valid, c.valid) << "B." << c.table << " " << c.bits;
    }
}

TEST(Jb2Huffman, AssignCodesOrdersByLengthAndSkipsUnused) {
    // A row holds range low, prefix length, range length and code. The count of 5 passed below
    // leaves out the end row, which must stay last.
    Cwjb2huffmanrow rows[] = {{0, 2, 0, 0}, {1, 0, 0, 0}, {2, 1, 0, 0}, {3, 3, 0, 0}, {4, 3, 0, 0}, {0, 0, kHuffEnd, 0}};
    Cwjb2huffmandecoder::AssignCodes(rows, 5);
    // Sorted by length, with equal lengths in their old order and the unused row at the back.
    // Codes count up and shift left when the length grows: 0, then (0 + 1) << 1 = 2, then (2 + 1)
    // << 1 = 6, then 7.
    const int low[] = {2, 0, 3, 4, 1};
    const int code[] = {0, 2, 6, 7, 0};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(rows[i].rangeLow, low[i]);
        EXPECT_EQ(rows[i].code, code[i]);
    }
    EXPECT_EQ(rows[5].rangeLength, kHuffEnd);
}

TEST(Jb2Stream, BitsAndBytesShareThePosition) {
    const unsigned char data[] = {0xA5, 0x3C, 0xFF};
    Cwjb2streamreader reader;
    reader.Init(data, 3);
    // 0xA5 is 10100101, so the first three bits are 101.
    EXPECT_EQ(reader.ReadBits(3), 5u);
    // A byte after some bits is the partly read byte.
    EXPECT_EQ(reader.ReadByte(), 0xA5);
    // The bit position stays: bit 4 of the next byte.
    EXPECT_EQ(reader.ReadBit(), 1);
    reader.AlignToByte();
    EXPECT_EQ(reader.GetPosition(), 2);
    EXPECT_EQ(reader.ReadUnsigned(1), 0xFFu);
    // Reading up to the last byte is no overrun; only the read past it sets the flag, and that
    // read gives 0.
    EXPECT_FALSE(reader.HasOverrun());
    EXPECT_EQ(reader.ReadByte(), 0);
    EXPECT_TRUE(reader.HasOverrun());
}

// A white run of 2000 pixels is the extended make-up code 1984 and the terminating 16.
TEST(Jb2Mmr, RunCodesAndModes) {
    // 000000010010 (1984), 101010 (16), 11 (black 2), 0001 (pass), 0000000 (no mode).
    const char* bits = "000000010010" "101010" "11" "0001" "0000000" "1";
    std::vector<unsigned char> bytes(8, 0);
    for (std::size_t i = 0; bits[i]; ++i)
        if (bits[i] == '1') bytes[i / 8] |= static_cast<unsigned char>(0x80 >> (i % 8));
    Cwjb2streamreader reader;
    reader.Init(bytes.data(), 8);
    Cwjb2mmrdecoder mmr(&reader);
    mmr.Reset();
    // One call adds up make-up codes until a terminating code: 1984 + 16. The second argument
    // picks the colour's code table, 0 for white and 1 for black.
    EXPECT_EQ(Jb2DecodeRun(&mmr, 0), 2000);
    EXPECT_EQ(Jb2DecodeRun(&mmr, 1), 2);
    EXPECT_EQ(mmr.Get2DCode(), kMmrPass);
    EXPECT_EQ(mmr.BadCodes(), 0);
    // Seven zero bits match no mode, yet the result is again kMmrPass, so only the bad code count
    // and the recorded error tell this from a real pass code.
    EXPECT_EQ(mmr.Get2DCode(), kMmrPass);
    EXPECT_EQ(mmr.BadCodes(), 1);
    EXPECT_EQ(comerr_getno(), -200);
}

}  // namespace
