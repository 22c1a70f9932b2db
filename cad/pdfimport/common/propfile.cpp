/*
 * Reads key=value text one line at a time and gathers the pairs of a named block into an ordered
 * list. LoadBlock pulls pairs through ReadPair, which takes a line from ReadNext and cuts its key
 * to the first token, then stores them through AddPair. ReadNext splits lines in place, so key and
 * value point into the reader's line rather than into copies; the list's string tables are filled
 * from them before the next read. Names and values sit in two parallel tables, and a pair is found
 * by the same index in both.
 */
#include "cad/pdfimport/common/propfile.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "cad/pdfimport/common/comerr.h"
#include "cad/pdfimport/common/jap.h"

namespace {

bool IsBlankOrTab(char c) { return c == ' ' || c == '\t'; }

}  // namespace

// ---- Ccomkeyvalfile ----

int Ccomkeyvalfile::ReadNext(int* eof, int* hasSeparator) {
    if (eof == nullptr) {
        comerr_set(-200, nullptr, __LINE__);
        return -200;
    }
    *eof = 0;
    if (hasSeparator != nullptr) *hasSeparator = 0;
    for (;;) {
        int length = 0;
        char* line = m_reader.ReadLine(&length);
        if (line == nullptr) {
            // A null line means either a failure or the end of the file; the reader's last error
            // tells them apart, and eof is set for the end alone.
            if (m_reader.GetLastError() < 0) return m_reader.GetLastError();
            *eof = 1;
            m_key = m_value = nullptr;
            return 0;
        }
        // "\n" goes first so that the "\r" of a "\r\n" ending becomes the last character and is
        // dropped by the next test.
        if (length > 0 && line[length - 1] == '\n') line[--length] = '\0';
        if (length > 0 && line[length - 1] == '\r') line[--length] = '\0';
        // Leading blanks go before the comment test, so an indented "#" line is a comment with
        // trim and a key without it.
        if (m_trim)
            while (IsBlankOrTab(*line)) ++line;
        if (*line == '\0' || *line == m_comment) continue;
        // The first separator splits the line: "a=b=c" gives key "a" and value "b=c".
        char* separator = std::strchr(line, m_separator);
        m_key = line;
        if (separator != nullptr) {
            *separator = '\0';
            m_value = separator + 1;
            if (hasSeparator != nullptr) *hasSeparator = 1;
        } else {
            // Without a separator the value is the empty string at the line's end, not null; only
            // hasSeparator tells "plain" from "plain=".
            m_value = line + std::strlen(line);
        }
        // The key alone is trimmed; blanks around the value are kept, so "  key  = value " gives
        // "key" and " value ".
        if (m_trim) com_trimset(m_key, " \t", 0);
        return 0;
    }
}

int Ccomkeyvalfile::ReadNextOrFail(int* hasSeparator) {
    int eof = 0;
    const int result = ReadNext(&eof, hasSeparator);
    if (result < 0 || eof) return -21;
    return 0;
}

// Searches forward from the current line without rewinding, so keys already passed are not found.
// After a 1, GetValue belongs to the matching line.
int Ccomkeyvalfile::FindKey(const char* key) {
    for (;;) {
        int eof = 0;
        if (ReadNext(&eof, nullptr) < 0 || eof) return 0;
        if (com_stricmp(m_key, key) == 0) return 1;
    }
}

// ---- Ccompropmem ----

void Ccompropmem::Clear() {
    m_names.RemoveAll();
    m_values.RemoveAll();
}

int Ccompropmem::CopyFrom(const Ccompropmem& other) {
    // Clear would empty the source as well if a list were copied onto itself.
    if (&other == this) return 0;
    Clear();
    for (int i = 0; i < other.GetCount(); ++i) {
        const int result = Add(other.m_names.GetString(i), other.m_values.GetString(i));
        if (result < 0) return result;
    }
    return 0;
}

int Ccompropmem::Add(const char* name, const char* value) {
    if (m_names.AddString(name != nullptr ? name : "") < 0) return -201;
    if (m_values.AddString(value != nullptr ? value : "") < 0) {
        // Takes the name back so that both tables keep equal counts and matching indexes.
        m_names.RemoveLast();
        return -201;
    }
    return 0;
}

int Ccompropmem::AddInt(const char* name, long value) {
    char text[32];
    std::snprintf(text, sizeof text, "%ld", value);
    return Add(name, text);
}

int Ccompropmem::AddDouble(const char* name, double value) {
    char text[320];
    return Add(name, com_ftoa(value, text));
}

int Ccompropmem::AddHexByte(const char* name, unsigned char value) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%02x", value);
    return Add(name, text);
}

int Ccompropmem::AddHexWord(const char* name, int value) {
    char text[16];
    // The mask keeps a negative value to four digits: -1 becomes "0xffff".
    std::snprintf(text, sizeof text, "0x%04x", value & 0xFFFF);
    return Add(name, text);
}

int Ccompropmem::AddPtr(const char* name, const void* pointer) {
    char text[32];
    std::snprintf(text, sizeof text, "0x%08lx", static_cast<unsigned long>(reinterpret_cast<std::uintptr_t>(pointer)));
    return Add(name, text);
}

int Ccompropmem::GetPair(int index, Ccompropname* pair) const {
    if (pair == nullptr || index < 0 || index >= GetCount()) return -11;
    pair->name = m_names.GetString(index);
    pair->value = m_values.GetString(index);
    return 0;
}

const char* Ccompropmem::FindValue(const char* name, int* index) const {
    if (name != nullptr)
        for (int i = 0; i < GetCount(); ++i)
            if (com_stricmp(m_names.GetString(i), name) == 0) {
                if (index != nullptr) *index = i;
                return m_values.GetString(i);
            }
    if (index != nullptr) *index = -11;
    return nullptr;
}

const char* Ccompropmem::FindByNumber(long number, int* index) const {
    for (int i = 0; i < GetCount(); ++i)
        if (std::strtol(m_names.GetString(i), nullptr, 10) == number) {
            if (index != nullptr) *index = i;
            return m_values.GetString(i);
        }
    if (index != nullptr) *index = -1;
    return nullptr;
}

const char* Ccompropmem::GetLongestValue(int* index) const {
    int best = -1;
    std::size_t length = 0;
    for (int i = 0; i < GetCount(); ++i) {
        const std::size_t n = std::strlen(m_values.GetString(i));
        // The first entry is taken even when empty, and the strict comparison keeps the earliest
        // of equally long values.
        if (best < 0 || n > length) {
            best = i;
            length = n;
        }
    }
    if (index != nullptr) *index = best;
    return best >= 0 ? m_values.GetString(best) : nullptr;
}

int Ccompropmem::GetLongestLength(int* index) const {
    const char* value = GetLongestValue(index);
    return value != nullptr ? static_cast<int>(std::strlen(value)) : 0;
}

// ---- Ccompropfile ----

void Ccompropfile::Clear() {
    Ccompropmem::Clear();
    m_loaded = 0;
    m_filename.Empty();
}

int Ccompropfile::CopyFrom(const Ccompropmem& other) {
    // The base copy calls the virtual Clear, which resets the load state and file name too; they
    // are set again below only when the source is itself a property file.
    const int result = Ccompropmem::CopyFrom(other);
    if (const auto* file = dynamic_cast<const Ccompropfile*>(&other); file != nullptr && file != this) {
        m_loaded = file->m_loaded;
        m_filename.Set(file->m_filename.GetStr());
    }
    return result;
}

int Ccompropfile::ReadPair(Ccomkeyvalfile* reader, Cwstring* work) {
    int eof = 0;
    const int result = reader->ReadNext(&eof, nullptr);
    if (result < 0) return result;
    if (eof) return 0;
    const char* key = reader->GetKey();
    // A line such as "=x" is a valid pair with an empty name. It must be caught here, since
    // NextToken finds no token in it and would turn it into -21.
    if (*key == '\0') {
        work->Set("");
        return 1;
    }
    Ccomsscans scan;
    scan.SetText(key);
    if (scan.NextToken(work) == nullptr) return -21;
    return 1;
}

int Ccompropfile::LoadBlock(const char* path, const char* block, int report, int keep) {
    // With keep set, the pairs of several blocks can be collected in one list.
    if (!keep) Clear();
    // Trim is off, so values keep their leading blanks; ReadPair cuts the keys itself.
    Ccomkeyvalfile reader(0);
    const int opened = reader.Open(path, "rb");
    if (opened < 0) return opened;
    Cwstring key;
    bool inside = false;
    for (;;) {
        const int read = ReadPair(&reader, &key);
        if (read < 0) {
            // The record names the file; a key of blanks alone has recorded nothing yet.
            if (read == -21) comerr_set(-21, nullptr, __LINE__);
            comerr_addstr("Filename", path);
            return read;
        }
        if (read == 0) break;
        if (!inside) {
            // The value must be exactly "{": "MAIN ={" opens block "main", while "Main {" has no
            // separator, hence an empty value, and is passed over.
            if (com_stricmp(reader.GetValue(), "{") == 0 && com_stricmp(key.GetStr(), block) == 0) inside = true;
            continue;
        }
        // Nesting is not counted; the first "}" ends the block. Reaching the end of the file
        // inside the block ends it as well and still counts as loaded.
        if (std::strcmp(key.GetStr(), "}") == 0) break;
        const int added = AddPair(key.GetStr(), reader.GetValue());
        if (added < 0) {
            comerr_set(-21, nullptr, __LINE__);
            comerr_addstr("Filename", path);
            return added;
        }
    }
    if (!inside) {
        if (report) {
            comerr_set(-21, nullptr, __LINE__);
            comerr_addstr("Filename", path);
            comerr_addstr("key:", block);
        }
        return -21;
    }
    m_loaded = 1;
    m_filename.Set(path);
    return 1;
}

// ---- Ccomsscans ----

const char* Ccomsscans::NextToken(Cwstring* out) {
    if (out == nullptr) {
        comerr_set(-11, nullptr, __LINE__);
        return nullptr;
    }
    out->Empty();
    if (m_position == nullptr) return nullptr;
    while (IsBlankOrTab(*m_position)) ++m_position;
    if (*m_position == '\0') return nullptr;
    const char* start = m_position;
    while (*m_position != '\0' && !IsBlankOrTab(*m_position)) ++m_position;
    out->SetN(start, static_cast<int>(m_position - start));
    // Steps over one delimiter; at the terminator it stays put, so the next call returns null.
    if (*m_position != '\0') ++m_position;
    return out->GetStr();
}

// ---- Trimming ----

void com_trimleftset(char* text, const char* set) {
    if (text == nullptr || set == nullptr) return;
    std::size_t skip = 0;
    while (text[skip] != '\0' && std::strchr(set, text[skip]) != nullptr) ++skip;
    // Source and target overlap, hence memmove; the extra byte carries the terminator along.
    if (skip > 0) std::memmove(text, text + skip, std::strlen(text + skip) + 1);
}

void com_trimrightset(char* text, const char* set, int single) {
    if (text == nullptr || set == nullptr) return;
    char* keep = text;
    char* p = text;
    while (*p != '\0') {
        // The scan runs forward because character widths are only known from the start; a trail
        // byte that equals a character of the set is then not trimmed.
        const int width = single ? 1 : com_mbcharlen(p);
        const bool trimmable = width == 1 && std::strchr(set, *p) != nullptr;
        p += width;
        // Marks the end of the last character to keep: for "ab \t" it stops after "b", and text
        // made up only of set characters becomes empty.
        if (!trimmable) keep = p;
    }
    *keep = '\0';
}

void com_trimset(char* text, const char* set, int single) {
    com_trimrightset(text, set, single);
    com_trimleftset(text, set);
}

int com_yesno(const char* text) {
    if (text == nullptr) return 0;
    // strchr also finds the terminator, so empty text needs its own test to give 0.
    return std::strchr("yt1YT", *text) != nullptr && *text != '\0' ? 1 : 0;
}

int com_parsebool(const char* text) {
    const int yes = com_yesno(text);
    // The note does not change the result: "off" starts with neither kind of letter, so it is
    // noted and still read as 0.
    if (yes == 0 && (text == nullptr || *text == '\0' || std::strchr("nf0NF", *text) == nullptr)) com_debughook();
    return yes;
}
