// The reading of a text as a tree of named values (LoadOptions::namedValues), by the
// converter kernel's rules: the text prepared for libxml2 in byte characters, which keep
// every byte, and the tree built from libxml2's events as the parse goes, entities never
// substituted. What it takes from libxml2's parser is in libxml_parse.h.
#include <libxml/parser.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/text/text.h"
#include "platform/xml/cp932_encoding.h"
#include "platform/xml/document.h"
#include "platform/xml/libxml_parse.h"

namespace platform::xml {

namespace {

// A new last child of the node, with its value when one is given.
Node& AppendNamed(Node& node, std::string_view name, std::string_view data = {}) {
    Node& child = *node.AppendElement(name);
    if (!data.empty()) child.MutableValue() = data;
    return child;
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
// reference: XML reads them as blanks, but a tree of named values keeps them, and the
// converter kernel's writer puts them into the file as they are. Comments, CDATA sections
// and instructions are passed over whole.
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
        } else if (text::PairedCharLength(cp932, i) == 2) {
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
        if (!text::IsLeadByte(lead) || !text::IsTrailByte(trail)) return false;
        out += static_cast<char>(lead);
        out += static_cast<char>(trail);
        return true;
    }

    void Other(std::string_view utf8, std::string& out) {
        text::EncodeResult cp932 = text::FromUtf8(utf8);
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
class TreeReader : ParseErrors {
public:
    // The context's own handler is given the reader's events; the tree grows in the
    // document, which starts empty.
    TreeReader(xmlParserCtxtPtr context, Document& document)
        : ParseErrors{&m_error, Reason}, m_context(context), m_document(document) {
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
        context->_private = static_cast<ParseErrors*>(this);
    }

    // Parses the text (UTF-8 of byte characters, alive through the parse); false with
    // the reason when it does not read whole.
    bool Read(const std::string& text, ParseError& error) {
        // Nothing from outside: no network, no DTD loaded, no entity substituted. With
        // nothing substituted the document cannot grow, so texts and values past
        // libxml2's default limits read as they always did (a point list of a long road);
        // the depth, which that lifts as well, is bounded by the reader (kMaxDepth), and
        // the guard against entity amplification, by GetEntity.
        xmlCtxtUseOptions(m_context, ParserFlags(true));
        if (!ParseWhole(m_context, text.c_str())) {
            error = ParseError{"out of memory", 0, 0};
            return false;
        }
        if (m_context->wellFormed && m_stop == nullptr) return true;
        if (m_stop != nullptr) error = ParseError{m_stop, 0, 0};
        else if (!m_error.reason.empty()) error = m_error;
        else error = ParseError{"the document is not well-formed", 0, 0};
        return false;
    }

    bool Lost() const { return m_decode.lost; }

private:
    static TreeReader* Reader(void* context) {
        return static_cast<TreeReader*>(static_cast<ParseErrors*>(static_cast<xmlParserCtxtPtr>(context)->_private));
    }
    // The names in libxml2's messages are byte characters: they become the text's bytes
    // again, so that a reason is CP932 as the document reader's is.
    static std::string Reason(std::string_view utf8) {
        std::string cp932;
        ByteDecoder().Append(utf8, cp932);
        return cp932;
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
        if (self.m_open.size() > static_cast<std::size_t>(kMaxDepth)) {
            self.Stop("elements nested too deep");
            return;
        }
        Node& element = AppendNamed(*self.m_open.back(), self.Name(prefix, localname));
        if (namespaceCount > 0 || attributeCount > 0) {
            Node& list = AppendNamed(element, kNamedAttributes);
            for (int i = 0; i < namespaceCount; ++i) {
                std::string name = "xmlns";
                if (namespaces[2 * i] != nullptr) {
                    name += ':';
                    self.m_decode.Append(namespaces[2 * i], name);
                }
                AppendNamed(list, name, self.m_decode(namespaces[2 * i + 1]));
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
                AppendNamed(list, self.Name(a[1], a[0]), value);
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
        AppendNamed(self.m_open.empty() ? *self.m_document.DocumentNode() : *self.m_open.back(), kNamedComment,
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

    static xmlEntityPtr GetEntity(void* context, const xmlChar* name) {
        return Reader(context)->m_entities.Get(context, name);
    }

    xmlParserCtxtPtr m_context;
    ByteDecoder m_decode;
    Document& m_document;  // the tree read so far
    std::vector<Node*> m_open;  // the elements open, innermost last; the top first
    std::string m_run;          // UTF-8 of the character data since the last other node
    ParseError m_error;  // the parser's first
    const char* m_stop = nullptr;  // why the reader stopped the parse
    EntityStandIns m_entities;
};

}  // namespace

bool Document::ParseNamedValues(std::string_view cp932) {
    Clear();
    error_ = ParseError();
    const std::string input = Prepared(cp932);
    if (input.size() > static_cast<std::size_t>(INT32_MAX)) {
        error_ = ParseError{"the document is too large", 0, 0};
        return false;
    }
    PrepareParser();
    QuietGenericErrors quiet;
    std::unique_ptr<xmlParserCtxt, void (*)(xmlParserCtxtPtr)> context(xmlNewParserCtxt(), xmlFreeParserCtxt);
    if (!context) {
        error_ = ParseError{"out of memory", 0, 0};
        return false;
    }
    TreeReader reader(context.get(), *this);
    if (!reader.Read(input, error_)) {
        Clear();
        return false;
    }
    lostCharacters_ = reader.Lost();
    return true;
}


}  // namespace platform::xml
