// The reading of XML documents over libxml2's parser, and what the reading of named values
// takes from it (libxml_parse.h): the parser's options, the one error hook with its reason
// in CP932, the checks of entities met in attribute values, and the stand-ins of entities
// never substituted. The one file of the tree that works on libxml2's parser and entity
// fields: it copies the parsed tree into the document, checks entities without expanding
// them, and bounds their expansion by the document's size.
#include "platform/xml/libxml_parse.h"

#include <fcntl.h>
#include <libxml/entities.h>
#include <libxml/SAX2.h>
#include <libxml/parserInternals.h>
#include <libxml/tree.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/text/text.h"
#include "platform/xml/cp932_encoding.h"

namespace platform::xml {

int ParserFlags(bool largeTexts) {
    return XML_PARSE_NONET | XML_PARSE_BIG_LINES | (largeTexts ? XML_PARSE_HUGE : 0);
}

namespace {

// The first error of the parse, libxml2's or one the reading raises itself.
void KeepFirst(ParseErrors& errors, std::string reason, int line, int column) {
    ParseError& first = *errors.first;
    if (!first.reason.empty()) return;
    while (!reason.empty() && (reason.back() == '\n' || reason.back() == ' ')) reason.pop_back();
    first.reason = errors.cp932(reason);
    first.line = line;
    first.column = column;
}

}  // namespace

void KeepFirstError(void* context, xmlErrorPtr error) {
    if (!error || error->level < XML_ERR_ERROR) return;
    auto& errors = *static_cast<ParseErrors*>(static_cast<xmlParserCtxtPtr>(context)->_private);
    KeepFirst(errors, error->message ? error->message : "parse error", error->line, error->int2);
}

bool ParseWhole(xmlParserCtxtPtr context, const char* text) {
    xmlParserInputPtr input = xmlNewStringInputStream(context, reinterpret_cast<const xmlChar*>(text));
    if (input == nullptr || inputPush(context, input) < 0) {
        if (input != nullptr) xmlFreeInputStream(input);
        return false;
    }
    xmlParseDocument(context);
    // The document libxml2 makes to hold the declared entities for a reader of events: it
    // frees it itself only when the parse goes to its end, and one broken off (an unclosed
    // declaration, a stop) left it to the context, which does not free it.
    if (context->myDoc != nullptr) {
        xmlFreeDoc(context->myDoc);
        context->myDoc = nullptr;
    }
    return true;
}

xmlEntityPtr EntityStandIns::Get(void* context, const xmlChar* name) {
    auto* parser = static_cast<xmlParserCtxtPtr>(context);
    xmlEntityPtr entity = xmlSAX2GetEntity(context, name);
    if (entity == nullptr || entity->etype != XML_INTERNAL_GENERAL_ENTITY) return entity;
    if (entity->checked == 0) {
        if (parser->instate != XML_PARSER_ATTRIBUTE_VALUE) return entity;
        entity->checked = 2 | (entity->content != nullptr && xmlStrchr(entity->content, '<') != nullptr ? 1 : 0);
    }
    if (parser->instate == XML_PARSER_ATTRIBUTE_VALUE) return entity;
    std::unique_ptr<xmlEntity>& standIn = standIns_[entity];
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

struct TreeBuilder;

namespace {

// True when the parse's document is being decoded by the CP932 handlers (after its
// declaration named one of them).
bool DecodesAsCp932(const xmlParserCtxt& context) {
    const xmlParserInput* input = context.input;
    return input && input->buf && input->buf->encoder && IsCp932Decoder(input->buf->encoder->input);
}

bool IsAscii(std::string_view s) {
    for (char c : s)
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    return true;
}

bool IsWhiteSpace(std::string_view s) {
    for (char c : s)
        if (c != ' ' && c != '\t' && c != '\r' && c != '\n') return false;
    return true;
}

// How deep internal entities may refer to one another, as libxml2 allows with large texts.
constexpr int kMaxEntityDepth = 1024;

// What an internal entity's replacement text holds, with every entity it refers to,
// directly or not.
struct EntityFacts {
    bool ownLessThan = false;  // a "<" in its own text
    bool lessThan = false;     // a "<" in the text of an entity it refers to
    bool external = false;     // it refers to an external parsed entity
    bool unparsed = false;
    bool undeclared = false;
    bool loop = false;  // it refers to itself, or nests past kMaxEntityDepth

    void Add(const EntityFacts& referred) {
        lessThan = lessThan || referred.ownLessThan || referred.lessThan;
        external = external || referred.external;
        unparsed = unparsed || referred.unparsed;
        undeclared = undeclared || referred.undeclared;
        loop = loop || referred.loop;
    }
};

// libxml2 expands an internal entity at its first reference from an attribute value only
// to check it (no "<", no external entity, no loop), and with large texts allowed it keeps
// no bound on that expansion: ten references a level, eight levels deep (a few hundred
// bytes) took seconds and hundreds of megabytes, ten times more a level. The checks are
// made here instead, over each entity's text once.
class EntityChecker {
public:
    EntityFacts Check(xmlDocPtr doc, xmlEntityPtr entity) { return Walk(doc, entity, 0); }

private:
    struct Slot {
        EntityFacts facts;
        bool walking = true;
    };

    EntityFacts Walk(xmlDocPtr doc, xmlEntityPtr entity, int depth) {
        auto [it, isNew] = slots_.try_emplace(entity);
        Slot& slot = it->second;  // stays where it is as the map grows
        if (!isNew) {
            if (!slot.walking) return slot.facts;
            EntityFacts loop;
            loop.loop = true;
            return loop;
        }
        EntityFacts facts;
        const std::string_view text =
            entity->content ? reinterpret_cast<const char*>(entity->content) : "";
        facts.ownLessThan = text.find('<') != std::string_view::npos;
        if (depth >= kMaxEntityDepth) facts.loop = true;
        // The declaration was checked: each "&" starts a character reference or a name and ";".
        for (std::size_t at = text.find('&'); at != std::string_view::npos && !facts.loop;
             at = text.find('&', at + 1)) {
            const std::size_t end = text.find(';', at);
            if (end == std::string_view::npos) break;
            if (text[at + 1] == '#') continue;
            const std::string name(text.substr(at + 1, end - at - 1));
            const auto* utf8 = reinterpret_cast<const xmlChar*>(name.c_str());
            if (xmlGetPredefinedEntity(utf8)) continue;
            xmlEntityPtr referred = xmlGetDocEntity(doc, utf8);
            if (!referred)
                facts.undeclared = true;
            else if (referred->etype == XML_INTERNAL_GENERAL_ENTITY)
                facts.Add(Walk(doc, referred, depth + 1));
            else if (referred->etype == XML_EXTERNAL_GENERAL_PARSED_ENTITY)
                facts.external = true;
            else if (referred->etype == XML_EXTERNAL_GENERAL_UNPARSED_ENTITY)
                facts.unparsed = true;
        }
        slot.facts = facts;
        slot.walking = false;
        return facts;
    }

    std::unordered_map<const xmlEntity*, Slot> slots_;
};

// What a parse keeps beside libxml2's context (its _private, as ParseErrors).
struct ParseState : ParseErrors {
    xmlParserCtxtPtr context;  // the document's own (an entity's content has another)
    TreeBuilder* builder;  // copies the document element's children as they end
    endElementNsSAX2Func endElement;  // libxml2's own
    bool cp932 = false;  // the document is decoded by the CP932 handler
    const std::function<bool(Node&)>* readSoFar = nullptr;
    bool stopped = false;  // readSoFar ended the reading
    EntityChecker entities{};
};

ParseState& StateOf(void* data) {
    return static_cast<ParseState&>(*static_cast<ParseErrors*>(static_cast<xmlParserCtxtPtr>(data)->_private));
}

// libxml2 gives a document's names and texts in UTF-8.
std::string DocumentReason(std::string_view utf8) { return text::Utf8ToCp932(utf8); }

// A fatal error of the parse raised here, as libxml2 raises its own.
void RaiseFatal(xmlParserCtxtPtr context, xmlParserErrors code, const std::string& reason) {
    context->errNo = code;
    context->wellFormed = 0;
    if (context->recovery == 0) context->disableSAX = 1;
    KeepFirst(StateOf(context), reason, context->input ? context->input->line : 0,
              context->input ? context->input->col : 0);
}

// The entity a reference names. An internal entity met first in an attribute value (or in
// a default value of the DTD) is checked by EntityChecker and marked as checked, so that
// libxml2 leaves the reference as it stands and the tree expands it within its budget; its
// faults fail the parse as libxml2's own check would have. In content libxml2 parses an
// entity once and keeps what it read; the DTD looks its entities up as it declares them.
xmlEntityPtr GetEntity(void* data, const xmlChar* name) {
    auto* context = static_cast<xmlParserCtxtPtr>(data);
    xmlEntityPtr entity = xmlSAX2GetEntity(data, name);
    if (!entity || entity->etype != XML_INTERNAL_GENERAL_ENTITY || entity->checked != 0)
        return entity;
    // Values of the DTD's attribute defaults are read in this state too.
    if (context->instate != XML_PARSER_ATTRIBUTE_VALUE) return entity;
    const EntityFacts facts = StateOf(data).entities.Check(context->myDoc, entity);
    // Bit 1: libxml2 itself refuses the entity's own "<" in a value.
    entity->checked = 2 | (facts.ownLessThan ? 1 : 0);
    const std::string quoted = "'" + std::string(reinterpret_cast<const char*>(name)) + "'";
    if (facts.loop) {
        RaiseFatal(context, XML_ERR_ENTITY_LOOP, "Detected an entity reference loop in " + quoted);
        // As libxml2 leaves an entity that failed its check: nothing left to expand.
        if (entity->content) entity->content[0] = 0;
    } else if (facts.unparsed) {
        RaiseFatal(context, XML_ERR_UNPARSED_ENTITY, "Entity " + quoted + " refers to an unparsed entity");
    } else if (facts.lessThan) {
        RaiseFatal(context, XML_ERR_LT_IN_ATTRIBUTE,
                   "'<' in an entity that " + quoted + " refers to is not allowed in attributes values");
    } else if (facts.external) {
        RaiseFatal(context, XML_ERR_ENTITY_IS_EXTERNAL, "Entity " + quoted + " refers to an external entity");
    } else if (facts.undeclared && (context->standalone == 1 ||
                                    (context->hasExternalSubset == 0 && context->hasPErefs == 0))) {
        RaiseFatal(context, XML_ERR_UNDECLARED_ENTITY,
                   "Entity " + quoted + " refers to an entity that is not defined");
    }
    return entity;
}

}  // namespace

// Copies a libxml2 tree into the document.
struct TreeBuilder {
    // A name, and whether it lost a character.
    struct Named {
        const std::string* name;
        bool lost;
    };

    TreeBuilder(Document& document, bool preserveWhiteSpace, std::size_t expansionBudget)
        : document(document),
          preserveWhiteSpace(preserveWhiteSpace),
          expansionBudget(expansionBudget),
          textName(document.Intern("#text")) {}

    Document& document;
    bool preserveWhiteSpace;
    // Internal entities are expanded here (libxml2 leaves references when it is not
    // asked to substitute, which would also fetch external ones). Each expansion copies
    // the entity's content, so nested references could multiply a small file without
    // bound: the bytes and nodes copied this way are limited.
    std::size_t expansionBudget;
    // Each element of the document's tree is freed once copied. Only with the names in
    // libxml2's dictionary, whose addresses the names below stay keyed by.
    bool freeCopied = false;
    const std::string* textName;
    // The document element as far as it was copied during the parse (not yet added to
    // the document), and the element of libxml2's tree it copies.
    Node* early = nullptr;
    const xmlNode* earlyFor = nullptr;
    bool overBudget = false;
    int entityDepth = 0;
    // The copy descends by recursion; libxml2 bounds the depth only without the large-text
    // option, so the copy bounds it itself.
    int depth = 0;
    bool tooDeep = false;
    std::unordered_map<const xmlChar*, Named> names;  // libxml2 interns names

    // CP932 of the document's UTF-8; a character without a form becomes "?", and the
    // document notes that it lost one. In a document decoded as CP932 an undefined
    // double-byte code comes back as its bytes.
    std::string Convert(std::string_view utf8, bool* lost = nullptr) {
        if (IsAscii(utf8)) return std::string(utf8);
        text::EncodeResult result =
            document.keepsUndefinedCodes_ ? EncodeCp932(utf8) : text::FromUtf8(utf8);
        if (result.usedDefault) document.lostCharacters_ = true;
        if (lost) *lost = result.usedDefault;
        return std::move(result.text);
    }
    std::string Convert(const xmlChar* utf8, bool* lost = nullptr) {
        return utf8 ? Convert(std::string_view(reinterpret_cast<const char*>(utf8)), lost)
                    : std::string();
    }

    // The node's value; one that lost characters keeps its UTF-8 beside it for saving.
    void SetValue(Node* node, std::string value, bool lost, std::string_view utf8) {
        if (lost) document.originals_[node] = Document::Original{value, std::string(utf8)};
        node->value_ = std::move(value);
    }

    Named Name(const xmlChar* name) {
        auto [it, isNew] = names.try_emplace(name);
        if (isNew) {
            bool lost = false;
            const std::string* interned = document.Intern(Convert(name, &lost));
            it->second = {interned, lost};
        }
        return it->second;
    }

    Named QualifiedName(const xmlNs* ns, const xmlChar* name) {
        if (!ns || !ns->prefix) return Name(name);
        // Prefixes are the namespace's own copies, freed with their element.
        bool lost = false;
        const std::string prefix = Convert(ns->prefix, &lost);
        const Named local = Name(name);
        return {document.Intern(prefix + ":" + *local.name), lost || local.lost};
    }

    // A node whose name lost a character keeps the name as read, for a save in UTF-8.
    Node* NewNamed(NodeType type, Named name, const xmlNs* ns, const xmlChar* utf8) {
        Node* node = document.NewNode(type, name.name);
        if (name.lost) {
            std::string original = ns && ns->prefix ? std::string(View(ns->prefix)) + ":" : std::string();
            document.nameOriginals_[node] = original + std::string(View(utf8));
        }
        return node;
    }

    void KeepUndefinedCodes(bool keep) { document.keepsUndefinedCodes_ = keep; }

    bool Spend(std::size_t amount) {
        if (entityDepth == 0) return true;
        if (amount + 1 > expansionBudget) {
            overBudget = true;
            return false;
        }
        expansionBudget -= amount + 1;
        return true;
    }

    // Each expansion counts, an empty one too (references to an empty entity nested ten
    // deep are no text but ten billion steps), and they nest no deeper than libxml2 lets
    // them (a loop libxml2 did not refuse in a recovered document ends here); false beyond.
    bool EnterEntity() {
        if (entityDepth >= kMaxEntityDepth) {
            overBudget = true;
            return false;
        }
        ++entityDepth;
        if (Spend(0)) return true;
        --entityDepth;
        return false;
    }

    static std::string_view View(const xmlChar* utf8) {
        return utf8 ? std::string_view(reinterpret_cast<const char*>(utf8)) : std::string_view();
    }

    // Appends a value to the node's; what either lost at loading stays beside the whole.
    void JoinValue(Node* node, const std::string& value, bool lost, std::string_view utf8) {
        const auto kept = document.originals_.find(node);
        if (!lost && kept == document.originals_.end()) {
            *node->value_ += value;
            return;
        }
        std::string whole = kept != document.originals_.end() ? std::move(kept->second.utf8)
                                                              : DecodeCp932(*node->value_);
        whole += utf8;
        SetValue(node, *node->value_ + value, true, whole);
    }

    // True when the parent's last child is of the type: the new part joins it. Texts on
    // both sides of an expanded entity are one text; CDATA sections side by side read back
    // as one section, so they are one from the start.
    static bool JoinsLast(const Node* parent, NodeType type) {
        return !parent->children_.empty() && parent->children_.back()->type_ == type;
    }

    void AddText(Node* parent, const xmlChar* content) {
        bool lost = false;
        std::string value = Convert(content, &lost);
        if (!Spend(value.size())) return;
        if (JoinsLast(parent, NodeType::Text)) {
            JoinValue(parent->children_.back(), value, lost, View(content));
            return;
        }
        Node* node = document.NewNode(NodeType::Text, textName);
        SetValue(node, std::move(value), lost, View(content));
        parent->Append(node);
    }

    void AddValued(Node* parent, NodeType type, Named name, const xmlChar* utf8Name,
                   const xmlChar* content) {
        bool lost = false;
        std::string value = Convert(content, &lost);
        if (!Spend(value.size())) return;
        if (type == NodeType::CData && JoinsLast(parent, NodeType::CData)) {
            JoinValue(parent->children_.back(), value, lost, View(content));
            return;
        }
        Node* node = NewNamed(type, name, nullptr, utf8Name);
        // Comments and instructions cannot hold references: what they lost stays "?" in
        // CP932, and their UTF-8 is kept for a save in UTF-8.
        SetValue(node, std::move(value), lost, View(content));
        parent->Append(node);
    }

    // During the parse, when a child element of the document element has ended: every
    // child so far is copied and goes from libxml2's tree while it is still in the
    // cache, so that the whole tree is never held twice nor walked again.
    void CopyChildrenSoFar(xmlNode* element) {
        if (!early) {
            early = MakeElement(element);
            if (!early) return;
            earlyFor = element;
        }
        AddChildren(early, element->children);
        // The elements went as they were copied; the texts and references go now.
        while (xmlNode* copied = element->children) {
            xmlUnlinkNode(copied);
            xmlFreeNode(copied);
        }
    }

    void AddElement(Node* parent, xmlNode* element) {
        if (depth >= kMaxDepth) {
            tooDeep = overBudget = true;
            return;
        }
        ++depth;
        AddElementAtDepth(parent, element);
        --depth;
    }

    void AddElementAtDepth(Node* parent, xmlNode* element) {
        if (element == earlyFor) {
            // The rest of the document element, copied during the parse so far.
            parent->Append(early);
            AddChildren(early, element->children);
            if (!preserveWhiteSpace) DropWhiteSpace(early);
            return;
        }
        Node* node = MakeElement(element);
        if (!node) return;
        parent->Append(node);
        AddChildren(node, element->children);
        if (!preserveWhiteSpace) DropWhiteSpace(node);
    }

    // The element with its attributes, added nowhere yet; null beyond the budget.
    Node* MakeElement(xmlNode* element) {
        if (!Spend(0)) return nullptr;
        Node* node = NewNamed(NodeType::Element, QualifiedName(element->ns, element->name),
                              element->ns, element->name);
        for (xmlNs* ns = element->nsDef; ns; ns = ns->next) {
            bool lostName = false;
            std::string name = ns->prefix ? "xmlns:" + Convert(ns->prefix, &lostName) : std::string("xmlns");
            Node* attribute = document.NewNode(NodeType::Attribute, std::move(name));
            if (lostName) document.nameOriginals_[attribute] = "xmlns:" + std::string(View(ns->prefix));
            std::string utf8 = NamespaceValue(element->doc, ns->href);
            if (overBudget) return nullptr;
            AddAttribute(node, attribute, std::move(utf8));
        }
        for (xmlAttr* a = element->properties; a; a = a->next) {
            Node* attribute = NewNamed(NodeType::Attribute, QualifiedName(a->ns, a->name), a->ns, a->name);
            std::string utf8;
            AppendValue(a->children, utf8);
            if (overBudget) return nullptr;
            AddAttribute(node, attribute, std::move(utf8));
        }
        return node;
    }

    // The attribute with its value, which an ASCII value becomes without a copy: a photo
    // embedded as Base64 is as large as the file.
    void AddAttribute(Node* element, Node* attribute, std::string utf8) {
        bool lost = false;
        std::string value = IsAscii(utf8) ? std::move(utf8) : Convert(std::string_view(utf8), &lost);
        SetValue(attribute, std::move(value), lost, utf8);
        element->AppendAttribute(attribute);
    }

    // libxml2 keeps a namespace's value as it keeps an attribute's before decoding it: "&"
    // as "&#38;" and references to entities as they stand. It is decoded here as an
    // attribute's value is, so that "a&amp;b" reads as "a&b" and saves as it was written.
    std::string NamespaceValue(xmlDoc* doc, const xmlChar* href) {
        std::string_view raw = View(href);
        if (raw.find('&') == std::string_view::npos) return std::string(raw);
        std::string utf8;
        xmlNode* parts = xmlStringGetNodeList(doc, href);
        AppendValue(parts, utf8);
        xmlFreeNodeList(parts);
        return utf8;
    }

    // An attribute's value: its texts, internal entities expanded within the budget.
    void AppendValue(xmlNode* first, std::string& utf8) {
        for (xmlNode* cur = first; cur && !overBudget; cur = cur->next) {
            if (cur->type == XML_TEXT_NODE && cur->content) {
                std::string_view part(reinterpret_cast<const char*>(cur->content));
                if (!Spend(part.size())) return;
                utf8 += part;
            } else if (cur->type == XML_ENTITY_REF_NODE) {
                xmlEntity* entity = xmlGetDocEntity(cur->doc, cur->name);
                if (!entity || entity->etype != XML_INTERNAL_GENERAL_ENTITY || !EnterEntity()) continue;
                AppendValue(entity->children, utf8);
                --entityDepth;
            }
        }
    }

    // The blank texts go; CDATA sections they parted join, as they would read back.
    void DropWhiteSpace(Node* node) {
        auto& list = node->children_;
        std::size_t kept = 0;
        for (Node* child : list) {
            const bool blank = child->type_ == NodeType::Text && IsWhiteSpace(*child->value_);
            const bool joins = child->type_ == NodeType::CData && kept > 0 &&
                               list[kept - 1]->type_ == NodeType::CData;
            if (joins) {
                const std::string* original = document.OriginalOf(*child);
                JoinValue(list[kept - 1], *child->value_, original != nullptr,
                          original ? *original : DecodeCp932(*child->value_));
                document.originals_.erase(child);
            }
            if (blank || joins) {
                child->parent_ = nullptr;
                continue;
            }
            child->index_ = static_cast<std::uint32_t>(kept);
            list[kept++] = child;
        }
        list.resize(kept);
    }

    // A text that would be dropped as blank anyway and that joins no neighbour: made
    // neither here nor in the document's storage. Texts join only across entities.
    bool SkipsBlank(const Node* parent, const xmlNode* text) const {
        if (preserveWhiteSpace || entityDepth != 0) return false;
        if (!parent->children_.empty() && parent->children_.back()->type_ == NodeType::Text)
            return false;
        if (text->next && text->next->type != XML_ELEMENT_NODE &&
            text->next->type != XML_COMMENT_NODE && text->next->type != XML_PI_NODE &&
            text->next->type != XML_CDATA_SECTION_NODE)
            return false;
        return parent != document.root_ && text->content &&
               IsWhiteSpace(reinterpret_cast<const char*>(text->content));
    }

    void AddChildren(Node* parent, xmlNode* first) {
        xmlNode* next = nullptr;
        for (xmlNode* cur = first; cur && !overBudget; cur = next) {
            next = cur->next;
            switch (cur->type) {
                case XML_ELEMENT_NODE:
                    AddElement(parent, cur);
                    // The copy is made: libxml2's subtree goes, so that both trees are
                    // not held whole at once. Entities' content stays with their DTD.
                    if (freeCopied && entityDepth == 0 && !overBudget) {
                        xmlUnlinkNode(cur);
                        xmlFreeNode(cur);
                    }
                    break;
                case XML_TEXT_NODE:
                    if (!SkipsBlank(parent, cur)) AddText(parent, cur->content);
                    break;
                case XML_CDATA_SECTION_NODE:
                    AddValued(parent, NodeType::CData, {document.Intern("#cdata-section"), false},
                              nullptr, cur->content);
                    break;
                case XML_COMMENT_NODE:
                    AddValued(parent, NodeType::Comment, {document.Intern("#comment"), false}, nullptr,
                              cur->content);
                    break;
                case XML_PI_NODE:
                    AddValued(parent, NodeType::ProcessingInstruction, Name(cur->name), cur->name,
                              cur->content);
                    break;
                case XML_ENTITY_REF_NODE:
                    AddEntity(parent, cur);
                    break;
                case XML_DTD_NODE:
                    AddDocumentType(parent, cur);
                    break;
                default:
                    break;  // declarations
            }
        }
    }

    // The declaration is kept as libxml2 writes it back (identifiers and internal subset),
    // so that a document saved again names its DTD as before.
    void AddDocumentType(Node* parent, xmlNode* dtd) {
        if (parent != document.root_) return;
        xmlBuffer* buffer = xmlBufferCreate();
        if (!buffer) return;
        xmlNodeDump(buffer, dtd->doc, dtd, 0, 0);
        bool lost = false;
        const std::string utf8(View(xmlBufferContent(buffer)));
        std::string declaration = Convert(std::string_view(utf8), &lost);
        xmlBufferFree(buffer);
        if (!Spend(declaration.size())) return;
        Node* node = document.NewNode(NodeType::DocumentType, Convert(dtd->name));
        // Kept beside it when it lost characters: the names of a declaration cannot hold
        // references, and the writer refuses it.
        SetValue(node, std::move(declaration), lost, utf8);
        parent->Append(node);
    }

    // Only internal entities have content here: external ones are never loaded.
    void AddEntity(Node* parent, xmlNode* reference) {
        xmlEntity* entity = xmlGetDocEntity(reference->doc, reference->name);
        if (!entity || entity->etype != XML_INTERNAL_GENERAL_ENTITY || !EnterEntity()) return;
        AddChildren(parent, entity->children);
        --entityDepth;
    }
};

namespace {

// libxml2's end of an element, then: a child of the document element is copied with
// the children before it. Only in the document's own parse (not in that of an entity's
// content, whose elements hang below a root of their own meanwhile), while the document
// is well-formed (a broken one is not kept) and with the names in the dictionary (see
// TreeBuilder::freeCopied).
void EndElement(void* data, const xmlChar* localname, const xmlChar* prefix, const xmlChar* uri) {
    auto* context = static_cast<xmlParserCtxtPtr>(data);
    ParseState* state = &StateOf(data);
    xmlNode* ended = context->node;
    if (state->endElement) state->endElement(data, localname, prefix, uri);
    if (context == state->context && !state->cp932) state->cp932 = DecodesAsCp932(*context);
    TreeBuilder* builder = state->builder;
    xmlDoc* doc = context->myDoc;
    if (context != state->context || !builder || !ended || !doc || !context->wellFormed || !context->dictNames || !doc->dict)
        return;
    xmlNode* parent = ended->parent;
    if (!parent || parent->type != XML_ELEMENT_NODE || parent->parent != reinterpret_cast<xmlNode*>(doc))
        return;
    builder->freeCopied = true;
    builder->KeepUndefinedCodes(state->cp932);
    builder->CopyChildrenSoFar(parent);
    if (state->readSoFar && *state->readSoFar && builder->early && !builder->overBudget &&
        (*state->readSoFar)(*builder->early)) {
        state->stopped = true;
        xmlStopParser(context);
    }
}

struct MemoryReader {
    std::string_view rest;

    static int Read(void* context, char* buffer, int length) {
        auto* reader = static_cast<MemoryReader*>(context);
        const std::size_t n = std::min(reader->rest.size(), static_cast<std::size_t>(length));
        std::memcpy(buffer, reader->rest.data(), n);
        reader->rest.remove_prefix(n);
        return static_cast<int>(n);
    }
};

}  // namespace

bool Document::Parse(std::string_view bytes, const char* encoding, const LoadOptions& options,
                     bool cp932Text) {
    MemoryReader reader{bytes};
    return Parse(MemoryReader::Read, &reader, bytes.size(), encoding, options, cp932Text);
}

bool Document::Parse(int (*read)(void*, char*, int), void* source, std::size_t size,
                     const char* encoding, const LoadOptions& options, bool cp932Text) {
    Clear();
    error_ = ParseError();
    if (options.namedValues) {
        error_.reason = "a tree of named values is read from a text only";
        return false;
    }
    PrepareParser();
    QuietGenericErrors quiet;

    xmlParserCtxtPtr context = xmlNewParserCtxt();
    if (!context) {
        error_.reason = "out of memory";
        return false;
    }
    // Sixteen times the document plus a mebibyte: far more than any real use of
    // entities, far less than a nested expansion reaches.
    TreeBuilder builder(*this, options.preserveWhiteSpace, size * 16 + (std::size_t{1} << 20));
    ParseState state{{&error_, DocumentReason}, context, options.recover ? nullptr : &builder,
                     context->sax->endElementNs, cp932Text, &options.readSoFar};
    keepsUndefinedCodes_ = cp932Text;
    context->sax->serror = KeepFirstError;
    context->sax->endElementNs = EndElement;
    context->sax->getEntity = GetEntity;
    context->_private = static_cast<ParseErrors*>(&state);
    // No network and nothing from outside: neither the DTD nor external entities are
    // loaded (no DTDLOAD, DTDATTR, DTDVALID or NOENT), so a DOCTYPE naming a missing
    // DTD file loads as any other.
    int flags = ParserFlags(options.largeTexts) | XML_PARSE_COMPACT;
    if (options.recover) flags |= XML_PARSE_RECOVER;
    if (encoding) flags |= XML_PARSE_IGNORE_ENC;
    // Handed over in pieces: libxml2 then neither copies the whole document nor decodes it
    // at once, but decodes and parses as it reads.
    xmlDocPtr doc = xmlCtxtReadIO(context, read, nullptr, source, nullptr, encoding, flags);
    bool ok = doc != nullptr;
    if (ok && !options.recover && !context->wellFormed) ok = false;
    if (state.stopped) {
        // What was read up to the stop is the document; libxml2's tree of it may be gone.
        ok = !builder.overBudget && !builder.tooDeep;
        if (ok) {
            keepsUndefinedCodes_ = state.cp932;
            root_->Append(builder.early);
            if (!options.preserveWhiteSpace) builder.DropWhiteSpace(builder.early);
        }
        if (builder.tooDeep) error_ = ParseError{"the document is nested too deeply", 0, 0};
        if (builder.overBudget && !builder.tooDeep)
            error_ = ParseError{"entity expansion exceeds the limit", 0, 0};
    } else if (ok) {
        keepsUndefinedCodes_ = state.cp932 || DecodesAsCp932(*context);
        builder.freeCopied = context->dictNames != 0 && doc->dict != nullptr;
        builder.AddChildren(root_, doc->children);
        if (builder.tooDeep) {
            ok = false;
            error_ = ParseError{"the document is nested too deeply", 0, 0};
        } else if (builder.overBudget) {
            ok = false;
            error_ = ParseError{"entity expansion exceeds the limit", 0, 0};
        } else if (!DocumentElement()) {
            ok = false;  // even a recovered document needs its element
            error_ = ParseError{"the document has no element", 0, 0};
        }
    }
    if (!ok) {
        Clear();
        if (error_.reason.empty()) error_.reason = "the document is not well-formed";
    } else {
        error_ = ParseError();
    }
    if (doc) xmlFreeDoc(doc);
    xmlFreeParserCtxt(context);
    return ok;
}


bool Document::LoadFromMemory(std::string_view bytes, const LoadOptions& options) {
    if (bytes.size() > static_cast<std::size_t>(INT32_MAX)) {
        Clear();
        error_ = ParseError{"the document is too large", 0, 0};
        return false;
    }
    return Parse(bytes, nullptr, options, false);
}

bool Document::LoadFromText(std::string_view cp932, const LoadOptions& options) {
    if (options.namedValues) return ParseNamedValues(cp932);
    std::string utf8 = DecodeCp932(cp932);
    if (utf8.size() > static_cast<std::size_t>(INT32_MAX)) {
        Clear();
        error_ = ParseError{"the document is too large", 0, 0};
        return false;
    }
    return Parse(utf8, "UTF-8", options, true);
}

bool Document::LoadFromReader(const std::function<int(char*, int)>& read, std::size_t size,
                              const LoadOptions& options) {
    using Read = std::function<int(char*, int)>;
    const auto call = [](void* source, char* buffer, int length) {
        return (*static_cast<const Read*>(source))(buffer, length);
    };
    return Parse(call, const_cast<Read*>(&read), size, nullptr, options, false);
}

namespace {

// The file read in pieces as the parser asks; a read error ends the document early and is
// remembered.
struct FileReader {
    int fd;
    bool failed = false;

    static int Read(void* context, char* buffer, int length) {
        auto* reader = static_cast<FileReader*>(context);
        for (;;) {
            const ssize_t n = ::read(reader->fd, buffer, static_cast<std::size_t>(length));
            if (n >= 0) return static_cast<int>(n);
            if (errno == EINTR) continue;
            reader->failed = true;
            return -1;
        }
    }
};

}  // namespace

bool Document::LoadFromFile(std::string_view path, const LoadOptions& options) {
    std::string native = files::NativePath(path);
    int fd = native.empty() ? -1 : ::open(native.c_str(), O_RDONLY | O_CLOEXEC);
    std::string reason;
    struct stat st {};
    if (fd < 0) {
        reason = "the file cannot be opened";
    } else if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        reason = "the path is not a file";
    } else if (static_cast<std::uint64_t>(st.st_size) > static_cast<std::uint64_t>(INT32_MAX)) {
        reason = "the document is too large";
    }
    if (!reason.empty()) {
        if (fd >= 0) ::close(fd);
        Clear();
        error_ = ParseError{reason, 0, 0};
        return false;
    }
    FileReader reader{fd};
    bool ok = Parse(FileReader::Read, &reader, static_cast<std::size_t>(st.st_size), nullptr,
                    options, false);
    ::close(fd);
    if (reader.failed) {
        Clear();
        error_ = ParseError{"the file cannot be read", 0, 0};
        ok = false;
    }
    return ok;
}


}  // namespace platform::xml
