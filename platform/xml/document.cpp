#include "platform/xml/document.h"

#include <fcntl.h>
#include <libxml/entities.h>
#include <libxml/SAX2.h>
#include <libxml/parser.h>
#include <libxml/parserInternals.h>
#include <libxml/tree.h>
#include <libxml/xmlerror.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/text/text.h"
#include "platform/xml/cp932_encoding.h"

namespace platform::xml {

namespace {

// The options of libxml2's parser that both readings start from: nothing from the network,
// line numbers past 65,535, and with `largeTexts` texts and values above 10,000,000 bytes,
// which also lifts libxml2's own bounds on depth (kMaxDepth holds) and on the expansion of
// entities (each reading keeps its own: the document's budget, the named values expanding
// nothing).
int ParserFlags(bool largeTexts) {
    return XML_PARSE_NONET | XML_PARSE_BIG_LINES | (largeTexts ? XML_PARSE_HUGE : 0);
}

// True when the parse's document is being decoded by the CP932 handlers (after its
// declaration named one of them).
bool DecodesAsCp932(const xmlParserCtxt& context) {
    const xmlParserInput* input = context.input;
    return input && input->buf && input->buf->encoder && IsCp932Decoder(input->buf->encoder->input);
}

}  // namespace

// ---- Nodes ----

Node::Node(Key, Document* owner, xml::NodeType type, const std::string* name)
    : owner_(owner), type_(type), name_(name) {}

namespace {

void AppendText(const Node& node, std::string& out) {
    for (const Node* child : node.ChildNodes()) {
        switch (child->NodeType()) {
            case NodeType::Text:
            case NodeType::CData:
                out += *child->NodeValue();
                break;
            case NodeType::Element:
                AppendText(*child, out);
                break;
            default:
                break;
        }
    }
}

}  // namespace

std::string Node::Text() const {
    if (type_ == NodeType::Element || type_ == NodeType::Document) {
        std::string out;
        AppendText(*this, out);
        return out;
    }
    return value_.value_or(std::string());
}

bool Node::IsTextElement() const {
    return type_ == NodeType::Element && children_.size() == 1 &&
           (children_[0]->type_ == NodeType::Text || children_[0]->type_ == NodeType::CData);
}

Node* Node::NextSibling() const {
    if (!parent_) return nullptr;
    const auto& list = type_ == NodeType::Attribute ? parent_->attributes_ : parent_->children_;
    return index_ + 1 < list.size() ? list[index_ + 1] : nullptr;
}

Node* Node::PreviousSibling() const {
    if (!parent_ || index_ == 0) return nullptr;
    const auto& list = type_ == NodeType::Attribute ? parent_->attributes_ : parent_->children_;
    return list[index_ - 1];
}

Node* Node::FindChild(std::string_view name) const {
    for (Node* child : children_)
        if (*child->name_ == name) return child;
    return nullptr;
}

Node* Node::AttributeNode(std::string_view name) const {
    for (Node* attribute : attributes_)
        if (*attribute->name_ == name) return attribute;
    return nullptr;
}

const std::string* Node::GetAttribute(std::string_view name) const {
    const Node* attribute = AttributeNode(name);
    return attribute ? &*attribute->value_ : nullptr;
}

void Node::Append(Node* child) {
    child->parent_ = this;
    child->index_ = static_cast<std::uint32_t>(children_.size());
    children_.push_back(child);
}

void Node::AppendAttribute(Node* attribute) {
    attribute->parent_ = this;
    attribute->index_ = static_cast<std::uint32_t>(attributes_.size());
    attributes_.push_back(attribute);
}

Node* Node::AddChild(std::string_view name) {
    if (type_ == NodeType::Document) {
        if (owner_->DocumentElement()) return nullptr;
    } else if (type_ != NodeType::Element) {
        return nullptr;
    }
    Node* child = owner_->NewNode(NodeType::Element, name);
    Append(child);
    return child;
}

void Node::SetAttribute(std::string_view name, std::string_view value) {
    if (type_ != NodeType::Element) return;
    if (Node* attribute = AttributeNode(name)) {
        attribute->value_ = std::string(value);
        return;
    }
    Node* attribute = owner_->NewNode(NodeType::Attribute, name);
    attribute->value_ = std::string(value);
    AppendAttribute(attribute);
}

bool Node::RemoveAttribute(std::string_view name) {
    Node* attribute = AttributeNode(name);
    if (!attribute) return false;
    attributes_.erase(attributes_.begin() + static_cast<std::ptrdiff_t>(attribute->index_));
    for (std::size_t i = attribute->index_; i < attributes_.size(); ++i) attributes_[i]->index_ = i;
    attribute->parent_ = nullptr;
    return true;
}

Node* Node::AppendElement(std::string_view name) {
    Node* child = owner_->NewNode(NodeType::Element, name);
    Append(child);
    return child;
}

bool Node::RemoveChild(Node* child) {
    if (!child || child->parent_ != this || child->type_ == NodeType::Attribute) return false;
    children_.erase(children_.begin() + static_cast<std::ptrdiff_t>(child->index_));
    for (std::size_t i = child->index_; i < children_.size(); ++i)
        children_[i]->index_ = static_cast<std::uint32_t>(i);
    owner_->Release(child);
    return true;
}

void Node::DetachChildren() {
    for (Node* child : children_) child->parent_ = nullptr;
    children_.clear();
}

void Node::RemoveChildren() {
    for (Node* child : children_) owner_->Release(child);
    children_.clear();
}

void Node::ReplaceContent(const Node& from) {
    if (&from == this) return;
    // Copied first: `from` may lie below this node.
    std::vector<Node*> attributes, children;
    for (const Node* attribute : from.attributes_) attributes.push_back(owner_->CopyOf(*attribute));
    for (const Node* child : from.children_) children.push_back(owner_->CopyOf(*child));
    std::optional<std::string> value = from.value_;
    RemoveChildren();
    for (Node* attribute : attributes_) owner_->Release(attribute);
    attributes_.clear();
    value_ = std::move(value);
    for (Node* attribute : attributes) AppendAttribute(attribute);
    for (Node* child : children) Append(child);
}

void Node::SetText(std::string_view text) {
    if (type_ == NodeType::Document) return;
    if (type_ != NodeType::Element) {
        value_ = std::string(text);
        return;
    }
    // The old children stay in the document's storage, out of the tree.
    DetachChildren();
    if (text.empty()) return;
    Node* child = owner_->NewNode(NodeType::Text, "#text");
    child->value_ = std::string(text);
    Append(child);
}

// ---- Document ----

namespace {
const std::string kDocumentName = "#document";
}  // namespace

Document::Document() : rootNode_(Node::Key(), this, NodeType::Document, &kDocumentName) {
    Clear();
}
Document::~Document() = default;

const std::string* Document::Intern(std::string_view name) {
    auto it = names_.find(name);
    if (it != names_.end()) return it->second.get();
    auto copy = std::make_unique<const std::string>(name);
    const std::string* interned = copy.get();
    names_.emplace(std::string_view(*interned), std::move(copy));
    return interned;
}

Node* Document::NewNode(xml::NodeType type, std::string_view name) {
    return NewNode(type, Intern(name));
}

Node* Document::NewNode(xml::NodeType type, const std::string* name) {
    if (spare_.empty()) return &nodes_.emplace_back(Node::Key(), this, type, name);
    Node* node = spare_.back();
    spare_.pop_back();
    node->type_ = type;
    node->name_ = name;
    node->index_ = 0;
    node->value_.reset();
    node->parent_ = nullptr;
    return node;
}

void Document::Release(Node* node) {
    // Without recursion: the subtree may be as deep as callers made it.
    const std::size_t from = spare_.size();
    spare_.push_back(node);
    for (std::size_t i = from; i < spare_.size(); ++i) {
        Node* n = spare_[i];
        n->parent_ = nullptr;
        spare_.insert(spare_.end(), n->attributes_.begin(), n->attributes_.end());
        spare_.insert(spare_.end(), n->children_.begin(), n->children_.end());
        n->attributes_.clear();
        n->children_.clear();
        n->value_.reset();
        if (!originals_.empty()) originals_.erase(n);
        if (!nameOriginals_.empty()) nameOriginals_.erase(n);
    }
}

Node* Document::CopyOf(const Node& from) {
    Node* node = NewNode(from.type_, from.owner_ == this ? from.name_ : Intern(*from.name_));
    node->value_ = from.value_;
    for (const Node* attribute : from.attributes_) node->AppendAttribute(CopyOf(*attribute));
    for (const Node* child : from.children_) node->Append(CopyOf(*child));
    return node;
}

void Document::Swap(Document& other) {
    if (&other == this) return;
    nodes_.swap(other.nodes_);
    spare_.swap(other.spare_);
    names_.swap(other.names_);
    std::swap(error_, other.error_);
    std::swap(lostCharacters_, other.lostCharacters_);
    std::swap(keepsUndefinedCodes_, other.keepsUndefinedCodes_);
    originals_.swap(other.originals_);
    nameOriginals_.swap(other.nameOriginals_);
    std::swap(rootNode_.value_, other.rootNode_.value_);
    std::swap(rootNode_.children_, other.rootNode_.children_);
    for (Node& node : nodes_) node.owner_ = this;
    for (Node& node : other.nodes_) node.owner_ = &other;
    for (Node* child : rootNode_.children_) child->parent_ = &rootNode_;
    for (Node* child : other.rootNode_.children_) child->parent_ = &other.rootNode_;
}

void Document::Clear() {
    rootNode_.children_.clear();
    rootNode_.value_.reset();
    nodes_.clear();
    spare_.clear();
    names_.clear();
    originals_.clear();
    nameOriginals_.clear();
    lostCharacters_ = false;
    keepsUndefinedCodes_ = false;
}

const std::string* Document::OriginalOf(const Node& node) const {
    if (originals_.empty()) return nullptr;
    const auto it = originals_.find(&node);
    if (it == originals_.end() || !node.value_ || *node.value_ != it->second.loaded) return nullptr;
    return &it->second.utf8;
}

Node* Document::DocumentElement() const {
    for (Node* child : root_->children_)
        if (child->type_ == NodeType::Element) return child;
    return nullptr;
}

// ---- Loading ----

struct TreeBuilder;

namespace {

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

// What a parse keeps beside libxml2's context (its _private).
struct ParseState {
    xmlParserCtxtPtr context;  // the document's own (an entity's content has another)
    ParseError* error;
    TreeBuilder* builder;  // copies the document element's children as they end
    endElementNsSAX2Func endElement;  // libxml2's own
    bool cp932 = false;  // the document is decoded by the CP932 handler
    const std::function<bool(Node&)>* readSoFar = nullptr;
    bool stopped = false;  // readSoFar ended the reading
    EntityChecker entities{};
};

ParseState& StateOf(void* data) {
    return *static_cast<ParseState*>(static_cast<xmlParserCtxtPtr>(data)->_private);
}

void KeepFirst(ParseError& first, std::string reason, int line, int column) {
    if (!first.reason.empty()) return;
    while (!reason.empty() && (reason.back() == '\n' || reason.back() == ' ')) reason.pop_back();
    first.reason = text::Utf8ToCp932(reason);
    first.line = line;
    first.column = column;
}

// Keeps the first error of the parse with its place; warnings do not count. The parser
// hands its own context to the handler, with the error record in its _private.
void KeepFirstError(void* data, xmlErrorPtr error) {
    if (!error || error->level < XML_ERR_ERROR) return;
    KeepFirst(*StateOf(data).error, error->message ? error->message : "parse error", error->line,
              error->int2);
}

// A fatal error of the parse raised here, as libxml2 raises its own.
void RaiseFatal(xmlParserCtxtPtr context, xmlParserErrors code, const std::string& reason) {
    context->errNo = code;
    context->wellFormed = 0;
    if (context->recovery == 0) context->disableSAX = 1;
    KeepFirst(*StateOf(context).error, reason, context->input ? context->input->line : 0,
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
    auto* state = static_cast<ParseState*>(context->_private);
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
    ParseState state{context, &error_, options.recover ? nullptr : &builder,
                     context->sax->endElementNs, cp932Text, &options.readSoFar};
    keepsUndefinedCodes_ = cp932Text;
    context->sax->serror = KeepFirstError;
    context->sax->endElementNs = EndElement;
    context->sax->getEntity = GetEntity;
    context->_private = &state;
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

// ---- Trees of named values ----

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
class TreeReader {
public:
    // The context's own handler is given the reader's events; the tree grows in the
    // document, which starts empty.
    TreeReader(xmlParserCtxtPtr context, Document& document) : m_context(context), m_document(document) {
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
    bool Read(const std::string& text, ParseError& error) {
        // Nothing from outside: no network, no DTD loaded, no entity substituted. With
        // nothing substituted the document cannot grow, so texts and values past
        // libxml2's default limits read as they always did (a point list of a long road);
        // the depth, which that lifts as well, is bounded by the reader (kMaxDepth), and
        // the guard against entity amplification, by GetEntity.
        xmlCtxtUseOptions(m_context, ParserFlags(true));
        xmlParserInputPtr input = xmlNewStringInputStream(m_context, reinterpret_cast<const xmlChar*>(text.c_str()));
        if (input == nullptr || inputPush(m_context, input) < 0) {
            if (input != nullptr) xmlFreeInputStream(input);
            error = ParseError{"out of memory", 0, 0};
            return false;
        }
        xmlParseDocument(m_context);
        if (m_context->wellFormed && m_stop == nullptr) return true;
        if (m_stop != nullptr) error = ParseError{m_stop, 0, 0};
        else if (!m_error.reason.empty()) error = m_error;
        else error = ParseError{"the document is not well-formed", 0, 0};
        return false;
    }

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

    // Keeps the first error of the parse; warnings do not count. The names in libxml2's
    // message are byte characters: they become the text's bytes again, so that the reason
    // is CP932 as the other reader's is.
    static void KeepFirstError(void* context, xmlErrorPtr error) {
        ParseError& first = Reader(context)->m_error;
        if (error == nullptr || error->level < XML_ERR_ERROR || !first.reason.empty()) return;
        std::string message = error->message != nullptr ? error->message : "parse error";
        while (!message.empty() && (message.back() == '\n' || message.back() == ' ')) message.pop_back();
        std::string reason;
        ByteDecoder().Append(message, reason);
        first = ParseError{std::move(reason), error->line, error->int2};
    }

    xmlParserCtxtPtr m_context;
    ByteDecoder m_decode;
    Document& m_document;  // the tree read so far
    std::vector<Node*> m_open;  // the elements open, innermost last; the top first
    std::string m_run;          // UTF-8 of the character data since the last other node
    ParseError m_error;  // the parser's first
    const char* m_stop = nullptr;  // why the reader stopped the parse
    std::unordered_map<const xmlEntity*, std::unique_ptr<xmlEntity>> m_standIns;  // see GetEntity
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

// ---- Saving ----

namespace {

// The markup characters are all below 0x40, where no trail byte lies, so a byte-wise
// scan never takes part of a double-byte character for them.
void WriteEscaped(std::string_view s, bool attribute, std::string& out) {
    for (char c : s) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            // A CR would come back as LF, and in an attribute tabs and LFs as blanks.
            case '\r':
                out += "&#13;";
                break;
            case '"':
                if (attribute)
                    out += "&quot;";
                else
                    out += c;
                break;
            case '\t':
                if (attribute)
                    out += "&#9;";
                else
                    out += c;
                break;
            case '\n':
                if (attribute)
                    out += "&#10;";
                else
                    out += c;
                break;
            default:
                out += c;
        }
    }
}

// Writes `s` with a blank between each `first` and a `second` right after it. Both are
// below 0x40, where no trail byte lies.
void WriteParted(std::string_view s, char first, char second, std::string& out) {
    for (std::size_t i = 0; i < s.size(); ++i) {
        out += s[i];
        if (s[i] == first && i + 1 < s.size() && s[i + 1] == second) out += ' ';
    }
}

// A CDATA section of CP932 text: "]]>" cannot stand inside one, so it is split over two.
void WriteSection(std::string_view value, std::string& out) {
    out += "<![CDATA[";
    std::size_t from = 0;
    for (std::size_t at; (at = value.find("]]>", from)) != std::string_view::npos;) {
        out.append(value, from, at + 2 - from);
        out += "]]><![CDATA[";
        from = at + 2;
    }
    out.append(value, from);
    out += "]]>";
}

bool IsNameStart(char32_t c) {
    return c == ':' || (c >= 'A' && c <= 'Z') || c == '_' || (c >= 'a' && c <= 'z') ||
           (c >= 0xC0 && c <= 0xD6) || (c >= 0xD8 && c <= 0xF6) || (c >= 0xF8 && c <= 0x2FF) ||
           (c >= 0x370 && c <= 0x37D) || (c >= 0x37F && c <= 0x1FFF) || (c >= 0x200C && c <= 0x200D) ||
           (c >= 0x2070 && c <= 0x218F) || (c >= 0x2C00 && c <= 0x2FEF) ||
           (c >= 0x3001 && c <= 0xD7FF) || (c >= 0xF900 && c <= 0xFDCF) ||
           (c >= 0xFDF0 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0xEFFFF);
}

bool IsNameChar(char32_t c) {
    return IsNameStart(c) || c == '-' || c == '.' || (c >= '0' && c <= '9') || c == 0xB7 ||
           (c >= 0x300 && c <= 0x36F) || (c >= 0x203F && c <= 0x2040);
}

// True for an XML name (the Name production of XML 1.0, fifth edition) written in CP932:
// a character without a CP932 form read as "?", which no name holds, and a byte that
// CP932 does not define reads as U+FFFD, which would not read back.
bool IsXmlName(std::string_view cp932) {
    if (cp932.empty()) return false;
    bool ascii = true;
    for (std::size_t i = 0; i < cp932.size() && ascii; ++i)
        ascii = static_cast<unsigned char>(cp932[i]) < 0x80;
    if (ascii) {
        if (!IsNameStart(static_cast<unsigned char>(cp932[0]))) return false;
        for (char c : cp932.substr(1))
            if (!IsNameChar(static_cast<unsigned char>(c))) return false;
        return true;
    }
    const std::u16string wide = text::ToUtf16(cp932);
    for (std::size_t i = 0; i < wide.size(); ++i) {
        char32_t c = wide[i];
        if (c == 0xFFFD) return false;
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < wide.size() && wide[i + 1] >= 0xDC00 &&
            wide[i + 1] <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (wide[++i] - 0xDC00);
        }
        if (!(i == 0 ? IsNameStart(c) : IsNameChar(c))) return false;
    }
    return true;
}

// The length of the UTF-8 character at utf8[i] and its code point; false for a byte
// that starts no well-formed character (libxml2 can pass such bytes on when it recovers
// a document), which then counts as one byte.
bool Utf8Char(std::string_view utf8, std::size_t i, std::size_t* length, char32_t* code) {
    const auto at = [&](std::size_t k) { return static_cast<unsigned char>(utf8[i + k]); };
    const unsigned char b = at(0);
    *length = 1;
    *code = b;
    if (b < 0x80) return true;
    std::size_t n = 0;
    unsigned char low = 0x80, high = 0xBF;
    if (b >= 0xC2 && b <= 0xDF) {
        n = 2;
    } else if (b >= 0xE0 && b <= 0xEF) {
        n = 3;
        if (b == 0xE0) low = 0xA0;
        if (b == 0xED) high = 0x9F;
    } else if (b >= 0xF0 && b <= 0xF4) {
        n = 4;
        if (b == 0xF0) low = 0x90;
        if (b == 0xF4) high = 0x8F;
    } else {
        return false;
    }
    if (i + n > utf8.size()) return false;
    char32_t c = b & (0x7F >> n);
    for (std::size_t k = 1; k < n; ++k) {
        const unsigned char t = at(k);
        if (t < (k == 1 ? low : 0x80) || t > (k == 1 ? high : 0xBF)) return false;
        c = (c << 6) | (t & 0x3F);
    }
    *length = n;
    *code = c;
    return true;
}

// Calls `mapped` with the CP932 of each run of characters that have a form and
// `unmapped` with the code point of each well-formed character that has none; bytes of
// no character stay in the runs, as the default character. The private-use character of
// an undefined code has its two bytes for a form, whatever document it came from: a
// Shift_JIS document reads them, and a reference to the character too, as that code.
template <class Mapped, class Unmapped>
void SplitOnUnmapped(std::string_view utf8, Mapped mapped, Unmapped unmapped) {
    std::size_t runStart = 0;
    for (std::size_t i = 0; i < utf8.size();) {
        std::size_t n = 1;
        char32_t code = 0;
        const bool wellFormed = Utf8Char(utf8, i, &n, &code);
        if (wellFormed && code >= 0x80 && UndefinedCodeOf(code) == 0 &&
            text::FromUtf8(utf8.substr(i, n)).usedDefault) {
            if (i > runStart) mapped(EncodeCp932(utf8.substr(runStart, i - runStart)).text);
            unmapped(code);
            runStart = i + n;
        }
        i += n;
    }
    if (utf8.size() > runStart) mapped(EncodeCp932(utf8.substr(runStart)).text);
}

void WriteReference(char32_t code, std::string& out) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "&#x%X;", static_cast<unsigned>(code));
    out += buffer;
}

}  // namespace

// Writes the tree; `ok` turns false at a name that is not an XML name. In CP932 (the
// Shift_JIS save) what a text or value lost at loading goes as character references; in
// UTF-8 every text, value and name that loading read stands as it was read.
struct TreeWriter {
    const Document& document;
    std::string& out;
    bool utf8 = false;
    bool ok = true;

    // Names are the document's own copies, each checked once.
    std::unordered_map<const std::string*, bool> checked{};

    // The node's name, checked (a name kept as read was one).
    void Name(const Node& node) {
        if (const std::string* original = OriginalName(node)) {
            out += *original;
            return;
        }
        const std::string& name = node.NodeName();
        auto [it, isNew] = checked.try_emplace(&name);
        if (isNew) it->second = IsXmlName(name);
        if (!it->second) ok = false;
        Put(name);
    }

    // The name as read, in a UTF-8 save of a name that lost a character.
    const std::string* OriginalName(const Node& node) const {
        if (!utf8 || document.nameOriginals_.empty()) return nullptr;
        const auto it = document.nameOriginals_.find(&node);
        return it == document.nameOriginals_.end() ? nullptr : &it->second;
    }

    // CP932 text of the document in the encoding of the save.
    void Put(std::string_view cp932) {
        if (utf8)
            out += DecodeCp932(cp932);
        else
            out += cp932;
    }

    // A text or attribute value, with what it lost at loading as character references.
    void Value(const Node& node, bool attribute) {
        const std::string* original = document.OriginalOf(node);
        if (utf8) {
            WriteEscaped(original ? *original : DecodeCp932(*node.NodeValue()), attribute, out);
            return;
        }
        if (!original) {
            WriteEscaped(*node.NodeValue(), attribute, out);
            return;
        }
        SplitOnUnmapped(
            *original, [&](const std::string& run) { WriteEscaped(run, attribute, out); },
            [&](char32_t code) { WriteReference(code, out); });
    }

    // A section cannot hold a reference: one that lost characters is closed before each
    // and opened again after it (a run without text opens none).
    void Section(const Node& node) {
        const std::string* original = document.OriginalOf(node);
        if (utf8) {
            WriteSection(original ? *original : DecodeCp932(*node.NodeValue()), out);
            return;
        }
        if (!original) {
            WriteSection(*node.NodeValue(), out);
            return;
        }
        SplitOnUnmapped(
            *original, [&](const std::string& run) { WriteSection(run, out); },
            [&](char32_t code) { WriteReference(code, out); });
    }

    // A comment or an instruction: what it lost at loading is "?" in CP932 and stands as
    // read in UTF-8.
    void Parted(const Node& node, const std::string& value, char first, char second) {
        if (!utf8) {
            WriteParted(value, first, second, out);
            return;
        }
        const std::string* original = document.OriginalOf(node);
        WriteParted(original ? *original : DecodeCp932(value), first, second, out);
    }

    void Write(const Node& node) {
        const std::string& value = node.NodeValue() ? *node.NodeValue() : node.NodeName();
        switch (node.NodeType()) {
            case NodeType::Element: {
                out += '<';
                Name(node);
                for (const Node* attribute : node.Attributes()) {
                    out += ' ';
                    Name(*attribute);
                    out += "=\"";
                    Value(*attribute, true);
                    out += '"';
                }
                if (!node.HasChildNodes()) {
                    out += "/>";
                    break;
                }
                out += '>';
                for (const Node* child : node.ChildNodes()) Write(*child);
                out += "</";
                if (const std::string* original = OriginalName(node))
                    out += *original;
                else
                    Put(node.NodeName());
                out += '>';
                break;
            }
            case NodeType::Text:
                Value(node, false);
                break;
            case NodeType::CData:
                Section(node);
                break;
            // A character without a CP932 form reads as "?", so "?>" can appear in an
            // instruction and "--" in a comment, where they would end it early or break
            // the file: a blank parts them.
            case NodeType::Comment:
                out += "<!--";
                Parted(node, value, '-', '-');
                if (!value.empty() && value.back() == '-') out += ' ';
                out += "-->";
                break;
            case NodeType::DocumentType:
                // A declaration that lost a character at loading ("<!ENTITY e?") is no XML
                // in CP932; in UTF-8 it stands as read.
                if (const std::string* original = document.OriginalOf(node)) {
                    if (utf8)
                        out += *original;
                    else
                        ok = false;
                    break;
                }
                Put(value);
                break;
            case NodeType::ProcessingInstruction:
                out += "<?";
                Name(node);
                if (!value.empty()) {
                    out += ' ';
                    Parted(node, value, '?', '>');
                }
                out += "?>";
                break;
            default:
                break;
        }
    }

    // The declaration, then each top-level node and a CR LF; empty when a name is no XML.
    std::string Save(const Node& root) {
        out = utf8 ? "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
                   : "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>\r\n";
        int elements = 0;
        for (const Node* child : root.ChildNodes())
            if (child->NodeType() == NodeType::Element && ++elements > 1) return {};
        for (const Node* child : root.ChildNodes()) {
            Write(*child);
            if (!ok) return {};
            out += "\r\n";
        }
        return std::move(out);
    }
};

std::string Document::SaveToText() const {
    std::string out;
    return TreeWriter{*this, out}.Save(*root_);
}

std::string Document::SaveToUtf8Text() const {
    std::string out;
    return TreeWriter{*this, out, true}.Save(*root_);
}

files::FileError Document::SaveToFile(std::string_view path) const {
    const std::string text = SaveToText();
    if (text.empty()) return files::FileError::InvalidParameter;
    return files::WriteFileAtomic(path, text);
}

}  // namespace platform::xml
