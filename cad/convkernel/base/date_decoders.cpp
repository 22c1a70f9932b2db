/*
 * Turns date texts into year, month and day through a chain of decoder objects. Each decoder
 * enters itself in a shared list when it is constructed, and the free functions walk that list in
 * order, taking the answer of the first decoder that claims the text. The decoders for written
 * dates first cut the text into pieces to see that year, month and day are there, then scan it
 * with a pattern for the values. The order in the list matters, because the tests for a claim are
 * loose and can overlap.
 */
#include "cad/convkernel/base/date_decoders.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "cad/convkernel/base/number_set.h"
#include "cad/convkernel/base/zucv_consts.h"
#include "cad/kernel/util/num_string.h"
#include "cad/kernel/util/text_utils.h"
#include "platform/text/text.h"

namespace {

// The string table's unit characters and pattern.
const char* Nen() { return ZuCvString(16006); }      // 年
const char* Tsuki() { return ZuCvString(16004); }    // 月
const char* Hi() { return ZuCvString(16001); }       // 日
const char* Pattern() { return ZuCvString(16002); }  // %s年%s月%s日
const char* Gan() { return ZuCvString(16005); }      // 元

// The pieces between the unit characters: year before 年 (from `yearStart`), month
// between 年 and 月, day between 月 and 日. A missing unit leaves its piece (and those
// after it) empty.
ZuCvDatePieces UnitPieces(const CString& text, int yearStart) {
    // Positions are byte offsets, the end exclusive. In "2024年5月12日", with two bytes for a unit
    // character, the pieces are 0 to 4, 6 to 7 and 9 to 11.
    ZuCvDatePieces p;
    const int y = text.Find(Nen());
    if (y < 0) return p;
    p.begin[0] = yearStart;
    // A year unit found before yearStart would give a negative length; this makes the piece empty
    // instead, which AllPresent refuses.
    p.end[0] = std::max(y, yearStart);
    const int nen = static_cast<int>(std::strlen(Nen()));
    // The search starts behind the year unit, so the units are accepted only in the order year,
    // month, day.
    const int m = text.Find(Tsuki(), y + nen);
    if (m < 0) return p;
    p.begin[1] = y + nen;
    p.end[1] = m;
    const int tsuki = static_cast<int>(std::strlen(Tsuki()));
    const int d = text.Find(Hi(), m + tsuki);
    if (d < 0) return p;
    p.begin[2] = m + tsuki;
    p.end[2] = d;
    return p;
}

bool AllPresent(const ZuCvDatePieces& p) {
    return p.Length(0) >= 1 && p.Length(1) >= 1 && p.Length(2) >= 1;
}

// Exactly two characters, the first "0".
bool IsZeroFilledPiece(const CString& text, const ZuCvDatePieces& p, int i) {
    if (p.Length(i) < 2) return false;
    const std::string_view s(text.GetString() + p.begin[i], static_cast<std::size_t>(p.Length(i)));
    if (s[0] != '0') return false;
    // The character that starts at byte 1 must end the piece. It may be a double-byte one, so the
    // piece can be three bytes long; "005" fails because a third character follows.
    return platform::text::CharNext(s, 1) == s.size();
}

// qoSscanf with three %s fields, each with room for the whole text.
int ScanThree(const char* text, const char* pattern, CString fields[3]) {
    const std::size_t room = std::strlen(text) + 1;
    // The buffers start filled with zeros, so a field the scan does not reach comes out as an
    // empty text.
    std::vector<char> a(room), b(room), c(room);
    const int n = qoSscanf(text, pattern, a.data(), b.data(), c.data());
    fields[0] = a.data();
    fields[1] = b.data();
    fields[2] = c.data();
    return n;
}

int NumberOf(const CString& field) {
    return CQoNumString(field).GetInt();
}

using DecoderList = CList<CZuCvCustomDateDecoder*, CZuCvCustomDateDecoder*>;

}  // namespace

DecoderList* GetDateDecoderList() {
    // Made on the first call, so the list exists before the first decoder registers, whatever the
    // order of static construction. It is not deleted here, so it is still there while static
    // objects are being destroyed.
    static DecoderList* list = new DecoderList(10);
    return list;
}

// The list keeps the bare pointer and does not own it, so a decoder has to live as long as the
// list is in use.
CZuCvCustomDateDecoder::CZuCvCustomDateDecoder() {
    GetDateDecoderList()->AddTail(this);
}

// ---- Era dates ----

CZuCvWarekiDateDecoder::CZuCvWarekiDateDecoder() {
    CStringArray names;
    CStringArray years;
    CZuCvEraInfo().GetEraAllInfo(names, years);
    // The two arrays run in parallel, name i with start year i; the loop stops at the shorter one.
    for (INT_PTR i = 0; i < names.GetSize() && i < years.GetSize(); ++i) {
        // Owned by m_eras and deleted in the destructor.
        auto* era = new Era;
        era->name = names.GetAt(i);
        era->startYear = std::atoi(years.GetAt(i));
        m_eras.AddTail(era);
    }
}

CZuCvWarekiDateDecoder::~CZuCvWarekiDateDecoder() {
    for (POSITION p = m_eras.GetHeadPosition(); p != nullptr;) delete m_eras.GetNext(p);
}

// The cut into pieces is the same for each era; only the pattern, which begins with the era's
// name, tells them apart. The pieces are handed back because IsZeroFill needs the positions as
// well.
bool CZuCvWarekiDateDecoder::Scan(const char* text, const Era& era, ZuCvDatePieces& pieces, CString fields[3]) const {
    const CString s(text);
    // The era name is taken as the first two double-byte characters.
    pieces = UnitPieces(s, 4);
    if (!AllPresent(pieces)) return false;
    return ScanThree(text, era.name + Pattern(), fields) == 3;
}

int CZuCvWarekiDateDecoder::Decode(const char* text, ZuCvDateRecord* date) {
    if (text == nullptr || date == nullptr) return 0;
    for (POSITION p = m_eras.GetHeadPosition(); p != nullptr;) {
        const Era& era = *m_eras.GetNext(p);
        ZuCvDatePieces pieces;
        CString fields[3];
        if (!Scan(text, era, pieces, fields)) continue;
        // Year 1 of an era is its start year, hence the minus one: with a start in 2019, year 3
        // gives 2019 + 3 - 1 = 2021. The word for a first year is no number and is answered with
        // the start year itself.
        date->year = fields[0] == Gan() ? era.startYear : era.startYear + NumberOf(fields[0]) - 1;
        date->month = NumberOf(fields[1]);
        date->day = NumberOf(fields[2]);
        return 1;
    }
    return 0;
}

// The name may stand anywhere in the text, so a text can be claimed here and still fail in Decode,
// which needs the full pattern.
int CZuCvWarekiDateDecoder::HasEraName(const char* text) {
    if (text == nullptr) return 0;
    const CString s(text);
    for (POSITION p = m_eras.GetHeadPosition(); p != nullptr;)
        if (s.Find(m_eras.GetNext(p)->name) >= 0) return 1;
    return 0;
}

int CZuCvWarekiDateDecoder::IsTarget(const char* text) {
    return HasEraName(text);
}

int CZuCvWarekiDateDecoder::GetDateStyle(const char* text) {
    return HasEraName(text) ? 1 : -1;
}

int CZuCvWarekiDateDecoder::IsZeroFill(const char* text) {
    if (text == nullptr) return 0;
    const CString s(text);
    for (POSITION p = m_eras.GetHeadPosition(); p != nullptr;) {
        ZuCvDatePieces pieces;
        CString fields[3];
        if (!Scan(text, *m_eras.GetNext(p), pieces, fields)) continue;
        // The year counts here too, since a year within an era can be written with a leading zero.
        // The Western decoders look only at month and day.
        for (int i = 0; i < 3; ++i)
            if (IsZeroFilledPiece(s, pieces, i)) return 1;
    }
    return 0;
}

CString CZuCvWarekiDateDecoder::ReplaceEraName(const char* text, const char* replacement) {
    CString s(text != nullptr ? text : "");
    for (POSITION p = m_eras.GetHeadPosition(); p != nullptr;) {
        const CString& name = m_eras.GetNext(p)->name;
        // The first era in list order that occurs is replaced throughout the text, then the search
        // ends, so the replacement itself is not searched for further eras. A null replacement
        // removes the name.
        if (s.Find(name) >= 0) {
            s.Replace(name, replacement != nullptr ? replacement : "");
            break;
        }
    }
    return s;
}

// ---- Western dates with the unit characters ----

int CZuCvADDateDecoder::Decode(const char* text, ZuCvDateRecord* date) {
    if (text == nullptr || date == nullptr) return 0;
    // The pieces serve only as a check here; a text with a unit or a number missing is refused
    // before date is touched.
    if (!AllPresent(UnitPieces(CString(text), 0))) return 0;
    CString fields[3];
    if (ScanThree(text, Pattern(), fields) != 3) return 0;
    date->year = NumberOf(fields[0]);
    date->month = NumberOf(fields[1]);
    date->day = NumberOf(fields[2]);
    return 1;
}

// An era date contains the year character as well, so texts with an era name are turned away
// explicitly. That question goes to the whole registry, not just to this decoder.
int CZuCvADDateDecoder::IsTarget(const char* text) {
    return text != nullptr && !HasDateTextEraName(text) && CString(text).Find(Nen()) >= 0 ? 1 : 0;
}

int CZuCvADDateDecoder::GetDateStyle(const char* text) {
    return IsTarget(text) ? 2 : -1;
}

int CZuCvADDateDecoder::IsZeroFill(const char* text) {
    if (text == nullptr) return 0;
    const CString s(text);
    const ZuCvDatePieces pieces = UnitPieces(s, 0);
    // The year is not required: a month and a day between their units are enough to judge the zero
    // fill.
    if (pieces.Length(1) < 1 || pieces.Length(2) < 1) return 0;
    return IsZeroFilledPiece(s, pieces, 1) || IsZeroFilledPiece(s, pieces, 2) ? 1 : 0;
}

// ---- Numeric dates ----

ZuCvDatePieces CZuCvSeparatorDateDecoder::Split(const CString& text) const {
    ZuCvDatePieces p;
    const int a = text.Find(m_separator);
    if (a < 0) return p;
    p.end[0] = a;
    const int b = text.Find(m_separator, a + 1);
    if (b < 0) return p;
    p.begin[1] = a + 1;
    p.end[1] = b;
    // A further separator ends the day unless m_dayToEnd says that the day takes the whole rest.
    // In "2024/5/12/x" split at "/", the day is bytes 7 to 9 without the flag and 7 to 11 with it.
    const int c = m_dayToEnd ? -1 : text.Find(m_separator, b + 1);
    p.begin[2] = b + 1;
    p.end[2] = c < 0 ? text.GetLength() : c;
    return p;
}

int CZuCvSeparatorDateDecoder::Decode(const char* text, ZuCvDateRecord* date) {
    if (text == nullptr || date == nullptr) return 0;
    if (!AllPresent(Split(CString(text)))) return 0;
    const char s[2] = {m_separator, '\0'};
    // The separator goes in as a one-character string; for "/" the pattern is "%s/%s/%s/".
    const CString pattern = CString("%s") + s + "%s" + s + "%s" + s;
    CString fields[3];
    if (ScanThree(text, pattern, fields) != 3) return 0;
    date->year = NumberOf(fields[0]);
    date->month = NumberOf(fields[1]);
    date->day = NumberOf(fields[2]);
    return 1;
}

// One separator is enough for a claim. A text with only one is then refused by Decode, because
// Split leaves the day empty.
int CZuCvSeparatorDateDecoder::IsTarget(const char* text) {
    return text != nullptr && CString(text).Find(m_separator) >= 0 ? 1 : 0;
}

int CZuCvSeparatorDateDecoder::GetDateStyle(const char* text) {
    return IsTarget(text) ? m_style : -1;
}

int CZuCvSeparatorDateDecoder::IsZeroFill(const char* text) {
    if (text == nullptr) return 0;
    const CString s(text);
    const ZuCvDatePieces pieces = Split(s);
    if (pieces.Length(1) < 1 || pieces.Length(2) < 1) return 0;
    return IsZeroFilledPiece(s, pieces, 1) || IsZeroFilledPiece(s, pieces, 2) ? 1 : 0;
}

// ---- The registry ----

namespace {

// Made while the library loads, in the registry's order.
CZuCvWarekiDateDecoder warekiDecoder;
// Objects in one source file are constructed from top to bottom, and each adds itself at the end
// of the list. The order of these lines is therefore the order in which the decoders are asked,
// and moving one changes who claims a text that several would accept.
CZuCvADDateDecoder adDecoder;
CZuCvSlashDateDecoder slashDecoder;
CZuCvDotDateDecoder dotDecoder;
CZuCvHyphenDateDecoder hyphenDecoder;

}  // namespace

// The first decoder that claims the text decides alone: if its Decode fails, the result is 0 and
// no later one is tried.
int DecodeDateText(const char* text, ZuCvDateRecord* date) {
    const DecoderList& list = *GetDateDecoderList();
    for (POSITION p = list.GetHeadPosition(); p != nullptr;) {
        CZuCvCustomDateDecoder* decoder = list.GetNext(p);
        if (decoder->IsTarget(text)) return decoder->Decode(text, date);
    }
    return 0;
}

// Here -1 from a decoder means that the text is not its own, so the search goes on; -1 at the end
// means that none knew it.
int GetDateTextStyle(const char* text) {
    const DecoderList& list = *GetDateDecoderList();
    for (POSITION p = list.GetHeadPosition(); p != nullptr;) {
        const int style = list.GetNext(p)->GetDateStyle(text);
        if (style != -1) return style;
    }
    return -1;
}

int IsDateTextZeroFill(const char* text) {
    const DecoderList& list = *GetDateDecoderList();
    for (POSITION p = list.GetHeadPosition(); p != nullptr;) {
        CZuCvCustomDateDecoder* decoder = list.GetNext(p);
        if (decoder->IsTarget(text)) return decoder->IsZeroFill(text);
    }
    return 0;
}

// The Western decoder's IsTarget calls this function, so a HasEraName that itself asked IsTarget
// through the registry could recurse without end.
int HasDateTextEraName(const char* text) {
    const DecoderList& list = *GetDateDecoderList();
    for (POSITION p = list.GetHeadPosition(); p != nullptr;)
        if (list.GetNext(p)->HasEraName(text)) return 1;
    return 0;
}

// Without an era name the text comes back unchanged, and null gives an empty text.
CString ReplaceDateTextEraName(const char* text, const char* replacement) {
    const DecoderList& list = *GetDateDecoderList();
    for (POSITION p = list.GetHeadPosition(); p != nullptr;) {
        CZuCvCustomDateDecoder* decoder = list.GetNext(p);
        if (decoder->HasEraName(text)) return decoder->ReplaceEraName(text, replacement);
    }
    return CString(text != nullptr ? text : "");
}

// 0 marks a year or month out of range, so a day check against the result refuses days from 1 up
// by itself.
int GetMaxDay(int year, int month) {
    if (year <= 0 || month < 1 || month > 12) return 0;
    // Gregorian leap years: 2024 and 2000 give 29, while 1900, divisible by 100 but not by 400,
    // gives 28.
    if (month == 2) return (year % 4 == 0 && (year % 100 != 0 || year % 400 == 0)) ? 29 : 28;
    if (month == 4 || month == 6 || month == 9 || month == 11) return 30;
    return 31;
}
