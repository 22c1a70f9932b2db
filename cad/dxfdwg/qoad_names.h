// The layer, text-style and dimension-style tables of a drawing, filled from the TABLES
// section by the read; a bounded string copy; one-character conversion between CP932
// and UTF-16.
//
// Each exchange control has a set of tables of its own, so destroying one control never
// frees the tables another still reads. The functions without a control argument work
// on the current set: that of the control created or read last (a set of its own when
// no control lives).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>

#include "cad/dxfdwg/dxf_section.h"
#include "cad/dxfdwg/qoad_types.h"

extern "C" {
std::int32_t qoadCreateLayerTbl();
void qoadDestroyLayerTbl();
std::int32_t qoadAddLayer2(const QoadLayerRow* row);
std::int32_t qoadAddStyle2(const QoadStyleRow* row);
std::int32_t qoadAddDimStyle2(const QoadDimStyleRow* row);
std::int32_t qoadAddLayer(const char* name, const char* lineType, std::int32_t colour);
QoadLayerTable* qoadGetLayerTbl();
const QoadStyleRow* qoadSearchStyle(const char* name);
const QoadDimStyleRow* qoadSearchDimStyle(const char* name);
std::int32_t qoadCopyString(char* destination, const char* source, std::int32_t size);
std::int32_t qoadTranslateCharCode(std::int32_t direction, std::uint32_t code, std::uint32_t* out);
// The TABLES-pass callback; user is the exchange control.
std::int32_t qoadDxfLoadTablesProc(platform::win::HGLOBAL text, double progress, DxfDataTable* table, void* user);
}

namespace qoad {

struct NameTables {
    QoadLayerTable layers;  // first: the control's layer slot names this member
    QoadStyleTable styles;
    QoadDimStyleTable dimStyles;
    // The first row of each layer name, for the writer that looks one up per record.
    std::unordered_map<std::string, std::int32_t> layerIndex;
    const QoadCtrl* owner;
};

// A new set for the control (its layer slot set), made current; null when out of memory.
NameTables* CreateNames(QoadCtrl* control);
// Frees the control's set; another live set becomes current when it was.
void DestroyNames(QoadCtrl* control);
// The control's set, or null.
NameTables* NamesOf(const QoadCtrl* control);
// Makes the control's set current.
void UseNames(const QoadCtrl* control);

// qoadAddLayer on the given set; the index of the new row, or -1.
std::int32_t AddLayer(NameTables* names, const char* name, const char* lineType, std::int32_t colour);
// The first row of that name, or -1.
std::int32_t FindLayer(const QoadLayerTable& layers, const char* name);
// The same through the set's index.
std::int32_t LayerIndex(NameTables* names, const char* name);
const QoadDimStyleRow* FindDimStyle(const NameTables* names, const char* name);

}  // namespace qoad
