/*
 * Holds one XML tree for the process and moves it to and from zipped route files by way of a work
 * folder. To store a section, ZuCvRosenBeginSave first loads what the file already holds,
 * ZuCvRosenRoot and ZuCvRosenSection give the node to fill, and SaveArchive writes the whole tree.
 * The remembered path and stamp tell which file the tree matches, and LoadArchive relies on them
 * to skip unpacking. Whatever replaces or empties the tree must therefore keep them in step.
 */
#include "cad/convkernel/road/zucv_rosen_xml_document.h"

#include <sys/stat.h>

#include <cstdlib>

#include "cad/convkernel/base/file_list.h"
#include "cad/convkernel/base/install_folders.h"
#include "cad/convkernel/road/zucv_work_folder.h"
#include "cad/convkernel/xmlzip/zip_helper.h"
#include "platform/files/files.h"
#include "platform/mfc/list.h"

namespace {

CZuCvRosenXmlDocument* g_pRosenXmlDocument = nullptr;

constexpr char kMemberName[] = "Rosen.xml";

}  // namespace

CZuCvRosenXmlDocument* GetZuCvRosenXmlDocument() {
    if (g_pRosenXmlDocument == nullptr) g_pRosenXmlDocument = new CZuCvRosenXmlDocument;
    return g_pRosenXmlDocument;
}

CAutoDeleteRosenXmlDocument::~CAutoDeleteRosenXmlDocument() {
    delete g_pRosenXmlDocument;
    g_pRosenXmlDocument = nullptr;
}

void ZuCvUnloadRosenXmlDocument() { CAutoDeleteRosenXmlDocument guard; }

// Path and stamp go with the tree; if they stayed, LoadArchive would report the emptied tree as
// the content of the file.
void CZuCvRosenXmlDocument::Clear() {
    ClearChild(nullptr);
    m_sFilePath.Empty();
    m_stamp = FileStamp{};
}

// A size of -1 marks a file that could not be examined. The time is one number in nanoseconds: 5 s
// and 20 ns become 5000000020. The file number reveals a file that was replaced by another of
// equal size and time.
CZuCvRosenXmlDocument::FileStamp CZuCvRosenXmlDocument::StampOf(const char* path) {
    struct stat status{};
    if (path == nullptr || ::stat(platform::files::NativePath(path).c_str(), &status) != 0) return FileStamp{};
    return FileStamp{static_cast<long long>(status.st_size),
                     static_cast<long long>(status.st_mtim.tv_sec) * 1000000000LL + status.st_mtim.tv_nsec,
                     static_cast<unsigned long long>(status.st_ino)};
}

// To be called only when tree and file agree, that is after a complete read or write.
void CZuCvRosenXmlDocument::Remember(const char* path) {
    m_sFilePath = path;
    m_stamp = StampOf(path);
}

int CZuCvRosenXmlDocument::SaveArchive(const char* path) {
    if (path == nullptr || *path == '\0') return 0;
    // Forgotten before the first step that can fail, so that every early return below leaves no
    // remembered file and the next LoadArchive reads from disk.
    m_sFilePath.Empty();
    CZuCvWorkFolder folder;
    if (!folder.IsMade()) return 0;
    const CString member = folder.GetPath() + kMemberName;
    if (!SaveXml(member, EncodeMode_UTF8)) return 0;
    // The container is written under a temporary name beside the target and renamed
    // into place, so a failure leaves the old file as it was.
    if (!CZuZipHelper::Instance()->DoCompress(member, path)) return 0;
    Remember(path);
    return 1;
}

int CZuCvRosenXmlDocument::LoadArchive(const char* path, int reload) {
    if (path == nullptr) return 0;
    const bool remembered = !m_sFilePath.IsEmpty() && m_sFilePath.CompareNoCase(path) == 0;
    if (reload == 0 && remembered) return 1;
    if (!CQoPathString(path).IsFileExist()) return 0;
    // The size test keeps out the empty stamp: two failed examinations would otherwise compare as
    // equal.
    if (remembered && m_stamp.size >= 0 && StampOf(path) == m_stamp) return 1;
    CZuCvWorkFolder folder;
    if (!folder.IsMade()) return 0;
    CStringList files;
    if (!CZuZipHelper::Instance()->DoDecompress(path, &files, folder.GetPath()) || files.IsEmpty()) return 0;
    // Further members only raise the assertion; the first one is read all the same.
    if (files.GetCount() > 1)
        DebugAssert(0, "CZuCvRosenXmlDocument::LoadXml() 解凍した路線ファイルが1ファイルじゃない！！");
    // The tree is replaced only by a reading that completes.
    if (!LoadXml(files.GetHead())) return 0;
    Remember(path);
    return 1;
}

void CZuCvRosenXmlDocument::SetRosenVersion(CZuXmlNode& node) {
    CString version;
    version.Format("%d", kZuCvRosenVersion);
    node.SetAttr("version", version);
}

int CZuCvRosenXmlDocument::HasRosenVersion() const {
    if (!IsExistNode("ZuRosenData")) return 0;
    if (GetChildNodeCount() <= 0) return 0;
    const CZuXmlNode root = GetChildNode(0);
    return !root.IsNull() && root.IsExistAttr("version") ? 1 : 0;
}

// Text that does not start with a number gives 0 through atoi, so 0 and -1 are different answers.
int CZuCvRosenXmlDocument::GetHeaderVersion() const {
    if (GetChildNodeCount() <= 0) return -1;
    const CZuXmlNode root = GetChildNode(0);
    CString version;
    if (root.IsNull() || !root.GetAttr("version", version)) return -1;
    return std::atoi(version);
}

int CZuCvRosenXmlDocument::GetStationIDList(CDWordArray& ids) const {
    if (!IsExistNode("ZuRosenData")) return 0;
    const CZuXmlNode root = GetNode("ZuRosenData");
    if (!root.IsExistNode("StationData")) return 0;
    const CZuXmlNode stations = root.GetNode("StationData");
    // Emptied only now that both nodes have been found, which leaves the caller's list alone on
    // the returns above.
    ids.RemoveAll();
    CZuXmlIterator it = stations.GetChildNodeHeadPosition();
    const CZuXmlIterator end = stations.GetChildNodeEndPosition();
    while (it != end) {
        // This call also advances the iterator, so it belongs exactly once in each turn. Children
        // without an "id" are passed over, and the count can be smaller than the number of
        // children.
        const CZuXmlNode child = stations.GetChildNodeNext(it);
        CString id;
        if (child.GetAttr("id", id))
            ids.Add(static_cast<std::uint32_t>(std::strtol(id, nullptr, 10)));
    }
    return static_cast<int>(ids.GetSize());
}

// A root added here has no "version" yet; SetRosenVersion sets it.
CZuXmlNode ZuCvRosenRoot(CZuCvRosenXmlDocument& document) {
    if (document.IsExistNode("ZuRosenData")) return document.GetNode("ZuRosenData");
    return document.AddChildNode("ZuRosenData");
}

CZuXmlNode ZuCvRosenSection(CZuXmlNode& root, const char* name) {
    if (root.IsExistNode(name)) {
        root.ClearChild(name);
        return root.GetNode(name);
    }
    return root.AddChildNode(name);
}

int ZuCvRosenBeginSave(CZuCvRosenXmlDocument& document, const char* path, const char* source) {
    if (path == nullptr || *path == '\0') return 0;
    const CQoPathString target(path);
    if (!CZuFileTools::ForceDirectories(target.GetDir(1))) return 0;
    // A separate source lets the other sections come from one file while the result is saved to
    // another.
    const CQoPathString from(source != nullptr && *source != '\0' ? source : path);
    if (!from.IsFileExist()) {
        document.Clear();
        return 1;
    }
    // Reload 1 makes LoadArchive compare the file on disk with the stamp, so sections stored there
    // since the last read are taken in and not overwritten with older ones.
    return document.LoadArchive(from, 1);
}
