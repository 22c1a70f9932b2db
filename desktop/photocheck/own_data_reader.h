// UNDBExpInpFen: TDBExpInpFen reads the photo product's own export of a photo folder:
// "フェンデル.CSV" (else "コモレビ.CSV") in the data folder, a header of 45 quoted column
// names and then one photo a line. Numbers stand bare, texts in double quotes; a list
// column is one quoted text of single-quoted lines separated by commas. It fills the
// photo records only.
#pragma once

#include <string>

#include "desktop/photocheck/photo_import.h"

class TDBExpInpFen : public TDBExpInp {
public:
    using TDBExpInp::TDBExpInp;

    // The base's folders and the drawing-data folder (data folder + "Deg/").
    void SetPaths() override;
    // 0 done (also when neither data file exists: no records); 2 when the file cannot
    // be read (records read stay).
    int Import() override;

    std::string DegFolder;
};
