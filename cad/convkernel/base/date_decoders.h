// The date notations of title blocks and road data, one decoder object per notation, in
// one process-wide registry asked in a fixed order:
//
//   CZuCvWarekiDateDecoder   era name, year 年 month 月 day 日   style 1
//   CZuCvADDateDecoder       year 年 month 月 day 日             style 2
//   CZuCvSlashDateDecoder    year/month/day                       style 3
//   CZuCvDotDateDecoder      year.month.day                       style 4
//   CZuCvHyphenDateDecoder   year-month-day                       style 0
//
// The five decoders are made when the library loads, in that order, and live until the
// process ends; each appends itself to the registry, so the era decoder is asked first.
// Texts are CP932; positions are byte positions; searches never start inside a character.
// The era decoder reads its era list once, from the system's Japanese calendar
// (CZuCvEraInfo). The callers turn texts into half-width characters first.
#pragma once

#include <cstdint>

#include "platform/mfc/array.h"
#include "platform/mfc/list.h"
#include "platform/mfc/mfc_string.h"

struct ZuCvDateRecord {
    std::int32_t year = 0;
    std::int32_t month = 0;
    std::int32_t day = 0;
};

class CZuCvCustomDateDecoder {
public:
    // Appends the decoder to the registry.
    CZuCvCustomDateDecoder();
    virtual ~CZuCvCustomDateDecoder() = default;
    CZuCvCustomDateDecoder(const CZuCvCustomDateDecoder&) = delete;
    CZuCvCustomDateDecoder& operator=(const CZuCvCustomDateDecoder&) = delete;

    // 1 with the date filled when the text was decoded, else 0.
    virtual int Decode(const char* text, ZuCvDateRecord* date) = 0;
    // 1 when this decoder handles the text.
    virtual int IsTarget(const char* text) = 0;
    // The style number, -1 when the text is not of this notation.
    virtual int GetDateStyle(const char* text) = 0;
    // 1 when a part of the date is written as two characters beginning with "0".
    virtual int IsZeroFill(const char* text) = 0;
    virtual int HasEraName(const char* /*text*/) { return 0; }
    virtual CString ReplaceEraName(const char* text, const char* /*replacement*/) { return CString(text); }
};

// Year, month and day of a notation, as byte ranges of the text (begin, end); a piece
// whose separator is missing is empty.
struct ZuCvDatePieces {
    int begin[3] = {0, 0, 0};
    int end[3] = {0, 0, 0};
    int Length(int i) const { return end[i] - begin[i]; }
};

class CZuCvWarekiDateDecoder : public CZuCvCustomDateDecoder {
public:
    // Reads the era list from the system's Japanese calendar.
    CZuCvWarekiDateDecoder();
    ~CZuCvWarekiDateDecoder() override;

    int Decode(const char* text, ZuCvDateRecord* date) override;
    int IsTarget(const char* text) override;
    int GetDateStyle(const char* text) override;
    int IsZeroFill(const char* text) override;
    int HasEraName(const char* text) override;
    // The first era name of the list that occurs in the text, replaced at every
    // occurrence.
    CString ReplaceEraName(const char* text, const char* replacement) override;

    struct Era {
        CString name;
        int startYear = 0;
    };
    int GetEraCount() const { return static_cast<int>(m_eras.GetCount()); }

private:
    // The pieces for one era (the era name taken as the first four bytes) and whether the
    // era's pattern fills all three fields.
    bool Scan(const char* text, const Era& era, ZuCvDatePieces& pieces, CString fields[3]) const;
    CList<Era*, Era*> m_eras;
};

class CZuCvADDateDecoder : public CZuCvCustomDateDecoder {
public:
    int Decode(const char* text, ZuCvDateRecord* date) override;
    int IsTarget(const char* text) override;
    int GetDateStyle(const char* text) override;
    int IsZeroFill(const char* text) override;
};

// The decoders of the numeric notations, by their separator.
class CZuCvSeparatorDateDecoder : public CZuCvCustomDateDecoder {
public:
    int Decode(const char* text, ZuCvDateRecord* date) override;
    int IsTarget(const char* text) override;
    int GetDateStyle(const char* text) override;
    int IsZeroFill(const char* text) override;

protected:
    CZuCvSeparatorDateDecoder(char separator, int style, bool dayToEnd)
        : m_separator(separator), m_style(style), m_dayToEnd(dayToEnd) {}

private:
    ZuCvDatePieces Split(const CString& text) const;
    char m_separator;
    int m_style;
    bool m_dayToEnd;  // the day piece runs to the end of the text, past further separators
};

class CZuCvSlashDateDecoder : public CZuCvSeparatorDateDecoder {
public:
    CZuCvSlashDateDecoder() : CZuCvSeparatorDateDecoder('/', 3, false) {}
};
class CZuCvDotDateDecoder : public CZuCvSeparatorDateDecoder {
public:
    CZuCvDotDateDecoder() : CZuCvSeparatorDateDecoder('.', 4, true) {}
};
class CZuCvHyphenDateDecoder : public CZuCvSeparatorDateDecoder {
public:
    CZuCvHyphenDateDecoder() : CZuCvSeparatorDateDecoder('-', 0, false) {}
};

// The registry: made on first use, never freed; it does not own the decoders.
CList<CZuCvCustomDateDecoder*, CZuCvCustomDateDecoder*>* GetDateDecoderList();

// The first decoder whose IsTarget is 1 decodes the text; 0 when none takes it.
int DecodeDateText(const char* text, ZuCvDateRecord* date);
// The style of the first decoder whose style for the text is not -1; -1 when none.
int GetDateTextStyle(const char* text);
// The zero-fill answer of the first decoder that takes the text; 0 when none does.
int IsDateTextZeroFill(const char* text);
// 1 when any decoder finds an era name in the text.
int HasDateTextEraName(const char* text);
// The era name replaced by the first decoder that finds one; the text unchanged else.
CString ReplaceDateTextEraName(const char* text, const char* replacement);

// The days of the month (February by the Gregorian leap rule); 0 for a year of 0 or less
// or a month outside 1 to 12.
int GetMaxDay(int year, int month);
