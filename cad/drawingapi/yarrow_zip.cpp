// Packing and unpacking zip archives through the converter kernel's zip object, after the
// paths are checked.
#include "cad/convkernel/xmlzip/zip_helper.h"
#include "cad/drawingapi/gcdll.h"
#include "cad/drawingapi/yarrow_export.h"
#include "platform/files/files.h"

using namespace yarrow;

YARROW_EXPORT int32_t GCDLL_DoCompress(const char16_t* source, const char16_t* archive) {
    return Run<int32_t>(0, [&] {
        const std::string from = NarrowPath(source);
        const std::string to = NarrowPath(archive);
        if (from.empty() || to.empty()) return 0;
        if (!platform::files::FileExists(from) && !platform::files::FolderExists(from)) return 0;
        if (!FolderOfPathExists(to)) return 0;
        return CZuZipHelper::Instance()->DoCompressEx(from.c_str(), to.c_str());
    });
}

YARROW_EXPORT int32_t GCDLL_DoCompressFolder(const char16_t* folder, const char16_t* archive) {
    return Run<int32_t>(0, [&] {
        const std::string from = NarrowPath(folder);
        const std::string to = NarrowPath(archive);
        if (from.empty() || to.empty() || !platform::files::FolderExists(from) || !FolderOfPathExists(to)) return 0;
        return CZuZipHelper::Instance()->DoCompressFolderEx(from.c_str(), to.c_str());
    });
}

YARROW_EXPORT int32_t GCDLL_DoDecompress(const char16_t* archive, const char16_t* folder) {
    return Run<int32_t>(0, [&] {
        const std::string from = NarrowPath(archive);
        const std::string to = NarrowPath(folder);
        if (to.empty() || !platform::files::FolderExists(to)) return 0;
        if (from.empty() || !platform::files::FileExists(from)) return 0;
        return CZuZipHelper::Instance()->DoDecompress(from.c_str(), nullptr, to.c_str());
    });
}
