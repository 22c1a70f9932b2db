#include "cad/dxfdwg/qoad_names.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "cad/dxfdwg/qoad_error.h"
#include "platform/text/text.h"
#include "platform/win/system/global_memory.h"

using platform::win::GlobalAlloc;
using platform::win::GlobalFree;
using platform::win::GlobalReAlloc;
using platform::win::GPTR;

namespace {

// Every set that lives, in the order made; the last one used is current.
std::vector<qoad::NameTables*> g_sets;
qoad::NameTables* g_current = nullptr;

template <class Row>
void FreeRows(QoadNameTable<Row>& table) {
    if (table.rows) GlobalFree(table.rows);
    table = {0, 0, nullptr};
}

template <class Row>
bool Reserve(QoadNameTable<Row>& table, std::int32_t capacity) {
    void* rows = table.rows ? GlobalReAlloc(table.rows, capacity * sizeof(Row), platform::win::GMEM_ZEROINIT)
                            : GlobalAlloc(GPTR, capacity * sizeof(Row));
    if (rows == nullptr) return false;
    table.rows = static_cast<Row*>(rows);
    table.capacity = capacity;
    return true;
}

template <class Row>
bool Append(QoadNameTable<Row>& table, const Row* row, const char* operation) {
    if (row == nullptr) {
        qoad::SetError(kQoadBadArgument, operation);
        return false;
    }
    if (table.count >= table.capacity && !Reserve(table, table.capacity < 20 ? 20 : table.capacity + 10)) {
        FreeRows(table);
        qoad::SetError(kQoadNoMemory, operation);
        return false;
    }
    std::memcpy(&table.rows[table.count++], row, sizeof(Row));
    return true;
}

qoad::NameTables* Current() {
    if (g_current == nullptr) {
        g_current = new qoad::NameTables{};
        g_sets.push_back(g_current);
    }
    return g_current;
}

void FreeSet(qoad::NameTables* names) {
    FreeRows(names->layers);
    FreeRows(names->styles);
    FreeRows(names->dimStyles);
    names->layerIndex.clear();
}

bool AppendLayer(qoad::NameTables* names, const QoadLayerRow* row, const char* operation) {
    if (!Append(names->layers, row, operation)) {
        names->layerIndex.clear();
        return false;
    }
    names->layerIndex.emplace(row->name, names->layers.count - 1);
    return true;
}

}  // namespace

namespace qoad {

NameTables* CreateNames(QoadCtrl* control) {
    auto* names = new NameTables{};
    names->owner = control;
    if (!Reserve(names->layers, 20) || !Reserve(names->styles, 20) || !Reserve(names->dimStyles, 20)) {
        FreeSet(names);
        delete names;
        SetError(kQoadNoMemory, "qoadCreateLayerTbl");
        return nullptr;
    }
    g_sets.push_back(names);
    g_current = names;
    control->layers = Slot(&names->layers);
    return names;
}

NameTables* NamesOf(const QoadCtrl* control) {
    if (control == nullptr) return nullptr;
    return reinterpret_cast<NameTables*>(Find<QoadLayerTable>(control->layers));
}

void DestroyNames(QoadCtrl* control) {
    NameTables* names = NamesOf(control);
    control->layers = Forget(control->layers);
    if (names == nullptr) return;
    FreeSet(names);
    g_sets.erase(std::remove(g_sets.begin(), g_sets.end(), names), g_sets.end());
    if (g_current == names) g_current = g_sets.empty() ? nullptr : g_sets.back();
    delete names;
}

void UseNames(const QoadCtrl* control) {
    if (NameTables* names = NamesOf(control)) g_current = names;
}

std::int32_t FindLayer(const QoadLayerTable& layers, const char* name) {
    for (std::int32_t i = 0; i < layers.count; ++i)
        if (std::strncmp(layers.rows[i].name, name, sizeof layers.rows[i].name) == 0) return i;
    return -1;
}

std::int32_t AddLayer(NameTables* names, const char* name, const char* lineType, std::int32_t colour) {
    if (names == nullptr || name == nullptr || name[0] == 0) {
        SetError(kQoadBadArgument, "qoadAddLayer");
        return -1;
    }
    QoadLayerRow row{};
    std::strcpy(row.lineType, "CONTINUOUS");
    row.colour = 7;
    dxf::CopyField(row.name, sizeof row.name, name);
    if (lineType) dxf::CopyField(row.lineType, sizeof row.lineType, lineType);
    if (colour != 0 && colour != 256) row.colour = colour;
    return AppendLayer(names, &row, "qoadAddLayer") ? names->layers.count - 1 : -1;
}

std::int32_t LayerIndex(NameTables* names, const char* name) {
    if (names == nullptr) return -1;
    const auto it = names->layerIndex.find(name);
    return it == names->layerIndex.end() ? -1 : it->second;
}

const QoadDimStyleRow* FindDimStyle(const NameTables* names, const char* name) {
    if (names == nullptr || name == nullptr) return nullptr;
    for (std::int32_t i = 0; i < names->dimStyles.count; ++i)
        if (std::strncmp(names->dimStyles.rows[i].name, name, 512) == 0) return &names->dimStyles.rows[i];
    return nullptr;
}

}  // namespace qoad

extern "C" {

std::int32_t qoadCreateLayerTbl() {
    qoad::NameTables* names = Current();
    FreeSet(names);
    if (!Reserve(names->layers, 20) || !Reserve(names->styles, 20) || !Reserve(names->dimStyles, 20)) {
        qoad::SetError(kQoadNoMemory, "qoadCreateLayerTbl");
        return 0;
    }
    return 1;
}

void qoadDestroyLayerTbl() {
    if (g_current) FreeSet(g_current);
}

std::int32_t qoadAddLayer2(const QoadLayerRow* row) {
    return AppendLayer(Current(), row, "qoadAddLayer2") ? 1 : 0;
}

std::int32_t qoadAddStyle2(const QoadStyleRow* row) {
    return Append(Current()->styles, row, "qoadAddStyle2") ? 1 : 0;
}

std::int32_t qoadAddDimStyle2(const QoadDimStyleRow* row) {
    return Append(Current()->dimStyles, row, "qoadAddDimStyle2") ? 1 : 0;
}

std::int32_t qoadAddLayer(const char* name, const char* lineType, std::int32_t colour) {
    return qoad::AddLayer(Current(), name, lineType, colour) >= 0 ? 1 : 0;
}

QoadLayerTable* qoadGetLayerTbl() {
    return &Current()->layers;
}

const QoadStyleRow* qoadSearchStyle(const char* name) {
    if (name == nullptr) return nullptr;
    const QoadStyleTable& styles = Current()->styles;
    for (std::int32_t i = 0; i < styles.count; ++i)
        if (std::strncmp(styles.rows[i].name, name, 512) == 0) return &styles.rows[i];
    return nullptr;
}

const QoadDimStyleRow* qoadSearchDimStyle(const char* name) {
    return qoad::FindDimStyle(Current(), name);
}

std::int32_t qoadCopyString(char* destination, const char* source, std::int32_t size) {
    if (destination == nullptr || size < 1) return 0;
    return static_cast<std::int32_t>(dxf::CopyField(destination, static_cast<std::size_t>(size), source));
}

std::int32_t qoadTranslateCharCode(std::int32_t direction, std::uint32_t code, std::uint32_t* out) {
    if (out == nullptr) return 0;
    if (direction == 's' || direction == 'S') {
        if (code == 13 || code == 10) {
            *out = code;
            return 1;
        }
        const char16_t unit = static_cast<char16_t>(code);
        const auto r = platform::text::FromUtf16(std::u16string_view(&unit, 1), platform::text::EncodeMode::BestFit, '*');
        if (r.text.empty() || r.usedDefault || r.text.size() > 2) return 0;
        const auto b0 = static_cast<unsigned char>(r.text[0]);
        const auto b1 = r.text.size() > 1 ? static_cast<unsigned char>(r.text[1]) : 0u;
        *out = b0 | (b1 << 8);
        return static_cast<std::int32_t>(r.text.size());
    }
    if (direction == 'u' || direction == 'U') {
        char bytes[3] = {static_cast<char>(code & 0xFF), static_cast<char>((code >> 8) & 0xFF), 0};
        const std::u16string text = platform::text::ToUtf16(std::string_view(bytes, std::strlen(bytes)));
        if (text.empty()) return 0;
        *out = text[0];
        return 2;
    }
    return 0;
}

std::int32_t qoadDxfLoadTablesProc(platform::win::HGLOBAL, double, DxfDataTable* table, void* user) {
    qoad::NameTables* names = qoad::NamesOf(static_cast<const QoadCtrl*>(user));
    if (names == nullptr || table == nullptr) return 1;
    // The last item of each code from 0 to 399.
    std::int32_t at[400];
    std::fill(std::begin(at), std::end(at), -1);
    for (std::int32_t i = 0; i < table->count; ++i)
        if (table->items[i].code >= 0 && table->items[i].code < 400) at[table->items[i].code] = i;
    auto text = [&](int code) { return table->items[at[code]].value; };
    auto integer = [&](int code) { return dxf::ItemInt(table->items[at[code]]); };
    auto real = [&](int code) { return dxf::ItemReal(table->items[at[code]]); };
    if (table->kind == kDxfLayer) {
        if (at[2] < 0 || at[6] < 0 || at[62] < 0 || at[70] < 0) return 1;
        QoadLayerRow row{};
        dxf::CopyField(row.name, sizeof row.name, text(2));
        dxf::CopyField(row.lineType, sizeof row.lineType, text(6));
        row.colour = integer(62);
        AppendLayer(names, &row, "qoadAddLayer2");
    } else if (table->kind == kDxfStyle) {
        if (at[2] < 0 || at[3] < 0 || at[41] < 0 || at[70] < 0) return 1;
        QoadStyleRow row{};
        if (at[4] >= 0) dxf::CopyField(row.bigFont, sizeof row.bigFont, text(4));
        row.flags = static_cast<std::uint8_t>(integer(70));
        dxf::CopyField(row.name, sizeof row.name, text(2));
        dxf::CopyField(row.font, sizeof row.font, text(3));
        row.widthFactor = real(41);
        Append(names->styles, &row, "qoadAddStyle2");
    } else if (table->kind == kDxfDimStyle) {
        if (at[2] < 0 || at[41] < 0) return 1;
        QoadDimStyleRow row{};
        dxf::CopyField(row.name, sizeof row.name, text(2));
        row.arrowSize = real(41);
        if (at[70] >= 0) row.flags = integer(70);
        if (at[147] >= 0) row.gap = real(147);
        if (at[343] >= 0) dxf::CopyField(row.value343, sizeof row.value343, text(343));
        if (at[344] >= 0) dxf::CopyField(row.value344, sizeof row.value344, text(344));
        Append(names->dimStyles, &row, "qoadAddDimStyle2");
    }
    return 1;
}

}  // extern "C"
