#include "platform/xml/xslt.h"

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxslt/security.h>
#include <libxslt/transform.h>
#include <libxslt/xslt.h>
#include <libxslt/xsltInternals.h>
#include <libxslt/xsltutils.h>

#include <fstream>
#include <iterator>
#include <memory>

#include "platform/files/files.h"
#include "platform/xml/cp932_encoding.h"

namespace platform::xml {

namespace {

struct DocFree {
    void operator()(xmlDocPtr d) const { xmlFreeDoc(d); }
};
struct SheetFree {
    void operator()(xsltStylesheetPtr s) const { xsltFreeStylesheet(s); }
};
struct PrefsFree {
    void operator()(xsltSecurityPrefsPtr p) const { xsltFreeSecurityPrefs(p); }
};

void Quiet(void*, const char*, ...) {}

std::string Escape(const std::string& Text) {
    std::string out;
    for (char c : Text) {
        if (c == '<') out += "&lt;";
        else if (c == '>') out += "&gt;";
        else if (c == '&') out += "&amp;";
        else out += c;
    }
    return out;
}

std::string SourceAsHtml(xmlDocPtr Doc) {
    xmlChar* text = nullptr;
    int size = 0;
    xmlDocDumpFormatMemoryEnc(Doc, &text, &size, "UTF-8", 1);
    std::string source(reinterpret_cast<const char*>(text), size > 0 ? size : 0);
    xmlFree(text);
    return "<html><body><pre>" + Escape(source) + "</pre></body></html>";
}

}  // namespace

HtmlRendering RenderXmlAsHtml(const std::string& Path) {
    HtmlRendering result;
    PrepareParser();
    xmlSetGenericErrorFunc(nullptr, Quiet);
    xsltSetGenericErrorFunc(nullptr, Quiet);
    const std::string native = platform::files::NativePath(Path);
    std::unique_ptr<xmlDoc, DocFree> doc(xmlReadFile(native.c_str(), nullptr, XML_PARSE_NONET));
    if (!doc) {
        result.error = "the file is not well-formed XML";
        xmlSetGenericErrorFunc(nullptr, nullptr);
        return result;
    }
    result.ok = true;
    // Reading style sheets and documents from files only; nothing is written.
    std::unique_ptr<xsltSecurityPrefs, PrefsFree> prefs(xsltNewSecurityPrefs());
    xsltSetSecurityPrefs(prefs.get(), XSLT_SECPREF_READ_NETWORK, xsltSecurityForbid);
    xsltSetSecurityPrefs(prefs.get(), XSLT_SECPREF_WRITE_NETWORK, xsltSecurityForbid);
    xsltSetSecurityPrefs(prefs.get(), XSLT_SECPREF_WRITE_FILE, xsltSecurityForbid);
    xsltSetSecurityPrefs(prefs.get(), XSLT_SECPREF_CREATE_DIRECTORY, xsltSecurityForbid);
    xsltSetDefaultSecurityPrefs(prefs.get());
    std::unique_ptr<xsltStylesheet, SheetFree> sheet(xsltLoadStylesheetPI(doc.get()));
    if (sheet) {
        xsltTransformContextPtr context = xsltNewTransformContext(sheet.get(), doc.get());
        if (context) {
            xsltSetCtxtSecurityPrefs(prefs.get(), context);
            std::unique_ptr<xmlDoc, DocFree> out(xsltApplyStylesheetUser(sheet.get(), doc.get(), nullptr, nullptr,
                                                                          nullptr, context));
            xsltFreeTransformContext(context);
            if (out) {
                xmlChar* text = nullptr;
                int size = 0;
                // The output's own encoding is set aside: the text goes out as UTF-8.
                const xmlChar* encoding = sheet->encoding;
                sheet->encoding = nullptr;
                xsltSaveResultToString(&text, &size, out.get(), sheet.get());
                sheet->encoding = const_cast<xmlChar*>(encoding);
                if (text) {
                    result.html.assign(reinterpret_cast<const char*>(text), size);
                    xmlFree(text);
                    result.styled = true;
                }
            }
        }
    }
    if (!result.styled) result.html = SourceAsHtml(doc.get());
    xsltSetDefaultSecurityPrefs(nullptr);
    xmlSetGenericErrorFunc(nullptr, nullptr);
    xsltSetGenericErrorFunc(nullptr, nullptr);
    return result;
}

}  // namespace platform::xml
