// The pictures of the inspection states (0 not inspected, 1 inspected, 2 with remarks)
// from the image library "Vettore/BIN/Images.dll" below the program's folder. The
// library is loaded on the first request; a failed load is tried again on the next one.
// Process-wide; user-interface thread only.
#pragma once

#include <QIcon>
#include <vector>

struct InspectStateImageList;

// The library's image list; null when the library or its export is missing.
const InspectStateImageList* GetInspectStateImageList();
// The list as icons in state order; empty when there is no list, so views show no
// state pictures.
std::vector<QIcon> InspectStateIcons();
// For tests: how often the library has been loaded in this process.
int InspectStateImageLoadCount();
