#include "cad/convkernel/xmlzip/xml_document.h"

#include <algorithm>
#include <boost/property_tree/ptree.hpp>
#include <boost/property_tree/xml_parser.hpp>
#include <cstdlib>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "cad/convkernel/base/install_folders.h"
#include "cad/convkernel/base/text_file.h"
#include "cad/kernel/util/num_string.h"
#include "platform/files/files.h"
#include "platform/text/text.h"

namespace pt = boost::property_tree;

struct CDummyBoostPropertyIterator {
    pt::ptree::iterator it;
};

namespace {

pt::ptree* Tree(CDummyBoostPropertyTree* node) {
    return reinterpret_cast<pt::ptree*>(node);
}
CDummyBoostPropertyTree* Handle(pt::ptree* node) {
    return reinterpret_cast<CDummyBoostPropertyTree*>(node);
}

const char kAttributes[] = "<xmlattr>";

// The first child of that name in document order.
pt::ptree::iterator FirstChild(pt::ptree& node, std::string_view name) {
    for (auto it = node.begin(); it != node.end(); ++it)
        if (it->first == name) return it;
    return node.end();
}

pt::ptree* ChildNamed(pt::ptree& node, std::string_view name) {
    auto it = FirstChild(node, name);
    return it == node.end() ? nullptr : &it->second;
}

std::vector<std::string> Steps(const char* path) {
    std::vector<std::string> steps;
    const std::string p(path != nullptr ? path : "");
    std::size_t start = 0;
    for (;;) {
        const std::size_t dot = p.find('.', start);
        steps.push_back(p.substr(start, dot == std::string::npos ? std::string::npos : dot - start));
        if (dot == std::string::npos) break;
        start = dot + 1;
    }
    return steps;
}

// The node at the path below `node`, or null.
pt::ptree* AtPath(pt::ptree& node, const char* path) {
    pt::ptree* at = &node;
    for (const std::string& step : Steps(path)) {
        at = ChildNamed(*at, step);
        if (at == nullptr) return nullptr;
    }
    return at;
}

// The node at the path, every missing node made at the end of its parent.
pt::ptree& ForcePath(pt::ptree& node, const char* path) {
    pt::ptree* at = &node;
    for (const std::string& step : Steps(path)) {
        pt::ptree* child = ChildNamed(*at, step);
        at = child != nullptr ? child : &at->push_back({step, pt::ptree()})->second;
    }
    return *at;
}

// The folder part of a path with a node: the node itself for a null path.
pt::ptree* Resolve(CDummyBoostPropertyTree* node, const char* path) {
    if (node == nullptr) return nullptr;
    return path == nullptr ? Tree(node) : AtPath(*Tree(node), path);
}

std::string ReadWhole(const char* path, bool& ok) {
    std::vector<std::string> lines;
    ok = ReadTextFileLines(path, lines);
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return text;
}

}  // namespace

// ---- CZuXmlIterator ----

CZuXmlIterator::CZuXmlIterator(const CDummyBoostPropertyIterator* it) {
    DebugAssert(it != nullptr, "CZuXmlIterator::CZuXmlIterator() pItがNULL");
    if (it != nullptr) m_pIt = new CDummyBoostPropertyIterator(*it);
}

CZuXmlIterator::CZuXmlIterator(const CZuXmlIterator& other)
    : m_pIt(other.m_pIt != nullptr ? new CDummyBoostPropertyIterator(*other.m_pIt) : nullptr) {}

CZuXmlIterator& CZuXmlIterator::operator=(const CZuXmlIterator& other) {
    if (this != &other) {
        delete m_pIt;
        m_pIt = other.m_pIt != nullptr ? new CDummyBoostPropertyIterator(*other.m_pIt) : nullptr;
    }
    return *this;
}

CZuXmlIterator::~CZuXmlIterator() {
    delete m_pIt;
}

CString CZuXmlIterator::GetName() const {
    return m_pIt != nullptr ? CString(m_pIt->it->first.c_str()) : CString();
}

bool CZuXmlIterator::operator==(const CZuXmlIterator& other) const {
    if (m_pIt == nullptr || other.m_pIt == nullptr) return m_pIt == other.m_pIt;
    return m_pIt->it == other.m_pIt->it;
}

// ---- CZuXmlNode ----

CZuXmlNode& CZuXmlNode::operator=(const CZuXmlNode& other) {
    if (m_pNode != nullptr && other.m_pNode != nullptr && m_pNode != other.m_pNode) {
        const pt::ptree copy = *Tree(other.m_pNode);
        *Tree(m_pNode) = copy;
    }
    return *this;
}

CZuXmlNode CZuXmlNode::GetNode(const char* name) const {
    pt::ptree* child = m_pNode != nullptr ? ChildNamed(*Tree(m_pNode), name != nullptr ? name : "") : nullptr;
    // The original handed out a handle to a node it had just let go of.
    DebugAssert(child != nullptr, "CZuXmlNode::GetNode() でpPathが見つからない！！");
    return CZuXmlNode(Handle(child));
}

int CZuXmlNode::IsExistNode(const char* name) const {
    return m_pNode != nullptr && ChildNamed(*Tree(m_pNode), name != nullptr ? name : "") != nullptr ? 1 : 0;
}

void CZuXmlNode::ClearChild(const char* name) {
    if (m_pNode == nullptr) return;
    if (name == nullptr) {
        Tree(m_pNode)->clear();
    } else if (pt::ptree* child = ChildNamed(*Tree(m_pNode), name)) {
        child->clear();
    }
}

CString CZuXmlNode::GetValue() const {
    return m_pNode != nullptr ? CString(Tree(m_pNode)->data().c_str()) : CString();
}

int CZuXmlNode::GetIntValue() const {
    return std::atoi(GetValue());
}

int CZuXmlNode::GetInt() const {
    return CQoNumString(GetValue()).GetInt();
}

void CZuXmlNode::SetValue(const char* value) {
    if (m_pNode != nullptr) Tree(m_pNode)->data() = value != nullptr ? value : "";
}

void CZuXmlNode::SetValue(const char* path, const char* value) {
    if (m_pNode != nullptr) ForcePath(*Tree(m_pNode), path).data() = value != nullptr ? value : "";
}

void CZuXmlNode::SetInt(int value) {
    SetValue(std::to_string(value).c_str());
}

CZuXmlNode CZuXmlNode::AddChildNode(const char* path) {
    if (m_pNode == nullptr) return CZuXmlNode();
    std::vector<std::string> steps = Steps(path);
    const std::string last = steps.back();
    steps.pop_back();
    pt::ptree* at = Tree(m_pNode);
    for (const std::string& step : steps) {
        pt::ptree* child = ChildNamed(*at, step);
        at = child != nullptr ? child : &at->push_back({step, pt::ptree()})->second;
    }
    return CZuXmlNode(Handle(&at->push_back({last, pt::ptree()})->second));
}

int CZuXmlNode::IsExistAttr(const char* name) const {
    CString value;
    return GetAttr(name, value);
}

int CZuXmlNode::GetAttr(const char* name, CString& value) const {
    if (m_pNode == nullptr) return 0;
    pt::ptree* attributes = ChildNamed(*Tree(m_pNode), kAttributes);
    pt::ptree* attribute = attributes != nullptr ? ChildNamed(*attributes, name != nullptr ? name : "") : nullptr;
    if (attribute == nullptr) return 0;
    value = attribute->data().c_str();
    return 1;
}

CString CZuXmlNode::GetAttr(const char* name) const {
    CString value;
    GetAttr(name, value);
    return value;
}

void CZuXmlNode::SetAttr(const char* name, const char* value) {
    if (m_pNode == nullptr) return;
    pt::ptree& attributes = ForcePath(*Tree(m_pNode), kAttributes);
    pt::ptree* attribute = ChildNamed(attributes, name != nullptr ? name : "");
    if (attribute == nullptr) attribute = &attributes.push_back({name != nullptr ? name : "", pt::ptree()})->second;
    attribute->data() = value != nullptr ? value : "";
}

int CZuXmlNode::GetChildNodeCount(const char* path) const {
    const pt::ptree* node = Resolve(m_pNode, path);
    return node != nullptr ? static_cast<int>(node->size()) : -1;
}

int CZuXmlNode::IsExistChildNode(const char* path) const {
    return GetChildNodeCount(path) > 0 ? 1 : 0;
}

CZuXmlNode CZuXmlNode::GetChildNode(int index, const char* path) const {
    pt::ptree* node = Resolve(m_pNode, path);
    DebugAssert(node != nullptr, "CZuXmlNode::GetChildNode() でpathがない！！");
    if (node == nullptr || index < 0 || static_cast<std::size_t>(index) >= node->size()) return CZuXmlNode();
    auto it = node->begin();
    std::advance(it, index);
    return CZuXmlNode(Handle(&it->second));
}

CZuXmlNode CZuXmlNode::GetChildNode(const CZuXmlIterator& it) const {
    return it.Get() != nullptr ? CZuXmlNode(Handle(&it.Get()->it->second)) : CZuXmlNode();
}

namespace {

// The first position (or the one after the last) of the node at the path; this node's,
// with the debug message, when the path does not exist.
CZuXmlIterator Position(CDummyBoostPropertyTree* self, const char* path, bool end, const char* message) {
    pt::ptree* node = Resolve(self, path);
    if (node == nullptr && self != nullptr) {
        DebugAssert(0, message);
        node = Tree(self);
    }
    if (node == nullptr) return CZuXmlIterator();
    const CDummyBoostPropertyIterator it{end ? node->end() : node->begin()};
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
    if (it.Get() == nullptr) return CZuXmlNode();
    CZuXmlNode child(Handle(&it.Get()->it->second));
    CDummyBoostPropertyIterator next{std::next(it.Get()->it)};
    it = CZuXmlIterator(&next);
    return child;
}

CZuXmlIterator CZuXmlNode::GetPrevPosition(const CZuXmlIterator& it) const {
    if (it.Get() == nullptr) return it;
    const CDummyBoostPropertyIterator previous{std::prev(it.Get()->it)};
    return CZuXmlIterator(&previous);
}

void CZuXmlNode::Erase(const CZuXmlIterator& it) {
    if (m_pNode != nullptr && it.Get() != nullptr) Tree(m_pNode)->erase(it.Get()->it);
}

// ---- CZuXmlDocument ----

CZuXmlDocument::CZuXmlDocument() : CZuXmlNode(Handle(new pt::ptree)) {}

CZuXmlDocument::CZuXmlDocument(const CZuXmlDocument& other)
    : CZuXmlNode(Handle(new pt::ptree(*Tree(other.m_pNode)))) {}

CZuXmlDocument& CZuXmlDocument::operator=(const CZuXmlDocument& other) {
    CZuXmlNode::operator=(other);
    return *this;
}

CZuXmlDocument::~CZuXmlDocument() {
    delete Tree(m_pNode);
}

CZuXmlDocument::EncodeMode CZuXmlDocument::GetEncodeMode(const char* path) const {
    std::vector<std::string> lines;
    if (path == nullptr || !platform::files::FileExists(path) || !ReadTextFileLines(path, lines))
        return EncodeMode_None;
    for (const std::string& line : lines) {
        const std::string upper = platform::text::ToUpperAscii(line);
        const std::size_t at = upper.find("ENCODING");
        if (at == std::string::npos) continue;
        if (upper.find("UTF-8", at) != std::string::npos) return EncodeMode_UTF8;
        if (upper.find("SHIFT_JIS", at) != std::string::npos) return EncodeMode_SJIS;
        DebugAssert(0, "CZuXmlDocument::GetEncodeMode() エンコードが空！！");
        return EncodeMode_None;
    }
    return EncodeMode_None;
}

namespace {

// Runs the reading or writing; an error of the library is passed to the assertion hook
// as "Failed to <what> config xml : <message>", and the result is 0.
template <class Work>
int Guarded(const char* what, Work work) {
    CString message;
    try {
        return work();
    } catch (const std::exception& e) {
        message.Format("Failed to %s config xml : %s", what, e.what());
    } catch (...) {
        message.Format("Failed to %s config xml with unknown error", what);
    }
    DebugAssert(0, message);
    return 0;
}

// Parses the CP932 text; the tree is replaced only when the parse succeeds.
int Parse(const std::string& text, pt::ptree& tree) {
    return Guarded("read", [&] {
        std::istringstream in(text);
        pt::ptree parsed;
        pt::read_xml(in, parsed, pt::xml_parser::trim_whitespace);
        tree.swap(parsed);
        return 1;
    });
}

}  // namespace

int CZuXmlDocument::LoadSJisXml(const char* path) {
    bool ok = false;
    const std::string text = ReadWhole(path, ok);
    return ok ? Parse(text, *Tree(m_pNode)) : 0;
}

int CZuXmlDocument::LoadUnicodeXml(const char* path) {
    bool ok = false;
    std::string text = ReadWhole(path, ok);
    if (!ok) return 0;
    if (text.compare(0, 3, "\xEF\xBB\xBF") == 0) text.erase(0, 3);  // a byte-order mark
    const platform::text::EncodeResult cp932 = platform::text::FromUtf8(text);
    if (cp932.usedDefault) {
        // The original replaced such characters silently.
        CString message;
        message.Format("CZuXmlDocument::LoadUnicodeXml() Shift_JISにない文字を?に置き換えました：%s", path);
        DebugAssert(0, message);
    }
    return Parse(cp932.text, *Tree(m_pNode));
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

// Writes the tree in the layout of the library's write_xml with two-space indents, CR LF
// line ends on disk, straight into one buffer and converted piece by piece: the library's
// stream, its copies of every encoded text and the whole-file conversions took as long as
// packing the file. Converting pieces gives the same bytes as converting the whole text,
// since no byte written between pieces can be the trail byte of a pair.
class XmlWriter {
public:
    XmlWriter(std::string& out, bool utf8) : m_out(out), m_utf8(utf8) {}

    void Document(const pt::ptree& tree, const char* encoding) {
        Lit("<?xml version=\"1.0\" encoding=\"");
        Lit(encoding);
        Lit("\"?>\r\n");
        Element({}, tree, -1);
        Lit({});
    }

private:
    void Element(const std::string& key, const pt::ptree& node, int indent) {
        const std::string& attrs = pt::xml_parser::xmlattr<std::string>();
        const std::string& text = pt::xml_parser::xmltext<std::string>();
        const std::string& comment = pt::xml_parser::xmlcomment<std::string>();
        bool hasElements = false;
        bool attrsOnly = node.data().empty();
        for (const auto& child : node) {
            if (child.first == attrs) continue;
            attrsOnly = false;
            if (child.first != text) {
                hasElements = true;
                break;
            }
        }
        if (node.data().empty() && node.empty()) {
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
            if (auto attributes = node.get_child_optional(attrs)) {
                for (const auto& a : *attributes) {
                    Lit(" ");
                    Raw(a.first);
                    Lit("=\"");
                    Text(a.second.data());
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
        if (!node.data().empty()) TextLine(node.data(), indent + 1, hasElements);
        for (const auto& child : node) {
            if (child.first == attrs) continue;
            if (child.first == comment) {
                Indent(indent + 1);
                Lit("<!--");
                Raw(child.second.data());
                Lit("-->\r\n");
            } else if (child.first == text) {
                TextLine(child.second.data(), indent + 1, hasElements);
            } else {
                Element(child.first, child.second, indent + 1);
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

    // The text with the library's entities; a text of spaces only keeps its first as "&#32;".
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

int WriteXml(const char* path, const pt::ptree& tree, const char* encoding, bool utf8, bool durable = true) {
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
    return WriteXml(path, *Tree(m_pNode), "UTF-8", true, durable);
}

int CZuXmlDocument::SaveWorkMember(const char* path) {
    if (path == nullptr || *path == '\0') return 0;
    return SaveUnicodeXml(path, false);
}

int CZuXmlDocument::SaveXml(const char* path, int mode) {
    if (path == nullptr || *path == '\0') return 0;
    if (mode == EncodeMode_SJIS) return WriteXml(path, *Tree(m_pNode), "SHIFT_JIS", false);
    if (mode == EncodeMode_UTF8) return SaveUnicodeXml(path);
    DebugAssert(0, "CZuXmlDocument::SaveXml() EncodeModeが不明！！");
    return 0;
}
