/*
 * Holds the fixed item lists of the photo ledger forms and the wording for need, kind and edition.
 * Names and maximum lengths lie in separate arrays paired by position, so a caller asks for both
 * with the same table value and uses one index for the two spans. ItemTableOfDtd picks the table
 * from a DTD number; the expressway and Hokkaido tables are never its result and have to be named
 * by the caller. The functions keep no state, and the spans point into constants that last as long
 * as the library is loaded.
 */
#include "desktop/photocheck/ent_catalogue.h"

#include <array>

namespace {

// ---- Photo items ----

constexpr std::array<const char*, 35> kPhotoDtd1 = {
    "シリアル番号",  "写真ファイル名", "メディア番号",  "写真整理フラグ", "写真ファイル情報予備",
    "写真-大分類",   "写真区分",       "工種",          "種別",           "細別",
    "写真タイトル",  "工種区分予備1",  "工種区分予備2", "工種区分予備3",  "参考図1",
    "参考図2",       "参考図3",        "撮影箇所",      "付加情報予備",   "撮影年月日",
    "フィルム番号",  "コマ番号",       "撮影情報予備",  "施工管理値",     "施工管理値予備",
    "状況説明予備",  "請負者説明文",   "発注者説明文",  "写真情報予備1",  "写真情報予備2",
    "写真情報予備3", "写真MIME",       "参考図1-MIME",  "参考図2-MIME",   "参考図3-MIME"};
// Entry i is the length of name i above: index 1, "写真ファイル名", has 80 and index 3, "写真整理フラグ", has 1.
// The array size guards only one side: a value too many does not compile, but a value too few is
// silently filled up with 0.
constexpr std::array<int, 35> kPhotoDtd1Lengths = {
    15,  80, 8, 1, 255, 16,  32,  40,  40,  40,  80,  40,  40,  40,  80,  80,  80, 127,
    255, 8,  8, 8, 255, 255, 255, 255, 255, 255, 255, 255, 255, 127, 127, 127, 127};

// The three numbered reference drawings of the first table are now one group of items without
// numbers, and file names gain a Japanese counterpart. Positions therefore differ from the first
// table, and an index must not be carried over from one to the other.
constexpr std::array<const char*, 26> kPhotoDtd2 = {"シリアル番号",
                                                    "写真ファイル名",
                                                    "写真ファイル日本語名",
                                                    "メディア番号",
                                                    "写真MIME",
                                                    "写真ファイル情報予備",
                                                    "写真-大分類",
                                                    "写真区分",
                                                    "工種",
                                                    "種別",
                                                    "細別",
                                                    "写真タイトル",
                                                    "工種区分予備",
                                                    "参考図ファイル名",
                                                    "参考図ファイル日本語名",
                                                    "参考図タイトル",
                                                    "参考図MIME",
                                                    "付加情報予備",
                                                    "撮影箇所",
                                                    "撮影年月日",
                                                    "撮影情報予備",
                                                    "施工管理値",
                                                    "施工管理値予備",
                                                    "状況説明予備",
                                                    "請負者説明文",
                                                    "写真情報予備"};
// The same item can have another length here: "撮影年月日" is at index 19 in both tables, with 8 in the
// first and 10 in this one.
constexpr std::array<int, 26> kPhotoDtd2Lengths = {7,   12, 254, 8,   127, 254, 16,  32,  40,
                                                   40,  40, 80,  40,  12,  254, 80,  127, 254,
                                                   128, 10, 254, 254, 254, 254, 254, 254};

// Compared with the second table, the two MIME items and five of the reserve items are gone and
// "代表写真" is new at index 17: 26 - 7 + 1 = 20 names.
constexpr std::array<const char*, 20> kPhotoDtd34 = {"シリアル番号",
                                                     "写真ファイル名",
                                                     "写真ファイル日本語名",
                                                     "メディア番号",
                                                     "写真-大分類",
                                                     "写真区分",
                                                     "工種",
                                                     "種別",
                                                     "細別",
                                                     "写真タイトル",
                                                     "工種区分予備",
                                                     "参考図ファイル名",
                                                     "参考図ファイル日本語名",
                                                     "参考図タイトル",
                                                     "付加情報予備",
                                                     "撮影箇所",
                                                     "撮影年月日",
                                                     "代表写真",
                                                     "施工管理値",
                                                     "請負者説明文"};
// The 1 at index 17 belongs to "代表写真". An item inserted among the names needs its length at the
// same place here, or every later item gets its neighbour's limit.
constexpr std::array<int, 20> kPhotoDtd34Lengths = {
    7, 12, 254, 8, 16, 254, 254, 254, 254, 254, 254, 12, 254, 254, 254, 254, 10, 1, 254, 254};

// The previous table with "提出頻度写真" inserted at index 18, which moves "施工管理値" from 18 to 19 and
// "請負者説明文" from 19 to 20.
constexpr std::array<const char*, 21> kPhotoDtd5 = {"シリアル番号",
                                                    "写真ファイル名",
                                                    "写真ファイル日本語名",
                                                    "メディア番号",
                                                    "写真-大分類",
                                                    "写真区分",
                                                    "工種",
                                                    "種別",
                                                    "細別",
                                                    "写真タイトル",
                                                    "工種区分予備",
                                                    "参考図ファイル名",
                                                    "参考図ファイル日本語名",
                                                    "参考図タイトル",
                                                    "付加情報予備",
                                                    "撮影箇所",
                                                    "撮影年月日",
                                                    "代表写真",
                                                    "提出頻度写真",
                                                    "施工管理値",
                                                    "請負者説明文"};
// The two values of 1 stand at index 17 and 18, for "代表写真" and "提出頻度写真".
constexpr std::array<int, 21> kPhotoDtd5Lengths = {
    7, 12, 254, 8, 16, 254, 254, 254, 254, 254, 254, 12, 254, 254, 254, 254, 10, 1, 1, 254, 254};

// There are no Japanese file names here, and the last item is "受注者説明文" where the other tables have
// "請負者説明文", so a search for the usual name finds nothing in this table.
constexpr std::array<const char*, 17> kPhotoExpressway = {"シリアル番号",
                                                          "写真ファイル名",
                                                          "メディア番号",
                                                          "写真-大分類",
                                                          "写真区分",
                                                          "工種",
                                                          "種別",
                                                          "細別",
                                                          "写真タイトル",
                                                          "工種区分予備",
                                                          "参考図ファイル名",
                                                          "参考図タイトル",
                                                          "付加情報予備",
                                                          "撮影箇所",
                                                          "撮影年月日",
                                                          "施工管理値",
                                                          "受注者説明文"};
// Characters, not bytes.
constexpr std::array<int, 17> kPhotoExpresswayLengths = {7,   12, 8,   8,   127, 127, 127, 127, 127,
                                                         127, 12, 127, 127, 127, 10,  127, 127};

// The 21 items of the fifth DTD in the same order, with "監督員説明文" added at the end. Index 0 to 20
// therefore mean the same in both tables, and a change to one of them usually concerns the other.
constexpr std::array<const char*, 22> kPhotoHokkaido = {"シリアル番号",
                                                        "写真ファイル名",
                                                        "写真ファイル日本語名",
                                                        "メディア番号",
                                                        "写真-大分類",
                                                        "写真区分",
                                                        "工種",
                                                        "種別",
                                                        "細別",
                                                        "写真タイトル",
                                                        "工種区分予備",
                                                        "参考図ファイル名",
                                                        "参考図ファイル日本語名",
                                                        "参考図タイトル",
                                                        "付加情報予備",
                                                        "撮影箇所",
                                                        "撮影年月日",
                                                        "代表写真",
                                                        "提出頻度写真",
                                                        "施工管理値",
                                                        "請負者説明文",
                                                        "監督員説明文"};
// The first 21 values equal those of the fifth DTD; the last 254 is for the added item.
constexpr std::array<int, 22> kPhotoHokkaidoLengths = {7,   12,  254, 8,   16,  254, 254, 254,
                                                       254, 254, 254, 12,  254, 254, 254, 254,
                                                       10,  1,   1,   254, 254, 254};

// ---- Basic items ----

constexpr std::array<const char*, 9> kBasicDtd1 = {
    "DTDバージョン",  "写真フォルダ名", "参考図フォルダ名", "媒体情報予備",     "ソフトウェア名",
    "バージョン情報", "メーカ名",       "メーカ連絡先",     "ソフトメーカ用TAG"};
// This is the only basic table that starts with "DTDバージョン", so the folder names are at index 1 and
// 2 here and at 0 and 1 in the others.
constexpr std::array<int, 9> kBasicDtd1Lengths = {127, 127, 127, 127, 127, 127, 127, 255, 127};

// Also nine items, but not the same nine: the DTD version is gone and "適用基準" has come in at index
// 2. As the counts are equal, pairing these names with the first table's lengths would go
// unnoticed by any size check.
constexpr std::array<const char*, 9> kBasicDtd2 = {
    "写真フォルダ名", "参考図フォルダ名", "適用基準",     "媒体情報予備",     "ソフトウェア名",
    "バージョン情報", "メーカ名",         "メーカ連絡先", "ソフトメーカ用TAG"};
constexpr std::array<int, 9> kBasicDtd2Lengths = {127, 127, 128, 128, 128, 127, 128, 254, 128};

// One list of names serves the third to fifth DTD, while the lengths come in two versions.
constexpr std::array<const char*, 4> kBasicDtd345 = {"写真フォルダ名", "参考図フォルダ名",
                                                     "適用要領基準", "ソフトメーカ用TAG"};
constexpr std::array<int, 4> kBasicDtd34Lengths = {127, 127, 60, 254};
// Differs from the array above only in the two folder names, which may have 9 here and 127 there.
constexpr std::array<int, 4> kBasicDtd5Lengths = {9, 9, 60, 254};

// The applied standard is called "適用要領" here, not "適用要領基準" as in the list above, so the two cannot
// be looked up by one name.
constexpr std::array<const char*, 8> kBasicExpressway = {
    "写真フォルダ名", "参考図フォルダ名", "適用要領",     "ソフトウェア名",
    "バージョン情報", "メーカ名",         "メーカ連絡先", "ソフトメーカ用TAG"};
// The folder names have the shortest limit of all the basic tables, 5.
constexpr std::array<int, 8> kBasicExpresswayLengths = {5, 5, 60, 128, 127, 128, 254, 254};

// ---- Construction items ----

constexpr std::array<const char*, 15> kConstructionDtd1 = {
    "発注年度",     "工事番号",   "河川路線名等",  "工事名称",      "工事箇所",
    "工期開始日",   "工期終了日", "発注者-大分類", "発注者-中分類", "発注者-小分類",
    "発注者コード", "請負者名",   "請負者コード",  "発注者備考",    "請負者備考"};
// The start and end dates of the work, at index 5 and 6, have 8 here and 10 in the later table.
constexpr std::array<int, 15> kConstructionDtd1Lengths = {4,  127, 127, 255, 127, 8,   8,  32,
                                                          32, 32,  8,   255, 127, 255, 255};

// "発注者備考" has been dropped, so "請負者備考" moves from index 14 to 13. The third name is now written
// with a hyphen, "河川-路線名等", and no longer equals the first table's spelling.
constexpr std::array<const char*, 14> kConstructionDtd2 = {
    "発注年度",     "工事番号",   "河川-路線名等", "工事名称",      "工事箇所",
    "工期開始日",   "工期終了日", "発注者-大分類", "発注者-中分類", "発注者-小分類",
    "発注者コード", "請負者名",   "請負者コード",  "請負者備考"};
// Differs from the list above only at index 1 and 2, "案件番号" and "路線水系名等". The order has to stay
// the same, because both lists use the one length array below.
constexpr std::array<const char*, 14> kConstructionAgricultural = {
    "発注年度",     "案件番号",   "路線水系名等",  "工事名称",      "工事箇所",
    "工期開始日",   "工期終了日", "発注者-大分類", "発注者-中分類", "発注者-小分類",
    "発注者コード", "請負者名",   "請負者コード",  "請負者備考"};
// Serves both lists above: index 1 has 64 whether it is called "工事番号" or "案件番号".
constexpr std::array<int, 14> kConstructionDtd2Lengths = {4,  64, 128, 254, 128, 10, 10,
                                                          32, 32, 32,  8,   254, 64, 254};

// The span does not own its elements. That is sound for the constant arrays of this namespace, but
// an array local to a function must not be passed if the span is to be returned.
template <class T, std::size_t N>
std::span<const T> Span(const std::array<T, N>& a) {
    return {a.data(), a.size()};
}

}  // namespace

TItemTable ItemTableOfDtd(int DtdVersion) {
    switch (DtdVersion) {
        case 1:
            return TItemTable::Dtd1;
        case 2:
            return TItemTable::Dtd2;
        // The third and fourth DTD have the same items; only their edition texts differ.
        case 3:
        case 4:
            return TItemTable::Dtd34;
        // Any other number, 0 and negative ones included, is treated as the fifth DTD, so the
        // result is always a table with items.
        default:
            return TItemTable::Dtd5;
    }
}

// There is no default case, so a compiler with switch warnings on can point out a table value
// added later. A value outside the list reaches the end and gives an empty span.
std::span<const char* const> PhotoItemNames(TItemTable Table) {
    switch (Table) {
        case TItemTable::Dtd1:
            return Span(kPhotoDtd1);
        case TItemTable::Dtd2:
            return Span(kPhotoDtd2);
        case TItemTable::Dtd34:
            return Span(kPhotoDtd34);
        case TItemTable::Dtd5:
            return Span(kPhotoDtd5);
        case TItemTable::Expressway:
            return Span(kPhotoExpressway);
        case TItemTable::Hokkaido:
            return Span(kPhotoHokkaido);
    }
    return {};
}

// Has to choose the array that belongs to the one chosen by PhotoItemNames for the same value; a
// new table needs a case in both functions.
std::span<const int> PhotoItemLengths(TItemTable Table) {
    switch (Table) {
        case TItemTable::Dtd1:
            return Span(kPhotoDtd1Lengths);
        case TItemTable::Dtd2:
            return Span(kPhotoDtd2Lengths);
        case TItemTable::Dtd34:
            return Span(kPhotoDtd34Lengths);
        case TItemTable::Dtd5:
            return Span(kPhotoDtd5Lengths);
        case TItemTable::Expressway:
            return Span(kPhotoExpresswayLengths);
        case TItemTable::Hokkaido:
            return Span(kPhotoHokkaidoLengths);
    }
    return {};
}

std::span<const char* const> BasicItemNames(TItemTable Table) {
    switch (Table) {
        case TItemTable::Dtd1:
            return Span(kBasicDtd1);
        case TItemTable::Dtd2:
            return Span(kBasicDtd2);
        case TItemTable::Expressway:
            return Span(kBasicExpressway);
        // Takes in Dtd34, Dtd5 and Hokkaido, which share their basic items.
        default:
            return Span(kBasicDtd345);
    }
}

std::span<const int> BasicItemLengths(TItemTable Table) {
    switch (Table) {
        case TItemTable::Dtd1:
            return Span(kBasicDtd1Lengths);
        case TItemTable::Dtd2:
            return Span(kBasicDtd2Lengths);
        // Needs a case of its own although the names are shared, because the folder name limits
        // differ. Hokkaido falls to the default and gets the 9 of the fifth DTD.
        case TItemTable::Dtd34:
            return Span(kBasicDtd34Lengths);
        case TItemTable::Expressway:
            return Span(kBasicExpresswayLengths);
        default:
            return Span(kBasicDtd5Lengths);
    }
}

// The agricultural flag matters only for the second DTD and the expressway table; the first DTD
// ignores it. The tables that reach the default have no construction items, and a loop over the
// empty span does nothing.
std::span<const char* const> ConstructionItemNames(TItemTable Table, bool Agricultural) {
    switch (Table) {
        case TItemTable::Dtd1:
            return Span(kConstructionDtd1);
        case TItemTable::Dtd2:
        case TItemTable::Expressway:
            return Agricultural ? Span(kConstructionAgricultural) : Span(kConstructionDtd2);
        default:
            return {};
    }
}

// Needs no agricultural flag, since both name lists share one length array. It is empty for the
// same tables as the names, so the two spans have equal sizes for every table value.
std::span<const int> ConstructionItemLengths(TItemTable Table) {
    switch (Table) {
        case TItemTable::Dtd1:
            return Span(kConstructionDtd1Lengths);
        case TItemTable::Dtd2:
        case TItemTable::Expressway:
            return Span(kConstructionDtd2Lengths);
        default:
            return {};
    }
}

// The texts begin with a space so that they can be put directly behind an item's name. A number
// outside 1 to 4 gives an empty text, and appending that changes nothing.
std::string NeedText(int Need) {
    switch (Need) {
        case 1:
            return " ◎ （必須記入）";
        case 2:
            return " ○ （条件付き必須記入）";
        case 3:
            return " △ （任意記入）";
        case 4:
            return " × （記入不要）";
        default:
            return {};
    }
}

std::string KindText(int Kind, int DtdVersion) {
    // The first DTD words kinds 4 to 6 differently and has no text for 7 and 8. For example, kind
    // 4 gives "全角文字（ただし英数字は半角のみ）" with version 1 and "全角文字・半角英数字" with version 5.
    if (DtdVersion == 1) {
        switch (Kind) {
            case 4:
                return "全角文字（ただし英数字は半角のみ）";
            case 5:
                return "全角文字（ただし英数字は半角大文字のみ）";
            case 6:
                return "全角文字（ただし英数字は含まない）";
            case 7:
            case 8:
                return {};
            default:
                // Leaves only the inner switch, so kinds 1 to 3 of the first DTD go on to the
                // common texts below. Unknown kinds take the same way and end with an empty text.
                break;
        }
    }
    switch (Kind) {
        case 1:
            return "半角英数字";
        case 2:
            return "半角英数大文字";
        case 3:
            return "半角数字";
        case 4:
            return "全角文字・半角英数字";
        case 5:
            return "全角文字・半角英数大文字";
        case 6:
            return "全角文字";
        case 7:
            return "半角数字・ - (HYPHEN-MINUS)";
        case 8:
            return "半角英大文字";
        default:
            return {};
    }
}

// An unknown version gives an empty text here, whereas ItemTableOfDtd falls back to the fifth DTD:
// version 6 has the items of the fifth but no edition text.
std::string EditionText(int DtdVersion) {
    switch (DtdVersion) {
        case 1:
            return "[平成11年8月版]";
        case 2:
            return "[平成14年7月版]";
        case 3:
            return "[平成16年6月版]";
        case 4:
            return "[平成18年1月版]";
        case 5:
            return "[平成20年5月版]";
        default:
            return {};
    }
}
