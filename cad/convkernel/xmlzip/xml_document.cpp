#include "cad/convkernel/xmlzip/xml_document.h"

#include <libxml/parser.h>
#include <libxml/SAX2.h>
#include <libxml/parserInternals.h>
#include <libxml/xmlerror.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <cstdlib>
#include <memory>
#include <new>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "cad/convkernel/base/install_folders.h"
#include "cad/convkernel/base/text_file.h"
#include "cad/kernel/util/num_string.h"
#include "platform/files/files.h"
#include "platform/text/text.h"
#include "platform/xml/cp932_encoding.h"
#include "platform/xml/document.h"

// A position among the children of a node: the child, null after the last. A child stays
// where it is while other children come and go.
struct CZuXmlPosition {
    platform::xml::Node* parent;
    platform::xml::Node* child;
};

namespace {

using Tree = platform::xml::Node;

const char kAttributes[] = "<xmlattr>";
const char kComment[] = "<xmlcomment>";
const char kText[] = "<xmltext>";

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

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

bool StartsAt(std::string_view s, std::size_t at, std::string_view what) {
    return s.compare(at, what.size(), what) == 0;
}

// The position after `what` found from `at`; the end of the text when it is missing.
std::size_t After(std::string_view s, std::size_t at, std::string_view what) {
    const std::size_t found = s.find(what, at);
    return found == std::string_view::npos ? s.size() : found + what.size();
}

// The position after a quoted literal that opens at `at`.
std::size_t AfterQuoted(std::string_view s, std::size_t at) {
    const std::size_t close = s.find(s[at], at + 1);
    return close == std::string_view::npos ? s.size() : close + 1;
}

// The position after the document type declaration at `at`: its ">", past the internal
// subset in brackets with the literals and comments in it.
std::size_t AfterDocumentType(std::string_view s, std::size_t at) {
    int depth = 0;
    std::size_t i = at + 2;
    while (i < s.size()) {
        const char c = s[i];
        if (c == '"' || c == '\'') {
            i = AfterQuoted(s, i);
        } else if (depth > 0 && StartsAt(s, i, "<!--")) {
            i = After(s, i + 4, "-->");
        } else {
            ++i;
            if (c == '[') ++depth;
            else if (c == ']' && depth > 0) --depth;
            else if (c == '>' && depth == 0) return i;
        }
    }
    return s.size();
}

// Where the prolog of a text without its declaration ends: after its document type, at
// 0 when it has none.
std::size_t PrologEnd(std::string_view s) {
    for (std::size_t i = 0;;) {
        while (i < s.size() && IsBlank(s[i])) ++i;
        if (StartsAt(s, i, "<!--")) {
            i = After(s, i + 4, "-->");
        } else if (StartsAt(s, i, "<?")) {
            i = After(s, i + 2, "?>");
        } else {
            return StartsAt(s, i, "<!DOCTYPE") ? AfterDocumentType(s, i) : 0;
        }
    }
}

// Appends the body with each tab and line end inside an attribute value as a character
// reference: XML reads them as blanks, but the kernel keeps them, and its writer puts
// them into the file as they are. Comments, CDATA sections and instructions are passed
// over whole.
void AppendKeepingAttributeBlanks(std::string_view s, std::string& out) {
    std::size_t run = 0;
    std::size_t i = 0;
    while (i < s.size()) {
        if (s[i] != '<') {
            ++i;
        } else if (StartsAt(s, i, "<!--")) {
            i = After(s, i + 4, "-->");
        } else if (StartsAt(s, i, "<![CDATA[")) {
            i = After(s, i + 9, "]]>");
        } else if (StartsAt(s, i, "<?")) {
            i = After(s, i + 2, "?>");
        } else if (StartsAt(s, i, "<!")) {
            i = After(s, i + 2, ">");
        } else {
            // A tag, to its ">" outside the values; a "<" there breaks it off.
            char quote = 0;
            for (++i; i < s.size(); ++i) {
                const char c = s[i];
                if (quote != 0) {
                    if (c == quote) {
                        quote = 0;
                    } else if (c == '\t' || c == '\n' || c == '\r') {
                        out.append(s.substr(run, i - run));
                        out += c == '\t' ? "&#9;" : c == '\n' ? "&#10;" : "&#13;";
                        run = i + 1;
                    }
                } else if (c == '"' || c == '\'') {
                    quote = c;
                } else if (c == '>' || c == '<') {
                    break;
                }
            }
            if (i < s.size() && s[i] == '>') ++i;
        }
    }
    out.append(s.substr(run));
}

const char kTopElement[] = "ZuXmlTop";

// libxml2 reads the CP932 text with every byte kept: each double-byte character, and
// each other byte above 0x7F, goes in as one character of the first supplementary plane
// (U+10000 plus its code), which XML takes in texts and names alike; what comes out is
// turned back into the same bytes. Decoding through the code page instead would give
// the duplicate codes of the NEC and IBM rows back as their standard codes, and would
// lose the bytes that are no character.
constexpr char32_t kByteBase = 0x10000;

void PutUtf8(char32_t c, std::string& out) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

std::string ToByteCharacters(std::string_view cp932) {
    std::string out;
    out.reserve(cp932.size() * 2);
    for (std::size_t i = 0; i < cp932.size();) {
        const auto b = static_cast<unsigned char>(cp932[i]);
        if (b < 0x80) {
            out += cp932[i++];
        } else if (platform::text::PairedCharLength(cp932, i) == 2) {
            PutUtf8(kByteBase + (static_cast<char32_t>(b) << 8 | static_cast<unsigned char>(cp932[i + 1])), out);
            i += 2;
        } else {
            PutUtf8(kByteBase + b, out);
            ++i;
        }
    }
    return out;
}

// The text as libxml2 is to read it, in byte characters: without a byte-order mark, the
// blanks before the first markup and the declaration (the text is given as it is
// meant), and with the content after the prolog inside an element of its own, so that
// the top level may hold any number of elements. The declaration is found in the CP932
// text by bytes below 0x40, where no trail byte lies; the rest is scanned in byte
// characters, where every byte below 0x80 is a character of its own.
std::string Prepared(std::string_view text) {
    if (StartsAt(text, 0, "\xEF\xBB\xBF")) text.remove_prefix(3);
    while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
    if (StartsAt(text, 0, "<?xml") && (text.size() == 5 || IsBlank(text[5]) || text[5] == '?'))
        text.remove_prefix(After(text, 5, "?>"));
    const std::string characters = ToByteCharacters(text);
    const std::string_view body(characters);
    const std::size_t prolog = PrologEnd(body);
    std::string out;
    out.reserve(body.size() + 2 * sizeof kTopElement + 16);
    out.append(body.substr(0, prolog));
    out.append("<").append(kTopElement).append(">");
    AppendKeepingAttributeBlanks(body.substr(prolog), out);
    out.append("</").append(kTopElement).append(">");
    return out;
}

// Turns libxml2's UTF-8 back into CP932: the bytes that went in come back as they were;
// other characters (only character references give them) by the code page, "?" for one
// without a CP932 form, which `lost` tells.
class ByteDecoder {
public:
    void Append(std::string_view s, std::string& out) {
        std::size_t run = 0;
        std::size_t i = 0;
        while (i < s.size()) {
            const auto b = static_cast<unsigned char>(s[i]);
            if (b < 0x80) {
                ++i;
                continue;
            }
            out.append(s.substr(run, i - run));
            const std::size_t length = std::min<std::size_t>(b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : 2, s.size() - i);
            const char32_t c = length == 4 ? (static_cast<char32_t>(b & 0x07) << 18) |
                                                 (static_cast<char32_t>(s[i + 1] & 0x3F) << 12) |
                                                 (static_cast<char32_t>(s[i + 2] & 0x3F) << 6) |
                                                 static_cast<char32_t>(s[i + 3] & 0x3F)
                                           : 0;
            if (!PutByte(c, out)) Other(s.substr(i, length), out);
            i += length;
            run = i;
        }
        out.append(s.substr(run));
    }
    void Append(const xmlChar* utf8, std::string& out) {
        if (utf8 != nullptr) Append(std::string_view(reinterpret_cast<const char*>(utf8)), out);
    }
    std::string operator()(const xmlChar* utf8) {
        std::string out;
        Append(utf8, out);
        return out;
    }

    bool lost = false;

private:
    // The bytes a character of the byte plane stands for; false for any other character.
    static bool PutByte(char32_t c, std::string& out) {
        if (c < kByteBase + 0x80 || c > kByteBase + 0xFFFF) return false;
        const unsigned code = static_cast<unsigned>(c - kByteBase);
        if (code <= 0xFF) {
            out += static_cast<char>(code);
            return true;
        }
        const auto lead = static_cast<unsigned char>(code >> 8);
        const auto trail = static_cast<unsigned char>(code & 0xFF);
        if (!platform::text::IsLeadByte(lead) || !platform::text::IsTrailByte(trail)) return false;
        out += static_cast<char>(lead);
        out += static_cast<char>(trail);
        return true;
    }

    void Other(std::string_view utf8, std::string& out) {
        platform::text::EncodeResult cp932 = platform::text::FromUtf8(utf8);
        lost = lost || cp932.usedDefault;
        out += cp932.text;
    }
};

// Character data as the tree keeps it: the blanks at both ends dropped and each inner
// run of blanks one space.
void AppendFolded(std::string_view s, std::string& out) {
    bool blank = false;
    bool started = false;
    for (char c : s) {
        if (IsBlank(c)) {
            blank = started;
            continue;
        }
        if (blank) out += ' ';
        blank = false;
        started = true;
        out += c;
    }
}

// Builds the tree from libxml2's events as the parse goes, so that no tree of libxml2's
// is made, walked and freed. The texts of an element between two other nodes, with the
// references to entities other than the five of XML (as they were written), make one
// run of character data. Entities are never substituted: nothing from outside is read,
// and no reference can multiply the document.
class TreeReader {
public:
    // The context's own handler is given the reader's events.
    explicit TreeReader(xmlParserCtxtPtr context) : m_context(context) {
        xmlSAXHandler& sax = *context->sax;
        std::memset(&sax, 0, sizeof sax);
        sax.initialized = XML_SAX2_MAGIC;
        sax.startElementNs = StartElement;
        sax.endElementNs = EndElement;
        sax.characters = Characters;
        sax.ignorableWhitespace = Characters;
        sax.cdataBlock = CData;
        sax.comment = Comment;
        sax.processingInstruction = Instruction;
        sax.reference = Reference;
        sax.getEntity = GetEntity;
        sax.serror = KeepFirstError;
        context->_private = this;
    }

    // Parses the text (UTF-8 of byte characters, alive through the parse); false with
    // the reason when it does not read whole.
    bool Read(const std::string& text, std::string& reason) {
        // Nothing from outside: no network, no DTD loaded, no entity substituted. With
        // nothing substituted the document cannot grow, so texts and values past
        // libxml2's default limits read as they always did (a point list of a long road);
        // the depth, which that lifts as well, is bounded by the reader
        // (platform::xml::kMaxDepth), and the guard against entity amplification, by
        // GetEntity.
        xmlCtxtUseOptions(m_context, platform::xml::ParserFlags(true));
        xmlParserInputPtr input = xmlNewStringInputStream(m_context, reinterpret_cast<const xmlChar*>(text.c_str()));
        if (input == nullptr || inputPush(m_context, input) < 0) {
            if (input != nullptr) xmlFreeInputStream(input);
            reason = "out of memory";
            return false;
        }
        xmlParseDocument(m_context);
        if (m_context->wellFormed && m_stop == nullptr) return true;
        reason = m_stop != nullptr      ? m_stop
                 : !m_error.empty() ? m_error
                                    : "the document is not well-formed";
        return false;
    }

    platform::xml::Document& Top() { return m_document; }
    bool Lost() const { return m_decode.lost; }

private:
    static TreeReader* Reader(void* context) {
        return static_cast<TreeReader*>(static_cast<xmlParserCtxtPtr>(context)->_private);
    }
    // The reader of an event of the document itself, null for one of an entity's content:
    // libxml2 parses a declared entity's content in a context of its own, whose events
    // come here too, and then reports the reference, which stands as written.
    static TreeReader* Self(void* context) {
        TreeReader* self = Reader(context);
        return self->m_context == context ? self : nullptr;
    }

    std::string Name(const xmlChar* prefix, const xmlChar* name) {
        std::string out;
        if (prefix != nullptr) {
            m_decode.Append(prefix, out);
            out += ':';
        }
        m_decode.Append(name, out);
        return out;
    }

    void Stop(const char* why) {
        if (m_stop == nullptr) m_stop = why;
        xmlStopParser(m_context);
    }

    // The run so far into the open element's text; false for character data at the top.
    bool Flush() {
        if (m_run.empty() || m_open.empty()) return true;
        std::string cp932;
        m_decode.Append(m_run, cp932);
        m_run.clear();
        std::string& to = m_open.back()->MutableValue();
        const std::size_t before = to.size();
        AppendFolded(cp932, to);
        if (m_open.size() == 1 && to.size() != before) {
            Stop("character data outside the elements");
            return false;
        }
        return true;
    }

    static void StartElement(void* context, const xmlChar* localname, const xmlChar* prefix, const xmlChar*,
                             int namespaceCount, const xmlChar** namespaces, int attributeCount, int,
                             const xmlChar** attributes) {
        TreeReader* reader = Self(context);
        if (reader == nullptr) return;
        TreeReader& self = *reader;
        // The element around the content: its children are the top level.
        if (self.m_open.empty()) {
            self.m_open.push_back(self.m_document.DocumentNode());
            return;
        }
        if (!self.Flush()) return;
        if (self.m_open.size() > static_cast<std::size_t>(platform::xml::kMaxDepth)) {
            self.Stop("elements nested too deep");
            return;
        }
        Tree& element = Append(*self.m_open.back(), self.Name(prefix, localname));
        if (namespaceCount > 0 || attributeCount > 0) {
            Tree& list = Append(element, kAttributes);
            for (int i = 0; i < namespaceCount; ++i) {
                std::string name = "xmlns";
                if (namespaces[2 * i] != nullptr) {
                    name += ':';
                    self.m_decode.Append(namespaces[2 * i], name);
                }
                Append(list, name, self.m_decode(namespaces[2 * i + 1]));
            }
            // Five pointers an attribute: name, prefix, URI, value and its end. Without
            // substitution libxml2 hands an ampersand over as "&#38;".
            for (int i = 0; i < attributeCount; ++i) {
                const xmlChar* const* a = attributes + 5 * static_cast<std::ptrdiff_t>(i);
                const std::string_view raw(reinterpret_cast<const char*>(a[3]), static_cast<std::size_t>(a[4] - a[3]));
                std::string value;
                std::size_t run = 0;
                for (std::size_t at; (at = raw.find("&#38;", run)) != std::string_view::npos; run = at + 5) {
                    self.m_decode.Append(raw.substr(run, at - run), value);
                    value += '&';
                }
                self.m_decode.Append(raw.substr(run), value);
                Append(list, self.Name(a[1], a[0]), value);
            }
        }
        self.m_open.push_back(&element);
    }

    static void EndElement(void* context, const xmlChar*, const xmlChar*, const xmlChar*) {
        TreeReader* reader = Self(context);
        if (reader == nullptr) return;
        TreeReader& self = *reader;
        if (!self.Flush() || self.m_open.empty()) return;
        self.m_open.pop_back();
    }

    static void Characters(void* context, const xmlChar* text, int length) {
        if (TreeReader* self = Self(context))
            self->m_run.append(reinterpret_cast<const char*>(text), static_cast<std::size_t>(length));
    }

    static void CData(void* context, const xmlChar* text, int length) {
        TreeReader* reader = Self(context);
        if (reader == nullptr) return;
        TreeReader& self = *reader;
        if (!self.Flush() || self.m_open.empty()) return;
        self.m_decode.Append(std::string_view(reinterpret_cast<const char*>(text), static_cast<std::size_t>(length)),
                             self.m_open.back()->MutableValue());
    }

    static void Comment(void* context, const xmlChar* text) {
        TreeReader* reader = Self(context);
        if (reader == nullptr) return;
        TreeReader& self = *reader;
        if (!self.Flush()) return;
        // A comment before the document type stands above the element around the content.
        Append(self.m_open.empty() ? *self.m_document.DocumentNode() : *self.m_open.back(), kComment,
               self.m_decode(text));
    }

    static void Instruction(void* context, const xmlChar*, const xmlChar*) {
        if (TreeReader* self = Self(context)) self->Flush();
    }

    // A reference to an entity of the document type, or to one that a document type
    // outside may declare.
    static void Reference(void* context, const xmlChar* name) {
        TreeReader* reader = Self(context);
        if (reader == nullptr) return;
        TreeReader& self = *reader;
        self.m_run += '&';
        self.m_run += reinterpret_cast<const char*>(name);
        self.m_run += ';';
    }

    // The entity a reference names. libxml2 parses an internal entity's content at its
    // first reference, for its well-formedness, and in a reader of events, which builds
    // no tree of it, again at each later one: references nested ten deep made 10^10
    // parses of a file of a few hundred bytes. The content is never substituted, so each
    // entity is parsed once and later references meet a stand-in of no content. In an
    // attribute value the entity itself stands, marked as parsed: libxml2 then only looks
    // whether its content holds a '<', which is not allowed there.
    static xmlEntityPtr GetEntity(void* context, const xmlChar* name) {
        auto* parser = static_cast<xmlParserCtxtPtr>(context);
        xmlEntityPtr entity = xmlSAX2GetEntity(context, name);
        if (entity == nullptr || entity->etype != XML_INTERNAL_GENERAL_ENTITY) return entity;
        if (entity->checked == 0) {
            if (parser->instate != XML_PARSER_ATTRIBUTE_VALUE) return entity;
            entity->checked = 2 | (entity->content != nullptr && xmlStrchr(entity->content, '<') != nullptr ? 1 : 0);
        }
        if (parser->instate == XML_PARSER_ATTRIBUTE_VALUE) return entity;
        std::unique_ptr<xmlEntity>& standIn = Reader(context)->m_standIns[entity];
        if (!standIn) {
            standIn = std::make_unique<xmlEntity>();
            std::memset(standIn.get(), 0, sizeof(xmlEntity));
            standIn->type = XML_ENTITY_DECL;
            standIn->name = entity->name;
            standIn->etype = XML_INTERNAL_GENERAL_ENTITY;
            standIn->content = const_cast<xmlChar*>(reinterpret_cast<const xmlChar*>(""));
            standIn->checked = entity->checked;
        }
        return standIn.get();
    }

    // Keeps the first error of the parse; warnings do not count.
    static void KeepFirstError(void* context, xmlErrorPtr error) {
        std::string& first = Reader(context)->m_error;
        if (error == nullptr || error->level < XML_ERR_ERROR || !first.empty()) return;
        std::string message = error->message != nullptr ? error->message : "parse error";
        while (!message.empty() && (message.back() == '\n' || message.back() == ' ')) message.pop_back();
        first = "line " + std::to_string(error->line) + ": " + message;
    }

    xmlParserCtxtPtr m_context;
    ByteDecoder m_decode;
    platform::xml::Document m_document;  // the tree read so far
    std::vector<Tree*> m_open;  // the elements open, innermost last; the top first
    std::string m_run;          // UTF-8 of the character data since the last other node
    std::string m_error;
    const char* m_stop = nullptr;  // why the reader stopped the parse
    std::unordered_map<const xmlEntity*, std::unique_ptr<xmlEntity>> m_standIns;  // see GetEntity
};

// Parses the CP932 text; the tree is replaced only when the parse succeeds. `lost` tells
// whether a character reference named a character without a CP932 form.
int Parse(std::string_view text, platform::xml::Document& tree, bool& lost) {
    return Guarded("read", [&] {
        const std::string input = Prepared(text);
        if (input.size() > static_cast<std::size_t>(INT32_MAX)) throw std::runtime_error("the document is too large");
        platform::xml::PrepareParser();
        const platform::xml::QuietGenericErrors quiet;
        std::unique_ptr<xmlParserCtxt, void (*)(xmlParserCtxtPtr)> context(xmlNewParserCtxt(), xmlFreeParserCtxt);
        if (!context) throw std::bad_alloc();
        TreeReader reader(context.get());
        std::string reason;
        if (!reader.Read(input, reason)) throw std::runtime_error(reason);
        tree.Swap(reader.Top());
        lost = reader.Lost();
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
    if (path == nullptr || *path == '\0') return 0;
    return SaveUnicodeXml(path, false);
}

int CZuXmlDocument::SaveXml(const char* path, int mode) {
    if (path == nullptr || *path == '\0') return 0;
    if (mode == EncodeMode_SJIS) return WriteXml(path, *m_pNode, "SHIFT_JIS", false);
    if (mode == EncodeMode_UTF8) return SaveUnicodeXml(path);
    DebugAssert(0, "CZuXmlDocument::SaveXml() EncodeModeが不明！！");
    return 0;
}
