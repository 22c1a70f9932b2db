#include "desktop/launch/pack/pack_coder.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "desktop/launch/pack/pack_testing.h"

namespace {

using packtest::Bytes;

std::string Encode(const std::string& input, PackCoder& coder) {
    PackByteReader in(input.data(), input.size());
    std::string coded;
    {
        PackByteWriter out(&coded);
        coder.SetSource(&in);
        coder.SetTarget(&out);
        coder.EncodeFile();
    }
    return coded;
}

std::string Encode(const std::string& input) {
    PackCoder coder;
    return Encode(input, coder);
}

struct Decoded {
    int result;
    std::string bytes;
    std::size_t taken;
};

Decoded Decode(const std::string& coded, std::uint32_t codedSize, std::uint32_t unpackedSize,
               PackCoder& coder) {
    PackByteReader in(coded.data(), coded.size());
    Decoded d;
    {
        PackByteWriter out(&d.bytes);
        coder.SetSource(&in);
        coder.SetTarget(&out);
        d.result = coder.DecodeFile(codedSize, unpackedSize);
    }
    d.taken = static_cast<std::size_t>(in.Data() - reinterpret_cast<const std::uint8_t*>(coded.data()));
    return d;
}

Decoded Decode(const std::string& coded, std::uint32_t unpackedSize) {
    PackCoder coder;
    return Decode(coded, static_cast<std::uint32_t>(coded.size()), unpackedSize, coder);
}

// Text, a binary table, runs of zeros and of one byte, and noise: every kind of item.
std::string MixedData(std::size_t size, unsigned seed) {
    std::mt19937 random(seed);
    std::string data;
    const std::string words[] = {"Vettore", "表示", "ソフト", "BIN\\", "\r\n", "0000", "<INDEX>"};
    while (data.size() < size) {
        switch (random() % 5) {
        case 0:
            for (int i = 0; i < 40; ++i) data += words[random() % 7];
            break;
        case 1:
            data.append(random() % 300, '\0');
            break;
        case 2:
            data.append(random() % 50, static_cast<char>(random()));
            break;
        case 3:
            for (int i = 0; i < 64; ++i) data.push_back(static_cast<char>(random()));
            break;
        default:
            for (std::uint32_t i = 0; i < 100; ++i) {
                const std::uint32_t v = i * 0x01000193u;
                data.append(reinterpret_cast<const char*>(&v), 4);
            }
        }
    }
    data.resize(size);
    return data;
}

// Bytes without any 3-byte string that occurs twice within the ring's reach, and
// without zeros (the ring starts zero): a file the encoder can only code as literals.
std::string NoMatches(std::size_t size, unsigned seed) {
    std::mt19937 random(seed);
    std::vector<std::int64_t> lastSeen(1 << 24, -1000000);
    std::string data;
    while (data.size() < size) {
        const std::size_t n = data.size();
        const auto c = static_cast<std::uint8_t>(1 + random() % 255);
        if (n >= 2) {
            const unsigned key = static_cast<std::uint8_t>(data[n - 2]) << 16 |
                                 static_cast<std::uint8_t>(data[n - 1]) << 8 | c;
            if (static_cast<std::int64_t>(n) - lastSeen[key] < 4200) continue;
            lastSeen[key] = static_cast<std::int64_t>(n);
        }
        data.push_back(static_cast<char>(c));
    }
    return data;
}

TEST(PackCoder, SmallInputsCodeToTheirStreams) {
    const struct {
        const char* what;
        std::string input;
        std::string coded;
    } cases[] = {
        {"empty file", "", ""},
        {"one byte", "A", Bytes({0x01, 'A'})},
        {"two bytes", "AB", Bytes({0x03, 'A', 'B'})},
        // One match into the zero-filled ring: position 4060, length 18.
        {"18 zero bytes", std::string(18, '\0'), Bytes({0x00, 0xDC, 0xFF})},
        // Three literals, then the first node of the "A" tree (4078) for 6 bytes.
        {"repeated text", "ABCABCABC", Bytes({0x07, 'A', 'B', 'C', 0xEE, 0xF3})},
        // Four zeros found first at 4077 (its key differs at the fifth byte), then a literal.
        {"zeros before a byte", Bytes({0, 0, 0, 0, 'A'}), Bytes({0x02, 0xED, 0xF1, 'A'})},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Encode(c.input), c.coded) << c.what;
        const Decoded d = Decode(c.coded, static_cast<std::uint32_t>(c.input.size()));
        EXPECT_EQ(d.result, 0) << c.what;
        EXPECT_EQ(d.bytes, c.input) << c.what;
    }
}

TEST(PackCoder, EncoderFollowsTheMatchFinderRulesOnLargeInputs) {
    // Several files through one coder, as a pack codes them: every file starts afresh.
    PackCoder coder;
    packtest::ReferenceEncoder reference;
    for (unsigned seed = 1; seed <= 4; ++seed) {
        const std::string input = MixedData(seed == 4 ? 17 : 300000 * seed, seed);
        const std::string coded = Encode(input, coder);
        ASSERT_EQ(coded, reference.Encode(input)) << "seed " << seed;
        EXPECT_EQ(packtest::ReferenceDecode(coded), input) << "seed " << seed;
        const Decoded d = Decode(coded, static_cast<std::uint32_t>(input.size()));
        EXPECT_EQ(d.result, 0);
        EXPECT_EQ(d.bytes, input);
    }
    // A run longer than the ring, and data that never repeats.
    const std::string run(100000, 'x');
    EXPECT_EQ(Encode(run), reference.Encode(run));
    const std::string noise = NoMatches(200000, 7);
    const std::string coded = Encode(noise);
    EXPECT_EQ(coded, reference.Encode(noise));
    EXPECT_EQ(coded.size(), noise.size() + (noise.size() + 7) / 8);  // all literals
}

TEST(PackCoder, DecodingStopsAtTheUnpackedSize) {
    // A match that would write the ninth byte of an eight-byte file, and a literal that
    // would write the second of a one-byte file: 6, with nothing past the size written.
    const std::string repeated = Bytes({0x07, 'A', 'B', 'C', 0xEE, 0xF3});
    Decoded d = Decode(repeated, 8);
    EXPECT_EQ(d.result, 6);
    EXPECT_EQ(d.bytes, "ABCABCAB");
    d = Decode(Bytes({0x03, 'A', 'B'}), 1);
    EXPECT_EQ(d.result, 6);
    EXPECT_EQ(d.bytes, "A");
    // The same through the fast path: the file ends inside a long stream.
    const std::string input = MixedData(100000, 3);
    d = Decode(Encode(input), 99999);
    EXPECT_EQ(d.result, 6);
    EXPECT_EQ(d.bytes, input.substr(0, 99999));
}

TEST(PackCoder, DecodingTakesAtMostTheCodedSize) {
    // The next entry's data follows at once: the decoder leaves it alone.
    const std::string first = Encode(MixedData(50000, 5));
    const std::string both = first + Encode("next file");
    PackCoder coder;
    Decoded d = Decode(both, static_cast<std::uint32_t>(first.size()), 50000, coder);
    EXPECT_EQ(d.result, 0);
    EXPECT_EQ(d.bytes, MixedData(50000, 5));
    EXPECT_EQ(d.taken, first.size());
    // A stream cut short leaves a shorter file and no error (the library judges it).
    d = Decode(first.substr(0, first.size() / 2), static_cast<std::uint32_t>(first.size()), 50000, coder);
    EXPECT_EQ(d.result, 0);
    EXPECT_LT(d.bytes.size(), 50000u);
    EXPECT_EQ(d.bytes, MixedData(50000, 5).substr(0, d.bytes.size()));
}

struct ProgressLog {
    std::vector<std::int32_t> done;
    std::vector<std::int32_t> total;
    std::vector<std::string> names;
    std::int32_t cancelAt = -1;
};

std::int32_t LogProgress(const char* Name, std::int32_t Done, std::int32_t Total, std::intptr_t User) {
    auto* log = reinterpret_cast<ProgressLog*>(User);
    log->done.push_back(Done);
    log->total.push_back(Total);
    log->names.emplace_back(Name);
    return Done == log->cancelAt ? 0 : 1;
}

TEST(PackCoder, ProgressEveryStepAndCancelRightAfterTheCountedByte) {
    const std::string noise = NoMatches(300000, 11);

    // Encoding counts file bytes: a cancel at 102,400 reads no further byte and writes
    // no group that was not complete before.
    ProgressLog log;
    log.cancelAt = 102400;
    PackCoder coder(LogProgress, reinterpret_cast<std::intptr_t>(&log));
    coder.ResetProgress(300000);
    coder.CurrentName = "Vettore\\BIN\\x.dat";
    PackByteReader in(noise.data(), noise.size());
    std::string coded;
    {
        PackByteWriter out(&coded);
        coder.SetSource(&in);
        coder.SetTarget(&out);
        coder.EncodeFile();
    }
    EXPECT_TRUE(coder.Cancelled);
    EXPECT_EQ(in.Data() - reinterpret_cast<const std::uint8_t*>(noise.data()), 102400);
    EXPECT_EQ(log.done, std::vector<std::int32_t>{102400});
    EXPECT_EQ(log.total, std::vector<std::int32_t>{300000});
    EXPECT_EQ(log.names, std::vector<std::string>{"Vettore\\BIN\\x.dat"});
    // The 18 bytes read ahead, then one literal coded before each further byte: 102,382
    // literals, of which only the complete groups were written.
    EXPECT_EQ(coded.size(), (102400u - 18) / 8 * 9);

    // Decoding counts coded bytes: all literals, 9 bytes a group. The 102,400th coded
    // byte is the sixth literal of group 11,378; it is counted, then not used.
    const std::string all = Encode(noise);
    ProgressLog decodeLog;
    decodeLog.cancelAt = 102400;
    PackCoder decoder(LogProgress, reinterpret_cast<std::intptr_t>(&decodeLog));
    decoder.ResetProgress(static_cast<std::uint32_t>(all.size()));
    const Decoded d = Decode(all, static_cast<std::uint32_t>(all.size()), 300000, decoder);
    EXPECT_EQ(d.result, 0);
    EXPECT_TRUE(decoder.Cancelled);
    EXPECT_EQ(d.bytes.size(), 11377u * 8 + 5);
    EXPECT_EQ(decodeLog.done, std::vector<std::int32_t>{102400});

    // Without a cancel the reports come at every multiple and the count runs on.
    ProgressLog full;
    PackCoder counting(LogProgress, reinterpret_cast<std::intptr_t>(&full));
    counting.ResetProgress(600000);
    Encode(noise, counting);
    Encode(noise, counting);
    EXPECT_EQ(full.done, (std::vector<std::int32_t>{102400, 204800, 307200, 409600, 512000}));
    EXPECT_EQ(counting.Counted(), 600000u);
}

}  // namespace
