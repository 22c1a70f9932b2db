/*
 * Turns line i of the photo CSV into photo record i, walking the columns strictly left to right
 * with one row cursor. Import takes its folders from the control, which must be prepared before.
 */
#include "desktop/photocheck/photo_csv_reader.h"

#include "desktop/common/base/kstring.h"
#include "platform/vcl/rtl/text_functions.h"

int TDBExpInpCSV::Import() {
    try {
        SetPaths();
        vcl::TStringList lines;
        lines.LoadFromFile(DataFolder + "写真情報.CSV");
        // From format version 121 on the file opens with its header line.
        const int header = Control.Version > 120 ? 1 : 0;
        TKstring row;
        for (int i = 0; i + header < lines.GetCount(); ++i) {
            // Taking the record before the blank-line test makes it exist, so an empty line keeps
            // its position and later photos do not move up.
            TEIPctInfo* record = PctInfoList.Items(i);
            const std::string line = platform::vcl::Trim(lines.Get(i + header));
            if (line.empty()) continue;
            row.SetText(line);
            row.NextInteger();  // 登録番号
            record->SetValue(10, PicFolder + row.NextQuoted());
            record->SetValue(18, row.NextQuoted());
            record->SetValue(19, row.NextQuoted());
            record->SetValue(15, std::to_string(row.NextInteger()));
            for (int field : {1, 2, 3, 4, 5}) record->SetValue(field, row.NextQuoted());
            // Read in a statement of its own, since C++ does not fix the order in which the
            // operands of + are evaluated and the two columns could swap.
            const std::string station = row.NextQuoted();
            record->SetValue(9, station + row.NextQuoted());
            for (int field : {26, 27, 28}) record->SetValue(field, row.NextQuoted());
            std::string values;
            for (const char* label : {"数値１：", "数値２：", "数値３："}) {
                const std::string number = row.NextQuoted();
                if (number.empty()) continue;
                if (!values.empty()) values += "，";
                values += label + number;
            }
            record->SetValue(21, values);
        }
        return 0;
    } catch (...) {
        return 2;
    }
}
