// Loading converter plug-ins: CQoFigManager::LoadConverter.
//
// A plug-in is one of our shared libraries (lib<Name>.so, the form of <Name>.dll here)
// built as the kernel is (CQoPathString::CheckMFCEnviron answers 0), whose version note
// carries "QoConverterVersion" with the kernel's major and minor version. Its static
// converter objects register while it loads. The libraries it needs may lie in the
// sub-folder "DLL" beside it: our libraries find them through their run path
// ($ORIGIN/DLL), so the process's search path is left alone.
#include <algorithm>
#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include "cad/kernel/figure/qo_converter.h"
#include "cad/kernel/figure/qo_fig_manager.h"
#include "cad/kernel/util/file_find.h"
#include "cad/kernel/util/file_version_info.h"
#include "cad/kernel/util/local_resource.h"
#include "cad/kernel/util/path_string.h"
#include "platform/files/files.h"
#include "platform/text/text.h"
#include "platform/win/dynlib/dynlib.h"
#include "platform/win/resources/modules.h"

namespace resources = platform::win::resources;

namespace {

using Version = std::array<int, 4>;

// "%d , %d , %d , %d": four numbers with commas and any blanks between.
bool ParseVersion(const char* text, Version* out) {
    if (text == nullptr) return false;
    Version v{};
    char rest = 0;
    if (std::sscanf(text, " %d , %d , %d , %d %c", &v[0], &v[1], &v[2], &v[3], &rest) != 4)
        return false;
    *out = v;
    return true;
}

// 6,2,0,0 gives 6.2; 6,2,1,0 gives 6.21; 6,0,0,3 gives 6.00.3.
CString VersionText(const Version& v) {
    CString text;
    text.Format("%d", v[0]);
    if (v[1] != 0 || v[2] != 0 || v[3] != 0) text.AppendFormat(".%d", v[1]);
    if (v[2] != 0 || v[3] != 0) text.AppendFormat("%d", v[2]);
    if (v[3] != 0) text.AppendFormat(".%d", v[3]);
    return text;
}

CString VersionText(const CString& written) {
    Version v{};
    return ParseVersion(written, &v) ? VersionText(v) : written;
}

// The report line of a refused plug-in.
CString RefusedLine(const CQoFileVersionInfo& info, const char* path, const CString& version) {
    CString productName;
    CString productVersion;
    info.GetValue("ProductName", 0, productName);
    info.GetValue("ProductVersion", 0, productVersion);
    if (productName.IsEmpty()) return CString(path) + "\n";
    CString line = productName;
    if (productName.GetLength() < 35) line += CString(' ', 35 - productName.GetLength());
    if (!productVersion.IsEmpty())
        line += "\t Ver " + VersionText(productVersion) + " - " + VersionText(version);
    return line + "\n";
}

// The kernel's own major and minor file version.
bool KernelVersion(int* major, int* minor) {
    const std::string path = resources::ModuleFilePath(resources::CallingModule());
    CQoFileVersionInfo info(path.c_str());
    resources::VS_FIXEDFILEINFO fixed{};
    if (info.GetFixedInfo(&fixed) == 0) return false;
    *major = static_cast<int>(fixed.dwFileVersionMS >> 16);
    *minor = static_cast<int>(fixed.dwFileVersionMS & 0xFFFF);
    return true;
}

// A plug-in file: a shared library whose name (and deliverable name) does not begin
// with '#'.
bool IsPluginName(const CString& fileName) {
    const std::string& name = fileName.str();
    if (name.empty() || name[0] == '#') return false;
    if (name.size() < 4 ||
        platform::text::CompareIgnoreAsciiCase(std::string_view(name).substr(name.size() - 3),
                                               ".so") != 0)
        return false;
    if (name.size() > 3 && platform::text::CompareIgnoreAsciiCase(name.substr(0, 3), "lib") == 0 &&
        name[3] == '#')
        return false;
    return true;
}

int CompareTypes(CQoConverter* a, CQoConverter* b) {
    const char* ta = a->GetFileTypeString();
    const char* tb = b->GetFileTypeString();
    return platform::text::CompareIgnoreAsciiCase(ta != nullptr ? ta : "", tb != nullptr ? tb : "");
}

using AddResourceChainFunc = void (*)(resources::ModuleHandle);

}  // namespace

int CQoFigManager::LoadConverter(const char* folder, int recursive, CString* report) {
    const resources::ModuleHandle kernel = resources::CallingModule();
    for (CQoConverter* c : m_aConverters)
        if (c != nullptr && c->GetInstance() == nullptr) c->SetInstance(kernel);

    // A plug-in that needs a library loaded only later in the first pass loads in the
    // second; plug-ins already in the process are skipped then.
    const int added = LoadConverterSub(folder, recursive, report) +
                      LoadConverterSub(folder, recursive, report);

    std::vector<CQoConverter*> keep;
    for (CQoConverter* c : m_aConverters)
        if (c != nullptr && c->Initialize() != 0) keep.push_back(c);
    m_aConverters = keep;

    // An exchange sort by type text, as converters with equal texts are never exchanged.
    for (std::size_t i = 0; i < m_aConverters.size(); ++i)
        for (std::size_t j = i + 1; j < m_aConverters.size(); ++j)
            if (CompareTypes(m_aConverters[i], m_aConverters[j]) > 0)
                std::swap(m_aConverters[i], m_aConverters[j]);

    InitConvItemCtrl();
    return added;
}

int CQoFigManager::LoadConverterSub(const char* folder, int recursive, CString* report) {
    if (folder == nullptr || *folder == '\0') return 0;
    CQoPathString base(folder);
    const char last = base.str().back();
    if (last != '/' && last != '\\') base += "/";
    if (base.IsFolderExist() == 0) return 0;

    int major = 0;
    int minor = 0;
    const bool haveKernel = KernelVersion(&major, &minor);
    const int before = static_cast<int>(m_aConverters.size());

    std::vector<CString> subFolders;
    CFileFind find;
    for (int more = find.FindFile(base + "*.*"); more;) {
        more = find.FindNextFile();
        if (find.IsDots() || find.IsHidden()) continue;
        if (find.IsDirectory()) {
            subFolders.push_back(find.GetFilePath());
            continue;
        }
        const CString path = find.GetFilePath();
        if (!IsPluginName(find.GetFileName())) continue;
        if (CQoPathString::CheckMFCEnviron(path) != 0) continue;
        CQoFileVersionInfo info(path);
        CString written;
        if (info.GetValue("QoConverterVersion", 0, written) == 0) continue;

        Version version{};
        if (!haveKernel || !ParseVersion(written, &version) || version[0] != major ||
            version[1] != minor) {
            if (report != nullptr) *report += RefusedLine(info, path, written);
            continue;
        }
        if (platform::win::dynlib::IsLibraryLoaded(find.GetFileName().str())) continue;

        const std::size_t tail = m_aConverters.size();
        resources::ModuleHandle module =
            resources::LoadLibraryEx(path.str(), resources::LOAD_WITH_ALTERED_SEARCH_PATH);
        if (module == nullptr) continue;
        resources::ModuleHandle language = CQoLocalResource::LoadLangResource(path, 0);
        if (void* entry = platform::win::dynlib::GetProcAddress(resources::NativeHandle(module),
                                                                "AddResourceChain")) {
            const auto chain = reinterpret_cast<AddResourceChainFunc>(entry);
            platform::win::dynlib::CallOutside([&] { chain(language); });
        }
        for (std::size_t i = tail; i < m_aConverters.size(); ++i) {
            CQoConverter* c = m_aConverters[i];
            if (c == nullptr) continue;
            if (c->GetInstance() == nullptr) c->SetInstance(module);
            if (c->GetLanguageHandle() == nullptr) c->SetResourceHandle(language);
        }
    }
    find.Close();

    if (recursive != 0)
        for (const CString& sub : subFolders) LoadConverterSub(sub, 1, report);
    return static_cast<int>(m_aConverters.size()) - before;
}
