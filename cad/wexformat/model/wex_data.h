// TWexData: the base class of every figure of the vendor drawing model, with the common
// properties, the twelve virtual operations and the dynamic methods (virtual functions
// here) with their base behaviour, and the common part of every figure's stream record.
// Beside it: the constructors' exception, the helpers of attribute field names and
// database connections, and the progress helpers.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "cad/wexformat/model/wex_records.h"
#include "cad/wexformat/model/wex_types.h"
#include "platform/vcl/rtl/exceptions.h"
#include "platform/vcl/rtl/streams.h"

namespace tallis {

// Raised by a figure constructor, before any field is set, for input that describes a
// degenerate figure; readers catch it and skip that figure.
class ECreateError : public platform::vcl::Exception {
public:
    using Exception::Exception;
};

using TPointMapFunc = std::function<void(const TCood& Src, TCood& Dst)>;

class TWexData;
using TWexDataList = std::vector<std::unique_ptr<TWexData>>;

// Flags left by MarkRegionCrossing.
inline constexpr std::uint8_t kFlagStartIn = 1;   // the start lies in the region
inline constexpr std::uint8_t kFlagEndIn = 2;     // the end lies in the region
inline constexpr std::uint8_t kFlagWholeIn = 4;   // the whole figure lies in the region
inline constexpr std::uint8_t kFlagCrosses = 8;   // the figure crosses the boundary

inline constexpr std::uint8_t kStateNormal = 0;
inline constexpr std::uint8_t kStateDeleted = 2;
inline constexpr std::int32_t kReservedId = -999;

class TWexData {
public:
    // Copies the properties (Group clamped to 15); Flags 0, Id -1, no attribute, no name.
    explicit TWexData(const TDataProps& Props);
    virtual ~TWexData();
    TWexData(const TWexData&) = delete;
    TWexData& operator=(const TWexData&) = delete;

    // A figure of kind ftAttribute carrying only a copy of the attribute record.
    static std::unique_ptr<TWexData> CreateAttributeOnly(const TDataProps& Props,
                                                         const TAttributeData& Attribute);

    void GetProps(TDataProps& Props) const;
    // Each passes the value on to a hatch's generated lines and a composite's members.
    void SetGroup(std::uint8_t Value);
    void SetLayer(std::uint8_t Value);
    void SetState(std::uint8_t Value);
    // A copy of the record, or none.
    void SetAttribute(const TAttributeData* Value);
    // The tail of every Clone: the name always, the Id when asked, the attribute record
    // when asked and present.
    void CopyIdentity(TWexData& Copy, bool WithAttribute, bool WithId) const;
    bool HasReservedId() const { return Id == kReservedId; }
    bool Deleted() const { return State == kStateDeleted; }

    // The virtual operations in the order of their slots.
    virtual void ScaleMarkedEnds(double XFactor, double YFactor);
    virtual void Clone(std::unique_ptr<TWexData>& Copy, bool WithAttribute, bool WithId) const;
    virtual bool HitTest(const TCood& Point, double Tolerance) const;
    virtual bool IsInsideRegion(std::span<const TCood> Points, int Count) const;
    virtual bool MarkRegionCrossing(std::span<const TCood> Points, int Count);
    virtual void RotateMove(const TCood& Centre, double DX, double DY, double Angle);
    virtual void Mirror(const TCood& P1, const TCood& P2, double LineAngle);
    virtual void Scale(double XFactor, double YFactor);
    virtual void ClipInside(std::span<const TCood> Points, int Count, TWexDataList& Pieces) const;
    virtual void ClipOutside(std::span<const TCood> Points, int Count, TWexDataList& Pieces) const;
    virtual void ExtendBounds(TBoundsRect& Rect, bool First) const;
    virtual void MapPoints(const TPointMapFunc& Fn, double RadiusFactor, double Angle);

    // The dynamic methods.
    // Copies the common fields and a record of its own from a figure of the same class.
    virtual void Assign(const TWexData& Source);
    // Mode 1 asks for the same group, 2 for the same group and layer; Color never counts.
    virtual bool SameAs(const TWexData& Other, int Mode, bool CheckWidth, bool CheckLineType) const;
    // The stream record; false and nothing written for a deleted figure. Bits 2 .. 7 of
    // InitialFlags are the class's own.
    virtual bool WriteToStream(platform::vcl::TStream* Stream, std::uint8_t InitialFlags) const;
    // Swaps every field with a figure of the same class.
    virtual void Exchange(TWexData& Other);
    // Points along the figure at FirstPitch (Pitch when 0) and then every Pitch; the
    // length left after the last point. The base has nothing to walk and answers 0.
    virtual double DivideAtPitch(std::vector<TCood>& Points, std::vector<TCood>* LeftPoints,
                                 double FirstPitch, double Pitch, std::vector<TCood>* RightPoints,
                                 double Offset);
    virtual void UpdateBounds();

    std::uint8_t Kind = ftAttribute;
    std::uint8_t Group = 0;
    std::uint8_t Layer = 0;
    std::uint8_t LineType = 0;
    std::uint8_t LineWidth = 0;
    std::int32_t Color = 0;
    std::uint8_t State = kStateNormal;
    std::uint8_t Flags = 0;
    std::string Name;
    std::int32_t Id = -1;
    std::unique_ptr<TAttributeData> Attribute;

protected:
    // The common part with a line-type byte of the class's choosing (the filled area
    // stores its fill kind in it).
    bool WriteCommonPart(platform::vcl::TStream* Stream, std::uint8_t InitialFlags,
                         std::uint8_t LineTypeByte) const;
    // The generated hatch lines (given the state directly) and the member figures (given
    // it through SetState) that the setters pass their values on to.
    virtual std::vector<TWexData*> GeneratedLines() const { return {}; }
    virtual std::vector<TWexData*> MemberFigures() const { return {}; }
};

// The common part of a figure's record as read from a file.
struct TCommonRecord {
    TDataProps Props;  // State 0
    std::int32_t Id = -1;
    std::uint8_t FlagByte = 0;  // bit 7 tells some classes that their optional tail follows
    std::optional<TAttributeData> Attribute;
    std::string Name;
};
// Reads the common part: Group above 15 becomes 0; LineWidth 0 and 7 .. 254 become 1;
// the Id only for format versions above 2. MaxAttributeNumber grows to the largest
// attribute number read.
void ReadCommonRecord(platform::vcl::TStream* Stream, int FormatVersion, TCommonRecord& Record,
                      std::int32_t& MaxAttributeNumber);
// Gives a figure the Id, name and attribute of its record.
void ApplyCommonRecord(TWexData& Figure, const TCommonRecord& Record);

// "A_" and the number with four digits: the attribute database's field names.
std::string FormatAttrFieldName(std::uint16_t Number);
std::string BuildJetConnectionString(const std::string& FileName);

// A progress bar and its label that a host may attach; the library attaches none.
class TProgressBarTarget {
public:
    virtual ~TProgressBarTarget() = default;
    virtual void SetVisible(bool Value) = 0;
    virtual bool Visible() const = 0;
    virtual void SetPosition(int Value) = 0;
    virtual int Position() const = 0;
    virtual void SetMax(int Value) = 0;
};
class TProgressLabelTarget {
public:
    virtual ~TProgressLabelTarget() = default;
    virtual void SetText(const std::string& Text) = 0;
    virtual void SetVisible(bool Value) = 0;
    virtual void Repaint() = 0;
};
// Both together, or none (null, null). Process-wide.
void AttachProgress(TProgressBarTarget* Bar, TProgressLabelTarget* Label);
void BeginProgress(const std::string& Text);
void EndProgress();
void SetProgressMax(int N);
void SetProgressPos(int N);
// Only while the bar is shown.
void StepProgress(int N);
void SetProgressText(const std::string& Text);

}  // namespace tallis
