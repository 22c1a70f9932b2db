/*
 * Turns bytes into Base64 text and back, reads numbers out of a buffer and works out greys. Encode
 * and Decode pull input through the virtual GetByte and push output through PutChar or PutByte,
 * handing the context on untouched, so the memory forms only have to supply a Cbase64mem. A
 * negative result travels straight back to the caller. Ccombinr needs Init before Read and takes
 * its byte swapping from Ccombyteorder2.
 */
#include "cad/pdfimport/common/base64.h"

#include <cstring>

#include "cad/pdfimport/common/comerr.h"
#include "cad/pdfimport/common/wstring.h"

namespace {

// A zero byte counts as white space too, so a terminator inside the given length does not stop the
// decoder.
bool IsWhite(unsigned char c) { return c == 0 || (c >= 9 && c <= 13) || c == ' '; }

// Records the error and returns its code, so a caller can fail in one return statement.
int Invalid(const char* tag, long value, bool hex) {
    comerr_set(-23, nullptr, __LINE__);
    if (hex)
        comerr_addhexbyte(tag, static_cast<unsigned char>(value));
    else
        comerr_addint(tag, value);
    return -23;
}

}  // namespace

int Cbase64::GetByte(void* context, std::size_t index, unsigned char* out) {
    const auto* mem = static_cast<const Cbase64mem*>(context);
    if (index >= mem->length) return 0;
    *out = mem->input[index];
    return 1;
}

int Cbase64encode::PutChar(void* context, std::size_t index, int, char character) {
    auto* mem = static_cast<Cbase64mem*>(context);
    // Unlike PutByte, a full output gives -23 here without recording anything.
    if (index >= mem->capacity) return -23;
    mem->output[index] = static_cast<unsigned char>(character);
    return 0;
}

long Cbase64encode::Encode(void* context) {
    std::size_t in = 0, out = 0;
    for (;;) {
        // The zeros matter in a short last group, where the missing bytes are still shifted into
        // the values.
        unsigned char group[3] = {0, 0, 0};
        int n = 0;
        for (; n < 3; ++n) {
            const int got = GetByte(context, in, &group[n]);
            if (got < 0) return got;
            if (got == 0) break;
            ++in;
        }
        if (n == 0) break;
        // Three bytes split into four sextets: 4D 61 6E gives 19, 22, 5 and 46, written TWFu.
        const int values[4] = {group[0] >> 2, ((group[0] & 3) << 4) | (group[1] >> 4),
                               ((group[1] & 15) << 2) | (group[2] >> 6), group[2] & 63};
        for (int k = 0; k < 4; ++k) {
            // n bytes fill n + 1 characters and padding does the rest: the single byte 4D gives 19
            // and 16, then two pads, TQ==.
            const bool pad = k > n;
            const int put = PutChar(context, out++, pad ? -1 : values[k], pad ? m_padding : m_alphabet[values[k]]);
            if (put < 0) return put;
        }
        if (n < 3) break;
    }
    return static_cast<long>(out);
}

long Cbase64encode::EncodeMem(const unsigned char* input, std::size_t length, char* output, std::size_t capacity) {
    Cbase64mem mem{input, length, reinterpret_cast<unsigned char*>(output), capacity};
    return Encode(&mem);
}

long Cbase64encode::EncodeString(const unsigned char* input, std::size_t length, char* output, std::size_t capacity) {
    if (capacity == 0) return -23;
    // One place is held back for the terminator, which the returned length leaves out. After an
    // error the output is not terminated.
    const long n = EncodeMem(input, length, output, capacity - 1);
    if (n >= 0) output[n] = '\0';
    return n;
}

int Cbase64decode::PutByte(void* context, std::size_t index, unsigned char byte) {
    auto* mem = static_cast<Cbase64mem*>(context);
    // An output filled exactly is accepted; the error comes with the first byte too many.
    if (index >= mem->capacity) return Invalid("Capacity", static_cast<long>(mem->capacity), false);
    mem->output[index] = byte;
    return 0;
}

long Cbase64decode::Decode(void* context) {
    int values[256];
    for (int& v : values) v = -1;
    // Built from m_alphabet at each call, so the table follows the alphabet the object holds.
    for (int k = 0; k < 64; ++k) values[static_cast<unsigned char>(m_alphabet[k])] = k;
    std::size_t in = 0, out = 0;
    int count = 0;  // alphabet characters read
    unsigned accumulator = 0;
    unsigned char c = 0;
    bool padded = false;
    for (;;) {
        const int got = GetByte(context, in++, &c);
        if (got < 0) return got;
        if (got == 0) break;
        if (IsWhite(c)) continue;
        if (c == static_cast<unsigned char>(m_padding)) {
            padded = true;
            break;
        }
        if (values[c] < 0) return Invalid("Data", c, true);
        accumulator = (accumulator << 6) | static_cast<unsigned>(values[c]);
        // Four characters make 24 bits, written from the top byte down: 19, 22, 5 and 46 make
        // 4D616E.
        if (++count % 4 == 0) {
            for (int k = 2; k >= 0; --k) {
                const int put = PutByte(context, out++, static_cast<unsigned char>(accumulator >> (8 * k)));
                if (put < 0) return put;
            }
            accumulator = 0;
        }
    }
    const int rest = count % 4;
    if (rest >= 2) {
        // Two characters give one byte, three give two: TQ is 19 and 16, shifted to 4D0000, whose
        // top byte is 4D. This is written before the padding is checked, so a later error can
        // leave it in the output.
        const unsigned bits = accumulator << (6 * (4 - rest));  // as if the group were whole
        for (int k = 0; k < rest - 1; ++k) {
            const int put = PutByte(context, out++, static_cast<unsigned char>(bits >> (16 - 8 * k)));
            if (put < 0) return put;
        }
    }
    if (!padded) return static_cast<long>(out);
    // Padding is accepted only after two or three characters of a group.
    if (rest < 2) return Invalid("Mode", count, false);
    bool ended = false;
    if (rest == 2) {
        for (;;) {
            const int got = GetByte(context, in++, &c);
            if (got < 0) return got;
            if (got == 0) {
                ended = true;
                break;
            }
            if (IsWhite(c)) continue;
            if (c != static_cast<unsigned char>(m_padding)) return Invalid("Pad", c, true);
            break;
        }
    }
    // Behind the padding only white space may follow.
    while (!ended) {
        const int got = GetByte(context, in++, &c);
        if (got < 0) return got;
        if (got == 0) break;
        if (!IsWhite(c)) return Invalid("Data", c, true);
    }
    // Three characters hold 18 bits but yield 16, so the two left over must be zero: TWE= passes,
    // TWF= leaves 1 and is refused.
    if (rest == 3 && (accumulator & 3) != 0) return Invalid("Data", static_cast<long>(accumulator & 3), true);
    return static_cast<long>(out);
}

long Cbase64decode::DecodeMem(const unsigned char* input, std::size_t length, unsigned char* output,
                              std::size_t capacity) {
    Cbase64mem mem{input, length, output, capacity};
    return Decode(&mem);
}

long Cbase64decode::DecodeString(const unsigned char* input, std::size_t length, unsigned char* output,
                                 std::size_t capacity) {
    if (capacity == 0) return Invalid("Capacity", 0, false);
    const long n = DecodeMem(input, length, output, capacity - 1);
    if (n >= 0) output[n] = '\0';
    return n;
}

int Ccombit32::SetBit(int n, int on) {
    // n is taken modulo 32: bit 0 is 80000000 in hex, and 32 means bit 0 again.
    const std::uint32_t mask = 1u << (31 - (n & 31));
    m_value &= ~mask;
    if (on) m_value |= mask;
    return 0;
}

// Big-endian data needs reversing only on a little-endian host, so m_swap starts as the host's own
// order.
Ccombyteorder2::Ccombyteorder2() : m_hostLittle(com_islittleendian()), m_swap(com_islittleendian()) {}

// Reverses the whole range, so it must hold a single value and not an array of them.
void Ccombyteorder2::FixOrder(void* pointer, std::size_t length) const {
    if (m_swap) com_reversebytes(pointer, length);
}

// The buffer is borrowed, not copied, and must outlive the reads. The byte order chosen earlier is
// kept.
void Ccombinr::Init(const void* pointer, std::size_t size) {
    m_start = m_position = static_cast<const unsigned char*>(pointer);
    m_left = pointer != nullptr ? size : 0;
}

int Ccombinr::Read(std::size_t count, void* destination, int reorder) {
    // A null start fails even for zero bytes. A refused read moves nothing and leaves the
    // destination alone, so ReadU16 and ReadU32 then return 0.
    if (m_start == nullptr || m_left < count) {
        comerr_set(-200, nullptr, __LINE__);
        comerr_addint("Data size", static_cast<long>(count));
        return -200;
    }
    std::memcpy(destination, m_position, count);
    if (reorder) FixOrder(destination, count);
    m_position += count;
    m_left -= count;
    return 0;
}

std::uint16_t Ccombinr::ReadU16(int* error) {
    std::uint16_t value = 0;
    const int result = Read(2, &value, 1);
    if (error != nullptr) *error = result;
    return value;
}

std::uint32_t Ccombinr::ReadU32(int* error) {
    std::uint32_t value = 0;
    const int result = Read(4, &value, 1);
    if (error != nullptr) *error = result;
    return value;
}

void com_reversebytes(void* pointer, std::size_t length) {
    // The length test also keeps length - 1 from wrapping around.
    if (pointer == nullptr || length == 0) return;
    auto* p = static_cast<unsigned char*>(pointer);
    for (std::size_t i = 0, j = length - 1; i < j; ++i, --j) std::swap(p[i], p[j]);
}

unsigned com_mbcodevalue(const char* text, std::size_t length) {
    if (text == nullptr) return 0;
    if (length == 0) length = std::strlen(text);
    // Unsigned bytes keep values above 127 positive: 82 A0 gives 130 * 256 + 160 = 33440.
    const auto* p = reinterpret_cast<const unsigned char*>(text);
    if (length == 2) return p[0] * 256u + p[1];
    if (length == 1) return p[0];
    return 0;
}

void Ccomrgb::SetGray16(int level, int invert) {
    if (level < 0) level = 0;
    if (level > 15) level = 15;
    if (invert) level = 15 - level;
    red = green = blue = 15 * level;
}

// White sums to 16711680; times 0.0625 that is 1044480, and the shift makes 15. The level returned
// is the one before inversion.
int Ccomrgb::ToGray16(int red_, int green_, int blue_, int invert) {
    const auto scaled = static_cast<long long>((19595.0 * red_ + 38470.0 * green_ + 7471.0 * blue_) * 0.0625);
    const int level = static_cast<int>(static_cast<std::uint32_t>(scaled) >> 16);
    SetGray16(level, invert);
    return level;
}

int Ccomrgb::SetGray256(int value, int invert) {
    if (value < 0) value = 0;
    if (value > 255) value = 255;
    if (invert) value = 255 - value;
    red = green = blue = value;
    return value;
}

int Ccomrgb::ToGray256(int red_, int green_, int blue_, int invert) {
    // The weights add up to 65536, so white gives exactly 255. The grey returned is the one before
    // inversion.
    const std::uint32_t sum = 19595u * static_cast<std::uint32_t>(red_) + 38470u * static_cast<std::uint32_t>(green_) +
                              7471u * static_cast<std::uint32_t>(blue_);
    const int grey = static_cast<int>(sum >> 16);
    SetGray256(grey, invert);
    return grey;
}
