// BSTR and narrow text: automation strings are UTF-16, the system's texts CP932.
#pragma once

#include <string>
#include <string_view>

#include "platform/com/variant.h"

namespace platform::com {

// A new BSTR of the CP932 text (an empty text gives an empty BSTR, not null); null when
// memory runs out. The caller frees it with SysFreeString.
BSTR SysAllocStringCp932(std::string_view text);
// The CP932 form of a BSTR (null is the empty text); characters without a CP932 form
// become '?', as WideCharToMultiByte does.
std::string BstrToCp932(BSTR text);

}  // namespace platform::com
