/*
 * Turns the bytes of a file, a memory buffer or an object stream into PDF tokens. The byte sources
 * answer positioned reads, Cpdfstream adds a cached, movable position, and Cpdfinput reads through
 * whichever stream is active. GetToken picks a reader by m_nextkind; the reader fills the shared
 * token buffer, chooses the next m_nextkind and leaves the end offset in m_position, where the
 * stream is then placed. Because the buffer is shared, a returned token lasts only until the next
 * read. Once m_nextkind is 0, GetToken reports the end until Reset, RestoreState, SelectSource or
 * SetNextKind changes it.
 */
#include "cad/pdfimport/pdf/pdfinput.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "cad/pdfimport/common/comerr.h"
#include "cad/pdfimport/pdf/objstream.h"
#include "cad/pdfimport/pipeline/pdftoken.h"
#include "platform/files/files.h"

namespace {

// White space of the object and array readers (NUL counts as a space).
bool IsPdfSpace(int c) { return c == 0 || c == '\t' || c == '\n' || c == '\f' || c == '\r' || c == ' '; }
bool IsLineEnd(int c) { return c == '\n' || c == '\r'; }

int RecordMissing() {
    comerr_set(-13, nullptr, __LINE__);
    return -13;
}

}  // namespace

Cpdffilesource::~Cpdffilesource() { Close(); }

int Cpdffilesource::Open(const char* path) {
    Close();
    const std::string native = path != nullptr ? platform::files::NativePath(path) : std::string();
    m_fd = native.empty() ? -1 : ::open(native.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat st {};
    // Opening a directory for reading can succeed, so the file type is tested too.
    if (m_fd < 0 || ::fstat(m_fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        Close();
        comerr_set(-20, nullptr, __LINE__);
        comerr_addstr("Filename", path);
        return -20;
    }
    m_size = st.st_size;
    return 0;
}

void Cpdffilesource::Close() {
    if (m_fd >= 0) ::close(m_fd);
    m_fd = -1;
    m_size = 0;
}

// pread may deliver less than asked, so the loop runs until n bytes are in or a call returns 0 or
// an error; either way the count so far is returned. The descriptor's own offset is not used, so
// several streams can share one source.
std::size_t Cpdffilesource::ReadAt(std::int64_t offset, void* buffer, std::size_t n) {
    if (m_fd < 0 || offset < 0) return 0;
    std::size_t done = 0;
    while (done < n) {
        const ssize_t got = ::pread(m_fd, static_cast<char*>(buffer) + done, n - done, offset + static_cast<std::int64_t>(done));
        if (got <= 0) break;
        done += static_cast<std::size_t>(got);
    }
    return done;
}

std::size_t Cpdfmemsource::ReadAt(std::int64_t offset, void* buffer, std::size_t n) {
    if (offset < 0 || offset >= GetSize()) return 0;
    // The test above keeps this subtraction from wrapping. With 10 bytes held, offset 8 and n 5,
    // two bytes are copied.
    const std::size_t take = std::min<std::size_t>(n, m_bytes.size() - static_cast<std::size_t>(offset));
    std::memcpy(buffer, m_bytes.data() + offset, take);
    return take;
}

Cpdfstream::~Cpdfstream() { std::free(m_block); }

// Called by Get when the position is outside the cached block. At the end of the source the
// position does not move, so callers that count offsets themselves, as ReadObjectLevel does, add
// nothing for a -1.
int Cpdfstream::Refill() {
    if (m_source == nullptr || m_pos < 0) {
        m_failed = true;
        return -1;
    }
    if (m_block == nullptr && (m_block = static_cast<unsigned char*>(std::malloc(kBlock))) == nullptr) {
        m_failed = true;
        return -1;
    }
    // The block starts a little before the position, so that the reader's seeks back by
    // a few bytes stay inside it.
    const std::int64_t start = m_pos >= 64 ? m_pos - 64 : 0;
    // For position 1000 a full block covers offsets 936 to 66471.
    m_blockStart = start;
    m_blockLength = static_cast<std::int64_t>(m_source->ReadAt(start, m_block, kBlock));
    if (m_pos >= m_blockStart + m_blockLength) {
        m_failed = true;
        return -1;
    }
    return m_block[m_pos++ - m_blockStart];
}

// Takes what the cached block holds and fetches the rest straight from the source, leaving the
// block as it was. With 936 to 66471 cached, 1000 bytes at 66000 come as 472 from the block and
// 528 from the source.
std::size_t Cpdfstream::Read(void* buffer, std::size_t n) {
    if (m_source == nullptr || m_pos < 0) return 0;
    std::size_t done = 0;
    auto* out = static_cast<unsigned char*>(buffer);
    if (n > 0 && m_pos >= m_blockStart && m_pos < m_blockStart + m_blockLength) {
        done = std::min<std::size_t>(n, static_cast<std::size_t>(m_blockStart + m_blockLength - m_pos));
        std::memcpy(out, m_block + (m_pos - m_blockStart), done);
        m_pos += static_cast<std::int64_t>(done);
    }
    if (done < n) {
        const std::size_t got = m_source->ReadAt(m_pos, out + done, n - done);
        m_pos += static_cast<std::int64_t>(got);
        done += got;
        if (done < n) m_failed = true;
    }
    return done;
}

// An offset past the end is accepted, and the next Get reports the end. Success does not clear the
// failed state; that is left to ClearFailure.
bool Cpdfstream::Seek(std::int64_t offset) {
    if (offset < 0) {
        m_failed = true;
        m_pos = -1;
        return false;
    }
    m_pos = offset;
    return true;
}

void Cpdfreadsts::Copy(const Cpdfreadsts* other) {
    if (other == nullptr || other == this) return;
    m_lexmode = other->m_lexmode;
    m_nextkind = other->m_nextkind;
    m_position = other->m_position;
    m_arraylevel = other->m_arraylevel;
    m_dictlevel = other->m_dictlevel;
    m_inobject = other->m_inobject;
    std::memcpy(m_header, other->m_header, sizeof m_header);
    m_stream = other->m_stream;
    m_objstream = other->m_objstream;
}

// Either both allocations are kept or neither. After a failure m_stream stays null, and the token
// readers fail with -13.
Cpdfinput::Cpdfinput(Cpdfbytesource* source) {
    m_document = new (std::nothrow) Cpdfstream(source);
    m_token = static_cast<char*>(std::malloc(2048));
    if (m_document == nullptr || m_token == nullptr) {
        comerr_set(-201, nullptr, __LINE__);
        delete m_document;
        m_document = nullptr;
        std::free(m_token);
        m_token = nullptr;
        return;
    }
    m_token[0] = '\0';
    m_bufsize = 2048;
    m_stream = m_document;
}

Cpdfinput::~Cpdfinput() {
    // The object stream is not owned: it is closed here, not deleted.
    if (m_objstream != nullptr) CloseObjectStream(m_objstream);
    delete m_document;
    std::free(m_token);
}

// Must succeed before a byte is stored at index length; it also leaves a place for the NUL after
// it. With 2048 bytes, length 2046 still fits (NUL at 2047), while 2047 makes the buffer grow to
// 3072. Growing may move the buffer, so older pointers into it become invalid.
int Cpdfinput::Room(int length) {
    if (length >= kMaxToken) {
        comerr_set(-23, nullptr, __LINE__);
        comerr_addstr("readelement", "reading data error");
        return -23;
    }
    if (length < m_bufsize - 1) return 0;
    char* grown = static_cast<char*>(std::realloc(m_token, static_cast<std::size_t>(m_bufsize) + 1024));
    if (grown == nullptr) {
        // Reading on in the old buffer would write past it.
        comerr_set(-201, nullptr, __LINE__);
        return -201;
    }
    m_token = grown;
    m_bufsize += 1024;
    return 0;
}

// Returns 2 for stream, whose line end needs exact handling, 1 for the two closing words and 0
// otherwise. Meeting endobj also clears m_inobject, so merely reading that token changes the
// state.
int Cpdfinput::CheckKeyword(const char* token) {
    if (CompareToken(token, "endobj") == 0) {
        m_inobject = 0;
        return 1;
    }
    if (CompareToken(token, "endstream") == 0) return 1;
    if (CompareToken(token, "stream") == 0) return 2;
    return 0;
}

// The readers may run past the token; the seek at the end gives the look-ahead back. String
// delimiters are tokens of their own: (abc) comes as "(", "abc", ")". When a string or an
// outermost array opens where a token would begin, the call returns an empty token and only
// switches m_nextkind, so callers must not take length 0 for the end.
char* Cpdfinput::GetToken(int* error, int* length, int keepWhiteSpace) {
    int dummyLength = 0;
    if (length == nullptr) length = &dummyLength;
    *length = 0;
    if (m_stream == nullptr || m_token == nullptr) {
        RecordMissing();
        if (error != nullptr) *error = -13;
        return nullptr;
    }
    m_position = m_stream->Tell();
    m_stream->ClearFailure();
    int result = 0;
    switch (m_nextkind) {
        case 0:
            // Unlike other failures, the end returns the empty buffer and not null; the error code
            // or lexical mode 0 tells it from an empty token.
            comerr_set(-9998, nullptr, __LINE__);
            comerr_addstr(nullptr, "EOF error");
            if (error != nullptr) *error = -9998;
            m_token[0] = '\0';
            m_lexmode = 0;
            m_stream->Seek(m_position);
            return m_token;
        case 2: result = ReadLiteral(length); break;
        case 3: result = ReadHex(length); break;
        case 4: result = ReadObjectLevel(keepWhiteSpace, 1, length); break;
        default: result = ReadObjectLevel(keepWhiteSpace, 0, length); break;
    }
    // Look-ahead may have run into the end of the source, which must not show as a failure of this
    // token.
    m_stream->ClearFailure();
    m_stream->Seek(m_position);
    if (error != nullptr) *error = result < 0 ? result : 0;
    // After a token that is too long, m_position is still its start and the stream stands there
    // again; a "<" inside a hexadecimal string has been stepped over.
    if (result < 0) {
        m_token[0] = '\0';
        *length = 0;
        return nullptr;
    }
    m_token[*length] = '\0';
    return m_token;
}

// Collects up to two words, because "12 0 R" cannot be told from the number 12 before the third is
// seen. words counts the gaps after text; at the second gap FoldReference looks at what follows,
// and if that does not fit, only the first word is returned. For "12 0 5" the token is "12", the
// position goes back to offset 2, and the next call starts at the space before 0.
int Cpdfinput::ReadObjectLevel(int keepWhiteSpace, int arrayMode, int* lengthOut) {
    m_lexmode = arrayMode ? 4 : 1;
    int length = 0, words = 0;
    bool name = false, lessThan = false, greaterThan = false, lastSpace = false;
    std::int64_t at = m_position;  // offset of the byte read next
    std::int64_t firstWordEnd = at;
    auto finish = [&](std::int64_t position) {
        m_position = position;
        *lengthOut = length;
        return 0;
    };
    // m_nextkind and the nesting levels stay as they are, since the second word and whatever ended
    // it will be read again.
    auto cut = [&]() {
        m_token[length] = '\0';
        length = CutAtFirstWord();
        return finish(firstWordEnd);
    };
    for (;;) {
        const std::int64_t here = at;
        const int c = m_stream->Get();
        if (c < 0) {
            // The last text is still delivered, and m_nextkind 0 makes the following call report
            // the end. With a second word pending, cut leaves the kind alone because that word is
            // still to be read.
            if (arrayMode || words == 0) {
                m_token[length] = '\0';
                if (!arrayMode) CheckKeyword(m_token);
                m_nextkind = 0;
                return finish(here);
            }
            return cut();
        }
        ++at;
        if (c == '%') {
            // A comment runs to the line end, which then counts as white space.
            int d;
            for (;;) {
                d = m_stream->Get();
                if (d < 0 || IsLineEnd(d)) break;
                ++at;
            }
            if (d < 0) {
                if (arrayMode || words == 0) {
                    m_nextkind = 0;
                    return finish(at);
                }
                return cut();
            }
            // Re-read the line end as white space below.
            ++at;
            if (length == 0 && !keepWhiteSpace) {
                continue;
            }
            // Treat as a white-space byte.
            int r = Room(length);
            if (r < 0) return r;
            m_token[length] = '\0';
            const int keyword = arrayMode ? 0 : CheckKeyword(m_token);
            if (name || keyword != 0) {
                if (words == 0) return finish(at);
                return cut();
            }
            if (!lastSpace && length > 0) {
                ++words;
                if (words == 1) {
                    firstWordEnd = here;
                }
                m_token[length++] = ' ';
                lastSpace = true;
                if (words >= 2) {
                    std::int64_t folded = at;
                    if (FoldReference(&length, &folded)) return finish(folded);
                    return cut();
                }
            } else if (keepWhiteSpace) {
                m_token[length++] = ' ';
                lastSpace = true;
            }
            continue;
        }
        if (int r = Room(length); r < 0) return r;
        if (IsPdfSpace(c)) {
            m_token[length] = '\0';
            const int keyword = arrayMode ? 0 : CheckKeyword(m_token);
            // A name or keyword cannot begin "n g R", so the first white space completes it and is
            // consumed with it.
            if (name || keyword != 0) {
                if (words > 0) return cut();
                if (keepWhiteSpace) m_token[length++] = static_cast<char>(c);
                // Stream data begins right after the line end, so CR LF is taken as a pair and the
                // position is then on the first data byte. After a lone LF nothing more is read,
                // since a second LF would already be data.
                if (keyword == 2 && c != '\n') {
                    const int d = m_stream->Get();
                    if (d == '\n') {
                        ++at;
                        if (keepWhiteSpace) m_token[length++] = '\n';
                    }
                }
                return finish(at);
            }
            if (!lastSpace && length > 0) {
                ++words;
                if (words == 1) {
                    firstWordEnd = here;
                }
                m_token[length++] = static_cast<char>(c);
                lastSpace = true;
                if (words >= 2) {
                    std::int64_t folded = at;
                    if (FoldReference(&length, &folded)) return finish(folded);
                    return cut();
                }
                continue;
            }
            // Leading white space, or more of it after a gap, does not count as another word and
            // is dropped unless asked for.
            if (keepWhiteSpace) {
                m_token[length++] = static_cast<char>(c);
                lastSpace = true;
            }
            continue;
        }
        switch (c) {
            case '(':
                if (arrayMode) {
                    m_nextkind = 2;
                    return finish(here);
                }
                if (words > 0) return cut();
                // The parenthesis stays unread, because ReadLiteral must see it to start a string
                // and reset the nesting count.
                m_nextkind = 2;
                return finish(here);
            case '/':
                // A slash begins a name only as the first byte; after text it ends that token, so
                // "12/A" gives "12" and then "/A".
                if (length == 0) {
                    name = true;
                    m_token[length++] = '/';
                    lastSpace = false;
                    continue;
                }
                if (!arrayMode && words > 0) return cut();
                return finish(here);
            case '<':
                if (length == 0) {
                    lessThan = true;
                    m_token[length++] = '<';
                    lastSpace = false;
                    continue;
                }
                if (lessThan && length == 1) {
                    m_token[length++] = '<';
                    ++m_dictlevel;
                    return finish(at);
                }
                if (!arrayMode && words > 0) return cut();
                {
                    // The byte after "<" chooses the reader for the next call: "<<" stays in the
                    // present mode, anything else goes to the hex reader. It is only peeked at, as
                    // the position returns to the "<".
                    const int d = m_stream->Get();
                    if (arrayMode) m_nextkind = d == '<' ? 4 : 3;
                    else m_nextkind = d == '<' ? 1 : 3;
                }
                return finish(here);
            case '>':
                if (length == 0) {
                    greaterThan = true;
                    m_token[length++] = '>';
                    lastSpace = false;
                    continue;
                }
                if (greaterThan && length == 1) {
                    m_token[length++] = '>';
                    --m_dictlevel;
                    return finish(at);
                }
                if (!arrayMode && words > 0) return cut();
                if (lessThan && length == 1) {
                    // "<>": an empty hexadecimal string, read again by the hex reader.
                    length = 0;
                    m_nextkind = 3;
                    return finish(here - 1);
                }
                return finish(here);
            case '[':
                if (arrayMode) {
                    if (words == 1) return cut();
                    if (length == 0) {
                        m_token[length++] = '[';
                        ++m_arraylevel;
                        return finish(at);
                    }
                    return finish(here);
                }
                if (words > 0) return cut();
                // The next call reads the bracket in array mode and counts the level there.
                m_nextkind = 4;
                return finish(here);
            case ']':
                if (arrayMode) {
                    // In "1 2]" two words are held when the bracket comes, so only "1" is
                    // returned; the next call gives "2" and the one after it the bracket.
                    if (words == 1) return cut();
                    if (length == 0) {
                        m_token[length++] = ']';
                        // Array mode lasts until the outermost bracket closes: in "[[1]2]" the
                        // first "]" lowers the level from 2 to 1, and the second returns to object
                        // mode.
                        if (--m_arraylevel <= 0) {
                            m_arraylevel = 0;
                            m_nextkind = 1;
                        }
                        return finish(at);
                    }
                    return finish(here);
                }
                break;
            default: break;
        }
        // A lone "<" starts a hexadecimal string. The token is returned empty and the position
        // goes back: with "<" at offset 10 and "4" at 11, the hex reader resumes at 10.
        if (lessThan && length == 1) {
            length = 0;
            m_nextkind = 3;
            return finish(here - 1);
        }
        m_token[length++] = static_cast<char>(c);
        lastSpace = false;
    }
}

int Cpdfinput::CutAtFirstWord() {
    int i = 0;
    while (m_token[i] != '\0' && IsPdfSpace(static_cast<unsigned char>(m_token[i]))) ++i;
    while (m_token[i] != '\0' && !IsPdfSpace(static_cast<unsigned char>(m_token[i]))) ++i;
    m_token[i] = '\0';
    return i;
}

// collected gets exactly one character for each source byte, so an index in it is also a distance
// in the source, and take can advance the position. Length and position change only on success;
// otherwise the caller's cut drops whatever was appended.
int Cpdfinput::FoldReference(int* lengthInOut, std::int64_t* position) {
    // Up to three characters from the first one that is not white space; comments count
    // as as many spaces.
    char collected[1100];
    int n = 0, significant = 0, firstSignificant = -1;
    std::int64_t at = *position;
    while (significant < 3 && n < static_cast<int>(sizeof collected) - 1) {
        int c = m_stream->Get();
        if (c < 0) break;
        ++at;
        if (significant == 0 && c == '%') {
            collected[n++] = ' ';
            while (n < static_cast<int>(sizeof collected) - 1) {
                c = m_stream->Get();
                if (c < 0 || IsLineEnd(c)) break;
                ++at;
                collected[n++] = ' ';
            }
            if (c < 0) break;
            ++at;
            collected[n++] = static_cast<char>(c);
            continue;
        }
        if (significant == 0 && IsPdfSpace(c)) {
            collected[n++] = static_cast<char>(c);
            continue;
        }
        if (firstSignificant < 0) firstSignificant = n;
        collected[n++] = static_cast<char>(c);
        ++significant;
    }
    if (firstSignificant < 0) return 0;
    int take = 0;
    const char first = collected[firstSignificant];
    const char next = significant >= 2 ? collected[firstSignificant + 1] : '\0';
    // R must stand alone: "12 0 R/A" folds, "12 0 Rx" does not. R as the last byte of the source
    // also counts.
    if (first == 'R' && (significant < 2 || IsPdfSpace(static_cast<unsigned char>(next)) || std::strchr("()/<>[]", next) != nullptr)) {
        take = firstSignificant + 1;
    } else if (significant == 3 && std::memcmp(collected + firstSignificant, "obj", 3) == 0) {
        const int length = *lengthInOut;
        const int copy = length < 63 ? length : 63;  // the header text holds 63 characters
        // Copied before obj is appended, so "7 0 obj" leaves "7 0 " in m_header.
        std::memcpy(m_header, m_token, static_cast<std::size_t>(copy));
        m_header[copy] = '\0';
        m_inobject = 1;
        take = firstSignificant + 3;
    } else {
        return 0;
    }
    int length = *lengthInOut;
    for (int i = 0; i < take; ++i) {
        if (Room(length) < 0) return 0;
        m_token[length++] = collected[i];
    }
    // Every TAB, LF, FF and CR of the token becomes a space; leading white space stays.
    int lead = 0;
    while (lead < length && IsPdfSpace(static_cast<unsigned char>(m_token[lead]))) ++lead;
    // A reference broken over lines, such as 12 LF 0 LF R, thus arrives as "12 0 R".
    for (int i = lead; i < length; ++i) {
        const char c = m_token[i];
        if (c == '\t' || c == '\n' || c == '\f' || c == '\r') m_token[i] = ' ';
    }
    *lengthInOut = length;
    *position = *position + take;
    return 1;
}

// Returns the string in pieces: the opening parenthesis, text up to and including a line end, and
// finally the closing parenthesis. CR LF falls into two pieces, as the CR already ends one.
// Escapes are passed on undecoded, backslash included.
int Cpdfinput::ReadLiteral(int* lengthOut) {
    // Mode 2 means an earlier call already took the opening parenthesis; a "(" at the start of a
    // piece is then text and adds to the nesting.
    const bool opening = m_lexmode != 2;
    m_lexmode = 2;
    int length = 0;
    bool escaped = false;
    std::int64_t at = m_position;
    for (;;) {
        const std::int64_t here = at;
        const int c = m_stream->Get();
        if (c < 0) {
            m_nextkind = 0;
            m_position = here;
            *lengthOut = length;
            return 0;
        }
        ++at;
        if (int r = Room(length); r < 0) return r;
        if (length == 0 && c == '(' && !escaped && opening) {
            m_stringdepth = 0;
            m_token[length++] = '(';
            break;
        }
        if (c == '\\') {
            // Toggling lets a doubled backslash cancel itself: in \\( the parenthesis counts
            // towards the nesting, in \( it does not.
            escaped = !escaped;
            m_token[length++] = '\\';
            continue;
        }
        if (c == '(' && !escaped) {
            ++m_stringdepth;
        } else if (c == ')' && !escaped) {
            // In (a(b)c) the inner pair takes the depth to 1 and back to 0, so the last ")" ends
            // the string. After text it is left unread and comes alone on the next call.
            if (m_stringdepth > 0) {
                --m_stringdepth;
            } else if (length == 0) {
                m_token[length++] = ')';
                m_nextkind = m_arraylevel > 0 ? 4 : 1;
                break;
            } else {
                at = here;
                break;
            }
        }
        escaped = false;
        m_token[length++] = static_cast<char>(c);
        if (IsLineEnd(c)) break;
    }
    m_position = at;
    *lengthOut = length;
    return 0;
}

// Returns "<", the digits and ">" as separate tokens; white space among the digits is passed on
// unchanged. m_nextkind stays 3 until ">" is consumed or the source ends, which brings later calls
// back here.
int Cpdfinput::ReadHex(int* lengthOut) {
    m_lexmode = 3;
    int length = 0;
    std::int64_t at = m_position;
    for (;;) {
        const std::int64_t here = at;
        const int c = m_stream->Get();
        if (c < 0) {
            m_nextkind = 0;
            m_position = here;
            break;
        }
        ++at;
        if (int r = Room(length); r < 0) return r;
        if (c == '<') {
            if (length == 0) {
                m_token[length++] = '<';
                m_position = at;
                break;
            }
            comerr_set(-23, nullptr, __LINE__);
            m_position = at;
            return -23;
        }
        if (c == '>') {
            if (length == 0) {
                m_token[length++] = '>';
                m_nextkind = m_arraylevel > 0 ? 4 : 1;
                m_position = at;
            } else {
                m_position = here;
            }
            break;
        }
        m_token[length++] = static_cast<char>(c);
    }
    *lengthOut = length;
    return 0;
}

void Cpdfinput::SaveState(Cpdfreadsts* s) const {
    if (s == nullptr) return;
    s->m_lexmode = m_lexmode;
    s->m_nextkind = m_nextkind;
    // The stream's own position is what gets saved; m_position serves only when there is no
    // stream.
    s->m_position = m_stream != nullptr ? m_stream->Tell() : m_position;
    s->m_arraylevel = m_arraylevel;
    s->m_dictlevel = m_dictlevel;
    s->m_inobject = m_inobject;
    std::memcpy(s->m_header, m_header, sizeof m_header);
    s->m_stream = m_stream;
    s->m_objstream = m_objstream;
}

void Cpdfinput::CloseObjectStream(Cobjstream* stream) {
    if (stream != nullptr) stream->CloseFile();
}

// Brings back the source as well as the lexical state: a different active object stream is closed
// and the saved one opened again. The snapshot holds bare pointers, so its object stream must
// still exist.
void Cpdfinput::RestoreState(const Cpdfreadsts* s) {
    if (s == nullptr) return;
    m_lexmode = s->m_lexmode;
    m_nextkind = s->m_nextkind;
    m_position = s->m_position;
    m_arraylevel = s->m_arraylevel;
    m_dictlevel = s->m_dictlevel;
    m_inobject = s->m_inobject;
    std::memcpy(m_header, s->m_header, sizeof m_header);
    if (m_objstream != s->m_objstream) {
        CloseObjectStream(m_objstream);
        m_objstream = s->m_objstream;
        if (m_objstream != nullptr) m_objstream->OpenFile();
    }
    m_stream = s->m_stream;
    // The current reader takes precedence over the saved pointer, which may date from before the
    // file was closed.
    if (m_objstream != nullptr && m_objstream->GetReader() != nullptr) m_stream = m_objstream->GetReader();
    if (m_stream == nullptr) m_stream = m_document;
    if (m_stream != nullptr) {
        m_stream->ClearFailure();
        m_stream->Seek(m_position);
    }
}

void Cpdfinput::Reset() {
    m_lexmode = 1;
    m_nextkind = 1;
    m_arraylevel = 0;
    m_dictlevel = 0;
    m_inobject = 0;
    m_header[0] = '\0';
}

// Null selects the document. If the object stream cannot be opened, the document becomes active
// and the error is returned. The document stream is not rewound; it continues at the position it
// had.
int Cpdfinput::SelectSource(Cobjstream* stream) {
    Reset();
    int result = 0;
    if (m_objstream != nullptr && m_objstream != stream) CloseObjectStream(m_objstream);
    m_objstream = stream;
    m_stream = m_document;
    if (stream != nullptr) {
        result = stream->OpenFile();
        if (result >= 0 && stream->GetReader() != nullptr) m_stream = stream->GetReader();
        else m_objstream = nullptr;
    }
    std::int64_t offset = 0;
    Tell(&offset);
    return result < 0 ? result : 0;
}

int Cpdfinput::Tell(std::int64_t* offset) {
    if (m_stream == nullptr) return RecordMissing();
    m_position = m_stream->Tell();
    if (offset != nullptr) *offset = m_position;
    return 0;
}

// Moves the position only. m_nextkind and the levels still describe the place left behind, so a
// jump to unrelated data needs Reset as well.
int Cpdfinput::Seek(std::int64_t offset) {
    if (m_stream == nullptr) return RecordMissing();
    m_stream->ClearFailure();
    m_stream->Seek(offset);
    m_position = m_stream->Tell();
    return 0;
}

// Origin 1 counts from the current position, 2 from the end and anything else from the start. In a
// 5000-byte source, -1024 from the end lands at 3976.
int Cpdfinput::SeekRelative(std::int64_t distance, int origin) {
    if (m_stream == nullptr) return RecordMissing();
    std::int64_t base = 0;
    if (origin == 1) base = m_stream->Tell();
    else if (origin == 2) base = m_stream->GetSize();
    return Seek(base + distance);
}

// The end gives -1 with *error 0 and leaves m_nextkind unchanged.
int Cpdfinput::ReadByte(int* error) {
    if (m_stream == nullptr || m_token == nullptr) {
        RecordMissing();
        if (error != nullptr) *error = -13;
        return -13;
    }
    if (error != nullptr) *error = 0;
    const int c = m_stream->Get();
    m_position = m_stream->Tell();
    return c < 0 ? -1 : c;
}

int Cpdfinput::ReadBytes(void* buffer, int count) {
    if (buffer == nullptr) {
        comerr_set(-11, nullptr, __LINE__);
        return -11;
    }
    if (m_stream == nullptr) return RecordMissing();
    if (count <= 0) return 0;
    const std::size_t got = m_stream->Read(buffer, static_cast<std::size_t>(count));
    m_position = m_stream->Tell();
    return static_cast<int>(got);
}

// CR, LF and CR LF each end a line and are left out of the text. At the end of the source the
// remaining text, perhaps empty, is returned and not null; m_nextkind 0 marks this case.
char* Cpdfinput::ReadLine(int* error) {
    if (error != nullptr) *error = 0;
    if (m_stream == nullptr || m_token == nullptr) {
        RecordMissing();
        if (error != nullptr) *error = -13;
        return nullptr;
    }
    int length = 0;
    for (;;) {
        const int c = m_stream->Get();
        if (c < 0) {
            m_nextkind = 0;
            break;
        }
        if (c == '\r') {
            const std::int64_t after = m_stream->Tell();
            if (m_stream->Get() != '\n') {
                m_stream->ClearFailure();
                m_stream->Seek(after);
            }
            break;
        }
        if (c == '\n') break;
        if (const int r = Room(length); r < 0) {
            if (error != nullptr) *error = r;
            m_token[0] = '\0';
            return nullptr;
        }
        m_token[length++] = static_cast<char>(c);
    }
    m_token[length] = '\0';
    m_stream->ClearFailure();
    m_position = m_stream->Tell();
    m_stream->Seek(m_position);
    return m_token;
}

// Splits at CR, LF, space and "<"; a TAB stays in the word. Spaces after the word are skipped,
// line ends beyond the first are not, so a blank line gives an empty word. The end of the source
// is told by m_nextkind 0, not by an empty result.
char* Cpdfinput::ReadWord(int* error) {
    if (error != nullptr) *error = 0;
    if (m_stream == nullptr || m_token == nullptr) {
        RecordMissing();
        if (error != nullptr) *error = -13;
        return nullptr;
    }
    int length = 0;
    std::int64_t at = m_stream->Tell();
    for (;;) {
        const int c = m_stream->Get();
        if (c < 0) {
            m_nextkind = 0;
            break;
        }
        ++at;
        if (c == '\r' || c == '\n' || c == ' ' || c == '<') {
            // A "<" ends a word and is read again, unless it is all there is: then it is
            // stepped over, so that a caller reading word after word gets on.
            if (c == '<' && length > 0) --at;
            if (c == '\r') {
                if (m_stream->Get() == '\n') ++at;
            }
            for (;;) {
                // Seeking first gives back the byte read last. For "trailer<<" at is 7, on the
                // first "<", and stays there.
                m_stream->Seek(at);
                if (m_stream->Get() != ' ') break;
                ++at;
            }
            break;
        }
        if (const int r = Room(length); r < 0) {
            if (error != nullptr) *error = r;
            m_token[0] = '\0';
            return nullptr;
        }
        m_token[length++] = static_cast<char>(c);
    }
    m_token[length] = '\0';
    m_stream->ClearFailure();
    m_stream->Seek(at);
    m_position = at;
    return m_token;
}

// Passes over the rest of a value by reading tokens until a name appears at the nesting level of
// the call. With level 1 and "<< /A 1 >> /B", /A is ignored at level 2 and /B stops the loop. The
// stopping token is left unread, also when it is endobj or closes the enclosing dictionary or
// array. Reaching the end of the source returns 0 too.
int Cpdfinput::SkipToNextKey() {
    if (m_stream == nullptr || m_token == nullptr) return RecordMissing();
    const int dictLevel = m_dictlevel, arrayLevel = m_arraylevel;
    if (m_inobject == 0) return 0;
    while (m_nextkind != 0) {
        Cpdfreadsts snapshot;
        SaveState(&snapshot);
        int error = 0, length = 0;
        const char* token = GetToken(&error, &length, 0);
        if (token == nullptr || error < 0) return error < 0 ? error : -23;
        // In modes 2 and 3 the token is string content, so the piece /a from (/a) is not a key.
        if ((token[0] == '/' && m_dictlevel == dictLevel && m_arraylevel == arrayLevel && m_lexmode != 2 &&
             m_lexmode != 3) ||
            CompareToken(token, "endobj") == 0 || m_dictlevel < dictLevel || m_arraylevel < arrayLevel) {
            // This also takes back the level change of a closing bracket and the m_inobject
            // cleared by endobj.
            RestoreState(&snapshot);
            return 0;
        }
        if (!m_inobject) break;
    }
    return 0;
}
