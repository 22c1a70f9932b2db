// CZuZipXmlDocument: an XML document that knows its own file name and is kept as one file
// inside a folder, so that several parts can be saved side by side into one folder and
// packed into one zip archive (CZuZipHelper), and read back from the folder the archive
// was unpacked into. Parts derive from it and fill in the header hooks.
#pragma once

#include "cad/convkernel/xmlzip/xml_document.h"

class CZuZipXmlDocument : public CZuXmlDocument {
public:
    explicit CZuZipXmlDocument(const CString& fileName) : m_fileName(fileName) {}
    CZuZipXmlDocument(const CZuZipXmlDocument& other) = default;
    CZuZipXmlDocument& operator=(const CZuZipXmlDocument& other);
    ~CZuZipXmlDocument() override = default;

    CString GetFileName() const { return m_fileName; }
    // The file of this document's name in the folder, read with the encoding its
    // declaration names (through the virtual LoadXml). 0 for an empty name or a missing
    // file.
    int LoadDocument(const char* folder);
    // Written as UTF-8 into the folder, a work folder that is packed next (not flushed to
    // the disk first). 0 for an empty name or a missing folder, nothing written then.
    int SaveDocument(const char* folder);

    // A part writes its root element and version here before it is saved.
    virtual void SetHeaderInfo() {}
    // A part answers 1 when the loaded tree has the root and header it expects.
    virtual int CheckHeaderInfo() { return 0; }
    // The root's "version" attribute by the kernel's number reader; -1 without one.
    virtual int GetHeaderVersion();
    // A part answers whether it can read the stored version.
    virtual int IsReadVersion() { return 1; }
    // The first child of the top node: the root element when no comment precedes it (a
    // null handle for an empty document).
    CZuXmlNode GetRootNode() const { return GetChildNode(0); }

private:
    CString m_fileName;
};
