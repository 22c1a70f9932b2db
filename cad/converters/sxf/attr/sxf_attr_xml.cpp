// The attribute file as XML: written by our own CP932 writer (lines end in CR LF, one tab
// per level, attributes in the order of each class's s_DataName, values escaped), read
// through the platform's document model (a Shift_JIS file decodes as CP932; nothing is
// fetched: no network, no DTD, no external entity).
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "cad/converters/sxf/attr/sxf_attr_tags.h"
#include "cad/converters/sxf/attr/sxf_attr_text.h"
#include "cad/kernel/util/system_helpers.h"
#include "platform/files/files.h"
#include "platform/win/system/user_session.h"
#include "platform/xml/document.h"

namespace {

// Matches the exact runtime class, so null, an object of another class and even one of a derived
// class all give null. The list loops rely on this to pass over such entries.
template <class T>
T* As(CObject* o) {
    return o != nullptr && o->GetRuntimeClass() == VT_RUNTIME_CLASS(T) ? static_cast<T*>(o) : nullptr;
}

bool Put(std::FILE* f, const char* text) { return std::fputs(text, f) >= 0; }

bool Indent(std::FILE* f, int level) {
    for (int i = 0; i < level; ++i)
        if (std::fputc('\t', f) == EOF) return false;
    return true;
}

// " name="value"" for each name and value, the value escaped.
bool PutAttributes(std::FILE* f, const CStringArray& names, const CStringArray& values) {
    // The lists run in parallel: values must hold an entry for each name.
    for (INT_PTR i = 0; i < names.GetSize(); ++i) {
        const std::string part = " " + names.GetAt(i).str() + "=\"" + ConvAttrSpecialChar(values.GetAt(i)) + "\"";
        if (!Put(f, part.c_str())) return false;
    }
    return true;
}

// "<name attributes" with the indent; the caller ends the tag.
template <class Tag>
bool OpenTag(std::FILE* f, int level, const char* element, const Tag& tag) {
    CStringArray names, values;
    // The 0 leaves out attributes with an empty value. Reading the file back gives the same tag,
    // because an attribute that is absent simply stays empty.
    tag.GetAttributes(&names, &values, 0);
    return Indent(f, level) && Put(f, "<") && Put(f, element) && PutAttributes(f, names, values);
}

// The indent goes in front of the end tag, so this suits only elements whose children have lines
// of their own. An element holding text writes its end tag directly, or the white space would be
// read back as part of the text.
bool CloseTag(std::FILE* f, int level, const char* element) {
    return Indent(f, level) && Put(f, "</") && Put(f, element) && Put(f, ">\r\n");
}

int Result(bool ok) { return ok ? 1 : 0; }

// Attributes and groups in list order.
bool PutChildren(std::FILE* f, const CObArray& list, int level) {
    // An entry that is neither attribute nor group is skipped without an error; false means that a
    // write failed, and it stops the output at once.
    for (INT_PTR i = 0; i < list.GetSize(); ++i) {
        CObject* o = list.GetAt(i);
        if (const auto* a = As<CQoSxfAttrTag>(o)) {
            if (a->OutputText(f, level) == 0) return false;
        } else if (const auto* g = As<CQoSxfAttrGroupTag>(o)) {
            if (g->OutputText(f, level) == 0) return false;
        }
    }
    return true;
}

}  // namespace

// The application text from the host's product record: "name-major.minor".

CString SxfProductApplication() {
    tagProductInfo info{};
    if (qoGetProductInfo(&info) == 0) return CString();
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(&info);
    // One zeroed byte more than is copied, so the name is terminated even when it fills its whole
    // field.
    char name[kProductNameBytes + 1]{};
    std::memcpy(name, bytes + kProductNameOffset, kProductNameBytes);
    // The upper 16 bits are the major and the lower 16 the minor number: 0x00030002 becomes "3.2".
    // The bytes are copied out because the offset need not suit an integer's alignment.
    std::uint32_t version = 0;
    std::memcpy(&version, bytes + kProductVersionOffset, sizeof version);
    CString text;
    text.Format("%s-%d.%d", name, static_cast<int>(version >> 16), static_cast<int>(version & 0xFFFF));
    return text;
}

CString SxfToday() {
    platform::win::SYSTEMTIME t{};
    platform::win::GetLocalTime(&t);
    CString text;
    text.Format("%d-%02d-%02d", t.wYear, t.wMonth, t.wDay);
    return text;
}

int CQoSxfAttrTag::OutputText(std::FILE* f, int level) const {
    if (!OpenTag(f, level, "Attr", *this)) return 0;
    // An empty value gives a self-closed element, which ReadChildren reads back as an attribute
    // whose value was never set.
    if (m_strValue.IsEmpty()) return Result(Put(f, "/>\r\n"));
    return Result(Put(f, ">") && Put(f, ConvAttrSpecialChar(m_strValue).c_str()) && Put(f, "</Attr>\r\n"));
}

int CQoSxfAttrGroupTag::OutputText(std::FILE* f, int level) const {
    return Result(OpenTag(f, level, "AttrGroup", *this) && Put(f, ">\r\n") &&
                  PutChildren(f, m_aChildren, level + 1) && CloseTag(f, level, "AttrGroup"));
}

// A root-level header: its id as the text. The id is escaped like every other text, so
// that an id holding "<" or "&" cannot break the file.
int CQoSxfAttrSetHeader::OutputText(std::FILE* f, int level) const {
    return Result(OpenTag(f, level, "AttributeSet", *this) && Put(f, ">") &&
                  Put(f, ConvAttrSpecialChar(m_strID).c_str()) && Put(f, "</AttributeSet>\r\n"));
}

int CQoSxfAttributeSetTag::OutputText(std::FILE* f, int level) const {
    // Below a 3.1 root the set is written as a reference and GetAttributes yields only its id, so
    // the head has to be in a header by then; OptOutputAttrSet arranges that. A set without a root
    // is written with its full head.
    const char* element =
        m_pRoot != nullptr && std::strcmp(m_pRoot->GetVersion(), "3.1") == 0 ? "AttrSetRef" : "AttributeSet";
    return Result(OpenTag(f, level, element, *this) && Put(f, ">\r\n") &&
                  PutChildren(f, m_aChildren, level + 1) && CloseTag(f, level, element));
}

int CQoSxfTargetTag::OutputText(std::FILE* f, int level) const {
    return Result(OpenTag(f, level, "Target", *this) && Put(f, "/>\r\n"));
}

int CQoSxfTargetSetTag::OutputText(std::FILE* f, int level) const {
    if (!OpenTag(f, level, "TargetSet", *this) || !Put(f, ">\r\n")) return 0;
    for (INT_PTR i = 0; i < m_aTargets.GetSize(); ++i)
        if (const auto* t = As<CQoSxfTargetTag>(m_aTargets.GetAt(i)); t != nullptr && t->OutputText(f, level + 1) == 0)
            return 0;
    return Result(CloseTag(f, level, "TargetSet"));
}

int CQoSxfFigureTag::OutputText(std::FILE* f, int level) const {
    // A figure without a name is left out, but this counts as success; returning 0 would make the
    // root give up the whole file.
    if (m_strName.IsEmpty()) return 1;
    if (!OpenTag(f, level, "Figure", *this) || !Put(f, ">\r\n")) return 0;
    // The two kinds of set are kept in separate lists, so attribute sets come before target sets
    // whatever their order in a file that was read.
    for (INT_PTR i = 0; i < m_aAttrSets.GetSize(); ++i)
        if (const auto* s = As<CQoSxfAttributeSetTag>(m_aAttrSets.GetAt(i));
            s != nullptr && s->OutputText(f, level + 1) == 0)
            return 0;
    for (INT_PTR i = 0; i < m_aTargetSets.GetSize(); ++i)
        if (const auto* s = As<CQoSxfTargetSetTag>(m_aTargetSets.GetAt(i));
            s != nullptr && s->OutputText(f, level + 1) == 0)
            return 0;
    return Result(CloseTag(f, level, "Figure"));
}

// Builds the whole file in memory and hands it over in one piece. An empty date or application is
// filled in and stays in the object, so a second call writes the same values again. Returns 0 on a
// null path or any failed step.
int CQoSxfAttributeXMLTag::OutputText(const char* path) {
    if (path == nullptr) return 0;
    if (m_strDate.IsEmpty()) m_strDate = SxfToday();
    if (m_strApplication.IsEmpty()) m_strApplication = SxfProductApplication();
    char* text = nullptr;
    std::size_t length = 0;
    std::FILE* f = open_memstream(&text, &length);
    if (f == nullptr) return 0;
    // Nothing is converted here: the texts go out byte for byte, so they must already be in the
    // encoding declared.
    bool ok = Put(f, "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>\r\n") &&
              OpenTag(f, 0, "SxfAttributeXML", *this) && Put(f, ">\r\n");
    // Headers are written for 3.1 only, as only there do sets refer to them by id.
    if (ok && std::strcmp(m_strVersion, "3.1") == 0)
        for (INT_PTR i = 0; ok && i < m_aHeaders.GetSize(); ++i)
            if (const auto* h = As<CQoSxfAttrSetHeader>(m_aHeaders.GetAt(i))) ok = h->OutputText(f, 1) != 0;
    // Figures of the other kinds stay in the tree but do not reach the file.
    for (INT_PTR i = 0; ok && i < m_aFigures.GetSize(); ++i)
        if (const auto* fig = As<CQoSxfFigureTag>(m_aFigures.GetAt(i)); fig != nullptr && fig->GetKind() == kSxfFigureATRF)
            ok = fig->OutputText(f, 1) != 0;
    ok = ok && CloseTag(f, 0, "SxfAttributeXML");
    // The close stands first so that it runs even after a failed write. It also has to come before
    // text and length are read, since open_memstream settles them only on a flush or close; the
    // buffer is then ours to free.
    ok = std::fclose(f) == 0 && ok;
    const std::string bytes(text != nullptr ? text : "", length);
    std::free(text);
    if (!ok) return 0;
    // Written beside the target and renamed into place: a failed write leaves the old file.
    return platform::files::WriteFileAtomic(path, bytes) == platform::files::FileError::Ok ? 1 : 0;
}

// Brings the heads of the attribute sets into the form the version needs. For 3.0 each head is
// copied from its header into the set and the headers go. For 3.1 each set gets the id of a
// header, made if needed, and only headers in use remain. Other versions are left as they are, and
// so are figures that are not of kind ATRF.
void CQoSxfAttributeXMLTag::OptOutputAttrSet() {
    const bool v30 = std::strcmp(m_strVersion, "3.0") == 0;
    const bool v31 = std::strcmp(m_strVersion, "3.1") == 0;
    if (v30) {
        if (m_aHeaders.GetSize() == 0) return;
        for (INT_PTR i = 0; i < m_aFigures.GetSize(); ++i) {
            auto* fig = As<CQoSxfFigureTag>(m_aFigures.GetAt(i));
            if (fig == nullptr || fig->GetKind() != kSxfFigureATRF) continue;
            for (int s = 0; s < fig->GetAttrSetTagCount(); ++s) {
                CQoSxfAttributeSetTag* set = fig->GetAttrSetTag(s);
                if (set == nullptr || set->GetID().IsEmpty()) continue;
                // A set whose id names no header keeps its id and its head unchanged.
                if (const CQoSxfAttrSetHeader* h = FindAttrSetHeader(set->GetID())) {
                    set->SetHead(h->GetName(), h->GetVersion(), h->GetDesignedBy());
                    set->SetID("");
                }
            }
        }
        // Only now, after the last set was handled, because the lookups above return pointers into
        // this list.
        SxfDeleteTags(m_aHeaders);
        return;
    }
    if (!v31) return;
    int highest = 0;
    for (INT_PTR i = 0; i < m_aHeaders.GetSize(); ++i)
        if (const auto* h = As<CQoSxfAttrSetHeader>(m_aHeaders.GetAt(i))) {
            // An id that does not start with a number counts as 0. Headers "2" and "7" give 7, so
            // the first new header gets "8".
            const int n = std::atoi(h->GetID());
            if (n > highest) highest = n;
        }
    CObArray kept;
    // Collects a header once per id. It takes a copy because the whole old list is deleted at the
    // end, and links the copy to this root.
    auto keep = [&](const CQoSxfAttrSetHeader& h) {
        for (INT_PTR k = 0; k < kept.GetSize(); ++k)
            if (static_cast<CQoSxfAttrSetHeader*>(kept.GetAt(k))->GetID() == h.GetID()) return;
        auto* copy = new CQoSxfAttrSetHeader(h);
        copy->SetRootTag(this);
        kept.Add(copy);
    };
    for (INT_PTR i = 0; i < m_aFigures.GetSize(); ++i) {
        auto* fig = As<CQoSxfFigureTag>(m_aFigures.GetAt(i));
        if (fig == nullptr || fig->GetKind() != kSxfFigureATRF) continue;
        for (int s = 0; s < fig->GetAttrSetTagCount(); ++s) {
            CQoSxfAttributeSetTag* set = fig->GetAttrSetTag(s);
            if (set == nullptr) continue;
            if (set->GetID().IsEmpty()) {
                const CQoSxfAttrSetHeader* match = nullptr;
                // The search includes headers added earlier in this run. With no headers at first,
                // two sets with the same head share one: the first creates "1", the second finds
                // it.
                for (INT_PTR k = 0; k < m_aHeaders.GetSize(); ++k) {
                    const auto* h = As<CQoSxfAttrSetHeader>(m_aHeaders.GetAt(k));
                    if (h != nullptr && h->GetName() == set->GetName() && h->GetVersion() == set->GetVersion() &&
                        h->GetDesignedBy() == set->GetDesignedBy())
                        match = h;  // the last one wins
                }
                if (match == nullptr) {
                    auto* h = new CQoSxfAttrSetHeader;
                    h->SetAttributes(set->GetName(), set->GetVersion(), set->GetDesignedBy());
                    CString id;
                    id.Format("%d", ++highest);
                    h->SetID(id);
                    h->SetRootTag(this);
                    m_aHeaders.Add(h);
                    match = h;
                }
                set->SetID(match->GetID());
                keep(*match);
            } else {
                // Should several headers carry this id, the first is kept, as keep ignores an id
                // it already has.
                for (INT_PTR k = 0; k < m_aHeaders.GetSize(); ++k)
                    if (const auto* h = As<CQoSxfAttrSetHeader>(m_aHeaders.GetAt(k)); h != nullptr && h->GetID() == set->GetID())
                        keep(*h);
            }
        }
    }
    // Headers that no set asked for disappear here. The copies then move into the list, which owns
    // them from now on; kept itself deletes nothing.
    SxfDeleteTags(m_aHeaders);
    m_aHeaders.Append(kept);
}

// ---- Reading ----

namespace {

using platform::xml::Node;
using platform::xml::NodeType;

// Offers every attribute to the tag and ignores the result, so a name the tag does not know is
// dropped without failing the load.
template <class Tag>
void ReadAttributes(const Node& element, Tag& tag) {
    for (const Node* a : element.Attributes()) tag.SetAttribute(a->NodeName().c_str(), a->Text().c_str());
}

bool Named(const Node& n, const char* name) {
    return n.NodeType() == NodeType::Element && n.NodeName() == name;
}

// Attributes and groups below a set or group; the group is added only after its own
// children were read, so its depth is still 1 while they are added.
template <class Container>
void ReadChildren(const Node& element, Container& into, int depth) {
    for (const Node* c : element.ChildNodes()) {
        if (Named(*c, "Attr")) {
            auto* a = new CQoSxfAttrTag;
            ReadAttributes(*c, *a);
            const std::string text = c->Text();
            if (!text.empty()) a->SetValue(text.c_str());
            // A refused object still belongs to the caller, so each failed check or add in the
            // reading code ends in a delete.
            if (a->IsValid() == 0 || into.Add(a) < 0) delete a;
        } else if (Named(*c, "AttrGroup")) {
            auto* g = new CQoSxfAttrGroupTag;
            ReadAttributes(*c, *g);
            // Checked before descending: an invalid group is dropped together with everything
            // inside it.
            if (g->IsValid() == 0) {
                delete g;
                continue;
            }
            // Groups nest at most twice in a file the writer made; deeper ones are read as
            // far as any container would keep them.
            if (depth < 8) ReadChildren(*c, *g, depth + 1);
            if (into.Add(g) < 0) delete g;
        }
    }
}

// Returns a figure the caller owns, or null if its own attributes do not make it valid. Sets that
// are invalid or refused are left out and the rest of the figure is still read.
CQoSxfFigureTag* ReadFigure(const Node& element) {
    auto* fig = new CQoSxfFigureTag;
    ReadAttributes(element, *fig);
    if (fig->IsValid() == 0) {
        delete fig;
        return nullptr;
    }
    for (const Node* c : element.ChildNodes()) {
        // Both element names are accepted whatever the version of the root, and IsValid then
        // decides whether an id or a full head is present.
        if (Named(*c, "AttrSetRef") || Named(*c, "AttributeSet")) {
            auto* set = new CQoSxfAttributeSetTag;
            ReadAttributes(*c, *set);
            if (set->IsValid() == 0) {
                delete set;
                continue;
            }
            ReadChildren(*c, *set, 1);
            if (fig->Add(set) < 0) delete set;
        } else if (Named(*c, "TargetSet")) {
            auto* set = new CQoSxfTargetSetTag;
            ReadAttributes(*c, *set);
            if (set->IsValid() == 0) {
                delete set;
                continue;
            }
            for (const Node* t : c->ChildNodes()) {
                if (!Named(*t, "Target")) continue;
                auto* target = new CQoSxfTargetTag;
                ReadAttributes(*t, *target);
                if (target->IsValid() == 0 || set->Add(target) < 0) delete target;
            }
            if (fig->Add(set) < 0) delete set;
        }
    }
    return fig;
}

}  // namespace

int CQoSxfAttributeXMLTag::LoadXML(const char* path) {
    // Comes before any check, so after a failed load, even with a null path, the earlier content
    // is gone.
    RemoveAll();
    if (path == nullptr) return 0;
    platform::xml::Document doc;
    platform::xml::LoadOptions options;
    // Keeps values made of blanks alone. The white space between elements may then show up as
    // nodes too, which is why the loops test for elements.
    options.preserveWhiteSpace = true;
    if (!doc.LoadFromFile(path, options)) return 0;
    const Node* root = doc.DocumentElement();
    if (root == nullptr || root->NodeName() != "SxfAttributeXML") return 0;
    ReadAttributes(*root, *this);
    // The attributes of the root have been taken over by now and stay set even when this returns
    // 0.
    if (IsValid() == 0) return 0;
    for (const Node* c : root->ChildNodes()) {
        if (c->NodeType() != NodeType::Element) continue;
        if (c->NodeName() == "AttributeSet") {
            auto* h = new CQoSxfAttrSetHeader;
            ReadAttributes(*c, *h);
            const std::string text = c->Text();
            if (!text.empty()) h->SetID(text.c_str());
            if (AddAttrSet(h) < 0) delete h;
        } else if (c->NodeName() == "Figure") {
            CQoSxfFigureTag* fig = ReadFigure(*c);
            // The figure is added when complete, so that its root link reaches all sets and
            // attributes below it. One that is refused, such as a second figure with the same id,
            // is deleted and the load goes on.
            if (fig != nullptr && Add(fig) < 0) delete fig;
        }
    }
    // Tells that the root was read and valid; skipped headers or figures do not change the result.
    return 1;
}
