// The tree of an XML document or of named values: its nodes, the document that owns
// them, and its writing as XML (in CP932 or UTF-8). Its readings are libxml_parse.cpp
// (documents, over libxml2) and named_values.cpp (trees of named values).
#include "platform/xml/document.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/text/text.h"
#include "platform/xml/cp932_encoding.h"

namespace platform::xml {

// ---- Nodes ----

Node::Node(Key, Document* owner, xml::NodeType type, const std::string* name)
    : owner_(owner), type_(type), name_(name) {}

namespace {

void AppendText(const Node& node, std::string& out) {
    for (const Node* child : node.ChildNodes()) {
        switch (child->NodeType()) {
            case NodeType::Text:
            case NodeType::CData:
                out += *child->NodeValue();
                break;
            case NodeType::Element:
                AppendText(*child, out);
                break;
            default:
                break;
        }
    }
}

}  // namespace

std::string Node::Text() const {
    if (type_ == NodeType::Element || type_ == NodeType::Document) {
        std::string out;
        AppendText(*this, out);
        return out;
    }
    return value_.value_or(std::string());
}

bool Node::IsTextElement() const {
    return type_ == NodeType::Element && children_.size() == 1 &&
           (children_[0]->type_ == NodeType::Text || children_[0]->type_ == NodeType::CData);
}

Node* Node::NextSibling() const {
    if (!parent_) return nullptr;
    const auto& list = type_ == NodeType::Attribute ? parent_->attributes_ : parent_->children_;
    return index_ + 1 < list.size() ? list[index_ + 1] : nullptr;
}

Node* Node::PreviousSibling() const {
    if (!parent_ || index_ == 0) return nullptr;
    const auto& list = type_ == NodeType::Attribute ? parent_->attributes_ : parent_->children_;
    return list[index_ - 1];
}

Node* Node::FindChild(std::string_view name) const {
    for (Node* child : children_)
        if (*child->name_ == name) return child;
    return nullptr;
}

Node* Node::AttributeNode(std::string_view name) const {
    for (Node* attribute : attributes_)
        if (*attribute->name_ == name) return attribute;
    return nullptr;
}

const std::string* Node::GetAttribute(std::string_view name) const {
    const Node* attribute = AttributeNode(name);
    return attribute ? &*attribute->value_ : nullptr;
}

void Node::Append(Node* child) {
    child->parent_ = this;
    child->index_ = static_cast<std::uint32_t>(children_.size());
    children_.push_back(child);
}

void Node::AppendAttribute(Node* attribute) {
    attribute->parent_ = this;
    attribute->index_ = static_cast<std::uint32_t>(attributes_.size());
    attributes_.push_back(attribute);
}

Node* Node::AddChild(std::string_view name) {
    if (type_ == NodeType::Document) {
        if (owner_->DocumentElement()) return nullptr;
    } else if (type_ != NodeType::Element) {
        return nullptr;
    }
    Node* child = owner_->NewNode(NodeType::Element, name);
    Append(child);
    return child;
}

void Node::SetAttribute(std::string_view name, std::string_view value) {
    if (type_ != NodeType::Element) return;
    if (Node* attribute = AttributeNode(name)) {
        attribute->value_ = std::string(value);
        return;
    }
    Node* attribute = owner_->NewNode(NodeType::Attribute, name);
    attribute->value_ = std::string(value);
    AppendAttribute(attribute);
}

bool Node::RemoveAttribute(std::string_view name) {
    Node* attribute = AttributeNode(name);
    if (!attribute) return false;
    attributes_.erase(attributes_.begin() + static_cast<std::ptrdiff_t>(attribute->index_));
    for (std::size_t i = attribute->index_; i < attributes_.size(); ++i) attributes_[i]->index_ = i;
    attribute->parent_ = nullptr;
    return true;
}

Node* Node::AppendElement(std::string_view name) {
    Node* child = owner_->NewNode(NodeType::Element, name);
    Append(child);
    return child;
}

bool Node::RemoveChild(Node* child) {
    if (!child || child->parent_ != this || child->type_ == NodeType::Attribute) return false;
    children_.erase(children_.begin() + static_cast<std::ptrdiff_t>(child->index_));
    for (std::size_t i = child->index_; i < children_.size(); ++i)
        children_[i]->index_ = static_cast<std::uint32_t>(i);
    owner_->Release(child);
    return true;
}

void Node::DetachChildren() {
    for (Node* child : children_) child->parent_ = nullptr;
    children_.clear();
}

void Node::RemoveChildren() {
    for (Node* child : children_) owner_->Release(child);
    children_.clear();
}

void Node::ReplaceContent(const Node& from) {
    if (&from == this) return;
    // Copied first: `from` may lie below this node.
    std::vector<Node*> attributes, children;
    for (const Node* attribute : from.attributes_) attributes.push_back(owner_->CopyOf(*attribute));
    for (const Node* child : from.children_) children.push_back(owner_->CopyOf(*child));
    std::optional<std::string> value = from.value_;
    RemoveChildren();
    for (Node* attribute : attributes_) owner_->Release(attribute);
    attributes_.clear();
    value_ = std::move(value);
    for (Node* attribute : attributes) AppendAttribute(attribute);
    for (Node* child : children) Append(child);
}

void Node::SetText(std::string_view text) {
    if (type_ == NodeType::Document) return;
    if (type_ != NodeType::Element) {
        value_ = std::string(text);
        return;
    }
    // The old children stay in the document's storage, out of the tree.
    DetachChildren();
    if (text.empty()) return;
    Node* child = owner_->NewNode(NodeType::Text, "#text");
    child->value_ = std::string(text);
    Append(child);
}

// ---- Document ----

namespace {
const std::string kDocumentName = "#document";
}  // namespace

Document::Document() : rootNode_(Node::Key(), this, NodeType::Document, &kDocumentName) {
    Clear();
}
Document::~Document() = default;

const std::string* Document::Intern(std::string_view name) {
    auto it = names_.find(name);
    if (it != names_.end()) return it->second.get();
    auto copy = std::make_unique<const std::string>(name);
    const std::string* interned = copy.get();
    names_.emplace(std::string_view(*interned), std::move(copy));
    return interned;
}

Node* Document::NewNode(xml::NodeType type, std::string_view name) {
    return NewNode(type, Intern(name));
}

Node* Document::NewNode(xml::NodeType type, const std::string* name) {
    if (spare_.empty()) return &nodes_.emplace_back(Node::Key(), this, type, name);
    Node* node = spare_.back();
    spare_.pop_back();
    node->type_ = type;
    node->name_ = name;
    node->index_ = 0;
    node->value_.reset();
    node->parent_ = nullptr;
    return node;
}

void Document::Release(Node* node) {
    // Without recursion: the subtree may be as deep as callers made it.
    const std::size_t from = spare_.size();
    spare_.push_back(node);
    for (std::size_t i = from; i < spare_.size(); ++i) {
        Node* n = spare_[i];
        n->parent_ = nullptr;
        spare_.insert(spare_.end(), n->attributes_.begin(), n->attributes_.end());
        spare_.insert(spare_.end(), n->children_.begin(), n->children_.end());
        n->attributes_.clear();
        n->children_.clear();
        n->value_.reset();
        if (!originals_.empty()) originals_.erase(n);
        if (!nameOriginals_.empty()) nameOriginals_.erase(n);
    }
}

Node* Document::CopyOf(const Node& from) {
    Node* node = NewNode(from.type_, from.owner_ == this ? from.name_ : Intern(*from.name_));
    node->value_ = from.value_;
    for (const Node* attribute : from.attributes_) node->AppendAttribute(CopyOf(*attribute));
    for (const Node* child : from.children_) node->Append(CopyOf(*child));
    return node;
}

void Document::Swap(Document& other) {
    if (&other == this) return;
    nodes_.swap(other.nodes_);
    spare_.swap(other.spare_);
    names_.swap(other.names_);
    std::swap(error_, other.error_);
    std::swap(lostCharacters_, other.lostCharacters_);
    std::swap(keepsUndefinedCodes_, other.keepsUndefinedCodes_);
    originals_.swap(other.originals_);
    nameOriginals_.swap(other.nameOriginals_);
    std::swap(rootNode_.value_, other.rootNode_.value_);
    std::swap(rootNode_.children_, other.rootNode_.children_);
    for (Node& node : nodes_) node.owner_ = this;
    for (Node& node : other.nodes_) node.owner_ = &other;
    for (Node* child : rootNode_.children_) child->parent_ = &rootNode_;
    for (Node* child : other.rootNode_.children_) child->parent_ = &other.rootNode_;
}

void Document::Clear() {
    rootNode_.children_.clear();
    rootNode_.value_.reset();
    nodes_.clear();
    spare_.clear();
    names_.clear();
    originals_.clear();
    nameOriginals_.clear();
    lostCharacters_ = false;
    keepsUndefinedCodes_ = false;
}

const std::string* Document::OriginalOf(const Node& node) const {
    if (originals_.empty()) return nullptr;
    const auto it = originals_.find(&node);
    if (it == originals_.end() || !node.value_ || *node.value_ != it->second.loaded) return nullptr;
    return &it->second.utf8;
}

Node* Document::DocumentElement() const {
    for (Node* child : root_->children_)
        if (child->type_ == NodeType::Element) return child;
    return nullptr;
}


// ---- Saving ----

namespace {

// The markup characters are all below 0x40, where no trail byte lies, so a byte-wise
// scan never takes part of a double-byte character for them.
void WriteEscaped(std::string_view s, bool attribute, std::string& out) {
    for (char c : s) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            // A CR would come back as LF, and in an attribute tabs and LFs as blanks.
            case '\r':
                out += "&#13;";
                break;
            case '"':
                if (attribute)
                    out += "&quot;";
                else
                    out += c;
                break;
            case '\t':
                if (attribute)
                    out += "&#9;";
                else
                    out += c;
                break;
            case '\n':
                if (attribute)
                    out += "&#10;";
                else
                    out += c;
                break;
            default:
                out += c;
        }
    }
}

// Writes `s` with a blank between each `first` and a `second` right after it. Both are
// below 0x40, where no trail byte lies.
void WriteParted(std::string_view s, char first, char second, std::string& out) {
    for (std::size_t i = 0; i < s.size(); ++i) {
        out += s[i];
        if (s[i] == first && i + 1 < s.size() && s[i + 1] == second) out += ' ';
    }
}

// A CDATA section of CP932 text: "]]>" cannot stand inside one, so it is split over two.
void WriteSection(std::string_view value, std::string& out) {
    out += "<![CDATA[";
    std::size_t from = 0;
    for (std::size_t at; (at = value.find("]]>", from)) != std::string_view::npos;) {
        out.append(value, from, at + 2 - from);
        out += "]]><![CDATA[";
        from = at + 2;
    }
    out.append(value, from);
    out += "]]>";
}

bool IsNameStart(char32_t c) {
    return c == ':' || (c >= 'A' && c <= 'Z') || c == '_' || (c >= 'a' && c <= 'z') ||
           (c >= 0xC0 && c <= 0xD6) || (c >= 0xD8 && c <= 0xF6) || (c >= 0xF8 && c <= 0x2FF) ||
           (c >= 0x370 && c <= 0x37D) || (c >= 0x37F && c <= 0x1FFF) || (c >= 0x200C && c <= 0x200D) ||
           (c >= 0x2070 && c <= 0x218F) || (c >= 0x2C00 && c <= 0x2FEF) ||
           (c >= 0x3001 && c <= 0xD7FF) || (c >= 0xF900 && c <= 0xFDCF) ||
           (c >= 0xFDF0 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0xEFFFF);
}

bool IsNameChar(char32_t c) {
    return IsNameStart(c) || c == '-' || c == '.' || (c >= '0' && c <= '9') || c == 0xB7 ||
           (c >= 0x300 && c <= 0x36F) || (c >= 0x203F && c <= 0x2040);
}

// True for an XML name (the Name production of XML 1.0, fifth edition) written in CP932:
// a character without a CP932 form read as "?", which no name holds, and a byte that
// CP932 does not define reads as U+FFFD, which would not read back.
bool IsXmlName(std::string_view cp932) {
    if (cp932.empty()) return false;
    bool ascii = true;
    for (std::size_t i = 0; i < cp932.size() && ascii; ++i)
        ascii = static_cast<unsigned char>(cp932[i]) < 0x80;
    if (ascii) {
        if (!IsNameStart(static_cast<unsigned char>(cp932[0]))) return false;
        for (char c : cp932.substr(1))
            if (!IsNameChar(static_cast<unsigned char>(c))) return false;
        return true;
    }
    const std::u16string wide = text::ToUtf16(cp932);
    for (std::size_t i = 0; i < wide.size(); ++i) {
        char32_t c = wide[i];
        if (c == 0xFFFD) return false;
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < wide.size() && wide[i + 1] >= 0xDC00 &&
            wide[i + 1] <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (wide[++i] - 0xDC00);
        }
        if (!(i == 0 ? IsNameStart(c) : IsNameChar(c))) return false;
    }
    return true;
}

// The length of the UTF-8 character at utf8[i] and its code point; false for a byte
// that starts no well-formed character (libxml2 can pass such bytes on when it recovers
// a document), which then counts as one byte.
bool Utf8Char(std::string_view utf8, std::size_t i, std::size_t* length, char32_t* code) {
    const auto at = [&](std::size_t k) { return static_cast<unsigned char>(utf8[i + k]); };
    const unsigned char b = at(0);
    *length = 1;
    *code = b;
    if (b < 0x80) return true;
    std::size_t n = 0;
    unsigned char low = 0x80, high = 0xBF;
    if (b >= 0xC2 && b <= 0xDF) {
        n = 2;
    } else if (b >= 0xE0 && b <= 0xEF) {
        n = 3;
        if (b == 0xE0) low = 0xA0;
        if (b == 0xED) high = 0x9F;
    } else if (b >= 0xF0 && b <= 0xF4) {
        n = 4;
        if (b == 0xF0) low = 0x90;
        if (b == 0xF4) high = 0x8F;
    } else {
        return false;
    }
    if (i + n > utf8.size()) return false;
    char32_t c = b & (0x7F >> n);
    for (std::size_t k = 1; k < n; ++k) {
        const unsigned char t = at(k);
        if (t < (k == 1 ? low : 0x80) || t > (k == 1 ? high : 0xBF)) return false;
        c = (c << 6) | (t & 0x3F);
    }
    *length = n;
    *code = c;
    return true;
}

// Calls `mapped` with the CP932 of each run of characters that have a form and
// `unmapped` with the code point of each well-formed character that has none; bytes of
// no character stay in the runs, as the default character. The private-use character of
// an undefined code has its two bytes for a form, whatever document it came from: a
// Shift_JIS document reads them, and a reference to the character too, as that code.
template <class Mapped, class Unmapped>
void SplitOnUnmapped(std::string_view utf8, Mapped mapped, Unmapped unmapped) {
    std::size_t runStart = 0;
    for (std::size_t i = 0; i < utf8.size();) {
        std::size_t n = 1;
        char32_t code = 0;
        const bool wellFormed = Utf8Char(utf8, i, &n, &code);
        if (wellFormed && code >= 0x80 && UndefinedCodeOf(code) == 0 &&
            text::FromUtf8(utf8.substr(i, n)).usedDefault) {
            if (i > runStart) mapped(EncodeCp932(utf8.substr(runStart, i - runStart)).text);
            unmapped(code);
            runStart = i + n;
        }
        i += n;
    }
    if (utf8.size() > runStart) mapped(EncodeCp932(utf8.substr(runStart)).text);
}

void WriteReference(char32_t code, std::string& out) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "&#x%X;", static_cast<unsigned>(code));
    out += buffer;
}

}  // namespace

// Writes the tree; `ok` turns false at a name that is not an XML name. In CP932 (the
// Shift_JIS save) what a text or value lost at loading goes as character references; in
// UTF-8 every text, value and name that loading read stands as it was read.
struct TreeWriter {
    const Document& document;
    std::string& out;
    bool utf8 = false;
    bool ok = true;

    // Names are the document's own copies, each checked once.
    std::unordered_map<const std::string*, bool> checked{};

    // The node's name, checked (a name kept as read was one).
    void Name(const Node& node) {
        if (const std::string* original = OriginalName(node)) {
            out += *original;
            return;
        }
        const std::string& name = node.NodeName();
        auto [it, isNew] = checked.try_emplace(&name);
        if (isNew) it->second = IsXmlName(name);
        if (!it->second) ok = false;
        Put(name);
    }

    // The name as read, in a UTF-8 save of a name that lost a character.
    const std::string* OriginalName(const Node& node) const {
        if (!utf8 || document.nameOriginals_.empty()) return nullptr;
        const auto it = document.nameOriginals_.find(&node);
        return it == document.nameOriginals_.end() ? nullptr : &it->second;
    }

    // CP932 text of the document in the encoding of the save.
    void Put(std::string_view cp932) {
        if (utf8)
            out += DecodeCp932(cp932);
        else
            out += cp932;
    }

    // A text or attribute value, with what it lost at loading as character references.
    void Value(const Node& node, bool attribute) {
        const std::string* original = document.OriginalOf(node);
        if (utf8) {
            WriteEscaped(original ? *original : DecodeCp932(*node.NodeValue()), attribute, out);
            return;
        }
        if (!original) {
            WriteEscaped(*node.NodeValue(), attribute, out);
            return;
        }
        SplitOnUnmapped(
            *original, [&](const std::string& run) { WriteEscaped(run, attribute, out); },
            [&](char32_t code) { WriteReference(code, out); });
    }

    // A section cannot hold a reference: one that lost characters is closed before each
    // and opened again after it (a run without text opens none).
    void Section(const Node& node) {
        const std::string* original = document.OriginalOf(node);
        if (utf8) {
            WriteSection(original ? *original : DecodeCp932(*node.NodeValue()), out);
            return;
        }
        if (!original) {
            WriteSection(*node.NodeValue(), out);
            return;
        }
        SplitOnUnmapped(
            *original, [&](const std::string& run) { WriteSection(run, out); },
            [&](char32_t code) { WriteReference(code, out); });
    }

    // A comment or an instruction: what it lost at loading is "?" in CP932 and stands as
    // read in UTF-8.
    void Parted(const Node& node, const std::string& value, char first, char second) {
        if (!utf8) {
            WriteParted(value, first, second, out);
            return;
        }
        const std::string* original = document.OriginalOf(node);
        WriteParted(original ? *original : DecodeCp932(value), first, second, out);
    }

    void Write(const Node& node) {
        const std::string& value = node.NodeValue() ? *node.NodeValue() : node.NodeName();
        switch (node.NodeType()) {
            case NodeType::Element: {
                out += '<';
                Name(node);
                for (const Node* attribute : node.Attributes()) {
                    out += ' ';
                    Name(*attribute);
                    out += "=\"";
                    Value(*attribute, true);
                    out += '"';
                }
                if (!node.HasChildNodes()) {
                    out += "/>";
                    break;
                }
                out += '>';
                for (const Node* child : node.ChildNodes()) Write(*child);
                out += "</";
                if (const std::string* original = OriginalName(node))
                    out += *original;
                else
                    Put(node.NodeName());
                out += '>';
                break;
            }
            case NodeType::Text:
                Value(node, false);
                break;
            case NodeType::CData:
                Section(node);
                break;
            // A character without a CP932 form reads as "?", so "?>" can appear in an
            // instruction and "--" in a comment, where they would end it early or break
            // the file: a blank parts them.
            case NodeType::Comment:
                out += "<!--";
                Parted(node, value, '-', '-');
                if (!value.empty() && value.back() == '-') out += ' ';
                out += "-->";
                break;
            case NodeType::DocumentType:
                // A declaration that lost a character at loading ("<!ENTITY e?") is no XML
                // in CP932; in UTF-8 it stands as read.
                if (const std::string* original = document.OriginalOf(node)) {
                    if (utf8)
                        out += *original;
                    else
                        ok = false;
                    break;
                }
                Put(value);
                break;
            case NodeType::ProcessingInstruction:
                out += "<?";
                Name(node);
                if (!value.empty()) {
                    out += ' ';
                    Parted(node, value, '?', '>');
                }
                out += "?>";
                break;
            default:
                break;
        }
    }

    // The declaration, then each top-level node and a CR LF; empty when a name is no XML.
    std::string Save(const Node& root) {
        out = utf8 ? "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
                   : "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>\r\n";
        int elements = 0;
        for (const Node* child : root.ChildNodes())
            if (child->NodeType() == NodeType::Element && ++elements > 1) return {};
        for (const Node* child : root.ChildNodes()) {
            Write(*child);
            if (!ok) return {};
            out += "\r\n";
        }
        return std::move(out);
    }
};

std::string Document::SaveToText() const {
    std::string out;
    return TreeWriter{*this, out}.Save(*root_);
}

std::string Document::SaveToUtf8Text() const {
    std::string out;
    return TreeWriter{*this, out, true}.Save(*root_);
}

files::FileError Document::SaveToFile(std::string_view path) const {
    const std::string text = SaveToText();
    if (text.empty()) return files::FileError::InvalidParameter;
    return files::WriteFileAtomic(path, text);
}

}  // namespace platform::xml

