#include "cad/dxfdwg/dxf_group.h"

#include <clocale>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

using platform::win::GHND;
using platform::win::GlobalAlloc;
using platform::win::GlobalFree;
using platform::win::GlobalHandle;
using platform::win::GlobalLock;
using platform::win::GlobalReAlloc;
using platform::win::GlobalUnlock;
using platform::win::GPTR;
using platform::win::HGLOBAL;

namespace {

// Largest capacity an LWPOLYLINE table has reached through dxfSetDataTable: later ones
// grow straight to it.
std::int32_t g_lwPolylineCapacity = 30;

#define DXF_NAME(text, kind) {text, sizeof(text) - 1, kind}

inline bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

bool OnlyBlanks(const char* p) {
    while (IsBlank(*p)) ++p;
    return *p == 0;
}

// strtol with Windows' 32-bit long: out-of-range values saturate.
long ToLong32(const char* text, char** end, int base) {
    const long long v = std::strtoll(text, end, base);
    if (v > std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
    if (v < std::numeric_limits<std::int32_t>::min()) return std::numeric_limits<std::int32_t>::min();
    return static_cast<long>(v);
}

DxfDataTable* NewTable(std::int32_t capacity) {
    if (capacity < 1) capacity = 1;
    auto* table = static_cast<DxfDataTable*>(GlobalAlloc(GPTR, sizeof(DxfDataTable)));
    if (table == nullptr) {
        dxf::SetLastError(kDxfNoMemory);
        return nullptr;
    }
    HGLOBAL block = GlobalAlloc(GHND, static_cast<std::size_t>(capacity) * sizeof(DxfDataItem));
    if (block == nullptr) {
        GlobalFree(table);
        dxf::SetLastError(kDxfNoMemory);
        return nullptr;
    }
    table->items = static_cast<DxfDataItem*>(GlobalLock(block));
    if (table->items == nullptr) {
        GlobalFree(block);
        GlobalFree(table);
        dxf::SetLastError(kDxfCannotLock);
        return nullptr;
    }
    table->capacity = capacity;
    return table;
}

bool Grow(DxfDataTable* table, std::int32_t capacity) {
    HGLOBAL block = GlobalHandle(table->items);
    if (block == nullptr) {
        dxf::SetLastError(kDxfBadOffset);
        return false;
    }
    GlobalUnlock(block);
    HGLOBAL grown = GlobalReAlloc(block, static_cast<std::size_t>(capacity) * sizeof(DxfDataItem), GHND);
    if (grown == nullptr) {
        table->items = static_cast<DxfDataItem*>(GlobalLock(block));
        dxf::SetLastError(kDxfNoMemory);
        return false;
    }
    table->items = static_cast<DxfDataItem*>(GlobalLock(grown));
    if (table->items == nullptr) {
        dxf::SetLastError(kDxfBadOffset);
        return false;
    }
    table->capacity = capacity;
    return true;
}

// Puts the item into slot i, keeping the bytes behind its value zero.
void PutItem(DxfDataItem& slot, const DxfDataItem& item) {
    const std::size_t old = dxf::ItemBytes(slot);
    const std::size_t now = dxf::ItemBytes(item);
    std::memcpy(&slot, &item, now);
    if (old > now) std::memset(reinterpret_cast<char*>(&slot) + now, 0, old - now);
}

}  // namespace

namespace dxf {

const DxfObjectName kDefaultNames[] = {
    DXF_NAME("EOF", kDxfEof), DXF_NAME("ENDSEC", kDxfEndSec), DXF_NAME("$EXTMIN", kDxfExtMin),
    DXF_NAME("$EXTMAX", kDxfExtMax), DXF_NAME("TABLE", kDxfTable), DXF_NAME("LTYPE", kDxfLtype),
    DXF_NAME("LAYER", kDxfLayer), DXF_NAME("STYLE", kDxfStyle), DXF_NAME("DIMSTYLE", kDxfDimStyle),
    DXF_NAME("BLOCK_RECORD", kDxfBlockRecord), DXF_NAME("BLOCK", kDxfBlock), DXF_NAME("ENDBLK", kDxfEndBlk),
    DXF_NAME("POINT", kDxfPoint), DXF_NAME("LINE", kDxfLine), DXF_NAME("ARC", kDxfArc),
    DXF_NAME("CIRCLE", kDxfCircle), DXF_NAME("TEXT", kDxfText), DXF_NAME("POLYLINE", kDxfPolyline),
    DXF_NAME("VERTEX", kDxfVertex), DXF_NAME("SEQEND", kDxfSeqEnd), DXF_NAME("INSERT", kDxfInsert),
    DXF_NAME("999", kDxfComment), DXF_NAME("MTEXT", kDxfMText), DXF_NAME("DIMENSION", kDxfDimension),
    DXF_NAME("SOLID", kDxfSolid), DXF_NAME("ELLIPSE", kDxfEllipse), DXF_NAME("LWPOLYLINE", kDxfLwPolyline),
    DXF_NAME("LEADER", kDxfLeader), DXF_NAME("ATTRIB", kDxfAttrib), DXF_NAME("SPLINE", kDxfSpline),
    {"", 0, 0},
};

std::size_t ItemBytes(const DxfDataItem& item) {
    switch (dxfGetDataType(item.code)) {
        case kDxfInteger: return 8;
        case kDxfReal: return 12;
        default: return 4 + strnlen(item.value, kDxfValueBytes - 1) + 1;
    }
}

std::int32_t ItemInt(const DxfDataItem& item) {
    std::int32_t v;
    std::memcpy(&v, item.value, sizeof v);
    return v;
}

double ItemReal(const DxfDataItem& item) {
    double v;
    std::memcpy(&v, item.value, sizeof v);
    return v;
}

bool ReadCode(const char* text, std::int32_t* code) {
    // The usual form: blanks and digits without a leading zero.
    const char* p = text;
    while (IsBlank(*p)) ++p;
    if (*p >= '1' && *p <= '9') {
        std::int64_t v = 0;
        const char* q = p;
        while (*q >= '0' && *q <= '9' && v < 100000000) v = v * 10 + (*q++ - '0');
        if (OnlyBlanks(q) && v <= std::numeric_limits<std::int32_t>::max()) {
            *code = static_cast<std::int32_t>(v);
            return true;
        }
    }
    // The general rule: the decimal number, accepted when an automatic-base reading agrees
    // with it, or when nothing but blanks follows what that reading took.
    char* end = nullptr;
    const long decimal = ToLong32(text, nullptr, 10);
    const unsigned long automatic = std::strtoul(text, &end, 0);
    if (!(decimal != 0 && static_cast<unsigned long>(decimal) == automatic) && !OnlyBlanks(end)) return false;
    *code = static_cast<std::int32_t>(decimal);
    return true;
}

bool ReadReal(const char* text, double* value) {
    const char* p = text;
    while (IsBlank(*p)) ++p;
    bool negative = false;
    if (*p == '+' || *p == '-') negative = *p++ == '-';
    if (*p == 0) {
        *value = 0.0;
        return true;
    }
    // The C library's conversion in the C locale, whatever locale the host has set: the
    // rest may carry its own sign, blanks before it or a hexadecimal form.
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", nullptr);
    char* end = nullptr;
    const double v = strtod_l(p, &end, cLocale);
    if (end == p) return false;
    *value = negative ? -v : v;
    return true;
}

bool ReadInteger(const char* text, std::int32_t* value) {
    const char* p = text;
    while (IsBlank(*p)) ++p;
    const char* d = p;
    if (*d == '-' || *d == '+') ++d;
    if (*d >= '1' && *d <= '9') {
        std::int64_t v = 0;
        const char* q = d;
        while (*q >= '0' && *q <= '9' && v < 10000000000LL) v = v * 10 + (*q++ - '0');
        if (OnlyBlanks(q) && v <= std::numeric_limits<std::int32_t>::max()) {
            *value = static_cast<std::int32_t>(*p == '-' ? -v : v);
            return true;
        }
    }
    char* end10 = nullptr;
    char* end0 = nullptr;
    const long decimal = ToLong32(text, &end10, 10);
    if (*text == 0) return false;  // an empty value; one of blanks alone reads as 0
    const long automatic = ToLong32(text, &end0, 0);
    if (decimal != automatic) return false;
    if (!OnlyBlanks(end10)) {
        double real = 0.0;
        if (*end10 != '.' || !ReadReal(text, &real) || std::trunc(real) != static_cast<double>(decimal)) return false;
    }
    *value = static_cast<std::int32_t>(decimal);
    return true;
}

bool LoadGroup(TextLock& text, DxfDataItem* item) {
    char codeText[kDxfLineBuffer];
    char valueText[kDxfLineBuffer];
    if (!ReadLinePair(text, codeText, valueText)) {
        if (dxfGetLastError() != kDxfBadCodeWidth) return false;
        SetLastError(kDxfNoError);  // a code line of the wrong width is only a warning
    }
    std::int32_t code = 0;
    if (!ReadCode(codeText, &code)) {
        SetLastError(kDxfBadCode);
        return false;
    }
    item->code = code;
    switch (dxfGetDataType(code)) {
        case kDxfInteger: {
            std::int32_t v = 0;
            if (!ReadInteger(valueText, &v)) {
                SetLastError(kDxfBadData);
                return false;
            }
            std::memcpy(item->value, &v, sizeof v);
            return true;
        }
        case kDxfReal: {
            double v = 0.0;
            if (valueText[0] == 0 || !ReadReal(valueText, &v)) {
                SetLastError(kDxfBadData);
                return false;
            }
            std::memcpy(item->value, &v, sizeof v);
            return true;
        }
        case kDxfString:
            std::memcpy(item->value, valueText, std::strlen(valueText) + 1);
            return true;
        default:
            SetLastError(kDxfBadCode);
            std::memcpy(item->value, valueText, std::strlen(valueText) + 1);
            return true;
    }
}

std::int32_t FindKind(const DxfObjectName* names, const char* name) {
    for (const DxfObjectName* n = names; n->length > 0; ++n)
        if (std::strcmp(n->name, name) == 0) return n->kind;
    return 0;
}

const DxfDataItem* FindItem(const DxfDataTable* table, std::int32_t code) {
    if (table == nullptr) return nullptr;
    for (std::int32_t i = 0; i < table->count; ++i)
        if (table->items[i].code == code) return &table->items[i];
    return nullptr;
}

bool AppendItem(DxfDataTable* table, const DxfDataItem& item) {
    if (table->count >= table->capacity && !Grow(table, table->capacity + 10)) return false;
    PutItem(table->items[table->count++], item);
    return true;
}

bool LoadData(TextLock& text, DxfDataTable* table, const DxfObjectName* names) {
    dxfInitDataTable(table);
    if (names == nullptr) names = kDefaultNames;
    bool begun = false;
    // Read into the slot behind the last item: a group that is kept costs no copy.
    DxfDataItem scratch;
    std::memset(&scratch, 0, sizeof scratch);
    for (;;) {
        const std::uint32_t before = text.control().position;
        if (table->count >= table->capacity && !Grow(table, table->capacity + 10)) return false;
        DxfDataItem& slot = begun ? table->items[table->count] : scratch;
        const std::size_t old = ItemBytes(slot);
        if (!LoadGroup(text, &slot)) {
            return false;
        }
        const std::size_t now = ItemBytes(slot);
        if (old > now) std::memset(reinterpret_cast<char*>(&slot) + now, 0, old - now);
        if (slot.code == 0 || slot.code == 9) {
            if (begun) {
                // The next object's first group: it is read again by the next call.
                const std::size_t bytes = ItemBytes(slot);
                std::memset(&slot, 0, bytes);
                text.control().position = before;
                return true;
            }
            if (slot.code == 0 && std::strcmp(slot.value, "EOF") == 0) {
                table->kind = kDxfEof;
                return true;
            }
            if (const std::int32_t kind = FindKind(names, slot.value)) {
                table->kind = kind;
                begun = true;
                PutItem(table->items[table->count++], slot);
            }
            continue;
        }
        if (begun) ++table->count;
    }
}

}  // namespace dxf

extern "C" {

std::int32_t dxfGetDataType(std::int32_t code) {
    if (code >= 0 && code <= 9) return kDxfString;
    if (code >= 10 && code <= 59) return kDxfReal;
    if (code >= 60 && code <= 79) return kDxfInteger;
    if (code >= 90 && code <= 99) return kDxfInteger;
    if (code >= 100 && code <= 105) return kDxfString;
    if (code >= 140 && code <= 147) return kDxfReal;
    if (code >= 170 && code <= 178) return kDxfInteger;
    if (code >= 210 && code <= 239) return kDxfReal;
    if (code >= 270 && code <= 275) return kDxfReal;
    if (code >= 280 && code <= 289) return kDxfInteger;
    if (code >= 300 && code <= 369) return kDxfString;
    if (code == 999) return kDxfString;
    if (code >= 1000 && code <= 1009) return kDxfString;
    if (code >= 1010 && code <= 1059) return kDxfReal;
    if (code >= 1060 && code <= 1071) return kDxfInteger;
    return kDxfUnknownType;
}

std::int32_t dxfLoadGrop(HGLOBAL control, DxfDataItem* item) {
    if (control == nullptr || item == nullptr) {
        dxf::SetLastError(kDxfBadArgument);
        return 0;
    }
    dxf::TextLock text(control);
    if (!text.ok()) return 0;
    return dxf::LoadGroup(text, item) ? 1 : 0;
}

DxfDataTable* dxfCreateDataTable() {
    return NewTable(30);
}

DxfDataTable* dxfAllocDataTable(std::int32_t capacity) {
    return NewTable(capacity);
}

std::int32_t dxfInitDataTable(DxfDataTable* table) {
    if (table == nullptr || table->items == nullptr) {
        dxf::SetLastError(kDxfBadArgument);
        return 0;
    }
    // Items behind the count are zero already; those in use are zeroed as far as their
    // values reach.
    for (std::int32_t i = 0; i < table->count; ++i) std::memset(&table->items[i], 0, dxf::ItemBytes(table->items[i]));
    table->count = 0;
    table->kind = 0;
    return 1;
}

std::int32_t dxfDestroyDataTable(DxfDataTable* table) {
    if (table == nullptr) {
        dxf::SetLastError(kDxfBadArgument);
        return 0;
    }
    if (table->items) {
        HGLOBAL block = GlobalHandle(table->items);
        GlobalUnlock(block);
        GlobalFree(block);
    }
    GlobalFree(table);
    return 1;
}

std::int32_t dxfCopyDataTable(DxfDataTable* target, const DxfDataTable* source) {
    if (target == nullptr || source == nullptr || source->items == nullptr) {
        dxf::SetLastError(kDxfBadArgument);
        return 0;
    }
    HGLOBAL block = GlobalAlloc(GHND, static_cast<std::size_t>(source->capacity) * sizeof(DxfDataItem));
    if (block == nullptr) {
        dxf::SetLastError(kDxfNoMemory);
        return 0;
    }
    auto* items = static_cast<DxfDataItem*>(GlobalLock(block));
    if (items == nullptr) {
        GlobalFree(block);
        dxf::SetLastError(kDxfCannotLock);
        return 0;
    }
    for (std::int32_t i = 0; i < source->count; ++i)
        std::memcpy(&items[i], &source->items[i], dxf::ItemBytes(source->items[i]));
    if (target->items) {
        HGLOBAL old = GlobalHandle(target->items);
        GlobalUnlock(old);
        GlobalFree(old);
    }
    target->items = items;
    target->kind = source->kind;
    target->count = source->count;
    target->capacity = source->capacity;
    return 1;
}

std::int32_t dxfSetDataTable(std::int32_t append, std::int32_t occurrence, DxfDataTable* table,
                             const DxfDataItem* item) {
    if (table == nullptr || item == nullptr || table->items == nullptr) {
        dxf::SetLastError(kDxfBadArgument);
        return 0;
    }
    std::int32_t index = table->count;
    if (!append) {
        const std::int32_t wanted = occurrence < 1 ? 1 : occurrence;
        std::int32_t seen = 0;
        for (std::int32_t i = 0; i < table->count; ++i) {
            if (table->items[i].code == item->code && ++seen == wanted) {
                index = i;
                break;
            }
        }
    }
    if (index >= table->capacity) {
        std::int32_t capacity = table->capacity + 10;
        if (table->kind == kDxfLwPolyline && g_lwPolylineCapacity > table->capacity + 10)
            capacity = g_lwPolylineCapacity;
        if (!Grow(table, capacity)) return 0;
        if (table->kind == kDxfLwPolyline && table->capacity > g_lwPolylineCapacity)
            g_lwPolylineCapacity = table->capacity;
    }
    PutItem(table->items[index], *item);
    if (index == table->count) ++table->count;
    return 1;
}

std::int32_t dxfGetDataTable(std::int32_t occurrence, DxfDataTable* table, DxfDataItem* item) {
    if (table == nullptr || item == nullptr || table->items == nullptr || occurrence >= table->count) {
        dxf::SetLastError(kDxfBadArgument);
        return 0;
    }
    const std::int32_t code = item->code;
    std::memset(item, 0, sizeof *item);
    if (occurrence < 1) return 1;
    std::int32_t seen = 0;
    for (std::int32_t i = 0; i < table->count; ++i) {
        if (table->items[i].code == code && ++seen == occurrence) {
            std::memcpy(item, &table->items[i], dxf::ItemBytes(table->items[i]));
            break;
        }
    }
    return 1;
}

std::int32_t dxfLoadData(HGLOBAL control, DxfDataTable* table, const DxfObjectName* names) {
    if (control == nullptr || table == nullptr) {
        dxf::SetLastError(kDxfBadArgument);
        return 0;
    }
    dxf::TextLock text(control);
    if (!text.ok()) return 0;
    return dxf::LoadData(text, table, names) ? 1 : 0;
}

}  // extern "C"
