// Groups of fields that are entered together: the construction's location (stations,
// distance posts or boundary coordinates), the position of a drawing or facility
// (latitude and longitude or plane coordinates) and the river bank code.
#pragma once

#include <string>

class TPovBook;
class TPovField;
class TPovInfo;

// True when the field is acceptable. Category-1 editions: CheckLocationGroup; others the
// bank-code test for "左右岸上下線コード" and, for any other field, an empty group.
bool IsLocationFieldFilled(const TPovBook& Book, const std::string& Name, const TPovField& Field,
                           int Mode);
// Mode 0 the data check, 1 the views; any other mode accepts.
bool CheckLocationGroup(const std::string& Name, const TPovField& Field, int Mode);
bool IsBankCodeSet(const TPovBook& Book, const TPovField& Field);
// 0 (no error), 1, 2, 4, 8 or 10.
int GetPositionGroupError(const TPovBook& Book, const TPovField& Field, int Mode);
bool IsPositionDrawing(const TPovBook& Book, const TPovInfo* Info);
