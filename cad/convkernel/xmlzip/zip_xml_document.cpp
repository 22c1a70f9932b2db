/*
 * Joins the document's own file name to a folder given with or without its closing separator, and
 * loads or saves the XML there. Both refuse an empty name or null folder before touching the disk.
 */
#include "cad/convkernel/xmlzip/zip_xml_document.h"

#include "cad/convkernel/base/file_list.h"
#include "cad/kernel/util/num_string.h"
#include "platform/files/files.h"

CZuZipXmlDocument& CZuZipXmlDocument::operator=(const CZuZipXmlDocument& other) {
    CZuXmlDocument::operator=(other);
    // The name is copied too, so the target then saves to the source's file name.
    m_fileName = other.m_fileName;
    return *this;
}

int CZuZipXmlDocument::LoadDocument(const char* folder) {
    if (m_fileName.IsEmpty() || folder == nullptr) return 0;
    const CString path = ZuIncludeSeparator(folder) + m_fileName;
    if (!platform::files::FileExists(path.GetString())) return 0;
    return LoadXml(path);
}

int CZuZipXmlDocument::SaveDocument(const char* folder) {
    if (m_fileName.IsEmpty() || folder == nullptr) return 0;
    const CString where = ZuIncludeSeparator(folder);
    if (!platform::files::FolderExists(where.GetString())) return 0;
    return SaveWorkMember(where + m_fileName);
}

int CZuZipXmlDocument::GetHeaderVersion() {
    if (!IsExistChildNode()) return -1;
    // A missing root and a missing attribute both give -1.
    CString version;
    if (!GetRootNode().GetAttr("version", version)) return -1;
    return CQoNumString(version).GetInt();
}
