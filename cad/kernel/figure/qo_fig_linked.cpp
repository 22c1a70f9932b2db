// The files a figure refers to beside its own.
#include "cad/kernel/figure/qo_fig.h"
#include "cad/kernel/util/local_resource.h"
#include "cad/kernel/util/path_string.h"
#include "cad/kernel/util/string_array.h"

namespace {

constexpr unsigned kAttributeFileText = 6012;  // "\nSXF属性"

}  // namespace

int CQoFig::GetLinkedFiles(unsigned, CStringArray& files) const {
    // An SXF drawing's attributes live in the file of the same name with ".SAF".
    CQoPathString path(m_strPathName);
    const CString ext = path.GetExt();
    if (ext.CompareNoCase(".SFC") == 0 || ext.CompareNoCase(".P21") == 0) {
        CQoPathString attributes(path);
        attributes.SetExt(".SAF");
        if (attributes.IsFileExist() != 0)
            files.Add(attributes + CQoLocalResource::ToString(KernelExtensionModule(), kAttributeFileText));
    }
    return -1;
}
