// What the two readings of this folder share over libxml2's parser (for its own files
// only): the parser options both start from, the one error hook, which keeps a parse's
// first error with its reason in CP932, and the entities of a reading that never
// substitutes them. libxml_parse.cpp owns them, with the reading of documents.
#pragma once

#include <libxml/parser.h>
#include <libxml/xmlerror.h>

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/xml/document.h"

namespace platform::xml {

// The options of libxml2's parser that both readings start from: nothing from the network,
// line numbers past 65,535, and with `largeTexts` texts and values above 10,000,000 bytes,
// which also lifts libxml2's own bounds on depth (kMaxDepth holds) and on the expansion of
// entities (each reading keeps its own: the document's budget, the named values expanding
// nothing).
int ParserFlags(bool largeTexts);

// What a reading keeps for the error hook where its parser context's _private points:
// where the first error goes, and the CP932 of libxml2's UTF-8 in this reading.
struct ParseErrors {
    ParseError* first = nullptr;
    std::string (*cp932)(std::string_view utf8) = nullptr;
};
// The error handler of both readings (xmlSAXHandler::serror): keeps the first error of the
// parse with its place, its reason in CP932; warnings do not count. The parser hands its
// own context to the handler, or that of an entity's content, which takes the same
// _private.
void KeepFirstError(void* context, xmlErrorPtr error);

// Parses the text (alive through the parse) as a document, with the context's handler and
// options; false when the text cannot be handed to the parser. How it read, the context
// tells (wellFormed).
bool ParseWhole(xmlParserCtxtPtr context, const char* text);

// The internal entities of a reading that substitutes none (the named values). libxml2
// parses an internal entity's content at its first reference, for its well-formedness,
// and in a reader of events, which builds no tree of it, again at each later one:
// references nested ten deep made 10^10 parses of a file of a few hundred bytes. So each
// entity is parsed once, and later references meet a stand-in of no content. In an
// attribute value the entity itself stands, marked as parsed: libxml2 then only looks
// whether its content holds a '<', which is not allowed there.
class EntityStandIns {
public:
    // The entity a reference names, for the reading's getEntity handler.
    xmlEntityPtr Get(void* context, const xmlChar* name);

private:
    std::unordered_map<const xmlEntity*, std::unique_ptr<xmlEntity>> standIns_;
};

}  // namespace platform::xml
