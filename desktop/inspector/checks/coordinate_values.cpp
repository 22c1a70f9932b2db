/*
 * Checks the coordinate texts of management information fields for form, order and area, and
 * answers with the first rule broken. CheckLatitudeLongitude takes a value through the steps in
 * turn: the degree-minute-second form, the order of opposite boundaries, then one area rule
 * selected by the book's edition and category. The plane coordinate functions stand apart from
 * that path. Area tests compare strings, so they rest on the fixed width and leading zeros that
 * IsDmsText establishes first. A comparison value that is missing or malformed makes its rule
 * pass.
 */
#include "desktop/inspector/checks/coordinate_values.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "desktop/common/base/kstring.h"
#include "desktop/inspector/checks/check_utils.h"
#include "desktop/inspector/model/edition/pov_book.h"
#include "desktop/inspector/model/management_info.h"

namespace {

// One digit longer than a normal coordinate, so IsDmsText has to admit it by value and not by
// length.
constexpr const char* kUnknown = "99999999";

bool IsLongitudeName(const std::string& Name) {
    return Name == "西側境界座標経度" || Name == "東側境界座標経度" || Name == "基準点情報経度" ||
           Name == "施設情報経度";
}

bool IsLatitudeName(const std::string& Name) {
    return Name == "北側境界座標緯度" || Name == "南側境界座標緯度" || Name == "基準点情報緯度" ||
           Name == "施設情報緯度";
}

// Compares as text, both ends included. The order is right only while all three have the same
// width and leading zeros. A text with a minus sign sorts before the digits and so falls below a
// bound that begins with one.
bool Between(const std::string& Low, const std::string& Text, const std::string& High) {
    return Low <= Text && Text <= High && HasValidMinSec(Text);
}

// The bounds are texts in the form Between compares, so latitudes need their leading zero:
// "331427" would sort above "0334314".
struct TOfficeArea {
    const char* Name;
    const char* West;
    const char* East;
    const char* South;
    const char* North;
};

// Names are matched exactly against the whole text, and FindOfficeRange keeps the last match, so a
// repeated name would hide the earlier row.
constexpr TOfficeArea kOffices[] = {
    {"安芸農業振興センター", "1334612", "1341850", "0331427", "0334314"},
    {"中央東農業振興センター", "1331935", "1340406", "0333057", "0335300"},
    {"中央西農業振興センター", "1330048", "1333732", "0332507", "0334955"},
    {"須崎農業振興センター", "1324713", "1332635", "0330704", "0332854"},
    {"幡多農業振興センター", "1322847", "1331100", "0324209", "0331544"},
    {"安芸林業事務所", "1334612", "1341850", "0331427", "0334314"},
    {"中央東林業事務所", "1331935", "1340406", "0333057", "0335300"},
    {"中央西林業事務所", "1330048", "1332844", "0332507", "0334955"},
    {"須崎林業事務所", "1324713", "1332635", "0330704", "0332854"},
    {"幡多林業事務所", "1322847", "1331100", "0324209", "0331544"},
    {"安芸土木事務所", "1334612", "1341258", "0332242", "0334314"},
    {"安芸土木事務所室戸事務所", "1340159", "1341850", "0331427", "0333403"},
    {"安芸土木事務所和食ダム建設事務所", "1334612", "1335220", "0333055", "0333537"},
    {"中央東土木事務所", "1333348", "1340406", "0333057", "0335027"},
    {"中央東土木事務所本山事務所", "1331935", "1335224", "0333942", "0335300"},
    {"中央東土木事務所永瀬ダム管理事務所", "1333548", "1340406", "0333446", "0335027"},
    {"高知土木事務所", "1332340", "1333732", "0332731", "0334055"},
    {"高知土木事務所鏡ダム管理事務所", "1332340", "1333732", "0332731", "0334055"},
    {"中央西土木事務所", "1330928", "1332844", "0332508", "0334955"},
    {"中央西土木事務所越知事務所", "1330048", "1332036", "0332628", "0334353"},
    {"中央西土木事務所越知事務所(桐見ダム)", "1330847", "1331838", "0332750", "0333649"},
    {"須崎土木事務所", "1324823", "1332635", "0331405", "0332854"},
    {"須崎土木事務所四万十町事務所", "1324713", "1331526", "0330704", "0332123"},
    {"幡多土木事務所", "1323653", "1331100", "0325431", "0331544"},
    {"幡多土木事務所宿毛事務所", "1322847", "1325506", "0324209", "0330633"},
    {"幡多土木事務所宿毛事務所(坂本ダム)", "1322847", "1324952", "0324209", "0330633"},
    {"幡多土木事務所土佐清水事務所", "1324540", "1330135", "0324314", "0325614"},
};

// The offices whose area is the whole prefecture.
constexpr const char* kPrefectureOffices[] = {
    "農業基盤課",     "治山林道課", "漁港漁場課", "土木企画課", "建設管理課",   "建設検査課",
    "用地対策課",     "河川課",     "防災砂防課", "道路課",     "都市計画課",   "公園下水道課",
    "住宅課",         "建築指導課", "建築課",     "港湾振興課", "港湾・海岸課", "林業環境政策課",
    "森づくり推進課", "土木政策課", "技術管理課"};

struct TZoneRange {
    const char* Zone;
    double XFrom, XTo, YFrom, YTo;
};
// Zones are matched as text. X and Y have separate bounds, and GetZoneRange picks the pair by the
// field's name.
constexpr TZoneRange kZones[] = {{"15", 4417, 210692, -83276, 84627},
                                 {"16", -221485, -16641, -109818, 158116},
                                 {"17", -22445, -1962, 19970, 35848}};

bool IsBoundaryName(const std::string& Name) {
    return Name == "西側境界座標経度" || Name == "東側境界座標経度" || Name == "北側境界座標緯度" ||
           Name == "南側境界座標緯度";
}

// The text within the area for the field's name; other names pass, and so does
// "99999999".
bool IsWithinRange(const std::string& Text, const std::string& FieldName,
                   const TLatitudeLongitudeRange& Area) {
    bool inside = true;
    if (IsLongitudeName(FieldName))
        inside = Between(Area.WestLongitude, Text, Area.EastLongitude);
    else if (IsLatitudeName(FieldName))
        inside = Between(Area.SouthLatitude, Text, Area.NorthLatitude);
    // The exception is needed because Between refuses the unknown value: its 4th character is "9".
    return inside || Text == kUnknown;
}

}  // namespace

// Reads the number, writes it back in normal form and demands the same text, which catches stray
// characters: "033142a" reads as 33142, is written "0033142" and fails. Strict withdraws the
// exception for "99999999". A negative value may exceed seven characters because of its sign, as
// in "-0331427".
bool IsDmsText(const std::string& Text, bool Strict) {
    if (Text.size() < 7) return false;
    const std::int32_t a = ParseLeadingInt(Text);
    if (!(Text.size() == 7 || (a == 99999999 && !Strict) || a < 0)) return false;
    char formatted[32];
    // Widened before the negation, since the lowest 32-bit value has no positive counterpart.
    if (a < 0)
        std::snprintf(formatted, sizeof formatted, "-%07lld", -static_cast<long long>(a));
    else
        std::snprintf(formatted, sizeof formatted, "%07d", a);
    return Text == formatted;
}

// Only the tens digits are looked at: "1335960" has "6" as its 6th character, meaning 60 seconds,
// and fails. The positions assume a text without a sign, and that the other characters are digits
// is left to IsDmsText.
bool HasValidMinSec(const std::string& Text) {
    if (Text.size() < 6) return false;
    const char minutes = Text[3];
    const char seconds = Text[5];
    return minutes >= '0' && minutes <= '5' && seconds >= '0' && seconds <= '5';
}

bool IsWithinBookRange(const TPovBook& Book, const std::string& Text, const TPovField& Field) {
    return IsWithinRange(Text, Field.GetName(), Book.LatitudeLongitudeRange);
}

// Area is written only when the office is known; on false it keeps the caller's values.
bool FindOfficeRange(const std::string& Office, TLatitudeLongitudeRange& Area) {
    const TOfficeArea* found = nullptr;
    // These are the outermost bounds in kOffices: the smallest west and south, the largest east
    // and north. An office added beyond them must widen this row too.
    static constexpr TOfficeArea kPrefecture{"", "1322847", "1341850", "0324209", "0335300"};
    for (const TOfficeArea& office : kOffices)
        if (Office == office.Name) found = &office;
    for (const char* name : kPrefectureOffices)
        if (Office == name) found = &kPrefecture;
    if (found == nullptr) return false;
    Area.RangeName = "発注者-小分類「" + Office + "」";
    Area.ErrorLevel = 1;
    Area.WestLongitude = found->West;
    Area.EastLongitude = found->East;
    Area.SouthLatitude = found->South;
    Area.NorthLatitude = found->North;
    return true;
}

bool IsWithinOfficeRange(const TPovBook& Book, const std::string& Text, const TPovField& Field,
                         TLatitudeLongitudeRange& Area) {
    const std::string& name = Field.GetName();
    // Reference points are held against the book's area whatever the office is.
    if (name == "基準点情報経度" || name == "基準点情報緯度") {
        Area.Assign(Book.LatitudeLongitudeRange);
        return IsWithinBookRange(Book, Text, Field);
    }
    const std::string office = InfoValue(Field.Root, "発注者-小分類");
    // An empty or unlisted office sets no limit, so even "1500000" passes.
    if (office.empty() || !FindOfficeRange(office, Area)) return true;
    // Area already describes the office here, although fields other than the boundaries pass
    // without a comparison.
    if (!IsBoundaryName(name)) return true;
    return IsWithinRange(Text, name, Area);
}

// Only the east and north fields report, so a swapped pair gives one finding and not two. Equal
// values pass.
int CompareBoundaryOrder(const std::string& Text, const TPovField& Field, bool Strict) {
    const std::string& name = Field.GetName();
    const char* other = nullptr;
    int result = 0;
    if (name == "東側境界座標経度") {
        other = "西側境界座標経度";
        result = 1;
    } else if (name == "北側境界座標緯度") {
        other = "南側境界座標緯度";
        result = 2;
    } else {
        return 0;
    }
    const std::string low = InfoValue(Field.Root, other);
    // A malformed counterpart is not compared; CheckLatitudeLongitude answers 23 for it when given
    // that field.
    if (low.empty() || !IsDmsText(low, Strict)) return 0;
    long long high = 0, lowValue = 0;
    if (Text == kUnknown || low == kUnknown) return 0;
    // Compared as numbers, not texts, so that negative values order correctly.
    if (!ToInteger(Text, high) || !ToInteger(low, lowValue)) return 0;
    return high < lowValue ? result : 0;
}

bool IsFacilityPositionInBoundary(const std::string& Text, const TPovField& Field) {
    const std::string west = InfoValue(Field.Root, "西側境界座標経度");
    const std::string east = InfoValue(Field.Root, "東側境界座標経度");
    const std::string north = InfoValue(Field.Root, "北側境界座標緯度");
    const std::string south = InfoValue(Field.Root, "南側境界座標緯度");
    // All four bounds must be well formed before either axis is judged, so a missing latitude also
    // suspends the longitude test. The non-strict form lets "99999999" through here; it then
    // suspends only its own axis.
    for (const std::string* bound : {&west, &east, &north, &south})
        if (!IsDmsText(*bound, false)) return true;
    if (Field.GetName() == "施設情報経度") {
        if (west == kUnknown || east == kUnknown) return true;
        return Between(west, Text, east);
    }
    if (Field.GetName() == "施設情報緯度") {
        if (north != kUnknown && south != kUnknown) return Between(south, Text, north);
    }
    return true;
}

bool IsPlaneCoordinateText(const TPovBook& Book, const std::string& Text) {
    if (Book.IsCadStandardType3Or4()) return true;
    if (Text == "0" || Text == "0.0" || Text == "0.00" || Text == "0.000") return true;
    // The normal form: a sign, one to six integer digits without a leading zero, a
    // decimal point and one to three decimals; zero itself is written unsigned.
    if (Text.size() < 4 || (Text[0] != '+' && Text[0] != '-')) return false;
    const std::size_t dot = Text.find('.');
    if (dot == std::string::npos) return false;
    // The first character is a sign, so the point is at index 1 or later and the length cannot
    // wrap below zero.
    const std::string integer = Text.substr(1, dot - 1);
    const std::string decimals = Text.substr(dot + 1);
    if (integer.empty() || integer.size() > 6 || decimals.empty() || decimals.size() > 3)
        return false;
    for (char c : integer + decimals)
        if (c < '0' || c > '9') return false;
    if (integer.size() > 1 && integer[0] == '0') return false;
    // Refuses a signed zero such as "+0.0", while "-0.5" passes by its decimals and "+100.00" by
    // its integer part.
    return decimals.find_first_not_of('0') != std::string::npos || integer != "0";
}

bool GetZoneRange(const TPovField& Field, double& From, double& To) {
    const std::string& name = Field.GetName();
    const bool x = name == "基準点情報平面直角座標X座標";
    if (!x && name != "基準点情報平面直角座標Y座標") return false;
    const std::string zone = SiblingValue(Field, "基準点情報平面直角座標系番号");
    for (const TZoneRange& range : kZones) {
        if (zone != range.Zone) continue;
        From = x ? range.XFrom : range.YFrom;
        To = x ? range.XTo : range.YTo;
        return true;
    }
    return false;
}

bool IsPlaneCoordinateInZone(const TPovField& Field) {
    const TCategory* group = GroupOf(Field);
    if (group == nullptr || group->IsEmpty() || Field.GetText().empty()) return true;
    double from = 0, to = 0;
    // An unlisted zone, such as "01", has no bounds to miss, so the text is not even parsed.
    if (!GetZoneRange(Field, from, to)) return true;
    const std::string text = Field.GetText();
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    // The whole text must be a number; "abc" or trailing characters count as outside the zone.
    if (end == text.c_str() || *end != '\0') return false;
    // Lets the bounds themselves pass the strict comparisons: in zone 16 an X of "-16641" is
    // accepted and "-16640.9" is not.
    constexpr double kTolerance = 1e-6;
    return value > from - kTolerance && value < to + kTolerance;
}

int CheckLatitudeLongitude(const TPovBook& Book, const TPovField& Field,
                           TLatitudeLongitudeRange& Area) {
    const std::string& name = Field.GetName();
    const std::string value = Field.GetText();
    // Strict refuses "99999999". A boundary or reference point may be unknown unless the book
    // demands it; a facility position may not.
    bool strict = false;
    if (IsBoundaryName(name))
        strict = Book.MustInputBoundaryCoordinates;
    else if (name == "基準点情報緯度" || name == "基準点情報経度")
        strict = Book.MustInputReferencePoint;
    else if (name == "施設情報緯度" || name == "施設情報経度")
        strict = true;
    if (!value.empty() && !IsDmsText(value, strict)) return 23;
    if (!value.empty()) {
        const int order = CompareBoundaryOrder(value, Field, strict);
        if (order == 1) return 28;
        if (order == 2) return 29;
    }
    // An empty coordinate names no place, so no area can be missed.
    if (value.empty()) return -1;
    Area.Assign(Book.LatitudeLongitudeRange);
    // Tested before the category, so in these editions a facility position is not compared with
    // the boundary, even in categories 5 to 7.
    if (Book.IsSeries040Rev8Up()) return IsWithinOfficeRange(Book, value, Field, Area) ? -1 : 27;
    if (!Book.IsCategory5() && !Book.IsCategory6Or7())
        return IsWithinBookRange(Book, value, Field) ? -1 : 27;
    if (name == "施設情報緯度" || name == "施設情報経度")
        return IsFacilityPositionInBoundary(value, Field) ? -1 : 107;
    return IsWithinBookRange(Book, value, Field) ? -1 : 27;
}
