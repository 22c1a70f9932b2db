/*
 * Converts between CP932 text and BSTRs through UTF-16, passing lengths explicitly, so a zero
 * character inside the text does not end it.
 */
#include "platform/com/bstr_text.h"

#include "platform/text/text.h"

namespace platform::com {

BSTR SysAllocStringCp932(std::string_view text) {
    const std::u16string wide = platform::text::ToUtf16(text);
    return SysAllocStringLen(wide.data(), static_cast<UINT>(wide.size()));
}

std::string BstrToCp932(BSTR text) {
    if (text == nullptr) return std::string();
    return platform::text::Utf16ToCp932(std::u16string_view(text, SysStringLen(text)));
}

}  // namespace platform::com
