#include "cad/pdfimport/figure/figserial.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "cad/pdfimport/common/cipher.h"
#include "cad/pdfimport/common/comerr.h"
#include "cad/pdfimport/common/compress.h"
#include "cad/pdfimport/common/jap.h"
#include "cad/pdfimport/common/length.h"
#include "cad/pdfimport/common/locale.h"
#include "cad/pdfimport/figure/figlayer.h"

// ---- Line writer ----

char* Cfigserialw::Reserve(int n) {
    if (n < 0) return nullptr;
    const std::size_t need = static_cast<std::size_t>(m_length) + static_cast<std::size_t>(n) + 1;
    if (GetData() == nullptr || GetSize() < need) {
        // Room at least doubles, so a block of many lines costs no more than twice its
        // length in copies.
        std::size_t grown = static_cast<std::size_t>(m_length) + 513;
        if (grown < need) grown = need;
        if (grown < GetSize() * 2) grown = GetSize() * 2;
        int status = 0;
        if (Ccomlocalmem::Reserve(grown, 1, &status) == nullptr) {
            comerr_set(-201, nullptr, __LINE__);
            return nullptr;
        }
    }
    char* at = static_cast<char*>(GetData()) + m_length;
    *at = '\0';
    return at;
}

int Cfigserialw::Append(const char* bytes, int n) {
    if (n <= 0) return Reserve(0) != nullptr ? 0 : -201;
    char* at = Reserve(n);
    if (at == nullptr) return -201;
    std::memcpy(at, bytes, static_cast<std::size_t>(n));
    m_length += n;
    at[n] = '\0';
    return 0;
}

int Cfigserialw::AddKeyValue(const char* key, const char* value, int newline, int addEquals) {
    const char* k = key != nullptr ? key : "";
    const int keyLength = static_cast<int>(std::strlen(k));
    int result = Append(k, keyLength);
    if (result == 0 && addEquals && keyLength > 0 && k[keyLength - 1] != '=') result = Append("=", 1);
    if (result == 0 && value != nullptr) {
        const std::size_t n = std::strlen(value);
        if (std::strpbrk(value, "\r\n") == nullptr) {
            result = Append(value, static_cast<int>(n));
        } else {
            // A line break inside a value would end its line: the loader would read the
            // rest as a keyword of its own. Breaks are written as blanks.
            std::string flat(value, n);
            for (char& c : flat)
                if (c == '\n' || c == '\r') c = ' ';
            result = Append(flat.data(), static_cast<int>(n));
        }
    }
    if (result == 0 && newline) result = Append("\n", 1);
    return result;
}

std::string fig_realtext(double x) {
    char buffer[400];
    return com_ftoa(x, buffer);
}

std::string fig_lengthtext(const Ccomlength& length) {
    char buffer[400];
    return length.Format(buffer);
}

int Cfigserialw::AddInt(const char* key, int n, int newline) {
    return AddKeyValue(key, std::to_string(n).c_str(), newline, 0);
}

int Cfigserialw::AddLong(const char* key, long n, int newline) {
    return AddKeyValue(key, std::to_string(n).c_str(), newline, 0);
}

int Cfigserialw::AddDouble(const char* key, double x, int newline) {
    return AddKeyValue(key, fig_realtext(x).c_str(), newline, 0);
}

int Cfigserialw::AddInt2(const char* key, int a, int b, int newline) {
    return AddKeyValue(key, (std::to_string(a) + " " + std::to_string(b)).c_str(), newline, 0);
}

int Cfigserialw::AddInt3(const char* key, int a, int b, int c, int newline) {
    return AddKeyValue(key, (std::to_string(a) + " " + std::to_string(b) + " " + std::to_string(c)).c_str(),
                       newline, 0);
}

int Cfigserialw::AddDouble2(const char* key, double a, double b, int newline) {
    return AddKeyValue(key, (fig_realtext(a) + " " + fig_realtext(b)).c_str(), newline, 0);
}

int Cfigserialw::AddDouble4(const char* key, double a, double b, double c, double d, int newline) {
    return AddKeyValue(key, (fig_realtext(a) + " " + fig_realtext(b) + " " + fig_realtext(c) + " " + fig_realtext(d)).c_str(), newline, 0);
}

int Cfigserialw::AddIntText(const char* key, int n, const char* text, int newline) {
    return AddKeyValue(key, (std::to_string(n) + " " + (text != nullptr ? text : "")).c_str(), newline, 0);
}

int Cfigserialw::AddIntTextText(const char* key, int n, const char* text1, const char* text2, int newline) {
    const std::string value =
        std::to_string(n) + " " + (text1 != nullptr ? text1 : "") + " " + (text2 != nullptr ? text2 : "");
    return AddKeyValue(key, value.c_str(), newline, 0);
}

int Cfigserialw::AddTextInt(const char* key, const char* text, int n, int newline) {
    return AddKeyValue(key, (std::string(text != nullptr ? text : "") + " " + std::to_string(n)).c_str(), newline,
                       0);
}

int Cfigserialw::AddNewline() { return Append("\n", 1); }

int Cfigserialw::AddBytes(const void* bytes, int n, int newline) {
    int result = bytes != nullptr && n > 0 ? Append(static_cast<const char*>(bytes), n) : 0;
    if (result == 0 && newline) result = AddNewline();
    return result;
}

int Cfigserialw::AddIdList(const char* key, const Cfiglayeridlist& ids, int newline) {
    std::string value;
    for (int i = 0; i < ids.GetCount(); ++i) {
        if (i > 0) value += ' ';
        value += std::to_string(static_cast<long>(ids.GetValue(i, nullptr)));
    }
    return AddKeyValue(key, value.c_str(), newline, 0);
}

const char* Cfigserialw::GetText(int* length) const {
    if (length != nullptr) *length = m_length;
    const char* data = static_cast<const char*>(GetData());
    return data != nullptr ? data : "";
}

void Cfigserialw::Reset() {
    m_length = 0;
    if (GetData() != nullptr) *static_cast<char*>(GetData()) = '\0';
}

// ---- Line reader ----

char* Cfigserialr::Load(int n) {
    m_position = m_second = 0;
    m_length = 0;
    char* buffer = Reserve(n);
    if (buffer == nullptr) return nullptr;
    m_length = n;
    return buffer;
}

char* Cfigserialr::ReadLine(int* count) {
    if (count != nullptr) *count = 0;
    char* data = static_cast<char*>(GetData());
    if (data == nullptr || m_position >= m_length) return nullptr;
    char* start = data + m_position;
    auto* end = static_cast<char*>(std::memchr(start, '\n', static_cast<std::size_t>(m_length - m_position)));
    if (end == nullptr) return nullptr;
    *end = '\0';
    const int n = static_cast<int>(end - start);
    m_position += n + 1;
    if (count != nullptr) *count = n;
    return start;
}

const char* Cfigserialr::Take(int n) {
    char* data = static_cast<char*>(GetData());
    if (data == nullptr || n < 0 || n > Remaining()) return nullptr;
    const char* at = data + m_position;
    m_position += n;
    return at;
}

// ---- File reader ----

Cfigiodfile::~Cfigiodfile() { Close(); }

int Cfigiodfile::Open(const char* path) {
    Close();
    m_fp = com_fopen(path, "rb");
    m_name.Set(path);
    if (m_fp == nullptr) {
        comerr_set(-20, nullptr, __LINE__);
        comerr_addstr("Filename", path != nullptr ? path : "");
        return -20;
    }
    return 0;
}

void Cfigiodfile::Close() {
    if (m_fp != nullptr) std::fclose(m_fp);
    m_fp = nullptr;
    reader.Load(0);
    key = value = nullptr;
}

int Cfigiodfile::Fail(int code, int line) {
    comerr_set(code, nullptr, line);
    comerr_addstr("Filename", m_name.GetStr());
    return code;
}

void Cfigiodfile::SetScramble(Ccomlocalmem* blockMemory_, int protection, int scrambled_, const unsigned char* key_,
                              int keyLength_, std::uint32_t blockNumber_) {
    blockMemory = blockMemory_;
    protectionState = protection;
    scrambled = scrambled_;
    keyBytes = key_;
    keyLength = keyLength_;
    blockNumber = blockNumber_;
}

namespace {

// The obfuscation key of a block: the key bytes (not for the header block) and the block
// number in 8 lower-case hexadecimal digits.
int BlockKey(const unsigned char* key, int keyLength, std::uint32_t number, unsigned char out[32]) {
    int n = 0;
    if (number != kFigHeaderBlockNumber && key != nullptr)
        for (int i = 0; i < keyLength && i < 16; ++i) out[n++] = key[i];
    char digits[16];
    std::snprintf(digits, sizeof digits, "%08x", number);
    std::memcpy(out + n, digits, 8);
    return n + 8;
}

void Obfuscate(unsigned char* bytes, int length, const unsigned char* key, int keyLength, std::uint32_t number) {
    unsigned char blockKey[32];
    Ccomrc4mem rc4;
    rc4.SetKey(blockKey, BlockKey(key, keyLength, number, blockKey));
    rc4.CryptMem(length, bytes, bytes);
}

}  // namespace

int Cfigiodfile::ReadBlock(std::int64_t u, std::int64_t s) {
    if (m_fp == nullptr) return Fail(-21, __LINE__);
    // Lengths come from the file: the stored bytes must be there, and what they inflate
    // to is held to what deflate can give and to the cap.
    const long here = std::ftell(m_fp);
    std::fseek(m_fp, 0, SEEK_END);
    const long end = std::ftell(m_fp);
    std::fseek(m_fp, here, SEEK_SET);
    if (u < 0 || s < 0 || s > kFigMaxBlock || u > kFigMaxBlock || here < 0 || s > end - here ||
        (u != s && (s == 0 || u > s * 1032 + 64)))
        return Fail(-23, __LINE__);
    Ccomlocalmem* memory = blockMemory != nullptr ? blockMemory : &m_ownBlock;
    int status = 0;
    auto* stored = static_cast<unsigned char*>(memory->Reserve(static_cast<std::size_t>(s) + 1, 0, &status));
    if (stored == nullptr) {
        comerr_set(-201, nullptr, __LINE__);
        return -201;
    }
    if (std::fread(stored, 1, static_cast<std::size_t>(s), m_fp) != static_cast<std::size_t>(s))
        return Fail(-21, __LINE__);
    if (scrambled) Obfuscate(stored, static_cast<int>(s), keyBytes, keyLength, blockNumber);
    char* text = reader.Load(static_cast<int>(u));
    if (text == nullptr) return -1;
    if (u == s) {
        std::memcpy(text, stored, static_cast<std::size_t>(s));
        return 0;
    }
    std::size_t produced = static_cast<std::size_t>(u);
    if (com_uncompress(stored, static_cast<std::size_t>(s), reinterpret_cast<unsigned char*>(text), &produced) < 0) {
        reader.Load(0);
        return -9999;
    }
    if (produced != static_cast<std::size_t>(u)) {
        reader.Load(0);
        return Fail(-23, __LINE__);
    }
    return 0;
}

char* Cfigiodfile::ReadFileLine() {
    if (m_fp == nullptr) return nullptr;
    std::size_t length = 0;
    int status = 0;
    for (;;) {
        const int c = std::fgetc(m_fp);
        if (c == EOF) {
            if (length == 0) return nullptr;
            break;
        }
        // Room doubles, so a long line costs no more than twice its length in copies.
        if (m_line.GetData() == nullptr || m_line.GetSize() < length + 2) {
            const std::size_t room = m_line.GetSize() * 2 > length + 2 ? m_line.GetSize() * 2 : length + 256;
            if (m_line.Reserve(room, 1, &status) == nullptr) return nullptr;
        }
        if (c == '\n') break;
        static_cast<char*>(m_line.GetData())[length++] = static_cast<char>(c);
    }
    auto* buffer = static_cast<char*>(m_line.Reserve(length + 1, 1, &status));
    if (buffer == nullptr) return nullptr;
    buffer[length] = '\0';
    if (length > 0 && buffer[length - 1] == '\r') buffer[--length] = '\0';
    return buffer;
}

void Cfigiodfile::Split(char* line) {
    char* equals = std::strchr(line, '=');
    key = line;
    if (equals == nullptr) {
        value = line + std::strlen(line);
        return;
    }
    *equals = '\0';
    value = equals + 1;
}

int Cfigiodfile::ReadFileItem() {
    for (;;) {
        char* line = ReadFileLine();
        if (line == nullptr) return Fail(-21, __LINE__);
        if (line[0] == '\0' || line[0] == '#') continue;
        Split(line);
        return 0;
    }
}

int Cfigiodfile::NextBufferedItem() {
    for (;;) {
        char* line = reader.ReadLine(nullptr);
        if (line == nullptr) return Fail(-21, __LINE__);
        if (line[0] == '\0' || line[0] == '#') continue;
        Split(line);
        return 0;
    }
}

int Cfigiodfile::NextItem() {
    if (reader.Remaining() > 0) {
        // Bytes after the last line feed are no line: past them, the file goes on.
        const int result = NextBufferedItem();
        if (result == 0) return 0;
        reader.Load(0);
    }
    int result = ReadFileItem();
    if (result < 0) return result;
    if (std::strcmp(key, "O") != 0) return 0;
    char* end = nullptr;
    errno = 0;
    const long long u = std::strtoll(value, &end, 10);
    const char* second = end;
    const long long s = std::strtoll(second, &end, 10);
    if (end == second || errno != 0) return Fail(-21, __LINE__);
    if ((result = ReadBlock(u, s)) < 0) return result;
    return NextBufferedItem();
}

int Cfigiodfile::ReadRaw(int n, unsigned char* out) {
    if (n < 0 || out == nullptr) return Fail(-21, __LINE__);
    if (reader.Remaining() > 0) {
        const char* bytes = reader.Take(n);
        if (bytes == nullptr) return Fail(-21, __LINE__);
        std::memcpy(out, bytes, static_cast<std::size_t>(n));
        return 0;
    }
    if (m_fp == nullptr || std::fread(out, 1, static_cast<std::size_t>(n), m_fp) != static_cast<std::size_t>(n))
        return Fail(-21, __LINE__);
    return 0;
}

// ---- Attribute stack ----

Cfigiodstack::~Cfigiodstack() {
    // The fill may point at the stack's own bitmap, which the fill must not delete.
    if (fill.pattern == &pattern) fill.pattern = nullptr;
}

// ---- Read options ----

void Cfigropt::UseLocale() {
    Ccomlocale* locale = com_getlocale();
    codePage = locale->GetCodePage();
    codePageMode = locale->GetByteMode();
}

const char* Cfigropt::ToRunningCode(const char* text) {
    if (text == nullptr) return "";
    const int running = com_getlocale()->GetCodePage();
    const bool toEuc = running == -932 && codePage == 932;
    const bool toSjis = running == 932 && codePage == -932;
    if (!toEuc && !toSjis) return text;
    int status = 0;
    auto* out = static_cast<char*>(conversion.Reserve(std::strlen(text) * 2 + 1, 0, &status));
    if (out == nullptr) return "";
    if (toEuc) SjisToEuc(text, out);
    else EucToSjis(text, out);
    return out;
}

const char* Cfigropt::WriteCodePageMarker(char* buffer, int version) {
    Ccomlocale* locale = com_getlocale();
    const int running = locale->GetCodePage();
    if (running == -932) return std::strcpy(buffer, kFigMarkerEuc);
    if (running == 932 || version < 430) return std::strcpy(buffer, kFigMarkerSjis);
    char name[64] = {};
    locale->GetCurrentCodePageName(name);
    std::snprintf(buffer, 80, "%d.%s", locale->GetByteMode(), name);
    return buffer;
}

int Cfigropt::ParseCodePageMarker(const char* text) {
    if (text == nullptr) return 0;
    const bool euc = std::strcmp(text, kFigMarkerEuc) == 0 || std::strcmp(text, kFigOtherMarkerEuc) == 0;
    if (euc || std::strcmp(text, kFigMarkerSjis) == 0 || std::strcmp(text, kFigOtherMarkerSjis) == 0) {
        codePage = euc ? -932 : 932;
        codePageMode = 2;
        return 1;
    }
    const char* dot = std::strchr(text, '.');
    const std::string before = dot != nullptr ? std::string(text, dot) : std::string(text);
    codePageMode = std::atoi(before.c_str());
    if ((codePageMode == 1 || codePageMode == 2) && dot != nullptr && dot[1] != '\0') {
        int status = 0;
        const int page = com_getlocale()->GetCodePageByName(dot + 1, &status);
        // A name the loaded locale table does not hold gives no code page: the texts could
        // not be converted, so the file is refused. Without a table no name can be judged,
        // and the file keeps the process code page.
        if (status >= 0 && page == 0) return 0;
        if (status >= 0) codePage = page;
        return 1;
    }
    return 0;
}

// ---- Copied files ----

void* Cfigwoptcopied::CopyItem(void* item) {
    const auto* source = static_cast<const Pair*>(item);
    auto* pair = new (std::nothrow) Pair;
    if (pair == nullptr) return nullptr;
    pair->first = source->first != nullptr ? com_strdup(source->first) : nullptr;
    pair->second = source->second != nullptr ? com_strdup(source->second) : nullptr;
    if ((source->first != nullptr && pair->first == nullptr) || (source->second != nullptr && pair->second == nullptr)) {
        DeleteItem(pair);
        return nullptr;
    }
    return pair;
}

void Cfigwoptcopied::DeleteItem(void* item) {
    auto* pair = static_cast<Pair*>(item);
    if (pair == nullptr) return;
    com_strfree(pair->first);
    com_strfree(pair->second);
    delete pair;
}

int Cfigwoptcopied::Compare(Clongval a, Clongval b) const {
    const auto* pa = reinterpret_cast<const Pair*>(a);
    const auto* pb = reinterpret_cast<const Pair*>(b);
    const char* ta = pa != nullptr ? pa->first : nullptr;
    const char* tb = pb != nullptr ? pb->first : nullptr;
    if (ta == nullptr || tb == nullptr) return ta == tb ? 0 : (ta == nullptr ? 1 : -1);
    const int c = std::strcmp(ta, tb);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

int Cfigwoptcopied::AddPair(const char* first, const char* second) {
    Pair pair{const_cast<char*>(first), const_cast<char*>(second)};
    return AddItem(&pair);
}

int Cfigwoptcopied::FindFirst(const char* text) const {
    if (text == nullptr) return -11;
    for (int i = 0; i < GetCount(); ++i) {
        const Pair* pair = GetPair(i);
        if (pair != nullptr && pair->first != nullptr && std::strcmp(pair->first, text) == 0) return i;
    }
    return -9999;
}

// ---- Shape blocks ----

int fig_readkeywords(Cfigcom* shape, Cfigiodfile* reader, Cfigropt* options) {
    for (;;) {
        if (reader->NextItem() < 0) {
            comerr_set(-21, nullptr, __LINE__);
            comerr_addstr("Filename", reader->GetName());
            return -21;
        }
        if (std::strcmp(reader->key, "}") == 0) return 0;
        const int result = shape->ReadKeyword(reader, options);
        if (result < 0) return result;
    }
}

// ---- Storing a block ----

int fig_storeblock(std::FILE* file, const char* fileName, const char* text, int length, int compressed,
                   int scrambled, const unsigned char* key, int keyLength, std::uint32_t blockNumber) {
    if (text == nullptr || length < 0) return -201;
    auto writeFailed = [&](int line) {
        comerr_set(-22, nullptr, line);
        comerr_addstr("Filename", fileName != nullptr ? fileName : "");
        return -22;
    };
    if (!compressed && !scrambled) {
        if (std::fwrite(text, 1, static_cast<std::size_t>(length), file) != static_cast<std::size_t>(length))
            return writeFailed(__LINE__);
        return 0;
    }
    Ccomlocalmem block;
    int status = 0;
    std::size_t stored = static_cast<std::size_t>(length);
    unsigned char* bytes = nullptr;
    if (compressed) {
        std::size_t room = 0;
        com_compressbuffer(reinterpret_cast<const unsigned char*>(text), static_cast<std::size_t>(length), nullptr,
                           &room);
        bytes = static_cast<unsigned char*>(block.Alloc(room + 1, &status));
        if (bytes == nullptr) return -201;
        // A zlib failure ends the block: -2 for a buffer too small, -3 otherwise.
        const int z = com_compressbuffer(reinterpret_cast<const unsigned char*>(text), static_cast<std::size_t>(length),
                                         bytes, &room);
        if (z < 0) return z;
        if (room >= static_cast<std::size_t>(length)) room = 0;
        if (room > 0) stored = room;
        else bytes = nullptr;
    }
    if (bytes == nullptr) {
        bytes = static_cast<unsigned char*>(block.Alloc(static_cast<std::size_t>(length) + 1, &status));
        if (bytes == nullptr) return -201;
        std::memcpy(bytes, text, static_cast<std::size_t>(length));
    }
    if (scrambled) Obfuscate(bytes, static_cast<int>(stored), key, keyLength, blockNumber);
    if (std::fprintf(file, "O=%d %ld\n", length, static_cast<long>(stored)) < 0 ||
        std::fwrite(bytes, 1, stored, file) != stored || std::fputc('\n', file) == EOF)
        return writeFailed(__LINE__);
    return 0;
}
