// Fuzz target of the figure strings (cad/kernel/util/fig_string): the first byte picks a
// code page, the second the form of the rest and the buffer sizes. The rest is read as a
// stored figure text into buffers of every size asked for (each exactly as large as it is
// said to be), and as wide text stored into them. A stored text reads back as the wide
// text it was made from, whatever the code page holds and whatever escapes the text
// itself looks like; a text stored into a short buffer is the start of the whole one.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "cad/kernel/util/fig_string.h"

namespace {

// The table code pages, the single-byte page without a table (1258), one limited to
// ASCII (437) and the thread's own (0).
constexpr int kCodePages[] = {932, 936, 949, 950, 1361, 65001, 874, 1250, 1251, 1252,
                              1253, 1254, 1255, 1256, 1257, 1258, 437, 0};

// The text up to its first zero character, as the C forms end it.
std::u16string UpToZero(const std::u16string& s) { return s.substr(0, s.find(u'\0')); }

// A stored text into a buffer of outSize bytes (<= 0: one large enough), checked against
// the whole stored form.
void Store(const std::u16string& text, int outSize, int maximum, int codePage, const std::string& whole) {
    const std::size_t limit = maximum >= 0 ? std::min<std::size_t>(text.size(), static_cast<std::size_t>(maximum)) : text.size();
    const std::size_t size = outSize > 0 ? static_cast<std::size_t>(outSize) : 7 * limit + 2;
    const auto out = std::make_unique<char[]>(size);
    const int n = qoSetFigStringW(out.get(), text.c_str(), outSize, maximum, codePage, 0);
    if (n < 0 || static_cast<std::size_t>(n) > size) std::abort();
    if (n == 0) {
        if (limit != 0 && text[0] != 0) std::abort();
        return;
    }
    const std::string stored(out.get(), static_cast<std::size_t>(n) - 1);
    if (out[static_cast<std::size_t>(n) - 1] != '\0' || whole.compare(0, stored.size(), stored) != 0) std::abort();
    if (outSize <= 0 && maximum < 0 && stored != whole) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    const int codePage = kCodePages[data[0] % (sizeof kCodePages / sizeof kCodePages[0])];
    const std::uint8_t mode = data[1];
    const char* payload = reinterpret_cast<const char*>(data + 2);
    const std::size_t length = size - 2;
    const unsigned long flags = (mode & 1) != 0 ? kFigKeepMiddleEscapes : 0;
    // A buffer size from the input: 0 (large enough) or 1 to 64.
    const int room = (mode >> 2) % 65;

    // The rest as a stored figure text, with and without its terminating zero.
    const std::string text(payload, length);
    const std::string cText = text.substr(0, text.find('\0'));
    const std::u16string read = qoToWideString(cText.c_str(), codePage, flags);
    for (const int outChars : {0, room, static_cast<int>(cText.size()) + 1}) {
        const std::size_t chars = outChars > 0 ? static_cast<std::size_t>(outChars) : cText.size() + 1;
        const auto out = std::make_unique<char16_t[]>(chars);
        const int n = qoGetFigStringW(out.get(), cText.c_str(), outChars, static_cast<int>(cText.size()), codePage, flags);
        // Read whole or not at all.
        if (n > 0 && std::u16string(out.get()) != UpToZero(read)) std::abort();
        if (n == 0 && !cText.empty() && outChars == 0 && !read.empty()) std::abort();
    }
    {
        const auto out = std::make_unique<char16_t[]>(cText.size() + 1);
        const int n = qoGetFigStringW(out.get(), cText.c_str(), 0, -1, codePage, flags);
        if (n > 0 && std::u16string(out.get()) != UpToZero(read)) std::abort();
    }

    // The rest as wide text (UTF-16LE units): stored and read back.
    std::u16string wide;
    for (std::size_t i = 0; i + 1 < length; i += 2)
        wide.push_back(static_cast<char16_t>(static_cast<std::uint8_t>(payload[i]) |
                                             static_cast<std::uint8_t>(payload[i + 1]) << 8));
    wide = UpToZero(wide);
    const std::string whole = qoToMBCSString(wide.c_str(), codePage, 0).str();
    if (qoToWideString(whole.c_str(), codePage, 0) != wide) std::abort();
    Store(wide, 0, -1, codePage, whole);
    Store(wide, room, -1, codePage, whole);
    Store(wide, 0, room, codePage, whole);
    // Escapes decode in place into no more characters than there were.
    std::u16string escaped = wide;
    const int n = qoDecodeUPlusString(escaped.data(), flags);
    if (n < 0 || static_cast<std::size_t>(n) > wide.size()) std::abort();
    return 0;
}
