/*
 * Reads the CSV export line by line and hands each column, in file order, to the photo record of
 * the same position. The row object steps through the columns, so the order of the calls in Import
 * is the file format itself, and each helper reads its column before deciding whether to store it.
 * Single-quoted list columns pass through ListLines and JoinLines and reach the record as text
 * with CRLF between the lines.
 */
#include "desktop/photocheck/own_data_reader.h"

#include "desktop/common/base/kstring.h"
#include "desktop/common/files/file_tools.h"
#include "platform/vcl/rtl/text_functions.h"

namespace {

// The lines of a list column: each in single quotes, separated by commas.
std::vector<std::string> ListLines(const std::string& Text) {
    std::vector<std::string> lines;
    int pos = 1;
    std::string line;
    while (pos > 0 && ParseQuotedAt(Text, pos, line)) lines.push_back(line);
    return lines;
}

std::string JoinLines(const std::vector<std::string>& Lines) {
    std::string text;
    for (size_t i = 0; i < Lines.size(); ++i) {
        if (i > 0) text += "\r\n";
        text += Lines[i];
    }
    return text;
}

}  // namespace

void TDBExpInpFen::SetPaths() {
    // The base call comes first because DegFolder is built on DataFolder, which has to end in a
    // separator.
    TDBExpInp::SetPaths();
    DegFolder = DataFolder + "Deg/";
}

int TDBExpInpFen::Import() {
    try {
        SetPaths();
        std::string file = DataFolder + "フェンデル.CSV";
        if (!FileExistsEx(file)) file = DataFolder + "コモレビ" + ".CSV";
        if (!FileExistsEx(file)) return 0;
        vcl::TStringList lines;
        lines.LoadFromFile(file);
        TKstring row;
        for (int i = 1; i < lines.GetCount(); ++i) {
            // The record is picked before the blank test, so a blank line uses up its position and
            // later photos keep theirs.
            TEIPctInfo* record = PctInfoList.Items(i - 1);
            const std::string line = platform::vcl::Trim(lines.Get(i));
            if (line.empty()) continue;
            row.SetText(line);
            const auto text = [&](int Field) { record->SetValue(Field, row.NextQuoted()); };
            const auto path = [&](int Field, const std::string& Folder) {
                const std::string name = row.NextQuoted();
                if (!name.empty()) record->SetValue(Field, Folder + name);
            };
            // A list column sets its field only when it holds lines.
            const auto list = [&](int Field, const std::string& Folder) {
                // TCustomPctInfo empties the plain fields behind an emptied list, so storing an
                // empty column for field 39 would wipe fields 6 to 8 read just before.
                std::vector<std::string> items = ListLines(row.NextQuoted());
                if (items.empty()) return;
                if (!Folder.empty())
                    for (std::string& item : items)
                        if (!item.empty()) item = Folder + item;
                record->SetValue(Field, JoinLines(items));
            };
            row.NextInteger();  // シリアル番号
            path(10, PicFolder);
            for (int field : {14, 16, 0, 1, 2, 3, 4, 5, 6, 7, 8}) text(field);
            for (int field : {11, 12, 13}) path(field, DraFolder);
            for (int field : {9, 17, 15, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28}) text(field);
            record->SetStationNumber(row.NextInteger());
            record->SetKmkSelText(row.NextQuoted());
            text(38);
            list(39, {});
            list(40, DraFolder);
            // 参考図ファイル日本語名, 参考図タイトル and 付加情報予備 are taken even when empty.
            for (int field : {41, 42, 44}) record->SetValue(field, JoinLines(ListLines(row.NextQuoted())));
            for (int field : {45, 46, 47}) list(field, {});
            for (int field : {33, 48, 49}) text(field);
            // A filled field 48 forces field 50 to "1" and leaves the 45th column unread, which
            // works only because it is the last one.
            if (!record->Value(48).empty())
                record->SetValue(50, "1");
            else
                text(50);
        }
        return 0;
    } catch (...) {
        return 2;
    }
}
