/*
 * Decides whether fields that belong together are filled in well enough, mostly by counting which
 * siblings hold text. For the construction's location one complete group of three is enough;
 * otherwise the empty fields of the group that was started are reported. Positions follow one of
 * two schemes, chosen by the edition's drawing standard in GetPositionGroupError: flat name lists
 * with PairedGroupTest, or the category tree with PositionTest. Nothing is kept between calls, and
 * an answer concerns just the one field passed in.
 */
#include "desktop/inspector/checks/location_groups.h"

#include <algorithm>
#include <array>
#include <span>
#include <string_view>

#include "desktop/inspector/checks/check_utils.h"
#include "desktop/inspector/model/edition/pov_book.h"
#include "desktop/inspector/model/management_info.h"

namespace {

// The order matters: CheckLocationGroup takes 0 to 3 as stations, 4 to 7 as distance posts and 8
// to 11 as boundary coordinates.
constexpr std::array<const char*, 12> kLocationFields = {
    "起点側測点-n",     "起点側測点-m",     "終点側測点-n",     "終点側測点-m",
    "起点側距離標-n",   "起点側距離標-m",   "終点側距離標-n",   "終点側距離標-m",
    "西側境界座標経度", "東側境界座標経度", "北側境界座標緯度", "南側境界座標緯度"};
// Latitude and longitude come first, then the plane names. GetPositionGroupError passes the split
// as 4 here and as 2 for kReferenceFields, so a name added to the first half changes that argument
// too.
constexpr std::array<const char*, 9> kBoundaryFields = {
    "西側境界座標経度",     "東側境界座標経度",     "北側境界座標緯度",
    "南側境界座標緯度",     "平面直角座標系",       "西側境界平面直角座標",
    "東側境界平面直角座標", "北側境界平面直角座標", "南側境界平面直角座標"};
constexpr std::array<const char*, 5> kReferenceFields = {
    "基準点情報緯度", "基準点情報経度", "基準点情報平面直角座標系番号",
    "基準点情報平面直角座標X座標", "基準点情報平面直角座標Y座標"};

using TNames = std::span<const char* const>;

// How many of the names from First to Last (exclusive) have a non-empty sibling.
int CountFilled(const TPovField& Field, TNames Names, int First, int Last) {
    int count = 0;
    for (int i = First; i < Last; ++i)
        if (!SiblingValue(Field, Names[i]).empty()) ++count;
    return count;
}

bool IsAmong(const std::string& Name, TNames Names, int First, int Last) {
    for (int i = First; i < Last; ++i)
        if (Name == Names[i]) return true;
    return false;
}

bool GroupIsEmpty(const TPovField& Field) {
    const TCategory* group = GroupOf(Field);
    return group == nullptr || group->IsEmpty();
}

// The two-part test of the boundary and reference-point groups: A names of latitude and
// longitude, then the plane names.
int PairedGroupTest(const TPovField& Field, TNames Names, int A, int Mode) {
    const int all = static_cast<int>(Names.size());
    const int a = CountFilled(Field, Names, 0, A);
    const int p = CountFilled(Field, Names, A, all);
    // One complete half satisfies the rule, whatever the other half holds.
    if (a == A || p == all - A) return 0;
    if (Mode == 1 && a == 0 && p == 0) return 1;
    const bool empty = Field.GetText().empty();
    const std::string& name = Field.GetName();
    // The started half is reported, latitude and longitude taking precedence when both are
    // started. With just 平面直角座標系 filled, a is 0 and p is 1: the four empty plane names fail and
    // the empty longitude fields pass.
    if (a > 0 || p == 0) return IsAmong(name, Names, 0, A) && empty ? 1 : 0;
    return IsAmong(name, Names, A, all) && empty ? 1 : 0;
}

const TCategory* ChildCategory(const TCategory* Group, std::string_view Name) {
    if (Group == nullptr) return nullptr;
    const int index = Group->IndexOfName(Name);
    return index < 0 ? nullptr : dynamic_cast<const TCategory*>(Group->GetNode(index));
}

// The empty fields of the group, and all its fields.
void CountFields(const TCategory* Group, int& Empty, int& All) {
    Empty = All = 0;
    if (Group == nullptr) return;
    for (int i = 0; i < Group->GetCount(); ++i) {
        // Direct children only: a nested category is neither counted nor entered.
        if (const auto* text = dynamic_cast<const TTextElement*>(Group->GetNode(i))) {
            ++All;
            if (text->GetText().empty()) ++Empty;
        }
    }
}

int PositionTest(const TPovBook& Book, const TPovField& Field) {
    const TCategory* c = GroupOf(Field);
    if (c == nullptr) return 0;
    const TCategory* g = nullptr;
    // The walk starts at the field's own category, so a field directly inside 基準点情報 or 施設情報 finds
    // that group too.
    for (const TElementNode* node = c; node != nullptr; node = node->GetParent()) {
        if (node->GetName() == "基準点情報" || node->GetName() == "施設情報") {
            g = dynamic_cast<const TCategory*>(node);
            break;
        }
    }
    const int k = FolderKindOf(Field);
    // In folder kind 1 the rule applies once the enclosing group has content; in other kinds the
    // drawing's file name decides.
    const bool applicable =
        k == 1 ? (g != nullptr && !g->IsEmpty()) : IsPositionDrawing(Book, Field.Root);
    if (!applicable) return 0;
    if (!Field.GetText().empty()) return 0;
    if (Field.GetName() == "測地系") return 1;
    if (g == nullptr || g->FindNode(c->GetName()) != c) return 0;
    const TCategory* latLong = ChildCategory(g, "緯度経度");
    const TCategory* plane = ChildCategory(g, "平面直角座標");
    int l = 0, lAll = 0, p = 0, pAll = 0;
    CountFields(latLong, l, lAll);
    CountFields(plane, p, pAll);
    const bool facility = Book.IsCategory7() && k == 1;
    const bool old = Book.IsSeries170RevBelow3() || Book.IsSeries170Rev3To5();
    int r = 0;
    // A part that is absent or has no fields counts 0 empty ones, so this step treats it like a
    // complete part.
    if (l > 0 && p > 0) {
        if (c->GetName() != "平面直角座標") {
            if (p == pAll && !facility) r = old && k != 1 ? 2 : 1;
        } else {
            int cEmpty = 0, cAll = 0;
            CountFields(c, cEmpty, cAll);
            // A wholly empty plane part is reported only if latitude and longitude are wholly
            // empty too. Once one plane field is filled, the remaining empty ones are reported.
            if (cAll == p) {
                if (l == lAll && !old) r = 1;
            } else if (cAll > p) {
                r = 1;
            }
        }
    }
    // Runs last because it overrides the result above: the old revisions want latitude and
    // longitude even when the plane part is complete, and a category-7 facility wants its plane
    // coordinates.
    if (k != 1 || facility) {
        if (c->GetName() == "緯度経度" && l > 0 && old) r = 2;
        if (facility && c->GetName() == "平面直角座標" && p > 0) r = 5;
    }
    // GetPositionGroupError doubles the result, so 1, 2, 4 and 5 leave as 2, 4, 8 and 10.
    if (r == 1 && k == 1) r = 4;
    return r;
}

}  // namespace

bool CheckLocationGroup(const std::string& Name, const TPovField& Field, int Mode) {
    const int s = CountFilled(Field, kLocationFields, 0, 4);
    const int d = CountFilled(Field, kLocationFields, 4, 8);
    const int b = CountFilled(Field, kLocationFields, 8, 12);
    const bool empty = SiblingValue(Field, Name).empty();
    // Any complete group accepts every field, including empty ones in a group that was merely
    // started.
    if (s == 4 || d == 4 || b == 4) return true;
    const bool station = IsAmong(Name, kLocationFields, 0, 4);
    const bool post = IsAmong(Name, kLocationFields, 4, 8);
    const bool boundary = IsAmong(Name, kLocationFields, 8, 12);
    const bool none = s == 0 && d == 0 && b == 0;
    if (Mode == 0) {
        // Boundary coordinates win when nothing or any of them is filled, then stations; posts are
        // reported only when they alone were started.
        if (none || b > 0) return !(boundary && empty);
        if (s == 0 && d > 0 && b == 0) return !(post && empty);
        return !(station && empty);
    }
    // Differs from mode 0 when nothing is filled: the empty fields of all three groups fail, not
    // just the boundary ones.
    if (Mode == 1) {
        if ((none || b > 0) && boundary && empty) return false;
        if ((none || (s > 0 && b == 0)) && station && empty) return false;
        if ((none || (s == 0 && d > 0 && b == 0)) && post && empty) return false;
    }
    return true;
}

bool IsBankCodeSet(const TPovBook& Book, const TPovField& Field) {
    if (Field.GetName() != "左右岸上下線コード" || !Field.GetText().empty()) return true;
    if (!SiblingValue(Field, "対象河川コード").empty() && !Book.IsSeries210Rev2()) return false;
    if (!Book.IsSeries320()) {
        const TCategory* group = GroupOf(Field);
        const int index = group ? group->IndexOfName("距離標情報") : -1;
        const auto* posts =
            index > 0 ? dynamic_cast<const TCategory*>(group->GetNode(index)) : nullptr;
        if (posts != nullptr) {
            int empty = 0, all = 0;
            CountFields(posts, empty, all);
            // With four posts, up to three empty means at least one is filled, and the bank code
            // is then required.
            if (empty <= 3) return false;
        }
    }
    return true;
}

bool IsLocationFieldFilled(const TPovBook& Book, const std::string& Name, const TPovField& Field,
                           int Mode) {
    if (Book.IsCategory1()) return CheckLocationGroup(Name, Field, Mode);
    if (Field.GetName() == "左右岸上下線コード") return IsBankCodeSet(Book, Field);
    return GroupIsEmpty(Field);
}

int GetPositionGroupError(const TPovBook& Book, const TPovField& Field, int Mode) {
    if (Book.IsCadStandardType1()) {
        if (!IsPositionDrawing(Book, Field.Root)) return 0;
        const std::string& name = Field.GetName();
        if (IsAmong(name, kBoundaryFields, 0, 9))
            return PairedGroupTest(Field, kBoundaryFields, 4, Mode);
        if (IsAmong(name, kReferenceFields, 0, 5))
            return 2 * PairedGroupTest(Field, kReferenceFields, 2, Mode);
        return 0;
    }
    return 2 * PositionTest(Book, Field);
}

bool IsPositionDrawing(const TPovBook& Book, const TPovInfo* Info) {
    if (Info == nullptr) return false;
    const int index = Info->IndexOfName("図面ファイル名");
    const auto* field =
        index < 0 ? nullptr : dynamic_cast<const TTextElement*>(Info->GetNode(index));
    const std::string name = field ? field->GetText() : std::string();
    if (name.empty()) return false;
    const std::size_t position = Book.IsCadStandardType4() ? 5 : 2;  // 0-based
    // The earliest of the four codes must stand at the expected place. "PLD0001Z.P21" has PL at 0
    // rather than 2 and is rejected.
    std::size_t first = std::string::npos;
    for (const char* code : {"LC", "PL", "GV", "EA"})
        first = std::min(first, FindChars(name, code));
    if (first == position) return true;
    return Book.IsIdKind4Or7CadType3Or4() && FindChars(name, "PP") == position;
}
