// Walks over the nodes of a tree INI file in file order, for the drawing-standard files
// whose entries are read by position rather than by name.
#pragma once

#include <vector>

#include "platform/mfc/mfc_string.h"

class CZuTreeIni;
class CZuTreeItem;

namespace zucv_std_ini {

// 1 for a section (header) node.
bool IsSection(CZuTreeItem* node);
// A key node's value text.
CString Data(CZuTreeItem* node);
// The names of the sections directly below the section path, in file order; none when
// the path names no section.
std::vector<CString> Sections(CZuTreeIni* ini, const CString& path);
// The value of the first key of the section, whatever its name; "" without one.
CString FirstValue(CZuTreeIni* ini, const CString& path);
// The values of every key of the section, in file order.
std::vector<CString> KeyValues(CZuTreeIni* ini, const CString& path);

}  // namespace zucv_std_ini
