/*
 * Expands references in text, splits paths, reads the working directory and formats times.
 * com_expandrefs runs ExpandKind twice, which takes each value from the environment or from the
 * caller's table; com_nowtime reads the clock and leaves the rest to com_timebykind. Text is
 * Shift_JIS and is walked by character, because a trail byte can equal a backslash; it becomes
 * UTF-8 only towards the system. Results go to the caller's string or buffer, and the functions
 * keep no state of their own between calls.
 */
#include "cad/pdfimport/common/textutil.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "cad/pdfimport/common/comerr.h"
#include "cad/pdfimport/common/comfile.h"
#include "cad/pdfimport/common/jap.h"
#include "platform/files/path.h"
#include "platform/text/text.h"

namespace {

// An unset variable yields ".", so a path built on it stays relative to the working directory. One
// set to nothing yields empty text.
std::string EnvironmentValue(const std::string& name) {
    const char* value = std::getenv(platform::text::ToUtf8(name).c_str());
    if (value == nullptr) return ".";
    std::string text = platform::text::Utf8ToCp932(value);
    // Drops one closing backslash, so a reference followed by a separator does not produce two. A
    // value ending in 表 (95 5C) keeps its last byte, which is half a character.
    if (!text.empty() && text.back() == '\\' && !IsInsideMbChar(text.c_str(), text.c_str() + text.size() - 1))
        text.pop_back();
    return text;
}

// The table alternates names and values: name at 0, its value at 1, and so on. Names match without
// regard to case and the first match wins. A last name without a value is not looked at, and an
// unknown name gives empty text.
std::string TableValue(const std::string& name, const Cstrtbl* table) {
    if (table == nullptr) return {};
    for (int i = 0; i + 1 < table->GetCount(); i += 2) {
        const char* entry = table->GetString(i);
        if (entry != nullptr && com_stricmp(entry, name.c_str()) == 0) {
            const char* value = table->GetString(i + 1);
            return value != nullptr ? value : "";
        }
    }
    return {};
}

// One pass of one kind of reference over the text.
std::string ExpandKind(const std::string& text, char open, char close, const Cstrtbl* table) {
    // Inserted values go straight to the result and are not scanned again in this pass, so a value
    // that contains its own reference cannot loop.
    std::string result;
    std::size_t i = 0;
    while (i < text.size()) {
        const char* p = text.c_str() + i;
        if (*p == open) {
            std::size_t j = i + 1;
            while (j < text.size() && text[j] != close) j += com_mbcharlen(text.c_str() + j);
            // An opening mark without a closing one is plain text: "50% off" comes out unchanged.
            if (j >= text.size()) {
                result.append(text, i, std::string::npos);
                return result;
            }
            const std::string name = text.substr(i + 1, j - i - 1);
            // An empty name, as in "%%", adds nothing, so both marks vanish.
            if (!name.empty()) result += open == '%' ? EnvironmentValue(name) : TableValue(name, table);
            i = j + 1;
            continue;
        }
        const std::size_t width = static_cast<std::size_t>(com_mbcharlen(p));
        // The minimum keeps the copy inside the text should the last character claim more bytes
        // than are left.
        result.append(p, std::min(width, text.size() - i));
        i += width;
    }
    return result;
}

}  // namespace

// Cuts the path at the start of its last run of separators: "a//b" gives "a" and "a/b/" gives
// "a/b". Without a separator, or for an empty path, the result is ".".
const char* com_getdirpart(const char* path, Cwstring* out) {
    if (out == nullptr) return nullptr;
    if (com_isempty(path)) {
        out->Set(".");
        return out->GetStr();
    }
    const char* runStart = nullptr;
    bool inRun = false;
    for (const char* p = path; *p != '\0';) {
        if (com_isseparator(*p)) {
            // Only the first separator of a run is remembered, so doubled ones do not stay at the
            // end of the folder.
            if (!inRun) runStart = p;
            inRun = true;
            ++p;
            continue;
        }
        inRun = false;
        p += com_mbcharlen(p);
    }
    if (runStart == nullptr) {
        out->Set(".");
        return out->GetStr();
    }
    out->SetN(path, static_cast<int>(runStart - path));
    // A path whose only run opens it, such as "/x", gives empty text rather than ".".
    if (runStart == path) out->Set("");
    return out->GetStr();
}

// Returns a pointer into the caller's path, or to its terminator when no name is found. The name
// is taken from the absolute path, a local string, so it is located again at the tail of the
// argument: for "dir/a.txt" it has 5 of 9 bytes and starts at offset 4.
const char* com_getfilepart(const char* path) {
    if (path == nullptr) return nullptr;
    const std::size_t length = std::strlen(path);
    const std::string full = platform::files::ToAbsolutePath(path);
    const char* name = com_getfilename(full.c_str());
    const std::size_t n = std::strlen(name);
    if (n == 0 || n > length) return path + length;
    const char* candidate = path + length - n;
    if (com_stricmp(candidate, name) != 0) return path + length;
    // Equal bytes are not enough: a match starting on a trail byte would split a character.
    if (candidate > path && IsInsideMbChar(path, candidate)) return path + length;
    return candidate;
}

int com_expandrefs(const char* text, const Cstrtbl* table, Cwstring* out) {
    if (out == nullptr) return 0;
    std::string work = text != nullptr ? text : "";
    // The order counts: a <name> inside an environment value is still expanded by the second pass,
    // but a %name% inside a table value stays as it is.
    work = ExpandKind(work, '%', '%', table);
    work = ExpandKind(work, '<', '>', table);
    out->Set(work.c_str());
    return 0;
}

char* com_getcwd(char* out, int size) {
    char buffer[4096];
    if (out == nullptr || size <= 0) return nullptr;
    const char* cwd = ::getcwd(buffer, sizeof buffer);
    // Saved at once, because the conversion and the error calls below may change errno.
    const int error = errno;
    const std::string text = cwd != nullptr ? platform::text::Utf8ToCp932(cwd) : std::string();
    // The length is measured after conversion, in Shift_JIS bytes with the terminator. If it does
    // not fit, the caller gets empty text and ERANGE, never a shortened path.
    if (cwd == nullptr || static_cast<int>(text.size()) + 1 > size) {
        out[0] = '\0';
        comerr_set(-31, nullptr, __LINE__);
        comerr_addstr("Func_or_Method", "getcwd");
        comerr_addsyserr(cwd == nullptr ? error : ERANGE);
        return nullptr;
    }
    std::memcpy(out, text.c_str(), text.size() + 1);
    return out;
}

// Kinds 1 to 12 return a number and leave out alone; 0 and 13 to 17, like 18, write text and
// return 0. A buffer passed for those needs 32 bytes, the limit given to snprintf. With a null out
// the text goes to a local buffer and is lost.
long com_timebykind(int kind, const Ccomtm* time, char* out) {
    const Ccomtm zero;
    const Ccomtm& t = time != nullptr ? *time : zero;
    char local[64];
    char* text = out != nullptr ? out : local;
    switch (kind) {
    case 0:
        std::snprintf(text, 32, "%s %s%3d %02d:%02d:%02d %d", com_dayshort(t.wday), com_monthshort(t.mon), t.mday,
                      t.hour, t.min, t.sec, t.year);
        return 0;
    case 1: return t.year;
    case 2: return t.mon;
    case 3: return t.mday;
    case 4: return t.hour;
    case 5: return t.min;
    case 6: return t.sec;
    case 7: return t.wday;
    // The Heisei count goes on past the end of the era, as the figure fields expect.
    case 8:
    // 1989 gives 1 and 2020 gives 32.
    case 12: return t.year - 1988;
    case 9:
    case 10:
    case 11: return t.year - 1900;
    case 13: std::snprintf(text, 32, "%04d%02d%02d", t.year, t.mon, t.mday); return 0;
    case 14: std::snprintf(text, 32, "%04d/%02d/%02d", t.year, t.mon, t.mday); return 0;
    case 15: std::snprintf(text, 32, "%02d%02d%02d", t.hour, t.min, t.sec); return 0;
    case 16: std::snprintf(text, 32, "%02d:%02d:%02d", t.hour, t.min, t.sec); return 0;
    case 17:
        std::snprintf(text, 32, "%04d%02d%02d%02d%02d%02d", t.year, t.mon, t.mday, t.hour, t.min, t.sec);
        return 0;
    case 18:
        std::snprintf(text, 32, "%04d/%02d/%02d %02d:%02d:%02d", t.year, t.mon, t.mday, t.hour, t.min, t.sec);
        return 0;
    default: return -1;
    }
}

long com_nowtime(int kind, char* out) {
    Ccomtm now;
    com_getlocaltime(&now);
    return com_timebykind(kind, &now, out);
}
