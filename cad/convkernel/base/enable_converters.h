// The accepted-converter table: the converters (class name and file extension) that the
// converter kernel uses, in the order it uses them, and the direction of each. The
// figure manager drops every registered converter whose key is not in the table; the
// converter list is put into the table's order. The table is built in; nothing changes it.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/mfc/mfc_string.h"

// One row: the key "<class name>:<extension with its dot>" as the converter's own
// class-name and extension operations spell them (letter case counts), and the mode:
// 1 loading, 2 saving, 3 both.
struct ConverterInfo {
    CString key;
    std::int16_t mode = 0;
};

// Modes by key, case-sensitive.
using ConverterModeMap = std::unordered_map<std::string, std::int16_t>;

inline constexpr std::int16_t kConverterLoad = 1;
inline constexpr std::int16_t kConverterSave = 2;

// Empties the list and appends the 22 rows in the table's order; the rows afterwards.
int GetEnableConverters(std::vector<ConverterInfo>& list);
// Empties the map and stores every row as key to mode; the entries afterwards.
int GetEnableConverters(ConverterModeMap& map);
