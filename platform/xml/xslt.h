// XML shown as the web browser control shows it: through the style sheet that its
// processing instruction <?xml-stylesheet type="text/xsl" href="..."?> names (XSLT 1.0,
// libxslt), or, without one, as the file holds it: its own declaration and text, decoded
// by the encoding it declares, never a copy written out again.
//
// Documents and style sheets are read as the document layer reads them: Shift_JIS as
// CP932, no network, no external entities. A transform may read local files (includes,
// document()) but never writes a file, makes a folder or opens the network. Paths are
// CP932; results are UTF-8.
#pragma once

#include <string>
#include <string_view>

namespace platform::xml {

enum class XmlViewKind {
    Transformed,  // the style sheet's output (HTML or text)
    Source,       // no usable style sheet: the document's text
    Failed,       // the file does not read or is no XML
};

struct XmlView {
    XmlViewKind Kind = XmlViewKind::Failed;
    std::string Utf8;        // the HTML of the transform, or the file's text (line breaks as LF)
    std::string Stylesheet;  // the style sheet used (CP932 path), else empty
};

// The href of the document's first xml-stylesheet instruction of an XSL type ("text/xsl",
// "text/xml", "application/xml" or "application/xslt+xml"), resolved against the
// document's folder; empty when there is none.
std::string StylesheetOf(std::string_view XmlPath);

// The document through its style sheet when it names one that exists and transforms,
// else its text.
XmlView ViewXmlFile(std::string_view XmlPath);

// The document through the given style sheet (CP932 path); Failed when either does not
// read or the transform fails.
XmlView TransformXmlFile(std::string_view XmlPath, std::string_view StylesheetPath);

}  // namespace platform::xml
