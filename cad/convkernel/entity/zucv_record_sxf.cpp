// The converter record's SXF figure tag, read and written through the tag wrappers of the
// SXF attribute manager.
#include <memory>

#include "cad/convkernel/entity/zucv_record.h"
#include "cad/convkernel/sxfattr/zucv_sxf_attr_tag.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"

namespace {

// A figure tag of the manager holding the record's tag; null when the record has none or
// no figure tag class is registered. Given back to the manager when it goes.
struct FigureTagDeleter {
    void operator()(CZuCvSxfFigureTag* tag) const { GetZuCvSxfAttrManager()->DeleteSxfFigureTag(tag); }
};
using FigureTag = std::unique_ptr<CZuCvSxfFigureTag, FigureTagDeleter>;

FigureTag ReadTag(const CZuCvRecord& rec) {
    if (rec.HasSxfAttr() == 0) return nullptr;
    FigureTag tag(GetZuCvSxfAttrManager()->CreateSxfFigureTag());
    if (tag == nullptr || tag->ReadFromRecord(&rec) == 0) return nullptr;
    return tag;
}

}  // namespace

int CZuCvRecord::GetSxfImpType() const {
    const FigureTag tag = ReadTag(*this);
    return tag != nullptr ? tag->GetImpType() : -1;
}

CString CZuCvRecord::GetSxfFigureID() const {
    const FigureTag tag = ReadTag(*this);
    return tag != nullptr ? CString(tag->GetId()) : CString();
}

int CZuCvRecord::SetSxfFigureID(const char* id) {
    const FigureTag tag = ReadTag(*this);
    if (tag == nullptr) return 0;
    tag->SetId(id != nullptr ? id : "");
    tag->WriteToRecord(this);
    return 1;
}

int CZuCvRecord::RemoveSxfTargetAttr() {
    const FigureTag tag = ReadTag(*this);
    if (tag == nullptr) return 0;
    tag->RemoveAllTargetSets();
    tag->WriteToRecord(this);
    return 1;
}

int CZuCvRecord::IsSxfAttrNodeElem() {
    if (HasSxfAttr() == 0) return 0;
    const CString id = GetSxfFigureID();
    CQoDtbCtrl* ctrl = GetDtbCtrl();
    if (ctrl == nullptr) return 0;
    for (const std::uint32_t no : {GetElemPrevious(), GetElemNext()}) {
        CZuCvRecord other;
        if (no != 0 && ctrl->Read(GetDtbNo(), no, &other) >= 0 && other.GetSxfFigureID() == id && other.HasSxfAttr() != 0)
            return 1;
    }
    return 0;
}
