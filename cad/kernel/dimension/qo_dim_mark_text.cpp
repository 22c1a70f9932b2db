/*
 * Adds a number and a base point to the dimension text and carries them between the object and the
 * block in its record. Reading ends in SetMarkTextAttr; writing builds the block with
 * GetMarkTextAttr, which needs the text's own part first, and stores it under the process name.
 */
#include "cad/kernel/dimension/qo_dim_mark_text.h"

#include "cad/kernel/dimension/qo_dim_block.h"
#include "cad/kernel/dimension/qo_dim_mark_text_proc.h"
#include "cad/kernel/dtb/dtb_record_object.h"

VT_IMPLEMENT_DYNCREATE(CQoDimMarkText, CQoDimText)

CQoDimEntity* CQoDimMarkText::Clone() {
    SetExAttrDataToRec();
    return new CQoDimMarkText(*this);
}

void CQoDimMarkText::Init(CQoFig* fig) {
    CQoDimText::Init(fig);
    ID = 0;
    BasePoint = DPoint{};
}

int CQoDimMarkText::GetMarkTextAttr(DimMarkTextAttr* out) const {
    if (out == nullptr) return 0;
    *out = DimMarkTextAttr{};
    if (GetTextAttr(&out->Text) == 0) return 0;
    out->Version = kBlockVersion;
    out->BasePoint = BasePoint;
    out->ID = ID;
    return 1;
}

int CQoDimMarkText::SetMarkTextAttr(const DimMarkTextAttr& attr) {
    const int result = SetTextAttr(attr.Text);
    // The number and base point are taken whatever the text part returned.
    ID = attr.ID;
    BasePoint = attr.BasePoint;
    return result;
}

int CQoDimMarkText::GetExAttrDataFromRec() {
    return TakeExAttrBlock<CQoDimMarkTextProc>(&CQoDimMarkText::SetMarkTextAttr);
}

int CQoDimMarkText::SetExAttrDataToRec() {
    // Nothing is written unless the record has a mark text process.
    if (dynamic_cast<CQoDimMarkTextProc*>(EnsureDimEntityProc()) == nullptr) return 0;
    DimMarkTextAttr attr{};
    if (GetMarkTextAttr(&attr) == 0) return 0;
    DtbRecord->ConditionON(DIMCOND_PARTSIDE);
    return DtbRecord->SetEntityProc(GetProcClassName(), &attr, sizeof attr);
}
