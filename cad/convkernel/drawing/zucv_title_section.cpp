// The title fields on the value objects and on the figure's two blocks, the title from
// the project data and the project's title-element file, and the date text of title
// frames.
#include <cstddef>
#include <cstring>
#include <ctime>
#include <memory>

#include "cad/convkernel/base/angle_date_text.h"
#include "cad/convkernel/base/text_conv.h"
#include "cad/convkernel/base/tree_ini.h"
#include "cad/convkernel/base/zucv_consts.h"
#include "cad/convkernel/bindings/zu_tollary.h"
#include "cad/convkernel/drawing/zucv_sxf_string_list.h"
#include "cad/convkernel/model/zucv_extra_data.h"
#include "cad/convkernel/model/zucv_title_section_info.h"
#include "cad/kernel/util/text_utils.h"
#include "platform/files/files.h"

namespace {

// The size of one field's slot in the blocks, and the limit for storing through the figure and for
// adding, inserting and deleting entries.
constexpr int kSlot = kZuCvTitleFieldSize;
// SetValue on a value object keeps one byte less than the slot takes.
constexpr int kSetLimit = kZuCvTitleFieldSize - 1;
// The field whose first entry the ZumenBango methods use and whose second the ZumenSosu methods
// use.
constexpr int kZumenField = 104;
// Given to a maker block made from nothing; a block read from the figure brings its own.
constexpr int kMakerVersion = 100;

// This name and the next are the keys under which the figure keeps its two blocks as extra data.
// Reading and storing have to use the same one.
const char* SxfName() { return GetGlobalStrCls()->GetZUCV_SXFATTR_TITLESECTION_NAME(); }
const char* MakerName() { return ZuCvString(16321); }

bool IsSxf(int i) { return CZuCvTitleSectionInfo::IsSXFInfo(i) != 0; }
bool IsMaker(int i) { return CZuCvTitleSectionInfo::IsZuCvInfo(i) != 0; }

// A slot read from a file may lack its terminating zero.
CString SlotText(const char* slot) { return CString(slot, static_cast<int>(strnlen(slot, kSlot))); }

void Store(char* slot, const CString& text, int limit) { qoStrncpy(slot, text, limit); }

// The entry-list operations on one slot, written back the way every field change is.
CString EntryOf(const char* slot, int line) { return CZuCvSxfStringList(SlotText(slot)).GetString(line); }
int CountOf(const char* slot) { return CZuCvSxfStringList(SlotText(slot)).GetCount(); }

// Replaces an entry that exists and answers 0, with the slot untouched, when there is none. The
// joined entries are stored and not the list's text, because SetString leaves the text as it was.
int SetEntry(char* slot, int line, const char* text, int limit) {
    CZuCvSxfStringList list(SlotText(slot));
    if (list.SetString(line, text) == 0) return 0;
    Store(slot, list.GetString(), limit);
    return 1;
}

// On an emptied slot the entry becomes the whole field. When the list refuses the text for its
// length the slot keeps its old content.
int AddEntry(char* slot, const char* text) {
    CZuCvSxfStringList list(SlotText(slot));
    if (list.Add(text) == nullptr) return 0;
    Store(slot, list.GetString(), kSlot);
    return 1;
}

// The position has to be that of an existing entry, so putting an entry at the end is AddEntry's
// work.
int InsertEntry(char* slot, int line, const char* text) {
    CZuCvSxfStringList list(SlotText(slot));
    if (list.Insert(line, text) == 0) return 0;
    Store(slot, list.GetString(), kSlot);
    return 1;
}

// Deleting an entry that is not there answers 1 and leaves the slot as it was.
int DeleteEntry(char* slot, int line) {
    CZuCvSxfStringList list(SlotText(slot));
    // The list's Delete answers 1 for a missing entry too, so the range is checked here to keep
    // the slot from being rewritten.
    if (line < 0 || line >= list.GetCount()) return 1;
    list.Delete(line);
    // When the last entry goes, GetString() gives " ", so the slot ends as " " and not as an empty
    // text.
    Store(slot, list.GetString(), kSlot);
    return 1;
}

// The result is written even when it is empty; the answer tells whether the entry has any text. A
// blank " " counts as text.
int EntryInto(const char* slot, int line, CString* out) {
    const CString entry = EntryOf(slot, line);
    if (out != nullptr) *out = entry;
    return entry.IsEmpty() ? 0 : 1;
}

// The blocks in their initial states: the SXF fields " " and the date 0; the maker
// block zeros with the leading value.
void InitialSxf(_SXF_TitleSectionInfo_Rap& sxf) { sxf = *CZuCvTitleSectionInfo().GetSXFTitleSection(); }

std::unique_ptr<CZuCvCorlattTitleInfo> EmptyMaker() {
    auto maker = std::make_unique<CZuCvCorlattTitleInfo>();
    // Cleared through the plain data base and for that base's size, since this is the part that is
    // exchanged with the figure.
    std::memset(static_cast<_ZuCv_ExFigInfo*>(maker.get()), 0, sizeof(_ZuCv_ExFigInfo));
    maker->Version = kMakerVersion;
    return maker;
}

}  // namespace

// ---- The SXF value object ----

char* CZuCvSXFTitleSection::Slot(int i) { return i < 107 ? Field[i - 100] : Field2[i - 107]; }
// Fields 100 to 106 lie in the first array and 107 and 108 in the second: 104 is Field[4] and 108
// is Field2[1]. The number is not checked, so callers have to pass 100 to 108.
const char* CZuCvSXFTitleSection::Slot(int i) const { return i < 107 ? Field[i - 100] : Field2[i - 107]; }

CString CZuCvSXFTitleSection::GetValue(int i) const { return SlotText(Slot(i)); }
CString CZuCvSXFTitleSection::GetValue(int i, int line) const { return GetSxfInfoValue(i, line); }
int CZuCvSXFTitleSection::GetValue(int i, int line, CString* out) const { return EntryInto(Slot(i), line, out); }
// The name table for these fields counts from 0, hence the 100 taken off.
CString CZuCvSXFTitleSection::GetValueType(int i) const { return GetGlobalStrCls()->GetZuCvSxfFigInfoName(i - 100); }
int CZuCvSXFTitleSection::GetCount(int i) const { return CountOf(Slot(i)); }
int CZuCvSXFTitleSection::SetValue(int i, int line, const char* text) { return SetSxfInfoValue(i, line, text); }
int CZuCvSXFTitleSection::AddValue(int i, const char* text) { return AddSxfInfoValue(i, text); }
int CZuCvSXFTitleSection::DeleteValue(int i, int line) { return DeleteSxfInfoValue(i, line); }
int CZuCvSXFTitleSection::InsertValue(int i, int line, const char* text) { return InsertSxfInfoValue(i, line, text); }

CString CZuCvSXFTitleSection::GetSxfInfoValue(int i, int line) const { return EntryOf(Slot(i), line); }

// Storing may cut the joined text at the limit, so the end of the slot is put in order afterwards.
int CZuCvSXFTitleSection::SetSxfInfoValue(int i, int line, const char* text) {
    if (SetEntry(Slot(i), line, text, kSetLimit) == 0) return 0;
    ModifyStdTitleStr(i);
    return 1;
}

int CZuCvSXFTitleSection::AddSxfInfoValue(int i, const char* text) { return AddEntry(Slot(i), text); }
int CZuCvSXFTitleSection::DeleteSxfInfoValue(int i, int line) { return DeleteEntry(Slot(i), line); }
int CZuCvSXFTitleSection::InsertSxfInfoValue(int i, int line, const char* text) {
    return InsertEntry(Slot(i), line, text);
}

// Removes a single "$" at the end, as a cut through the middle of "$$" leaves it: "a$$b$" becomes
// "a$$b". A text ending in "$$" stays.
void CZuCvSXFTitleSection::ModifyStdTitleStr(int i) {
    char* slot = Slot(i);
    const int length = static_cast<int>(strnlen(slot, kSlot));
    // Besides the empty slot, this passes over a last byte that qoNthctype does not class as 0, so
    // that half of a two-byte character is not taken for a "$".
    if (length == 0 || slot[length - 1] != '$' || qoNthctype(slot, length - 1) != 0) return;
    if (length >= 2 && slot[length - 2] == '$') return;
    slot[length - 1] = '\0';
}

// The date setters store the number as given, without a range check, and answer 1.
int CZuCvSXFTitleSection::SetYearValue(int value) { Year = value; return 1; }
int CZuCvSXFTitleSection::SetMonthValue(int value) { Month = value; return 1; }
int CZuCvSXFTitleSection::SetDayValue(int value) { Day = value; return 1; }
int CZuCvSXFTitleSection::GetYearValue(int* value) const { if (value != nullptr) *value = Year; return 1; }
int CZuCvSXFTitleSection::GetMonthValue(int* value) const { if (value != nullptr) *value = Month; return 1; }
int CZuCvSXFTitleSection::GetDayValue(int* value) const { if (value != nullptr) *value = Day; return 1; }

int CZuCvSXFTitleSection::SetZumenBango(const char* text) {
    // SetValue needs an existing entry, so an empty field gets its first one through AddValue.
    return GetCount(kZumenField) >= 1 ? SetValue(kZumenField, 0, text) : AddValue(kZumenField, text);
}

int CZuCvSXFTitleSection::SetZumenSosu(const char* text) {
    // The text has to become the second entry. In an empty field a blank first entry is put before
    // it, so "5" gives " $$5".
    if (GetValue(kZumenField, 0).IsEmpty()) AddValue(kZumenField, " ");
    return GetCount(kZumenField) > 1 ? SetValue(kZumenField, 1, text) : AddValue(kZumenField, text);
}

int CZuCvSXFTitleSection::GetZumenBango(CString* out) const { return GetValue(kZumenField, 0, out); }
int CZuCvSXFTitleSection::GetZumenSosu(CString* out) const { return GetValue(kZumenField, 1, out); }

int CZuCvSXFTitleSection::SetZumenStr(const char* text) {
    // The text replaces the whole field, separators included, so "3$$10" sets both entries at
    // once. Null empties the field.
    qoStrncpy(Slot(kZumenField), text != nullptr ? text : "", kSetLimit);
    return 1;
}

int CZuCvSXFTitleSection::GetZumenStr(CString* out) const {
    if (out != nullptr) *out = GetValue(kZumenField);
    return 1;
}

// ---- The maker value object ----

CString CZuCvCorlattTitleInfo::GetValue(int i) const { return SlotText(Slot(i)); }
// The maker fields go through the same slot helpers as the SXF ones and differ in where Slot finds
// the field.
CString CZuCvCorlattTitleInfo::GetValue(int i, int line) const { return GetZuCvExInfoValue(i, line); }
int CZuCvCorlattTitleInfo::GetValue(int i, int line, CString* out) const { return EntryInto(Slot(i), line, out); }
CString CZuCvCorlattTitleInfo::GetValueType(int i) const { return GetGlobalStrCls()->GetZuCvFigInfoName(i); }
int CZuCvCorlattTitleInfo::GetCount(int i) const { return CountOf(Slot(i)); }
int CZuCvCorlattTitleInfo::SetValue(int i, int line, const char* text) { return SetZuCvExInfoValue(i, line, text); }
int CZuCvCorlattTitleInfo::AddValue(int i, const char* text) { return AddZuCvExInfoValue(i, text); }
int CZuCvCorlattTitleInfo::DeleteValue(int i, int line) { return DeleteZuCvExInfoValue(i, line); }
int CZuCvCorlattTitleInfo::InsertValue(int i, int line, const char* text) { return InsertZuCvExInfoValue(i, line, text); }

CString CZuCvCorlattTitleInfo::GetZuCvExInfoValue(int i, int line) const { return EntryOf(Slot(i), line); }
int CZuCvCorlattTitleInfo::SetZuCvExInfoValue(int i, int line, const char* text) {
    return SetEntry(Slot(i), line, text, kSetLimit);
}
int CZuCvCorlattTitleInfo::AddZuCvExInfoValue(int i, const char* text) { return AddEntry(Slot(i), text); }
int CZuCvCorlattTitleInfo::DeleteZuCvExInfoValue(int i, int line) { return DeleteEntry(Slot(i), line); }
int CZuCvCorlattTitleInfo::InsertZuCvExInfoValue(int i, int line, const char* text) {
    return InsertEntry(Slot(i), line, text);
}

// ---- The title value object ----

char* CZuCvTitleSectionInfo::Slot(int i) {
    return IsSXFInfo(i) ? m_Data.Sxf.Slot(i) : IsZuCvInfo(i) ? m_Data.Maker.Slot(i) : nullptr;
}

// The field number chooses the block. For a number belonging to neither the answer is null, which
// has to be kept away from the slot helpers, as they read the slot at once.
const char* CZuCvTitleSectionInfo::Slot(int i) const {
    return IsSXFInfo(i) ? m_Data.Sxf.Slot(i) : IsZuCvInfo(i) ? m_Data.Maker.Slot(i) : nullptr;
}

// This and the following methods pass the call to the block that has the field. An unknown number
// gives an empty text or 0, except in GetCount.
CString CZuCvTitleSectionInfo::GetValue(int i) const {
    return IsSxf(i) ? m_Data.Sxf.GetValue(i) : IsMaker(i) ? m_Data.Maker.GetValue(i) : CString();
}

CString CZuCvTitleSectionInfo::GetValue(int i, int line) const {
    return IsSxf(i) ? m_Data.Sxf.GetValue(i, line) : IsMaker(i) ? m_Data.Maker.GetValue(i, line) : CString();
}

int CZuCvTitleSectionInfo::GetValue(int i, int line, CString* out) const {
    return IsSxf(i) ? m_Data.Sxf.GetValue(i, line, out) : IsMaker(i) ? m_Data.Maker.GetValue(i, line, out) : 0;
}

CString CZuCvTitleSectionInfo::GetValueType(int i) const {
    return IsSxf(i) ? m_Data.Sxf.GetValueType(i) : IsMaker(i) ? m_Data.Maker.GetValueType(i) : CString();
}

int CZuCvTitleSectionInfo::GetCount(int i) const {
    // An unknown field gives -1 here, so it can be told from a field without entries. The figure's
    // own GetCount gives 0 for both.
    return IsSxf(i) ? m_Data.Sxf.GetCount(i) : IsMaker(i) ? m_Data.Maker.GetCount(i) : -1;
}

int CZuCvTitleSectionInfo::SetValue(int i, int line, const char* text) {
    return IsSxf(i) ? m_Data.Sxf.SetValue(i, line, text) : IsMaker(i) ? m_Data.Maker.SetValue(i, line, text) : 0;
}

int CZuCvTitleSectionInfo::AddValue(int i, const char* text) {
    return IsSxf(i) ? m_Data.Sxf.AddValue(i, text) : IsMaker(i) ? m_Data.Maker.AddValue(i, text) : 0;
}

int CZuCvTitleSectionInfo::DeleteValue(int i, int line) {
    return IsSxf(i) ? m_Data.Sxf.DeleteValue(i, line) : IsMaker(i) ? m_Data.Maker.DeleteValue(i, line) : 0;
}

int CZuCvTitleSectionInfo::InsertValue(int i, int line, const char* text) {
    return IsSxf(i)     ? m_Data.Sxf.InsertValue(i, line, text)
           : IsMaker(i) ? m_Data.Maker.InsertValue(i, line, text)
                        : 0;
}

// Blanks the fields first and then sets those the project has data for, so nothing from an earlier
// load remains. An empty project text is stored as " ", the form of a field that holds nothing.
int CZuCvTitleSectionInfo::LoadFromTollary() {
    const CZuTollary& project = *GetZuTollary();
    auto orSpace = [](const CString& text) { return text.IsEmpty() ? CString(" ") : text; };
    for (int i = 100; i <= 108; ++i) Store(Slot(i), " ", kSlot);
    // Two entries from the start, so that either can be replaced by SetValue, which does not
    // create entries.
    Store(Slot(kZumenField), "1$$1", kSlot);
    const CString& name1 = project.GetKojiName1();
    const CString& name2 = project.GetKojiName2();
    CString names(" ");
    // The second name keeps the second place even when the first is missing: "A" and "B" give
    // "A$$B", "B" alone gives " $$B", and "A" alone stays "A".
    if (!name1.IsEmpty()) names = name2.IsEmpty() ? name1 : name1 + "$$" + name2;
    else if (!name2.IsEmpty()) names = " $$" + name2;
    Store(Slot(101), names, kSlot);
    Store(Slot(107), orSpace(project.GetUkeoiName()), kSlot);

    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // The C library counts years from 1900 and months from 0.
    SetYearValue(local.tm_year + 1900);
    SetMonthValue(local.tm_mon + 1);
    SetDayValue(local.tm_mday);

    for (int i = 0; i < 38; ++i) Store(Slot(i), " ", kSlot);
    // The order is the field order: the element at index i goes to maker field i, so inserting one
    // shifts those after it.
    const CString* fromProject[] = {&project.GetSekouPoint(), &project.GetKantoku(),     &project.GetShutyou(),
                                    &project.GetShunin(),     &project.GetGenbadairi(),  &project.GetRosenName(),
                                    &project.GetJimusho()};
    for (int i = 0; i < 7; ++i) Store(Slot(i), orSpace(*fromProject[i]), kSlot);
    Store(Slot(11), orSpace(project.GetKojiNo()), kSlot);
    // Fields 20 and 23 get two blank entries and field 37 three, as many as they have keys in the
    // title-element file.
    Store(Slot(20), " $$ ", kSlot);
    Store(Slot(23), " $$ ", kSlot);
    Store(Slot(37), " $$ $$ ", kSlot);
    return 1;
}

namespace {

constexpr char kTLElemSection[] = "Element";
// Marks the key that holds the date, which lies in three numbers and not in a text field.
constexpr int kDateKey = -1;

// The field of each title-element key 1 to 52 (index 0 unused); a field with several keys
// has them in a row.
constexpr int kElementField[53] = {
    0,   11, 101, 101, 0,  107, 1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 103, kDateKey, 106, 104, 104, 12, 13, 14, 15, 16,
    17,  18, 108, 19,  20, 20,  21, 22, 23, 23, 24, 25, 26, 27, 28, 29, 100, 30, 31, 32, 33, 34, 35, 36, 37, 37, 37};

// Counts the following keys with the same field, so n has to be the first of its row: 2 gives 2
// (field 101) and 50 gives 3 (field 37), whereas 3 would give 1. The bound 52 is tested first to
// stay inside the table.
int KeysOf(int n) {
    int keys = 1;
    while (n + keys <= 52 && kElementField[n + keys] == kElementField[n]) ++keys;
    return keys;
}

// No separator is put between the two parts, so the project path has to end with one.
CString TLElemFolder() { return GetZuTollary()->GetKojiPath() + "TLElem/"; }
CString TLElemFile() { return TLElemFolder() + "ElementQVX.ini"; }

const char* Key(int n) { return GetGlobalStrCls()->GetTLW_HEADER_R(n); }

}  // namespace

int CZuCvTitleSectionInfo::LoadFromTLElem() {
    // The project data comes first and is what remains when the file is missing or cannot be
    // loaded; both cases still answer 1. Fields 102 and 105 have no key and keep this value in any
    // case.
    LoadFromTollary();
    const CString path = TLElemFile();
    if (!platform::files::FileExists(path.str())) return 1;
    CZuTreeIni tree;
    if (tree.LoadFromFile(path) == 0) return 1;
    auto valueOf = [&tree](int n) {
        const CString value = tree.ReadString(kTLElemSection, Key(n), "");
        // A missing or empty key gives " ", which then replaces what the project data had put into
        // the field.
        return value.IsEmpty() ? CString(" ") : value;
    };
    for (int n = 1; n <= 52; ++n) {
        const int field = kElementField[n];
        const int keys = KeysOf(n);
        // The file's date and drawing name are not read back: the date stays today's and
        // the drawing name the project data's.
        if (field == kDateKey || field == 103) continue;
        // The first key's value starts the list and the other keys of the row are appended. Since
        // a blank value is " " and not empty, it holds its place: " " and "B" give " $$B".
        CZuCvSxfStringList list(valueOf(n));
        for (int k = 1; k < keys; ++k) list.Add(valueOf(n + k));
        Store(Slot(field), static_cast<const CString&>(list), kSlot);
        // Steps over the keys just read; the loop's own step then reaches the next row. From key
        // 50 with three keys n becomes 52 and the loop ends.
        n += keys - 1;
    }
    return 1;
}

int CZuCvTitleSectionInfo::SaveToTLElem() const {
    CZuTreeIni tree;
    for (int n = 1; n <= 52; ++n) {
        const int field = kElementField[n];
        const int keys = KeysOf(n);
        if (field == kDateKey) {
            CString date;
            // Eight digits without separators, with leading zeros: month 3 is written as "03".
            date.Format("%.4d%.2d%.2d", m_Data.Sxf.Year, m_Data.Sxf.Month, m_Data.Sxf.Day);
            tree.WriteString(kTLElemSection, Key(n), date);
        } else if (keys == 1) {
            // A field with one key is written whole, with any "$$" it contains.
            tree.WriteString(kTLElemSection, Key(n), GetValue(field));
        } else {
            // The last key takes the last entry, the ones before it the leading entries.
            const CZuCvSxfStringList list(GetValue(field));
            const int count = list.GetCount();
            // With three keys and the entries a, b, c and d, this writes a and b, and the next
            // line gives d to the third key. With fewer entries than keys the keys left over are
            // not written.
            for (int k = 0; k < keys - 1 && k < count; ++k) tree.WriteString(kTLElemSection, Key(n + k), list[k]);
            if (count >= keys) tree.WriteString(kTLElemSection, Key(n + keys - 1), list[count - 1]);
        }
        n += keys - 1;
    }
    const CString folder = TLElemFolder();
    // The folder has to exist before the file is saved; when it cannot be made the answer is 0 and
    // no save is tried.
    if (!platform::files::FolderExists(folder.str()) &&
        platform::files::CreateFolders(folder.str()) != platform::files::FileError::Ok)
        return 0;
    return tree.SaveToFile(TLElemFile());
}

// ---- The figure's title section ----

namespace {

// The figure's blocks as copies, with whether the figure has them.
struct SxfCopy {
    // Callers change this copy and store it back whole; a change to it alone does not reach the
    // figure.
    _SXF_TitleSectionInfo_Rap data;
    bool found;
};

SxfCopy ReadSxf(const CZuCvTitleSection& title) {
    SxfCopy copy{};
    copy.found = title.GetZuCvExtraData(SxfName(), &copy.data, sizeof copy.data) != 0;
    // A figure without the block yields the initial state, so callers can work on the fields
    // either way and look at found when the difference matters.
    if (!copy.found) InitialSxf(copy.data);
    return copy;
}

std::unique_ptr<CZuCvCorlattTitleInfo> ReadMaker(const CZuCvTitleSection& title, bool* found = nullptr) {
    // The empty block is what the caller gets when the figure has none, with fields that read as
    // "".
    auto maker = EmptyMaker();
    const bool has = title.GetZuCvExtraData(MakerName(), static_cast<_ZuCv_ExFigInfo*>(maker.get()),
                                            sizeof(_ZuCv_ExFigInfo)) != 0;
    if (found != nullptr) *found = has;
    return maker;
}

CZuCvSXFTitleSection& AsSxf(_SXF_TitleSectionInfo_Rap& data) { return static_cast<CZuCvSXFTitleSection&>(data); }
const CZuCvSXFTitleSection& AsSxf(const _SXF_TitleSectionInfo_Rap& data) {
    return static_cast<const CZuCvSXFTitleSection&>(data);
}

}  // namespace

CZuCvExtraData* CZuCvTitleSection::GetTitleSectionExtraData(int i) {
    if (IsSXFInfo(i)) return GetZuCvDataEx(SxfName(), sizeof(_SXF_TitleSectionInfo_Rap));
    if (IsZuCvInfo(i)) return GetZuCvDataEx(MakerName(), sizeof(_ZuCv_ExFigInfo));
    return nullptr;
}

CString CZuCvTitleSection::GetValue(int i) const {
    if (IsSXFInfo(i)) {
        const SxfCopy sxf = ReadSxf(*this);
        // Without the test for found, a figure that has no block would answer " " from the initial
        // state instead of "".
        return sxf.found ? SlotText(AsSxf(sxf.data).Slot(i)) : CString();
    }
    if (IsZuCvInfo(i)) return SlotText(ReadMaker(*this)->Slot(i));
    return CString();
}

CString CZuCvTitleSection::GetValue(int i, int line) const {
    return CZuCvSxfStringList(GetValue(i)).GetString(line);
}

int CZuCvTitleSection::GetValue(int i, int line, CString* out) const {
    // Returns before *out is touched for an unknown field; for a known one *out is written even
    // when the entry is empty.
    if (!IsSXFInfo(i) && !IsZuCvInfo(i)) return 0;
    const CString entry = GetValue(i, line);
    if (out != nullptr) *out = entry;
    return entry.IsEmpty() ? 0 : 1;
}

CString CZuCvTitleSection::GetValueType(int i) const {
    // A number outside the SXF fields is passed on to the maker's name table without a check.
    return IsSXFInfo(i) ? GetGlobalStrCls()->GetZuCvSxfFigInfoName(i - 100) : GetGlobalStrCls()->GetZuCvFigInfoName(i);
}

int CZuCvTitleSection::GetCount(int i) const {
    return IsSXFInfo(i) || IsZuCvInfo(i) ? CZuCvSxfStringList(GetValue(i)).GetCount() : 0;
}

namespace {

// Applies the change to the slot of the field in a copy of its block and stores the block.
// A missing SXF block is made in its initial state whatever the change gives; a missing
// maker block only when the change succeeds.
template <class Change>
int ChangeField(CZuCvTitleSection& title, int i, Change change) {
    if (CZuCvTitleSectionInfo::IsSXFInfo(i)) {
        SxfCopy sxf = ReadSxf(title);
        const int result = change(AsSxf(sxf.data).Slot(i));
        // In a figure without the block, setting entry 1 of field 104 fails because the initial "
        // " has one entry, yet the blank block is stored. The answer remains that of the change.
        if (result != 0 || !sxf.found) title.SetZuCvExtraData(SxfName(), &sxf.data, sizeof sxf.data);
        return result;
    }
    if (!CZuCvTitleSectionInfo::IsZuCvInfo(i)) return 0;
    auto maker = ReadMaker(title);
    const int result = change(maker->Slot(i));
    // Stores the plain data part with the size used for reading. A refused change leaves the
    // figure as it was.
    if (result != 0) title.SetZuCvExtraData(MakerName(), static_cast<_ZuCv_ExFigInfo*>(maker.get()), sizeof(_ZuCv_ExFigInfo));
    return result;
}

}  // namespace

int CZuCvTitleSection::SetValue(int i, int line, const char* text) {
    // Stores up to the full slot, where SetValue on a value object stops one byte earlier.
    return ChangeField(*this, i, [&](char* slot) { return SetEntry(slot, line, text, kSlot); });
}

int CZuCvTitleSection::AddValue(int i, const char* text) {
    return ChangeField(*this, i, [&](char* slot) { return AddEntry(slot, text); });
}

int CZuCvTitleSection::DeleteValue(int i, int line) {
    // Deleting a missing entry counts as success, so the block is stored again, and a missing
    // maker block is made by it.
    return ChangeField(*this, i, [&](char* slot) { return DeleteEntry(slot, line); });
}

namespace {

// The date fields lie unaligned in the packed block: they are reached by their offsets and
// copied byte by byte.
int SetDate(CZuCvTitleSection& title, std::size_t offset, int value) {
    SxfCopy sxf = ReadSxf(title);
    // Fixed to 32 bits so that the bytes copied have the width of the stored field.
    const std::int32_t stored = value;
    std::memcpy(reinterpret_cast<char*>(&sxf.data) + offset, &stored, sizeof stored);
    // The whole block goes back, so setting one part of the date in a figure without the block
    // also creates the blank fields.
    title.SetZuCvExtraData(SxfName(), &sxf.data, sizeof sxf.data);
    return 1;
}

int GetDate(const CZuCvTitleSection& title, std::size_t offset, int* value) {
    const SxfCopy sxf = ReadSxf(title);
    // Without a block the answer is 0 and *value keeps what it held, although the copy has a date
    // of 0 to offer.
    if (!sxf.found) return 0;
    std::int32_t stored = 0;
    std::memcpy(&stored, reinterpret_cast<const char*>(&sxf.data) + offset, sizeof stored);
    if (value != nullptr) *value = stored;
    return 1;
}

constexpr std::size_t kYear = offsetof(_SXF_TitleSectionInfo_Rap, Year);
constexpr std::size_t kMonth = offsetof(_SXF_TitleSectionInfo_Rap, Month);
constexpr std::size_t kDay = offsetof(_SXF_TitleSectionInfo_Rap, Day);

}  // namespace

int CZuCvTitleSection::SetYearValue(int value) { return SetDate(*this, kYear, value); }
int CZuCvTitleSection::SetMonthValue(int value) { return SetDate(*this, kMonth, value); }
int CZuCvTitleSection::SetDayValue(int value) { return SetDate(*this, kDay, value); }
int CZuCvTitleSection::GetYearValue(int* value) const { return GetDate(*this, kYear, value); }
int CZuCvTitleSection::GetMonthValue(int* value) const {
    return GetDate(*this, kMonth, value);
}
int CZuCvTitleSection::GetDayValue(int* value) const { return GetDate(*this, kDay, value); }

// Both setters replace an entry and give 0 when it does not exist. After InitData the field is "
// $$ ", which has both.
int CZuCvTitleSection::SetZumenBango(const char* text) { return SetValue(kZumenField, 0, text); }
int CZuCvTitleSection::SetZumenSosu(const char* text) { return SetValue(kZumenField, 1, text); }
int CZuCvTitleSection::GetZumenBango(CString* out) const { return GetValue(kZumenField, 0, out); }
int CZuCvTitleSection::GetZumenSosu(CString* out) const { return GetValue(kZumenField, 1, out); }

int CZuCvTitleSection::InitZuCvData() {
    // Starts from the block the figure has, so that what lies outside the 38 fields is kept.
    auto maker = ReadMaker(*this);
    for (int i = 0; i < 38; ++i) Store(maker->Slot(i), " ", kSlot);
    SetZuCvExtraData(MakerName(), static_cast<_ZuCv_ExFigInfo*>(maker.get()), sizeof(_ZuCv_ExFigInfo));
    return 1;
}

void CZuCvTitleSection::InitData() {
    SxfCopy sxf = ReadSxf(*this);
    CZuCvSXFTitleSection& fields = AsSxf(sxf.data);
    for (int i = 100; i <= 108; ++i) Store(fields.Slot(i), " ", kSlot);
    Store(fields.Slot(kZumenField), " $$ ", kSlot);
    // Month and day start at 1 here, while a block made by ReadSxf for a figure without one has 0
    // in the whole date.
    fields.Year = 0;
    fields.Month = 1;
    fields.Day = 1;
    SetZuCvExtraData(SxfName(), &sxf.data, sizeof sxf.data);
    // The maker block is stored on its own, after the SXF block.
    InitZuCvData();
}

int CZuCvTitleSection::InitZuCvTitleSection() {
    InitData();
    return 0;
}

int CZuCvTitleSection::LoadFromTollary() {
    // The title is completed in a value object before the figure gets it. The answer is 0, where
    // the value object's method of the same name gives 1.
    auto info = std::make_unique<CZuCvTitleSectionInfo>();
    info->LoadFromTollary();
    SetTitleSectionInfo(info.get());
    return 0;
}

int CZuCvTitleSection::LoadFromTLElem() {
    auto info = std::make_unique<CZuCvTitleSectionInfo>();
    info->LoadFromTLElem();
    SetTitleSectionInfo(info.get());
    return 0;
}

// The project data is covered as well, since the loading from the file starts with it.
int CZuCvTitleSection::LoadZuCvTitleSection() { return LoadFromTLElem(); }

int CZuCvTitleSection::SaveToTLElem(const _SXF_TitleSectionInfo_Rap* /*sxf*/, const _ZuCv_ExFigInfo* /*maker*/) {
    auto info = std::make_unique<CZuCvTitleSectionInfo>();
    // What is saved is the figure's own title, gathered here, so SaveZuCvTitleSection can pass
    // null for both blocks.
    GetTitleSectionInfo(info.get());
    return info->SaveToTLElem();
}

int CZuCvTitleSection::SaveZuCvTitleSection() { return SaveToTLElem(nullptr, nullptr); }

int CZuCvTitleSection::FindAttribute(const char* name, int* field, int* line) const {
    static const char kPrefix[] = "表題";
    // Names without the prefix are turned away before any field is read. The size less one leaves
    // the terminating zero out of the comparison.
    if (name == nullptr || std::strncmp(name, kPrefix, sizeof kPrefix - 1) != 0) return 0;
    auto found = [&](int i) {
        // The whole entry has to equal the name. *field and *line are set on a match and otherwise
        // left alone.
        const int at = CZuCvSxfStringList(GetValue(i)).FindStr(name);
        if (at < 0) return false;
        if (field != nullptr) *field = i;
        if (line != nullptr) *line = at;
        return true;
    };
    // The maker fields are searched first, so a name found in both blocks is reported from there,
    // at its lowest field number.
    for (int i = 0; i < 38; ++i)
        if (found(i)) return 1;
    for (int i = 100; i <= 108; ++i)
        if (found(i)) return 1;
    return 0;
}

// ---- The date text ----

CString GetZuCvDateStr(int style, int year, int month, int day, int fullWidth, int zeroPad) {
    // One row for each style, the second column with leading zeros: style 3 gives "12/4/5" or
    // "12/04/05" for 12, 4 and 5. Row 1 is empty because that style is formatted by
    // GetWarekiString.
    static const char* const kFormats[5][2] = {{"%d-%d-%d", "%d-%.2d-%.2d"},
                                               {nullptr, nullptr},
                                               {"%d年%d月%d日", "%.2d年%.2d月%.2d日"},
                                               {"%d/%d/%d", "%.2d/%.2d/%.2d"},
                                               {"%d.%d.%d", "%d.%.2d.%.2d"}};
    // Keeps the style inside the table; any other style gives an empty text.
    if (style < 0 || style > 4) return CString();
    CString text;
    if (style == 1) text = GetWarekiString(year, month, day, zeroPad);
    else text.Format(kFormats[style][zeroPad != 0 ? 1 : 0], year, month, day);
    // The widening comes last and works on the finished text, so digits and separators are
    // converted together.
    return fullWidth != 0 ? ConvStr(text, LCMAP_FULLWIDTH) : text;
}
