// The shared helpers of the SXF writers: the marker code of a point style, the arrow code
// of a line-end shape, the laid-out box of a text in the kernel's vector font, the SXF
// values of a text read from SXF put back, the text of a scaled SXF group prepared for
// output, angles reduced into one turn, rounding by digits, and the SXF group that carries
// a figure tag of kind 1 or 2.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "cad/converters/sxfexchange/sxf_exchange.h"
#include "cad/kernel/calc/records.h"

class CQoDtbRecord;
class CQoFigBase;
class CQoSxfFigureTag;
struct DtbRecChar;

// a reduced into [0, 360).
double NormalizeAngle360(double degrees);
// The value rounded to that many decimals.
double RoundByDigits(double value, int digits);
// Both coordinates within 10^-|digits| after rounding (digits > 0), or within the kernel's
// tolerance unrounded (digits <= 0).
int SamePointByDigits(const DPoint& a, const DPoint& b, int digits);

// The SXF text attribute of a text record read from SXF: the SXF height, width, angle,
// slant and spacing as read, and the laid-out width and height the text had then.
class CQoSfcTextProc {
public:
    static constexpr char kName[] = "CQoSfcTextProc";
    static int IsSfcText(const CQoDtbRecord* record);
    // The seven doubles, or null.
    static const double* GetSfcTextAttr(const CQoDtbRecord* record);
};

// An SXF group placement read from the file.
struct SxfGroupPlacement {
    double scaleX = 1.0;
    double scaleY = 1.0;
    std::uint32_t flags = 0;  // bit 0: texts inside keep their size
};

class CQoSfcConv {
public:
    // The figure arguments are not used.
    static int GetSxfMarkerCode(const void* figure, int pointStyle);
    static int GetSxfArrowCode(const void* figure, unsigned shape);
    // 1 with the laid-out (width, height) of the text, 0 when it cannot be laid out. The
    // text data's line spacing is cleared for the layout unless keepLineSpace, and always
    // put back.
    static int MeasureTextExtent(CQoFigBase* figure, DtbRecChar* text, const char* string, DPoint* size,
                                 int keepLineSpace);
    // 1 when the text record, read from SXF and unchanged since, gave the feature its SXF
    // values back.
    static int ApplySfcTextAttr(CQoDtbRecord* textRecord, QoSxfFeatureRecord* text);
    static void ApplyInverseTextScale(CQoDtbRecord* record, const double scale[2]);

    // The placement of the nearest (or, with outermost, the outermost) SXF group the
    // record lies in, or null.
    const SxfGroupPlacement* FindGroupPlacement(CQoDtbRecord* record, int outermost) const;
    void PrepareTextRecord(const CQoDtbRecord* source, CQoDtbRecord* target) const;
    // 1 and the key of a group name read from the file, else 0.
    int LookupNameMap(int, const char* name, std::string* key) const;

    // Filled while SXF groups are read.
    std::map<std::string, std::string> m_mapGroupNames;       // group name -> key
    std::map<std::string, SxfGroupPlacement> m_mapGroups;     // key -> placement
};

// The assembly info of a figure tag's SXF group for qoSXFAddAssembly.
struct SxfAssemblyParent {
    std::int32_t handle;            // 0: the sheet
    const QoSxfAssemblyInfo* info;  // may be null
};

// Adds the symbol assembly named after the figure tag (and, with withLocate, its
// placement into the parent): the new handle, or 0 when nothing could be added, the name
// cannot be made, the parent is a symbol of type 4, or the placement was refused.
int WriteAssembly(CQoSxfFigureTag* figure, QoSxfAssemblyInfo* written, const SxfAssemblyParent& parent,
                  int withLocate);
