// The route XML document: one process-wide XML tree through which every class that
// stores a section of a route file (stations, alignments, cross sections, soil data)
// reads and writes it. A route file (".arf") is the kernel's zip container with the one
// member "Rosen.xml", written as UTF-8 with a declaration and two-space indents; its root
// "ZuRosenData" carries "version" = "101000" (format version times 1000).
//
// The document remembers the file it last read or wrote, so that repeated reads of the
// same file (reload 0) do not unpack it again. A failed save forgets the file, since the
// tree then no longer is its content.
#pragma once

#include <cstdint>

#include "cad/convkernel/xmlzip/xml_document.h"
#include "cad/kernel/util/path_string.h"
#include "platform/mfc/array.h"

class CZuCvRosenXmlDocument : public CZuXmlDocument {
public:
    CZuCvRosenXmlDocument() = default;
    ~CZuCvRosenXmlDocument() override = default;

    // Writes the whole tree as a route file; the target is replaced only by a complete
    // file. 1, and the path is remembered; else 0.
    virtual int SaveArchive(const char* path);
    // Reload 0 and the remembered path (letter case aside): 1 at once. Otherwise the
    // container is unpacked and its first member read; the tree is replaced only when
    // that succeeds (1, the path remembered). 0 for a missing file, a container that
    // holds no file or a member that is no XML. A reload of the remembered file that is
    // unchanged on disk since it was read or written (same size, time and file) keeps the
    // tree, which is its content.
    virtual int LoadArchive(const char* path, int reload);

    // Sets "version" = "101000" on the node.
    static void SetRosenVersion(CZuXmlNode& node);
    // 1 when a top-level "ZuRosenData" exists and the first top-level element has a
    // "version".
    int HasRosenVersion() const;
    // The first top-level element's "version" as an integer; -1 without one.
    int GetHeaderVersion() const;
    // Empties the list and appends the "id" of every station point of the file, in
    // order; without a station section the list is left as it is and 0 returned. The
    // list's count otherwise.
    int GetStationIDList(CDWordArray& ids) const;

    const CQoPathString& GetFilePath() const { return m_sFilePath; }
    // Empties the tree and forgets the file.
    void Clear();

private:
    // Size, modification time and file number of the remembered file.
    struct FileStamp {
        long long size = -1;
        long long mtimeNs = 0;
        unsigned long long inode = 0;
        bool operator==(const FileStamp&) const = default;
    };
    static FileStamp StampOf(const char* path);
    void Remember(const char* path);

    CQoPathString m_sFilePath;
    FileStamp m_stamp;
};

CZuCvRosenXmlDocument* GetZuCvRosenXmlDocument();

// Deletes the document when the library unloads.
class CAutoDeleteRosenXmlDocument {
public:
    virtual ~CAutoDeleteRosenXmlDocument();
};

// The format version every writer sets, and the first one this kernel does not read.
inline constexpr int kZuCvRosenVersion = 101000;
inline constexpr int kZuCvRosenFirstUnreadMajor = 102;

// Calls visit(name, child) for every child element of the node in document order
// (attributes, comments and text beside elements are not elements).
template <class Visit>
void ZuCvForEachChild(const CZuXmlNode& node, Visit visit) {
    CZuXmlIterator it = node.GetChildNodeHeadPosition();
    const CZuXmlIterator end = node.GetChildNodeEndPosition();
    while (it != end) {
        const CString name = it.GetName();
        const CZuXmlNode child = node.GetChildNodeNext(it);
        if (!name.IsEmpty() && name[0] == '<') continue;
        visit(name, child);
    }
}

// The root element of the document, made when missing.
CZuXmlNode ZuCvRosenRoot(CZuCvRosenXmlDocument& document);
// The child of that name emptied of its children, or added when missing.
CZuXmlNode ZuCvRosenSection(CZuXmlNode& root, const char* name);
// Prepares the document for the writer of one section of the route file at the path:
// the folder is made, the tree emptied, and an existing file read in so that its other
// sections stay. 0 when the path is empty, the folder cannot be made, or an existing file
// cannot be read (saving would lose its other sections).
int ZuCvRosenBeginSave(CZuCvRosenXmlDocument& document, const char* path, const char* source = nullptr);
