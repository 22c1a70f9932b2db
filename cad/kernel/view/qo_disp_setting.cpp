// The view controller's process-wide display settings and the replacement of title-block
// keywords in texts.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "cad/kernel/calc/tolerance.h"
#include "cad/kernel/dtb/dtb_record_text.h"
#include "cad/kernel/figure/qo_fig.h"
#include "cad/kernel/figure/qo_fig_ctrl.h"
#include "cad/kernel/figure/qo_user_log.h"
#include "cad/kernel/util/local_resource.h"
#include "cad/kernel/util/path_string.h"
#include "cad/kernel/util/units.h"
#include "cad/kernel/view/qo_view_ctrl.h"
#include "platform/text/text.h"
#include "platform/win/system/user_session.h"

// ---- The table of pen widths on screen ----

int CQoViewCtrl::SetDspPenWidthTbl(const DspPenWidth* table) {
    // Copies all 16 entries as they stand, used or not, so table must point to that many. The
    // order of the widths is not checked here but by IsValidDspPenWidthTbl. Null leaves the
    // current table as it was.
    if (table == nullptr) return 0;
    for (int i = 0; i < 16; ++i) m_DspPenWidthTbl[i] = table[i];
    return 1;
}

// Answers 1 for a usable table, else 0 with the reason in *error: 1 for no table, 2 for fewer than
// two entries in use, 3 for widths that do not rise. error may be null.
int CQoViewCtrl::IsValidDspPenWidthTbl(const DspPenWidth* table, unsigned long* error) {
    auto fail = [error](unsigned long code) {
        if (error != nullptr) *error = code;
        return 0;
    };
    if (table == nullptr) return fail(1);
    int first = -1, last = -1;
    for (int i = 0; i < 16; ++i) {
        if (table[i].bUse == 0) continue;
        if (first < 0) first = i;
        last = i;
    }
    // Equal both when no entry is in use (-1 and -1) and when exactly one is.
    if (first == last) return fail(2);
    // The last entry in use is not compared: its width is free, and 0 makes it cover
    // every wider pen.
    double previous = 0.0;
    for (int i = first; i < last; ++i) {
        if (table[i].bUse == 0) continue;
        const double width = table[i].dMaxWidth;
        // Each width must exceed the one before it by more than the tolerance, and the first must
        // exceed 0 because previous starts there. Widths in use of 0.3, 0.1 and 0 fail with 3,
        // since 0.1 lies below 0.3.
        if (ZERO(width - previous) || width < previous) return fail(3);
        previous = width;
    }
    if (error != nullptr) *error = 0;
    return 1;
}

// ---- Keywords ----

namespace {

// The order is tied to two tables: ReplaceKeyword casts an index of kKeywords to a Value, and the
// first eight values index kKeys in InfoText. A new keyword needs its place in both the enum and
// kKeywords, for instance UnitName and "UNIT%" both at 24.
enum class Value {
    Name, Number, Designer, Note1, Note2, Note3, Note4, Note5, FileName,
    CreatedYear, CreatedMonth, CreatedDay, UpdatedYear, UpdatedMonth, UpdatedDay,
    TodayYear, TodayMonth, TodayDay, TimeNow, Today, CreatedDate, UpdatedDate,
    ScaleNumerator, ScaleDenominator, UnitName, CreatedLong, CreatedShort,
    UpdatedLong, UpdatedShort, FileTitle, Folder,
};

struct Keyword {
    // Stored without the leading "%" but with the closing one, so no keyword can be the beginning
    // of another.
    const char* text;
    unsigned label;  // string id of the kernel's resources
};

// In the order of matching: the first keyword that the text after a "%" starts with wins.
constexpr Keyword kKeywords[] = {
    {"M%", 5120},     {"U%", 5121},     {"D%", 5122},     {"R1%", 5123},    {"R2%", 5124},
    {"R3%", 5125},    {"R4%", 5126},    {"R5%", 5127},    {"F%", 5128},     {"CY%", 5129},
    {"CM%", 5130},    {"CD%", 5131},    {"UY%", 5132},    {"UM%", 5133},    {"UD%", 5134},
    {"NY%", 5135},    {"NM%", 5136},    {"ND%", 5137},    {"NT%", 5138},    {"TODAY%", 5139},
    {"CDATE%", 5140}, {"UDATE%", 5141}, {"SN%", 5142},    {"SD%", 5143},    {"UNIT%", 5144},
    {"CL%", 5145},    {"CS%", 5146},    {"EL%", 5147},    {"ES%", 5148},    {"FN%", 5159},
    {"FD%", 5160},
};
constexpr int kKeywordCount = static_cast<int>(sizeof kKeywords / sizeof kKeywords[0]);
// Counts the table only; that the enum has the same order must be kept by hand.
static_assert(kKeywordCount == 31);
constexpr unsigned kLongDateForm = 5161;  // "%d年%d月%d日"

const char* KernelText(unsigned id) {
    const CQoLocalResource kernel(KernelExtensionModule());
    return kernel.ToString(id);
}

CString Number(int value) {
    CString s;
    s.Format("%d", value);
    return s;
}

// The year is not padded, month and day take two digits: 2024/03/05.
CString ShortDate(const platform::win::SYSTEMTIME& t) {
    CString s;
    s.Format("%d/%02d/%02d", t.wYear, t.wMonth, t.wDay);
    return s;
}

bool WholeDate(const platform::win::SYSTEMTIME& t) { return t.wYear != 0 && t.wMonth != 0 && t.wDay != 0; }

// One call's lazily fetched sources: the figure's title block once, the clock once.
class KeywordValues {
public:
    // fig and its GetFigInt() must not be null; ReplaceKeyword checks both before it builds this
    // object.
    KeywordValues(CQoFig* fig, double unit) : m_fig(fig), m_unit(unit) {}

    // The value of the keyword; empty when it has none.
    CString Get(Value which) {
        using T = platform::win::SYSTEMTIME;
        switch (which) {
        case Value::Name: case Value::Number: case Value::Designer: case Value::Note1:
        case Value::Note2: case Value::Note3: case Value::Note4: case Value::Note5:
            return InfoText(static_cast<int>(which));
        case Value::FileName: return CQoPathString(m_fig->GetPathName()).GetFname(1);
        case Value::FileTitle: return CQoPathString(m_fig->GetPathName()).GetFname(0);
        case Value::Folder: return CQoPathString(m_fig->GetPathName()).GetDir(1);
        // A zero part of a date means it is not set and gives an empty value, which ReplaceKeyword
        // then drops or keeps as the keyword.
        case Value::CreatedYear: return NonZero(Created().wYear);
        case Value::CreatedMonth: return NonZero(Created().wMonth);
        case Value::CreatedDay: return NonZero(Created().wDay);
        case Value::UpdatedYear: return NonZero(Updated().wYear);
        case Value::UpdatedMonth: return NonZero(Updated().wMonth);
        case Value::UpdatedDay: return NonZero(Updated().wDay);
        case Value::TodayYear: return Number(Now().wYear);
        case Value::TodayMonth: return Number(Now().wMonth);
        case Value::TodayDay: return Number(Now().wDay);
        case Value::TimeNow: {
            // A fixed form, never the C library's locale: the text must read the same on
            // every machine.
            const T& t = Now();
            CString s;
            s.Format("%02d:%02d:%02d", t.wHour, t.wMinute, t.wSecond);
            return s;
        }
        case Value::Today: return ShortDate(Now());
        // Only the year is tested here, while the CreatedShort case wants all three parts: a date
        // of 2024 with month and day 0 gives "2024/00/00" here and an empty value there.
        case Value::CreatedDate: return Created().wYear != 0 ? ShortDate(Created()) : CString();
        case Value::UpdatedDate: return Updated().wYear != 0 ? ShortDate(Updated()) : CString();
        case Value::ScaleNumerator: return Number(Info().ScaleNumerator);
        case Value::ScaleDenominator: return Number(Info().ScaleDenominator);
        case Value::UnitName: {
            // A unit of about 0 stands for the figure's own unit. The value -100 does not get
            // here, because ReplaceKeyword leaves out the call to Get for it.
            const double unit = std::fabs(m_unit) < 1e-6 ? m_fig->GetFigInt()->GetUnit() : m_unit;
            const char* symbol = nullptr;
            const char* name = nullptr;
            return qoGetUnitName(unit, &symbol, &name) != 0 ? CString(symbol) : CString();
        }
        case Value::CreatedLong: return LongDate(Created());
        case Value::UpdatedLong: return LongDate(Updated());
        case Value::CreatedShort: return WholeDate(Created()) ? ShortDate(Created()) : CString();
        case Value::UpdatedShort: return WholeDate(Updated()) ? ShortDate(Updated()) : CString();
        }
        return CString();
    }

private:
    // Dates and scale all come from this one copy, read from the figure at the first keyword that
    // needs it.
    const FigInfo& Info() {
        if (!m_haveInfo) {
            m_fig->GetFigInt()->GetFigInfo(&m_info);
            m_haveInfo = true;
        }
        return m_info;
    }
    // Entry 0 of the access log serves as the creation, entry 1 as the update.
    const platform::win::SYSTEMTIME& Created() { return Info().AccessLog[0].Time; }
    const platform::win::SYSTEMTIME& Updated() { return Info().AccessLog[1].Time; }
    // The time is taken once, so that a date and a time in the same text belong to the same
    // moment, even around midnight. It comes from a fresh access log entry of CQoUserLog.
    const platform::win::SYSTEMTIME& Now() {
        if (!m_haveNow) {
            FileAccessLog log{};
            CQoUserLog().GetAccessLog(&log);
            m_now = log.Time;
            m_haveNow = true;
        }
        return m_now;
    }
    CString InfoText(int index) {
        static constexpr const char* kKeys[] = {"Name",    "Number",  "Designer", "Note[1]",
                                                "Note[2]", "Note[3]", "Note[4]",  "Note[5]"};
        // The index is the Value itself: Note1 is 3 and finds "Note[1]".
        const char* text = m_fig->GetFigInt()->GetFigInfoString(kKeys[index]);
        return text != nullptr ? CString(text) : CString();
    }
    static CString NonZero(int value) { return value != 0 ? Number(value) : CString(); }
    static CString LongDate(const platform::win::SYSTEMTIME& t) {
        if (!WholeDate(t)) return CString();
        const char* form = KernelText(kLongDateForm);
        CString s;
        // The form from the resources must take three integers in the order year, month, day.
        // Without it the date is written with slashes and no padding, as 2024/3/5.
        s.Format(form != nullptr ? form : "%d/%d/%d", t.wYear, t.wMonth, t.wDay);
        return s;
    }

    CQoFig* m_fig;
    double m_unit;
    FigInfo m_info{};
    bool m_haveInfo = false;
    platform::win::SYSTEMTIME m_now{};
    bool m_haveNow = false;
};

// Passed as unit, this leaves "%UNIT%" in the text whatever keep says; the other keywords are
// replaced as usual.
constexpr double kKeepUnitKeyword = -100.0;

}  // namespace

// Lets a caller list the keywords by counting index up until the result is 0. Index 0 gives "M%"
// and 2, the length without the leading "%"; index 31 gives null pointers and 0; 32 or a negative
// index gives -1 and leaves the outputs alone. Either output may be null.
int CQoViewCtrl::GetKeyword(int index, const char** keyword, const char** label) {
    if (index < 0 || index > kKeywordCount) return -1;
    if (index == kKeywordCount) {
        if (keyword != nullptr) *keyword = nullptr;
        if (label != nullptr) *label = nullptr;
        return 0;
    }
    if (keyword != nullptr) *keyword = kKeywords[index].text;
    if (label != nullptr) *label = KernelText(kKeywords[index].label);
    return static_cast<int>(std::strlen(kKeywords[index].text));
}

// Writes text to *out with its keywords replaced and returns how many were recognised, including
// those without a value. A keyword without a value disappears unless keep is 1. A unit of about 0
// means the figure's unit.
int CQoViewCtrl::ReplaceKeyword(const char* text, CString* out, CQoFig* fig, int keep, double unit) {
    // An installed replacement takes over the whole call and gets the arguments unchecked, null
    // ones too. The comparison with this function itself prevents endless recursion when it is the
    // one installed.
    if (m_pReplaceFunc != nullptr && m_pReplaceFunc != &CQoViewCtrl::ReplaceKeyword)
        return m_pReplaceFunc(text, out, fig, keep, unit);
    if (out == nullptr) return 0;
    if (text == nullptr) text = "";
    // A UTF-16 text holds no narrow keyword; it is kept whole, up to its zero unit.
    if (dtb_text::IsWide(text)) {
        *out = CString(text, static_cast<int>(dtb_text::WideLength(text)) + 2);
        return 0;
    }
    // Without a "%" (never a trail byte) there is no keyword: every text of a drawing is
    // laid out through here.
    if (fig == nullptr || fig->GetFigInt() == nullptr || std::strchr(text, '%') == nullptr) {
        *out = text;
        return 0;
    }
    // text must not point into *out, which is emptied before text is read.
    out->Empty();
    KeywordValues values(fig, unit);
    std::string result;
    int recognised = 0;
    const std::size_t length = std::strlen(text);
    std::size_t i = 0;
    while (i < length) {
        if (text[i] != '%') {
            // A double-byte character is copied whole: its trail byte may look like "%".
            const std::size_t step = platform::text::IsLeadByte(text[i]) && i + 1 < length ? 2 : 1;
            // A lead byte that ends the text has no partner and is copied alone.
            result.append(text + i, step);
            i += step;
            continue;
        }
        const char* after = text + i + 1;
        int match = -1;
        for (int k = 0; k < kKeywordCount; ++k) {
            // The comparison includes the closing "%", so an unfinished "%CY" is not a match.
            if (std::strncmp(after, kKeywords[k].text, std::strlen(kKeywords[k].text)) == 0) {
                match = k;
                break;
            }
        }
        // Only the "%" itself is copied and the search goes on right behind it, as the next "%"
        // may open a keyword: in "100%%M%" the first stays and "%M%" is replaced.
        if (match < 0) {
            result += '%';
            ++i;
            continue;
        }
        ++recognised;
        const std::size_t keywordLength = std::strlen(kKeywords[match].text);
        const Value which = static_cast<Value>(match);
        CString value;
        if (which != Value::UnitName || unit != kKeepUnitKeyword) value = values.Get(which);
        const bool alwaysKept = which == Value::UnitName && unit == kKeepUnitKeyword;
        if (!value.IsEmpty())
            result += value.str();
        else if (keep == 1 || alwaysKept)
            result.append(text + i, keywordLength + 1);
        // Steps over the "%" and the keyword, 3 bytes for "%M%". The inserted value is not
        // searched again, so a "%" in a figure's name or path stays as it is.
        i += keywordLength + 1;
    }
    *out = CString(std::move(result));
    return recognised;
}
