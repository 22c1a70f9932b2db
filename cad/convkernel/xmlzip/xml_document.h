// XML documents of the converter kernel: CZuXmlDocument owns a tree and loads it from and
// saves it to a file in UTF-8 or Shift_JIS (read as CP932), CZuXmlNode is a handle to one
// node with path access to children, attributes and text, and CZuXmlIterator walks the
// children of a node. The tree is the platform's XML tree (platform/xml) holding named
// values, read by its load option of named values; the writer is this file's own.
//
// The tree always holds CP932 text. Every node has a text and an ordered list of named
// children (names may repeat). An element is a child named after it whose value is its
// text; its attributes are the children of its "<xmlattr>" child, comments are children
// named "<xmlcomment>", character data beside child elements "<xmltext>". A document's
// node is an unnamed top node whose children are the top-level elements.
//
// Paths are child names joined by ".", each step taking the first child of that name in
// document order; GetNode, IsExistNode and ClearChild take one name, matched whole. An
// attribute is "<xmlattr>.name". Names compare byte for byte.
//
// A handle that refers to nothing (IsNull) comes only from the failure paths below;
// every operation on it is harmless: it answers empty texts, 0, -1 or null handles.
// Handles stay valid while the document lives and their node is not erased.
#pragma once

#include "platform/mfc/mfc_string.h"

// The tree and the position of a child, kept out of this header.
namespace platform::xml {
class Document;
class Node;
}  // namespace platform::xml
struct CZuXmlPosition;

class CZuXmlIterator {
public:
    // A null position, as a handle that refers to nothing gives.
    CZuXmlIterator() = default;
    // A null position pointer gives a null position (and a debug assertion).
    explicit CZuXmlIterator(const CZuXmlPosition* it);
    CZuXmlIterator(const CZuXmlIterator& other);
    CZuXmlIterator& operator=(const CZuXmlIterator& other);
    virtual ~CZuXmlIterator();

    // The name of the child at the position; empty for a null position.
    CString GetName() const;
    bool operator==(const CZuXmlIterator& other) const;
    bool operator!=(const CZuXmlIterator& other) const { return !(*this == other); }

    const CZuXmlPosition* Get() const { return m_pIt; }

private:
    CZuXmlPosition* m_pIt = nullptr;
};

class CZuXmlNode {
public:
    explicit CZuXmlNode(platform::xml::Node* node = nullptr) : m_pNode(node) {}
    // Copying a handle gives another handle to the same node.
    CZuXmlNode(const CZuXmlNode& other) = default;
    // Assignment replaces this node's value and children by a copy of the other's.
    CZuXmlNode& operator=(const CZuXmlNode& other);

    bool IsNull() const { return m_pNode == nullptr; }

    // The first child of that name; a null handle and a debug assertion when none.
    CZuXmlNode GetNode(const char* name) const;
    int IsExistNode(const char* name) const;
    // Null: empties this node (text and all children, attributes included); a name: empties
    // the first child of that name.
    void ClearChild(const char* name);

    CString GetValue() const;
    // The text read by atoi (0 when it does not begin with a number).
    int GetIntValue() const;
    // The text read by the kernel's number reader.
    int GetInt() const;
    void SetValue(const char* value);
    // Sets the text of the node at the path, making every missing node (at the end).
    void SetValue(const char* path, const char* value);
    void SetInt(int value);
    // A new child with an empty text at the end of the path: missing nodes on the way are
    // made, and the last name always gets a new child.
    CZuXmlNode AddChildNode(const char* path);

    int IsExistAttr(const char* name) const;
    // 1 with the value; 0 with the string untouched when there is no such attribute.
    int GetAttr(const char* name, CString& value) const;
    CString GetAttr(const char* name) const;
    void SetAttr(const char* name, const char* value);

    // The children of this node (null path) or of the node at the path; -1 when the path
    // does not exist. Attributes count as a child.
    int GetChildNodeCount(const char* path = nullptr) const;
    int IsExistChildNode(const char* path = nullptr) const;
    // The child at the index of the node at the path (this node when null); a null
    // handle, with a debug assertion, when the path or the index does not exist.
    CZuXmlNode GetChildNode(int index, const char* path = nullptr) const;
    CZuXmlNode GetChildNode(const CZuXmlIterator& it) const;
    // The first child and the position after the last of the node at the path; this
    // node's (with a debug assertion) when the path does not exist.
    CZuXmlIterator GetChildNodeHeadPosition(const char* path = nullptr) const;
    CZuXmlIterator GetChildNodeEndPosition(const char* path = nullptr) const;
    // The child at the iterator, which moves on.
    CZuXmlNode GetChildNodeNext(CZuXmlIterator& it) const;
    // One position before (not valid at the first).
    CZuXmlIterator GetPrevPosition(const CZuXmlIterator& it) const;
    // Removes the child at the iterator with its subtree; the iterator must not be used
    // again.
    void Erase(const CZuXmlIterator& it);

protected:
    platform::xml::Node* m_pNode;
};

class CZuXmlDocument : public CZuXmlNode {
public:
    enum EncodeMode { EncodeMode_UTF8 = 0, EncodeMode_SJIS = 1, EncodeMode_None = 2 };

    CZuXmlDocument();
    CZuXmlDocument(const CZuXmlDocument& other);
    CZuXmlDocument& operator=(const CZuXmlDocument& other);
    virtual ~CZuXmlDocument();

    // Writes the tree with two-space indents, "<?xml version="1.0" encoding="..."?>" first
    // and CR LF line ends: mode 1 as CP932 with "SHIFT_JIS", mode 0 as UTF-8 (no
    // byte-order mark) with "UTF-8". The file is written to a temporary name and renamed
    // into place. 0 for an empty path, another mode or a failed write.
    virtual int SaveXml(const char* path, int mode);
    // SaveXml (path, 0) through the virtual slot, for a member of a work folder that is
    // packed right after: not flushed to the disk first, since the packed container is
    // what must last.
    int SaveWorkMember(const char* path);
    // Reads the file in the encoding of `mode` (0 UTF-8, 1 Shift_JIS), or of its
    // declaration for mode 2 (a file without one reads nothing); when the reading of
    // `mode` fails, the declared encoding is tried. The tree is replaced only by a
    // reading that completes; 1 when one did. The file must be well-formed XML, except
    // that the top level may hold any number of elements, none included, with elements
    // nested at most 2048 deep. Each run of character data loses the blanks at its ends
    // and has inner runs folded to one blank; an element's runs and CDATA sections are
    // joined into its text. Line ends and tabs of attribute values are kept. Processing
    // instructions and the document type are skipped; a reference to an entity it
    // declares stays as written. A UTF-8 character without a CP932 form, or a Shift_JIS
    // byte that is no character, becomes "?", and the loss is reported through the debug
    // assertion.
    virtual int LoadXml(const char* path, int mode);
    virtual int LoadXml(const char* path) { return LoadXml(path, EncodeMode_None); }
    // Only the reading that mode names (0 or 1); any other mode gives 0.
    int LoadXmlEncode(const char* path, int mode);

private:
    // The encoding the declaration names: 0 UTF-8, 1 Shift_JIS, 2 none or missing file.
    EncodeMode GetEncodeMode(const char* path) const;
    int LoadUnicodeXml(const char* path);
    int LoadSJisXml(const char* path);
    int SaveUnicodeXml(const char* path, bool durable = true);
    int Read(const char* path, int mode);

    platform::xml::Document* m_pDocument;
    // Set while SaveWorkMember runs: the UTF-8 writing then skips the flush.
    bool m_workMember = false;
};
