/*
 * Reads a Type 1 font program from memory and turns its glyph programs into outlines that can be
 * looked up by code or by name. Ctoread cuts the data into tokens; Read walks the clear part with
 * it and, at "eexec", hands the rest to ReadEncrypted, which decrypts it and parses it with a
 * second reader. Dictionaries are handled through tables of key names and member functions, each
 * of which consumes its key's value. Order matters: the encoding creates the glyph records that
 * the character programs later fill, and lenIV must be known before a program is decrypted.
 */
#include "cad/pdfimport/fonts/typeonefnt.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include "cad/pdfimport/common/comerr.h"

namespace {

// Records the error with its place and returns the code, so that a failing branch can do both in
// its return statement.
int Fail(int code, int line) {
    comerr_set(code, nullptr, line);
    return code;
}

bool IsLineEnd(unsigned char c) { return c == '\r' || c == '\n'; }
bool IsBlank(unsigned char c) { return c == ' ' || c == '\t'; }

int HexValue(unsigned char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

// The data is not copied, so the caller must keep it alive as long as the reader. Null data counts
// as empty, whatever length is given.
Ctoread::Ctoread(const unsigned char* data, std::size_t length)
    : m_data(data), m_length(data != nullptr ? length : 0), m_token(1024) {}

// Returns a pointer into m_token, which the next call overwrites and may reallocate, so a caller
// must use or copy the token first. A length of 0 comes back only at the end of the data, and
// callers use it as their end test.
const char* Ctoread::GetToken(int* error, int* length) {
    if (error != nullptr) *error = 0;
    std::size_t size = 0;
    int nesting = 0;
    auto keep = [&](unsigned char c) {
        // Grown by 1024 whenever the character and the terminating zero would not fit.
        if (size + 2 > m_token.size()) m_token.resize(m_token.size() + 1024);
        m_token[size++] = static_cast<char>(c);
    };
    while (m_position < m_length) {
        const unsigned char c = m_data[m_position];
        // Blanks inside a string belong to it: "(a b)" is one token, "a b" two. The separator that
        // ends a token is consumed with it, which ReadProgram has to allow for before binary data.
        if (IsLineEnd(c) || (IsBlank(c) && !m_stringMode)) {
            ++m_position;
            if (size > 0) break;
            continue;
        }
        if (m_stringMode) {
            ++m_position;
            if (c == '(') ++nesting;
            if (c == ')' && --nesting <= 0) {
                m_stringMode = 0;
                keep(c);
                break;
            }
            keep(c);
            continue;
        }
        // A comment becomes a token of its own, up to the line end, instead of being dropped,
        // because Read needs to see the "%!" line. NextToken filters the others.
        if (c == '%') {
            if (size > 0) break;
            while (m_position < m_length && !IsLineEnd(m_data[m_position])) keep(m_data[m_position++]);
            break;
        }
        if (c == '(') {
            if (size > 0) break;
            m_stringMode = 1;
            ++nesting;
            keep(c);
            ++m_position;
            continue;
        }
        // A slash starts a new token even without a blank before it: "/A/B" gives "/A" and "/B".
        // If a token is already under way the slash stays unread for the next call.
        if (c == '/') {
            if (size > 0) break;
            keep(c);
            ++m_position;
            continue;
        }
        // Brackets and braces stand alone, so "[1 2]" gives "[", "1", "2" and "]". One that ends
        // another token is left in place and returned by the next call.
        if (c == '[' || c == ']' || c == '{' || c == '}') {
            if (size == 0) {
                keep(c);
                ++m_position;
            }
            break;
        }
        keep(c);
        ++m_position;
    }
    m_token[size] = '\0';
    if (length != nullptr) *length = static_cast<int>(size);
    return m_token.data();
}

int Ctoread::ReadBytes(void* destination, std::size_t n) {
    // The subtraction cannot wrap, because every method that moves m_position keeps it at or below
    // m_length. On failure nothing is copied and the position stays.
    if (n > m_length - m_position) return Fail(-23, __LINE__);
    if (n > 0) std::memcpy(destination, m_data + m_position, n);
    m_position += n;
    return 0;
}

int Ctoread::SkipByte() {
    if (m_position >= m_length) return Fail(-23, __LINE__);
    ++m_position;
    return 0;
}

std::uint32_t Ctoread::ReadNumber(int size, int* error) {
    if (error != nullptr) *error = 0;
    if (size < 1 || size > 4 || static_cast<std::size_t>(size) > m_length - m_position) {
        comerr_set(-200, nullptr, __LINE__);
        comerr_addint("ReadNumber", size);
        if (error != nullptr) *error = -200;
        return 0;
    }
    std::uint32_t value = 0;
    // The highest byte comes first: the bytes 1 and 2 give 258.
    for (int i = 0; i < size; ++i) value = value << 8 | m_data[m_position++];
    return value;
}

// Refuses an offset past the end and leaves the position alone, whereas SetPosition clamps it to
// the end. The end itself is a valid position for both.
int Ctoread::Seek(std::size_t offset) {
    if (offset > m_length) return Fail(-11, __LINE__);
    m_position = offset;
    return 0;
}

void Ctoread::SetPosition(std::size_t position) { m_position = position < m_length ? position : m_length; }

void Ctoread::SkipWhitespace() {
    while (m_position < m_length && (IsBlank(m_data[m_position]) || IsLineEnd(m_data[m_position]))) ++m_position;
}

// Decrypts in place with the Type 1 cipher. The key for each byte depends on the encrypted bytes
// before it, so decryption must start at the first byte of a section and cipher must be saved
// before it is overwritten. With key 55665, or 0xD971, the first byte is combined with 0xD9.
void t1_decrypt(unsigned char* bytes, std::size_t count, std::uint16_t key) {
    std::uint16_t r = key;
    for (std::size_t i = 0; i < count; ++i) {
        const unsigned char cipher = bytes[i];
        bytes[i] = static_cast<unsigned char>(cipher ^ (r >> 8));
        r = static_cast<std::uint16_t>((cipher + r) * 52845u + 22719u);
    }
}

// Collects the encrypted section up to its trailer of 512 zeros, converts it from hexadecimal if
// need be and decrypts it. The four leading random bytes are still in the result; ReadEncrypted
// skips them.
int t1_readeexec(Ctoread* reader, std::vector<unsigned char>* decrypted) {
    const unsigned char* data = reader->GetData();
    const std::size_t end = reader->GetLength();
    std::size_t at = reader->GetPosition();
    std::vector<unsigned char> part;
    int zeros = 0;
    std::size_t runStart = 0;  // size of part where the current run of zeros began
    try {
        part.reserve(8192);
        while (at < end) {
            const unsigned char c = data[at++];
            if (c == '0') {
                if (zeros == 0) runStart = part.size();
                // Line ends do not interrupt a run, since the trailer is usually split over
                // several lines; any other character starts the count again.
                if (++zeros == 512) break;
            } else if (!IsLineEnd(c)) {
                zeros = 0;
            }
            part.push_back(c);
        }
    } catch (const std::bad_alloc&) {
        return Fail(-201, __LINE__);
    }
    // Cuts the collected zeros off again, with the line ends among them. If the run began after
    // 100 bytes, part shrinks back to 100.
    if (zeros > 0) part.resize(runStart);
    // The reader resumes after the zeros (the cleartomark is not decrypted).
    reader->SetPosition(at);
    // The hexadecimal form: the first four bytes are hexadecimal digits.
    bool hex = part.size() >= 4;
    // The Type 1 format keeps the first four bytes of a binary section from all being hexadecimal
    // digits, so four digits here mean the hexadecimal form.
    for (std::size_t i = 0; hex && i < 4; ++i) hex = HexValue(part[i]) >= 0;
    if (hex) {
        std::size_t out = 0;
        int high = -1;
        for (const unsigned char c : part) {
            const int v = HexValue(c);
            if (v < 0) continue;  // line ends and blanks between the digits
            if (high < 0) {
                high = v;
            } else {
                // Writing into part while reading it works because each output byte uses up two
                // digits, so out stays behind the reading place. "D9" becomes 13 × 16 + 9 = 217.
                part[out++] = static_cast<unsigned char>(high << 4 | v);
                high = -1;
            }
        }
        part.resize(out);
    }
    t1_decrypt(part.data(), part.size(), 55665);
    *decrypted = std::move(part);
    return 0;
}

int t1_readcharstring(Ctoread* reader, std::size_t length, int lenIV, std::vector<unsigned char>* bytes) {
    // Compared with what is left before anything is allocated, so a huge length in a damaged font
    // fails here and not in assign.
    if (length > reader->GetLength() - reader->GetPosition()) return Fail(-23, __LINE__);
    if (lenIV > 0 && static_cast<std::size_t>(lenIV) > length) return Fail(-23, __LINE__);
    try {
        bytes->assign(length, 0);
    } catch (const std::bad_alloc&) {
        return Fail(-201, __LINE__);
    }
    const int error = reader->ReadBytes(bytes->data(), length);
    if (error < 0) return error;
    // A negative lenIV means that the programs are not encrypted. Zero is different: the bytes are
    // decrypted but none is dropped.
    if (lenIV < 0) return 0;
    t1_decrypt(bytes->data(), length, 4330);
    // The leading bytes can go only after decryption, because the key for the first real byte is
    // derived from them. The check above keeps lenIV within length.
    bytes->erase(bytes->begin(), bytes->begin() + lenIV);
    return 0;
}

// ---- The program ----

namespace {

bool Is(const char* token, const char* word) { return std::strcmp(token, word) == 0; }

int NotType1() {
    comerr_set(-23, nullptr, __LINE__);
    comerr_addstr("readfrommem", "src is NOT Type1 Font");
    return -23;
}

// The next token that is not a comment; length 0 at the end of the data.
const char* NextToken(Ctoread* reader, int* length) {
    for (;;) {
        const char* token = reader->GetToken(nullptr, length);
        if (*length == 0 || token[0] != '%') return token;
    }
}

// The value tokens of a key up to its "def" (not kept); -23 when the data ends first.
int CollectValue(Ctoread* reader, std::vector<std::string>* tokens) {
    for (int length = 0;;) {
        const char* token = NextToken(reader, &length);
        if (length == 0) return Fail(-23, __LINE__);
        if (Is(token, "def")) return 0;
        tokens->emplace_back(token, static_cast<std::size_t>(length));
    }
}

int SkipToDef(Ctoread* reader) {
    for (int length = 0;;) {
        const char* token = NextToken(reader, &length);
        if (length == 0) return Fail(-23, __LINE__);
        if (Is(token, "def")) return 0;
    }
}

bool IsDecimal(const std::string& token, double* value) {
    const char* end = nullptr;
    *value = com_strtod(token.c_str(), &end);
    return end != token.c_str() && *end == '\0';
}

// The numbers of a bracketed value ({...} or [...]) with any trailing words such as
// readonly: exactly count numbers between the brackets.
int ReadBracketedNumbers(const std::vector<std::string>& tokens, int count, double* values) {
    // The value "{0 -200 1000 900} readonly" has seven tokens; for a count of 4 the closing brace
    // must be token 5. A list with too many or too few numbers fails because something else stands
    // there.
    if (tokens.size() < static_cast<std::size_t>(count) + 2) return Fail(-23, __LINE__);
    const std::string& open = tokens[0];
    const std::string& close = tokens[static_cast<std::size_t>(count) + 1];
    const bool brace = open == "{" && close == "}";
    const bool bracket = open == "[" && close == "]";
    if (!brace && !bracket) return Fail(-23, __LINE__);
    for (int i = 0; i < count; ++i) {
        if (!IsDecimal(tokens[static_cast<std::size_t>(i) + 1], &values[i])) return Fail(-23, __LINE__);
    }
    return 0;
}

// Tokens up to the first of the two ending words (the second may be null) outside the
// nesting of the open and close words; -23 when the data ends first.
int SkipNested(Ctoread* reader, const char* open, const char* close, const char* end1, const char* end2) {
    // Ending words count only at depth 0. In a FontInfo dictionary each entry has its own "def"
    // between "begin" and "end", and only the one after "end" finishes the value.
    int depth = 0;
    for (int n = 0;;) {
        const char* token = NextToken(reader, &n);
        if (n == 0) return Fail(-23, __LINE__);
        if (Is(token, open)) ++depth;
        else if (Is(token, close)) --depth;
        else if (depth == 0 && (Is(token, end1) || (end2 != nullptr && Is(token, end2)))) return 0;
    }
}

// A key's value of count numbers in brackets, with or without trailing words (readonly,
// noaccess) before its "def".
int ReadNumbersValue(Ctoread* reader, int count, double* values) {
    std::vector<std::string> tokens;
    const int r = CollectValue(reader, &tokens);
    return r < 0 ? r : ReadBracketedNumbers(tokens, count, values);
}

bool IsDecimalInt(const char* token, long* value) {
    char* end = nullptr;
    *value = std::strtol(token, &end, 10);
    return end != token && *end == '\0';
}

}  // namespace

// Binary search, which requires m_letters to stay sorted by strcmp. When the name is missing, low
// is where it belongs: looking for "B" among "A" and "C" ends with low = 1. LetterForName inserts
// there and so keeps the order.
int Ctypeonefnt::FindIndex(const char* name, int* insertAt) const {
    int low = 0, high = m_letters.GetCount() - 1;
    while (low <= high) {
        const int mid = (low + high) / 2;
        const int c = std::strcmp(m_letters.LetterAt(mid)->name.GetStr(), name);
        if (c == 0) return mid;
        if (c < 0) low = mid + 1;
        else high = mid - 1;
    }
    if (insertAt != nullptr) *insertAt = low;
    return -1;
}

const Ctoletter* Ctypeonefnt::FindLetter(const char* name) const {
    const int i = FindIndex(name != nullptr ? name : "", nullptr);
    return i >= 0 ? m_letters.LetterAt(i) : nullptr;
}

const Ctoletter* Ctypeonefnt::LetterOfCode(int code) const {
    // Null stands both for a code out of range and for a code without a glyph; codetopath tells
    // the two apart.
    return code >= 0 && code < m_codeCount && static_cast<std::size_t>(code) < m_codes.size() ? m_codes[code]
                                                                                               : nullptr;
}

// Finds the record of a name or makes an empty one, so that a name never has two. Null means that
// memory ran out, and the error is then already recorded.
Ctoletter* Ctypeonefnt::LetterForName(const char* name) {
    int at = 0;
    const int found = FindIndex(name, &at);
    if (found >= 0) return m_letters.LetterAt(found);
    auto* letter = new (std::nothrow) Ctoletter;
    if (letter == nullptr || letter->name.Set(name) < 0 || m_letters.InsertItem(at, letter) < 0) {
        // The record has not entered the list on any of these paths, so it is still ours to
        // delete.
        delete letter;
        Fail(-201, __LINE__);
        return nullptr;
    }
    return letter;
}

int Ctypeonefnt::readfrommem(const unsigned char* data, int length) { return Read(data, length, true); }

int Ctypeonefnt::ReadClearPart(const unsigned char* data, int length) { return Read(data, length, false); }

int Ctypeonefnt::Read(const unsigned char* data, int length, bool encrypted) {
    if (data == nullptr || length <= 0) return NotType1();
    Ctoread reader(data, static_cast<std::size_t>(length));
    int n = 0;
    const char* first = reader.GetToken(nullptr, &n);
    // The first token must be a comment starting with "%!". Its bytes are tested here, before
    // NextToken would skip it.
    if (n < 2 || first[0] != '%' || first[1] != '!') return NotType1();
    static const Key kFontKeys[] = {
        {"/FontInfo", &Ctypeonefnt::SkipFontInfo},     {"/FontBBox", &Ctypeonefnt::ReadFontBBox},
        {"/Encoding", &Ctypeonefnt::ReadEncoding},     {"/FontMatrix", &Ctypeonefnt::ReadFontMatrix},
        {"/FontName", &Ctypeonefnt::ReadFontName},     {nullptr, nullptr}};
    for (;;) {
        const char* token = NextToken(&reader, &n);
        if (n == 0) return 0;
        int r = 0;
        if (Is(token, "dict")) {
            r = ReadDictionary(&reader, kFontKeys);
        } else if (Is(token, "eexec")) {
            // ReadClearPart stops here with success: names, box, matrix and encoding are read, but
            // no glyph has an outline.
            if (!encrypted) return 0;
            reader.SkipWhitespace();
            return ReadEncrypted(&reader);
        }
        if (r < 0) return r;
    }
}

// Reads up to the "end" that matches the first "begin". The words before that "begin", such as the
// size and "dup", match nothing and are passed over. The key table must end with a null name,
// which stops the search.
int Ctypeonefnt::ReadDictionary(Ctoread* reader, const Key* keys) {
    int depth = 0;
    for (int n = 0;;) {
        const char* token = NextToken(reader, &n);
        if (n == 0) return Fail(-23, __LINE__);
        if (Is(token, "begin")) {
            ++depth;
        } else if (Is(token, "end")) {
            if (depth == 1) return 0;
            --depth;
        } else if (token[0] == '/') {
            const Key* key = keys;
            while (key->name != nullptr && !Is(token, key->name)) ++key;
            // A key's reader must consume the whole value, or its remaining words would be taken
            // for part of the dictionary. Unknown keys are skipped up to the next "def".
            const int r = key->name != nullptr ? (this->*key->reader)(reader) : SkipToDef(reader);
            if (r < 0) return r;
        }
    }
}

int Ctypeonefnt::ReadEncrypted(Ctoread* reader) {
    std::vector<unsigned char> plain;
    const int r = t1_readeexec(reader, &plain);
    if (r < 0) return r;
    if (plain.size() < 4) return Fail(-23, __LINE__);
    // Drops the four random bytes that lead an encrypted section. The new reader points into
    // plain, which has to outlive it.
    Ctoread part(plain.data() + 4, plain.size() - 4);
    static const Key kPrivateKeys[] = {
        {"/Subrs", &Ctypeonefnt::ReadSubrs},           {"/OtherSubrs", &Ctypeonefnt::SkipOtherSubrs},
        {"/lenIV", &Ctypeonefnt::ReadLenIV},           {"/CharStrings", &Ctypeonefnt::ReadCharStrings},
        {nullptr, nullptr}};
    for (int n = 0;;) {
        const char* token = NextToken(&part, &n);
        if (n == 0) return Fail(-23, __LINE__);
        int result = 0;
        if (Is(token, "closefile")) return 0;
        if (Is(token, "/Private")) result = ReadDictionary(&part, kPrivateKeys);
        else if (Is(token, "/CharStrings")) result = ReadCharStrings(&part);
        if (result < 0) return result;
    }
}

int Ctypeonefnt::SkipFontInfo(Ctoread* reader) { return SkipNested(reader, "begin", "end", "def", nullptr); }

int Ctypeonefnt::ReadFontBBox(Ctoread* reader) {
    double v[4];
    const int r = ReadNumbersValue(reader, 4, v);
    // The font gives two corners, the box takes a corner and a size: {-50 -200 1000 900} becomes x
    // -50, y -200, width 1050, height 1100.
    if (r == 0) m_bbox.Set(v[0], v[1], v[2] - v[0], v[3] - v[1]);
    return r;
}

int Ctypeonefnt::ReadFontMatrix(Ctoread* reader) {
    double v[6];
    const int r = ReadNumbersValue(reader, 6, v);
    if (r == 0) m_matrix.Set(v);
    return r;
}

int Ctypeonefnt::ReadFontName(Ctoread* reader) {
    std::vector<std::string> tokens;
    const int r = CollectValue(reader, &tokens);
    if (r < 0) return r;
    // The token is stored as read, so the name keeps its leading slash.
    if (!tokens.empty() && m_fontName.Set(tokens[0].c_str()) < 0) return -201;
    return 0;
}

int Ctypeonefnt::ReadEncoding(Ctoread* reader) {
    int n = 0;
    const char* token = NextToken(reader, &n);
    if (n == 0) return Fail(-23, __LINE__);
    if (Is(token, "StandardEncoding")) {
        try {
            m_codes.assign(256, nullptr);
        } catch (const std::bad_alloc&) {
            return Fail(-201, __LINE__);
        }
        // Code 0 and codes without a standard name keep their null entry. Every other code gets a
        // record, whether or not the font has a program for it.
        for (int code = 1; code < 256; ++code) {
            const std::string name = tonefnt_standardname(code);
            if (name.empty()) continue;
            Ctoletter* letter = LetterForName(name.c_str());
            if (letter == nullptr) return -201;
            m_codes[static_cast<std::size_t>(code)] = letter;
        }
        m_codeCount = 256;
        return SkipToDef(reader);
    }
    long size = 0;
    if (!IsDecimalInt(token, &size) || size <= 0 || size > 65536) return Fail(-23, __LINE__);
    try {
        m_codes.assign(static_cast<std::size_t>(size), nullptr);
    } catch (const std::bad_alloc&) {
        return Fail(-201, __LINE__);
    }
    for (;;) {
        token = NextToken(reader, &n);
        if (n == 0) return Fail(-23, __LINE__);
        if (Is(token, "def")) {
            m_codeCount = static_cast<std::int32_t>(size);
            return 0;
        }
        // Entries look like "dup 65 /A put". The words of the loop that fills the array with
        // .notdef are neither "dup" nor "def" and are passed over, so codes not listed stay null.
        if (!Is(token, "dup")) continue;
        long code = 0;
        token = NextToken(reader, &n);
        if (n == 0) return Fail(-23, __LINE__);
        if (!IsDecimalInt(token, &code)) continue;  // "dup" of something else
        if (code < 0) return Fail(-23, __LINE__);
        token = NextToken(reader, &n);
        if (n == 0 || token[0] != '/') return Fail(-23, __LINE__);
        // An entry beyond the declared size has no place in the table.
        if (code >= size) continue;
        // Two codes naming one glyph share its record (and its outline).
        Ctoletter* letter = LetterForName(token + 1);
        if (letter == nullptr) return -201;
        // The table keeps the record's pointer and not its index, because a later insertion into
        // the sorted list shifts the indexes.
        m_codes[static_cast<std::size_t>(code)] = letter;
    }
}

int Ctypeonefnt::ReadLenIV(Ctoread* reader) {
    std::vector<std::string> tokens;
    const int r = CollectValue(reader, &tokens);
    if (r < 0) return r;
    long value = 4;
    // The range starts at -1, which marks unencrypted programs. The value applies to programs read
    // after this point, so the key has to come before Subrs and CharStrings.
    if (tokens.empty() || !IsDecimalInt(tokens[0].c_str(), &value) || value < -1 || value > 1024)
        return Fail(-23, __LINE__);
    m_lenIV = static_cast<std::int32_t>(value);
    return 0;
}

int Ctypeonefnt::SkipOtherSubrs(Ctoread* reader) { return SkipNested(reader, "[", "]", "def", "ND"); }

// Reads a program of the form "23 RD" followed by that many bytes. The size includes the lenIV
// leading bytes, so with lenIV 4 a size of 23 leaves 19. The result is kept as text, the form in
// which ExecCharString takes it.
int Ctypeonefnt::ReadProgram(Ctoread* reader, const char* const* markers, Cwstring* text) {
    int n = 0;
    const char* token = NextToken(reader, &n);
    long size = 0;
    if (n == 0 || !IsDecimalInt(token, &size) || size < 0) return Fail(-23, __LINE__);
    for (;;) {
        token = NextToken(reader, &n);
        if (n == 0) return Fail(-23, __LINE__);
        bool marker = false;
        // Words between the size and the marker are skipped. The marker has to be recognised
        // exactly, since the bytes after it are binary and must not reach the token reader.
        for (const char* const* m = markers; *m != nullptr; ++m) marker = marker || Is(token, *m);
        if (marker) break;
    }
    // The one separating byte: the token reader took it already when it ended the marker.
    int r = 0;
    const std::size_t at = reader->GetPosition();
    if (at == 0 || !IsBlank(reader->GetData()[at - 1])) r = reader->SkipByte();
    if (r < 0) return r;
    std::vector<unsigned char> bytes;
    r = t1_readcharstring(reader, static_cast<std::size_t>(size), m_lenIV, &bytes);
    if (r < 0) return r;
    return CharStringToText(bytes.data(), static_cast<int>(bytes.size()), text);
}

int Ctypeonefnt::ReadSubrs(Ctoread* reader) {
    // "-|" and "|-" are the short names some programs give RD and ND.
    static const char* const kMarkers[] = {"RD", "-|", "pop", nullptr};
    for (int n = 0;;) {
        const char* token = NextToken(reader, &n);
        if (n == 0) return Fail(-23, __LINE__);
        if (Is(token, "def") || Is(token, "ND") || Is(token, "|-")) return 0;
        if (!Is(token, "dup")) continue;
        auto* subr = new (std::nothrow) Ctosubr;
        // The list takes the record before it is filled, so the error returns further down have
        // nothing to delete.
        if (subr == nullptr || m_subrs.AddItem(subr) < 0) {
            delete subr;
            return Fail(-201, __LINE__);
        }
        token = NextToken(reader, &n);
        long index = 0;
        if (n == 0 || !IsDecimalInt(token, &index)) return Fail(-23, __LINE__);
        // The number comes from the font and is kept in the record, because entries may be missing
        // or out of order and the place in m_subrs need not match it.
        subr->index = static_cast<std::int32_t>(index);
        const int r = ReadProgram(reader, kMarkers, &subr->text);
        if (r < 0) return r;
    }
}

int Ctypeonefnt::ReadCharStrings(Ctoread* reader) {
    static const char* const kMarkers[] = {"RD", "-|", "pop", nullptr};
    int depth = 0;
    for (int n = 0;;) {
        const char* token = NextToken(reader, &n);
        if (n == 0) return Fail(-23, __LINE__);
        if (Is(token, "begin")) {
            ++depth;
            continue;
        }
        if (Is(token, "end")) {
            if (depth == 1) break;
            --depth;
            continue;
        }
        if (token[0] != '/') continue;
        std::string name(token + 1, static_cast<std::size_t>(n - 1));
        Cwstring text;
        const int r = ReadProgram(reader, kMarkers, &text);
        if (r < 0) return r;
        try {
            const auto known = m_programIndex.find(name);
            if (known != m_programIndex.end()) {
                // A repeated name replaces the earlier program but keeps its place in the order.
                m_programs[known->second].second = text.GetStr();
            } else {
                // The index entry comes first, while name still holds its text; the next line
                // moves it away. The size before the append is the place the new program will get.
                m_programIndex.emplace(name, m_programs.size());
                m_programs.emplace_back(std::move(name), text.GetStr());
            }
        } catch (const std::bad_alloc&) {
            return Fail(-201, __LINE__);
        }
    }
    // The outlines once every program is known, so that an accented glyph finds its parts
    // wherever they stand.
    for (const auto& [name, text] : m_programs) {
        const int found = FindIndex(name.c_str(), nullptr);
        Ctoletter* letter = nullptr;
        if (found >= 0) {
            // Only names in the encoding have a record to receive an outline. Of the remaining
            // programs the first becomes m_default, whatever its name, and the others stay as text
            // for ComposeAccented.
            letter = m_letters.LetterAt(found);
        } else if (m_default.name.IsEmpty()) {
            letter = &m_default;
            if (letter->name.Set(name.c_str()) < 0) return -201;
        } else {
            continue;
        }
        if (letter->PrepareOutline() < 0) return -201;
        const int r = ExecCharString(text.c_str(), &letter->outline, nullptr, nullptr);
        if (r < 0) return r;
        letter->DropEmptyOutline();
    }
    return 0;
}

int Ctypeonefnt::ComposeAccented(Cfigreggon* outline, int baseCode, int accentCode, double dx, double dy) {
    const auto program = [this](int code) -> const std::string* {
        // The codes are those of the standard encoding, not of this font's own. The search goes
        // through the programs and not the glyph records, so a part that the font's encoding
        // leaves out is still found.
        const auto it = m_programIndex.find(tonefnt_standardname(code));
        return it != m_programIndex.end() ? &m_programs[it->second].second : nullptr;
    };
    const std::string* base = program(baseCode);
    const std::string* accent = program(accentCode);
    // A part the program lacks is left out; the other part is still drawn.
    int r = base != nullptr ? ExecComponent(base->c_str(), outline, 0.0, 0.0) : 0;
    // The base is drawn at the origin and only the accent is shifted. An error in the base ends
    // the work before the accent is tried.
    if (r == 0 && accent != nullptr) r = ExecComponent(accent->c_str(), outline, dx, dy);
    return r;
}

int Ctypeonefnt::codetopath(int code, Cfigreggon* figure, double x, double y, double size, double angle,
                            double hscale, int* notFound) {
    if (notFound != nullptr) *notFound = 0;
    if (code < 0 || code >= m_codeCount) {
        comerr_set(-11, nullptr, __LINE__);
        comerr_addstr("codetopath", "code is out of range");
        return -11;
    }
    const Ctoletter* letter = m_codes[static_cast<std::size_t>(code)];
    if (letter == nullptr) {
        letter = &m_default;
        // Set only when the code has no record. A code whose name lacks a program does have one,
        // so notFound stays 0 for it and m_default is not used.
        if (notFound != nullptr) *notFound = 1;
    }
    return lettertopath(letter, figure, x, y, size, angle, hscale);
}

int Ctypeonefnt::nametopath(const char* name, Cfigreggon* figure, double x, double y, double size, double angle,
                            double hscale) {
    // Unlike codetopath there is no fallback to m_default: for an unknown name lettertopath
    // receives null.
    return lettertopath(FindLetter(name), figure, x, y, size, angle, hscale);
}
