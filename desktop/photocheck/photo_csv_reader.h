// UNDBExpInpCSV: TDBExpInpCSV reads the CSV form of the maker's photo product:
// "写真情報.CSV" in the photo folder, one photo a line (a header line first when the
// backup information's Version is above 120). Numbers stand bare, texts in double
// quotes. It fills the photo records only.
#pragma once

#include "desktop/photocheck/photo_import.h"

class TDBExpInpCSV : public TDBExpInp {
public:
    using TDBExpInp::TDBExpInp;

    // 0 done; 2 when the file is missing or cannot be read (records read stay).
    int Import() override;
};
