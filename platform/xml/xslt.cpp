/*
 * Turns an XML file into UTF-8 text for viewing, either by running an XSLT style sheet over it or
 * by decoding its own bytes. The public functions parse through ReadDocument, which calls Security
 * first so that the process-wide parser and transform settings stand before libxml2 does any work.
 * ViewXmlFile looks for the style sheet the document names and tries Transform; when that gives
 * nothing it falls back to DeliveredText. That fallback opens the file a second time, since the
 * parsed tree holds the encoding's name but not the original bytes.
 */
#include "platform/xml/xslt.h"

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxslt/security.h>
#include <libxslt/transform.h>
#include <libxslt/xslt.h>
#include <libxslt/xsltInternals.h>
#include <libxslt/xsltutils.h>
#include <iconv.h>

#include <fstream>
#include <iterator>
#include <memory>

#include "platform/files/files.h"
#include "platform/files/path.h"
#include "platform/text/text.h"
#include "platform/xml/cp932_encoding.h"

namespace platform::xml {
namespace {

// With errors and warnings silenced, a failed parse shows only as a null document. The options
// that substitute entities or load a DTD are left out, so a DOCTYPE naming an external file does
// not cause that file to be read.
constexpr int kParseOptions = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;

// Has the variadic signature libxslt wants for its error callback and drops the message; failures
// are noticed through null results and the context's state instead.
void Silent(void*, const char*, ...) {}

struct DocFree {
    void operator()(xmlDoc* d) const { xmlFreeDoc(d); }
};
using DocPtr = std::unique_ptr<xmlDoc, DocFree>;
struct StyleFree {
    void operator()(xsltStylesheet* s) const { xsltFreeStylesheet(s); }
};
struct ContextFree {
    void operator()(xsltTransformContext* c) const { xsltFreeTransformContext(c); }
};

// Transforms never write, make folders or use the network; set once for the process.
xsltSecurityPrefs* Security() {
    // A function-local static is initialised once even when threads race to it, and the object is
    // kept for the life of the process because contexts go on pointing to it.
    static xsltSecurityPrefs* prefs = [] {
        PrepareParser();
        xsltSetGenericErrorFunc(nullptr, Silent);
        xsltSecurityPrefs* p = xsltNewSecurityPrefs();
        // Reading local files is not in the list, and libxslt allows what has no rule set;
        // includes and document() depend on that.
        for (xsltSecurityOption option : {XSLT_SECPREF_WRITE_FILE, XSLT_SECPREF_CREATE_DIRECTORY,
                                          XSLT_SECPREF_READ_NETWORK, XSLT_SECPREF_WRITE_NETWORK})
            xsltSetSecurityPrefs(p, option, xsltSecurityForbid);
        // Contexts created later start with these preferences; Transform also sets them explicitly
        // on its own context.
        xsltSetDefaultSecurityPrefs(p);
        return p;
    }();
    return prefs;
}

// A view is read by a person: an undefined double-byte code of a Shift_JIS document shows
// as the replacement character, as a byte sequence that is no character shows.
void ShowAsRead(const xmlDoc* Doc, XmlView& View) {
    // The encoding is null when the parse recorded none, and such text is left as it is.
    if (Doc->encoding && IsCp932EncodingName(reinterpret_cast<const char*>(Doc->encoding)))
        View.Utf8 = ShowUndefinedCodes(View.Utf8);
}

// Gives null both when the path has no native form and when the file does not parse, so callers
// see one kind of failure.
DocPtr ReadDocument(std::string_view Path) {
    // Called for its effect only: the parser must be prepared before the first xmlReadFile.
    Security();
    const std::string native = platform::files::NativePath(Path);
    if (native.empty()) return nullptr;
    return DocPtr(xmlReadFile(native.c_str(), nullptr, kParseOptions));
}

// The value of a pseudo-attribute of a processing instruction's text.
std::string PseudoAttribute(const std::string& Text, const std::string& Name) {
    // For the text type="text/xsl" href="a.xsl" and the name href, the name is found at 16, the
    // equals sign at 20 and the opening quote at 21; the closing quote at 27 gives the 5
    // characters from 22, a.xsl. A missing attribute and an empty value both give an empty string.
    size_t at = 0;
    while ((at = Text.find(Name, at)) != std::string::npos) {
        // The name must begin the text or follow white space, so that looking for type does not
        // stop at the end of a longer name such as mytype.
        const bool starts = at == 0 || Text[at - 1] == ' ' || Text[at - 1] == '\t' ||
                            Text[at - 1] == '\n' || Text[at - 1] == '\r';
        size_t p = at + Name.size();
        while (p < Text.size() && (Text[p] == ' ' || Text[p] == '\t')) ++p;
        if (starts && p < Text.size() && Text[p] == '=') {
            ++p;
            while (p < Text.size() && (Text[p] == ' ' || Text[p] == '\t')) ++p;
            if (p < Text.size() && (Text[p] == '"' || Text[p] == '\'')) {
                // The value ends at the same kind of quote that opened it, so the other kind may
                // stand inside.
                const size_t end = Text.find(Text[p], p + 1);
                if (end != std::string::npos) return Text.substr(p + 1, end - p - 1);
            }
        }
        at += Name.size();
    }
    return {};
}

std::string StylesheetOfDocument(xmlDoc* Doc, std::string_view XmlPath) {
    // Walks only the top level of the document; an instruction inside the root element is not
    // seen.
    for (xmlNode* node = Doc->children; node; node = node->next) {
        if (node->type != XML_PI_NODE || xmlStrcmp(node->name, BAD_CAST "xml-stylesheet") != 0)
            continue;
        const std::string text = node->content ? reinterpret_cast<const char*>(node->content) : "";
        const std::string type = PseudoAttribute(text, "type");
        // An instruction without a type yields an empty string here and is passed over, like one
        // for CSS.
        if (type != "text/xsl" && type != "text/xml" && type != "application/xml" &&
            type != "application/xslt+xml")
            continue;
        // The tree holds UTF-8 while paths in this program are CP932, so the href is converted
        // before it is joined to a folder.
        std::string href = platform::text::Utf8ToCp932(PseudoAttribute(text, "href"));
        // Returns instead of looking further: the first instruction of an XSL type decides, even
        // if its href is empty or a URL.
        if (href.empty() || href.find("://") != std::string::npos) return {};
        if (href[0] == '/') return href;
        return platform::files::JoinPath(platform::files::SplitPath(XmlPath).folder, href);
    }
    return {};
}

// The view starts as Failed, so each early return reports failure. Locals are destroyed in reverse
// order, which frees the context before the style sheet it points to.
XmlView Transform(xmlDoc* Doc, std::string_view StylesheetPath) {
    XmlView view;
    DocPtr styleDoc = ReadDocument(StylesheetPath);
    if (!styleDoc) return view;
    // The style sheet owns its document from here on.
    std::unique_ptr<xsltStylesheet, StyleFree> style(xsltParseStylesheetDoc(styleDoc.get()));
    if (!style) return view;
    // Letting go only after a successful parse leaves the tree to styleDoc on failure and keeps it
    // from being freed twice on success.
    styleDoc.release();
    std::unique_ptr<xsltTransformContext, ContextFree> context(
        xsltNewTransformContext(style.get(), Doc));
    if (!context) return view;
    xsltSetCtxtSecurityPrefs(Security(), context.get());
    DocPtr result(
        xsltApplyStylesheetUser(style.get(), Doc, nullptr, nullptr, nullptr, context.get()));
    // libxslt can hand back a partial tree after an error, so the state of the context has to be
    // checked as well as the pointer.
    if (!result || context->state != XSLT_STATE_OK) return view;
    // The output in UTF-8, whatever encoding the style sheet asks for.
    if (style->encoding) xmlFree(style->encoding);
    // The style sheet frees this field with xmlFree, hence a copy from xmlStrdup and not a pointer
    // to the literal.
    style->encoding = xmlStrdup(BAD_CAST "UTF-8");
    xmlChar* bytes = nullptr;
    int length = 0;
    if (xsltSaveResultToString(&bytes, &length, result.get(), style.get()) != 0) return view;
    // An empty result leaves the pointer null; the view is then an empty text but still counts as
    // Transformed.
    view.Utf8.assign(bytes ? reinterpret_cast<const char*>(bytes) : "", bytes ? length : 0);
    xmlFree(bytes);
    view.Kind = XmlViewKind::Transformed;
    view.Stylesheet = std::string(StylesheetPath);
    ShowAsRead(Doc, view);
    return view;
}

// The bytes of the file in UTF-8 by the encoding the parse found: the text as delivered,
// its declaration and line breaks (as LF) included. False when the file does not read
// again or its encoding does not convert.
bool DeliveredText(const xmlDoc* Doc, std::string_view Path, std::string& Utf8) {
    std::ifstream in(platform::files::NativePath(Path), std::ios::binary);
    if (!in) return false;
    std::string bytes(std::istreambuf_iterator<char>(in), {});
    const std::string encoding = Doc->encoding ? reinterpret_cast<const char*>(Doc->encoding) : "";
    std::string text;
    if (IsCp932EncodingName(encoding)) {
        text = DecodeCp932(bytes);
    } else if (encoding.empty() || platform::text::CompareIgnoreAsciiCase(encoding, "UTF-8") == 0) {
        // Without a recorded encoding the bytes are taken as UTF-8, the default of XML. A leading
        // byte order mark is dropped.
        text = bytes.compare(0, 3, "\xEF\xBB\xBF") == 0 ? bytes.substr(3) : std::move(bytes);
    } else {
        iconv_t convert = iconv_open("UTF-8", encoding.c_str());
        if (convert == reinterpret_cast<iconv_t>(-1)) return false;
        // A character takes at most four bytes in UTF-8, so four per input byte plus some slack
        // hold the output: 10 bytes get room for 56.
        text.resize(bytes.size() * 4 + 16);
        char* from = bytes.data();
        size_t left = bytes.size();
        char* to = text.data();
        size_t room = text.size();
        const size_t done = iconv(convert, &from, &left, &to, &room);
        iconv_close(convert);
        // Also the result when the input ends in the middle of a character, so a cut file goes to
        // the caller's fallback.
        if (done == static_cast<size_t>(-1)) return false;
        // iconv lowers room by what it wrote, so the difference is the length of the output.
        text.resize(text.size() - room);
        if (text.compare(0, 3, "\xEF\xBB\xBF") == 0) text.erase(0, 3);
    }
    Utf8.clear();
    Utf8.reserve(text.size());
    // Both CR LF and a lone CR become one LF: a CR LF b CR c turns into a LF b LF c.
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r') {
            Utf8 += '\n';
            if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else {
            Utf8 += text[i];
        }
    }
    return true;
}

}  // namespace

std::string StylesheetOf(std::string_view XmlPath) {
    DocPtr doc = ReadDocument(XmlPath);
    return doc ? StylesheetOfDocument(doc.get(), XmlPath) : std::string();
}

// Unlike ViewXmlFile it has no fallback to the text: the caller chose the style sheet and learns
// of its failure through Kind.
XmlView TransformXmlFile(std::string_view XmlPath, std::string_view StylesheetPath) {
    DocPtr doc = ReadDocument(XmlPath);
    if (!doc) return {};
    return Transform(doc.get(), StylesheetPath);
}

XmlView ViewXmlFile(std::string_view XmlPath) {
    DocPtr doc = ReadDocument(XmlPath);
    if (!doc) return {};
    const std::string stylesheet = StylesheetOfDocument(doc.get(), XmlPath);
    if (!stylesheet.empty() && platform::files::FileExists(stylesheet)) {
        XmlView view = Transform(doc.get(), stylesheet);
        if (view.Kind == XmlViewKind::Transformed) return view;
    }
    // A fresh view, so that nothing of a failed transform, such as its style sheet path, reaches
    // the result.
    XmlView view;
    if (!DeliveredText(doc.get(), XmlPath, view.Utf8)) {
        // An encoding that only libxml2 knows: its reading of the document, written out.
        xmlChar* bytes = nullptr;
        int length = 0;
        xmlDocDumpFormatMemoryEnc(doc.get(), &bytes, &length, "UTF-8", 1);
        view.Utf8.assign(bytes ? reinterpret_cast<const char*>(bytes) : "", bytes ? length : 0);
        xmlFree(bytes);
    }
    view.Kind = XmlViewKind::Source;
    ShowAsRead(doc.get(), view);
    return view;
}

}  // namespace platform::xml
