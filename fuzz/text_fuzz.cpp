// Fuzz target of the CP932 codec and the character-indexed string: any bytes convert
// without reading outside them, and a text that converts without loss reads back as the
// same characters (the byte codes may differ: CP932 has duplicates).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "desktop/common/base/kstring.h"
#include "platform/text/text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace platform::text;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::u16string wide = ToUtf16(bytes);
    const EncodeResult back = FromUtf16(wide, EncodeMode::Strict);
    if (!back.usedDefault && ToUtf16(back.text) != wide) std::abort();
    FromUtf8(std::string_view(reinterpret_cast<const char*>(data), size));
    for (size_t i = 0; i < size; i = CharNext(bytes, i)) CharPrev(bytes, i);
    TKstring k;
    k.SetText(bytes);
    const int n = static_cast<int>(size);
    k.LeftChars(n / 2);
    k.RightChars(n / 3);
    for (int i = 0; i <= n + 1; ++i) k.ByteAt(i);
    return 0;
}
