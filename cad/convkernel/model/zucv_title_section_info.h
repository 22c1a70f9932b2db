// The drawing's title block as the figure stores it: the SXF title (nine fields of 257
// bytes and the creation date) and the maker's title fields (38 fields), two named
// extra-data blocks of fixed size that travel with the figure file; and the value object
// that holds a copy of both.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/mfc/mfc_string.h"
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

using _ZuCv_ExFigInfo_Rap = _ZuCv_ExFigInfo;

// The value objects of the two blocks: the block's bytes and nothing else, so a copy is a
// byte copy and the object can be copied into and out of the figure as it stands. Field
// indexes are 100 to 108 for the SXF block and 0 to 37 for the maker block; a field holds
// entries separated by "$$".
class CZuCvSXFTitleSection : public _SXF_TitleSectionInfo_Rap {
public:
    CZuCvSXFTitleSection& operator=(const _SXF_TitleSectionInfo_Rap& block) {
        static_cast<_SXF_TitleSectionInfo_Rap&>(*this) = block;
        return *this;
    }

    CString GetValue(int i) const;
    CString GetValue(int i, int line) const;
    int GetValue(int i, int line, CString* out) const;
    CString GetValueType(int i) const;
    int GetCount(int i) const;
    int SetValue(int i, int line, const char* text);
    int AddValue(int i, const char* text);
    int DeleteValue(int i, int line);
    int InsertValue(int i, int line, const char* text);

    int SetYearValue(int value);
    int SetMonthValue(int value);
    int SetDayValue(int value);
    int GetYearValue(int* value) const;
    int GetMonthValue(int* value) const;
    int GetDayValue(int* value) const;
    // Entry 0 (the drawing number) and entry 1 (the total) of field 104, and its whole text.
    int SetZumenBango(const char* text);
    int GetZumenBango(CString* out) const;
    int SetZumenSosu(const char* text);
    int GetZumenSosu(CString* out) const;
    int SetZumenStr(const char* text);
    int GetZumenStr(CString* out) const;

    char* Slot(int i);
    const char* Slot(int i) const;

protected:
    CString GetSxfInfoValue(int i, int line) const;
    int SetSxfInfoValue(int i, int line, const char* text);
    int AddSxfInfoValue(int i, const char* text);
    int DeleteSxfInfoValue(int i, int line);
    int InsertSxfInfoValue(int i, int line, const char* text);
    // Drops a single "$" left at the end by a cut separator.
    void ModifyStdTitleStr(int i);
};
static_assert(sizeof(CZuCvSXFTitleSection) == 2325);

class CZuCvCorlattTitleInfo : public _ZuCv_ExFigInfo {
public:
    CZuCvCorlattTitleInfo& operator=(const _ZuCv_ExFigInfo& block) {
        static_cast<_ZuCv_ExFigInfo&>(*this) = block;
        return *this;
    }

    CString GetValue(int i) const;
    CString GetValue(int i, int line) const;
    int GetValue(int i, int line, CString* out) const;
    CString GetValueType(int i) const;
    int GetCount(int i) const;
    int SetValue(int i, int line, const char* text);
    int AddValue(int i, const char* text);
    int DeleteValue(int i, int line);
    int InsertValue(int i, int line, const char* text);

    char* Slot(int i) { return Field[i]; }
    const char* Slot(int i) const { return Field[i]; }

protected:
    CString GetZuCvExInfoValue(int i, int line) const;
    int SetZuCvExInfoValue(int i, int line, const char* text);
    int AddZuCvExInfoValue(int i, const char* text);
    int DeleteZuCvExInfoValue(int i, int line);
    int InsertZuCvExInfoValue(int i, int line, const char* text);
};
static_assert(sizeof(CZuCvCorlattTitleInfo) == 9770);

// A detached copy of both blocks: the SXF part, then the maker part. The SXF fields start
// as " " and the date as 0; the maker part is what the figure's block, the project data
// or the title-element file gives it.
class CZuCvTitleSectionInfo {
public:
    CZuCvTitleSectionInfo();

    CZuCvSXFTitleSection* GetSXFTitleSection() { return &m_Data.Sxf; }
    const CZuCvSXFTitleSection* GetSXFTitleSection() const { return &m_Data.Sxf; }
    CZuCvCorlattTitleInfo* GetCorlattTitleInfo() { return &m_Data.Maker; }
    const CZuCvCorlattTitleInfo* GetCorlattTitleInfo() const { return &m_Data.Maker; }

    static int IsSXFInfo(int i) { return i >= 100 && i <= 108 ? 1 : 0; }
    static int IsZuCvInfo(int i) { return i >= 0 && i < 38 ? 1 : 0; }

    CString GetValue(int i) const;
    CString GetValue(int i, int line) const;
    int GetValue(int i, int line, CString* out) const;
    CString GetValueType(int i) const;
    int GetCount(int i) const;
    int SetValue(int i, int line, const char* text);
    int AddValue(int i, const char* text);
    int DeleteValue(int i, int line);
    int InsertValue(int i, int line, const char* text);

    int SetYearValue(int value) { return m_Data.Sxf.SetYearValue(value); }
    int SetMonthValue(int value) { return m_Data.Sxf.SetMonthValue(value); }
    int SetDayValue(int value) { return m_Data.Sxf.SetDayValue(value); }
    int GetYearValue(int* value) const { return m_Data.Sxf.GetYearValue(value); }
    int GetMonthValue(int* value) const { return m_Data.Sxf.GetMonthValue(value); }
    int GetDayValue(int* value) const { return m_Data.Sxf.GetDayValue(value); }
    int SetZumenBango(const char* text) { return m_Data.Sxf.SetZumenBango(text); }
    int GetZumenBango(CString* out) const { return m_Data.Sxf.GetZumenBango(out); }
    int SetZumenSosu(const char* text) { return m_Data.Sxf.SetZumenSosu(text); }
    int GetZumenSosu(CString* out) const { return m_Data.Sxf.GetZumenSosu(out); }
    int SetZumenStr(const char* text) { return m_Data.Sxf.SetZumenStr(text); }
    int GetZumenStr(CString* out) const { return m_Data.Sxf.GetZumenStr(out); }

    // Every field from the current project's data, the date today's.
    int LoadFromTollary();
    // The project data, then the project's title-element file over it when there is one.
    int LoadFromTLElem();
    // The title into the project's title-element file; 1, or 0 when it cannot be written.
    int SaveToTLElem() const;

    // The slot of a field of either range, null for another index.
    char* Slot(int i);
    const char* Slot(int i) const;

private:
    // Both blocks are packed to the byte already, so they lie one after the other as
    // they stand (the compiler takes no packing of members that have a base class).
    struct Data {
        CZuCvSXFTitleSection Sxf;
        CZuCvCorlattTitleInfo Maker;
    } m_Data;
    static_assert(alignof(CZuCvSXFTitleSection) == 1 && alignof(CZuCvCorlattTitleInfo) == 1);
    static_assert(sizeof(Data) == 12095 && offsetof(Data, Maker) == 2325);
};

// The date text of title frames: style 0 "y-m-d", 1 the Japanese era, 2 "y年m月d日",
// 3 "y/m/d", 4 "y.m.d"; zeroPad gives months and days two digits (style 2 and 3 the year
// too), fullWidth maps the text to full-width characters. Another style gives "".
CString GetZuCvDateStr(int style, int year, int month, int day, int fullWidth, int zeroPad);
