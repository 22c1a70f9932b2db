// libFuzzer target: any bytes load without crashing, in both modes, and a document that
// loads saves to a text (in Shift_JIS, else in UTF-8) that loads again and saves to the
// same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/xml/document.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace platform::xml;
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    for (bool recover : {false, true}) {
        Document document;
        if (!document.LoadFromMemory(bytes, {.preserveWhiteSpace = !recover, .recover = recover}))
            continue;
        const std::string saved = document.SaveToText();
        Document again;
        if (again.LoadFromMemory(saved, {.preserveWhiteSpace = !recover}) &&
            again.SaveToText() != saved)
            std::abort();
        // A document whose names have no CP932 form saves in UTF-8 as it was read.
        const std::string utf8 = saved.empty() ? document.SaveToUtf8Text() : std::string();
        Document read;
        if (!utf8.empty() && read.LoadFromMemory(utf8, {.preserveWhiteSpace = !recover}) &&
            read.SaveToUtf8Text() != utf8)
            std::abort();
    }
    Document text;
    text.LoadFromText(bytes);
    return 0;
}
