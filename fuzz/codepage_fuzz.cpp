// Fuzz target of the code-page tables (platform/text/codepage): the first byte picks a
// code page, the rest are its bytes. Any bytes decode in a listed code page; a strict
// decode gives the same characters or refuses; MultiByteToWideChar's size asked first is
// what it then writes. Every character the encoder gives bytes for reads back as itself,
// alone and with the others side by side, as figure texts and drawing names store them.
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/text/codepage.h"

namespace {

// The listed code pages, and two that are not (1258 and 437).
constexpr int kCodePages[] = {932,  936,  949,  950,  1361, 65001, 874,  1250, 1251,
                              1252, 1253, 1254, 1255, 1256, 1257,  1258, 437};
// The characters whose bytes are checked, so that a long input stays quick.
constexpr std::size_t kEncodedChars = 512;

platform::text::CodePageEncoder& Encoder(int codePage) {
    static std::map<int, std::unique_ptr<platform::text::CodePageEncoder>> encoders;
    auto& encoder = encoders[codePage];
    if (!encoder) encoder = std::make_unique<platform::text::CodePageEncoder>(codePage);
    return *encoder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using platform::text::DecodeCodePage;
    if (size == 0) return 0;
    const int codePage = kCodePages[data[0] % (sizeof kCodePages / sizeof kCodePages[0])];
    const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);

    std::u16string loose, strict;
    const bool known = DecodeCodePage(codePage, bytes, false, &loose);
    const bool exact = DecodeCodePage(codePage, bytes, true, &strict);
    platform::text::CodePageEncoder& encoder = Encoder(codePage);
    if (known != encoder.Known()) std::abort();
    if (!known) {
        if (exact || !loose.empty() || !strict.empty()) std::abort();
        return 0;
    }
    if (exact ? strict != loose : !strict.empty()) std::abort();

    if (!bytes.empty() && bytes.size() < INT_MAX) {
        const int length = static_cast<int>(bytes.size());
        const int need = MultiByteToWideChar(static_cast<UINT>(codePage), 0, bytes.data(), length, nullptr, 0);
        if (need != static_cast<int>(loose.size())) std::abort();
        std::vector<WCHAR> wide(loose.size() + 1);
        if (MultiByteToWideChar(static_cast<UINT>(codePage), 0, bytes.data(), length, wide.data(), need) != need ||
            std::u16string_view(wide.data(), loose.size()) != loose)
            std::abort();
        // A buffer one unit short fails (no units at all would ask for the size again).
        if (need > 1 && MultiByteToWideChar(static_cast<UINT>(codePage), 0, bytes.data(), length, wide.data(), need - 1) != 0)
            std::abort();
        const int strictNeed =
            MultiByteToWideChar(static_cast<UINT>(codePage), MB_ERR_INVALID_CHARS, bytes.data(), length, nullptr, 0);
        if (strictNeed != (exact ? need : 0)) std::abort();
    }

    std::string side;
    std::u16string sideChars, back;
    std::string piece;
    for (std::size_t i = 0; i < loose.size() && i < kEncodedChars; ++i) {
        const char16_t c = loose[i];
        if (!encoder.Encode(c, &piece)) {
            if (!piece.empty()) std::abort();
            continue;
        }
        if (piece.empty() || !DecodeCodePage(codePage, piece, true, &back) || back != std::u16string(1, c))
            std::abort();
        side += piece;
        sideChars += c;
    }
    if (!DecodeCodePage(codePage, side, true, &back) || back != sideChars) std::abort();
    return 0;
}
