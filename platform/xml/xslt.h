// XML with its style sheet as HTML, in place of the web browser's rendering of an XML
// file: the XSLT 1.0 style sheet that the document's xml-stylesheet instruction names
// (a file beside the document) is applied with libxslt. Nothing is fetched from the
// network, no file is written, and no external entity is loaded.
#pragma once

#include <string>

namespace platform::xml {

struct HtmlRendering {
    bool ok = false;         // false: the file could not be read as XML
    bool styled = false;     // a style sheet was applied
    std::string html;        // UTF-8
    std::string error;       // why it failed
};

// The file (a CP932 path). A document without a usable style sheet is shown as its
// indented source text, as a browser shows unstyled XML.
HtmlRendering RenderXmlAsHtml(const std::string& Path);

}  // namespace platform::xml
