/*
 * Moves a document's XML parts between memory and one zip container by way of a work folder on
 * disk. Loading unpacks the container there and hands each file to the part that GetXmlDocument
 * finds under its name; saving lets the info part and then the listed parts write their files
 * there and packs the folder. Neither path calls the header methods, so a caller sets the headers
 * before saving and checks header and version after loading.
 */
#include "cad/convkernel/road/zucv_zip_document.h"

#include "cad/convkernel/base/slope_math.h"
#include "cad/convkernel/road/zucv_work_folder.h"
#include "cad/convkernel/xmlzip/zip_helper.h"
#include "cad/kernel/util/path_string.h"
#include "platform/mfc/list.h"

void ZuCvSetPartRoot(CZuZipXmlDocument& part, const char* root, int version, bool unit) {
    // An existing root is reused, so a second call updates its attributes and adds no second
    // top-level element.
    CZuXmlNode node = part.IsExistNode(root) ? part.GetNode(root) : part.AddChildNode(root);
    CString text;
    text.Format("%d", version);
    node.SetAttr("version", text);
    if (unit) node.SetAttr("unit", "mm");
}

int ZuCvHasPartRoot(const CZuZipXmlDocument& part, const char* root) {
    if (!part.IsExistNode(root)) return 0;
    const CZuXmlNode first = part.GetRootNode();
    return !first.IsNull() && first.IsExistAttr("version") ? 1 : 0;
}

void CZuInfoXmlDocument::SetHeaderInfo() { ZuCvSetPartRoot(*this, "ZuInfo", GetInfoXmlVersion(), false); }

int CZuInfoXmlDocument::CheckHeaderInfo() { return ZuCvHasPartRoot(*this, "ZuInfo"); }

int CZuInfoXmlDocument::IsReadVersion() {
    // Only the major parts count: against a written 100001, a stored 100999 is readable and 101000
    // is not.
    return MajorVersion(GetHeaderVersion()) <= MajorVersion(GetInfoXmlVersion()) ? 1 : 0;
}

int CZuSJisXmlDocument::LoadXml(const char* path) { return LoadXmlEncode(path, EncodeMode_SJIS); }

CZuZipDocument::~CZuZipDocument() { RemoveAll(); }

void CZuZipDocument::RemoveAll() {
    // Leaves the list empty, so the destructor finds nothing to delete after an earlier call.
    while (!m_parts.empty()) {
        delete m_parts.back();
        m_parts.pop_back();
    }
}

CZuZipXmlDocument* CZuZipDocument::GetXmlDocument(const char* name) {
    if (name == nullptr) return nullptr;
    for (CZuZipXmlDocument* part : m_parts) {
        if (part->GetFileName().CompareNoCase(name) == 0) return part;
    }
    CZuInfoXmlDocument* info = GetInfoXmlDocument();
    if (info != nullptr && info->GetFileName().CompareNoCase(name) == 0) return info;
    return nullptr;
}

int CZuZipDocument::LoadDocument(const char* path) {
    if (path == nullptr || !CQoPathString(path).IsFileExist()) return 0;
    CZuCvWorkFolder folder;
    if (!folder.IsMade()) return 0;
    CStringList files;
    int result = CZuZipHelper::Instance()->DoDecompress(path, &files, folder.GetPath()) ? 1 : 0;
    // An unpacking that yields no file fails even when the helper reports success.
    if (files.IsEmpty()) result = 0;
    for (POSITION p = files.GetHeadPosition(); p != nullptr && result == 1;) {
        const CQoPathString file(files.GetNext(p));
        CZuZipXmlDocument* part = GetXmlDocument(file.GetFname(1));
        // A member that is no part of this document is not read.
        if (part == nullptr) continue;
        result = part->LoadXml(file) ? 1 : 0;
    }
    return result;
}

int CZuZipDocument::SaveDocument(const char* path) {
    if (path == nullptr || *path == '\0') return 0;
    CZuCvWorkFolder folder;
    if (!folder.IsMade()) return 0;
    int written = 1;
    if (CZuInfoXmlDocument* info = GetInfoXmlDocument()) written = info->SaveDocument(folder.GetPath()) ? written : 0;
    // Once a part fails the result stays 0, though the remaining parts are still written; the
    // target is not touched in that case.
    for (CZuZipXmlDocument* part : m_parts) written = part->SaveDocument(folder.GetPath()) ? written : 0;
    if (!written) return 0;
    // Written beside the target under a temporary name and renamed into place.
    return CZuZipHelper::Instance()->DoCompressFolder(folder.GetPath(), path) ? 1 : 0;
}
