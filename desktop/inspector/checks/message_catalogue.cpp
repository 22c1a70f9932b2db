/*
 * Turns the number of a check's finding into its Japanese message and its level. GetMessageText
 * first looks in a table of fixed sentences, then in a switch whose cases fill patterns or pick a
 * wording by edition, field name and folder. The helpers read a TMessageContext whose pointers may
 * mostly be null, and fall back to empty text, so a message can have gaps. The book is the
 * exception: without it GetMessageText returns nothing, and the helpers it calls dereference it
 * unchecked. GetMessageLevel is independent of the text and works without a book.
 */
#include "desktop/inspector/checks/message_catalogue.h"

#include <cstdio>
#include <initializer_list>
#include <map>

#include "desktop/common/base/kstring.h"
#include "desktop/inspector/checks/check_utils.h"
#include "desktop/inspector/checks/coordinate_values.h"
#include "desktop/inspector/checks/corins_utils_library.h"
#include "desktop/inspector/checks/work_type_rules.h"
#include "desktop/inspector/model/edition/pov_book.h"
#include "desktop/inspector/model/management_info.h"
#include "desktop/inspector/model/masters/ksh_numbers.h"
#include "desktop/inspector/model/pov_folders.h"
#include "desktop/inspector/model/program_utils.h"

namespace {

// Sentences that depend on nothing but the code. GetMessageText consults this table before its
// switch, so a code entered here hides a case of the same number there. The texts do not pass
// through Format, so a "%s" in one would be shown as it stands. Codes 30 and 66 share a wording
// but differ in GetMessageLevel, so they are not interchangeable.
const std::map<int, const char*>& FixedTexts() {
    // Built on the first call and kept for the life of the program, which keeps the iterator and
    // the text pointers used by GetMessageText valid.
    static const std::map<int, const char*> texts = {
        {0, "必須記入項目が入力されていません。"},
        {1,
         "分かる場合は、「測点」「距離標」「境界座標緯度・経度」の何れかを入力しなければなりません"
         "｡"},
        {2, "「境界座標緯度・経度」または、「境界平面直角座標」を入力しなければなりません｡"},
        {4, "オリジナルファイルのファイル名が重複しています｡"},
        {5, "シリアル番号が重複しています｡"},
        {6, "シリアル番号の先頭に\"0\"が入力されています｡"},
        {7, "データ表現の異なる文字が入力されています。"},
        {8, "完成図面のオリジナルファイルが登録されていません｡"},
        {9, "日付の入力に誤りがあります。例：2003-12-01"},
        {13, "XML に記述されているオリジナルファイル名が見つかりません。"},
        {14,
         "正負1桁 整数値6桁以下 小数点1桁 小数点以下最大3桁 の形式で入力しなければなりません。"},
        {16, "新規レイヤ (略語) が重複しています。"},
        {23, "( - 符号1桁) 度：3桁 分：2桁 秒：2桁 の形式で入力しなければなりません。"},
        {28, "東側境界座標に西側境界座標より小さな値が記入されています。"},
        {29, "北側境界座標に南側境界座標より小さな値が記入されています。"},
        {30, "「工期開始日」より前の日付が記入されています。"},
        {31, "正の整数で記入しなければなりません。 (「-」（マイナス）「.」（小数点）での記入不可)"},
        {33, "関連付けされている資料が見つかりません。"},
        {34, "サブフォルダ名が命名規則に従っていません。（ORG001等）"},
        {35, "オリジナルファイル名が命名規則に従っていません。"},
        {37, "INDEX_C.XML に記入されていないフォルダ名です。"},
        {38, "サブフォルダ名が重複しています。"},
        {42, "共通情報の「対象工種-数値」に記入されていない数値です。"},
        {43, "基準(案)で定義されている対象工種の「図面種類-略語」と重複しています。"},
        {47, "データチェックに使用するCORINSのバージョンと異なります。"},
        {50, "SXFファイル (P21, SFC) 形式の場合、P21形式は利用できません。"},
        {51, "SFCファイルが格納されていません。"},
        {52, "集約ファイルは PDFファイル でなければなりません。"},
        {53, "集約ファイルとして設定されているファイルがありません。"},
        {54,
         "高知県の電気通信設備工事において、FACILITY(設備図書)"
         "フォルダは使用しないこととなっています。"},
        {56,
         "「位置図」「平面図」「一般図」は、「基準点情報座標緯度・経度」を入力しなければなりません"
         "｡"},
        {57, "企業ＩＤを記入してください。企業ＩＤが無い場合は「0」を記入してください。"},
        {60,
         "基準(案)で定義されていない対象工種の場合は「追加図面種類-"
         "略語」を入力しなければなりません。"},
        {61, "建設業許可番号を記入してください。"},
        {64, "空欄でなければなりません。"},
        {65, "「工期開始日」～「工期終了日」外の日付が記入されています。"},
        {66, "「工期開始日」より前の日付が記入されています。"},
        {67, "「工期終了日」より後の日付が記入されています。"},
        {68,
         "工事写真帳のオリジナルファイル名は「ALBUM001.PDF」～「ALBUMnnn."
         "PDF」でなければなりません。"},
        {70, "SXFのバージョンが正しく記入されていないため、チェックを行いませんでした。"},
        {71, "「0」または「1」でなければなりません。"},
        {72, "「0」から「9」でなければなりません。"},
        {73, "ラスタファイル名が重複しています。"},
        {74, "SAFﾌｧｲﾙ名が重複しています。"},
        {75, "ラスタファイル数とラスタファイル名の数があっていません。"},
        {76, "SXFのバージョンが「2.0」の場合、「0」を記入しなければなりません。"},
        {77,
         "SAFファイル名（拡張子を除く）は図面ファイル名と一致していなければなりません。もしくはSAF"
         "ファイルでなければなりません。"},
        {78, "XMLに記入されているSAFファイルが見つかりません。"},
        {79, "ラスタファイル名が命名規則に従っていません。"},
        {80, "記入されているSXFのバージョンでは認められていないファイル形式です。"},
        {81, "XMLに記入されているラスタファイルが見つかりません。"},
        {86, "工事実績システム登録番号が「0」の場合、未記入とされている項目です。"},
        {90,
         "記入されている内容は［電子納品住所コード表］にありません。アシスタントをご確認ください"
         "。"},
        {91, "「P2Z」「SFZ」ファイルの場合、「0」を記入しなければなりません。"},
        {92, "「P2Z」「SFZ」ファイルの場合、「0」を記入しなければなりません。"},
        {93, "「0」から「35」でなければなりません。"},
        {94, "オリジナルファイル名は「nnnn_mmm.ZIP」でなければなりません。"},
        {95, "BIMCIMフォルダにDOCUMENTフォルダが存在しません。"},
        {96, "DOCUMENTフォルダにCHECK.PDFファイルが存在しません。"},
        {97, "DOCUMENTフォルダにPRICON.XLS(XLSX)ファイルが存在しません。"},
        {100, "BIMCIMのサブフォルダ（DOCUMENTフォルダ除く）に成果ファイルが存在しません。"},
        {105,
         "施設情報 "
         "に含まれる情報を入力する場合は、「施設情報緯度・経度」または、「施設情報平面直角座標」を"
         "入力しなければなりません｡"},
        {106,
         "その他資料サブフォルダ（ORG003）以外のサブフォルダのファイル名は半角英数大文字13文字以内"
         "にしなければなりません。"},
        {107, "境界座標の領域の範囲外になっています。"},
        {108, "PRE-PIC.JPGファイルが存在しません。"},
        {109, "POST-PIC.JPGファイルが存在しません。"},
        {110, "図面データのファイル形式として、SXF(SFZ)及びSXF(P2Z)の使用はできません。"},
        {112, "工事管理項目の施設名称に存在しません。"},
        {113,
         "施設情報 "
         "に含まれる情報を入力する場合は、「施設情報平面直角座標」を入力しなければなりません｡"},
        {114, "DOCUMENTフォルダにBIMCIMPLA00_mm.PDFファイルが存在しません。"},
        {115, "DOCUMENTフォルダにBIMCIMREP_mm.PDFファイルが存在しません。"},
        {116, "ICONに成果ファイルが存在しません。"},
        {117, "ICONフォルダの中にサブフォルダが存在しません。"},
        {118, "ICONフォルダのサブフォルダの中にファイルが存在しません。"},
        {119, "フォルダの中に成果ファイルが存在しません。"},
        {120,
         "「施設情報平面直角座標X座標」または「施設情報平面直角座標Y座標」が境界座標の範囲外になっ"
         "ています。"},
        {121, "記入された住所が「住所コード」に該当しません。"},
        {122, "境界座標情報が「住所コード」の都道府県市区町村の領域の範囲外になっています。"},
    };
    return texts;
}

// printf-style %s / %d replacement, one argument after another.
std::string Format(std::string_view Pattern, std::initializer_list<std::string> Arguments) {
    // Arguments are already strings, so %s and %d behave alike and flags or widths such as "%03d"
    // are not understood. Inserted text is not scanned again: a "%s" inside a field's value stays
    // literal.
    std::string text;
    auto argument = Arguments.begin();
    for (std::size_t i = 0; i < Pattern.size(); ++i) {
        if (Pattern[i] == '%' && i + 1 < Pattern.size() &&
            (Pattern[i + 1] == 's' || Pattern[i + 1] == 'd')) {
            // A placeholder without an argument vanishes, and surplus arguments are ignored. "%s /
            // %s" with the single argument "A" gives "A / ".
            if (argument != Arguments.end()) text += *argument++;
            ++i;
        } else {
            // Any other percent sign is copied, so "%%" remains two characters, unlike in printf.
            text += Pattern[i];
        }
    }
    return text;
}

bool IsOneOf(const std::string& Text, std::initializer_list<const char*> Values) {
    for (const char* value : Values)
        if (Text == value) return true;
    return false;
}

const TPovField* NodeField(const TMessageContext& C) {
    // Null both for a missing node and for a node that is not a TPovField; callers have to allow
    // for either.
    return dynamic_cast<const TPovField*>(C.Node);
}

std::string NodeName(const TMessageContext& C) {
    return C.Node ? C.Node->GetName() : std::string();
}

std::string ParentName(const TMessageContext& C) {
    return C.Node && C.Node->GetParent() ? C.Node->GetParent()->GetName() : std::string();
}

const vcl::TStrings& NodeFixedItems(const TMessageContext& C) {
    // A shared empty list, so that a reference can be returned when the field or its attribute is
    // missing.
    static const vcl::TStringList none;
    const TPovField* field = NodeField(C);
    return field && field->Attribute ? field->Attribute->FixedItems : none;
}

bool FixedItemsContain(const vcl::TStrings& Items, const std::string& Value) {
    for (int i = 0; i < Items.GetCount(); ++i)
        if (Items.Get(i) == Value) return true;
    return false;
}

std::string RangeText(const TMessageContext& C, int Selector) {
    std::string text;
    // Without a deliverable or its number table the range is empty. WorkTypeNotAllowedText relies
    // on an empty range to choose another sentence.
    if (C.Deliverable && C.Deliverable->KshNumbers)
        C.Deliverable->KshNumbers->GetRangeText(Selector, text);
    return text;
}

// The check length as characters: halved for double-byte data types unless the field
// counts characters already.
int CharacterLimit(const TMessageContext& C) {
    // The limit belongs to the field that was checked, which the context holds separately from the
    // node used for names.
    const TPovField* field = C.CheckedField;
    int limit = static_cast<int>(C.CheckLength);
    if (field && field->Attribute) {
        const int type = field->Attribute->DataType;
        // The division drops a remainder: a length of 25 is reported as 12 characters.
        if ((type == 4 || type == 5 || type == 6 || type >= 11) && !field->Attribute->MultiByte)
            limit /= 2;
    }
    return limit;
}

std::string WoodUseFile(const TPovBook& B) {
    // The name has no extension; Org001Text appends ".XLS" to it.
    return B.IsSeries040Rev6To8() ? "MOKU_002" : "MOKU_001";
}

const char* kAllWorks =
    "（すべての工事で提出します。木材・木製型枠・木製看板等を使用しない場合も未使用の内容を入力して"
    "ください。）";
const char* kUnlessNotSubmitted =
    "（但し、木材利用実績調査データを提出しない場合は問題ありません。）";

std::string LengthText(const TMessageContext& C) {
    const TPovBook& B = *C.Book;
    const std::string item = C.Record ? C.Record->ItemName : std::string();
    // Only the construction number has wordings of its own; any other item gets the general limit,
    // converted to characters.
    if (item != "工事番号")
        return Format("記入内容が%d文字を超えています。", {std::to_string(CharacterLimit(C))});
    if ((B.IsSeries110() && B.IsIdKind4Or7()) || B.IsSeries110Rev2Up())
        return "19文字で記入するか「0」を記入しなければなりません。";
    // Outside series 790 a single edition group has a text for the construction number. The others
    // return an empty string, so the caller gets no message for them.
    if (!B.IsSeries790()) {
        if (B.IsSeries120Sub01Rev4Up())
            return "12文字で記入するか工事番号がない場合は「0」を入力しなければいけません。";
        return {};
    }
    if (!B.IsSeries790Rev2Up() || B.IsSeries790Rev2UpKind1Or3Sub00())
        return "12文字で記入するか「0」(企業局の場合)を記入しなければなりません。";
    // Uses the check length unconverted, unlike the general sentence above, which goes through
    // CharacterLimit.
    return Format("%d文字で記入しなければなりません。", {std::to_string(C.CheckLength)});
}

std::string CodeTableText(const TMessageContext& C) {
    const TPovBook& B = *C.Book;
    const std::string n = NodeName(C);
    // Coordinate zones are settled before any table of codes, so no later edition rule sees these
    // two names.
    if (n == "基準点情報平面直角座標系番号" || n == "平面直角座標系") {
        if (B.IsSeries120Sub01Rev4Up() || B.IsSeries660Rev4Up())
            return "「15」「16」「17」の何れかを入力しなければいけません。";
        if (B.IsSeries170Rev6Up())
            return "「01」から「19」もしくは、「99」で入力しなければなりません。";
        std::string text = "「01」から「19」で";
        // The wording follows the values the attribute accepts: when its list holds "1", the
        // one-digit form is put in front of "「01」から「19」で".
        if (FixedItemsContain(NodeFixedItems(C), "1")) text = "「1」から「19」もしくは、" + text;
        return text + "入力しなければなりません。";
    }
    if (n == "施設情報平面直角座標系番号") {
        if (B.IsSeries170Rev8())
            return "「01」から「19」もしくは、「99」で入力しなければなりません。";
        return "「1」から「19」もしくは、「01」から「19」で入力しなければなりません。";
    }
    // From here on each condition pairs an edition with field names, and the first match wins.
    // Where the edition fits but the name does not, control runs on to the general sentence at the
    // end.
    if (B.IsSeries040Rev2Up() && IsOneOf(n, {"発注者-中分類", "発注者-小分類"})) {
        if (B.IsSeries040Rev8Up())
            return "高知県電子納品運用ガイドラインに記載されていない内容が記述されています。";
        return "高知県電子納品運用ガイドライン(案)に記載されていない内容が記述されています。";
    }
    if (B.IsSeries180Rev2() && IsOneOf(n, {"発注者-小分類", "発注者コード"}))
        return "神奈川県電子納品運用ガイドライン(案)に記載されていない内容が記述されています。";
    if (B.IsSeries180Rev4() && n == "発注者コード")
        return "電子納品運用ガイドライン＜工事編＞【土木工事版】に記載されていない内容が記述されて"
               "います。アシスタントを確認の上、発注者-"
               "小分類名に対応した発注者コードを記入してください。";
    if (B.IsSeries660Rev4Up() && IsOneOf(n, {"発注者-小分類", "発注者コード", "住所コード"}))
        return "那覇市「電子納品に関する手引き(案)"
               "」に記載されていない内容が記述されています。アシスタントをご確認ください。";
    if (B.IsSeries790() && IsOneOf(n, {"発注者-中分類", "発注者-小分類"}))
        return "群馬県電子納品運用ガイドライン【資料編】に記載されていない内容が記述されています。"
               "アシスタントをご確認ください。";
    // Depends on the CORINS version selected for the program, not on the version held in the
    // context.
    if (B.IsSeries780() && n == "工事実績システムバージョン番号" &&
        (IsCorinsVersion2008() || IsCorinsVersion2803() || IsCorinsVersion202103()))
        return "「6.0」を入力しなければなりません。";
    if ((B.IsSeries090Rev6() || B.IsSeries010Rev5()) && n == "工事業種")
        return "CORINSの「本件登録工事の入札参加資格区分」に無い内容が記述されています。";
    if (B.IsIdKind4Or7() && B.HasNoSeries() && n == "発注者コード")
        return "「発注者機関コード及び発注者コード表」に記載されていない内容が記述されています。ア"
               "シスタントをご確認ください。";
    if (B.IsSeries420Rev7Up()) {
        if (n == "住所コード")
            return "徳島県の住所コードにない内容が記載されています。アシスタントをご確認ください。";
        if (n == "発注者コード")
            return "徳島県の発注機関コードにない内容が記載されています。アシスタントをご確認くださ"
                   "い。";
    }
    if (B.IsSeries030Sub02Or03()) {
        if (n == "住所コード")
            return "「熊本市住所コード表」に記載されていない内容が記述されています。アシスタントを"
                   "ご確認ください。";
        if (IsOneOf(n, {"発注者-小分類", "発注者コード"}))
            return "「熊本市 "
                   "発注機関所属コード表」に記載されていない内容が記述されています。アシスタントを"
                   "ご確認ください。";
    }
    if (B.IsSeries190Rev5() && n == "住所コード")
        return "LASDEC住所コード表（LASDEC地方公共団体コード6桁の上5桁）を記入する必要があります。"
               "アシスタントをご確認ください。";
    if (B.IsIdKind2Or6() && n == "対象水系路線名")
        return "「港湾・海岸・空港コード一覧表」に記載されていない内容が記述されています。アシスタ"
               "ントをご確認ください。";
    // The general case lists the attribute's permitted values. A node without an attribute
    // contributes an empty list.
    return JoinAsChoices(NodeFixedItems(C)) + "入力しなければなりません。";
}

std::string WorkTypeNotAllowedText(const TMessageContext& C) {
    const TPovBook& B = *C.Book;
    const std::string item = C.Record ? C.Record->ItemName : std::string();
    // Selector 0 supplies the numbers for the ordinary work type; selector 2, used below and for
    // code 44, those for the additional one.
    if (item == "対象工種-数値")
        return "「対象工種-数値」は" + RangeText(C, 0) + "の数字でなければいけません。";
    if (B.IsSeries210Rev5())
        return "「追加対象工種-数値」は使用できません。追加対象工種の場合は、「対象工種-"
               "数値」に「099」を入力してください。";
    const std::string additional = RangeText(C, 2);
    if (!additional.empty())
        return "「" + item + "」は" + additional + "の数字でなければいけません。";
    // Reached when there is no range to quote for the additional numbers.
    return Format("「%s」は使用できません。", {item});
}

// Serves two codes: 49 with Folder true, when the subfolder itself is missing, and 48 with Folder
// false, when the expected file in it is missing. What ORG001 has to contain depends on the
// edition: a photo album, the wood-use survey or an LZH data file.
std::string Org001Text(const TMessageContext& C, bool Folder) {
    const TPovBook& B = *C.Book;
    const std::string woodFile = "木材利用実績調査データファイル 「" + WoodUseFile(B) + ".XLS」 ";
    if (Folder) {
        if (B.IsSeries090Rev4To5())
            return "工事写真帳を納品する場合は、その他資料にサブフォルダ（ORG001）が必要です。ただ"
                   "し、工事写真帳を納品しない場合は作成する必要はありません。";
        if (B.IsSeries040Rev9Up())
            return "木材利用実績調査データを格納するためのその他サブフォルダ (ORG001) "
                   "がありません。";
        return "CREDASデータを格納するためのその他サブフォルダ (ORG001) がありません。";
    }
    const std::string input = C.Record ? C.Record->InputText : std::string();
    // For a subfolder other than ORG001 the missing file is the wood-use survey. The added remark
    // says either that all works submit it or that its absence may be acceptable.
    if (input != "ORG001")
        return Format("書類の先頭に%sがありません。", {woodFile}) +
               (B.IsSeries040Rev6Up() ? kAllWorks : kUnlessNotSubmitted);
    if (B.IsSeries090Rev4To5())
        return "工事写真帳を納品する場合は、工事写真帳（拡張子PDF）を登録しなければなりません。ただ"
               "し、工事写真帳を納品しない場合は登録する必要はありません。";
    // These editions keep the survey in ORG001 itself, so the same file is named here with the
    // remark for all works.
    if (B.IsSeries040Rev9Up())
        return Format("書類の先頭に%sがありません。", {woodFile}) + kAllWorks;
    return Format("書類の先頭に%sがありません。", {"CREDASデータファイル（拡張子LZH）"});
}

std::string PhotoDtdText(const TPovBook& B) {
    vcl::TStringList names;
    B.GetPhotoDtdNames(names);
    std::string text =
        "INDEX_C.XMLとPHOTO.XMLのバージョンの整合がとれておりません。写真フォルダのDTDファイル名は";
    // Each name is set between spaces, with a connective from the second on: A and B give " A 、または
    // B " before the closing words.
    for (int i = 0; i < names.GetCount(); ++i)
        text += (i == 0 ? " " : "、または ") + names.Strings(i) + " ";
    return text + "でなければなりません。";
}

std::string LeadingCodeText(const TMessageContext& C) {
    const TPovBook& B = *C.Book;
    if (B.IsSeries210Rev4())
        return "先頭の5文字は、愛媛県の「執行機関番号」を入力しなければなりません。愛媛県 "
               "電子納品要領 に記載されている「執行機関番号」を確認してください。";
    if (B.IsSeries200Rev2Up())
        return "先頭の2文字は、兵庫県の「事務所コード」を入力しなければなりません。アシスタントを確"
               "認してください。";
    // The general prefecture wording is withheld from one edition group, which falls through to
    // the attribute's own list of choices.
    if (NodeName(C) == "住所コード" && B.IsCategory4To7() && !B.IsSeries120Sub01Rev4Up())
        return "先頭の2文字は、「都道府県コード」(01～47)または「海外コード」(50)"
               "を入力しなければなりません。";
    return Format("先頭は%s記入しなければなりません。", {JoinAsChoices(NodeFixedItems(C))});
}

std::string ZoneBound(double Value) {
    char text[64];
    // Fifteen significant digits without padding zeros: -10 prints as "-10" and 0.5 as "0.5". The
    // buffer is ample for this format.
    std::snprintf(text, sizeof text, "%.15g", Value);
    return text;
}

// The DTD or index XML file name of the document property of the finding's folder.
std::string FolderDocumentProperty(const TMessageContext& C, bool Dtd) {
    // Climbs from the finding's entity to the nearest folder that has a document property; folders
    // without one are passed over. If none is found the name stays empty, and codes 36 and 45 show
    // a gap in its place.
    for (const TCustomEntity* entity = C.Entity; entity != nullptr; entity = entity->GetParent()) {
        const auto* folder = dynamic_cast<const TPovFolder*>(entity);
        if (folder && folder->FolderProperty && folder->FolderProperty->Property)
            return Dtd ? folder->FolderProperty->Property->DTDName
                       : folder->FolderProperty->Property->XMLName;
    }
    return {};
}

}  // namespace

std::string CorinsVersionName(int Version) {
    // The stored value is normalised first, so the comparisons below are made with version numbers
    // and not with the raw argument.
    const int version = CorinsVersionNumber(Version);
    if (version == 202103) return "コリンズ[ 国土交通省 令和3年3月 公開版 ]";
    if (version == 2803) return "コリンズ[ 国土交通省 平成28年3月～令和2年3月 公開版 ]";
    if (version == 2008) return "コリンズ・テクリス システム";
    return Format("CORINS Ver%d", {std::to_string(version)});
}

std::string FormatDmsAngle(const std::string& Text) {
    std::string d, m, s;
    SplitDmsText(Text, d, m, s);
    // Converting each part to a number drops its leading zeros: parts worth 35, 30 and 0 give
    // 35°30′0″. A range limit in message 27 is therefore not shown in the form it is stored.
    return std::to_string(ParseLeadingInt(d)) + "°" + std::to_string(ParseLeadingInt(m)) + "′" +
           std::to_string(ParseLeadingInt(s)) + "″";
}

std::string GetMessageText(int Code, const TMessageContext& C) {
    // Comes before the table lookup, so even a fixed sentence needs a book.
    if (C.Book == nullptr) return {};
    const TPovBook& B = *C.Book;
    const auto fixed = FixedTexts().find(Code);
    if (fixed != FixedTexts().end()) return fixed->second;
    const std::string item = C.Record ? C.Record->ItemName : std::string();
    switch (Code) {
        case 3:
            // Drawing standard type 1 is not asked for the datum, so the opening words are left
            // out for it.
            return std::string(B.IsCadStandardType1() ? "" : "「測地系」および") +
                   "「基準点情報座標緯度・経度」または、「基準点情報平面直角座標」を入力しなければ"
                   "なりません｡";
        case 10:
            // Converted to characters in the same way as the general text of code 11.
            return Format("%d文字で記入しなければなりません。",
                          {std::to_string(CharacterLimit(C))});
        case 11:
            return LengthText(C);
        case 12:
            return CodeTableText(C);
        case 15:
            return Format("集約した %s が見つかりません。",
                          {B.GetCredasFileText(static_cast<std::uint8_t>(C.EntityKind))});
        case 17:
            return Format(
                "%s に含まれる情報を入力する場合は、全ての情報を入力しなければなりません。",
                {ParentName(C)});
        case 18:
            if (B.IsSeries010Rev4Up() || B.IsSeries170Rev3To5())
                return "入力したレイヤ名が基準と異なっています。ただし、ガイドライン等で定められた"
                       "レイヤ名であれば問題ありません。";
            return "入力したレイヤ名が基準と異なっています。";
        case 19:
            // The cases match IsBankCodeSet: series 320 does not look at the distance posts and
            // series 210 revision 2 does not look at the river code, so each sentence names just
            // what triggered the finding. A change to one belongs in the other.
            if (B.IsSeries320())
                return "対象河川コードを入力する場合は、左右岸上下線コードを入力しなければなりませ"
                       "ん。";
            if (B.IsSeries210Rev2())
                return "距離標情報を入力する場合は、左右岸上下線コードを入力しなければなりません。";
            return "対象河川コード・距離標情報を入力する場合は、左右岸上下線コードを入力しなければ"
                   "なりません。";
        case 24:
            return Format("選択された要領(案)の適用要領基準は「%s」にしなければなりません。",
                          {B.ConstStr});
        case 25:
            return Format("選択された要領(案)の適用要領基準は「%s」にしなければなりません。",
                          {B.DrawStr});
        case 26: {
            const TElementAttribute* attribute =
                GetAttributeManager().GetAttributeByName(2, "対象工種-数値");
            // Without values there is no first or last one to quote, and the last index would be
            // -1.
            if (attribute == nullptr || attribute->FixedItems.GetCount() == 0) return {};
            const vcl::TStrings& items = attribute->FixedItems;
            // Quotes the first and last entries as the limits, so the message is right only if the
            // attribute's list is in ascending order.
            return Format(
                "選択された要領(案)では「%s」から「%"
                "s」までの数値の工種を選択しなければなりません。",
                {items.Get(0), items.Get(items.GetCount() - 1)});
        }
        case 27: {
            // An area in the context replaces the edition's own range. GetMessageLevel makes the
            // same choice, so text and level describe one area.
            const TLatitudeLongitudeRange& area = C.Area ? *C.Area : B.LatitudeLongitudeRange;
            return Format(
                "経度緯度情報が%sの領域の範囲外になっています。（東経：%s～ %s　北緯：%s～ %s）",
                {area.RangeName, FormatDmsAngle(area.WestLongitude),
                 FormatDmsAngle(area.EastLongitude), FormatDmsAngle(area.SouthLatitude),
                 FormatDmsAngle(area.NorthLatitude)});
        }
        case 36:
            return Format("DTDファイル名が %s ではありません。", {FolderDocumentProperty(C, true)});
        case 39:
            return WorkTypeNotAllowedText(C);
        case 40:
            return Format("共通情報の「%s」が重複しています。", {item});
        case 44:
            return Format(
                "「対象工種-数値」に%sの記入がある場合には「追加対象工種-数値」及び「追加対象工種-"
                "概要」を入力しなければなりません。",
                {RangeText(C, 2)});
        case 45:
            return Format("%s に記入されていないフォルダ名です。",
                          {FolderDocumentProperty(C, false)});
        case 46:
            return Format("記入されている内容は %s の[%s]にありません。",
                          {CorinsVersionName(C.CorinsVersion), NodeName(C)});
        case 48:
            return Org001Text(C, false);
        case 49:
            return Org001Text(C, true);
        case 55:
            return PhotoDtdText(B);
        case 58:
        case 59: {
            std::string number, kind;
            // Both codes share this lookup; 58 quotes the work type number and the drawing kind,
            // 59 the kind alone.
            GetDrawingFileInfo(NodeField(C), number, kind);
            if (Code == 58)
                return Format(
                    "基準(案)の工種数値「%s」に定義されていない図面種類「%"
                    "s」が使用されています。使用する場合、「追加図面種類」として使用する必要があり"
                    "ます。",
                    {number, kind});
            return Format("基準(案)に定義されていない図面種類「%s」が使用されています。", {kind});
        }
        case 62:
            return std::string(
                       "木材利用実績調査データを格納するためのその他サブフォルダ (ORG002) "
                       "がありません。") +
                   (B.IsSeries040Rev6Up() ? kAllWorks : kUnlessNotSubmitted);
        case 63:
            return LeadingCodeText(C);
        case 82:
            // The sentence names the other date: a finding on 受理日付 says it lies before 発行日付, and
            // any other item is compared with 受理日付.
            return Format("「%s」より前の日付が記入されています。",
                          {item == "受理日付" ? "発行日付" : "受理日付"});
        case 83:
            return Format(
                "打合せ簿管理情報の管理区分が「%s」の場合、工種区分の「%"
                "s」を入力しなければいけません。",
                {InfoValue(C.CurrentInfo, "管理区分"), item});
        case 84: {
            const TPovField* field = NodeField(C);
            vcl::TStringList values;
            // The permitted values depend on the edition and the field. For a node that is not a
            // TPovField the list stays empty and the sentence names no choices.
            if (field) GetMeetingValueList(B, *field, values);
            const TCategory* group = C.Node ? GroupOf(*C.Node) : nullptr;
            return Format("工事帳票種類が「%s」の場合、%sには%s入力しなければいけません。",
                          {InfoValue(group, "工事帳票種類"), NodeName(C), JoinAsChoices(values)});
        }
        case 85:
            return Format("図面データのファイル形式として %s を利用するように規定されています。",
                          {B.DrawingFileFormatInfo.GetFormatNames()});
        case 87:
            // The words are constant but go through Format in the order folder, document,
            // destination.
            return Format("%sに書類が格納されています。%sは%sに格納してください。",
                          {"「施工計画書(PLAN)」", "施工計画書", "資料フォルダ"});
        case 88: {
            const TPovField* field = NodeField(C);
            double from = 0, to = 0;
            // Both bounds are reset on failure, so a half-written range is never shown; the
            // message then reads "0" to "0".
            if (field == nullptr || !GetZoneRange(*field, from, to)) from = to = 0;
            const TCategory* group = C.Node ? GroupOf(*C.Node) : nullptr;
            return Format(
                "基準点情報平面直角座標系番号が「%s」の場合、%sの範囲は「%s」以上「%s」以下です。",
                {InfoValue(group, "基準点情報平面直角座標系番号"), NodeName(C), ZoneBound(from),
                 ZoneBound(to)});
        }
        case 89: {
            const TCategory* group = C.Node ? GroupOf(*C.Node) : nullptr;
            // The number is read from the field's own group and then looked up in the deliverable,
            // which yields the outline the field ought to have. Without a deliverable the outline
            // is shown empty.
            const std::string number = InfoValue(group, "追加対象工種-数値");
            return Format(
                "追加対象工種-数値が「%s」の場合、追加対象工種-概要は「%s」です。",
                {number, C.Deliverable ? GetRegisterWorkTypeOutline(*C.Deliverable, number)
                                       : std::string()});
        }
        case 103:
            // Any other field or edition has no text for this code and gets an empty string.
            if (NodeName(C) == "図面ファイル名" && B.IsSeries120Sub01Rev4Up())
                return "対象工種が「401：道路台帳」「410：河川台帳」「420：下水道管渠台帳」の場合、"
                       "ライフサイクルは「M-維持管理」でなければいけません。";
            return {};
        case 104:
            // Only series 040 revision 8 names ORG002 here; every other edition gets ORG001.
            return Format(
                "%s のその他サブフォルダ日本語名は「木材利用実績調査」 と記入してください。",
                {B.IsSeries040Rev8() ? "ORG002" : "ORG001"});
        case 111: {
            const int limit = B.DrawingFileSizeCheck.LimitSize;
            // The limit is held in kilobytes and the division cuts off the remainder: 1023 gives
            // "1023KB", 1024 gives "1MB" and 1536 also gives "1MB".
            const std::string size =
                limit > 1023 ? std::to_string(limit / 1024) + "MB" : std::to_string(limit) + "KB";
            return Format("図面のファイルサイズが%sを超えています。", {size});
        }
        default:
            // An unknown code yields an empty string rather than an error.
            return {};
    }
}

// Codes not listed here get level 1, so a new code needs an entry only if its level is 0 or
// depends on the context. Listed codes other than the plain zeros take their level from the area,
// the book or the edition.
int GetMessageLevel(int Code, const TMessageContext& C) {
    switch (Code) {
        case 1:
        case 31:
        case 65:
        case 66:
        case 67:
        case 68:
        case 82:
            return 0;
        case 27:
            // An area given in the context decides first; without one the book's range does, and
            // without a book the level is 1.
            if (C.Area) return C.Area->ErrorLevel;
            return C.Book ? C.Book->LatitudeLongitudeRange.ErrorLevel : 1;
        case 48:
        case 49:
            // In these editions the matching texts of Org001Text allow the folder or file to be
            // absent when no photo album is delivered, which goes with level 0 instead of 1.
            return C.Book && C.Book->IsSeries090Rev4To5() ? 0 : 1;
        case 85:
            return C.Book ? C.Book->DrawingFileFormatInfo.ErrorLevel : 1;
        default:
            return 1;
    }
}
