#include "cad/convkernel/xmlzip/xml_document.h"

#include <algorithm>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "cad/convkernel/base/install_folders.h"
#include "cad/convkernel/base/text_file.h"
#include "cad/kernel/util/num_string.h"
#include "platform/files/files.h"
#include "platform/text/text.h"
#include "platform/xml/document.h"

// A position among the children of a node: the child, null after the last. A child stays
// where it is while other children come and go.
struct CZuXmlPosition {
    platform::xml::Node* parent;
    platform::xml::Node* child;
};

namespace {

using Tree = platform::xml::Node;

constexpr std::string_view kAttributes = platform::xml::kNamedAttributes;
constexpr std::string_view kComment = platform::xml::kNamedComment;
constexpr std::string_view kText = platform::xml::kNamedText;

Tree& Append(Tree& node, std::string_view name, std::string_view data = {}) {
    Tree& child = *node.AppendElement(name);
    if (!data.empty()) child.MutableValue() = data;
    return child;
}

// The first child of that name in document order, or null.
Tree* ChildNamed(const Tree& node, std::string_view name) {
    return node.FindChild(name);
}

const std::string& Data(const Tree& node) {
    static const std::string kEmpty;
    return node.NodeValue() ? *node.NodeValue() : kEmpty;
}

std::vector<std::string_view> Steps(const char* path) {
    std::vector<std::string_view> steps;
    std::string_view p(path != nullptr ? path : "");
    for (;;) {
        const std::size_t dot = p.find('.');
        steps.push_back(p.substr(0, dot));
        if (dot == std::string_view::npos) break;
        p.remove_prefix(dot + 1);
    }
    return steps;
}

// The node at the path below `node`, or null.
Tree* AtPath(Tree& node, const char* path) {
    Tree* at = &node;
    for (std::string_view step : Steps(path)) {
        at = ChildNamed(*at, step);
        if (at == nullptr) return nullptr;
    }
    return at;
}

// The node at the steps, every missing node made at the end of its parent.
Tree& ForceSteps(Tree& node, const std::vector<std::string_view>& steps, std::size_t count) {
    Tree* at = &node;
    for (std::size_t i = 0; i < count; ++i) {
        Tree* child = ChildNamed(*at, steps[i]);
        at = child != nullptr ? child : &Append(*at, steps[i]);
    }
    return *at;
}

Tree& ForcePath(Tree& node, const char* path) {
    const std::vector<std::string_view> steps = Steps(path);
    return ForceSteps(node, steps, steps.size());
}

// The node at the path below a node: the node itself for a null path.
Tree* Resolve(Tree* node, const char* path) {
    if (node == nullptr) return nullptr;
    return path == nullptr ? node : AtPath(*node, path);
}

std::string ReadWhole(const char* path, bool& ok) {
    std::string text;
    ok = ReadTextFile(path, text);
    return text;
}

}  // namespace

// ---- CZuXmlIterator ----

CZuXmlIterator::CZuXmlIterator(const CZuXmlPosition* it) {
    DebugAssert(it != nullptr, "CZuXmlIterator::CZuXmlIterator() pItがNULL");
    if (it != nullptr) m_pIt = new CZuXmlPosition(*it);
}

CZuXmlIterator::CZuXmlIterator(const CZuXmlIterator& other)
    : m_pIt(other.m_pIt != nullptr ? new CZuXmlPosition(*other.m_pIt) : nullptr) {}

CZuXmlIterator& CZuXmlIterator::operator=(const CZuXmlIterator& other) {
    if (this != &other) {
        delete m_pIt;
        m_pIt = other.m_pIt != nullptr ? new CZuXmlPosition(*other.m_pIt) : nullptr;
    }
    return *this;
}

CZuXmlIterator::~CZuXmlIterator() {
    delete m_pIt;
}

CString CZuXmlIterator::GetName() const {
    return m_pIt != nullptr && m_pIt->child != nullptr ? CString(m_pIt->child->NodeName().c_str()) : CString();
}

bool CZuXmlIterator::operator==(const CZuXmlIterator& other) const {
    if (m_pIt == nullptr || other.m_pIt == nullptr) return m_pIt == other.m_pIt;
    return m_pIt->child == other.m_pIt->child && (m_pIt->child != nullptr || m_pIt->parent == other.m_pIt->parent);
}

// ---- CZuXmlNode ----

CZuXmlNode& CZuXmlNode::operator=(const CZuXmlNode& other) {
    if (m_pNode != nullptr && other.m_pNode != nullptr && m_pNode != other.m_pNode) {
        m_pNode->ReplaceContent(*other.m_pNode);
    }
    return *this;
}

CZuXmlNode CZuXmlNode::GetNode(const char* name) const {
    Tree* child = m_pNode != nullptr ? ChildNamed(*m_pNode, name != nullptr ? name : "") : nullptr;
    // The original handed out a handle to a node it had just let go of.
    DebugAssert(child != nullptr, "CZuXmlNode::GetNode() でpPathが見つからない！！");
    return CZuXmlNode(child);
}

int CZuXmlNode::IsExistNode(const char* name) const {
    return m_pNode != nullptr && ChildNamed(*m_pNode, name != nullptr ? name : "") != nullptr ? 1 : 0;
}

void CZuXmlNode::ClearChild(const char* name) {
    if (m_pNode == nullptr) return;
    Tree* node = name == nullptr ? m_pNode : ChildNamed(*m_pNode, name);
    if (node == nullptr) return;
    node->MutableValue().clear();
    node->RemoveChildren();
}

CString CZuXmlNode::GetValue() const {
    return m_pNode != nullptr ? CString(Data(*m_pNode).c_str()) : CString();
}

int CZuXmlNode::GetIntValue() const {
    return std::atoi(GetValue());
}

int CZuXmlNode::GetInt() const {
    return CQoNumString(GetValue()).GetInt();
}

void CZuXmlNode::SetValue(const char* value) {
    if (m_pNode != nullptr) m_pNode->MutableValue() = value != nullptr ? value : "";
}

void CZuXmlNode::SetValue(const char* path, const char* value) {
    if (m_pNode != nullptr) ForcePath(*m_pNode, path).MutableValue() = value != nullptr ? value : "";
}

void CZuXmlNode::SetInt(int value) {
    SetValue(std::to_string(value).c_str());
}

CZuXmlNode CZuXmlNode::AddChildNode(const char* path) {
    if (m_pNode == nullptr) return CZuXmlNode();
    const std::vector<std::string_view> steps = Steps(path);
    Tree& parent = ForceSteps(*m_pNode, steps, steps.size() - 1);
    return CZuXmlNode(&Append(parent, steps.back()));
}

int CZuXmlNode::IsExistAttr(const char* name) const {
    CString value;
    return GetAttr(name, value);
}

int CZuXmlNode::GetAttr(const char* name, CString& value) const {
    if (m_pNode == nullptr) return 0;
    Tree* attributes = ChildNamed(*m_pNode, kAttributes);
    Tree* attribute = attributes != nullptr ? ChildNamed(*attributes, name != nullptr ? name : "") : nullptr;
    if (attribute == nullptr) return 0;
    value = Data(*attribute).c_str();
    return 1;
}

CString CZuXmlNode::GetAttr(const char* name) const {
    CString value;
    GetAttr(name, value);
    return value;
}

void CZuXmlNode::SetAttr(const char* name, const char* value) {
    if (m_pNode == nullptr) return;
    const std::string_view key = name != nullptr ? name : "";
    Tree* attributes = ChildNamed(*m_pNode, kAttributes);
    if (attributes == nullptr) attributes = &Append(*m_pNode, kAttributes);
    Tree* attribute = ChildNamed(*attributes, key);
    if (attribute == nullptr) attribute = &Append(*attributes, key);
    attribute->MutableValue() = value != nullptr ? value : "";
}

int CZuXmlNode::GetChildNodeCount(const char* path) const {
    const Tree* node = Resolve(m_pNode, path);
    return node != nullptr ? static_cast<int>(node->ChildNodes().size()) : -1;
}

int CZuXmlNode::IsExistChildNode(const char* path) const {
    return GetChildNodeCount(path) > 0 ? 1 : 0;
}

CZuXmlNode CZuXmlNode::GetChildNode(int index, const char* path) const {
    Tree* node = Resolve(m_pNode, path);
    DebugAssert(node != nullptr, "CZuXmlNode::GetChildNode() でpathがない！！");
    if (node == nullptr || index < 0 || static_cast<std::size_t>(index) >= node->ChildNodes().size()) return CZuXmlNode();
    return CZuXmlNode(node->ChildNodes()[static_cast<std::size_t>(index)]);
}

CZuXmlNode CZuXmlNode::GetChildNode(const CZuXmlIterator& it) const {
    return it.Get() != nullptr ? CZuXmlNode(it.Get()->child) : CZuXmlNode();
}

namespace {

// The first position (or the one after the last) of the node at the path; this node's,
// with the debug message, when the path does not exist.
CZuXmlIterator Position(Tree* self, const char* path, bool end, const char* message) {
    Tree* node = Resolve(self, path);
    if (node == nullptr && self != nullptr) {
        DebugAssert(0, message);
        node = self;
    }
    if (node == nullptr) return CZuXmlIterator();
    const CZuXmlPosition it{node, end || !node->HasChildNodes() ? nullptr : node->ChildNodes().front()};
    return CZuXmlIterator(&it);
}

}  // namespace

CZuXmlIterator CZuXmlNode::GetChildNodeHeadPosition(const char* path) const {
    return Position(m_pNode, path, false, "CZuXmlNode::GetChildNodeHeadPosition() pPathがない");
}

CZuXmlIterator CZuXmlNode::GetChildNodeEndPosition(const char* path) const {
    return Position(m_pNode, path, true, "CZuXmlNode::GetChildNodeEndPosition() pPathがない");
}

CZuXmlNode CZuXmlNode::GetChildNodeNext(CZuXmlIterator& it) const {
    if (it.Get() == nullptr || it.Get()->child == nullptr) return CZuXmlNode();
    CZuXmlNode child(it.Get()->child);
    const CZuXmlPosition next{it.Get()->parent, it.Get()->child->NextSibling()};
    it = CZuXmlIterator(&next);
    return child;
}

CZuXmlIterator CZuXmlNode::GetPrevPosition(const CZuXmlIterator& it) const {
    if (it.Get() == nullptr) return it;
    const CZuXmlPosition at = *it.Get();
    Tree* before = at.child != nullptr          ? at.child->PreviousSibling()
                   : at.parent->HasChildNodes() ? at.parent->ChildNodes().back()
                                                : nullptr;
    const CZuXmlPosition previous{at.parent, before};
    return CZuXmlIterator(&previous);
}

void CZuXmlNode::Erase(const CZuXmlIterator& it) {
    if (m_pNode != nullptr && it.Get() != nullptr) m_pNode->RemoveChild(it.Get()->child);
}

// ---- CZuXmlDocument ----

CZuXmlDocument::CZuXmlDocument() : m_pDocument(new platform::xml::Document) {
    m_pNode = m_pDocument->DocumentNode();
}

CZuXmlDocument::CZuXmlDocument(const CZuXmlDocument& other) : CZuXmlDocument() {
    m_pNode->ReplaceContent(*other.m_pNode);
}

CZuXmlDocument& CZuXmlDocument::operator=(const CZuXmlDocument& other) {
    CZuXmlNode::operator=(other);
    return *this;
}

CZuXmlDocument::~CZuXmlDocument() {
    delete m_pDocument;
}

CZuXmlDocument::EncodeMode CZuXmlDocument::GetEncodeMode(const char* path) const {
    if (path == nullptr || !platform::files::FileExists(path)) return EncodeMode_None;
    // The first line that names an encoding decides; the file is read no further.
    EncodeMode mode = EncodeMode_None;
    ForEachTextFileLine(path, [&](std::string_view line) {
        const std::string upper = platform::text::ToUpperAscii(line);
        const std::size_t at = upper.find("ENCODING");
        if (at == std::string::npos) return true;
        if (upper.find("UTF-8", at) != std::string::npos)
            mode = EncodeMode_UTF8;
        else if (upper.find("SHIFT_JIS", at) != std::string::npos)
            mode = EncodeMode_SJIS;
        else
            DebugAssert(0, "CZuXmlDocument::GetEncodeMode() エンコードが空！！");
        return false;
    });
    return mode;
}

namespace {

void ReportFailure(const char* what, const char* why) {
    CString message;
    message.Format("Failed to %s config xml : %s", what, why);
    DebugAssert(0, message);
}

// Runs the reading or writing; an error raised in it is passed to the assertion hook as
// "Failed to <what> config xml : <message>", and the result is 0.
template <class Work>
int Guarded(const char* what, Work work) {
    try {
        return work();
    } catch (const std::exception& e) {
        ReportFailure(what, e.what());
    } catch (...) {
        CString message;
        message.Format("Failed to %s config xml with unknown error", what);
        DebugAssert(0, message);
    }
    return 0;
}

// Parses the CP932 text; the tree is replaced only when the parse succeeds. `lost` tells
// whether a character reference named a character without a CP932 form.
int Parse(std::string_view text, platform::xml::Document& tree, bool& lost) {
    return Guarded("read", [&] {
        platform::xml::LoadOptions options;
        options.namedValues = true;
        platform::xml::Document read;
        if (!read.LoadFromText(text, options)) {
            const platform::xml::ParseError& error = read.LastError();
            throw std::runtime_error(error.line > 0 ? "line " + std::to_string(error.line) + ": " + error.reason
                                                    : error.reason);
        }
        lost = read.LostCharacters();
        tree.Swap(read);
        return 1;
    });
}

}  // namespace

int CZuXmlDocument::LoadSJisXml(const char* path) {
    bool ok = false;
    const std::string text = ReadWhole(path, ok);
    if (!ok) return 0;
    bool lost = false;
    const int read = Parse(text, *m_pDocument, lost);
    if (lost) {
        CString message;
        message.Format("CZuXmlDocument::LoadSJisXml() Shift_JISにない文字の参照を?に置き換えました：%s", path);
        DebugAssert(0, message);
    }
    return read;
}

int CZuXmlDocument::LoadUnicodeXml(const char* path) {
    bool ok = false;
    std::string text = ReadWhole(path, ok);
    if (!ok) return 0;
    if (text.compare(0, 3, "\xEF\xBB\xBF") == 0) text.erase(0, 3);  // a byte-order mark
    const platform::text::EncodeResult cp932 = platform::text::FromUtf8(text);
    bool lost = false;
    const int read = Parse(cp932.text, *m_pDocument, lost);
    if (cp932.usedDefault || lost) {
        // The original replaced such characters silently.
        CString message;
        message.Format("CZuXmlDocument::LoadUnicodeXml() Shift_JISにない文字を?に置き換えました：%s", path);
        DebugAssert(0, message);
    }
    return read;
}

int CZuXmlDocument::Read(const char* path, int mode) {
    if (mode == EncodeMode_UTF8) return LoadUnicodeXml(path);
    if (mode == EncodeMode_SJIS) return LoadSJisXml(path);
    return 0;
}

int CZuXmlDocument::LoadXml(const char* path, int mode) {
    if (path == nullptr || !platform::files::FileExists(path)) return 0;
    const EncodeMode declared = GetEncodeMode(path);
    // One reading: the original read the declared encoding and then `mode` again over it.
    if (mode != EncodeMode_UTF8 && mode != EncodeMode_SJIS) return Read(path, declared);
    if (Read(path, mode)) return 1;
    return declared != mode ? Read(path, declared) : 0;
}

int CZuXmlDocument::LoadXmlEncode(const char* path, int mode) {
    if (path == nullptr || !platform::files::FileExists(path)) return 0;
    return Read(path, mode);
}

namespace {

// Writes the tree in the kernel's XML layout with two-space indents and CR LF line ends
// on disk, straight into one buffer and converted piece by piece: a stream, copies of
// every encoded text and whole-file conversions took as long as packing the file.
// Converting pieces gives the same bytes as converting the whole text, since no byte
// written between pieces can be the trail byte of a pair.
class XmlWriter {
public:
    XmlWriter(std::string& out, bool utf8) : m_out(out), m_utf8(utf8) {}

    void Document(const Tree& tree, const char* encoding) {
        Lit("<?xml version=\"1.0\" encoding=\"");
        Lit(encoding);
        Lit("\"?>\r\n");
        Element({}, tree, -1);
        Lit({});
    }

private:
    // An element whose text and children all hold nothing is closed at once; one with
    // attributes alone too. Texts stand on lines of their own only beside elements.
    void Element(std::string_view key, const Tree& node, int indent) {
        bool hasElements = false;
        const std::string& data = Data(node);
        bool attrsOnly = data.empty();
        for (const Tree* child : node.ChildNodes()) {
            if (child->NodeName() == kAttributes) continue;
            attrsOnly = false;
            if (child->NodeName() != kText) {
                hasElements = true;
                break;
            }
        }
        if (data.empty() && !node.HasChildNodes()) {
            if (indent >= 0) {
                Indent(indent);
                Lit("<");
                Raw(key);
                Lit("/>\r\n");
            }
            return;
        }
        if (indent >= 0) {
            Indent(indent);
            Lit("<");
            Raw(key);
            if (const Tree* attributes = ChildNamed(node, kAttributes)) {
                for (const Tree* a : attributes->ChildNodes()) {
                    Lit(" ");
                    Raw(a->NodeName());
                    Lit("=\"");
                    Text(Data(*a));
                    Lit("\"");
                }
            }
            if (attrsOnly) {
                Lit("/>\r\n");
            } else {
                Lit(">");
                if (hasElements) Lit("\r\n");
            }
        }
        if (!data.empty()) TextLine(data, indent + 1, hasElements);
        for (const Tree* child : node.ChildNodes()) {
            const std::string& name = child->NodeName();
            if (name == kAttributes) continue;
            if (name == kComment) {
                Indent(indent + 1);
                Lit("<!--");
                Raw(Data(*child));
                Lit("-->\r\n");
            } else if (name == kText) {
                TextLine(Data(*child), indent + 1, hasElements);
            } else {
                Element(name, *child, indent + 1);
            }
        }
        if (indent >= 0 && !attrsOnly) {
            if (hasElements) Indent(indent);
            Lit("</");
            Raw(key);
            Lit(">\r\n");
        }
    }

    void Indent(int indent) {
        if (indent <= 0) return;
        Lit({});
        m_out.append(static_cast<std::size_t>(indent) * 2, ' ');
    }

    void TextLine(const std::string& s, int indent, bool ownLine) {
        if (ownLine) Indent(indent);
        Text(s);
        if (ownLine) Lit("\r\n");
    }

    // The text with the five entities; a text of spaces only keeps its first as "&#32;".
    void Text(const std::string& s) {
        if (s.empty()) return;
        if (s.find_first_not_of(' ') == std::string::npos) {
            Lit("&#32;");
            m_out.append(s.size() - 1, ' ');
            return;
        }
        std::size_t run = 0;
        for (std::size_t i = 0; i < s.size(); ++i) {
            const char* entity = nullptr;
            switch (s[i]) {
                case '<': entity = "&lt;"; break;
                case '>': entity = "&gt;"; break;
                case '&': entity = "&amp;"; break;
                case '"': entity = "&quot;"; break;
                case '\'': entity = "&apos;"; break;
                case '\n': entity = "\r\n"; break;
                default: continue;
            }
            Piece(std::string_view(s).substr(run, i - run));
            Lit(entity);
            run = i + 1;
        }
        Piece(std::string_view(s).substr(run));
    }

    // Names and comments as they stand, with CR before each LF.
    void Raw(std::string_view s) {
        for (std::size_t lf; (lf = s.find('\n')) != std::string_view::npos; s.remove_prefix(lf + 1)) {
            Piece(s.substr(0, lf));
            Lit("\r\n");
        }
        Piece(s);
    }

    // Text that no trail byte can follow. A lead byte held from the piece before stands
    // alone, as it would in the whole text.
    void Lit(std::string_view s) {
        if (m_pending != 0) {
            Convert(std::string_view(&m_pending, 1));
            m_pending = 0;
        }
        m_out.append(s);
    }

    // A piece of the tree's text. Two pieces can meet (an element's text and the texts
    // beside it), so a lead byte at a piece's end waits for the next piece's first byte.
    void Piece(std::string_view s) {
        if (s.empty()) return;
        if (!m_utf8) {
            m_out.append(s);
            return;
        }
        if (m_pending != 0) {
            const char pair[2] = {m_pending, s[0]};
            m_pending = 0;
            const bool paired = platform::text::IsTrailByte(static_cast<unsigned char>(s[0]));
            Convert(std::string_view(pair, paired ? 2 : 1));
            if (paired) s.remove_prefix(1);
        }
        std::size_t i = 0;
        while (i < s.size()) {
            const std::size_t length = platform::text::PairedCharLength(s, i);
            if (length == 1 && i + 1 == s.size() && platform::text::IsLeadByte(s[i])) {
                m_pending = s[i];
                s.remove_suffix(1);
                break;
            }
            i += length;
        }
        Convert(s);
    }

    void Convert(std::string_view s) {
        if (std::all_of(s.begin(), s.end(), [](char c) { return (c & 0x80) == 0; })) {
            m_out.append(s);
            return;
        }
        const std::size_t at = m_out.size();
        m_out.resize(at + s.size() * 3);  // half-width katakana: 1 byte to 3
        m_out.resize(platform::text::ToUtf8(s, m_out.data() + at) - m_out.data());
    }

    std::string& m_out;
    bool m_utf8;
    char m_pending = 0;
};

int WriteXml(const char* path, const Tree& tree, const char* encoding, bool utf8, bool durable = true) {
    return Guarded("write", [&] {
        std::string text;
        text.reserve(1 << 16);
        XmlWriter(text, utf8).Document(tree, encoding);
        // Written whole to a temporary file and renamed, so no partial file is left.
        platform::files::CopyOptions options;
        options.durable = durable;
        // A member in a private work folder: nobody else reads it, so it is written in place.
        options.inPlace = !durable;
        options.nameAsWritten = !durable;
        if (platform::files::WriteFileAtomic(path, text, 0666, options) != platform::files::FileError::Ok)
            throw std::runtime_error(std::string("cannot write ") + path);
        return 1;
    });
}

}  // namespace

int CZuXmlDocument::SaveUnicodeXml(const char* path, bool durable) {
    return WriteXml(path, *m_pNode, "UTF-8", true, durable);
}

int CZuXmlDocument::SaveWorkMember(const char* path) {
    m_workMember = true;
    const int saved = SaveXml(path, EncodeMode_UTF8);
    m_workMember = false;
    return saved;
}

int CZuXmlDocument::SaveXml(const char* path, int mode) {
    if (path == nullptr || *path == '\0') return 0;
    if (mode == EncodeMode_SJIS) return WriteXml(path, *m_pNode, "SHIFT_JIS", false);
    if (mode == EncodeMode_UTF8) return SaveUnicodeXml(path, !m_workMember);
    DebugAssert(0, "CZuXmlDocument::SaveXml() EncodeModeが不明！！");
    return 0;
}
