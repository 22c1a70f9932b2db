#include "platform/xml/cp932_encoding.h"

#include <libxml/encoding.h>
#include <libxml/parser.h>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <string>
#include <string_view>

#include "platform/text/text.h"

namespace platform::xml {
namespace {

// libxml2's input function: CP932 in, UTF-8 out. It converts as much as fits, never
// splits a double-byte character (a lead byte at the end of the chunk waits for the next
// call) and never fails: bytes CP932 lacks become U+FFFD, as the codec decodes them.
int Cp932ToUtf8(unsigned char* out, int* outlen, const unsigned char* in, int* inlen) {
    const std::size_t available = *inlen > 0 ? static_cast<std::size_t>(*inlen) : 0;
    const std::size_t room = *outlen > 0 ? static_cast<std::size_t>(*outlen) : 0;
    // One CP932 byte gives at most three UTF-8 bytes (a half-width katakana).
    const std::size_t limit = std::min(available, room / 3);
    std::size_t take = 0;
    while (take < limit) {
        if (text::IsLeadByte(in[take])) {
            if (take + 1 >= limit) break;
            take += 2;
        } else {
            ++take;
        }
    }
    if (take == 0) {
        *inlen = 0;
        *outlen = 0;
        // No room for one more character: libxml2 grows the output and calls again.
        return (available > 1 || (available == 1 && !text::IsLeadByte(in[0]))) ? -1 : 0;
    }
    // Straight into libxml2's buffer: room for three bytes per byte taken.
    char* const start = reinterpret_cast<char*>(out);
    const char* end =
        text::ToUtf8(std::string_view(reinterpret_cast<const char*>(in), take), start);
    *inlen = static_cast<int>(take);
    *outlen = static_cast<int>(end - start);
    return *outlen;
}

}  // namespace

void PrepareParser() {
    static std::once_flag once;
    std::call_once(once, [] {
        xmlInitParser();
        // Registered handlers are looked up before iconv; libxml2 keeps them for the
        // life of the process.
        for (const char* name : {"Shift_JIS", "shift-jis", "x-sjis", "cp932", "windows-31j"})
            xmlNewCharEncodingHandler(name, Cp932ToUtf8, nullptr);
    });
}

}  // namespace platform::xml
