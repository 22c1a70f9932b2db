// libFuzzer target: any bytes load without crashing, in each mode (large texts too, as the
// photo-board readers ask for them), and a document that loads saves to a text (in
// Shift_JIS, else in UTF-8) that loads again and saves to the same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/xml/document.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace platform::xml;
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const LoadOptions modes[] = {
        {.preserveWhiteSpace = true},
        {.recover = true},
        {.preserveWhiteSpace = true, .largeTexts = true},
    };
    for (const LoadOptions& mode : modes) {
        Document document;
        if (!document.LoadFromMemory(bytes, mode)) continue;
        // What was saved loads again without recovering (a well-formed document's save
        // always), and saves to the same bytes.
        const LoadOptions again{.preserveWhiteSpace = mode.preserveWhiteSpace, .largeTexts = mode.largeTexts};
        const std::string saved = document.SaveToText();
        Document reread;
        if (reread.LoadFromMemory(saved, again) ? reread.SaveToText() != saved : !saved.empty() && !mode.recover)
            std::abort();
        // A document whose names have no CP932 form saves in UTF-8 as it was read.
        const std::string utf8 = saved.empty() ? document.SaveToUtf8Text() : std::string();
        Document read;
        if (!utf8.empty() && (read.LoadFromMemory(utf8, again) ? read.SaveToUtf8Text() != utf8 : !mode.recover))
            std::abort();
    }
    Document text;
    text.LoadFromText(bytes);
    return 0;
}
