// A zip document: several XML parts packed as one file in the kernel's zip container, one
// of them the info part ("Info.xml", root "ZuInfo") that carries the document's version.
// The derived document decides its parts. Loading unpacks into a work folder of its own
// (so loads may run at once) and fills the parts whose names the container holds;
// members of other names are ignored. Saving writes the info part and every part into a
// fresh work folder and packs exactly those files; the target is replaced only by a
// complete file.
#pragma once

#include <vector>

#include "cad/convkernel/xmlzip/zip_xml_document.h"

// The part's top-level element of that name (made when missing) with "version" and, when
// asked, "unit" = "mm"; its children stay.
void ZuCvSetPartRoot(CZuZipXmlDocument& part, const char* root, int version, bool unit);
// 1 when the top-level element of that name exists and the first one has a "version".
int ZuCvHasPartRoot(const CZuZipXmlDocument& part, const char* root);

class CZuInfoXmlDocument : public CZuZipXmlDocument {
public:
    CZuInfoXmlDocument() : CZuZipXmlDocument("Info.xml") {}
    // "ZuInfo" (made when missing) with "version" = GetInfoXmlVersion.
    void SetHeaderInfo() override;
    // 1 when "ZuInfo" exists and the root has a "version".
    int CheckHeaderInfo() override;
    // 1 when the stored major version is at most this program's.
    int IsReadVersion() override;
    // The version this document writes.
    virtual int GetInfoXmlVersion() const = 0;
};

// A part read as Shift-JIS bytes without detecting or converting anything: its content
// is ASCII numbers.
class CZuSJisXmlDocument : public CZuZipXmlDocument {
public:
    explicit CZuSJisXmlDocument(const CString& fileName) : CZuZipXmlDocument(fileName) {}
    using CZuZipXmlDocument::LoadXml;
    int LoadXml(const char* path) override;
};

class CZuZipDocument {
public:
    CZuZipDocument() = default;
    virtual ~CZuZipDocument();
    CZuZipDocument(const CZuZipDocument&) = delete;
    CZuZipDocument& operator=(const CZuZipDocument&) = delete;

    virtual CZuInfoXmlDocument* GetInfoXmlDocument() = 0;

    // 1 when the container was unpacked and every known member read; 0 for a missing
    // file, a container that cannot be unpacked (or names anything outside its folder)
    // or holds no file, or a part that cannot be read (parts read before it keep it).
    int LoadDocument(const char* path);
    // 1 when every part was written and packed into the target.
    int SaveDocument(const char* path);
    // The part of that file name (letter case aside), the info part last; null when none.
    CZuZipXmlDocument* GetXmlDocument(const char* name);

protected:
    void RemoveAll();
    // The parts in saving and searching order; the document owns them.
    std::vector<CZuZipXmlDocument*> m_parts;
};
