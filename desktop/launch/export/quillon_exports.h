// The interface of the inspector export library Quillon, as its host binds it: five
// functions by ordinal (5 is not used), looked up here by name through the table.
#pragma once

#include <cstdint>

#include "desktop/launch/pack/gastrell_api.h"
#include "platform/win/dynlib/dynlib.h"

inline constexpr platform::win::dynlib::OrdinalEntry kQuillonOrdinals[] = {
    {1, "ExistsStanderdID"},
    {2, "SetAplHandle"},
    {3, "ExportInspector"},
    {4, "PovWinIDToVettoreID"},
    {6, "SetPovVersion"},
};

extern "C" {
// True (1) when the host's ID names an edition of the installation.
using ExistsStanderdIDProc = std::uint8_t (*)(std::int32_t HostID);
// Takes the host's window and does nothing with it.
using SetAplHandleProc = void (*)(void* Window);
// Packs the inspection program for the host's edition into the pack file: the pack
// library's result (0 packed, 3, 4, 5, 100), 200 when it lacks the entry point, -1 when
// it cannot be bound or the edition, the output folder or "ZuCvView.sys" is wrong (the
// reason is shown). The callback hears (relative name, done, total, 0).
using ExportInspectorProc = std::int32_t (*)(const char* OutputFile, std::int32_t HostID,
                                             PackProgressCallback Callback);
// The inspection program's ID of the host's ID, -1 for none.
using PovWinIDToVettoreIDProc = std::int32_t (*)(std::int32_t HostID);
// The host's version: 290 until set; from 300 on the host's IDs need no translation.
using SetPovVersionProc = void (*)(std::int32_t Version);
}
