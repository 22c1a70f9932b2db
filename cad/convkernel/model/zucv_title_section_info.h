// The drawing's title block as the figure stores it: the SXF title (nine fields of 257
// bytes and the creation date) and the maker's title fields (38 fields), two named
// extra-data blocks of fixed size that travel with the figure file; and the value object
// that holds a copy of both.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/win/types.h"

inline constexpr int kZuCvTitleFieldSize = 257;

// Fields 100 to 106 lie at (i - 100) * 257, the date after them, 107 and 108 after it.
struct VT_PACKED _SXF_TitleSectionInfo_Rap {
    char Field[7][kZuCvTitleFieldSize];
    std::int32_t Year;
    std::int32_t Month;
    std::int32_t Day;
    char Field2[2][kZuCvTitleFieldSize];
};
static_assert(sizeof(_SXF_TitleSectionInfo_Rap) == 2325 && offsetof(_SXF_TitleSectionInfo_Rap, Year) == 1799 &&
              offsetof(_SXF_TitleSectionInfo_Rap, Field2) == 1811);

// A leading value (100 when the block is made, read by nobody), then fields 0 to 37.
struct VT_PACKED _ZuCv_ExFigInfo {
    std::int32_t Version;
    char Field[38][kZuCvTitleFieldSize];
};
static_assert(sizeof(_ZuCv_ExFigInfo) == 9770);

// A detached copy of both blocks: the SXF part, then the maker part. The SXF fields start
// as " " and the date as 0; the maker part is what the figure's block gives it.
class CZuCvTitleSectionInfo {
public:
    CZuCvTitleSectionInfo();

    _SXF_TitleSectionInfo_Rap* GetSXFTitleSection() { return &m_Data.Sxf; }
    const _SXF_TitleSectionInfo_Rap* GetSXFTitleSection() const { return &m_Data.Sxf; }
    _ZuCv_ExFigInfo* GetCorlattTitleInfo() { return &m_Data.Maker; }
    const _ZuCv_ExFigInfo* GetCorlattTitleInfo() const { return &m_Data.Maker; }

private:
    struct VT_PACKED Data {
        _SXF_TitleSectionInfo_Rap Sxf;
        _ZuCv_ExFigInfo Maker;
    } m_Data;
    static_assert(sizeof(Data) == 12095);
};
