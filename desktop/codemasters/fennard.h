// The interface of the code-master library Fennard: fourteen plain functions, exported by
// name. Strings are zero-terminated CP932 text in buffers owned by the caller. Truth
// values are 1 or 0 in a 32-bit result of which the host tests the low byte only.
//
// No exception leaves a function: a failure ends the call with 0 (false, or no version).
// The pickers read and write buffers of kFennardBufferSize bytes, the terminator
// included: longer results are cut at a character boundary, and a cancelled picker
// leaves every buffer as it was.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/win/dynlib/dynlib.h"

// The capacity of every buffer a picker reads or writes.
inline constexpr std::size_t kFennardBufferSize = 256;

extern "C" {

// Owner window of the pickers (a QWidget*, or null) and their window icon (a QIcon*, or
// null); the icon is copied.
void SetApplicationHandle(void* AppHandle, void* IconHandle);
std::int32_t SelectOrderedOrgan(char* Code, char* LargeName, char* MiddleName, char* SmallName,
                                char* SubName);
std::int32_t SelectWorkItem(char* ItemName, char* MethodName);
std::int32_t SelectConstructionType(char* Name);
std::int32_t SelectConstructionField(char* Name);
std::int32_t SelectAutonomy(char* Code, char* Name);
// -1 before any selection, 0 after a refused one.
std::int32_t GetCorinsVersion();
void SetCorinsVersion(std::int32_t Version);
std::int32_t VerifyOrderedOrganCode(const char* Code);
std::int32_t VerifyWorkMethod(const char* Name);
std::int32_t VerifyWorkItem(const char* Name);
std::int32_t VerifyConstructionType(const char* Name);
std::int32_t VerifyConstructionField(const char* Name);
std::int32_t VerifyAutonomyCode(const char* Code);

}  // extern "C"

// The export table: ordinal and name, in ordinal order.
inline constexpr platform::win::dynlib::OrdinalEntry kFennardExports[] = {
    {1, "SetApplicationHandle"},     {2, "SelectOrderedOrgan"},      {3, "SelectWorkItem"},
    {4, "SelectConstructionType"},   {5, "SelectConstructionField"}, {6, "SelectAutonomy"},
    {7, "GetCorinsVersion"},         {8, "SetCorinsVersion"},        {9, "VerifyOrderedOrganCode"},
    {10, "VerifyWorkMethod"},        {11, "VerifyWorkItem"},         {12, "VerifyConstructionType"},
    {13, "VerifyConstructionField"}, {14, "VerifyAutonomyCode"},
};
