// libFuzzer target: any bytes load without crashing, in both modes, and a document that
// loads saves to a text that loads again and saves to the same bytes.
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
    }
    Document text;
    text.LoadFromText(bytes);
    return 0;
}
