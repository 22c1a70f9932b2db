// Moving values between the kernel and automation VARIANTs: numbers and text into
// by-reference output parameters, kernel number arrays into and out of one-dimensional
// safe arrays, and script array objects (enumerable through their new-enumerator
// property) into safe arrays of VARIANTs.
//
// Array kinds (the low 12 bits): 100 and 101 an array of doubles (CArray<double, double>),
// 102 an array of 32-bit integers (CArray<int, int>). Bit 0x1000 asks vtSetArrayValue for
// VARIANT elements in place of plain ones.
#pragma once

#include "platform/com/dispatch.h"

extern "C" {

using platform::com::IDispatch;
using platform::com::SAFEARRAY;
using platform::com::VARIANT;

// The target must be by reference (VT_BYREF) to VT_I2, VT_I4, VT_R4, VT_R8, VT_BOOL
// (VARIANT_TRUE for a nonzero value) or VT_VARIANT (receives a VT_R8 or VT_I4). Reals are
// truncated toward zero for the integer kinds. 1 when stored, 0 otherwise.
int vtSetVariantDouble(VARIANT* target, double value);
int vtSetVariantInt(VARIANT* target, int value);
// The target refers to a BSTR or a VARIANT; the CP932 text replaces what it held. 1 when
// stored, 0 for another target.
int vtSetVariantString(VARIANT target, const char* text);
// A new one-dimensional safe array of the array's elements in *result (VT_ARRAY with the
// element type). 1 when built; 0 for an empty array or another kind, *result empty.
int vtSetArrayValue(VARIANT* result, unsigned kind, void* array);
// The elements of an array value (a safe array, a reference to one, a VARIANT reference
// holding either, or a script array object) as numbers into the kernel array of the kind,
// which is resized to the element count. The count; -1 when the value holds no array or
// the kind is another, -2 for more than one dimension.
int vtGetArrayValue(VARIANT value, int kind, void* array);
// A new safe array of VARIANTs with the elements of a script array object, nested script
// arrays as nested safe arrays; null when the object gives no enumerator.
SAFEARRAY* vtJsArrayToSafeArray(IDispatch* object);

}  // extern "C"
