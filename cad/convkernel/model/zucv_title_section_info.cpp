/*
 * Carries the title block between the figure's two named extra-data blocks and a detached value
 * object. Reading depends on the SXF block being there, while writing stores both blocks, starting
 * from what the figure already holds. Texts go slot by slot through one bounded copy in both
 * directions.
 */
#include "cad/convkernel/model/zucv_title_section_info.h"

#include <cstring>
#include <memory>

#include "cad/convkernel/base/zucv_consts.h"
#include "cad/convkernel/model/zucv_extra_data.h"
#include "cad/kernel/util/text_utils.h"

namespace {

// The nine SXF fields in index order 100 to 108.
char* SxfField(_SXF_TitleSectionInfo_Rap& sxf, int i) { return i < 7 ? sxf.Field[i] : sxf.Field2[i - 7]; }
// The date lies between the two arrays, so indexes 7 and 8 map to Field2[0] and Field2[1]; i must
// be 0 to 8.
const char* SxfField(const _SXF_TitleSectionInfo_Rap& sxf, int i) { return i < 7 ? sxf.Field[i] : sxf.Field2[i - 7]; }

// Bounded, never past a slot: a text from a file may lack its terminating zero.
void CopySlot(char* to, const char* from) {
    // One byte longer than a slot, so even a slot filled to its last byte ends in a zero before it
    // is read as a string.
    char text[kZuCvTitleFieldSize + 1];
    std::memcpy(text, from, kZuCvTitleFieldSize);
    text[kZuCvTitleFieldSize] = 0;
    qoStrncpy(to, text, kZuCvTitleFieldSize);
}

void CopySxf(_SXF_TitleSectionInfo_Rap& to, const _SXF_TitleSectionInfo_Rap& from) {
    for (int i = 0; i < 9; ++i) CopySlot(SxfField(to, i), SxfField(from, i));
    to.Year = from.Year;
    to.Month = from.Month;
    to.Day = from.Day;
}

// Version is left alone, so the target keeps its own.
void CopyMaker(_ZuCv_ExFigInfo& to, const _ZuCv_ExFigInfo& from) {
    for (int i = 0; i < 38; ++i) CopySlot(to.Field[i], from.Field[i]);
}

const char* SxfName() { return GetGlobalStrCls()->GetZUCV_SXFATTR_TITLESECTION_NAME(); }
const char* MakerName() { return ZuCvString(16321); }

}  // namespace

CZuCvTitleSectionInfo::CZuCvTitleSectionInfo() {
    std::memset(&m_Data, 0, sizeof m_Data);
    for (int i = 0; i < 9; ++i) std::strcpy(SxfField(m_Data.Sxf, i), " ");
}

void CZuCvTitleSection::GetTitleSectionInfo(CZuCvTitleSectionInfo* info) const {
    if (info == nullptr) return;
    // Blocks from a file may be short: the copies below read whole blocks.
    _SXF_TitleSectionInfo_Rap sxf{};
    // Without an SXF block info stays as it is, and the maker block is not looked at either.
    if (GetZuCvExtraData(SxfName(), &sxf, sizeof sxf) == 0) return;
    CopySxf(*info->GetSXFTitleSection(), sxf);
    auto maker = std::make_unique<_ZuCv_ExFigInfo>();
    std::memset(maker.get(), 0, sizeof *maker);
    if (GetZuCvExtraData(MakerName(), maker.get(), sizeof *maker) != 0) CopyMaker(*info->GetCorlattTitleInfo(), *maker);
}

void CZuCvTitleSection::SetTitleSectionInfo(const CZuCvTitleSectionInfo* info) {
    if (info == nullptr) return;
    _SXF_TitleSectionInfo_Rap sxf;
    if (GetZuCvExtraData(SxfName(), &sxf, sizeof sxf) == 0) sxf = *CZuCvTitleSectionInfo().GetSXFTitleSection();
    CopySxf(sxf, *info->GetSXFTitleSection());
    SetZuCvExtraData(SxfName(), &sxf, sizeof sxf);
    auto maker = std::make_unique<_ZuCv_ExFigInfo>();
    std::memset(maker.get(), 0, sizeof *maker);
    // A block made here gets 100; an existing one keeps its stored value, because CopyMaker copies
    // only the fields.
    if (GetZuCvExtraData(MakerName(), maker.get(), sizeof *maker) == 0) maker->Version = 100;
    CopyMaker(*maker, *info->GetCorlattTitleInfo());
    SetZuCvExtraData(MakerName(), maker.get(), sizeof *maker);
}
