#!/usr/bin/env python3
"""Writes the synthetic code masters of the tests into "Common Files/CRNS/" beside this
script: the nine CP932 CSV files (CR LF) of each of the six master versions, laid out as
the library reads them. Every version holds the same rows plus one marker row per
master that only that version has, so a test can tell which version's files were read.

The files of version 2008 are written with the extension ".cmf" where the library asks
for ".CMF", so that the lookup without regard to letter case is exercised.

Run it again after changing the rows; the tests read the files, not this script."""
import os

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "Common Files", "CRNS")

# tag, file names in slot order (as the library names them), marker values
VERSIONS = {
    5: ("50", ["Autonomy50.cmf", "KojiBunya.csv", "KojiSyurui.csv", "Kousyu.csv",
               "KohoKeishiki.csv", "OrdNum_L_50.cmf", "OrdNum_M_50.cmf", "OrdNum_S_50.cmf",
               "OrdNum_D_50.cmf"]),
    6: ("60", ["Autonomy60.cmf", "KojiBunya.csv", "KojiSyurui.csv", "Kousyu60.cmf",
               "KohoKeishiki.csv", "OrdNum_L_60.cmf", "OrdNum_M_60.cmf", "OrdNum_S_60.cmf",
               "OrdNum_D_60.cmf"]),
    2008: ("70", ["Autonomy70.CMF", "KojiBunya70.csv", "KojiSyurui70.csv", "Kousyu70.CMF",
                  "KohoKeishiki70.CMF", "OrdNum_L_70.CMF", "OrdNum_M_70.CMF",
                  "OrdNum_S_70.CMF", "OrdNum_D_70.CMF"]),
    2803: ("2803", ["Autonomy2803.CMF", "KojiBunya2803.csv", "KojiSyurui2803.csv",
                    "Kousyu2803.CMF", "KohoKeishiki2803.csv", "OrdNum_L_2803.CMF",
                    "OrdNum_M_2803.CMF", "OrdNum_S_2803.CMF", "OrdNum_D_2803.CMF"]),
    3003: ("Agri3003", ["AutonomyAgri3003.cmf", "KojiBunyaAgri3003.csv",
                        "KojiSyuruiAgri3003.csv", "KousyuAgri3003.cmf",
                        "KohoKeishikiAgri3003.csv", "OrdNum_L_Agri3003.cmf",
                        "OrdNum_M_Agri3003.cmf", "OrdNum_S_Agri3003.cmf",
                        "OrdNum_D_Agri3003.cmf"]),
    202103: ("R0303", ["AutonomyR0303.CMF", "KojiBunyaR0303.csv", "KojiSyuruiR0303.csv",
                       "KousyuR0303.CMF", "KohoKeishikiR0303.csv", "OrdNum_L_R0303.CMF",
                       "OrdNum_M_R0303.CMF", "OrdNum_S_R0303.CMF", "OrdNum_D_R0303.CMF"]),
}

# The marker rows of each version, by master slot.
MARKERS = {
    5: {0: "14,201,横須賀市", 1: "04,機械", 2: "05,しゅんせつ", 3: "0106,道路土工",
        4: "0101,04,,床掘り工", 8: "1,02,02,005,,第五出張所,,"},
    6: {0: "14,203,平塚市", 1: "04,機械", 2: "05,しゅんせつ", 3: "0107,基礎工",
        4: "0101,04,,床掘り工", 8: "1,02,02,006,,第六出張所,,"},
    2008: {0: "14,204,鎌倉市", 1: "05,港湾", 2: "06,グラウト", 3: "0108,擁壁工",
           4: "0101,05,,残土処理工", 8: "1,02,02,008,,第八出張所,,"},
    2803: {0: "14,205,藤沢市", 1: "06,農業土木", 2: "07,法面処理", 3: "0109,護岸工",
           4: "0101,06,,路床盛土工", 8: "1,02,02,283,,二八出張所,,"},
    3003: {0: "14,206,小田原市", 1: "07,農業農村整備", 2: "08,農地造成", 3: "0110,水路工",
           4: "0101,07,,畦畔工", 8: "1,02,02,303,,三〇出張所,,"},
    202103: {0: "14,207,茅ヶ崎市", 1: "08,情報通信", 2: "09,ＩＣＴ土工",
             3: "0111,ＩＣＴ舗装工", 4: "0101,08,,ＩＣＴ掘削工", 8: "1,02,02,213,,令三出張所,,"},
}

# Further rows of one version: a name longer than the pickers' buffers.
EXTRA = {
    202103: {2: ["10," + "長い工事業種の名称" * 20]},
}

# The rows every version shares; "{marker}" stands where the version's marker row goes.
COMMON = {
    # Prefectures interleaved (13, 14, 13), a prefecture without cities (47), a city
    # without its prefecture's row (27), a city code twice in one prefecture (13 101).
    0: ["都道府県コード,市区町村コード,住所",
        "13,000,東京都",
        "13,101,千代田区",
        "14,000,神奈川県",
        "13,102,中央区",
        "14,100,横浜市",
        "{marker}",
        "13,101,千代田区（旧）",
        "47,000,沖縄県",
        "27,127,大阪市北区"],
    1: ["コード,工事分野", "01,土木", "02,建築", "03,電気通信", "{marker}"],
    2: ["コード,工事業種", "01,一般土木", "02,アスファルト舗装", "03,鋼橋上部", "04,造園",
        "{marker}"],
    # Two work items of one name (0101 and 0104), trail bytes 0x5C (構, ソ), an item
    # without methods (0105).
    3: ["コード,工種", "0101,河川土工", "0102,構造物撤去工", "0103,ソイルセメント工",
        "0104,河川土工", "0105,舗装準備工", "{marker}"],
    # The methods of 0101 in one run, broken by 0102 and continued once more after it;
    # a quoted name holding a comma.
    4: ["工種コード,工法型式コード,備考,工法型式",
        "0101,01,,掘削工",
        "0101,02,,盛土工",
        "{marker}",
        "0102,01,,取壊し工",
        "0101,03,,法面整形工",
        "0104,01,,築堤工",
        '0103,01,,"混合,攪拌工"'],
    # Rows 0 and 1 are headers; large class 4 has no middle classes.
    5: ["大分類コード,大分類名称", "0,（分類なし）", "1,国", "2,独立行政法人等", "3,都道府県",
        "4,市区町村"],
    # Large 1: middles 01, 02, 04 (04 without small classes), then 1 03 after another
    # run; large 2 and 3: one middle each.
    6: ["大分類コード,中分類コード,備考,中分類名称",
        "1,01,,内閣府",
        "1,02,,国土交通省",
        "1,04,,防衛省",
        "2,01,,水資源機構",
        "3,01,,東京都",
        "1,03,,農林水産省"],
    # 1 01: one small class; 1 02: two; 2 01: one; 3 01: two.
    7: ["大分類コード,中分類コード,小分類コード,備考,小分類名称",
        "1,01,01,,大臣官房",
        "1,02,01,,大臣官房",
        "1,02,02,,関東地方整備局",
        "2,01,01,,本社",
        "3,01,01,,建設局",
        "3,01,02,,港湾局"],
    # 1 01 01: two sub classes; 2 01 01: one named sub class (a chain of single
    # entries); 3 01 01: one sub class without a name; a row of three columns.
    8: ["大分類コード,中分類コード,小分類コード,細分類コード,備考,細分類名称,予備１,予備２",
        "1,01,01,001,,総務課,,",
        "1,01,01,002,,会計課,,",
        "1,02,01,001,,秘書課,,",
        "1,02,02,001,,道路部,,",
        "1,02,02,002,,河川部,,",
        "{marker}",
        "2,01,01,001,,本社,,",
        "3,01,01,001,,,,",
        "3,01,02,001,,港湾整備課,,",
        "3,01,02,002,,港湾管理課,,",
        "1,02,09"],
}


def rows_of(version, slot):
    marker = MARKERS[version].get(slot)
    rows = []
    for row in COMMON[slot]:
        if row == "{marker}":
            if marker:
                rows.append(marker)
        else:
            rows.append(row)
    return rows + EXTRA.get(version, {}).get(slot, [])


def main():
    os.makedirs(OUT, exist_ok=True)
    for name in os.listdir(OUT):
        os.remove(os.path.join(OUT, name))
    for version, (tag, names) in VERSIONS.items():
        for slot, name in enumerate(names):
            if version == 2008:
                name = name.replace(".CMF", ".cmf")
            data = "".join(row + "\r\n" for row in rows_of(version, slot))
            with open(os.path.join(OUT, name), "wb") as f:
                f.write(data.encode("cp932"))


if __name__ == "__main__":
    main()
