// The helpers that the drawing-file reader and writer use on the feature structs that
// carry arrays (polyline, spline, label and balloon points, hatch inner boundaries):
// make and free a struct by feature-type name, append and read points and ids, and copy
// the label and balloon blocks in and out. Results: 0 success, -1 for an unknown name,
// a null pointer or an index outside the array.
#pragma once

#include <cstdint>

#include "platform/sxf/sxf_structs.h"

namespace platform::sxf {

// A zeroed struct of the named feature type ("POLYLINE" ...); null for an unknown name.
void* MakeStruct(const char* name);
int DeleteStruct(const char* name, void* record);
// Appends one point (POLYLINE, SPLINE, LABEL, BALLOON); the count field is the caller's.
int AddXYArray(const char* name, double x, double y, void* record);
// Appends one inner-boundary id (the four hatch kinds).
int AddIDArray(const char* name, std::int32_t id, void* record);
int SetLabel2(const LabelBlock* block, void* record);
int SetBalloon2(const BalloonBlock* block, void* record);
// Point `index` (from 0) of a read struct.
int GetXYArray(const char* name, const void* record, int index, double* x, double* y);
int GetHatchIDArray(const char* name, const void* record, int index, std::int32_t* id);
int TrnLabel2(const void* record, LabelBlock* block);
int TrnBalloon2(const void* record, BalloonBlock* block);

}  // namespace platform::sxf
