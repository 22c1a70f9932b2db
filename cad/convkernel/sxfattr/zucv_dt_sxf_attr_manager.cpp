/*
 * Moves the SXF attribute of a drawing record into an editable model and back, and decides from
 * the record types which attribute forms are allowed. Loading resets the model, sets the shared
 * condition flags, reads the stored form into the matching sub-model and ends with event 2. The
 * flags must be set before a form is loaded, because SetType consults them and refuses ATRS when
 * its flag is off. Writing takes the current type as its guide: ATRF goes through a figure
 * builder, the other two forms through the record's own accessors. After a successful write the
 * model takes over the identifier that the record or figure then carries.
 */
#include "cad/convkernel/sxfattr/zucv_dt_sxf_attr_manager.h"

#include <memory>
#include <string_view>

#include "cad/convkernel/drawing/zucv_sxf_attr_f.h"
#include "cad/convkernel/entity/zucv_record.h"
#include "cad/convkernel/sxfattr/zucv_dt_sxf_attr_condition.h"
#include "cad/convkernel/sxfattr/zucv_dt_sxf_name_rule.h"
#include "cad/convkernel/sxfattr/zucv_sxf_attr_tag.h"
#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/dtb/qo_dtb_temp.h"
#include "cad/kernel/dtb/qo_work_dtb.h"

VT_IMPLEMENT_DYNAMIC(CZuCvDtSxfAttrManager, CMVCEventSubject)

namespace {

constexpr std::uint32_t kWalkFlags = 0x500;
constexpr int kCharType = 7;
constexpr int kPictureType = 206;

int DataType(CQoDtbRecord& rec) { return CZuCvRecord::View(rec).GetZuCvDataType(); }
// Nodes of these two types are never judged themselves; the walks below descend into them and
// judge their children.
bool IsAttrNode(int type) { return type == 210 || type == 213; }

// What a walk over records (through SXF attribute nodes) finds.
struct Survey {
    // The walks only clear this flag, so one that meets no element leaves it true. Each walk
    // writes its own field, which lets a single Survey serve several walks in turn.
    bool allChars = true;
    bool picture = false;
    CString elemString;
};

// The callbacks return 1 to go on and -1 to stop. One element that is not a character settles the
// question, and the -1 is handed up through the nested loops so that the outer walk ends too.
int ChildLoopCharTypeOtherCheckFunc(std::uint32_t flags, CQoDtbRecord* rec, long data) {
    auto* survey = reinterpret_cast<Survey*>(data);
    const int type = DataType(*rec);
    if (IsAttrNode(type)) return rec->LoopChildLink(flags, ChildLoopCharTypeOtherCheckFunc, data) < 0 ? -1 : 1;
    if (type == kCharType) return 1;
    survey->allChars = false;
    return -1;
}

// Runs the opposite way to the character check: elements that are not pictures are passed over,
// and the first picture found at any depth ends the walk.
int ChildLoopPicTypeCheckFunc(std::uint32_t flags, CQoDtbRecord* rec, long data) {
    auto* survey = reinterpret_cast<Survey*>(data);
    const int type = DataType(*rec);
    if (IsAttrNode(type)) return rec->LoopChildLink(flags, ChildLoopPicTypeCheckFunc, data) < 0 ? -1 : 1;
    if (type != kPictureType) return 1;
    survey->picture = true;
    return -1;
}

// The selection's walks: a record is examined as a child of a node would be.
int ElemCheckATRSProc(std::uint32_t flags, CQoDtbRecord* rec, long data) {
    // The shared check takes the Survey through data, and calls itself for the children of
    // attribute nodes.
    return ChildLoopCharTypeOtherCheckFunc(flags, rec, data);
}
int ElemCheckATRUProc(std::uint32_t flags, CQoDtbRecord* rec, long data) {
    return ChildLoopPicTypeCheckFunc(flags, rec, data);
}

// The first character's text, replaced by a later one of a more general kind; the walk
// ends once the text is of the most general kind.
int GetElemStrFunc(std::uint32_t flags, CQoDtbRecord* rec, long data) {
    auto* survey = reinterpret_cast<Survey*>(data);
    const int type = DataType(*rec);
    if (IsAttrNode(type)) return rec->LoopChildLink(flags, GetElemStrFunc, data) < 0 ? -1 : 1;
    if (type != kCharType) return 1;
    CString text;
    rec->GetDtCharString(text);
    // The new text goes in first and the one kept so far second, so a tie keeps the earlier text.
    // For characters "12", "1.5" and "7" the result goes "12", then "1.5" as the more general
    // kind, and stays "1.5" at "7".
    survey->elemString = CZuCvDtSxfAttrManager::CompareElemStr(text, survey->elemString);
    return CZuCvDtSxfAttrManager::GetStrType(survey->elemString) == CZuCvDtSxfAttrManager::StrTypeOther ? -1 : 1;
}

// Compares byte by byte and returns true for empty text, because no byte fails the test.
bool OnlyChars(const CString& text, std::string_view allowed) {
    for (const char c : std::string_view(text.GetString(), static_cast<size_t>(text.GetLength()))) {
        if (allowed.find(c) == std::string_view::npos) return false;
    }
    return true;
}

}  // namespace

// --- the attribute of one element --------------------------------------------------------

CZuCvDtSxfAttr::CZuCvDtSxfAttr(const CZuCvDtSxfAttr& other)
    : m_nType(other.m_nType),
      m_strID(other.m_strID),
      m_strElemString(other.m_strElemString),
      m_ATRF(other.m_ATRF, nullptr),
      m_ATRS(other.m_ATRS, nullptr),
      m_ATRU(other.m_ATRU, nullptr) {}

CZuCvDtSxfAttr& CZuCvDtSxfAttr::operator=(const CZuCvDtSxfAttr& other) {
    // Self-assignment returns at once, before any member is touched.
    if (this == &other) return *this;
    m_nType = other.m_nType;
    m_strID = other.m_strID;
    m_strElemString = other.m_strElemString;
    m_ATRF = other.m_ATRF;
    m_ATRS = other.m_ATRS;
    m_ATRU = other.m_ATRU;
    return *this;
}

// --- the manager -------------------------------------------------------------------------

CZuCvDtSxfAttrManager::CZuCvDtSxfAttrManager() : m_Attr(ZUCV_SXFATTR_ATRU, this) {}

// The type, the identifier and the element string stay as they are; a caller that needs them reset
// does so itself, as SetDtSxfAttr does.
void CZuCvDtSxfAttrManager::Initialize() {
    m_Attr.GetATRFRef().Clear(0);
    m_Attr.GetATRURef().Empty(0);
    m_Attr.GetATRSRef().Empty(0);
    OnZuCvSubjectEvent(1, 0);
}

int CZuCvDtSxfAttrManager::SetType(ZUCV_SXFATTR_TYPE type, int notify) {
    // Only ATRS is held to the condition; ATRU and ATRF are taken whatever the flags say. When
    // ATRS is refused the old type stays, yet event 3 still carries ATRS, so an observer learns
    // the type in force from GetType.
    const int taken = type != ZUCV_SXFATTR_ATRS || IsSetATRS() != 0 ? 1 : 0;
    if (taken != 0) m_Attr.SetType(type);
    if (notify != 0) OnZuCvSubjectEvent(3, type);
    return taken;
}

int CZuCvDtSxfAttrManager::IsSetATRS() const { return CZuCvDtSxfAttrCondition::Instance()->IsSetATRS(); }
int CZuCvDtSxfAttrManager::IsSetATRU() const { return CZuCvDtSxfAttrCondition::Instance()->IsSetATRU(); }

// Answers for the current form only. ATRF gives 0 here because its read-only state is kept on the
// single attributes, where LoadChildren sets it.
int CZuCvDtSxfAttrManager::IsReadOnly() const {
    switch (GetType()) {
    case ZUCV_SXFATTR_ATRU:
        return m_Attr.GetATRU().IsReadOnly();
    case ZUCV_SXFATTR_ATRS:
        return m_Attr.GetATRS().IsReadOnly();
    default:
        return 0;
    }
}

void CZuCvDtSxfAttrManager::ChangedMaster() { OnZuCvSubjectEvent(38, 0); }

// Looks only at which characters occur, not at whether they form a number: "-12" and "1+2" are
// integers, "1.5" is a decimal, "5m" is other. The narrower set is tried first, since integer text
// would pass the decimal test as well. Empty text counts as integer.
CZuCvDtSxfAttrManager::StrType CZuCvDtSxfAttrManager::GetStrType(const CString& text) {
    if (OnlyChars(text, "0123456789+-")) return StrTypeInteger;
    if (OnlyChars(text, "0123456789.+-")) return StrTypeDecimal;
    return StrTypeOther;
}

CString CZuCvDtSxfAttrManager::CompareElemStr(const CString& a, const CString& b) {
    // An empty b never wins, so the first text of a walk is taken whatever its kind.
    if (!b.IsEmpty() && GetStrType(b) >= GetStrType(a)) return b;
    return a;
}

// Works out the flags from the whole selection without loading any stored attribute. For two
// characters and a picture, ATRS goes off because of the picture, and so does ATRU; for two
// characters and a line, only ATRS goes off.
void CZuCvDtSxfAttrManager::SetDtSxfAttrCondition(CQoWorkDtb& selection) {
    // ATRF is the one form that needs no flag, which makes it the neutral choice before the flags
    // are known. No event 3 is sent, as event 2 at the end reports the finished state.
    SetType(ZUCV_SXFATTR_ATRF, 0);
    Initialize();
    CZuCvDtSxfAttrCondition& condition = *CZuCvDtSxfAttrCondition::Instance();
    CQoDtbTemp* temp = selection.GetDtbTemp();
    Survey survey;
    if (temp != nullptr) temp->LoopBaseLinkRead(kWalkFlags, ElemCheckATRSProc, reinterpret_cast<long>(&survey), 1);
    // Without a temporary DTB both flags end up 0, leaving only ATRF.
    condition.SetATRSFlg(temp != nullptr && survey.allChars ? 1 : 0);
    if (condition.IsSetATRS() != 0) {
        // No null test is needed on temp here, because the flag just read can be 1 only when temp
        // is not null.
        temp->LoopBaseLinkRead(kWalkFlags, GetElemStrFunc, reinterpret_cast<long>(&survey), 1);
        m_Attr.GetATRSRef().SetElemStr(survey.elemString);
        m_Attr.SetElemString(survey.elemString);
    }
    if (temp != nullptr) temp->LoopBaseLinkRead(kWalkFlags, ElemCheckATRUProc, reinterpret_cast<long>(&survey), 1);
    condition.SetATRUFlg(temp != nullptr && !survey.picture ? 1 : 0);
    OnZuCvSubjectEvent(2, 0);
}

// Runs in a fixed order: reset, flags, stored form, targeted mark, element string, event 2. Events
// 1 and 3 may arrive on the way, when the model is only partly filled.
void CZuCvDtSxfAttrManager::SetDtSxfAttr(CQoDtbRecord& record) {
    SetType(ZUCV_SXFATTR_ATRF, 0);
    Initialize();
    // A record without attributes must not keep the previous record's identifier: it
    // would be written to this record and give two figures one identifier.
    m_Attr.SetID("");
    m_Attr.SetElemString("");
    m_Attr.GetATRSRef().SetElemStr("");

    CZuCvDtSxfAttrCondition& condition = *CZuCvDtSxfAttrCondition::Instance();
    const int type = DataType(record);
    Survey survey;
    bool picture = false;
    // A node is judged by what lies below it, a plain record by its own type. A character allows
    // ATRS and ATRU, a picture neither, and a line only ATRU; ATRF needs no flag.
    if (IsAttrNode(type)) {
        record.LoopChildLink(kWalkFlags, ChildLoopCharTypeOtherCheckFunc, reinterpret_cast<long>(&survey));
        record.LoopChildLink(kWalkFlags, ChildLoopPicTypeCheckFunc, reinterpret_cast<long>(&survey));
        condition.SetATRSFlg(survey.allChars ? 1 : 0);
        picture = survey.picture;
    } else {
        condition.SetATRSFlg(type == kCharType ? 1 : 0);
        picture = type == kPictureType;
    }
    condition.SetATRUFlg(picture ? 0 : 1);

    CZuCvRecord view = CZuCvRecord::View(record);
    if (view.HasSxfAttr() != 0) {
        // The stored numbers differ from ZUCV_SXFATTR_TYPE, where ATRU is 0, ATRS 1 and ATRF 2, so
        // they are mapped case by case and must not be cast. An unknown number loads nothing and
        // leaves the model reset.
        switch (view.GetSxfImpType()) {
        case 1:
            // Only a record that is itself a picture passes 1 here, which makes the loaded ATRU
            // read-only.
            LoadATRU(record, type == kPictureType ? 1 : 0);
            break;
        case 2:
            LoadATRS(record);
            break;
        case 0:
            LoadATRF(record);
            break;
        default:
            break;
        }
        CZuCvSxfAttributeXMLTag* root = GetZuCvSxfAttrManager()->CreateSxfAttributeXMLTag();
        if (root != nullptr) {
            // The tag tree is built from the whole control that holds the record, since the
            // figures that point at this one are other records.
            root->BuildFromDtbCtrl(record.GetDtbCtrl(), 0);
            CObArray figures;
            // Uses the identifier that the load above has just stored, so this must follow the
            // switch. The second search runs only when the first finds no figure, and an empty
            // identifier is not searched for at all.
            if (!GetID().IsEmpty() && (root->FindTargetFigure(GetID(), &figures) > 0 ||
                                       root->FindTargetAttrFigure(GetID(), &figures) > 0))
                m_Attr.GetATRURef().SetTargeted(1);
            GetZuCvSxfAttrManager()->DeleteSxfAttributeXMLTag(root);
        }
    }

    CString elemString;
    // Done outside the attribute branch, so a character without a stored attribute still supplies
    // its text. Types that are neither characters nor nodes leave the string empty.
    if (type == kCharType) {
        record.GetDtCharString(elemString);
    } else if (IsAttrNode(type)) {
        Survey chars;
        record.LoopChildLink(kWalkFlags, GetElemStrFunc, reinterpret_cast<long>(&chars));
        elemString = chars.elemString;
    }
    m_Attr.SetElemString(elemString);
    // The text is held twice, in the attribute and in its ATRS form, and both are set together so
    // that they agree.
    m_Attr.GetATRSRef().SetElemStr(elemString);
    OnZuCvSubjectEvent(2, 0);
}

// Selects ATRU before reading, so a failed read leaves an empty ATRU form with the identifier
// already cleared by SetDtSxfAttr. Each setter is told to notify, so observers see the fields
// arrive one by one after event 3.
void CZuCvDtSxfAttrManager::LoadATRU(CQoDtbRecord& record, int picture) {
    CZuCvDtATRU& atru = m_Attr.GetATRURef();
    atru.Empty(0);
    SetType(ZUCV_SXFATTR_ATRU, 1);
    CString id, figureName, name, type, unit, value;
    if (CZuCvRecord::View(record).GetSxfAttrU(&id, &figureName, &name, &type, &unit, &value) == 0) return;
    m_Attr.SetID(id);
    atru.SetFigureName(figureName, 1);
    atru.SetName(name, 1);
    atru.SetType(type, 1);
    atru.SetUnit(unit, 1);
    atru.SetValue(value, 1);
    // Either reason is enough for read-only: a name the name rule recognises, or a picture.
    if (CZuCvDtSxfNoMakeName::Instance()->IsNoMakeName(atru.GetName()) != 0 || picture != 0) atru.SetReadOnly(1);
}

// Follows the ATRU steps without a figure name or value, which this form does not have. SetType
// takes ATRS only if SetDtSxfAttr has already set the ATRS flag for this record.
void CZuCvDtSxfAttrManager::LoadATRS(CQoDtbRecord& record) {
    CZuCvDtATRS& atrs = m_Attr.GetATRSRef();
    atrs.Empty(0);
    SetType(ZUCV_SXFATTR_ATRS, 1);
    CString id, name, type, unit;
    if (CZuCvRecord::View(record).GetSxfAttrS(&id, &name, &type, &unit) == 0) return;
    m_Attr.SetID(id);
    atrs.SetName(name, 1);
    atrs.SetType(type, 1);
    atrs.SetUnit(unit, 1);
    if (CZuCvDtSxfNoMakeName::Instance()->IsNoMakeName(atrs.GetName()) != 0) atrs.SetReadOnly(1);
}

namespace {

// The children of an attribute-set or group tag into a set or group of the model; a group
// nested below a group has no place in the model and is skipped.
template <class Tag, class Model>
void LoadChildren(const Tag& tag, Model& model, const char* elemText) {
    for (int i = 0; i < tag.GetChildCount(); ++i) {
        int isGroup = 0;
        CZuCvCustomSxfAttrTag* child = tag.GetChild(i, &isGroup);
        if (child == nullptr) continue;
        if (isGroup != 0) {
            // A negative index means that the model did not take the child; it is left out and the
            // remaining children are still loaded.
            const int at = model.AddGroupTag(1);
            if (at < 0) continue;
            auto& group = static_cast<CZuCvDtATRFAttrGroup&>(model.GetAtChildTagRef(at, nullptr));
            group.SetName(child->GetName(), 1);
            // Groups get no element text, so only attributes lying directly in a set receive the
            // character's text.
            LoadChildren(static_cast<const CZuCvSxfAttrGroupTag&>(*child), group, nullptr);
            continue;
        }
        const int at = model.AddAttrTag(1);
        // The returned index is used at once to reach the new child, and the cast relies on
        // AddAttrTag having created it.
        if (at < 0) continue;
        auto& attr = static_cast<CZuCvDtATRFAttr&>(model.GetAtChildTagRef(at, nullptr));
        attr.SetName(child->GetName(), 1);
        attr.SetType(child->GetType(), 1);
        attr.SetUnit(child->GetUnit(), 1);
        attr.SetValue(child->GetValue(), 1);
        if (CZuCvDtSxfNoMakeName::Instance()->IsNoMakeName(attr.GetName()) != 0) attr.SetReadOnly(1);
        if (elemText != nullptr) attr.SetElemStr(elemText);
    }
}

// The attribute-file builder with its node operations open to the manager.
class AttrFileBuilder : public CZuCvSxfAttrF {
public:
    using CZuCvSxfAttrF::CreateAttr;
    using CZuCvSxfAttrF::CreateAttributeSet;
    using CZuCvSxfAttrF::CreateFigure;
    using CZuCvSxfAttrF::CreateGroup;
    using CZuCvSxfAttrF::CreateTarget;
    using CZuCvSxfAttrF::CreateTargetSet;
};

// The children of a model set or group as nodes under the parent; values as stored.
template <class Parent>
void WriteChildren(AttrFileBuilder& builder, Parent* parent, const CZuCvDtATRFChildList& children) {
    for (int i = 0; i < children.GetCount(); ++i) {
        int isGroup = 0;
        const CZuCvDtATRFCustomAttr& child = children.At(i, &isGroup);
        if (isGroup != 0) {
            const auto& group = static_cast<const CZuCvDtATRFAttrGroup&>(child);
            // When no group node can be made, its children are left out with it; the siblings that
            // follow are still written.
            if (CZuCvSxfAttrGroupTag* tag = builder.CreateGroup(parent, group.GetName()))
                WriteChildren(builder, tag, group.GetChildren());
            continue;
        }
        const auto& attr = static_cast<const CZuCvDtATRFAttr&>(child);
        builder.CreateAttr(parent, attr.GetName(), attr.GetType(), attr.GetUnit(), attr.GetValue(0));
    }
}

}  // namespace

void CZuCvDtSxfAttrManager::LoadATRF(CQoDtbRecord& record) {
    CZuCvDtATRF& atrf = m_Attr.GetATRFRef();
    atrf.Clear(0);
    SetType(ZUCV_SXFATTR_ATRF, 1);
    CZuCvSxfAttrF builder;
    // A record whose figure cannot be read leaves the form cleared, with ATRF as the type.
    if (builder.SetFigure(&record) == 0) return;
    const CZuCvSxfFigureTag* figure = builder.GetFigure();
    m_Attr.SetID(figure->GetId());
    atrf.SetFigureName(figure->GetName(), 1);
    CString text;
    const bool isChar = DataType(record) == kCharType;
    // The text is fetched once before the loop and lives until the method returns, so the pointer
    // handed to LoadChildren stays valid for every set.
    if (isChar) record.GetDtCharString(text);
    for (int i = 0; i < figure->GetAttributeSetCount(); ++i) {
        CZuCvSxfAttributeSetTag* tag = figure->GetAttributeSet(i);
        if (tag == nullptr) continue;
        const int at = atrf.AddAttributeSet(1);
        if (at < 0) continue;
        CZuCvDtATRFAttributeSet& set = atrf.GetAtAttributeSetRef(at);
        // Name, version and designer are asked for with the record's drawing, unlike those of a
        // target set, which need no argument.
        set.SetName(tag->GetName(record.GetFig()), 1);
        set.SetVersion(tag->GetVersion(record.GetFig()), 1);
        set.SetDesignedBy(tag->GetDesignedBy(record.GetFig()), 1);
        LoadChildren(*tag, set, isChar ? static_cast<const char*>(text) : nullptr);
    }
    for (int i = 0; i < figure->GetTargetSetCount(); ++i) {
        const CZuCvSxfTargetSetTag* tag = figure->GetTargetSet(i);
        if (tag == nullptr) continue;
        const int at = atrf.AddTargetSet(1);
        if (at < 0) continue;
        CZuCvDtATRFTargetSet& set = atrf.GetAtTargetSetRef(at);
        set.SetName(tag->GetName(), 1);
        set.SetVersion(tag->GetVersion(), 1);
        set.SetDesignedBy(tag->GetDesignedBy(), 1);
        // For three target tags and a set that starts with one target, k 0 fills slot 0, while k 1
        // and 2 each add a slot. Adding for every tag would leave an empty target in front.
        for (int k = 0; k < tag->GetTargetCount(); ++k) {
            const CZuCvSxfTargetTag* target = tag->GetTarget(k);
            if (target == nullptr) continue;
            // A new target set comes with one target: it takes the first.
            const int slot = k < set.GetCountTarget() ? k : set.AddTarget(1);
            if (slot < 0) continue;
            CZuCvDtATRFTarget& into = set.GetAtTargetRef(slot);
            into.SetID(target->GetId(), 1);
            into.SetMemo(target->GetMemo(), 1);
        }
    }
}

// Builds the complete tag tree in the builder first and hands it to the record in one last step.
// The figure has to exist before sets can be created, so a failure there returns 0 and keeps the
// model's identifier.
int CZuCvDtSxfAttrManager::WriteATRF(CQoDtbRecord& record) {
    const CZuCvDtATRF& atrf = m_Attr.GetATRF();
    AttrFileBuilder builder;
    if (builder.CreateFigure(&record, record.GetDtbCtrl(), atrf.GetFigureName()) == 0) return 0;
    for (int i = 0; i < atrf.GetCountAttributeSet(); ++i) {
        const CZuCvDtATRFAttributeSet& set = atrf.GetAtAttributeSet(i);
        if (CZuCvSxfAttributeSetTag* tag = builder.CreateAttributeSet(set.GetName(), set.GetVersion(), set.GetDesignedBy()))
            WriteChildren(builder, tag, set.GetChildren());
    }
    for (int i = 0; i < atrf.GetCountTargetSet(); ++i) {
        const CZuCvDtATRFTargetSet& set = atrf.GetAtTargetSet(i);
        CZuCvSxfTargetSetTag* tag = builder.CreateTargetSet(set.GetName(), set.GetVersion(), set.GetDesignedBy());
        if (tag == nullptr) continue;
        for (int k = 0; k < set.GetCountTarget(); ++k)
            builder.CreateTarget(tag, set.GetAtTarget(k).GetID(), set.GetAtTarget(k).GetMemo());
    }
    // The identifier is read from the builder's figure, so the model also learns one that was
    // newly given. The return value is that of ApplyRecord.
    m_Attr.SetID(builder.GetFigure()->GetId());
    return builder.ApplyRecord(&record);
}

// Changes only the record object passed in; the caller still has to update the database with it.
// The type picks the form to write, and content left in the other two is ignored.
int CZuCvDtSxfAttrManager::GetDtSxfAttr(CQoDtbRecord& record) {
    const ZUCV_SXFATTR_TYPE type = GetType();
    if (type == ZUCV_SXFATTR_ATRF) return WriteATRF(record);
    // The record's own accessors keep its identifier and give an ATRS no figure name or
    // value left over from an earlier form.
    CZuCvRecord view = CZuCvRecord::View(record);
    CString id;
    int written = 0;
    if (type == ZUCV_SXFATTR_ATRU) {
        const CZuCvDtATRU& atru = m_Attr.GetATRU();
        written = view.SetSxfAttrU(GetID(), atru.GetFigureName(), atru.GetName(), atru.GetType(), atru.GetUnit(),
                                   atru.GetValue());
        // Reads back just the identifier, passing null for the fields not wanted, so that the
        // model matches what the record now holds.
        if (written != 0) view.GetSxfAttrU(&id, nullptr, nullptr, nullptr, nullptr, nullptr);
    } else if (type == ZUCV_SXFATTR_ATRS) {
        const CZuCvDtATRS& atrs = m_Attr.GetATRS();
        written = view.SetSxfAttrS(GetID(), atrs.GetName(), atrs.GetType(), atrs.GetUnit());
        if (written != 0) view.GetSxfAttrS(&id, nullptr, nullptr, nullptr);
    }
    // A failed write, or a type that is none of the three, leaves the model's identifier
    // unchanged.
    if (written == 0) return 0;
    m_Attr.SetID(id);
    return 1;
}

// Checks the current form alone, so leftovers in the other two cannot raise a rule. The result is
// that form's own value, passed on unaltered.
std::uint64_t CZuCvDtSxfAttrManager::CheckRule() const {
    switch (GetType()) {
    case ZUCV_SXFATTR_ATRU:
        return m_Attr.GetATRU().CheckRule();
    case ZUCV_SXFATTR_ATRS:
        return m_Attr.GetATRS().CheckRule();
    case ZUCV_SXFATTR_ATRF:
        return m_Attr.GetATRF().CheckRule();
    default:
        return 0;
    }
}
