/*
 * Encodes and decodes Base64 with the common coder, whose alphabet and pad character the two
 * constructors replace; the functions make a coder for each call, so no state passes between
 * calls.
 */
#include "cad/pdfimport/figure/figbase64.h"

#include <cstring>

namespace {

// The figure text's own order of the 64 characters and its pad character.
constexpr const char* kFigAlphabet = "QWERTYUIOPASDFGHJKLZXCVBNMqwertyuiopasdfghjklzxcvbnm9876543210+-";
// Not one of the characters above, so a pad is never mistaken for data.
constexpr char kFigPad = '*';

}  // namespace

Cfigbase64encode::Cfigbase64encode() {
    m_alphabet = kFigAlphabet;
    m_padding = kFigPad;
}

Cfigbase64decode::Cfigbase64decode() {
    m_alphabet = kFigAlphabet;
    m_padding = kFigPad;
}

long fig_base64encode(const unsigned char* bytes, std::size_t length, char* output, std::size_t capacity) {
    Cfigbase64encode coder;
    return coder.EncodeString(bytes, length, output, capacity);
}

long fig_base64decode(const char* text, std::size_t length, unsigned char* output, std::size_t capacity) {
    Cfigbase64decode coder;
    return coder.DecodeMem(reinterpret_cast<const unsigned char*>(text), length, output, capacity);
}

long fig_base64decodestring(const Cwstring& text, unsigned char* output, std::size_t size) {
    if (output == nullptr) return -11;
    // Cleared first so that a short text leaves zeros behind it: 5 bytes decoded into a size of 8
    // keep three zero bytes, and the answer is still 8.
    std::memset(output, 0, size);
    if (text.IsEmpty()) return static_cast<long>(size);
    const long n = fig_base64decode(text.GetStr(), static_cast<std::size_t>(text.GetLength()), output, size);
    return n < 0 ? n : static_cast<long>(size);
}
