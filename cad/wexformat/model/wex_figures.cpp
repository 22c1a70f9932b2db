/*
 * Reads one figure record from a stream and builds the matching figure. The common part comes
 * first, since the class readers need its properties and, for some kinds, its flag byte; the kind
 * then picks the class reader, and the common values are applied to the finished figure. Records
 * may contain records, so a depth count per thread limits how far the reading can nest.
 */
#include "cad/wexformat/model/wex_figures.h"

#include "cad/wexformat/model/wex_circle.h"
#include "cad/wexformat/model/wex_dim.h"
#include "cad/wexformat/model/wex_ellipse.h"
#include "cad/wexformat/model/wex_fillarea.h"
#include "cad/wexformat/model/wex_hatch.h"
#include "cad/wexformat/model/wex_image.h"
#include "cad/wexformat/model/wex_line.h"
#include "cad/wexformat/model/wex_multitext.h"
#include "cad/wexformat/model/wex_polyline.h"
#include "cad/wexformat/model/wex_sfigloc.h"
#include "cad/wexformat/model/wex_spline.h"
#include "cad/wexformat/model/wex_survey.h"
#include "cad/wexformat/model/wex_text.h"
#include "cad/wexformat/model/wex_stream.h"

namespace tallis {

namespace {

constexpr int kMaxRecordNesting = 64;
thread_local int RecordNesting = 0;
// Counts a level for as long as it lives. The destructor also runs when a reader throws, so a
// failed read leaves the count as it found it.
struct TNesting {
    TNesting() { ++RecordNesting; }
    ~TNesting() { --RecordNesting; }
};

}  // namespace

// Expects the stream just behind the common part, and Common already filled from it.
// MaxAttributeNumber is passed on only to the kinds whose readers take it.
std::unique_ptr<TWexData> ReadFigureClassPart(platform::vcl::TStream* Stream, std::uint8_t Kind,
                                              const TCommonRecord& Common, int FormatVersion,
                                              std::int32_t& MaxAttributeNumber) {
    switch (Kind) {
    case ftMarker:
        return ReadMarkerRecord(Stream, Common.Props);
    case ftLine:
        return ReadLineRecord(Stream, Common.Props);
    case ftPolyline:
        return ReadPolylineRecord(Stream, Common.Props, Common.FlagByte);
    case ftCircle:
        return ReadCircleRecord(Stream, Common.Props);
    case ftArc:
        return ReadArcRecord(Stream, Common.Props);
    case ftEllipse:
        return ReadEllipseRecord(Stream, Common.Props);
    case ftEllipseArc:
        return ReadEllipseArcRecord(Stream, Common.Props);
    case ftSpline:
        return ReadSplineRecord(Stream, Common.Props);
    case ftText:
        return ReadTextRecord(Stream, Common.Props);
    case ftDim:
        return ReadDimRecord(Stream, Common.Props);
    case ftMultiText:
        return ReadMultiTextRecord(Stream, Common.Props);
    case ftCellTable:
        return ReadCellTableRecord(Stream, Common.Props, Common.FlagByte);
    case ftFillArea:
        return ReadFillAreaRecord(Stream, Common, FormatVersion, MaxAttributeNumber);
    case ftHatch:
        return ReadHatchRecord(Stream, Common, FormatVersion, MaxAttributeNumber);
    case ftSfigloc:
        return ReadSfiglocRecord(Stream, Common, FormatVersion, MaxAttributeNumber);
    // Without a drawing the lot keeps its corners' numbers.
    case ftSurveyPt:
        return ReadSurveyRecord(Stream, Common, nullptr);
    case ftImage:
        return ReadImageRecord(Stream, Common);
    case ftSurveyArea:
        return ReadKakutiRecord(Stream, Common, nullptr, nullptr);
    case ftOleObj:
        ReadOleObjectRecord(Stream);
    default:
        throw EWexFormatError("図形の種類が不正です");
    }
}

std::unique_ptr<TWexData> ReadFigureRecord(platform::vcl::TStream* Stream, std::uint8_t Kind,
                                           int FormatVersion, std::int32_t& MaxAttributeNumber, bool Keep) {
    // Composites, hatches and their members nest records in records; a damaged file could
    // nest them until the stack runs out.
    const TNesting nesting;
    // The count already includes this call: 64 records deep is accepted and the 65th throws,
    // before anything is read from the stream for it.
    if (RecordNesting > kMaxRecordNesting) throw EWexFormatError("図形の入れ子が深すぎます");
    TCommonRecord common;
    ReadCommonRecord(Stream, FormatVersion, common, MaxAttributeNumber);
    std::unique_ptr<TWexData> figure = ReadFigureClassPart(Stream, Kind, common, FormatVersion, MaxAttributeNumber);
    // Keep is looked at only after the whole record has been read, so an unwanted figure is
    // dropped with the stream already past it.
    if (!figure || !Keep) return nullptr;
    ApplyCommonRecord(*figure, common);
    return figure;
}

}  // namespace tallis
