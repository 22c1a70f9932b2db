/*
 * Gives the property sheet its empty base operations and builds the bit and narrow-value helpers
 * on top of them. The helpers call the virtual functions, so a derived sheet needs to supply just
 * the status, int and double versions.
 */
#include "cad/kernel/edit/qo_entity_property.h"

int CQoEntityProperty::GetValue(int, CString*) const { return 0; }
int CQoEntityProperty::GetValue(int, double*) const { return 0; }
int CQoEntityProperty::GetValue(int, int*) const { return 0; }
int CQoEntityProperty::Add(int, int, const char*, unsigned int) { return 0; }
int CQoEntityProperty::SetLimit(int, double, int, int, double) { return 0; }
int CQoEntityProperty::SetList(int, int, int, int, int) { return 0; }
int CQoEntityProperty::SetList(int, const CStringList&, int) { return 0; }
int CQoEntityProperty::SetValue(int, const char*) { return 0; }
int CQoEntityProperty::SetValue(int, double) { return 0; }
int CQoEntityProperty::SetValue(int, int) { return 0; }
int CQoEntityProperty::SetStatus(int, unsigned int) { return 0; }
int CQoEntityProperty::GetStatus(int, unsigned int*) const { return 0; }

// Reads, changes and writes back the whole word, so the other bits survive: 0x9 with bit 0x2
// switched on becomes 0xB. A refused write is passed on as 0.
int CQoEntityProperty::SetStatusBit(int id, unsigned bit, int on) {
    unsigned status = 0;
    if (GetStatus(id, &status) == 0) return 0;
    status = on != 0 ? (status | bit) : (status & ~bit);
    return SetStatus(id, status);
}

int CQoEntityProperty::GetStatusBit(int id, unsigned bit) const {
    unsigned status = 0;
    if (GetStatus(id, &status) == 0) return 0;
    return (status & bit) != 0 ? 1 : 0;
}

int CQoEntityProperty::GetValue(int id, char* out) const {
    int value = 0;
    if (GetValue(id, &value) == 0) return 0;
    *out = static_cast<char>(value & 0xFF);
    return 1;
}

// No range check: 0x89ABCDEF gives 0xCDEF, which reads as -12817 in a 16-bit short.
int CQoEntityProperty::GetValue(int id, short* out) const {
    int value = 0;
    if (GetValue(id, &value) == 0) return 0;
    *out = static_cast<short>(value & 0xFFFF);
    return 1;
}

// Goes through the double value, not the int one, so fractions such as 1.25 survive.
int CQoEntityProperty::GetValue(int id, float* out) const {
    double value = 0.0;
    if (GetValue(id, &value) == 0) return 0;
    *out = static_cast<float>(value);
    return 1;
}
