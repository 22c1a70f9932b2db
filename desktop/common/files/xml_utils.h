// XMLUtils: one-call readers of attribute and child-element values of the XML document
// model (platform/xml), and the escaping of quotes in the text of XML lines. Every text is
// CP932. The readers never raise: a missing node, attribute or child, or a value that
// does not convert, gives the caller's default.
#pragma once

#include <string>

#include "platform/vcl/rtl/strings.h"
#include "platform/xml/document.h"

using TXMLNode = platform::xml::Node;

// The attribute's value; Default when the node (or the attribute) is missing.
std::string GetXMLAttribute(const TXMLNode* Node, const std::string& Name,
                            const std::string& Default);
// True when the attribute read as an integer is not 0; Default when it is missing or no
// integer.
bool GetXMLAttributeBool(const TXMLNode* Node, const std::string& Name, bool Default);
// The node's text when it holds only text and the text is not empty; else empty text.
std::string GetXMLNodeText(const TXMLNode* Node);
// The text of the first child element of that name when it holds only text and the text
// is not empty; else Default.
std::string GetXMLChildText(const TXMLNode* Node, const std::string& Name,
                            const std::string& Default);
// That text as an integer; Default when it is missing or no integer.
int GetXMLChildInt(const TXMLNode* Node, const std::string& Name, int Default);
// Default for no node or a child text that is empty after trimming blanks; otherwise
// true exactly when the whole text in upper case is "TRUE".
bool GetXMLChildBool(const TXMLNode* Node, const std::string& Name, bool Default);

// Every single-byte double quote as "&quot;" and apostrophe as "&apos;"; a double-byte
// character is copied whole (a trail byte is never taken for a quote).
std::string XMLEscapeQuotes(const std::string& Text);
// XMLEscapeQuotes on the text between the line's first ">" and the next "<" after it;
// the line as it is without them.
std::string XMLEscapeQuotesInLine(const std::string& Line);
// Writes the lines, each passed through XMLEscapeQuotesInLine, as CP932 text with CR LF
// (through a temporary file; Lines stays as it is). Raises EFCreateError.
void SaveStringsConverted(const std::string& FileName, const vcl::TStrings& Lines);
