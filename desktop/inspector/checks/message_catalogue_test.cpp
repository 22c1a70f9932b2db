/*
 * Checks the texts and levels that GetMessageText and GetMessageLevel give for finding codes. The
 * tests build an edition with MakeBook, put its address and those of a record, field, area or
 * deliverable into a TMessageContext, and compare what comes back. The large table goes through
 * the fixture's Text helper; the other tests fill the context by hand, to leave parts null or to
 * change them between calls. The context points at these objects without owning them, so they must
 * live until the call returns.
 */
#include "desktop/inspector/checks/message_catalogue.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "desktop/inspector/checks/check_test_support.h"
#include "desktop/inspector/model/masters/ksh_numbers.h"

namespace {

// Spells each byte as two upper-case hex digits. The loop variable is unsigned char on purpose:
// byte 0x83 gives "83", while a signed char would widen to a negative int and print as FFFFFF83,
// cut by the buffer to "FFF".
std::string Hex(const std::string& Text) {
    std::string hex;
    char byte[4];
    for (unsigned char c : Text) {
        std::snprintf(byte, sizeof byte, "%02X", c);
        hex += byte;
    }
    return hex;
}

// A finding of one code under an edition, with the record and node it names.
struct Case {
    // The rows are initialised by position, so the order of these members is part of the table:
    // swapping two of the same type would still compile and misread the rows.
    int Code;
    // Passed to MakeBook as the edition's id. Small differences matter: for code 11 on 工事番号,
    // 179000001 and 379000002 share a text while 279000002 gets another, and 112001004 has a text
    // where 112002004 has none.
    std::int32_t Id;
    // Code 55 names PHOTO02.DTD for category 1, but PHOTO04.DTD or PHOTO03.DTD for category 2.
    int Category;
    // Matters for code 3: with 2 the text asks for 測地系 as well, with 1 it does not.
    int CadType;
    // Becomes the record's ItemName, by which codes 11, 39 and 82 choose their text.
    std::string ItemName;
    // Goes into the record and, if there is a node, into the field's value. In the code 48 rows it
    // is a folder name: for 104000002, ORG001 gives the CREDAS text and ORG002 the MOKU_001.XLS
    // text.
    std::string InputText;
    std::string NodeName;            // a field of that name is the node; empty: no node
    std::vector<std::string> Items;  // its fixed items
    // Empty where the branch yields no text, as for code 103 with edition 100000001.
    std::string Expected;
};

class MessageCatalogueTest : public AttributeCacheTest {
protected:
    // Turns a row into a context and returns its message. Without a NodeName, Node and
    // CheckedField both stay null; with one, both point at the same field. Entity, CurrentInfo,
    // Area and Deliverable are null for every row, so texts that depend on them need a test of
    // their own, as the area and number-range tests below do.
    std::string Text(const Case& C) {
        auto book = MakeBook(C.Id, C.Category, C.CadType);
        auto info = MakeInfo(1);
        const TPovField* node = nullptr;
        if (!C.NodeName.empty()) {
            // Names such as 平面直角座標系 recur with different items, so the attribute is reset before a
            // row adds its own; items left from an earlier row would change the text.
            TElementAttribute* attribute = ResetAttribute(1, C.NodeName);
            // The items shape the wording of code 12: {"A"} gives 「A」と入力, while {"A", "B"} gives
            // 「A」「B」の何れかを入力. For 平面直角座標系 in edition 100000001, {"1", "01"} allows 1 to 19 as well
            // as 01 to 19, and {"01"} only the latter.
            for (const std::string& item : C.Items) attribute->FixedItems.Add(item);
            node = AddValue(*info, C.NodeName, C.InputText);
        }
        TErrorRec record;
        record.ItemName = C.ItemName;
        record.InputText = C.InputText;
        TMessageContext context;
        context.Book = book.get();
        context.Record = &record;
        context.Node = node;
        context.CorinsVersion = 6;
        context.CheckedField = node;
        // The 20 in the code 10 and 11 texts. Rows that expect 19 or 12 characters do so although
        // this stays 20, so those numbers belong to the edition's branch.
        context.CheckLength = 20;
        return GetMessageText(C.Code, context);
    }
};

// Comparing with literals could miss a conversion error that alters both sides alike; hex digits
// are plain ASCII and do not shift with it. In code 74 the four half-width katakana take one byte
// each (CC A7 B2 D9), where full-width ones would take two.
TEST_F(MessageCatalogueTest, FixedTextsKeepTheirBytes) {
    // Literals whose characters have look-alikes outside code page 932.
    struct Bytes {
        int Code;
        // This member hides the function Hex only inside the struct, so the call in the loop below
        // still reaches the function.
        const char* Hex;
    };
    const Bytes table[] = {
        // シリアル番号の先頭に"0"が入力されています｡ (ASCII quotes, half-width full stop)
        {6, "8356838A8341838B94D48D8682CC90E693AA82C922302282AA93FC97CD82B382EA82C482A282DC82B7A1"},
        // 「工期開始日」～「工期終了日」外の日付が記入されています。 (full-width tilde 8160)
        {65,
         "81758D488AFA8A4A8E6E93FA817681608175"
         "8D488AFA8F4997B993FA81768A4F82CC93FA957482AA8B4C93FC82B382EA82C482A282DC82B78142"},
        // SAFﾌｧｲﾙ名が重複しています。 (half-width katakana)
        {74, "534146CCA7B2D996BC82AA8F6495A182B582C482A282DC82B78142"},
    };
    auto book = MakeBook(100000001, 2);
    TMessageContext context;
    context.Book = book.get();
    for (const Bytes& b : table) EXPECT_EQ(Hex(GetMessageText(b.Code, context)), b.Hex) << b.Code;
}

// Runs the codes with nothing but a book in the context, so it also shows that the branches cope
// with a null Record, Node, CheckedField and Deliverable.
TEST_F(MessageCatalogueTest, EveryCodeHasItsTextOrNone) {
    auto book = MakeBook(100000001, 2);
    TMessageContext context;
    context.Book = book.get();
    int withText = 0;
    // 0 to 122 makes 123 codes, and 111 with a text leave 12 empty. Nine of these are in the list
    // below, 26 and 103 make eleven, and the count alone accounts for the twelfth. Giving a code
    // its first text means raising the total and, if the code is listed, taking it out of the
    // list.
    for (int code = 0; code <= 122; ++code)
        if (!GetMessageText(code, context).empty()) ++withText;
    // 123 and -1 lie just outside the range and must give an empty text too.
    for (int code : {20, 21, 22, 32, 41, 98, 99, 101, 102, 123, -1})
        EXPECT_EQ(GetMessageText(code, context), "") << code;
    // 113 codes carry an entry; here 103 and 26 (no list) are empty by their branch.
    EXPECT_EQ(withText, 111);
}

// Rows often pair editions that fall on either side of a condition: for code 18, 101000005 adds
// the sentence about layer names set by guidelines and 101000003 does not. For code 49, three
// editions each name a different use of the folder ORG001.
TEST_F(MessageCatalogueTest, BuiltTextsPerBranch) {
    const Case cases[] = {
        {3,
         100000001,
         2,
         2,
         "",
         "",
         "",
         {},
         "「測地系」および「基準点情報座標緯度・経度」または、「基準点情報平面直角座標」を入力しな"
         "ければなりません｡"},
        {3,
         100000001,
         2,
         1,
         "",
         "",
         "",
         {},
         "「基準点情報座標緯度・経度」または、「基準点情報平面直角座標」を入力しなければなりません"
         "｡"},
        {10, 100000001, 2, 2, "名称", "", "", {}, "20文字で記入しなければなりません。"},
        {11, 100000001, 2, 2, "名称", "", "", {}, "記入内容が20文字を超えています。"},
        {11,
         411000001,
         2,
         2,
         "工事番号",
         "",
         "",
         {},
         "19文字で記入するか「0」を記入しなければなりません。"},
        {11,
         111000002,
         2,
         2,
         "工事番号",
         "",
         "",
         {},
         "19文字で記入するか「0」を記入しなければなりません。"},
        {11,
         112001004,
         2,
         2,
         "工事番号",
         "",
         "",
         {},
         "12文字で記入するか工事番号がない場合は「0」を入力しなければいけません。"},
        {11, 112002004, 2, 2, "工事番号", "", "", {}, ""},
        {11,
         179000001,
         2,
         2,
         "工事番号",
         "",
         "",
         {},
         "12文字で記入するか「0」(企業局の場合)を記入しなければなりません。"},
        {11,
         379000002,
         2,
         2,
         "工事番号",
         "",
         "",
         {},
         "12文字で記入するか「0」(企業局の場合)を記入しなければなりません。"},
        {11, 279000002, 2, 2, "工事番号", "", "", {}, "20文字で記入しなければなりません。"},
        {12,
         112001004,
         2,
         2,
         "",
         "",
         "平面直角座標系",
         {},
         "「15」「16」「17」の何れかを入力しなければいけません。"},
        {12,
         117000006,
         2,
         2,
         "",
         "",
         "基準点情報平面直角座標系番号",
         {},
         "「01」から「19」もしくは、「99」で入力しなければなりません。"},
        {12,
         100000001,
         2,
         2,
         "",
         "",
         "平面直角座標系",
         {"1", "01"},
         "「1」から「19」もしくは、「01」から「19」で入力しなければなりません。"},
        {12,
         100000001,
         2,
         2,
         "",
         "",
         "平面直角座標系",
         {"01"},
         "「01」から「19」で入力しなければなりません。"},
        {12,
         117000008,
         2,
         2,
         "",
         "",
         "施設情報平面直角座標系番号",
         {},
         "「01」から「19」もしくは、「99」で入力しなければなりません。"},
        {12,
         100000001,
         2,
         2,
         "",
         "",
         "施設情報平面直角座標系番号",
         {},
         "「1」から「19」もしくは、「01」から「19」で入力しなければなりません。"},
        {12,
         104000008,
         2,
         2,
         "",
         "",
         "発注者-中分類",
         {},
         "高知県電子納品運用ガイドラインに記載されていない内容が記述されています。"},
        {12,
         104000002,
         2,
         2,
         "",
         "",
         "発注者-小分類",
         {},
         "高知県電子納品運用ガイドライン(案)に記載されていない内容が記述されています。"},
        {12,
         118000002,
         2,
         2,
         "",
         "",
         "発注者コード",
         {},
         "神奈川県電子納品運用ガイドライン(案)に記載されていない内容が記述されています。"},
        {12,
         118000004,
         2,
         2,
         "",
         "",
         "発注者コード",
         {},
         "電子納品運用ガイドライン＜工事編＞【土木工事版】に記載されていない内容が記述されています"
         "。アシスタントを確認の上、発注者-小分類名に対応した発注者コードを記入してください。"},
        {12,
         166000004,
         2,
         2,
         "",
         "",
         "住所コード",
         {},
         "那覇市「電子納品に関する手引き(案)"
         "」に記載されていない内容が記述されています。アシスタントをご確認ください。"},
        {12,
         179000001,
         2,
         2,
         "",
         "",
         "発注者-中分類",
         {},
         "群馬県電子納品運用ガイドライン【資料編】に記載されていない内容が記述されています。アシス"
         "タントをご確認ください。"},
        {12,
         109000006,
         2,
         2,
         "",
         "",
         "工事業種",
         {},
         "CORINSの「本件登録工事の入札参加資格区分」に無い内容が記述されています。"},
        {12,
         400000001,
         2,
         2,
         "",
         "",
         "発注者コード",
         {},
         "「発注者機関コード及び発注者コード表」に記載されていない内容が記述されています。アシスタ"
         "ントをご確認ください。"},
        {12,
         142000007,
         2,
         2,
         "",
         "",
         "住所コード",
         {},
         "徳島県の住所コードにない内容が記載されています。アシスタントをご確認ください。"},
        {12,
         142000007,
         2,
         2,
         "",
         "",
         "発注者コード",
         {},
         "徳島県の発注機関コードにない内容が記載されています。アシスタントをご確認ください。"},
        {12,
         103002001,
         2,
         2,
         "",
         "",
         "住所コード",
         {},
         "「熊本市住所コード表」に記載されていない内容が記述されています。アシスタントをご確認くだ"
         "さい。"},
        {12,
         103003001,
         2,
         2,
         "",
         "",
         "発注者コード",
         {},
         "「熊本市 "
         "発注機関所属コード表」に記載されていない内容が記述されています。アシスタントをご確認くだ"
         "さい。"},
        {12,
         119000005,
         2,
         2,
         "",
         "",
         "住所コード",
         {},
         "LASDEC住所コード表（LASDEC地方公共団体コード6桁の上5桁）を記入する必要があります。アシス"
         "タントをご確認ください。"},
        {12,
         200000001,
         2,
         2,
         "",
         "",
         "対象水系路線名",
         {},
         "「港湾・海岸・空港コード一覧表」に記載されていない内容が記述されています。アシスタントを"
         "ご確認ください。"},
        {12, 100000001, 2, 2, "", "", "区分", {"A"}, "「A」と入力しなければなりません。"},
        {12,
         100000001,
         2,
         2,
         "",
         "",
         "区分",
         {"A", "B"},
         "「A」「B」の何れかを入力しなければなりません。"},
        {17,
         100000001,
         2,
         2,
         "",
         "",
         "区分",
         {},
         " に含まれる情報を入力する場合は、全ての情報を入力しなければなりません。"},
        {18,
         101000005,
         2,
         2,
         "",
         "",
         "",
         {},
         "入力したレイヤ名が基準と異なっています。ただし、ガイドライン等で定められたレイヤ名であれ"
         "ば問題ありません。"},
        {18,
         117000004,
         2,
         2,
         "",
         "",
         "",
         {},
         "入力したレイヤ名が基準と異なっています。ただし、ガイドライン等で定められたレイヤ名であれ"
         "ば問題ありません。"},
        {18, 101000003, 2, 2, "", "", "", {}, "入力したレイヤ名が基準と異なっています。"},
        {19,
         132000001,
         2,
         2,
         "",
         "",
         "",
         {},
         "対象河川コードを入力する場合は、左右岸上下線コードを入力しなければなりません。"},
        {19,
         121000002,
         2,
         2,
         "",
         "",
         "",
         {},
         "距離標情報を入力する場合は、左右岸上下線コードを入力しなければなりません。"},
        {19,
         100000001,
         2,
         2,
         "",
         "",
         "",
         {},
         "対象河川コード・距離標情報を入力する場合は、左右岸上下線コードを入力しなければなりません"
         "。"},
        {39,
         100000001,
         2,
         2,
         "対象工種-数値",
         "",
         "",
         {},
         "「対象工種-数値」はの数字でなければいけません。"},
        {39,
         121000005,
         2,
         2,
         "追加対象工種-数値",
         "",
         "",
         {},
         "「追加対象工種-数値」は使用できません。追加対象工種の場合は、「対象工種-"
         "数値」に「099」を入力してください。"},
        {39,
         100000001,
         2,
         2,
         "追加対象工種-数値",
         "",
         "",
         {},
         "「追加対象工種-数値」は使用できません。"},
        {40,
         100000001,
         2,
         2,
         "対象工種-数値",
         "",
         "",
         {},
         "共通情報の「対象工種-数値」が重複しています。"},
        {46,
         100000001,
         2,
         2,
         "",
         "",
         "工種",
         {},
         "記入されている内容は CORINS Ver6 の[工種]にありません。"},
        {48,
         104000006,
         2,
         2,
         "",
         "ORG002",
         "",
         {},
         "書類の先頭に木材利用実績調査データファイル 「MOKU_002.XLS」 "
         "がありません。（すべての工事で提出します。木材・木製型枠・木製看板等を使用しない場合も未"
         "使用の内容を入力してください。）"},
        {48,
         104000002,
         2,
         2,
         "",
         "ORG002",
         "",
         {},
         "書類の先頭に木材利用実績調査データファイル 「MOKU_001.XLS」 "
         "がありません。（但し、木材利用実績調査データを提出しない場合は問題ありません。）"},
        {48,
         109000004,
         2,
         2,
         "",
         "ORG001",
         "",
         {},
         "工事写真帳を納品する場合は、工事写真帳（拡張子PDF）を登録しなければなりません。ただし、工"
         "事写真帳を納品しない場合は登録する必要はありません。"},
        {48,
         104000009,
         2,
         2,
         "",
         "ORG001",
         "",
         {},
         "書類の先頭に木材利用実績調査データファイル 「MOKU_001.XLS」 "
         "がありません。（すべての工事で提出します。木材・木製型枠・木製看板等を使用しない場合も未"
         "使用の内容を入力してください。）"},
        {48,
         104000002,
         2,
         2,
         "",
         "ORG001",
         "",
         {},
         "書類の先頭にCREDASデータファイル（拡張子LZH）がありません。"},
        {49,
         109000005,
         2,
         2,
         "",
         "",
         "",
         {},
         "工事写真帳を納品する場合は、その他資料にサブフォルダ（ORG001）が必要です。ただし、工事写"
         "真帳を納品しない場合は作成する必要はありません。"},
        {49,
         104000009,
         2,
         2,
         "",
         "",
         "",
         {},
         "木材利用実績調査データを格納するためのその他サブフォルダ (ORG001) がありません。"},
        {49,
         104000002,
         2,
         2,
         "",
         "",
         "",
         {},
         "CREDASデータを格納するためのその他サブフォルダ (ORG001) がありません。"},
        {55,
         100000001,
         2,
         2,
         "",
         "",
         "",
         {},
         "INDEX_C.XMLとPHOTO."
         "XMLのバージョンの整合がとれておりません。写真フォルダのDTDファイル名は PHOTO04.DTD "
         "、または PHOTO03.DTD でなければなりません。"},
        {55,
         100000001,
         1,
         2,
         "",
         "",
         "",
         {},
         "INDEX_C.XMLとPHOTO."
         "XMLのバージョンの整合がとれておりません。写真フォルダのDTDファイル名は PHOTO02.DTD "
         "でなければなりません。"},
        {62,
         104000005,
         2,
         2,
         "",
         "",
         "",
         {},
         "木材利用実績調査データを格納するためのその他サブフォルダ (ORG002) "
         "がありません。（但し、木材利用実績調査データを提出しない場合は問題ありません。）"},
        {63,
         121000004,
         2,
         2,
         "",
         "",
         "",
         {},
         "先頭の5文字は、愛媛県の「執行機関番号」を入力しなければなりません。愛媛県 電子納品要領 "
         "に記載されている「執行機関番号」を確認してください。"},
        {63,
         120000002,
         2,
         2,
         "",
         "",
         "",
         {},
         "先頭の2文字は、兵庫県の「事務所コード」を入力しなければなりません。アシスタントを確認して"
         "ください。"},
        {63,
         100000001,
         4,
         2,
         "",
         "",
         "住所コード",
         {},
         "先頭の2文字は、「都道府県コード」(01～47)または「海外コード」(50)"
         "を入力しなければなりません。"},
        {63,
         100000001,
         2,
         2,
         "",
         "",
         "住所コード",
         {"13", "14"},
         "先頭は「13」「14」の何れかを記入しなければなりません。"},
        {82,
         100000001,
         2,
         2,
         "受理日付",
         "",
         "",
         {},
         "「発行日付」より前の日付が記入されています。"},
        {82,
         100000001,
         2,
         2,
         "完了日付",
         "",
         "",
         {},
         "「受理日付」より前の日付が記入されています。"},
        {103,
         112001004,
         2,
         2,
         "",
         "",
         "図面ファイル名",
         {},
         "対象工種が「401：道路台帳」「410：河川台帳」「420：下水道管渠台帳」の場合、ライフサイクル"
         "は「M-維持管理」でなければいけません。"},
        {103, 100000001, 2, 2, "", "", "図面ファイル名", {}, ""},
        {104,
         104000008,
         2,
         2,
         "",
         "",
         "",
         {},
         "ORG002 のその他サブフォルダ日本語名は「木材利用実績調査」 と記入してください。"},
        {104,
         104000009,
         2,
         2,
         "",
         "",
         "",
         {},
         "ORG001 のその他サブフォルダ日本語名は「木材利用実績調査」 と記入してください。"},
    };
    // The rows share this one assertion, so code and id are printed to tell which one failed.
    for (const Case& c : cases) EXPECT_EQ(Text(c), c.Expected) << c.Code << " " << c.Id;
}

// CheckLength is in bytes, the message in characters. With DataType 6 and MultiByte not set, a
// character counts as two bytes and the text says 20 / 2 = 10; once MultiByte is set, the 20 is
// printed undivided.
TEST_F(MessageCatalogueTest, CharacterLimitHalvesForDoubleByteTypes) {
    auto book = MakeBook(100000001, 2);
    auto info = MakeInfo(1);
    TElementAttribute* attribute = ResetAttribute(1, "名称");
    attribute->DataType = 6;
    const TPovField* field = AddValue(*info, "名称", "");
    TErrorRec record;
    TMessageContext context;
    context.Book = book.get();
    context.Record = &record;
    context.CheckedField = field;
    context.CheckLength = 20;
    EXPECT_EQ(GetMessageText(10, context), "10文字で記入しなければなりません。");
    // Nothing but the attribute changes between the two calls, so the limit has to be worked out
    // from it at each call.
    attribute->MultiByte = true;
    EXPECT_EQ(GetMessageText(10, context), "20文字で記入しなければなりません。");
}

TEST_F(MessageCatalogueTest, AreasLimitsVersionsAndLevels) {
    auto book = MakeBook(100000001, 2);
    TMessageContext context;
    context.Book = book.get();
    // Area is still null here, so the name and limits are the edition's own, and the finding is a
    // warning.
    EXPECT_EQ(GetMessageText(27, context),
              "経度緯度情報が日本の領域の範囲外になっています。（東経：122°55′59″～ "
              "153°59′12″　北緯：20°25′14″～ 45°33′19″）");
    EXPECT_EQ(GetMessageLevel(27, context), 0);
    TLatitudeLongitudeRange office;
    office.RangeName = "発注者-小分類「須崎土木事務所」";
    // For a given area the level comes from this value instead.
    office.ErrorLevel = 1;
    office.WestLongitude = "1324823";
    office.EastLongitude = "1332635";
    // Three digits of degrees, two of minutes, two of seconds, each losing its leading zeros:
    // "0331405" splits into 033, 14 and 05 and prints as 33°14′5″.
    office.SouthLatitude = "0331405";
    office.NorthLatitude = "0332854";
    context.Area = &office;
    EXPECT_EQ(GetMessageText(27, context),
              "経度緯度情報が発注者-"
              "小分類「須崎土木事務所」の領域の範囲外になっています。（東経：132°48′23″～ "
              "133°26′35″　北緯：33°14′5″～ 33°28′54″）");
    EXPECT_EQ(GetMessageLevel(27, context), 1);

    // The limit counts kilobytes: 1024 is printed as 1MB, while 1023, one below, stays in KB.
    book->DrawingFileSizeCheck.LimitSize = 1024;
    EXPECT_EQ(GetMessageText(111, context), "図面のファイルサイズが1MBを超えています。");
    book->DrawingFileSizeCheck.LimitSize = 1023;
    EXPECT_EQ(GetMessageText(111, context), "図面のファイルサイズが1023KBを超えています。");
    book->DrawingFileFormatInfo.FileFormatType = kFormatSFC | kFormatSFZ;
    EXPECT_EQ(GetMessageText(85, context),
              "図面データのファイル形式として SFC, SFZ を利用するように規定されています。");

    EXPECT_EQ(CorinsVersionName(3003), "CORINS Ver6");
    EXPECT_EQ(CorinsVersionName(202103), "コリンズ[ 国土交通省 令和3年3月 公開版 ]");
    EXPECT_EQ(CorinsVersionName(2803), "コリンズ[ 国土交通省 平成28年3月～令和2年3月 公開版 ]");
    EXPECT_EQ(CorinsVersionName(2008), "コリンズ・テクリス システム");

    struct Level {
        int Code;
        std::int32_t Id;
        int Expected;
    };
    // Codes 48 and 49 change level with the edition: 48 is a warning for 109000004, whose text
    // lets the file be absent, and an error for 109000006. Code 20 has no text yet still counts as
    // an error, so a level does not tell whether a code has an entry. The rows spell out Level
    // because the element type of a braced range is deduced, which bare nested braces would
    // prevent.
    for (const Level& l :
         {Level{1, 100000001, 0}, Level{31, 100000001, 0}, Level{65, 100000001, 0},
          Level{66, 100000001, 0}, Level{67, 100000001, 0}, Level{68, 100000001, 0},
          Level{82, 100000001, 0}, Level{30, 100000001, 1}, Level{48, 109000004, 0},
          Level{49, 109000005, 0}, Level{48, 109000006, 1}, Level{49, 100000001, 1},
          Level{20, 100000001, 1}, Level{85, 100000001, 1}}) {
        auto edition = MakeBook(l.Id, 2);
        TMessageContext levelContext;
        levelContext.Book = edition.get();
        EXPECT_EQ(GetMessageLevel(l.Code, levelContext), l.Expected) << l.Code << " " << l.Id;
    }
}

// Code 39 takes its numbers from the deliverable's KshNumbers and prints them with three digits,
// so 1 and 99 become 001 and 099. Without a deliverable, as in the table above, the item 追加対象工種-数値
// is reported as not usable instead.
TEST_F(MessageCatalogueTest, WorkTypeRangesComeFromTheNumberRanges) {
    TKshNumberManager numbers;
    TKshNumberRange* standard = numbers.Ranges.Add();
    standard->Start = 1;
    standard->End = 99;
    // Separates the two kinds of range: the additional item may use only the range without this
    // mark, the standard item both.
    standard->InStandard = true;
    TKshNumberRange* additional = numbers.Ranges.Add();
    additional->Start = 900;
    additional->End = 999;
    TCheckedDeliverable deliverable;
    deliverable.KshNumbers = &numbers;
    auto book = MakeBook(100000001, 2);
    TErrorRec record;
    record.ItemName = "追加対象工種-数値";
    TMessageContext context;
    context.Book = book.get();
    context.Record = &record;
    context.Deliverable = &deliverable;
    EXPECT_EQ(GetMessageText(39, context),
              "「追加対象工種-数値」は「900」～「999」の数字でなければいけません。");
    EXPECT_EQ(GetMessageText(44, context),
              "「対象工種-数値」に「900」～「999」の記入がある場合には「追加対象工種-"
              "数値」及び「追加対象工種-概要」を入力しなければなりません。");
    // The context points at record, so the new item name takes effect at once; both ranges now
    // appear, joined by もしくは.
    record.ItemName = "対象工種-数値";
    EXPECT_EQ(
        GetMessageText(39, context),
        "「対象工種-数値」は「001」～「099」もしくは「900」～「999」の数字でなければいけません。");
}

}  // namespace
