/*
 * Answers whether a structure file of either layout has the headers it should and versions this
 * kernel reads. Each document's constructor creates its body parts; the checks look them up by
 * file name and join their answers with the info part's. A file is loaded first, since the body
 * parts take their version from the loaded root.
 */
#include "cad/convkernel/road/zucv_struct_document.h"

#include <algorithm>
#include <limits>

#include "cad/convkernel/base/slope_math.h"

int CZuStructInfoXmlDocument::IsReadVersionStructInfo() {
    return MajorVersion(GetInfoXmlVersion()) >= MajorVersion(GetHeaderVersion()) ? 1 : 0;
}

int CZuStructCustomZipXmlDocument::GetHeaderVersion() {
    if (!IsExistChildNode()) return -1;
    CString version;
    if (!GetRootNode().GetAttr("version", version)) return -1;
    // Digits only: a blank or a sign before them is no version.
    long long number = 0;
    // The cap at each digit keeps the product within 64 bits however long the digits run, so a
    // huge version ends as the greatest int and counts as too new. "102000.5" stops at the point
    // and gives 102000.
    for (const char* p = version; *p >= '0' && *p <= '9'; ++p)
        number = std::min<long long>(number * 10 + (*p - '0'), std::numeric_limits<int>::max());
    return static_cast<int>(number);
}

int CZuStructCustomZipXmlDocument::IsReadVersion() { return MajorVersion(GetHeaderVersion()) <= m_readMajor ? 1 : 0; }

CZuStructDocument::CZuStructDocument() {
    // The getters find these parts by file name and the checks use the result without a test, so a
    // part dropped here breaks both checks.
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
