#include "cad/pdfimport/fonts/typeonefnt.h"

#include <cstring>
#include <new>

#include "cad/pdfimport/common/comerr.h"

namespace {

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

Ctoread::Ctoread(const unsigned char* data, std::size_t length)
    : m_data(data), m_length(data != nullptr ? length : 0), m_token(1024) {}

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
        if (c == '/') {
            if (size > 0) break;
            keep(c);
            ++m_position;
            continue;
        }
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

void Ctoread::SetPosition(std::size_t position) { m_position = position < m_length ? position : m_length; }

void Ctoread::SkipWhitespace() {
    while (m_position < m_length && (IsBlank(m_data[m_position]) || IsLineEnd(m_data[m_position]))) ++m_position;
}

void t1_decrypt(unsigned char* bytes, std::size_t count, std::uint16_t key) {
    std::uint16_t r = key;
    for (std::size_t i = 0; i < count; ++i) {
        const unsigned char cipher = bytes[i];
        bytes[i] = static_cast<unsigned char>(cipher ^ (r >> 8));
        r = static_cast<std::uint16_t>((cipher + r) * 52845u + 22719u);
    }
}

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
                if (++zeros == 512) break;
            } else if (!IsLineEnd(c)) {
                zeros = 0;
            }
            part.push_back(c);
        }
    } catch (const std::bad_alloc&) {
        return Fail(-201, __LINE__);
    }
    if (zeros > 0) part.resize(runStart);
    // The reader resumes after the zeros (the cleartomark is not decrypted).
    reader->SetPosition(at);
    // The hexadecimal form: the first four bytes are hexadecimal digits.
    bool hex = part.size() >= 4;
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
    if (length > reader->GetLength() - reader->GetPosition()) return Fail(-23, __LINE__);
    if (lenIV > 0 && static_cast<std::size_t>(lenIV) > length) return Fail(-23, __LINE__);
    try {
        bytes->assign(length, 0);
    } catch (const std::bad_alloc&) {
        return Fail(-201, __LINE__);
    }
    const int error = reader->ReadBytes(bytes->data(), length);
    if (error < 0) return error;
    if (lenIV < 0) return 0;
    t1_decrypt(bytes->data(), length, 4330);
    bytes->erase(bytes->begin(), bytes->begin() + lenIV);
    return 0;
}
