// A small XML document object model in place of the Windows XML document component,
// parsed by libxml2.
//
// Every text of the model (names, values, texts) is CP932 in std::string: the document's
// own encoding is decoded at loading and callers never see UTF-8. A document that
// declares "Shift_JIS" (also "shift-jis", "x-sjis", "cp932", "windows-31j", in any letter
// case) is decoded with the system's CP932 table, so 0x5C stays the backslash and the NEC
// and IBM extensions read; UTF-8 and UTF-16 documents load too. A double-byte code that
// CP932 leaves undefined (85 40) stays in the texts as its two bytes, and a saved document
// writes them back as they were.
//
// As the Windows component loads: no network, no external entities, no DTD loaded or
// validated (a DOCTYPE naming a missing DTD file loads fine), whitespace-only text nodes
// dropped unless the caller preserves whitespace. Saving writes the Shift_JIS declaration
// and CP932 bytes.
//
// Nodes belong to their document and live as long as it does; the document node stays
// the same node through every load. A document and its nodes are used from one thread at
// a time.
//
// The same tree also holds trees of named values (the converter kernel's documents, read
// by the load option namedValues and written by the kernel's own writer): elements with
// values of their own and any number of elements at the top, through AppendElement,
// MutableValue, RemoveChild, RemoveChildren and ReplaceContent. Such a tree is no XML
// document that SaveToText could write. The nodes those three take out of the tree go: the
// document makes its next nodes of them, so nothing may hold them any more.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/files/files.h"

namespace platform::xml {

// The node types of the document object model, with its numbers.
enum class NodeType : int {
    Element = 1,
    Attribute = 2,
    Text = 3,
    CData = 4,
    ProcessingInstruction = 7,
    Comment = 8,
    Document = 9,
    DocumentType = 10,
};

class Document;

// How deep elements may nest in any document read here: trees are copied, written and
// freed by recursion, so the depth is bounded far beyond any real document and far
// within the stack.
inline constexpr int kMaxDepth = 2048;

// In a tree of named values, the child that holds an element's attributes as its own
// children, a comment, and character data beside child elements (which only a writer
// makes: read, an element's character data is its value).
inline constexpr std::string_view kNamedAttributes = "<xmlattr>";
inline constexpr std::string_view kNamedComment = "<xmlcomment>";
inline constexpr std::string_view kNamedText = "<xmltext>";

class Node {
public:
    // Only a document makes nodes.
    class Key {
        friend class Document;
        Key() = default;
    };
    // name: the document's own copy (Document::Intern).
    Node(Key, Document* owner, xml::NodeType type, const std::string* name);

    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;

    xml::NodeType NodeType() const { return type_; }
    // The tag of an element, the name of an attribute, the target of a processing
    // instruction, the root name of a document type; "#text", "#cdata-section",
    // "#comment" and "#document" for the others.
    const std::string& NodeName() const { return *name_; }
    // The value of an attribute, text, CDATA section, comment or processing instruction;
    // for a document type its declaration as saved ("<!DOCTYPE photodata SYSTEM
    // "PHOTO05.DTD">"); null for an element and the document.
    const std::optional<std::string>& NodeValue() const { return value_; }
    // For an element or the document the texts and CDATA sections below it, joined in
    // document order; for any other node its value.
    std::string Text() const;

    // The child nodes in order (attributes are not children).
    std::span<Node* const> ChildNodes() const { return children_; }
    bool HasChildNodes() const { return !children_.empty(); }
    // The attributes of an element in document order; empty for other nodes.
    std::span<Node* const> Attributes() const { return attributes_; }

    // True for an element whose one child is a text or a CDATA section.
    bool IsTextElement() const;

    // The node above: the element of an attribute, the document for the document
    // element; null for the document and for a node not added to any.
    Node* ParentNode() const { return parent_; }
    Document* OwnerDocument() const { return owner_; }
    // The neighbours among the parent's children (among its attributes for an attribute).
    Node* NextSibling() const;
    Node* PreviousSibling() const;

    // The first child node named `name` (an element's tag, or "#text" and so on).
    Node* FindChild(std::string_view name) const;
    // The attribute named `name`, null when the node has none.
    Node* AttributeNode(std::string_view name) const;
    bool HasAttribute(std::string_view name) const { return AttributeNode(name) != nullptr; }
    // The value of the attribute, null when the node has none.
    const std::string* GetAttribute(std::string_view name) const;

    // Appends a new element to an element or to the document (whose one element it
    // becomes); null for other nodes and for a document that has its element already.
    Node* AddChild(std::string_view name);
    // Sets an element's attribute, adding it after the others when it is new.
    void SetAttribute(std::string_view name, std::string_view value);
    // Removes an element's attribute; false when it has none of that name. The node
    // stays in the document's keeping, detached.
    bool RemoveAttribute(std::string_view name);
    // An element's children become one text node (none for an empty text); any other
    // node but the document takes the text as its value.
    void SetText(std::string_view text);

    // For a tree of named values. Appends a new element to any node, however many it
    // holds already.
    Node* AppendElement(std::string_view name);
    // The value to change in place; an empty one is made for a node that has none (an
    // element so holds a value of its own).
    std::string& MutableValue() {
        if (!value_) value_.emplace();
        return *value_;
    }
    // Takes the child and all below it out of the tree, for good; false when it is no
    // child of this node.
    bool RemoveChild(Node* child);
    // Takes every child out of the tree, for good.
    void RemoveChildren();
    // This node's value, attributes and children become copies of `from`'s, which may
    // belong to another document or lie below this node.
    void ReplaceContent(const Node& from);

private:
    friend class Document;
    friend struct TreeBuilder;

    void Append(Node* child);
    void AppendAttribute(Node* attribute);
    // Takes the children out of the tree; they stay in the document's keeping as they are.
    void DetachChildren();

    // Laid out small: a document holds a node for every element, attribute and text.
    Document* owner_;
    xml::NodeType type_;
    std::uint32_t index_ = 0;  // position among the parent's children or attributes
    const std::string* name_;  // one copy per distinct name in the document
    std::optional<std::string> value_;
    Node* parent_ = nullptr;
    std::vector<Node*> children_;
    std::vector<Node*> attributes_;
};

struct LoadOptions {
    // Keep text nodes that hold only blanks, tabs and line ends.
    bool preserveWhiteSpace = false;
    // Build what can be built of a document that is not well-formed instead of failing.
    bool recover = false;
    // Accept texts and attribute values above 10,000,000 bytes (photos embedded as
    // Base64), which libxml2 refuses by default.
    bool largeTexts = false;
    // Called during the parse each time a child element of the document element has
    // ended, with the document element as read so far (its attributes and the children
    // up to that one). True ends the reading there: the load succeeds with the document
    // element as read (the nodes beside it are not kept), and the rest of the document is
    // not looked at. Not called in recover mode. The caller may take values out of what
    // it is handed (MutableValue), so that a large one is not held twice.
    std::function<bool(Node& element)> readSoFar{};
    // Read a text (LoadFromText; the other loads refuse it) as a tree of named values, by
    // the converter kernel's rules, in place of a document; the options above do not apply.
    // The text needs no declaration, and a byte-order mark and blanks before it are passed
    // over. Its top level may hold any number of elements, none included; elements nest at
    // most kMaxDepth deep. Every element is a child named after it, whose value is its
    // character data: the runs lose the blanks at their ends and have inner runs folded to
    // one blank, and the runs and CDATA sections of an element are joined. Attributes
    // (namespace declarations first) are the children of its kNamedAttributes child, with
    // their tabs and line ends kept; comments are kNamedComment children (one before the
    // document type stands at the top). Processing instructions and the document type are
    // passed over; a reference to an entity other than the five of XML stays in the text as
    // written, and no entity is ever expanded. Texts keep the text's bytes; a character
    // reference to a character without a CP932 form reads as "?" (LostCharacters).
    // Character data at the top level fails the load.
    bool namedValues = false;
};

// Why the last load failed; line and column are 1-based, 0 when unknown.
struct ParseError {
    std::string reason;  // CP932
    int line = 0;
    int column = 0;
};

class Document {
public:
    Document();
    ~Document();
    Document(const Document&) = delete;
    Document& operator=(const Document&) = delete;

    // Each load replaces the content. On failure the document is empty and LastError
    // tells why (a missing or unreadable file, a document that is not well-formed).
    // A file and memory hold a document in its own encoding; a text is CP932, whatever
    // its declaration says, as the component's own string load ignores the declaration.
    bool LoadFromFile(std::string_view path, const LoadOptions& options = {});
    bool LoadFromMemory(std::string_view bytes, const LoadOptions& options = {});
    bool LoadFromText(std::string_view cp932, const LoadOptions& options = {});
    // A document in its own encoding read piece by piece as the parser asks, so that it is
    // never held whole: `read` fills at most `length` bytes of the buffer and returns how
    // many, 0 at the end, -1 for an error (which fails the load). `size`, the document's
    // length, bounds the expansion of entities as a file's size does.
    bool LoadFromReader(const std::function<int(char* buffer, int length)>& read, std::size_t size,
                        const LoadOptions& options = {});
    const ParseError& LastError() const { return error_; }
    // True when the last load met a character that CP932 has no form for: it reads as
    // "?". A text, CDATA section or attribute value keeps such characters for saving
    // while it holds the value it was loaded with; a name cannot keep them.
    bool LostCharacters() const { return lostCharacters_; }

    // The document node: its children are the top-level comments, processing
    // instructions, the document type declaration and the document element.
    Node* DocumentNode() { return root_; }
    const Node* DocumentNode() const { return root_; }
    Node* DocumentElement() const;
    // Exchanges the content with the other document's; each keeps its document node.
    void Swap(Document& other);
    // Makes the document element; null when the document has one already.
    Node* AddChild(std::string_view name) { return root_->AddChild(name); }
    void Clear();

    // The document as saved: the declaration <?xml version="1.0" encoding="Shift_JIS"?>,
    // then each top-level node (the document type as it was read), each followed by CR
    // LF. Markup characters in texts and attribute values are escaped, and so are the line
    // ends and tabs that loading would not give back as they are; nothing is indented.
    // Characters without a CP932 form that a text or value kept from loading are written
    // as character references; the private-use character of an undefined code, from a
    // UTF-8 document too, as the code's two bytes, which read back as that character.
    // Empty when an element, attribute or instruction name is not an XML name (one that
    // lost a character at loading, or one a caller gave), or when the document type
    // declaration lost a character: such a document cannot be written as XML.
    std::string SaveToText() const;
    // The document as saved in UTF-8, with the declaration encoding="UTF-8": what loading
    // read (names, values, texts, comments, instructions and the document type
    // declaration) stands as it was read, characters without a CP932 form included, and
    // what callers set is its CP932 in UTF-8. For a document that SaveToText cannot write
    // because a name it loaded has no CP932 form; empty when a name a caller gave is not
    // an XML name.
    std::string SaveToUtf8Text() const;
    // Writes SaveToText to the file through a temporary file and a rename, so that a
    // failed save leaves the old file; InvalidParameter, the file untouched, when the
    // document cannot be written as XML.
    files::FileError SaveToFile(std::string_view path) const;

private:
    friend class Node;
    friend struct TreeBuilder;
    friend struct TreeWriter;

    Node* NewNode(xml::NodeType type, std::string_view name);
    Node* NewNode(xml::NodeType type, const std::string* name);
    // A copy of the node and all below it, made in this document and added nowhere.
    Node* CopyOf(const Node& from);
    // The node and all below it, out of the tree, become spare nodes for NewNode.
    void Release(Node* node);
    // The document's copy of a name, made on first use.
    const std::string* Intern(std::string_view name);
    // The CP932 text as a tree of named values (LoadOptions::namedValues).
    bool ParseNamedValues(std::string_view cp932);
    // cp932Text: the bytes are UTF-8 that DecodeCp932 made of a CP932 text.
    bool Parse(std::string_view bytes, const char* encoding, const LoadOptions& options,
               bool cp932Text);
    // The document as read piece by piece from source; size bounds entity expansion.
    bool Parse(int (*read)(void*, char*, int), void* source, std::size_t size,
               const char* encoding, const LoadOptions& options, bool cp932Text);

    // What a text, CDATA section or attribute value that lost characters at loading was:
    // the value as loaded and the document's own UTF-8.
    struct Original {
        std::string loaded;
        std::string utf8;
    };
    // The UTF-8 to save for the node: its original while it holds the loaded value.
    const std::string* OriginalOf(const Node& node) const;

    std::deque<Node> nodes_;  // every node of the document but its own; stable addresses
    std::vector<Node*> spare_;  // released nodes, made into new ones first
    std::unordered_map<std::string_view, std::unique_ptr<const std::string>> names_;
    Node rootNode_;
    Node* root_ = &rootNode_;
    ParseError error_;
    bool lostCharacters_ = false;
    // The document was decoded as CP932: its undefined double-byte codes are kept.
    bool keepsUndefinedCodes_ = false;
    std::unordered_map<const Node*, Original> originals_;
    // The names as read (UTF-8) of the nodes whose names lost a character at loading.
    std::unordered_map<const Node*, std::string> nameOriginals_;
};

}  // namespace platform::xml
