/*
 * Both searches scan upward and stop at the first match, so a duplicated value yields its lowest
 * index.
 */
#include "cad/convkernel/base/int_array.h"

int CIntArray::Find(int value) const {
    for (INT_PTR i = 0; i < GetSize(); ++i)
        if (GetAt(i) == value) return static_cast<int>(i);
    return -1;
}

int CIntArray::Find(int value, int first, int last) const {
    for (int i = first; i <= last; ++i)
        if (GetAt(i) == value) return i;
    return -1;
}
