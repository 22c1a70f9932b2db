/*
 * Measures text in characters or columns and converts single JIS characters to EUC-JP and
 * Shift_JIS. Both measures run the same walk and differ only in the weight they give a character
 * class. The walk takes its byte widths from the current code page, so the locale must be set
 * first. Shift_JIS output is made from the EUC form, so both conversions accept the same type
 * codes.
 */
#include "cad/pdfimport/figure/jischar.h"

#include "cad/pdfimport/common/jap.h"

namespace {

// Walks the text character by character in the process's code page, adding what weigh
// gives each character class (1 double-byte, 2 half-width katakana, 3 other). A width
// that would step over the terminator ends the walk after that character.
template <typename Weigh>
int WalkMbChars(const char* text, Weigh weigh) {
    if (text == nullptr) return 0;
    const int dbcs = GetDbcsCharBytes();
    const int kana = GetHalfKanaBytes();
    int total = 0;
    for (const char* p = text; *p != '\0';) {
        int step = 1;
        int kind = 3;
        if (IsHalfWidthKana(p)) {
            step = kana;
            kind = 2;
        } else if (IsDbcsLeadChar(p)) {
            step = dbcs;
            kind = 1;
        }
        // A width below 1 would keep the pointer in place and the loop would not end.
        if (step < 1) step = 1;
        for (int i = 1; i < step; ++i)
            if (p[i] == '\0') return total + weigh(3);
        total += weigh(kind);
        p += step;
    }
    return total;
}

}  // namespace

int CountMbChars(const char* text) {
    return WalkMbChars(text, [](int) { return 1; });
}

int fig_textcolumns(const char* text) {
    return WalkMbChars(text, [](int kind) { return kind == 1 ? 2 : 1; });
}

int JisCharToEuc(const unsigned char* in, int type, char* out) {
    if (out == nullptr) return -1;
    out[0] = '\0';
    if (in == nullptr && type != 0) return -1;
    switch (type) {
    case 0: return 0;
    case 1:
        out[0] = static_cast<char>(in[0]);
        out[1] = '\0';
        return 1;
    case 2:
        out[0] = static_cast<char>((in[0] + 0x80) & 0xFF);
        out[1] = static_cast<char>((in[1] + 0x80) & 0xFF);
        out[2] = '\0';
        return 2;
    case 3:
        out[0] = static_cast<char>(0x8E);
        out[1] = static_cast<char>(in[0]);
        out[2] = '\0';
        // Returns the input bytes used, although two were written.
        return 1;
    case 4:
        out[0] = static_cast<char>(0x8E);
        out[1] = static_cast<char>((in[0] + 0x80) & 0xFF);
        out[2] = '\0';
        return 1;
    default: return -1;
    }
}

int JisCharToSjis(const unsigned char* input, int type, char* out) {
    // Converting into a local buffer lets a caller pass a null out and still learn how many bytes
    // would be taken.
    char euc[4] = {};
    const int taken = JisCharToEuc(input, type, euc);
    if (out == nullptr) return taken;
    out[0] = '\0';
    if (taken <= 0 || euc[0] == '\0') return taken;
    char sjis[3] = {};
    const int kind = EucCharToSjis(sjis, euc);
    const int bytes = kind == 2 ? 2 : 1;
    for (int i = 0; i < bytes; ++i) out[i] = sjis[i];
    out[bytes] = '\0';
    return taken;
}

int IsTwoByteStart(const char* text) {
    if (text == nullptr) return 0;
    return (static_cast<unsigned char>(text[0]) & 0x80) != 0 && text[1] != '\0' ? 1 : 0;
}
