// The CORINS item check of the data check: whether one field of a management
// information is a coded item, and whether the code-master library knows its value.
#pragma once

#include <string>

class TPovField;
class TCorinsUtilsLibrary;

class TCORINSDataChecker {
public:
    // The finding code of the field: 46 for a coded item of the construction
    // information whose value the masters do not hold, 47 for a 工事実績システム
    // バージョン番号 that is not the library's version, -1 for none. A field whose check
    // mode has bit 0x2000 set is never checked. What the library cannot be asked is not
    // checked (-1), and the user is told so once.
    int Check(const TPovField& Field, TCorinsUtilsLibrary& Library) const;
};

// Runs the item check through the process's binding; Code is the finding code (-1 for
// none); true when there is none.
bool CheckCorinsField(const TPovField& Field, int& Code);
