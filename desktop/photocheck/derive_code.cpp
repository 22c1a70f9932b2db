// DeriveCode: the standard code and the published standard's name of a photo standard,
// settled from what older program versions stored: its ID, its DTD version and the
// words of its name.
#include <array>

#include "desktop/photocheck/ent_type.h"
#include "desktop/photocheck/photo_text.h"

namespace {

// One row of the derivation by DTD version: the words the name must contain (all of
// them), up to three switch words and the code for each combination of them (bit 0 the
// first switch word, bit 1 the second, bit 2 the third). An empty code leaves the code
// empty (it becomes "NOTHING"); a null base name keeps the base name.
struct DerivationRow {
    // Compared for equality, so a row serves one DTD version only.
    int dtdVer;
    // Unused places are null and demand nothing; a row without words matches every name of its
    // version.
    std::array<const char*, 2> words;
    // A null switch never sets its bit.
    std::array<const char*, 3> switches;
    // Indexed by the switch bits, so all eight places are filled even when a row has fewer than
    // three switches.
    std::array<const char*, 8> codes;
    const char* baseName;
};

// Stands first in each switch list that holds it, so its presence sets bit 0. The order of the
// code arguments in the rows relies on that.
constexpr const char* kE = "電気通信設備";
constexpr const char* kN = "農林関係";

// A fixed code.
constexpr std::array<const char*, 8> Fixed(const char* code) {
    return {code, code, code, code, code, code, code, code};
}

// The first code when the switch word is present, else the second.
constexpr std::array<const char*, 8> When(const char* present, const char* absent) {
    // Bit 0 is the first switch, so the odd places hold the code for "present". The pair repeats
    // because the other two bits do not matter.
    return {absent, present, absent, present, absent, present, absent, present};
}

// By two switch words: neither, only the first, only the second, both.
constexpr std::array<const char*, 8> ByTwo(const char* neither, const char* first,
                                           const char* second, const char* both) {
    // Place 1 is the first switch alone, place 2 the second alone and place 3 both; the upper half
    // repeats them for the unused third bit.
    return {neither, first, second, both, neither, first, second, both};
}

// The three-word tables: e (電気通信設備), n (農林関係), k; n with k, and all three,
// set no code.
constexpr std::array<const char*, 8> ByThree(const char* none, const char* e, const char* n,
                                             const char* en, const char* k, const char* ek) {
    // The arguments follow the bit order: en is place 3 (bits 0 and 1), k is place 4 and ek is
    // place 5 (bits 0 and 2). Places 6 and 7 are the combinations without a code.
    return {none, e, n, en, k, ek, "", ""};
}

// Used where a row must not touch the base name: the last row of version 3, which also sets no
// code.
constexpr const char* kNone = nullptr;
using W = std::array<const char*, 2>;
using S = std::array<const char*, 3>;

// The first matching row wins, so the order is part of the data. Narrow rows stand before wide
// ones: "日本道路公団(施設編)" before "日本道路公団", a name with "18" before the same name without it, and
// "(港湾空港関係)" before "国土交通省". Each version from 1 to 4 ends with a row without words that catches
// the rest, so a new row has to go above it.
const DerivationRow kRows[] = {
    {1, W{"東京都下水道局"}, S{}, Fixed("P13010001"), "東京都下水道局"},
    {1, W{"水資源開発公団"}, S{}, Fixed("M00001212"), "水資源機構 [平成12年12月版]"},
    {1, W{"水資源機構"}, S{}, Fixed("M00001212"), "水資源機構 [平成12年12月版]"},
    {1, W{}, S{"静岡県"}, When("P22000001", "C00001108"), "国土交通省 [平成11年8月版]"},

    {2, W{"日本道路公団(施設編)"}, S{}, Fixed("DS0001604"), "日本道路公団(施設編) [平成16年4月版]"},
    {2, W{"日本道路公団"}, S{}, Fixed("D00001412"), "日本道路公団 [平成14年12月版]"},
    {2, W{"高速道路株式会社"}, S{}, Fixed("D00001807"),
     "東・中・西日本高速道路株式会社 [平成18年7月版]"},
    {2, W{"農林水産省"}, S{}, Fixed("N00001504"), "農林水産省 [平成15年4月版]"},
    {2, W{"石川県"}, S{}, Fixed("P19001504"), "石川県 [平成15年4月版]"},
    {2, W{"岐阜県"}, S{}, Fixed("P21001505"), "岐阜県 [平成15年5月版]"},
    {2, W{"東北電力"}, S{}, Fixed("ETH000001"), "東北電力"},
    {2, W{"(港湾空港関係)"}, S{}, Fixed("K00001603"), "国土交通省(港湾空港関係) [平成16年3月版]"},
    {2, W{"栃木県"}, S{}, Fixed("P09001604"), "栃木県 [平成16年4月版]"},
    {2, W{"愛知県"}, S{}, Fixed("P23001603"), "愛知県 [平成16年3月版]"},
    {2, W{"高知県"}, S{}, Fixed("P39001604"), "高知県 [平成16年4月版]"},
    {2, W{}, S{"営繕部"}, When("EZ0001411", "C00001407"), "国土交通省 [平成14年7月版]"},

    {3, W{"栃木県"}, S{kE}, When("E09001704", "P09001704"), "栃木県 [平成17年4月版]"},
    {3, W{"埼玉県", "18"}, S{kE}, When("NE1101803", "N11001803"),
     "埼玉県(農林関係) [平成18年3月版]"},
    {3, W{"埼玉県", "17"}, S{kE}, When("E11001709", "P11001709"), "埼玉県 [平成17年9月版]"},
    {3, W{"埼玉県"}, S{kE, kN}, ByTwo("P11001609", "E11001609", "N11001609", "NE1101609"),
     "埼玉県 [平成16年9月版]"},
    {3, W{"富山県"}, S{kE}, When("E18001703", "P18001703"), "富山県 [平成17年3月版]"},
    {3, W{"福井県"}, S{kE, kN, "港湾空港関係"},
     ByThree("P20001703", "E20001703", "N20001703", "NE2001703", "K20001703", "KE2001703"),
     "福井県 [平成17年3月版]"},
    {3, W{"岐阜県"}, S{kE}, When("E21001704", "P21001704"), "岐阜県 [平成17年4月版]"},
    {3, W{"愛知県"}, S{}, Fixed("P23001704"), "愛知県 [平成17年4月版]"},
    {3, W{"滋賀県"}, S{kE}, When("E25001703", "P25001703"), "滋賀県 [平成17年3月版]"},
    {3, W{"大阪府"}, S{}, Fixed("P27001611"), "大阪府 [平成16年11月版]"},
    {3, W{"神戸市"}, S{kE}, When("E28011806", "P28011806"), "神戸市 [平成18年6月版]"},
    {3, W{"広島県"}, S{"港湾空港関係"}, When("K34001700", "P34001700"), "広島県 [平成17年版]"},
    {3, W{"山口県"}, S{}, Fixed("P35001803"), "山口県 [平成18年3月版]"},
    {3, W{"香川県", "18"}, S{}, Fixed("N37001807"), "香川県 [平成18年7月版]"},
    {3, W{"香川県"}, S{}, Fixed("P37001703"), "香川県 [平成17年3月版]"},
    {3, W{"高知県"}, S{}, Fixed("P39001704"), "高知県 [平成17年6月版]"},
    {3, W{"北九州市"}, S{}, Fixed("N40021904"), "北九州市 [平成19年4月版]"},
    {3, W{"熊本県", "19"}, S{kE}, When("NE4301904", "N43001904"), "熊本県 [平成19年4月版]"},
    {3, W{"熊本県", "18"}, S{kE}, When("NE4301804", "N43001804"), "熊本県 [平成18年4月版]"},
    {3, W{"熊本県"}, S{kE}, When("E43001704", "P43001704"), "熊本県 [平成17年4月版]"},
    {3, W{"電子納品対象外"}, S{}, Fixed("TG0000000"), "国土交通省 [平成16年6月版]"},
    {3, W{"石川県"}, S{kE}, When("P19E01610", "P19001610"), "石川県 [平成16年10月版]"},
    {3, W{"農林水産省", "18"}, S{kE}, When("NE0001804", "N00001804"), "農林水産省 [平成18年4月版]"},
    {3, W{"農林水産省"}, S{kE}, When("NE0001704", "N00001704"), "農林水産省 [平成17年4月版]"},
    {3, W{"(港湾空港関係)", "18"}, S{"港湾電通"}, When("KE00Z1801", "K000Z1801"),
     "国土交通省(港湾空港関係) -暫定版- [平成18年3月版]"},
    {3, W{"(港湾空港関係)"}, S{"港湾電通"}, When("KE0001703", "K00001703"),
     "国土交通省(港湾空港関係) [平成17年3月版]"},
    {3, W{"国土交通省", "18"}, S{kE}, When("CE00Z1801", "C000Z1801"),
     "国土交通省 -暫定版- [平成18年1月版]"},
    {3, W{"国土交通省"}, S{kE}, When("CE0001606", "C00001606"), "国土交通省 [平成16年6月版]"},
    {3, W{}, S{}, Fixed(""), kNone},

    {4, W{"北海道"}, S{kE, kN, "港湾"},
     ByThree("K01001806", "KE0101806", "KN0101806", "KNE011806", "KK0101806", "KKE011806"),
     "北海道開発局 [平成18年6月版]"},
    {4, W{"沖縄総合事務局"}, S{}, Fixed("C09001801"), "沖縄総合事務局 [平成18年1月版]"},
    {4, W{"栃木県"}, S{kE}, When("E09001804", "P09001804"), "栃木県 [平成18年4月版]"},
    {4, W{"神奈川県"}, S{kE}, When("E14001802", "P14001802"), "神奈川県 [平成18年2月版]"},
    {4, W{"横浜市", "19"}, S{kE}, When("E14041903", "P14041903"), "横浜市 [平成19年3月版]"},
    {4, W{"横浜市"}, S{kE}, When("E14041707", "P14041707"), "横浜市 [平成17年7月版]"},
    {4, W{"山梨県"}, S{kE}, When("E15001804", "P15001804"), "山梨県 [平成18年4月版]"},
    {4, W{"富山県"}, S{kE}, When("E18001803", "P18001803"), "富山県 [平成18年3月版]"},
    {4, W{"福井県"}, S{kE, kN, "港湾"},
     ByThree("P20001903", "E20001903", "N20001903", "NE2001903", "K20001903", "KE2001903"),
     "福井県 [平成19年3月版]"},
    {4, W{"岐阜県"}, S{kE}, When("E21001904", "P21001904"), "岐阜県 [平成19年4月版]"},
    {4, W{"愛知県"}, S{kE, kN}, ByTwo("P23001803", "E23001803", "N23001803", "NE2301803"),
     "愛知県 [平成18年3月版]"},
    {4, W{"三重県"}, S{kE, "港湾"}, ByTwo("P24001804", "E24001804", "K24001804", "KE2401804"),
     "三重県 [平成18年4月版]"},
    {4, W{"滋賀県"}, S{kE}, When("E25001904", "P25001904"), "滋賀県 [平成19年4月版]"},
    {4, W{"京都府", "19"}, S{}, Fixed("P26001908"), "京都府 [平成19年8月版]"},
    {4, W{"京都府"}, S{}, Fixed("P26001808"), "京都府 [平成18年8月版]"},
    {4, W{"兵庫県"}, S{kE}, When("E28001803", "P28001803"), "兵庫県 [平成18年3月版]"},
    {4, W{"広島県"}, S{}, Fixed("P34001905"), "広島県 [平成19年5月版]"},
    {4, W{"愛媛県", "19"}, S{kE}, When("E38001903", "P38001903"), "愛媛県 [平成19年3月版]"},
    {4, W{"愛媛県"}, S{kE}, When("E38001803", "P38001803"), "愛媛県 [平成18年3月版]"},
    {4, W{"高知県", "19"}, S{kE}, When("E39001904", "P39001904"), "高知県 [平成19年4月版]"},
    {4, W{"高知県"}, S{kE}, When("E39001804", "P39001804"), "高知県 [平成18年4月版]"},
    {4, W{"北九州市"}, S{"港湾"}, When("K40021904", "P40021904"), "北九州市 [平成19年4月版]"},
    {4, W{"熊本県", "19"}, S{kE}, When("E43001904", "P43001904"), "熊本県 [平成19年4月版]"},
    {4, W{"熊本県"}, S{kE}, When("E43001804", "P43001804"), "熊本県 [平成18年4月版]"},
    {4, W{"沖縄県"}, S{kE}, When("E47001804", "P47001804"), "沖縄県 [平成18年4月版]"},
    {4, W{"近畿地方整備局"}, S{kE}, When("CE0501903", "C05001903"),
     "近畿地方整備局 [平成19年3月版]"},
    {4, W{"(港湾空港関係)"}, S{kE}, When("KE0001904", "K00001904"),
     "国土交通省(港湾空港関係) [平成18年3月版]"},
    {4, W{}, S{kE}, When("CE0001904", "C00001904"), "国土交通省 [平成18年1月版]"},
};

// A standard recognised by its ID alone; neither the DTD version nor the words of the name are
// consulted.
struct IdRow {
    const char* id;
    const char* code;
    const char* baseName;
};

constexpr IdRow kIdRows[] = {
    {"00000000", "C00001108", "国土交通省 [平成11年8月版]"},
    {"00000001", "C00001407", "国土交通省 [平成14年7月版]"},
    {"00000005", "C00001606", "国土交通省 [平成16年6月版]"},
    {"000C0018", "C00001904", "国土交通省 [平成18年1月版]"},
    {"000C0020", "C00002005", "国土交通省 [平成20年5月版]"},
};

bool Matches(const DerivationRow& Row, const std::string& Name) {
    // All words given must occur in the name. For "埼玉県" with "18", a name holding only the first
    // falls through to the later rows for that prefecture.
    for (const char* word : Row.words)
        if (word && !ContainsText(Name, word)) return false;
    return true;
}

}  // namespace

// Settles the code in order of trust: a stored code is kept or corrected, then the ID is looked
// up, then the DTD version and name decide. Code is never empty afterwards, so another call goes
// only through the corrections of a stored code.
void TEntType::DeriveCode() {
    if (!Code.empty()) {
        // This code is reconciled with the stored base name in one of two directions. With the
        // 平成14年7月 name the code stays and the name is replaced; with the 平成11年8月 name the name
        // stays and the code is replaced.
        if (Code == "D00001412") {
            if (BaseName == "国土交通省 [平成14年7月版]")
                BaseName = "日本道路公団 [平成14年12月版]";
            else if (BaseName == "国土交通省 [平成11年8月版]")
                Code = "C00001108";
        } else if (Code == "C00001108" && ContainsText(Name, "静岡県")) {
            // Only the code changes: the version 1 row for 静岡県 gives the same base name for both
            // codes.
            Code = "P22000001";
        }
        // Leaves even when nothing was corrected, so the tables below never override a stored
        // code.
        return;
    }
    for (const IdRow& row : kIdRows) {
        // An exact match: ID "000C0018" gives "C00001904" at once, whatever the DTD version says.
        if (ID == row.id) {
            Code = row.code;
            BaseName = row.baseName;
            return;
        }
    }
    for (const DerivationRow& row : kRows) {
        if (row.dtdVer != DTDVer || !Matches(row, Name)) continue;
        // Example: version 4 with a name holding "愛知県" and "農林関係" but not "電気通信設備" sets bit 1
        // only, so bits is 2 and the code is "N23001803". With both words bits is 3 and the code
        // is "NE2301803".
        int bits = 0;
        for (int i = 0; i < 3; ++i)
            if (row.switches[i] && ContainsText(Name, row.switches[i])) bits |= 1 << i;
        Code = row.codes[bits];
        // Set even when the chosen code is empty, as for a "福井県" name with both its second and
        // third switch words.
        if (row.baseName) BaseName = row.baseName;
        // The search ends at the first match even if its code is empty; going on would let the
        // version's last row supply a code that the table withholds.
        break;
    }
    // Reached with an empty code when the version has no rows, when the last row of version 3
    // matched, or when a three-word table sets none for the combination.
    if (Code.empty()) Code = "NOTHING";
}
