/*
 * Opens C streams from library paths and reads them by line or by raw bytes. Open closes the
 * stream before it, and all reads move the one file position, so they can be mixed. The line
 * buffer belongs to the object and is used again by the next ReadLine, which ends the life of the
 * line returned before.
 */
#include "cad/pdfimport/common/stdfile.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "cad/pdfimport/common/comerr.h"
#include "cad/pdfimport/common/wstring.h"
#include "platform/files/files.h"

Ccomfile::~Ccomfile() {
    // The standard output streams belong to the process and stay open.
    if (m_fp != nullptr && m_fp != stdout && m_fp != stderr) std::fclose(m_fp);
}

FILE* com_fopen(const char* path, const char* mode) {
    if (com_isempty(path)) {
        errno = ENOENT;
        return nullptr;
    }
    const std::string native = platform::files::NativePath(path);
    if (native.empty()) {
        errno = ENOENT;
        return nullptr;
    }
    return std::fopen(native.c_str(), mode);
}

Ccomstdfile::~Ccomstdfile() {
    Close();
    std::free(m_filename);
    std::free(m_buffer);
}

int Ccomstdfile::Open(const char* path, const char* mode) {
    Close();
    if (com_isempty(path)) {
        comerr_set(-20, nullptr, __LINE__);
        comerr_addstr("Filename", path);
        return -20;
    }
    // The copy is made before the old name goes, so a failure here leaves the old name.
    char* name = com_strdup(path);
    if (name == nullptr) return -201;
    std::free(m_filename);
    m_filename = name;
    com_strlcpy(m_mode, sizeof m_mode, mode != nullptr ? mode : "r");
    FILE* fp = com_fopen(path, m_mode);
    if (fp == nullptr) {
        // errno is saved first, as the calls that record the error may change it.
        const int error = errno;
        comerr_set(-20, nullptr, __LINE__);
        comerr_addstr("Filename", path);
        comerr_addsyserr(error);
        return -20;
    }
    m_fp = fp;
    m_owns = 1;
    return 0;
}

int Ccomstdfile::Close() {
    if (m_fp == nullptr) return -1;
    int result = 0;
    if (m_owns) result = std::fclose(m_fp);
    m_fp = nullptr;
    m_owns = 0;
    return result;
}

char* Ccomstdfile::ReadLine(int* length) {
    if (length != nullptr) *length = 0;
    m_error = 0;
    if (m_fp == nullptr) {
        comerr_set(-200, nullptr, __LINE__);
        m_error = -200;
        return nullptr;
    }
    if (m_buffer == nullptr) {
        m_buffer = static_cast<char*>(std::malloc(128));
        if (m_buffer == nullptr) {
            comerr_set(-201, nullptr, __LINE__);
            m_error = -201;
            return nullptr;
        }
        m_bufsize = 128;
    }
    int used = 0;
    for (;;) {
        const int c = getc_unlocked(m_fp);
        if (c == EOF) break;
        // One byte stays free for the terminator: 128 bytes hold 127 characters, and the next one
        // makes the buffer 256.
        if (used + 1 >= m_bufsize) {
            if (m_bufsize > 0x7FFFFFFF - 128) {
                comerr_set(-201, nullptr, __LINE__);
                m_error = -201;
                return nullptr;
            }
            char* grown = static_cast<char*>(std::realloc(m_buffer, static_cast<std::size_t>(m_bufsize) + 128));
            if (grown == nullptr) {
                comerr_set(-201, nullptr, __LINE__);
                m_error = -201;
                return nullptr;
            }
            m_buffer = grown;
            m_bufsize += 128;
        }
        m_buffer[used++] = static_cast<char>(c);
        if (c == '\n') break;
    }
    m_buffer[used] = '\0';
    // A last line without a line feed is still returned; only the call after it finds nothing and
    // gives null.
    if (used == 0) return nullptr;
    if (length != nullptr) *length = used;
    return m_buffer;
}

int Ccomstdfile::SkipLine() {
    if (m_fp == nullptr) return -1;
    char piece[256];
    for (;;) {
        if (std::fgets(piece, sizeof piece, m_fp) == nullptr) return -1;
        const std::size_t n = std::strlen(piece);
        // A piece without a line feed at its end is part of a longer line, so reading goes on. A
        // last line without one is dropped too, but gives -1.
        if (n > 0 && piece[n - 1] == '\n') return 0;
    }
}

std::size_t Ccomstdfile::ReadBytes(void* buffer, std::size_t n) {
    return m_fp != nullptr ? std::fread(buffer, 1, n, m_fp) : 0;
}

long long Ccomstdfile::Remaining() {
    if (m_fp == nullptr) return 0;
    const long here = std::ftell(m_fp);
    // A stream that cannot seek, such as a pipe, gives 0.
    if (here < 0 || std::fseek(m_fp, 0, SEEK_END) != 0) return 0;
    const long end = std::ftell(m_fp);
    std::fseek(m_fp, here, SEEK_SET);
    return end > here ? end - here : 0;
}
