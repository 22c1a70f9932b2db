#include "cad/kernel/util/local_resource.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "cad/kernel/util/locale_helper.h"
#include "cad/kernel/util/path_string.h"
#include "cad/kernel/util/path_util.h"
#include "cad/kernel/util/text_utils.h"
#include "platform/text/text.h"

namespace resources = platform::win::resources;
using platform::text::CharNext;
using HINSTANCE = CQoLocalResource::HINSTANCE;

int CQoLocalResource::m_nRelease = 0;

namespace {

char languageFolder[kQoMaxPath];  // "" when none is set

// The ring of interned texts: 64 entries, the index of the last one stored.
struct TextRing {
    std::array<std::string, 64> texts;
    int index = -1;
};

TextRing& Ring() {
    static TextRing ring;
    return ring;
}

const char* Intern(std::string_view text) {
    static const char empty[] = "";
    if (text.empty()) return empty;
    TextRing& ring = Ring();
    for (const std::string& entry : ring.texts)
        if (entry == text) return entry.c_str();
    ring.index = (ring.index + 1) % static_cast<int>(ring.texts.size());
    ring.texts[static_cast<size_t>(ring.index)].assign(text);
    return ring.texts[static_cast<size_t>(ring.index)].c_str();
}

}  // namespace

void CQoLocalResource::Attach(HINSTANCE hResource, HINSTANCE hInstance) {
    Detach();
    m_hResource = hResource;
    if (hResource != nullptr) {
        m_hSaved = resources::CurrentResourceHandle();
        resources::SetCurrentResourceHandle(hResource);
        ++m_nRelease;
    }
    m_hInstance = hInstance;
    if (hInstance != nullptr && hInstance != hResource)
        resources::MoveExtensionModuleToFront(hInstance);
}

void CQoLocalResource::Detach() {
    if (m_hResource != nullptr) {
        resources::SetCurrentResourceHandle(m_hSaved);
        --m_nRelease;
    }
    if (HINSTANCE current = resources::CurrentInstanceHandle())
        resources::MoveExtensionModuleToFront(current);
    m_hSaved = nullptr;
    m_hResource = nullptr;
    m_hInstance = nullptr;
}

HINSTANCE CQoLocalResource::FindResource(HINSTANCE hResource, HINSTANCE hInstance, const char* name,
                                         const char* type) {
    if (hResource != nullptr && resources::HasResource(hResource, name, type)) return hResource;
    if (hInstance != nullptr && hInstance != hResource &&
        resources::HasResource(hInstance, name, type))
        return hInstance;
    return nullptr;
}

HINSTANCE CQoLocalResource::FindStringResource(HINSTANCE hResource, HINSTANCE hInstance,
                                               unsigned id) {
    if (hResource != nullptr && resources::FindString(hResource, id) != nullptr) return hResource;
    if (hInstance != nullptr && hInstance != hResource &&
        resources::FindString(hInstance, id) != nullptr)
        return hInstance;
    return nullptr;
}

int CQoLocalResource::LoadString(HINSTANCE hResource, HINSTANCE hInstance, unsigned id,
                                 CString& text) {
    text.Empty();
    const HINSTANCE module = FindStringResource(hResource, hInstance, id);
    if (module == nullptr) return 0;
    qoLoadString(module, id, text);
    return 1;
}

int CQoLocalResource::LoadString(HINSTANCE hResource, HINSTANCE hInstance, unsigned id,
                                 char* buffer, int size) {
    const HINSTANCE module = FindStringResource(hResource, hInstance, id);
    return module != nullptr ? resources::LoadString(module, id, buffer, size) : 0;
}

CQoLocalResource::HIMAGE CQoLocalResource::LoadImage(HINSTANCE hResource, HINSTANCE hInstance,
                                                     const char* name, unsigned type, int cx,
                                                     int cy, unsigned flags) {
    HINSTANCE module = hResource;
    const std::uint32_t resourceType = resources::ImageResourceType(type);
    if ((flags & resources::LR_LOADFROMFILE) == 0 && resourceType != 0)
        module = FindResource(hResource, hInstance, name, resources::MakeIntResource(resourceType));
    if (module == nullptr) return nullptr;
    return resources::LoadImage(module, name, type, cx, cy, flags);
}

const char* CQoLocalResource::ToString(HINSTANCE hResource, HINSTANCE hInstance, unsigned id) {
    CString text;
    LoadString(hResource, hInstance, id, text);
    return Intern(text.str());
}

const char* CQoLocalResource::ToString(const char* textOrId) {
    const auto value = reinterpret_cast<std::uintptr_t>(textOrId);
    if (textOrId == nullptr || value > 0xFFFF) return textOrId;
    const std::string* text = resources::FindFrameworkString(static_cast<std::uint32_t>(value));
    return Intern(text != nullptr ? std::string_view(*text) : std::string_view());
}

void CQoLocalResource::CreateArgList(HINSTANCE hResource, HINSTANCE hInstance, const char* format,
                                     std::initializer_list<unsigned> ids,
                                     std::vector<CString>& list) {
    list.clear();
    if (format == nullptr) return;
    const std::string_view f(format);
    auto next = ids.begin();
    for (size_t i = 0; i < f.size();) {
        if (f[i] != '%') {
            i = CharNext(f, i);
            continue;
        }
        if (i + 1 < f.size() && f[i + 1] == 's') {
            CString text;
            if (next != ids.end()) LoadString(hResource, hInstance, *next++, text);
            list.push_back(text);
        }
        i += 2;  // "%%" is passed over as a pair
    }
}

CString CQoLocalResource::FormatArgList(const char* format, const std::vector<CString>& list) {
    std::string out;
    if (format == nullptr) return CString();
    const std::string_view f(format);
    auto next = list.begin();
    for (size_t i = 0; i < f.size();) {
        if (f[i] == '%' && i + 1 < f.size() && (f[i + 1] == 's' || f[i + 1] == '%')) {
            if (f[i + 1] == '%') {
                out += '%';
            } else if (next != list.end()) {
                out += (next++)->str();
            }
            i += 2;
            continue;
        }
        const size_t n = CharNext(f, i);
        out.append(f, i, n - i);
        i = n;
    }
    return CString(std::move(out));
}

void CQoLocalResource::DeleteArgList(std::vector<CString>& list) {
    list.clear();
}

const char* CQoLocalResource::ToStringFormat(HINSTANCE hResource, HINSTANCE hInstance,
                                             const char* format,
                                             std::initializer_list<unsigned> ids) {
    std::vector<CString> list;
    CreateArgList(hResource, hInstance, format, ids, list);
    CString text;
    if (!list.empty()) text = FormatArgList(format, list);
    DeleteArgList(list);
    return Intern(text.str());
}

HINSTANCE CQoLocalResource::LoadLangResource(const char* modulePath, LCID lcid) {
    if (modulePath == nullptr) return nullptr;
    char drive[3], dir[256], fname[256], ext[256];
    qoSplitPath(modulePath, drive, dir, fname, ext);
    if (ext[0] == '\0') return nullptr;  // no extension, or no file name at all
    std::string stem(fname);
    if (!stem.empty() && stem[0] == '#' && !platform::text::IsLeadByte(stem[0])) stem.erase(0, 1);
    // libX.so is this platform's form of X.dll.
    if (std::strcmp(ext, ".so") == 0 && stem.size() > 3 && stem.compare(0, 3, "lib") == 0)
        stem.erase(0, 3);
    const std::string moduleFolder = std::string(drive) + dir;

    if (lcid == 0) lcid = CQoLocaleHelper::GetCurrentLCID();
    CString language;
    if (!CQoLocaleHelper::GetName(lcid, 0, language)) return nullptr;
    const std::string library = stem + language.str() + ".dll";
    constexpr std::uint32_t flags =
        resources::LOAD_LIBRARY_AS_DATAFILE | resources::LOAD_WITH_ALTERED_SEARCH_PATH;
    if (languageFolder[0] != '\0') {
        if (HINSTANCE h = resources::LoadLibraryEx(std::string(languageFolder) + library, flags))
            return h;
    }
    return resources::LoadLibraryEx(moduleFolder + library, flags);
}

HINSTANCE CQoLocalResource::LoadLangResource(HINSTANCE hModule, LCID lcid) {
    char path[kQoMaxPath];
    const DWORD n = qoGetModuleFileName(hModule, path, sizeof path);
    if (n == 0 || n >= sizeof path) return nullptr;
    return LoadLangResource(path, lcid);
}

HINSTANCE CQoLocalResource::LoadLangResource(AFX_EXTENSION_MODULE& module, LCID lcid) {
    const HINSTANCE language = LoadLangResource(module.hModule, lcid);
    if (language != nullptr) module.hResource = language;
    return language;
}

void CQoLocalResource::SetLangResourceFolder(const char* folder) {
    if (folder == nullptr || *folder == '\0') {
        languageFolder[0] = '\0';
        return;
    }
    qoStrncpy(languageFolder, folder, sizeof languageFolder);  // at most 259 bytes
    const size_t n = std::strlen(languageFolder);
    if (n >= 1 && n <= sizeof languageFolder - 2) {
        CQoPathString withSeparator(languageFolder);
        withSeparator.FolderString();
        qoStrncpy(languageFolder, withSeparator, sizeof languageFolder);
    }
}

const char* CQoLocalResource::GetLangResourceFolder() {
    return languageFolder;
}

int qoLoadString(HINSTANCE hModule, unsigned id, CString& text) {
    // A text that may have been cut is loaded again into a larger buffer. The loader never
    // splits a double-byte character, so a cut text can end one byte short of the buffer.
    std::string buffer(256, '\0');
    int n = resources::LoadString(hModule, id, buffer.data(), static_cast<int>(buffer.size()));
    while (n >= static_cast<int>(buffer.size()) - 2) {
        buffer.resize(buffer.size() + 256);
        n = resources::LoadString(hModule, id, buffer.data(), static_cast<int>(buffer.size()));
    }
    buffer.resize(static_cast<size_t>(n));
    text = CString(std::move(buffer));
    return text.IsEmpty() ? 0 : 1;
}

namespace {

// The kernel's start: its extension module joins the class library's list, and its texts
// come from its language library when one exists.
struct KernelModule {
    AFX_EXTENSION_MODULE record;
    KernelModule() {
        if (resources::InitExtensionModule(record,
                                           reinterpret_cast<const void*>(&KernelExtensionModule)))
            CQoLocalResource::LoadLangResource(record, 0);
    }
};

KernelModule& Kernel() {
    static KernelModule kernel;
    return kernel;
}

[[maybe_unused]] const bool kernelStarted = (Kernel(), true);

}  // namespace

AFX_EXTENSION_MODULE& KernelExtensionModule() {
    return Kernel().record;
}
