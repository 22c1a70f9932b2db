/*
 * Finds or appends an entry's kind in one process-wide vector, so an index is simply the kind's
 * position there and the way back is a subscript.
 */
#include "desktop/inspector/model/system_icons.h"

#include <vector>

#include "desktop/common/files/file_search.h"
#include "desktop/common/files/file_tools.h"
#include "platform/vcl/rtl/file_names.h"

namespace {

std::vector<std::string>& IconKinds() {
    static std::vector<std::string> kinds;
    return kinds;
}

}  // namespace

int GetSystemSmallIconIndex(const std::string& Path) {
    const bool folder = DirectoryExistsEx(Path);
    if (!folder && !FileExistsEx(Path)) return -1;
    const std::string extension = folder ? std::string() : vcl::ExtractFileExt(Path);
    // A folder "A", then "b.txt", then "C.TXT" give the kinds "\", ".TXT" and ".TXT", so the
    // indexes 0, 1 and 1.
    const std::string kind = folder              ? std::string(1, '\\')
                             : extension.empty() ? std::string(1, '.')
                                                 : UpperCaseAsciiMB(extension);
    std::vector<std::string>& kinds = IconKinds();
    for (std::size_t i = 0; i < kinds.size(); ++i) {
        if (kinds[i] == kind) return static_cast<int>(i);
    }
    // Kinds are only appended: removing or sorting them would change what the indexes already
    // handed out mean.
    kinds.push_back(kind);
    return static_cast<int>(kinds.size()) - 1;
}

std::string GetSystemIconKind(int Index) {
    const std::vector<std::string>& kinds = IconKinds();
    if (Index < 0 || Index >= static_cast<int>(kinds.size())) return {};
    return kinds[Index];
}
