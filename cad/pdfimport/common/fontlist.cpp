#include "cad/pdfimport/common/fontlist.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <set>
#include <string>
#include <vector>

#include "cad/pdfimport/common/comerr.h"
#include "cad/pdfimport/common/comfile.h"
#include "cad/pdfimport/common/locale.h"
#include "platform/files/path.h"
#include "platform/files/user_folders.h"
#include "platform/fonts/fonts.h"
#include "platform/gdi/font_charsets.h"
#include "platform/text/text.h"

namespace {

struct EnumContext {
    Ccomfontlist* list;
    BYTE charset;
    int filterKind;
    int skipVertical;
};

int EnumProc(const LOGFONTA* font, const TEXTMETRICA* metrics, DWORD fontType, std::intptr_t lParam) {
    auto* context = reinterpret_cast<EnumContext*>(lParam);
    const auto* elf = reinterpret_cast<const ENUMLOGFONTEXA*>(font);
    const auto* ntm = reinterpret_cast<const NEWTEXTMETRICA*>(metrics);
    const char* face = font->lfFaceName;
    if (!FontTypeFilter(context->filterKind, fontType) || !context->list->AcceptFontType(fontType)) return 1;
    if (context->skipVertical && face[0] == '@') return 1;
    if (face[0] == 'E' && com_stricmp(face, "EUDC") == 0) return 1;
    if (font->lfCharSet != context->charset) return 1;
    if (context->list->ContainsFace(face)) return 1;
    context->list->AddFont(*elf, *ntm, fontType);
    return 1;
}

}  // namespace

void* Ccomfontlist::CopyItem(void* item) {
    const auto* entry = static_cast<const Ccomfontentry*>(item);
    auto* copy = new (std::nothrow) Ccomfontentry;
    if (copy == nullptr) return nullptr;
    copy->kind = entry->kind;
    copy->font = entry->font;
    copy->metrics = entry->metrics;
    copy->face = copy->font.elfLogFont.lfFaceName;
    return copy;
}

void Ccomfontlist::Clear() {
    m_block.Free();
    RemoveAll();
}

int Ccomfontlist::AddFont(const ENUMLOGFONTEXA& font, const NEWTEXTMETRICA& metrics, DWORD) {
    Ccomfontentry entry;
    entry.font = font;
    entry.metrics = metrics;
    const BYTE charset = font.elfLogFont.lfCharSet;
    entry.kind = charset == 0 || charset == 2 || charset == 255 ? 2 : (charset == GetLocalFontCharSet() ? 7 : 8);
    return AddItem(&entry);
}

const char* Ccomfontlist::GetFaceName(int i) const {
    const auto* entry = static_cast<const Ccomfontentry*>(GetItem(i, nullptr));
    return entry != nullptr ? entry->face : nullptr;
}

int Ccomfontlist::ContainsFace(const char* name) const {
    if (name == nullptr) return 0;
    for (int i = 0; i < GetCount(); ++i)
        if (std::strncmp(GetFaceName(i), name, LF_FACESIZE) == 0) return 1;
    return 0;
}

int Ccomfontlist::Enumerate(const BYTE* charsets, int count, int filterKind, int clear, int skipVertical) {
    Ccomtmphdc screen;
    HDC hdc = screen.GetScreenDC();
    if (clear) Clear();
    for (int i = 0; i < count && hdc != nullptr; ++i) {
        LOGFONTA filter{};
        filter.lfCharSet = charsets[i];
        EnumContext context{this, charsets[i], filterKind, skipVertical};
        EnumFontFamiliesExA(hdc, &filter, EnumProc, reinterpret_cast<std::intptr_t>(&context), 0);
    }
    return 0;
}

namespace {

// The character sets a local enumeration walks, in its order: all of them, or the
// locale's, ANSI and symbol.
std::vector<BYTE> LocalCharsets(int all) {
    if (all) return {128, 134, 136, 129, 0, 2};
    return {static_cast<BYTE>(GetLocalFontCharSet()), 0, 2};
}

}  // namespace

int Ccomfontlist::EnumerateLocal(int filterKind, int clear, int all, int skipVertical) {
    const std::vector<BYTE> charsets = LocalCharsets(all);
    return Enumerate(charsets.data(), static_cast<int>(charsets.size()), filterKind, clear, skipVertical);
}

namespace {

std::vector<std::string> FaceNamesOf(const std::vector<platform::fonts::FamilyInfo>& families, int all,
                                     int skipVertical) {
    // As the enumeration reports them: a family under each character set it serves, a
    // Japanese one followed by its vertical face, a name that fills a face name left out;
    // and as EnumProc keeps them, once, without "EUDC".
    std::vector<std::string> names;
    std::set<std::string> seen;
    for (const BYTE charset : LocalCharsets(all)) {
        for (const platform::fonts::FamilyInfo& family : families) {
            const std::vector<BYTE> sets = platform::gdi::FamilyCharSets(family);
            if (std::find(sets.begin(), sets.end(), charset) == sets.end()) continue;
            for (int vertical = 0; vertical < (family.japanese ? 2 : 1); ++vertical) {
                if (vertical && skipVertical) continue;
                std::string name = (vertical ? "@" : "") + family.family;
                if (name.size() >= static_cast<std::size_t>(LF_FACESIZE)) continue;
                if (name[0] == 'E' && com_stricmp(name.c_str(), "EUDC") == 0) continue;
                if (seen.insert(name).second) names.push_back(std::move(name));
            }
        }
    }
    return names;
}

}  // namespace

std::vector<std::string> LocalFaceNames(int all, int skipVertical) {
    return FaceNamesOf(*platform::fonts::SharedFamilies(), all, skipVertical);
}

std::vector<std::string> LocalFaceNames(int all, int skipVertical,
                                        const std::function<bool(std::string_view)>& aliasFaces) {
    return FaceNamesOf(*platform::fonts::SharedFamiliesWith(aliasFaces), all, skipVertical);
}

int GetLocalFontCharSet() {
    switch (com_getlocale()->GetCodePage()) {
    case 932:
    case -932: return 128;
    case 936: return 134;
    case 949: return 129;
    case 950: return 136;
    case 1252: return 0;
    default: return 128;
    }
}

int FontTypeFilter(int filterKind, DWORD fontType) {
    switch (filterKind) {
    case 0: return 1;
    case 1: return fontType == 0 || (fontType & (TRUETYPE_FONTTYPE | DEVICE_FONTTYPE)) != 0 ? 1 : 0;
    case 2: return (fontType & TRUETYPE_FONTTYPE) != 0 ? 1 : 0;
    default: return 0;
    }
}

HDC Ccomtmphdc::GetScreenDC() {
    Release();
    m_dc = GetDC(nullptr);
    m_window = nullptr;
    return m_dc;
}

void Ccomtmphdc::Release() {
    if (m_dc != nullptr) ReleaseDC(m_window, m_dc);
    m_dc = nullptr;
    m_window = nullptr;
}

const char* GetSpecialFolderPath(int folder, Cwstring* out, int* error) {
    if (out == nullptr) return nullptr;
    out->Set("");
    std::string path;
    switch (folder) {
    case CSIDL_FONTS: {
        const auto folders = platform::fonts::FontFolders();
        if (!folders.empty()) path = folders.front();
        break;
    }
    case CSIDL_APPDATA: path = platform::files::UserConfigFolder(); break;
    case CSIDL_LOCAL_APPDATA: path = platform::files::UserDataFolder(); break;
    case CSIDL_PERSONAL: {
        const char* home = std::getenv("HOME");
        if (home != nullptr && *home) path = platform::text::Utf8ToCp932(home);
        break;
    }
    default: break;
    }
    if (path.empty()) {
        comerr_set(-31, nullptr, __LINE__);
        comerr_addstr("API", "SHGetSpecialFolderPath");
        comerr_addint("nFolder", folder);
        if (error != nullptr) *error = -31;
        return out->GetStr();
    }
    out->Set(platform::files::ExcludeTrailingSeparator(path).c_str());
    if (error != nullptr) *error = 0;
    return out->GetStr();
}

const char* GetFileNamePart(const char* path) {
    // Paths here are "/"-separated and a backslash can be the trail byte of a double-byte
    // character, so the split is the path helpers' one.
    const char* name = com_getfilename(path);
    return name != nullptr ? name : "";
}
