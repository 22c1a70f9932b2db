/*
 * Shows part of a standard list through FCurListIDList, a vector of indexes into that list.
 * Extract rebuilds the vector, and the calls that take a position translate it through ListIndex
 * before they reach the list. Additions go to the list first and then to the end of the view.
 * Setting another list leaves the vector as it is, so Extract has to follow before positions are
 * used.
 */
#include "desktop/photocheck/ent_type_list_mgr.h"

#include <algorithm>

#include "desktop/common/base/kstring.h"
#include "platform/text/text.h"
#include "platform/vcl/rtl/convert.h"

namespace {

// The group of a standard: a missing GroupIdx or -1 is the user format.
int GroupOf(const TEntType& Standard) {
    const int group = Standard.GroupValue(0);
    return group == -1 ? 4 : group;
}

bool HasAllBits(int Bits, int Mask) {
    return (Bits & Mask) == Mask;
}

bool Contains(const std::string& Text, const char* Pattern) {
    return platform::text::FindOnCharacter(Text, Pattern) != std::string_view::npos;
}

// The whole piece is a number, else 0 (as StrToIntDef).
int PieceNumber(const std::string& Code, size_t Start, size_t Length) {
    // substr throws when Start lies past the end, so a short code such as "D00" with Start 5 is
    // answered here.
    if (Code.size() <= Start) return 0;
    return vcl::StrToIntDef(std::string_view(Code).substr(Start, Length), 0);
}

}  // namespace

int EntCodeRevision(const std::string& Code) {
    // "D00002407" gives 2407 and "D0000R0105" gives 3000 + 105 = 3105, which ranks the R code
    // above numbers such as 2807.
    if (Code.size() >= 6 && Code[5] == 'R') return 3000 + PieceNumber(Code, 6, 4);
    return PieceNumber(Code, 5, 4);
}

TEntTypeListMgr::TEntTypeListMgr() : FEntTypeList(new TEntTypeList) {}

TEntTypeListMgr::~TEntTypeListMgr() {
    delete FEntTypeList;
}

void TEntTypeListMgr::SetEntTypeList(TEntTypeList* List) {
    // With null the pointer is only dropped and nothing is freed; the destructor then deletes a
    // null pointer, which does nothing.
    if (List) delete FEntTypeList;
    FEntTypeList = List;
}

int TEntTypeListMgr::AllCount() const {
    return FEntTypeList ? FEntTypeList->GetCount() : 0;
}

int TEntTypeListMgr::ListIndex(int Position) const {
    // Only an empty view raises this exception; in a filled one a position out of range makes at()
    // throw std::out_of_range.
    if (FCurListIDList.empty()) throw EAssertionFailed("FCurListIDList がありません。");
    return FCurListIDList.at(Position);
}

TEntType* TEntTypeListMgr::Items(int Position) const {
    return FEntTypeList->Items(ListIndex(Position));
}

int TEntTypeListMgr::IndexOfID(const std::string& Id) const {
    // A standard may itself have an empty ID, so the search could match one; the question is
    // refused first.
    if (Id.empty()) return -2;
    const int index = FEntTypeList->IndexOfID(Id);
    if (index < 0) return -2;
    const auto at = std::find(FCurListIDList.begin(), FCurListIDList.end(), index);
    return at == FCurListIDList.end() ? -1 : static_cast<int>(at - FCurListIDList.begin());
}

int TEntTypeListMgr::IndexOf(const TEntType& Standard) const {
    return FEntTypeList->IndexOf(Standard);
}

void TEntTypeListMgr::Extract(int Group, int Area, int FieldIndex, bool NewestOnly) {
    TEntTypeList& list = *FEntTypeList;
    // Collected only while empty, so later deletions leave the IDs in place. If the list has no
    // group-0 standard, the next extraction tries again.
    if (FNationalIDList.GetCount() == 0)
        for (int i = 0; i < list.GetCount(); ++i)
            if (GroupOf(*list.Items(i)) == 0) FNationalIDList.Add(list.Items(i)->ID);
    FCurListIDList.clear();
    // Field 1 gives mask 2. The marker -1 has every bit set, so the tests below exclude it
    // explicitly.
    const int mask = FieldIndex == -1 ? -1 : 1 << FieldIndex;
    if (Group == -1) Group = 4;
    // Returns before LeaveNewest, so NewestOnly has no effect on group 6.
    if (Group == 6) {
        for (int i = 0; i < list.GetCount(); ++i) FCurListIDList.push_back(i);
        return;
    }
    for (int i = 0; i < list.GetCount(); ++i) {
        const TEntType& s = *list.Items(i);
        const int g = GroupOf(s);
        if (g != Group) continue;
        if (g == 2 && (s.GroupValue(1) != Area || mask == -1 || !HasAllBits(s.GroupValue(2), mask)))
            continue;
        FCurListIDList.push_back(i);
    }
    // Appended after the prefectures, so the indexes in this view need not ascend.
    if (Group == 2 && Area >= 0 && mask > 0) {
        for (int i = 0; i < list.GetCount(); ++i) {
            const TEntType& s = *list.Items(i);
            if (GroupOf(s) == 0 && HasAllBits(s.GroupValue(2), mask) &&
                (Contains(s.Name, "国土交通省") || Contains(s.Name, "農林水産省")))
                FCurListIDList.push_back(i);
        }
    }
    if (NewestOnly) LeaveNewest();
}

void TEntTypeListMgr::LeaveNewest() {
    const size_t n = FCurListIDList.size();
    std::vector<bool> dropped(n, false);
    std::vector<int> revision(n);
    std::vector<std::string> prefix(n);
    std::vector<bool> user(n);
    for (size_t i = 0; i < n; ++i) {
        const TEntType& s = *FEntTypeList->Items(FCurListIDList[i]);
        const int group = GroupOf(s);
        revision[i] = EntCodeRevision(s.Code);
        prefix[i] = s.Code.substr(0, group == 2 ? 5 : 4);
        user[i] = group == 4;
    }
    // Compares pairs with the same prefix and drops the lower revision. For 1807, 2807 and 2407
    // the first falls to the second, which then drops the third; equal revisions both stay.
    for (size_t i = 0; i < n; ++i) {
        for (size_t j = i + 1; j < n && !dropped[i]; ++j) {
            if (dropped[j] || user[i] || user[j] || prefix[i] != prefix[j]) continue;
            if (revision[i] < revision[j])
                dropped[i] = true;
            else if (revision[j] < revision[i])
                dropped[j] = true;
        }
    }
    // The hidden standard is compared whole: a part of its ID (an empty or short ID)
    // is another standard.
    for (size_t i = 0; i < n; ++i)
        if (FEntTypeList->Items(FCurListIDList[i])->ID == "53QE50JC") dropped[i] = true;
    std::vector<int> kept;
    for (size_t i = 0; i < n; ++i)
        if (!dropped[i]) kept.push_back(FCurListIDList[i]);
    FCurListIDList = std::move(kept);
}

int TEntTypeListMgr::AppendVisible(int ListIndex) {
    // The group is not checked: an added standard is visible whatever the last filter was, until
    // the next Extract.
    FCurListIDList.push_back(ListIndex);
    return Count() - 1;
}

int TEntTypeListMgr::AddCopy(int Position) {
    const TEntType& source = *Items(Position);
    return AppendVisible(FEntTypeList->AddCopy(source));
}

int TEntTypeListMgr::AddNew(int DtdVersion) {
    return AppendVisible(FEntTypeList->AddBuiltIn(DtdVersion));
}

int TEntTypeListMgr::AddFromBase(const std::string& BaseId) {
    return AppendVisible(FEntTypeList->AddBuiltInByID(BaseId));
}

int TEntTypeListMgr::AddFromFile(const std::string& FileName) {
    const int index = FEntTypeList->AddFromFile(FileName);
    if (index < 0) return index;
    return AppendVisible(index);
}

void TEntTypeListMgr::SaveItem(int) {}

void TEntTypeListMgr::RemoveNew(int Position) {
    FEntTypeList->Delete(ListIndex(Position));
    FCurListIDList.erase(FCurListIDList.begin() + Position);
}

void TEntTypeListMgr::Delete(int Position) {
    RemoveNew(Position);
}

int TEntTypeListMgr::CheckRegistered(const TEntType& Standard) const {
    return FEntTypeList->Compare(Standard);
}

int TEntTypeListMgr::ReplaceItem(const TEntType& Standard) {
    const int index = FEntTypeList->IndexOf(Standard);
    if (index < 0) return -1;
    // If the standard in use is not in the list, its index is -1, which cannot equal a found
    // index, and the replacement goes ahead.
    if (index == FEntTypeList->IndexOf(*CurrentEntType())) return -2;
    FEntTypeList->Items(index)->Assign(const_cast<TEntType*>(&Standard));
    return index;
}

void TEntTypeListMgr::MakeCopyName(int Position) {
    TEntType& standard = *Items(Position);
    std::string proper, revision;
    SplitName(standard.Name, proper, revision);
    TKstring cutter;
    cutter.SetText(proper);
    // The cut shrinks as the number grows: 32 bytes without a digit, 31 with one, 30 with two, so
    // name and number together stay within 32 bytes up to n = 99.
    for (int n = 1;; ++n) {
        std::string candidate;
        if (n == 1)
            candidate = cutter.LeftBytes(32) + "(コピー)";
        else
            candidate = cutter.LeftBytes(n <= 9 ? 31 : 30) + "(コピー" + std::to_string(n) + ")";
        if (!revision.empty()) candidate += "[" + revision + "]";
        bool taken = false;
        // Searches the whole list, so a name held by a standard outside the view is taken too.
        for (int i = 0; i < FEntTypeList->GetCount() && !taken; ++i)
            taken = FEntTypeList->Items(i)->Name == candidate;
        if (!taken) {
            standard.Name = candidate;
            return;
        }
    }
}

void TEntTypeListMgr::SaveToText(std::string& Output) const {
    std::vector<TEntType*> visible;
    for (int index : FCurListIDList) visible.push_back(FEntTypeList->Items(index));
    Output = EntTypesToText(visible);
}

int TEntTypeListMgr::FieldIndexOf(int FieldBits) {
    for (int bit = 0; bit < 3; ++bit)
        if (FieldBits & (1 << bit)) return bit;
    return -1;
}
