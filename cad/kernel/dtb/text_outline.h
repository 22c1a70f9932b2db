// The outline of a text as the search lays it out (qoGetRectChar, search/
// record_range_checks.h). The layout sits above the databases: they reach it through this
// weak declaration, and a text has no outline while it is not linked in.
#pragma once

struct ChrInfo;
struct DPoint;

extern "C" __attribute__((weak)) int qoGetRectChar(const DPoint* scale, const DPoint* base,
                                                   const ChrInfo* info, const char* text,
                                                   DPoint corners[4]);
