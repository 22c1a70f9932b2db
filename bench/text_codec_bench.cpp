// libs: Platform
// CP932 <-> UTF-16 / UTF-8 on about 1 MB of mixed text: file-name-like ASCII, kanji and
// kana, half-width katakana, NEC row 13 and IBM characters, and 0x5C trail bytes.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/text/text.h"

namespace {

const std::string& MixedCp932() {
    static const std::string text = [] {
        const std::string line =
            "C:\\図面\\第1工区\\表ソ能.SFC ｱｲｳｴｵ ①Ⅰ㈱ ～－∥ 平面図 道路中心線 "
            "Layer=12 x=1234.5678 y=-98.765 纊ⅰ\r\n";
        std::string s;
        while (s.size() < (1 << 20)) s += line;
        return s;
    }();
    return text;
}

const std::u16string& MixedUtf16() {
    static const std::u16string text = platform::text::ToUtf16(MixedCp932());
    return text;
}

const std::string& MixedUtf8() {
    static const std::string text = platform::text::ToUtf8(MixedCp932());
    return text;
}

// Times convert(in); the rate is given in CP932 bytes, the same text in each direction.
template <class Input, class Convert>
void Time(benchmark::State& state, const Input& in, Convert convert) {
    for (auto _ : state) benchmark::DoNotOptimize(convert(in));
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(MixedCp932().size()));
}

using platform::text::EncodeMode;

void BM_Cp932ToUtf16(benchmark::State& state) {
    Time(state, MixedCp932(), [](const std::string& s) { return platform::text::ToUtf16(s); });
}
void BM_Utf16ToCp932(benchmark::State& state) {
    Time(state, MixedUtf16(), [](const std::u16string& s) { return platform::text::FromUtf16(s); });
}
void BM_Utf16ToCp932Strict(benchmark::State& state) {
    Time(state, MixedUtf16(),
         [](const std::u16string& s) { return platform::text::FromUtf16(s, EncodeMode::Strict); });
}
void BM_Cp932ToUtf8(benchmark::State& state) {
    Time(state, MixedCp932(), [](const std::string& s) { return platform::text::ToUtf8(s); });
}
void BM_Utf8ToCp932(benchmark::State& state) {
    Time(state, MixedUtf8(), [](const std::string& s) { return platform::text::FromUtf8(s); });
}
BENCHMARK(BM_Cp932ToUtf16);
BENCHMARK(BM_Utf16ToCp932);
BENCHMARK(BM_Utf16ToCp932Strict);
BENCHMARK(BM_Cp932ToUtf8);
BENCHMARK(BM_Utf8ToCp932);

}  // namespace
