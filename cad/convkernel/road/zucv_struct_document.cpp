#include "cad/convkernel/road/zucv_struct_document.h"

#include <cstdlib>

#include "cad/convkernel/base/slope_math.h"

int CZuStructInfoXmlDocument::IsReadVersionStructInfo() {
    return MajorVersion(GetInfoXmlVersion()) >= MajorVersion(GetHeaderVersion()) ? 1 : 0;
}

int CZuStructCustomZipXmlDocument::GetHeaderVersion() {
    if (!IsExistChildNode()) return -1;
    CString version;
    if (!GetRootNode().GetAttr("version", version)) return -1;
    return static_cast<int>(std::strtol(version, nullptr, 10));
}

int CZuStructCustomZipXmlDocument::IsReadVersion() { return MajorVersion(GetHeaderVersion()) <= m_readMajor ? 1 : 0; }

CZuStructDocument::CZuStructDocument() {
    m_parts.push_back(new CZuStructXmlDocument);
    m_parts.push_back(new CZuStructHAlignXmlDocument);
    m_parts.push_back(new CZuStructVAlignXmlDocument);
}

int CZuStructDocument::CheckHeaderInfo() {
    const int info = m_info.CheckHeaderInfo();
    const int horizontal = GetAlignmentHXml()->CheckHeaderInfo();
    const int vertical = GetAlignmentVXml()->CheckHeaderInfo();
    const int body = GetStructXml()->CheckHeaderInfo();
    return info && horizontal && vertical && body ? 1 : 0;
}

int CZuStructDocument::IsReadVersion() {
    const int info = m_info.IsReadVersionStructInfo();
    const int horizontal = GetAlignmentHXml()->IsReadVersion();
    const int vertical = GetAlignmentVXml()->IsReadVersion();
    const int body = GetStructXml()->IsReadVersion();
    return info && horizontal && vertical && body ? 1 : 0;
}

CZuStructDocumentV::CZuStructDocumentV() { m_parts.push_back(new CZuStructCoordXmlDocumentV); }

int CZuStructDocumentV::CheckHeaderInfo() {
    const int info = m_info.CheckHeaderInfo();
    const int coordinates = GetCoordXml()->CheckHeaderInfo();
    return info && coordinates ? 1 : 0;
}

int CZuStructDocumentV::IsReadVersion() {
    const int info = m_info.IsReadVersionStructInfo();
    const int coordinates = GetCoordXml()->IsReadVersion();
    return info && coordinates ? 1 : 0;
}
