// The files a figure refers to beside its own.
#include <cstdint>
#include <cstring>

#include "cad/kernel/dtb/extra_data.h"
#include "cad/kernel/figure/qo_fig.h"
#include "cad/kernel/util/local_resource.h"
#include "cad/kernel/util/path_string.h"
#include "cad/kernel/util/string_array.h"

namespace {

constexpr unsigned kLinkedImageText = 6011;    // "\nリンク画像"
constexpr unsigned kAttributeFileText = 6012;  // "\nSXF属性"

// The head of an image entry of the pictures' extra data "CQoPicture": the use count at
// byte 8 and the zero-terminated file name at byte 36 of its 296 bytes.
constexpr std::uint32_t kPictureHeadBytes = 296;
constexpr std::uint32_t kPictureUseCount = 8;
constexpr std::uint32_t kPictureFileName = 36;

// The image files the figure's pictures use, each made absolute against the figure's
// folder when it is stored relative.
void AddLinkedImages(const CQoFig& fig, const char* folder, CStringArray& files) {
    const CQoExtraDataCtrl* extras = fig.GetExtraDataCtrl();
    CQoExtraData* block = extras != nullptr ? extras->GetData("CQoPicture") : nullptr;
    CQoExtraDataVariable var;
    if (block == nullptr || var.Attach(block) == 0) return;
    const CString text = CQoLocalResource::ToString(KernelExtensionModule(), kLinkedImageText);
    auto pos = var.GetHeadPosition();
    while (pos != nullptr) {
        std::uint32_t length = 0;
        const auto* entry = static_cast<const std::uint8_t*>(var.GetNext(pos, &length));
        if (entry == nullptr || length < kPictureHeadBytes) continue;
        std::int32_t used = 0;
        std::memcpy(&used, entry + kPictureUseCount, sizeof used);
        const char* name = reinterpret_cast<const char*>(entry + kPictureFileName);
        const std::size_t size = strnlen(name, kPictureHeadBytes - kPictureFileName);
        // A clipboard or edited image ("?Clip::", "?Edit::") is no file.
        if (used <= 0 || size == 0 || size == kPictureHeadBytes - kPictureFileName || name[0] == '?') continue;
        CString path(name, static_cast<int>(size));
        CString full;
        if (CQoPathString::IncPath(path) != 0 && folder != nullptr && *folder != 0 &&
            CQoPathString::GetFullPath(path, folder, &full) != 0)
            path = full;
        files.Add(path + text);
    }
}

}  // namespace

int CQoFig::GetLinkedFiles(unsigned, CStringArray& files) const {
    CQoPathString path(m_strPathName);
    AddLinkedImages(*this, path.IsEmpty() ? "" : path.GetDir(1).GetString(), files);
    // An SXF drawing's attributes live in the file of the same name with ".SAF".
    const CString ext = path.GetExt();
    if (ext.CompareNoCase(".SFC") == 0 || ext.CompareNoCase(".P21") == 0) {
        CQoPathString attributes(path);
        attributes.SetExt(".SAF");
        if (attributes.IsFileExist() != 0)
            files.Add(attributes + CQoLocalResource::ToString(KernelExtensionModule(), kAttributeFileText));
    }
    return -1;
}
