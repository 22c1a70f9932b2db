// Whole XML documents: whether two index files describe the same deliverable, and
// whether a file can be parsed at all.
#pragma once

#include <string>

// True when both files load and their document elements match: the same node types and
// names (exact), the same numbers of children, and the same values of texts, CDATA
// sections, comments and processing instructions, compared child by child in order.
// The media number is the one exception: the text of an element "メディア番号" (and an
// attribute of that name) may differ, so that another medium of the same deliverable
// matches while a different deliverable of the same structure does not. False when a
// file is missing or not well-formed.
bool CompareXMLFiles(const std::string& FileA, const std::string& FileB);

// True when the file cannot be loaded as an XML document (missing, not well-formed).
bool IsXMLLoadError(const std::string& FileName);
