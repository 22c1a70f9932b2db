#include "cad/pdfimport/pdf/syswrap.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <map>
#include <mutex>
#include <string>

#include "cad/pdfimport/common/comerr.h"
#include "cad/pdfimport/common/wstring.h"
#include "platform/files/files.h"
#include "platform/files/path.h"
#include "platform/fonts/fonts.h"

void FormatSystemMessage(int code, Cwstring* out) {
    if (out == nullptr) return;
    char buffer[256];
    // The GNU form returns the text, which may or may not be the buffer.
    const char* text = strerror_r(code, buffer, sizeof buffer);
    std::string message = text != nullptr ? text : "";
    com_chomp(message.data());
    out->Set(message.c_str());
}

std::int64_t GetFileAttr(const char* path) {
    const char* name = path != nullptr ? path : "";
    errno = 0;
    const std::uint32_t attributes = platform::files::GetFileAttributes(name);
    if (attributes != platform::files::kInvalidAttributes) return attributes;
    const int error = errno != 0 ? errno : ENOENT;
    if (platform::files::FileExists(name) || platform::files::FolderExists(name)) {
        comerr_set(-31, nullptr, __LINE__);
        comerr_addstr("Func_or_Method", "GetFileAttributes");
        comerr_addstr("Filename", name);
        comerr_addsyserr(error);
        return -31;
    }
    comerr_set(-20, nullptr, __LINE__);
    comerr_addstr("Filename", name);
    comerr_addsyserr(error);
    return -20;
}

int HasFileAttr(const char* path, std::uint32_t mask, std::int64_t* attributes) {
    const std::int64_t value = GetFileAttr(path);
    if (attributes != nullptr) *attributes = value;
    if (value < 0) return 0;
    return (static_cast<std::uint32_t>(value) & mask) != 0 ? 1 : 0;
}

int ClearFileAttr(const char* path, std::uint32_t mask) {
    const std::int64_t value = GetFileAttr(path);
    if (value < 0) return static_cast<int>(value);
    const auto bits = static_cast<std::uint32_t>(value);
    if ((bits & mask) == 0) return 0;
    if (platform::files::SetFileAttributes(path, bits & ~mask) != platform::files::FileError::Ok) {
        const int error = errno;
        comerr_set(-31, nullptr, __LINE__);
        comerr_addstr("Func_or_Method", "SetFileAttributes");
        comerr_addstr("Filename", path);
        comerr_addsyserr(error);
        return -31;
    }
    return 1;
}

int IsReadOnlyFile(const char* path, std::int64_t* attributes) {
    return HasFileAttr(path, platform::files::kAttrReadOnly, attributes);
}

int ClearReadOnly(const char* path) { return ClearFileAttr(path, platform::files::kAttrReadOnly); }

int GetFullPathParts(const char* path, Cwstring* full, Cwstring* folder, Cwstring* file) {
    if (path == nullptr || full == nullptr) {
        comerr_set(-11, nullptr, __LINE__);
        return -11;
    }
    const std::string absolute = platform::files::ToAbsolutePath(path);
    if (full->Set(absolute.c_str()) < 0) return -201;
    const platform::files::PathAnatomy anatomy = platform::files::AnalysePath(absolute);
    if (folder != nullptr) {
        const std::size_t end = anatomy.lastSeparator == std::string_view::npos
                                    ? anatomy.driveEnd
                                    : anatomy.lastSeparator;
        // The root keeps its separator: "/" stays "/".
        const std::size_t keep = end == 0 && anatomy.lastSeparator == 0 ? 1 : end;
        if (folder->SetN(absolute.data(), static_cast<int>(keep)) < 0) return -201;
        if (keep == 0) folder->Empty();
    }
    if (file != nullptr) {
        if (file->Set(absolute.c_str() + anatomy.nameStart) < 0) return -201;
    }
    return 0;
}

namespace {

struct FontSearch {
    const char* face;
    bool found;
    DWORD type;
    LOGFONTA font;
    NEWTEXTMETRICA metrics;
};

int FindFontProc(const LOGFONTA* font, const TEXTMETRICA* metrics, DWORD type, std::intptr_t lParam) {
    auto* search = reinterpret_cast<FontSearch*>(lParam);
    if (std::strncmp(font->lfFaceName, search->face, LF_FACESIZE) != 0) return 1;
    search->found = true;
    search->type = type;
    search->font = *font;
    search->metrics = *reinterpret_cast<const NEWTEXTMETRICA*>(metrics);
    return 0;
}

// The screen's answers by face, found and not found: a page's texts ask for the same
// faces again and again, and each enumeration costs a device context and a walk of the
// family list. An answer holds while the family list it came from does; a private font
// added or removed makes a new list, and the answers of the old one are let go.
class ScreenFaceMemo {
public:
    // The answer kept for the fonts now installed, if any.
    bool Recall(FontSearch* search) {
        const std::uint64_t generation = platform::fonts::FamiliesGeneration();
        std::lock_guard lock(mutex_);
        if (generation != generation_) return false;
        const auto it = answers_.find(search->face);
        if (it == answers_.end()) return false;
        search->found = it->second.found;
        search->type = it->second.type;
        search->font = it->second.font;
        search->metrics = it->second.metrics;
        return true;
    }
    bool KnownMissing(const char* face) {
        // Asked for every text a page measures: the answer's record is not copied.
        const std::uint64_t generation = platform::fonts::FamiliesGeneration();
        std::lock_guard lock(mutex_);
        if (generation != generation_) return false;
        const auto it = answers_.find(face);
        return it != answers_.end() && !it->second.found;
    }
    // Kept only when the list did not change since `generation` was read, before the
    // enumeration that found the answer.
    void Keep(const FontSearch& search, std::uint64_t generation) {
        if (platform::fonts::FamiliesGeneration() != generation) return;
        std::lock_guard lock(mutex_);
        if (generation_ != generation) {
            answers_.clear();
            generation_ = generation;
        }
        answers_[search.face] = {search.found, search.type, search.font, search.metrics};
    }

private:
    struct Answer {
        bool found;
        DWORD type;
        LOGFONTA font;
        NEWTEXTMETRICA metrics;
    };
    std::mutex mutex_;
    std::uint64_t generation_ = ~std::uint64_t{0};
    std::map<std::string, Answer, std::less<>> answers_;
};

ScreenFaceMemo& ScreenFaces() {
    static ScreenFaceMemo memo;
    return memo;
}

}  // namespace

int FindInstalledFont(HDC hdc, const char* face, LOGFONTA* font, NEWTEXTMETRICA* metrics, double* ratio) {
    if (ratio != nullptr) *ratio = 0.5;
    if (face == nullptr || std::strlen(face) >= 132) {
        com_debughook();
        comerr_set(-11, nullptr, __LINE__);
        comerr_addstr("Font", face);
        return -11;
    }
    if (font == nullptr) {
        com_debughook();
        comerr_set(-11, nullptr, __LINE__);
        return -11;
    }
    FontSearch search{face, false, 0, {}, {}};
    const std::uint64_t generation = platform::fonts::FamiliesGeneration();
    if (hdc != nullptr || !ScreenFaces().Recall(&search)) {
        HDC screen = nullptr;
        if (hdc == nullptr) hdc = screen = GetDC(nullptr);
        // Asked for by name, the enumeration reports that face alone instead of every face of
        // the system with its metrics. A name too long for a face name is no face's: cut to
        // fit, it could name another.
        if (std::strlen(face) < LF_FACESIZE)
            EnumFontFamiliesA(hdc, face, FindFontProc, reinterpret_cast<std::intptr_t>(&search));
        if (screen != nullptr) {
            ReleaseDC(nullptr, screen);
            ScreenFaces().Keep(search, generation);
        }
    }
    if (!search.found) {
        comerr_set(-31, nullptr, __LINE__);
        comerr_addstr("API", "EnumFontFamilies");
        comerr_addstr("Font", face);
        return -31;
    }
    *font = search.font;
    if (metrics != nullptr) *metrics = search.metrics;
    if (ratio != nullptr && search.metrics.ntmSizeEM != 0)
        *ratio = static_cast<double>(search.metrics.ntmAvgWidth) / search.metrics.ntmSizeEM;
    return static_cast<int>(search.type);
}

bool IsKnownMissingFont(const char* face) {
    return face != nullptr && std::strlen(face) < 132 && ScreenFaces().KnownMissing(face);
}
