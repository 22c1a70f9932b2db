#include "cad/kernel/util/relative_path.h"

#include <cstring>
#include <string>
#include <vector>

#include "cad/kernel/util/path_string.h"
#include "cad/kernel/util/path_util.h"
#include "platform/text/text.h"

namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// The names of a folder part ("\a\b\" gives a, b); a leading separator gives no name.
std::vector<std::string> FolderNames(const char* folder) {
    std::vector<std::string> names;
    const std::string text(folder);
    std::string name;
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t next = platform::text::CharNext(text, i);
        if (next == i + 1 && IsSeparator(text[i])) {
            if (!name.empty()) names.push_back(name);
            name.clear();
        } else {
            name.append(text, i, next - i);
        }
        i = next;
    }
    if (!name.empty()) names.push_back(name);
    return names;
}

}  // namespace

CString qoMakeRelativePath(const char* path, const char* base) {
    const CString p(path != nullptr ? path : "");
    if (base == nullptr || *base == '\0') return p;
    CString rest;
    if (CQoPathString::GetIncPath(p, base, &rest) == 1) return rest;

    char pathDrive[3] = {}, pathDir[256] = {}, pathName[256] = {}, pathExt[256] = {};
    char baseDrive[3] = {}, baseDir[256] = {};
    qoSplitPath(p, pathDrive, pathDir, pathName, pathExt);
    CQoPathString folder(base);
    if (folder.IsFolderString() == 0) folder += "\\";
    qoSplitPath(folder, baseDrive, baseDir, nullptr, nullptr);
    if (platform::text::CompareIgnoreAsciiCase(pathDrive, baseDrive) != 0) return p;

    const char separator = std::strchr(pathDir, '/') != nullptr && std::strchr(pathDir, '\\') == nullptr ? '/' : '\\';
    std::vector<std::string> pathNames = FolderNames(pathDir);
    std::vector<std::string> baseNames = FolderNames(baseDir);
    std::size_t shared = 0;
    while (shared < baseNames.size()) {
        const std::string& name = shared < pathNames.size() ? pathNames[shared] : std::string();
        if (platform::text::CompareIgnoreAsciiCase(baseNames[shared], name) != 0) break;
        ++shared;
    }
    std::string out;
    for (std::size_t i = shared; i < baseNames.size(); ++i) out += std::string("..") + separator;
    for (std::size_t i = shared; i < pathNames.size(); ++i) out += pathNames[i] + separator;
    out += pathName;
    out += pathExt;
    return CString(out);
}
