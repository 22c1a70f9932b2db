// The record walk of the SXF save, shared by its steps: the walk's context, the walk
// itself and the attribute step it runs for each record before the record's features.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

class CQoDtbRecord;
class CQoFig;
class CQoSxfFigureTag;
class CQoSxfRegParam;

struct WalkContext {
    CQoSxfRegParam* param;
    CQoFig* figure;
    int dtbNo;
    int lastPercent = 0;
};

// At most limit bytes of the text, never splitting a double-byte character.
std::string CutAtCharacter(const std::string& text, std::size_t limit);

// Writes one record into the open assembly of the context: -1 fails the walk.
int SxfWriteRecord(std::uint32_t flags, CQoDtbRecord* record, long data);

// The attribute step: attribute assemblies entered in the context (saved is the context
// as the record found it, which the walk puts back afterwards), contour groups named in
// *contour for the record's composite figure. 1 when the record was written whole, 0 to
// go on, -1 for a failure.
int WriteRecordAttributes(WalkContext& walk, CQoSxfRegParam& saved, CQoDtbRecord* record, std::string* contour);

// The line-end shapes of a written curve as features of their own in the context's
// assembly, in the record's layer and attributes with its width code; their size follows
// the placement of the part being defined. The number of shapes' elements written.
int SxfWriteTipElement(WalkContext& walk, CQoDtbRecord* record, int widthCode);

// SXF 3.1: a contour attribute in its own attribute assembly, the record written inside
// it. 1 written whole, 0 nothing done (the tag may have changed), -1 failure.
int SxfSplitContourAttr(WalkContext& walk, CQoDtbRecord* record, CQoSxfFigureTag* tag);

// The unit and value of a contour height in metres (mode 0) or in the units of mode 2;
// mode 1 copies both. 1 for modes 0 to 2, else 0. A unit the mode leaves as it is keeps
// the value text as it came.
int ConvertContourUnit(const char* unit, const char* value, int mode, std::string* outUnit, std::string* outValue);
