// The zipped SXF converters: ".sfz" and ".p2z" archives unpacked into a work folder under
// the kernel's temporary folder, named after the figure, and read there by the plain load.
#include <cstdio>
#include <cstring>
#include <string>

#include "cad/converters/sxf/conv/sxf_conv.h"
#include "cad/converters/sxf/conv/sxf_zip.h"
#include "cad/converters/sxf/procs/sxf_strings.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/figure/qo_fig.h"
#include "cad/kernel/util/local_resource.h"
#include "cad/kernel/util/path_string.h"
#include "cad/kernel/util/path_util.h"
#include "platform/files/files.h"
#include "platform/zip/zip_reader.h"

namespace files = platform::files;

namespace {

constexpr char kRootKey[] = "TmpRoot::";

// The file name of a path without folder and extension.
std::string TitleOf(const std::string& path) {
    const std::size_t cut = path.find_last_of("/\\");
    std::string name = cut == std::string::npos ? path : path.substr(cut + 1);
    const std::size_t dot = name.rfind('.');
    if (dot != std::string::npos) name.resize(dot);
    return name;
}

std::string LowerExtension(const std::string& name) {
    const std::size_t dot = name.rfind('.');
    std::string ext = dot == std::string::npos ? std::string() : name.substr(dot);
    for (char& c : ext)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return ext;
}

std::string FigureName(CQoFig* fig) {
    char name[16];
    std::snprintf(name, sizeof name, "Fig%08x", static_cast<unsigned>(fig->GetFigID().dwLowDateTime));
    return name;
}

}  // namespace

const char* CQoSfcConv::InnerExtension() const {
    const char* name = GetRuntimeClass()->m_lpszClassName;
    return std::strncmp(name, "CQoP21Conv", 10) == 0 || std::strncmp(name, "CQoP2zConv", 10) == 0 ? ".p21" : ".sfc";
}

int CQoSfzConv::IsZipOfKind(const char* path) const {
    if (path == nullptr) return 0;
    std::FILE* file = std::fopen(files::NativePath(path).c_str(), "rb");
    if (file == nullptr) return 0;
    unsigned char head[4] = {};
    const std::size_t n = std::fread(head, 1, sizeof head, file);
    std::fclose(file);
    if (n != 4 || std::memcmp(head, "PK\x03\x04", 4) != 0) return 0;
    platform::zip::ArchiveReader archive;
    if (archive.Open(path) != platform::zip::ZipError::Ok) return 0;
    const std::string inner = InnerExtension();
    for (const platform::zip::Entry& entry : archive.Entries())
        if (!entry.IsFolder() && LowerExtension(entry.name) == inner) return 1;
    return 0;
}

void CQoSfcConv::RemoveWorkFolders() {
    // Each archive's folder first, then the figures' roots that hold them; everything
    // below a folder goes with it.
    for (int pass = 0; pass < 2; ++pass)
        for (const auto& [key, folder] : m_mapWorkFolder) {
            const bool root = key.rfind("TmpRoot::Fig", 0) == 0;
            if (root != (pass == 1)) continue;
            if (files::FolderExists(folder)) CQoPathString(folder.c_str()).FolderDelete(1);
        }
    m_mapWorkFolder.clear();
}

int CQoSfcConv::ExpandZipToWorkFolder(CQoFig* fig, const char* path, CString* folder, CQoSyncUI* sync, int take) {
    if (fig == nullptr || path == nullptr) return 0;
    if (const auto it = m_mapWorkFolder.find(path); it != m_mapWorkFolder.end()) {
        if (folder != nullptr) *folder = it->second.c_str();
        return 1;
    }
    CExpandZip expand;
    if (expand.SetZipFile(path) == 0) return 0;
    const std::string figure = FigureName(fig);
    const std::string root = qoGetTempPath().str() + figure + "/";
    const std::string title = TitleOf(path);
    const std::string work = root + title + "/";
    // A folder left by an earlier run of the same figure starts empty.
    if (files::FolderExists(work)) CQoPathString(work.c_str()).FolderDelete(1);
    expand.ReadFileList();
    const int r = expand.Expand(work.c_str());
    if (r != 0 && sync != nullptr) sync->OutputLog(1, SavrelString(r == -2 ? 7012 : 7011));
    m_mapWorkFolder[path] = work;
    if (folder != nullptr) *folder = work.c_str();
    const std::string rootKey = kRootKey + figure;
    if (m_mapWorkFolder.count(rootKey) == 0) m_mapWorkFolder[rootKey] = root;
    if (take == 0) return 1;

    const std::string inner = InnerExtension();
    const std::string expected = work + title + inner;
    // The drawing is whole once it lies there: a damaged image or other entry has been
    // logged, and the drawing still loads.
    if (files::FileExists(expected)) return 1;
    const UTY_S_FILEINFO* drawing = nullptr;
    for (const UTY_S_FILEINFO& info : expand.m_arrFileInfo)
        if (LowerExtension(info.fileName).find(inner) != std::string::npos) {
            drawing = &info;
            break;
        }
    if (drawing == nullptr) return 0;
    const std::string found = work + drawing->fileName;
    const std::string foundTitle = TitleOf(drawing->fileName);
    if (foundTitle != title) {
        files::MoveFile(found, expected, false);
        const std::string saf = work + foundTitle + ".SAF";
        if (files::FileExists(saf)) files::MoveFile(saf, work + title + ".SAF", false);
    }
    return r == 0 ? 1 : 0;
}

int CQoSfzConv::CheckLibrary() {
    // The zip functions are part of the library, as the SXF engine is.
    return CQoSfcConv::CheckLibrary();
}

int CQoSfzConv::IsLoadEnable(const char* path, int pass) const {
    auto* self = const_cast<CQoSfzConv*>(this);
    if (m_strLibPath.IsEmpty() && self->CheckLibrary() == 0) return 0;
    if ((GetBaseAttr() & 1) != 0) return 0;
    if (path == nullptr) return 1;
    // By content an archive must be one and hold a drawing of this kind: a plain SXF
    // file is not taken for one.
    if (pass != 0) return IsZipOfKind(path);
    return LowerExtension(path) == static_cast<const char*>(m_strExt) ? 1 : 0;
}

int CQoSfzConv::DoLoad(const char* path, CQoFig* fig, CQoSyncUI* sync, LoadMode mode) {
    CQoLocalResource resource(this);
    if (path == nullptr || fig == nullptr || fig->GetDtbCtrl() == nullptr) return 0;
    if (fig->GetDtbCtrl()->FindName("STANDARD DTB") < 0) return 0;
    if (m_strLibPath.IsEmpty() && CheckLibrary() == 0) return 0;
    RemoveWorkFolders();
    CString work;
    if (ExpandZipToWorkFolder(fig, path, &work, sync, 1) == 0) {
        RemoveWorkFolders();
        return 0;
    }
    const CString inner = work + TitleOf(path).c_str() + InnerExtension();
    m_strTargetPath = path;
    const int result = CQoSfcConv::DoLoad(inner, fig, sync, mode);
    RemoveWorkFolders();
    return result;
}
