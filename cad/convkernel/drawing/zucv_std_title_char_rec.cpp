/*
 * Binds one text record to a line of the drawing's title block and keeps three things in step: the
 * attribute on the record, the tags of the title items and the title values. Attach makes the copy
 * of the values; the binding methods change that copy and the record in memory, and UpdateFeature
 * puts the values back into the drawing. Storing the record is left to the caller. After
 * SetSxfStdTitleAttr the caller stores the record first and then calls UpdateAttrRecords, which
 * renames the records of the other lines.
 */
#include "cad/convkernel/drawing/zucv_std_title_char_rec.h"

#include <cstdint>
#include <memory>

#include "cad/convkernel/entity/zucv_record.h"
#include "cad/convkernel/model/zucv_fig.h"
#include "cad/convkernel/base/install_folders.h"
#include "cad/convkernel/model/zucv_model.h"
#include "cad/convkernel/sxfattr/zucv_sxf_attr_std_title_tag.h"
#include "cad/convkernel/sxfattr/zucv_sxf_attr_tag.h"
#include "cad/convkernel/sxfattr/zucv_sxf_std_title_feature.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"

// CreateObject makes a worker through the default constructor, so a worker without a record is a
// normal state that the methods have to answer with 0.
VT_IMPLEMENT_DYNCREATE(CZuCvStdTitleCharRec, CObject)

namespace {

// The record's figure tag, given back to the manager unless the title items take it.
struct FigureTagDeleter {
    void operator()(CZuCvSxfFigureTag* tag) const { GetZuCvSxfAttrManager()->DeleteSxfAttrGroupTag(tag); }
};
using FigureTag = std::unique_ptr<CZuCvSxfFigureTag, FigureTagDeleter>;

// Null stands for a missing record, a record without attribute and a tag that can't be read alike;
// the callers take each as nothing to work on.
FigureTag ReadTag(const CQoDtbRecord* record) {
    // The walks' records are the kernel's own objects: the converter's record is a view.
    if (record == nullptr || CZuCvRecord::View(const_cast<CQoDtbRecord&>(*record)).HasSxfAttr() == 0) return nullptr;
    // The tag is owned before it is read, so a failed read gives it back to the manager.
    FigureTag tag(GetZuCvSxfAttrManager()->CreateSxfFigureTag());
    if (tag == nullptr || tag->ReadFromRecord(record) == 0) return nullptr;
    return tag;
}

// The single-line items, whose value is a field of its own rather than a line list.
bool SingleLine(int type) { return type == 3 || type == 4 || type == 8; }

// For the types SingleLine accepts only: the default branch is meant for type 8, and a multi-line
// type passed here would overwrite the date.
int SetSingleValue(CZuCvSxfStdTitleFeature& feature, int type, const char* text) {
    switch (type) {
    case 3:
        return feature.SetZumenBango(text);
    case 4:
        return feature.SetZumenSosu(text);
    default:
        return feature.SetDateValue(text);
    }
}

}  // namespace

CZuCvStdTitleCharRec::CZuCvStdTitleCharRec() : m_pTitleTag(new CZuCvSxfAttrStdTitleTag) {}

CZuCvStdTitleCharRec::CZuCvStdTitleCharRec(CQoDtbRecord* record) : CZuCvStdTitleCharRec() { Attach(record); }

CZuCvStdTitleCharRec::~CZuCvStdTitleCharRec() {
    delete m_pTitleTag;
    delete m_pTitleFeature;
}

// The feature is made even for a record without a figure, so after Attach(nullptr) it is the null
// record that makes the work methods return 0.
int CZuCvStdTitleCharRec::Attach(CQoDtbRecord* record) {
    DebugAssert(m_pRecord == nullptr, "CZuCvStdTitleCharRec::Attach");
    // Frees the feature of an earlier record, which the assignment below would otherwise leak.
    Detach();
    m_pRecord = record;
    CQoFig* fig = record != nullptr ? record->GetFig() : nullptr;
    m_pTitleFeature = new CZuCvSxfStdTitleFeature(fig != nullptr ? ZuCvFig(fig) : nullptr);
    return 1;
}

void CZuCvStdTitleCharRec::Detach() {
    m_pRecord = nullptr;
    delete m_pTitleFeature;
    m_pTitleFeature = nullptr;
}

// Asks for the ATRS alone, so a title name in an ATRU does not count. Title names of the types 9
// and 10 do count here, whereas GetTypeFromRec answers 0 for them.
int CZuCvStdTitleCharRec::IsStdTitleCharRec(CQoDtbRecord* record) {
    if (record == nullptr) return 0;
    CString name;
    if (CZuCvRecord::View(*record).GetSxfAttrS(nullptr, &name, nullptr, nullptr) == 0) return 0;
    return CZuCvSxfAttrStdTitleTag::IsStdTitleName(name);
}

// Without a readable tag both outputs keep the caller's values; with one they are written even
// when the answer is 0, as with type 9.
int CZuCvStdTitleCharRec::GetTypeFromRec(CZuCvRecord* record, int* type, int* line) {
    const FigureTag tag = ReadTag(record);
    if (tag == nullptr) return 0;
    int found = -1;
    const int kind = CZuCvSxfAttrStdTitleTag::GetNameToType(tag->GetAttrHeaderValue(0), &found);
    if (type != nullptr) *type = kind;
    if (line != nullptr) *line = found;
    return kind >= 0 && kind <= 8 ? 1 : 0;
}

int CZuCvStdTitleCharRec::SetSxfStdTitleAttr(int type, int line) {
    if (m_pRecord == nullptr || m_pTitleFeature == nullptr) return 0;
    CZuCvRecord view = CZuCvRecord::View(*m_pRecord);
    CZuCvRecord* record = &view;
    // The items are gathered from the drawing's database for this type, so the line numbers below
    // are counted against what is stored at this moment.
    m_pTitleTag->Build(m_pRecord->GetDtbCtrl(), static_cast<unsigned long>(type));
    // A stored record bound before is bound anew: its old line must not count as taken,
    // nor lose the record its new attribute when the items are written back.
    if (m_pRecord->GetElemNo() != 0) m_pTitleTag->RemoveFigureTag(m_pRecord);
    CString text;
    m_pRecord->GetDtCharString(text);

    CString name = CZuCvSxfAttrStdTitleTag::GetTypeToName(type);
    if (CZuCvSxfAttrStdTitleTag::IsMultiLineType(type) != 0) {
        if (line < 0) line = m_pTitleTag->GetNewLineNo(type);
        // Asked before the items or the values take the line, so a refused text costs only the
        // record's attribute.
        if (m_pTitleFeature->CanSetStdTitleChar(type, line, text) == 0) {
            record->RemoveSxfAttr(1, 0);
            return 0;
        }
        name.Format("%s%d", static_cast<const char*>(CZuCvSxfAttrStdTitleTag::GetTypeToName(type)), line + 1);
    }
    record->RemoveSxfAttr(1, 0);
    record->SetSxfAttrS("", name, "", "");

    // Read back from the record so that the tag carries the name just set; this is the tag the
    // items take over.
    FigureTag tag = ReadTag(m_pRecord);
    if (tag == nullptr) return 0;
    if (SingleLine(type)) {
        m_pTitleTag->ReplaceFigureTag(0, tag.get());
        SetSingleValue(*m_pTitleFeature, type, text);
    } else if (type >= 0 && type < CZuCvSxfAttrStdTitleTag::kTypeCount) {
        if (m_pTitleTag->Find(type, line, nullptr) != nullptr) {
            m_pTitleTag->InsertLine(type, line, tag.get(), 1);
            m_pTitleFeature->InsertMultiValue(type, line, text);
        } else {
            m_pTitleTag->InsertLine(type, line, tag.get(), 0);
            if (m_pTitleFeature->GetMultiLineCount(type) > line) {
                m_pTitleFeature->SetMultiValue(type, line, text);
            } else {
                m_pTitleFeature->InsertMultiValue(type, line, text);
            }
        }
    } else {
        // No title item of that type: the record keeps its attribute, the items nothing.
        tag->WriteToRecord(m_pRecord);
        return 1;
    }
    // Written after the insert, so that a name changed while the items took the tag reaches the
    // record too. The first text of an item ends up as 表題_工事名 without a number this way.
    tag->WriteToRecord(m_pRecord);
    tag.release();  // the title items own it now
    return 1;
}

int CZuCvStdTitleCharRec::WriteStdTitleRec() {
    if (m_pRecord == nullptr || m_pTitleFeature == nullptr) return 0;
    const FigureTag tag = ReadTag(m_pRecord);
    if (tag == nullptr) return 0;
    int result = 0;
    const int type = CZuCvSxfAttrStdTitleTag::GetNameToType(tag->GetAttrHeaderValue(0), nullptr);
    if (SingleLine(type)) {
        CZuCvSxfAttrStdTitleTag carried;
        carried.Build(m_pRecord->GetDtbCtrl(), static_cast<unsigned long>(type));
        // A second set of items, built only to see who carries the item in the stored drawing;
        // m_pTitleTag is left alone.
        const CZuCvSxfFigureTag* found = carried.Find(type, 0, nullptr);
        // A stored record may find its own tag here; without this test, binding it again would
        // strip its attribute.
        const bool self = found != nullptr && m_pRecord->GetElemNo() != 0 &&
                          carried.GetFigureTag(m_pRecord->GetDtbNo(), m_pRecord->GetElemNo()) == found;
        if (found != nullptr && !self) {
            // Another record shows the item already: this one gives it up.
            result = CZuCvRecord::View(*m_pRecord).RemoveSxfAttr(1, 0);
        } else {
            result = SetSxfStdTitleAttr(type, 0);
        }
    } else if (type >= 0) {
        // The line number in the record's name is passed over; -1 asks for a new last line.
        result = SetSxfStdTitleAttr(type, -1);
    }
    m_pTitleFeature->UpdateFeature(0, 0);
    return result;
}

int CZuCvStdTitleCharRec::ModifyStdTitleFeature() {
    if (m_pRecord == nullptr || m_pTitleFeature == nullptr) return 0;
    const FigureTag tag = ReadTag(m_pRecord);
    if (tag == nullptr) return 0;
    CString text;
    m_pRecord->GetDtCharString(text);
    int line = -1;
    const int type = CZuCvSxfAttrStdTitleTag::GetNameToType(tag->GetAttrHeaderValue(0), &line);
    int result = 0;
    if (SingleLine(type)) {
        result = SetSingleValue(*m_pTitleFeature, type, text);
    } else if (type >= 0) {
        while (m_pTitleFeature->GetMultiLineCount(type) <= line) {
            if (m_pTitleFeature->AddMultiValue(type, " ") == 0) break;
        }
        result = m_pTitleFeature->SetMultiValue(type, line, text);
    }
    m_pTitleFeature->UpdateFeature(0, 0);
    return result;
}

int CZuCvStdTitleCharRec::UpdateAttrRecords(int keepOwn) {
    if (m_pRecord == nullptr || m_pTitleFeature == nullptr) return 0;
    const int dtbNo = m_pRecord->GetDtbNo();
    const std::uint32_t elemNo = m_pRecord->GetElemNo();
    // The tag is looked up by database and element number, so the record has to be stored before
    // this call.
    CZuCvSxfFigureTag* own = m_pTitleTag->GetFigureTag(dtbNo, elemNo);
    int hidden = -1;
    if (own != nullptr && keepOwn != 0 && own->GetDtbNo() == dtbNo) {
        for (int i = 0; i < own->GetElemCount(); ++i) {
            if (own->GetElemNo(i) != elemNo) continue;
            // For the time of the update the item does not reach this record.
            own->SetElemNo(i, static_cast<std::uint32_t>(-1));
            hidden = i;
            break;
        }
    }
    const int records = m_pTitleTag->UpdateAttrRecords();
    // Put back so that the item reaches its record again after the update.
    if (hidden >= 0) own->SetElemNo(hidden, elemNo);
    const int feature = m_pTitleFeature->UpdateFeature(0, 0);
    // The values are written even when the records fail; a 0 from either makes the result 0.
    return records & feature;
}
