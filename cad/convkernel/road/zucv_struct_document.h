// The structure file (".kzf"): a zip document in one of two layouts, the horizontal one
// with "Struct.xml", "Alignment_H.xml" and "Alignment_V.xml", the vertical one with
// "VStruct.xml", both beside the info part. Every body part's root carries "version"
// and "unit" = "mm"; a part is read while its major version is not above the one this
// kernel writes (the alignment parts only major 100).
#pragma once

#include "cad/convkernel/road/zucv_zip_document.h"

class CZuStructInfoXmlDocument : public CZuInfoXmlDocument {
public:
    int GetInfoXmlVersion() const override { return 101000; }
    // 1 when the stored major version is not above 101 (-1, missing, counts as 0).
    int IsReadVersionStructInfo();
};

class CZuStructCustomZipXmlDocument : public CZuZipXmlDocument {
public:
    CZuStructCustomZipXmlDocument(const CString& fileName, const char* root, int version, int readMajor)
        : CZuZipXmlDocument(fileName), m_root(root), m_version(version), m_readMajor(readMajor) {}
    // The leading decimal digits of the root's "version" (0 without digits); -1 when the
    // root has none.
    int GetHeaderVersion() override;
    void SetHeaderInfo() override { ZuCvSetPartRoot(*this, m_root, m_version, true); }
    int CheckHeaderInfo() override { return ZuCvHasPartRoot(*this, m_root); }
    int IsReadVersion() override;

private:
    const char* m_root;
    int m_version;
    int m_readMajor;
};

class CZuStructXmlDocument : public CZuStructCustomZipXmlDocument {
public:
    CZuStructXmlDocument() : CZuStructCustomZipXmlDocument("Struct.xml", "ZuStructData", 101000, 101) {}
};

class CZuStructHAlignXmlDocument : public CZuStructCustomZipXmlDocument {
public:
    CZuStructHAlignXmlDocument()
        : CZuStructCustomZipXmlDocument("Alignment_H.xml", "ZuStructHorizontalAlignment", 100000, 100) {}
};

class CZuStructVAlignXmlDocument : public CZuStructCustomZipXmlDocument {
public:
    CZuStructVAlignXmlDocument()
        : CZuStructCustomZipXmlDocument("Alignment_V.xml", "ZuStructVerticalAlignment", 100000, 100) {}
};

class CZuStructCoordXmlDocumentV : public CZuStructCustomZipXmlDocument {
public:
    CZuStructCoordXmlDocumentV() : CZuStructCustomZipXmlDocument("VStruct.xml", "ZuVStructData", 101000, 101) {}
};

// The horizontal layout.
class CZuStructDocument : public CZuZipDocument {
public:
    CZuStructDocument();
    ~CZuStructDocument() override { RemoveAll(); }
    CZuInfoXmlDocument* GetInfoXmlDocument() override { return &m_info; }
    CZuStructInfoXmlDocument* GetStructInfoXml() { return &m_info; }
    CZuZipXmlDocument* GetStructXml() { return GetXmlDocument("Struct.xml"); }
    CZuZipXmlDocument* GetAlignmentHXml() { return GetXmlDocument("Alignment_H.xml"); }
    CZuZipXmlDocument* GetAlignmentVXml() { return GetXmlDocument("Alignment_V.xml"); }
    // The info part and the three body parts, all asked: 1 when all answer 1.
    int CheckHeaderInfo();
    int IsReadVersion();

private:
    CZuStructInfoXmlDocument m_info;
};

// The vertical layout.
class CZuStructDocumentV : public CZuZipDocument {
public:
    CZuStructDocumentV();
    ~CZuStructDocumentV() override { RemoveAll(); }
    CZuInfoXmlDocument* GetInfoXmlDocument() override { return &m_info; }
    CZuStructInfoXmlDocument* GetStructInfoXml() { return &m_info; }
    CZuZipXmlDocument* GetCoordXml() { return GetXmlDocument("VStruct.xml"); }
    int CheckHeaderInfo();
    int IsReadVersion();

private:
    CZuStructInfoXmlDocument m_info;
};
