/*
 * Gives the tag wrappers their run-time classes and does the work that needs no concrete wrapper:
 * the flag word, ownership of the model tag, creation and searching. The manager turns a
 * registered run-time class into a wrapper, so classes must be registered before anything is
 * created. The searches rest on the virtual getters and go down from the document through figures
 * and sets to single targets or attributes; the pointers they return are borrowed.
 * AddFigureFromRecord joins both sides: the manager makes the figure and the document takes it
 * over.
 */
#include "cad/convkernel/sxfattr/zucv_sxf_attr_tag.h"

#include <cstdio>
#include <cstring>
#include <memory>

// The wrapper classes are abstract, so they get type information for the check in Create but no
// dynamic creation; the manager alone is creatable.
VT_IMPLEMENT_DYNAMIC(CZuCvCustomSxfFigTag, CObject)
VT_IMPLEMENT_DYNAMIC(CZuCvCustomSxfAttrTag, CZuCvCustomSxfFigTag)
VT_IMPLEMENT_DYNAMIC(CZuCvSxfAttrTag, CZuCvCustomSxfAttrTag)
VT_IMPLEMENT_DYNAMIC(CZuCvSxfAttrGroupTag, CZuCvCustomSxfAttrTag)
VT_IMPLEMENT_DYNAMIC(CZuCvSxfAttrSetHeader, CZuCvCustomSxfFigTag)
VT_IMPLEMENT_DYNAMIC(CZuCvSxfAttributeSetTag, CZuCvCustomSxfFigTag)
VT_IMPLEMENT_DYNAMIC(CZuCvSxfTargetTag, CZuCvCustomSxfFigTag)
VT_IMPLEMENT_DYNAMIC(CZuCvSxfTargetSetTag, CZuCvCustomSxfFigTag)
VT_IMPLEMENT_DYNAMIC(CZuCvSxfFigureTag, CZuCvCustomSxfFigTag)
VT_IMPLEMENT_DYNAMIC(CZuCvSxfAttributeXMLTag, CZuCvCustomSxfFigTag)
VT_IMPLEMENT_DYNCREATE(CZuCvSxfAttrManager, CObject)

CZuCvCustomSxfFigTag::~CZuCvCustomSxfFigTag() {
    // Without the owner flag the model tag belongs to someone else and is left alone.
    if (m_nAutoDelete != 0 && m_pQoSxfTag != nullptr) {
        delete m_pQoSxfTag;
        m_pQoSxfTag = nullptr;
    }
}

// The flag word is assigned after CopyFrom, so it overrides any mark set during the copy. The
// owner flag is not assigned here.
CZuCvCustomSxfFigTag& CZuCvCustomSxfFigTag::operator=(const CZuCvCustomSxfFigTag& other) {
    if (this != &other) {
        CopyFrom(other);
        m_dwFlags = other.m_dwFlags;
    }
    return *this;
}

// Touches its own bit alone: an updated tag (2) becomes 3 when marked for deletion and 2 again
// when the mark is taken back.
void CZuCvCustomSxfFigTag::SetDelete(int on) {
    m_dwFlags = on != 0 ? (m_dwFlags | kDeleteBit) : (m_dwFlags & ~kDeleteBit);
}

void CZuCvCustomSxfFigTag::SetUpdate(int on) {
    m_dwFlags = on != 0 ? (m_dwFlags | kUpdateBit) : (m_dwFlags & ~kUpdateBit);
}

void CZuCvCustomSxfFigTag::SetQoSxfTag(CObject* tag, int autoDelete) {
    // Setting the tag already held must not delete it; such a call just changes the owner flag and
    // rebuilds.
    if (m_nAutoDelete != 0 && m_pQoSxfTag != nullptr && m_pQoSxfTag != tag) {
        delete m_pQoSxfTag;
    }
    m_pQoSxfTag = tag;
    m_nAutoDelete = autoDelete;
    Build();
}

void CZuCvSxfFigureTag::SetAttrHeader(int kind, const char* name, const char* type, const char* unit,
                                      const char* value) {
    // The kind set here is that of the own attribute, not the figure's. This body sets no update
    // mark on the figure, and without an own attribute it does nothing.
    CZuCvSxfAttrTag* attr = GetAttrTag();
    if (attr == nullptr) return;
    attr->SetImpType(kind);
    attr->SetName(name);
    attr->SetType(type);
    attr->SetUnit(unit);
    attr->SetValue(value);
}

// The kind cannot be reached by index. A text returned here belongs to the attribute, so copy it
// before changing the header.
const char* CZuCvSxfFigureTag::GetAttrHeaderValue(int index) const {
    const CZuCvSxfAttrTag* attr = GetAttrTag();
    if (attr == nullptr) return "";
    switch (index) {
    case 0:
        return attr->GetName();
    case 1:
        return attr->GetType();
    case 2:
        return attr->GetUnit();
    case 3:
        return attr->GetValue();
    default:
        return "";
    }
}

CZuCvCustomSxfFigTag* CZuCvSxfAttrManager::Create(Kind kind, const CRuntimeClass* base) const {
    const CRuntimeClass* cls = m_pRuntime[kind];
    // The base check is what makes the casts in the typed creators valid: an attribute class
    // registered for figures, say, yields null instead of a wrongly typed pointer.
    if (cls == nullptr || !cls->IsDerivedFrom(base)) {
        return nullptr;
    }
    CObject* made = cls->CreateObject();
    return static_cast<CZuCvCustomSxfFigTag*>(made);
}

// This creator and those below must pass a kind and a base class that belong together, because the
// cast relies on that check.
CZuCvSxfFigureTag* CZuCvSxfAttrManager::CreateSxfFigureTag() const {
    return static_cast<CZuCvSxfFigureTag*>(Create(kFigure, VT_RUNTIME_CLASS(CZuCvSxfFigureTag)));
}

CZuCvSxfAttrTag* CZuCvSxfAttrManager::CreateSxfAttrTag() const {
    return static_cast<CZuCvSxfAttrTag*>(Create(kAttr, VT_RUNTIME_CLASS(CZuCvSxfAttrTag)));
}

CZuCvSxfAttrGroupTag* CZuCvSxfAttrManager::CreateSxfAttrGroupTag() const {
    return static_cast<CZuCvSxfAttrGroupTag*>(Create(kAttrGroup, VT_RUNTIME_CLASS(CZuCvSxfAttrGroupTag)));
}

CZuCvSxfAttrSetHeader* CZuCvSxfAttrManager::CreateSxfAttrSetHeader() const {
    return static_cast<CZuCvSxfAttrSetHeader*>(Create(kAttrSetHeader, VT_RUNTIME_CLASS(CZuCvSxfAttrSetHeader)));
}

CZuCvSxfAttributeSetTag* CZuCvSxfAttrManager::CreateSxfAttributeSetTag() const {
    return static_cast<CZuCvSxfAttributeSetTag*>(
        Create(kAttributeSet, VT_RUNTIME_CLASS(CZuCvSxfAttributeSetTag)));
}

CZuCvSxfTargetTag* CZuCvSxfAttrManager::CreateSxfTargetTag() const {
    return static_cast<CZuCvSxfTargetTag*>(Create(kTarget, VT_RUNTIME_CLASS(CZuCvSxfTargetTag)));
}

CZuCvSxfTargetSetTag* CZuCvSxfAttrManager::CreateSxfTargetSetTag() const {
    return static_cast<CZuCvSxfTargetSetTag*>(Create(kTargetSet, VT_RUNTIME_CLASS(CZuCvSxfTargetSetTag)));
}

CZuCvSxfAttributeXMLTag* CZuCvSxfAttrManager::CreateSxfAttributeXMLTag() const {
    return static_cast<CZuCvSxfAttributeXMLTag*>(
        Create(kAttributeXML, VT_RUNTIME_CLASS(CZuCvSxfAttributeXMLTag)));
}

namespace {

// Destroyed with the library's other static objects when it unloads.
std::unique_ptr<CZuCvSxfAttrManager>& ManagerSlot() {
    // A static inside a function exists from the first call on, so a class registration running
    // during static initialisation already finds it.
    static std::unique_ptr<CZuCvSxfAttrManager> slot;
    return slot;
}

}  // namespace

// Builds a whole temporary document for one identifier, so the cost grows with the drawing.
// Nothing reserves the result: until a figure with it is stored, a second call can return the same
// one.
CString CZuCvSxfAttrManager::GetNewFigureId(CQoDtbCtrl* ctrl) const {
    CString id;
    if (ctrl == nullptr) return id;
    CZuCvSxfAttributeXMLTag* document = CreateSxfAttributeXMLTag();
    if (document != nullptr && document->BuildFromDtbCtrl(ctrl, 0) != 0) id = document->CreateNewID();
    // Reached on failure too, as a null document is ignored. The identifier is a CString of its
    // own and outlives the document.
    DeleteSxfAttributeXMLTag(document);
    return id;
}

CZuCvSxfAttrManager* GetZuCvSxfAttrManager() {
    auto& slot = ManagerSlot();
    if (!slot) {
        slot = std::make_unique<CZuCvSxfAttrManager>();
    }
    return slot.get();
}

// --- what follows from the other operations ----------------------------------------------

namespace {

// Null equals nothing, not even another null, so a search for a null identifier finds no target.
bool SameText(const char* a, const char* b) {
    return a != nullptr && b != nullptr && std::strcmp(a, b) == 0;
}

}  // namespace

CZuCvSxfTargetTag* CZuCvSxfTargetSetTag::FindTarget(const char* id) const {
    for (int i = 0; i < GetTargetCount(); ++i) {
        CZuCvSxfTargetTag* target = GetTarget(i);
        if (target != nullptr && SameText(target->GetId(), id)) return target;
    }
    return nullptr;
}

CZuCvSxfAttrTag* CZuCvSxfAttributeSetTag::FindTargetAttr(const char* id) {
    // The array merely borrows the attributes, so the one returned still belongs to the set.
    CObArray attrs;
    GetTargetAttrs(&attrs);
    for (int i = 0; i < attrs.GetSize(); ++i) {
        auto* attr = static_cast<CZuCvSxfAttrTag*>(attrs.GetAt(i));
        if (attr != nullptr && SameText(attr->GetValue(), id)) return attr;
    }
    return nullptr;
}

int CZuCvSxfFigureTag::HasTarget(const char* id) const {
    for (int i = 0; i < GetTargetSetCount(); ++i) {
        const CZuCvSxfTargetSetTag* set = GetTargetSet(i);
        if (set != nullptr && set->FindTarget(id) != nullptr) return 1;
    }
    return 0;
}

int CZuCvSxfFigureTag::HasTargetAttr(const char* id) const {
    for (int i = 0; i < GetAttributeSetCount(); ++i) {
        CZuCvSxfAttributeSetTag* set = GetAttributeSet(i);
        if (set != nullptr && set->FindTargetAttr(id) != nullptr) return 1;
    }
    return 0;
}

int CZuCvSxfFigureTag::ApplyKindRule() {
    // An empty figure keeps its kind, and a second call answers 0 because the kind is then 1
    // already.
    if (GetImpType() != 0 || GetAttributeSetCount() != 0 || GetTargetSetCount() != 0 || IsEmpty() != 0) return 0;
    SetImpType(1);
    // Without this mark the next write would pass over the figure and its record would keep the
    // old kind.
    SetUpdate(1);
    return 1;
}

// The answer -1 also covers the case that no figure class is registered, so it does not prove that
// the record is without a figure.
int CZuCvSxfAttributeXMLTag::AddFigureFromRecord(CQoDtbRecord* record) {
    CZuCvSxfFigureTag* figure = GetZuCvSxfAttrManager()->CreateSxfFigureTag();
    if (figure == nullptr) return -1;
    if (figure->ReadFromRecord(record) == 0) {
        GetZuCvSxfAttrManager()->DeleteSxfFigureTag(figure);
        return -1;
    }
    const int added = AddFigure(figure);
    if (added == 0) GetZuCvSxfAttrManager()->DeleteSxfFigureTag(figure);  // refused: still ours
    return added;
}

// Both numbers have to match, as an element number alone does not identify a record across
// databases. *index is left untouched when nothing is found.
CZuCvSxfFigureTag* CZuCvSxfAttributeXMLTag::FindFigure(int dtbNo, std::uint32_t elemNo, int* index) const {
    for (int i = 0; i < GetFigureCount(); ++i) {
        CZuCvSxfFigureTag* figure = GetFigure(i);
        if (figure == nullptr || figure->GetDtbNo() != dtbNo) continue;
        for (int e = 0; e < figure->GetElemCount(); ++e) {
            if (figure->GetElemNo(e) != elemNo) continue;
            if (index != nullptr) *index = i;
            return figure;
        }
    }
    return nullptr;
}

// A null out is allowed here and gives the bare count, unlike in FindTargetAttrFigure. A figure is
// listed once however many of its targets match.
int CZuCvSxfAttributeXMLTag::FindTargetFigure(const char* id, CObArray* out) const {
    if (out != nullptr) out->RemoveAll();
    int found = 0;
    for (int i = 0; i < GetFigureCount(); ++i) {
        CZuCvSxfFigureTag* figure = GetFigure(i);
        if (figure == nullptr || figure->HasTarget(id) == 0) continue;
        if (out != nullptr) out->Add(figure);
        ++found;
    }
    return found;
}

int CZuCvSxfAttributeXMLTag::FindTargetAttrFigure(const char* id, CObArray* out) const {
    if (out == nullptr) return -1;
    out->RemoveAll();
    for (int i = 0; i < GetFigureCount(); ++i) {
        CZuCvSxfFigureTag* figure = GetFigure(i);
        if (figure != nullptr && figure->HasTargetAttr(id) != 0) out->Add(figure);
    }
    return static_cast<int>(out->GetSize());
}

int CZuCvSxfAttributeXMLTag::HasATRF() const {
    for (int i = 0; i < GetFigureCount(); ++i) {
        const CZuCvSxfFigureTag* figure = GetFigure(i);
        // Kind 0 is also the default answer of GetImpType, so a wrapper that does not override it
        // counts as ATRF.
        if (figure != nullptr && figure->GetImpType() == 0) return 1;
    }
    return 0;
}

CString CZuCvSxfAttributeXMLTag::MakeNewID() const {
    // Starting at the count + 1 usually misses the numbers in use: with the identifiers 1, 4 and 5
    // it tries 4 and 5 and settles on 6, leaving the gap at 2. The wide type keeps the + 1 from
    // overflowing.
    for (long long n = static_cast<long long>(GetFigureCount()) + 1; n < 2147483647; ++n) {
        char text[16];
        std::snprintf(text, sizeof text, "%lld", n);
        if (FindFigureById(text) == nullptr) return CString(text);
    }
    return CString();
}

// Goes through the virtual form without arguments, so a wrapper that overrides that one changes
// both.
CString& CZuCvSxfAttributeXMLTag::CreateNewID(CString& out) {
    out = CreateNewID();
    return out;
}

