#include "cad/convkernel/sxfattr/zucv_dt_sxf_attr_manager.h"

#include <memory>
#include <string_view>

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
bool IsAttrNode(int type) { return type == 210 || type == 213; }

// What a walk over records (through SXF attribute nodes) finds.
struct Survey {
    bool allChars = true;
    bool picture = false;
    CString elemString;
};

int ChildLoopCharTypeOtherCheckFunc(std::uint32_t flags, CQoDtbRecord* rec, long data) {
    auto* survey = reinterpret_cast<Survey*>(data);
    const int type = DataType(*rec);
    if (IsAttrNode(type)) return rec->LoopChildLink(flags, ChildLoopCharTypeOtherCheckFunc, data) < 0 ? -1 : 1;
    if (type == kCharType) return 1;
    survey->allChars = false;
    return -1;
}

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
    survey->elemString = CZuCvDtSxfAttrManager::CompareElemStr(text, survey->elemString);
    return CZuCvDtSxfAttrManager::GetStrType(survey->elemString) == CZuCvDtSxfAttrManager::StrTypeOther ? -1 : 1;
}

bool OnlyChars(const CString& text, std::string_view allowed) {
    for (const char c : std::string_view(text.GetString(), static_cast<size_t>(text.GetLength()))) {
        if (allowed.find(c) == std::string_view::npos) return false;
    }
    return true;
}

struct FigureTagDeleter {
    void operator()(CZuCvSxfFigureTag* tag) const { GetZuCvSxfAttrManager()->DeleteSxfFigureTag(tag); }
};
using FigureTagPtr = std::unique_ptr<CZuCvSxfFigureTag, FigureTagDeleter>;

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

void CZuCvDtSxfAttrManager::Initialize() {
    m_Attr.GetATRFRef().Clear(0);
    m_Attr.GetATRURef().Empty(0);
    m_Attr.GetATRSRef().Empty(0);
    OnZuCvSubjectEvent(1, 0);
}

int CZuCvDtSxfAttrManager::SetType(ZUCV_SXFATTR_TYPE type, int notify) {
    const int taken = type != ZUCV_SXFATTR_ATRS || IsSetATRS() != 0 ? 1 : 0;
    if (taken != 0) m_Attr.SetType(type);
    if (notify != 0) OnZuCvSubjectEvent(3, type);
    return taken;
}

int CZuCvDtSxfAttrManager::IsSetATRS() const { return CZuCvDtSxfAttrCondition::Instance()->IsSetATRS(); }
int CZuCvDtSxfAttrManager::IsSetATRU() const { return CZuCvDtSxfAttrCondition::Instance()->IsSetATRU(); }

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

CZuCvDtSxfAttrManager::StrType CZuCvDtSxfAttrManager::GetStrType(const CString& text) {
    if (OnlyChars(text, "0123456789+-")) return StrTypeInteger;
    if (OnlyChars(text, "0123456789.+-")) return StrTypeDecimal;
    return StrTypeOther;
}

CString CZuCvDtSxfAttrManager::CompareElemStr(const CString& a, const CString& b) {
    if (!b.IsEmpty() && GetStrType(b) >= GetStrType(a)) return b;
    return a;
}

void CZuCvDtSxfAttrManager::SetDtSxfAttrCondition(CQoWorkDtb& selection) {
    SetType(ZUCV_SXFATTR_ATRF, 0);
    Initialize();
    CZuCvDtSxfAttrCondition& condition = *CZuCvDtSxfAttrCondition::Instance();
    CQoDtbTemp* temp = selection.GetDtbTemp();
    Survey survey;
    if (temp != nullptr) temp->LoopBaseLinkRead(kWalkFlags, ElemCheckATRSProc, reinterpret_cast<long>(&survey), 1);
    condition.SetATRSFlg(temp != nullptr && survey.allChars ? 1 : 0);
    if (condition.IsSetATRS() != 0) {
        temp->LoopBaseLinkRead(kWalkFlags, GetElemStrFunc, reinterpret_cast<long>(&survey), 1);
        m_Attr.GetATRSRef().SetElemStr(survey.elemString);
        m_Attr.SetElemString(survey.elemString);
    }
    if (temp != nullptr) temp->LoopBaseLinkRead(kWalkFlags, ElemCheckATRUProc, reinterpret_cast<long>(&survey), 1);
    condition.SetATRUFlg(temp != nullptr && !survey.picture ? 1 : 0);
    OnZuCvSubjectEvent(2, 0);
}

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
        switch (view.GetSxfImpType()) {
        case 1:
            LoadATRU(record, picture ? 1 : 0);
            break;
        case 2:
            LoadATRS(record);
            break;
        default:
            break;  // attribute files are not loaded into the model here
        }
        CZuCvSxfAttributeXMLTag* root = GetZuCvSxfAttrManager()->CreateSxfAttributeXMLTag();
        if (root != nullptr) {
            root->BuildFromDtbCtrl(record.GetDtbCtrl(), 0);
            CObArray figures;
            if (!GetID().IsEmpty() && (root->FindTargetFigure(GetID(), &figures) > 0 ||
                                       root->FindTargetAttrFigure(GetID(), &figures) > 0))
                m_Attr.GetATRURef().SetTargeted(1);
            GetZuCvSxfAttrManager()->DeleteSxfAttributeXMLTag(root);
        }
    }

    CString elemString;
    if (type == kCharType) {
        record.GetDtCharString(elemString);
    } else if (IsAttrNode(type)) {
        Survey chars;
        record.LoopChildLink(kWalkFlags, GetElemStrFunc, reinterpret_cast<long>(&chars));
        elemString = chars.elemString;
    }
    m_Attr.SetElemString(elemString);
    m_Attr.GetATRSRef().SetElemStr(elemString);
    OnZuCvSubjectEvent(2, 0);
}

void CZuCvDtSxfAttrManager::LoadATRU(CQoDtbRecord& record, int picture) {
    CZuCvDtATRU& atru = m_Attr.GetATRURef();
    atru.Empty(0);
    SetType(ZUCV_SXFATTR_ATRU, 1);
    FigureTagPtr figure(GetZuCvSxfAttrManager()->CreateSxfFigureTag());
    if (!figure || figure->ReadFromRecord(&record) == 0 || figure->GetImpType() != 1) return;
    m_Attr.SetID(figure->GetId());
    atru.SetFigureName(figure->GetName(), 1);
    if (const CZuCvSxfAttrTag* attr = figure->GetAttrTag()) {
        atru.SetName(attr->GetName(), 1);
        atru.SetType(attr->GetType(), 1);
        atru.SetUnit(attr->GetUnit(), 1);
        atru.SetValue(attr->GetValue(), 1);
    }
    if (CZuCvDtSxfNoMakeName::Instance()->IsNoMakeName(atru.GetName()) != 0 || picture != 0) atru.SetReadOnly(1);
}

void CZuCvDtSxfAttrManager::LoadATRS(CQoDtbRecord& record) {
    CZuCvDtATRS& atrs = m_Attr.GetATRSRef();
    atrs.Empty(0);
    SetType(ZUCV_SXFATTR_ATRS, 1);
    FigureTagPtr figure(GetZuCvSxfAttrManager()->CreateSxfFigureTag());
    if (!figure || figure->ReadFromRecord(&record) == 0 || figure->GetImpType() != 2) return;
    m_Attr.SetID(figure->GetId());
    if (const CZuCvSxfAttrTag* attr = figure->GetAttrTag()) {
        atrs.SetName(attr->GetName(), 1);
        atrs.SetType(attr->GetType(), 1);
        atrs.SetUnit(attr->GetUnit(), 1);
    }
    if (CZuCvDtSxfNoMakeName::Instance()->IsNoMakeName(atrs.GetName()) != 0) atrs.SetReadOnly(1);
}

int CZuCvDtSxfAttrManager::GetDtSxfAttr(CQoDtbRecord& record) {
    const ZUCV_SXFATTR_TYPE type = GetType();
    if (type != ZUCV_SXFATTR_ATRU && type != ZUCV_SXFATTR_ATRS) return 0;
    FigureTagPtr figure(GetZuCvSxfAttrManager()->CreateSxfFigureTag());
    if (!figure) return 0;
    CString id;
    if (figure->ReadFromRecord(&record) != 0) {
        id = figure->GetId();  // the record's own identifier is kept
        if (figure->GetImpType() == 0) figure->RemoveAll();
    }
    if (id.IsEmpty()) id = GetID();
    if (id.IsEmpty()) id = GetZuCvSxfAttrManager()->GetNewFigureId(record.GetDtbCtrl());
    const int kind = type == ZUCV_SXFATTR_ATRU ? 1 : 2;
    figure->SetId(id);
    figure->SetImpType(kind);
    CZuCvSxfAttrTag* attr = figure->GetAttrTag();
    if (type == ZUCV_SXFATTR_ATRU) {
        const CZuCvDtATRU& atru = m_Attr.GetATRU();
        figure->SetName(atru.GetFigureName());
        if (attr != nullptr) {
            attr->SetImpType(kind);
            attr->SetName(atru.GetName());
            attr->SetType(atru.GetType());
            attr->SetUnit(atru.GetUnit());
            attr->SetValue(atru.GetValue());
        }
    } else if (attr != nullptr) {
        const CZuCvDtATRS& atrs = m_Attr.GetATRS();
        attr->SetImpType(kind);
        attr->SetName(atrs.GetName());
        attr->SetType(atrs.GetType());
        attr->SetUnit(atrs.GetUnit());
    }
    m_Attr.SetID(id);
    return figure->WriteToRecord(&record) != 0 ? 1 : 0;
}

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
