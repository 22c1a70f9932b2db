// The SXF common-library exchange (libMurrane.so): a flat interface that reads SFC files
// (feature mode) and P21 files (AP202 mode) through the SXF engine and reports their
// tables, composite curves, symbols and sheet features to the caller's callbacks, and
// collects tables, assemblies and feature records to write them.
//
// These types pass only between the system's own libraries (the exchange and the SXF
// converter), so they are typed C structs with native pointers and carry no file
// layout. Texts are CP932, fields of 257 bytes (256 and the terminator), always filled
// through qoCopyString. Coordinates are millimetres, angles degrees.
//
// Reading: fill a QoSxfOpenInfo with defaults and callbacks, open with qoSXFOpenFile,
// qoSXFOpenFileSfc or qoSXFOpenFileP21, then call qoSXFReadFile once. Records and info
// blocks handed to callbacks belong to the exchange and are valid only during the call.
// A feature callback answers 0 to stop the read, or flag bits: kQoSxfWantPieces for the
// feature's plain pieces as further records, kQoSxfWantEndMarker for a record of kind -1
// after them. The assembly callback answers kQoSxfWantMembers to receive the members of
// a composite curve or symbol.
//
// Writing: open with access 'w', register the tables, add assemblies (each answers a
// handle) and feature records, then qoSXFWriteFile writes everything and closes.
//
// One file is open at a time (one process-wide context); everything runs on the
// caller's thread. No C++ exception leaves a function of this interface.
#pragma once

#include <cstdint>

constexpr int kQoSxfTextSize = 257;

// Callback answers.
constexpr std::int32_t kQoSxfWantPieces = 2;
constexpr std::int32_t kQoSxfWantEndMarker = 4;
constexpr std::int32_t kQoSxfWantMembers = 4;

// The kind code of an end marker record.
constexpr std::int32_t kQoSxfEndMarker = -1;

// Feature kinds (the SXF feature-type name in the comment).
enum QoSxfFeatureKind : std::int32_t {
    kQoSxfLine = 1,                // "LINE"
    kQoSxfCircle = 2,              // "CIRCLE"
    kQoSxfArc = 3,                 // "ARC"
    kQoSxfEllipse = 4,             // "ELLIPSE"
    kQoSxfEllipseArc = 5,          // "ELLIPSE_ARC"
    kQoSxfPolyline = 6,            // "POLYLINE"
    kQoSxfText = 7,                // "TEXT"
    kQoSxfPointMarker = 8,         // "POINT_MARKER"
    kQoSxfSpline = 9,              // "SPLINE"
    kQoSxfSymbolDefined = 11,      // "EXTERNALLY_DEFINED_SYMBOL"
    kQoSxfDimLinear = 12,          // "LINEAR_DIMENSION"
    kQoSxfDimAngular = 13,         // "ANGULAR_DIMENSION"
    kQoSxfDimRadius = 14,          // "RADIUS_DIMENSION"
    kQoSxfDimDiameter = 15,        // "DIAMETER_DIMENSION"
    kQoSxfLabel = 16,              // "LABEL"
    kQoSxfBalloon = 17,            // "BALLOON"
    kQoSxfHatchDefined = 18,       // "EXTERNALLY_DEFINED_HATCH"
    kQoSxfHatchFill = 19,          // "FILL_AREA_STYLE_COLOUR"
    kQoSxfHatchUser = 20,          // "FILL_AREA_STYLE_HATCHING"
    kQoSxfHatchTiles = 21,         // "FILL_AREA_STYLE_TILES"
    kQoSxfFigLocate = 22,          // "SFIG_LOCATE"
    kQoSxfTitleAttr = 23,          // "ATTRIBUTE"
    kQoSxfClothoid = 24,           // "CLOTHOID"
    kQoSxfDimCurve = 25,           // "CURVE_DIMENSION"
};

// One symbol placement: position, angle (degrees) and scale per axis. A locate stack
// lists them outermost first.
struct QoSxfLocate {
    double x, y, angle, sx, sy;
};

struct QoSxfPoint {
    double x, y;
};

// Assembly kinds.
enum QoSxfAssemblyKind : std::int32_t {
    kQoSxfSheet = 1,
    kQoSxfSymbol = 2,
    kQoSxfCurve = 3,
};

// An assembly as the assembly callback receives it and qoSXFAddAssembly takes it.
struct QoSxfAssemblyInfo {
    std::int32_t kind;
    // The library's id; for a composite curve added by the caller, its name as well.
    std::int32_t id;
    char name[kQoSxfTextSize];  // sheet or symbol name
    // Composite curve.
    std::int32_t color, lineType, lineWidth, curveFlag;
    std::int32_t type;            // sheet size type, or symbol type (1 to 4)
    std::int32_t orientation;     // sheet
    std::int32_t attributeClass;  // symbol, filled on reading: 1 "$$ATRU$$", 2 "$$ATRS$$", 3 "$$ATRF$$"
    std::int32_t freeWidth, freeHeight;  // sheet
    // 0 for the call that opens the assembly, 1 for the call after its members.
    std::uint8_t closing;
};

// ---- Feature record bodies, one per kind ----
//
// The geometric kinds, dimensions, labels and balloons begin with the line attributes
// and a font; the geometric kinds leave the font 0 (the pieces of a polyline copy it).

struct QoSxfLineBody {
    std::int32_t layer, color, lineType, lineWidth, font;
    double startX, startY, endX, endY;
};
struct QoSxfCircleBody {
    std::int32_t layer, color, lineType, lineWidth, font;
    double centerX, centerY, radius;
};
struct QoSxfArcBody {
    std::int32_t layer, color, lineType, lineWidth, font;
    double centerX, centerY, radius;
    std::int32_t direction;
    double startAngle, endAngle;
};
struct QoSxfEllipseBody {
    std::int32_t layer, color, lineType, lineWidth, font;
    double centerX, centerY, radiusX, radiusY, rotation;
};
struct QoSxfEllipseArcBody {
    std::int32_t layer, color, lineType, lineWidth, font;
    double centerX, centerY, radiusX, radiusY, rotation;
    std::int32_t direction;
    double startAngle, endAngle;
};
// The vertices are allocated by the exchange on reading and by the caller on writing.
struct QoSxfPolylineBody {
    std::int32_t layer, color, lineType, lineWidth, font;
    std::int32_t count;
    QoSxfPoint* points;
};
struct QoSxfSplineBody {
    std::int32_t layer, color, lineType, lineWidth, font;
    std::int32_t openClose;
    std::int32_t count;  // control points
    QoSxfPoint* points;
};
struct QoSxfClothoidBody {
    std::int32_t layer, color, lineType, lineWidth, font;
    double baseX, baseY, parameter;
    std::int32_t direction;
    double angle, startLength, endLength;
};
struct QoSxfPointMarkerBody {
    std::int32_t layer, color, markerCode;
    double x, y, rotation, scale;
};
// The text's base point 1 to 9 (a 3 by 3 grid numbered row by row from the lower left)
// as a column and a row from 0, its direction less one.
struct QoSxfTextBody {
    std::int32_t layer, color, font;
    double x, y;
    char text[kQoSxfTextSize];
    double height, width, spacing, angle, slant;
    std::int32_t column, row, direction;
};
struct QoSxfSymbolDefinedBody {
    std::int32_t layer, color, colorFlag;
    char name[kQoSxfTextSize];
    double x, y, angle, scale;
};
struct QoSxfFigLocateBody {
    std::int32_t layer;
    char name[kQoSxfTextSize];
    double x, y, angle, scaleX, scaleY;
    std::int32_t symbolType;  // of the placed symbol
};
struct QoSxfTitleAttrBody {
    char projectName[kQoSxfTextSize], contractName[kQoSxfTextSize],
        contractType[kQoSxfTextSize], drawingName[kQoSxfTextSize],
        drawingNumber[kQoSxfTextSize], drawingType[kQoSxfTextSize],
        drawingScale[kQoSxfTextSize];
    std::int32_t year, month, day;
    char contractor[kQoSxfTextSize], owner[kQoSxfTextSize];
};

// The blocks of dimensions, labels and balloons.
struct QoSxfExtensionLine {
    std::int32_t flag;  // only 1 means present
    double referenceX, referenceY, startX, startY, endX, endY;
};
struct QoSxfArrow {
    std::int32_t markCode;   // 0 none, 1 to 11 arrow marks
    std::int32_t direction;  // 0 no arrow (linear, angular, curve, diameter), 1 or 2
    double x, y, size;
};
struct QoSxfDimText {
    std::int32_t flag;  // only 1 means present
    double x, y;
    char text[kQoSxfTextSize];
    double height, width, spacing, angle, slant;
    std::int32_t column, row, direction;
};

struct QoSxfDimLinearBody {
    std::int32_t layer, color, lineType, lineWidth, font;
    double startX, startY, endX, endY;
    QoSxfExtensionLine extension1, extension2;
    QoSxfArrow arrow1, arrow2;
    QoSxfDimText text;
};
// ANGULAR_DIMENSION and CURVE_DIMENSION.
struct QoSxfDimAngularBody {
    std::int32_t layer, color, lineType, lineWidth, font;
    double centerX, centerY, radius, startAngle, endAngle;
    QoSxfExtensionLine extension1, extension2;
    QoSxfArrow arrow1, arrow2;
    QoSxfDimText text;
};
struct QoSxfDimRadiusBody {
    std::int32_t layer, color, lineType, lineWidth, font;
    double startX, startY, endX, endY;
    QoSxfArrow arrow;
    QoSxfDimText text;
};
struct QoSxfDimDiameterBody {
    std::int32_t layer, color, lineType, lineWidth, font;
    double startX, startY, endX, endY;
    QoSxfArrow arrow1, arrow2;
    QoSxfDimText text;
};
struct QoSxfLabelBody {
    std::int32_t layer, color, lineType, lineWidth, font;
    std::int32_t count;
    QoSxfPoint* vertices;
    std::int32_t arrowCode;
    double arrowSize;
    QoSxfDimText text;
};
struct QoSxfBalloonBody {
    std::int32_t layer, color, lineType, lineWidth, font;
    std::int32_t count;
    QoSxfPoint* vertices;
    double centerX, centerY, radius;
    std::int32_t arrowCode;
    double arrowSize;
    QoSxfDimText text;
};

// Hatches name their boundaries by composite-curve ids on reading and by assembly
// handles (qoSXFAddAssembly) on writing.
struct QoSxfHatchDefinedBody {
    std::int32_t layer;
    char name[kQoSxfTextSize];
    std::int32_t outerId;
    std::int32_t innerCount;
    std::int32_t* innerIds;
};
struct QoSxfHatchFillBody {
    std::int32_t layer, color;
    std::int32_t outerId;
    std::int32_t innerCount;
    std::int32_t* innerIds;
};
constexpr int kQoSxfHatchSets = 4;
struct QoSxfHatchUserBody {
    std::int32_t layer;
    std::int32_t count;  // hatch-line sets used, at most 4
    std::int32_t colors[kQoSxfHatchSets], lineTypes[kQoSxfHatchSets], lineWidths[kQoSxfHatchSets];
    QoSxfPoint starts[kQoSxfHatchSets];
    double spacings[kQoSxfHatchSets], angles[kQoSxfHatchSets];
    std::int32_t outerId;
    std::int32_t innerCount;
    std::int32_t* innerIds;
};
struct QoSxfHatchTilesBody {
    std::int32_t layer;
    std::int32_t color;  // as read; writing takes tileColor
    char name[kQoSxfTextSize];
    std::int32_t tileColor;
    double originX, originY, repeat1Length, repeat1Angle, repeat2Length, repeat2Angle, scaleX,
        scaleY, rotation;
    std::int32_t outerId;
    std::int32_t innerCount;
    std::int32_t* innerIds;
};

struct QoSxfFeatureRecord {
    std::int32_t kind;  // QoSxfFeatureKind, or kQoSxfEndMarker
    std::int32_t id;
    std::int32_t reserved;  // always 0
    union {
        QoSxfLineBody line;
        QoSxfCircleBody circle;
        QoSxfArcBody arc;
        QoSxfEllipseBody ellipse;
        QoSxfEllipseArcBody ellipseArc;
        QoSxfPolylineBody polyline;
        QoSxfTextBody text;
        QoSxfPointMarkerBody pointMarker;
        QoSxfSplineBody spline;
        QoSxfSymbolDefinedBody symbolDefined;
        QoSxfDimLinearBody dimLinear;
        QoSxfDimAngularBody dimAngular;  // also CURVE_DIMENSION
        QoSxfDimRadiusBody dimRadius;
        QoSxfDimDiameterBody dimDiameter;
        QoSxfLabelBody label;
        QoSxfBalloonBody balloon;
        QoSxfHatchDefinedBody hatchDefined;
        QoSxfHatchFillBody hatchFill;
        QoSxfHatchUserBody hatchUser;
        QoSxfHatchTilesBody hatchTiles;
        QoSxfFigLocateBody figLocate;
        QoSxfTitleAttrBody titleAttr;
        QoSxfClothoidBody clothoid;
    };
    // The containing assembly while it is reported, else null.
    QoSxfAssemblyInfo* assemblyInfo;
    std::int32_t reserved2;  // always 0
    // The placements a hatch was read under (hatch kinds only).
    std::int32_t locateCount;
    QoSxfLocate* locates;
};

// ---- Callbacks ("user" is the value stored beside the function) ----

using QoSxfLayerCallback = std::int32_t (*)(std::int32_t id, const char* name, std::int32_t lflag,
                                            void* user);
using QoSxfUserColorCallback = std::int32_t (*)(std::int32_t id, std::int32_t red, std::int32_t green,
                                                std::int32_t blue, void* user);
using QoSxfUserLineTypeCallback = std::int32_t (*)(std::int32_t id, const char* name,
                                                   std::int32_t segmentCount, const double* pitches,
                                                   void* user);
// A font "base-A-B" with A and B numbers is split into base, A and B; any other name
// gives baseName = fullName, first 15 and second 3.
using QoSxfTextFontCallback = std::int32_t (*)(std::int32_t id, const char* fullName,
                                               const char* baseName, double first, double second,
                                               void* user);
using QoSxfLineWidthCallback = std::int32_t (*)(std::int32_t id, double width, void* user);
using QoSxfFeatureCallback = std::int32_t (*)(QoSxfFeatureRecord* record, void* user);
using QoSxfAssemblyCallback = std::int32_t (*)(QoSxfAssemblyInfo* info, void* user);
// Non-zero aborts the read.
using QoSxfAbortQuery = std::int32_t (*)(void* user);

struct QoSxfOpenInfo {
    double tolerance1;  // 0: 0.00001
    double tolerance2;  // 0: 0.00000000001
    char author[kQoSxfTextSize];        // writing; empty: "Unknown"
    char organization[kQoSxfTextSize];  // writing; empty: "Unknown"
    char translator[kQoSxfTextSize];    // writing; empty: "Tarmelin Translator"
    char extraHeader[kQoSxfTextSize];
    // Writing: empty gives "3.1". A read-open writes the file's version here.
    char version[kQoSxfTextSize];
    // Output of a read-open: the largest entity number near the end of the file, -1 when
    // none was found or the file cannot be opened.
    std::int32_t entityMax;
    QoSxfLayerCallback layerCallback;
    void* layerUser;
    QoSxfUserColorCallback userColorCallback;
    void* userColorUser;
    QoSxfUserLineTypeCallback userLineTypeCallback;
    void* userLineTypeUser;
    QoSxfTextFontCallback textFontCallback;
    void* textFontUser;
    QoSxfFeatureCallback sheetFeatureCallback;
    void* sheetFeatureUser;
    QoSxfAssemblyCallback assemblyCallback;
    void* assemblyUser;
    QoSxfFeatureCallback curveMemberCallback;
    void* curveMemberUser;
    QoSxfFeatureCallback symbolMemberCallback;
    void* symbolMemberUser;
    QoSxfLineWidthCallback lineWidthCallback;
    void* lineWidthUser;
    QoSxfAbortQuery abortQuery;
    void* abortUser;
};

// ---- The exported functions: results are 1 success, 0 failure unless said ----

extern "C" {

// access 'w' or 'W' writes, anything else reads; info may be null. Reading takes the
// mode from the file's FILE_DESCRIPTION; the Sfc and P21 forms ask for feature and AP202
// mode.
std::int32_t qoSXFOpenFile(std::int32_t access, const char* path, QoSxfOpenInfo* info);
std::int32_t qoSXFOpenFileSfc(std::int32_t access, const char* path, QoSxfOpenInfo* info);
std::int32_t qoSXFOpenFileP21(std::int32_t access, const char* path, QoSxfOpenInfo* info);
// Reads the whole open file through the callbacks and closes it; 0 aborted or failed.
std::int32_t qoSXFReadFile();
// The largest entity number of the open file (-1 none): feature ids run up to it.
std::int32_t qoSXFReadFeatureNoMax();
QoSxfOpenInfo* qoSXFGetOpenInfo();
// The sheet-feature callback of the stored open block; 0.
std::int32_t qoSetReadFeatureCallBack(QoSxfFeatureCallback callback, void* user);
// Features created by the last read.
std::int32_t qoSXFGetFeatureCount();
// The table entries, assemblies and features that did not read since the last open and
// were passed over (or, for the sheet, ended the read): what the drawing leaves out.
std::int32_t qoSXFGetReadFaultCount();
// The SFIG_LOCATE records that place the symbol (count in *count), or null when none;
// the caller releases the array with qoSXFFreeFigloc.
QoSxfFeatureRecord* qoSXFFindFigloc(const char* symbolName, std::int32_t* count);
void qoSXFFreeFigloc(QoSxfFeatureRecord* records);
// 1 when the name begins "$$RASTER$$"; rest (257 bytes, may be null) gets the rest.
std::int32_t qoSXFIsRasterGroup(const char* name, char* rest);
// 1 when the name is "$$CONTOUR$$" first "$$" second; the parts (257 bytes each, may be
// null) are copied out.
std::int32_t qoSXFIsContourGroup(const char* name, char* first, char* second);
// The largest number of raster groups qoSXFAddAssembly accepts (1 after every open);
// returns n.
std::int32_t qoSXFSetRasterCountMax(std::int32_t n);
std::int32_t qoSXFGetRasterCountMax();
std::int32_t qoSXFGetRasterCount();
// Copies at most size bytes of src (size - 1 and a terminator with terminate non-zero)
// without splitting a double-byte character; never reads or writes beyond size bytes.
// Returns the length of dst within its size.
std::int32_t qoCopyString(char* dst, const char* src, std::int32_t size, std::int32_t terminate);

// Writing. The table functions answer the library's code (or the count written for n 0),
// 0 for arguments out of range.
std::int32_t qoSXFAddLayer(const char* name, std::int32_t lflag);
std::int32_t qoSXFEnableColor(std::int32_t n);
std::int32_t qoSXFAddUColor(std::int32_t red, std::int32_t green, std::int32_t blue);
std::int32_t qoSXFEnableLType(std::int32_t n);
std::int32_t qoSXFAddULType(const char* name, std::int32_t segmentCount, const double* pitches);
std::int32_t qoSXFEnableLWidth(std::int32_t n);
// 0.0 writes nothing and answers 7; a negative width is refused.
std::int32_t qoSXFAddLWidth(double width);
// Writes name, or "name-first-second" when first x second > 0.
std::int32_t qoSXFAddFont(const char* name, std::int32_t first, std::int32_t second);
// The new assembly's handle (never 0; it stays the assembly's while the file is open),
// 0 when refused.
std::int32_t qoSXFAddAssembly(const QoSxfAssemblyInfo* info);
// Handle 0 is the sheet (a default sheet "sheet" is made when there is none).
std::int32_t qoSXFAddFeature(std::int32_t handle, const QoSxfFeatureRecord* record);
// Writes all assemblies and features and closes the file: the close's result (0), or the
// first failed write's negative result, in which case no file is left.
std::int32_t qoSXFWriteFile();

}  // extern "C"
