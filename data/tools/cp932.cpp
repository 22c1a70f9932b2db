// vt-cp932: turns one UTF-8 source file of the program data into the CP932 bytes the
// programs read.
//
//     vt-cp932 INPUT OUTPUT [--crlf]
//
// Every character must have an exact CP932 form: a character that would only map by
// best fit (or not at all) fails the build with the file, line and character, so no
// data file ever holds a replacement character. --crlf writes every line end as CR LF,
// the form of the Windows text files the programs were made for. A byte-order mark at
// the start is dropped. OUTPUT is written under a temporary name and renamed into
// place. Exit status 0 on success, 1 for a fault in the input, 2 for a wrong command
// line or a file that cannot be read or written.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

#include "platform/files/files.h"
#include "platform/text/text.h"

namespace {

namespace text = platform::text;

// Length of the UTF-8 sequence that starts with this byte; 1 for a stray byte, so that
// the strict encoder reports it.
size_t SequenceLength(unsigned char lead) {
    if (lead < 0x80) return 1;
    if ((lead & 0xE0) == 0xC0) return 2;
    if ((lead & 0xF0) == 0xE0) return 3;
    if ((lead & 0xF8) == 0xF0) return 4;
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3 || argc > 4 || (argc == 4 && std::string_view(argv[3]) != "--crlf")) {
        std::fprintf(stderr, "usage: vt-cp932 INPUT OUTPUT [--crlf]\n");
        return 2;
    }
    const bool crlf = argc == 4;
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "vt-cp932: %s: cannot be read\n", argv[1]);
        return 2;
    }
    std::string utf8((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (utf8.starts_with("\xEF\xBB\xBF")) utf8.erase(0, 3);

    std::string out;
    out.reserve(utf8.size());
    int line = 1;
    size_t i = 0;
    while (i < utf8.size()) {
        const char c = utf8[i];
        if (c == '\r' && i + 1 < utf8.size() && utf8[i + 1] == '\n') {
            ++i;
            continue;  // the LF below writes the line end
        }
        if (c == '\n') {
            out += crlf ? "\r\n" : "\n";
            ++line;
            ++i;
            continue;
        }
        const size_t n = std::min(SequenceLength(static_cast<unsigned char>(c)), utf8.size() - i);
        const std::string_view character(utf8.data() + i, n);
        const text::EncodeResult cp932 = text::FromUtf8(character, text::EncodeMode::Strict);
        if (cp932.usedDefault) {
            std::fprintf(stderr, "vt-cp932: %s:%d: \"%.*s\" has no CP932 form\n", argv[1], line,
                         static_cast<int>(n), character.data());
            return 1;
        }
        out += cp932.text;
        i += n;
    }
    // The files layer takes paths in CP932, as the programs hold them.
    if (platform::files::WriteFileAtomic(text::Utf8ToCp932(argv[2]), out) !=
        platform::files::FileError::Ok) {
        std::fprintf(stderr, "vt-cp932: %s: cannot be written\n", argv[2]);
        return 2;
    }
    return 0;
}
