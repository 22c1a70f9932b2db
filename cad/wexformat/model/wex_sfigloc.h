// The composite figure: member figures placed at an insertion point with a scale, the
// survey-point marks among them, and its stream record.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "cad/wexformat/model/wex_data.h"

namespace tallis {

// The name of survey-point marks: their members follow the insertion point only.
inline constexpr const char* kSurveyMarkName = "SVY_PT";

class TWexSfigloc : public TWexData {
public:
    // Kind 0, 2 or 1 (any other value) is kept in LineType as 127, 0 or 255. The members
    // take the composite's group and layer. Rescale: the points and members are given at
    // scale 1 and enlarged to Scale; otherwise Scale is stored as it is.
    static std::unique_ptr<TWexSfigloc> Create(const TDataProps& Props, int Kind, const std::string& SfigName,
                                               double Scale, std::span<const TCood> Points, TWexDataList Members,
                                               bool Rescale);
    // Kind 2 at scale 1, placed at the centre of the members' extent.
    static std::unique_ptr<TWexSfigloc> CreateFromMembers(const TDataProps& Props, bool Copy, TWexDataList& Members,
                                                          const std::string& SfigName);

    // 1 .. 3 Point1, 4 .. 6 Point2, 7 and 8 X and Y of Point3, any other Z of Point3.
    double GetParam(int Number) const;
    int GetSfigKind() const;
    int GetChildCount() const { return static_cast<int>(Members.size()); }
    // An index out of range gives the first member (none when there is none).
    TWexData* GetChild(int Index) const;
    // A filled area goes ahead of the first other member; a composite is dissolved into
    // its members, appended in their order.
    void AddChild(std::unique_ptr<TWexData> Figure);
    // Filled areas first, each part keeping its order.
    void SortMembers();
    // Nothing for 0 or less or the current scale.
    void SetScale(double NewScale);

    void Clone(std::unique_ptr<TWexData>& Copy, bool WithAttribute, bool WithId) const override;
    bool HitTest(const TCood& Point, double Tolerance) const override;
    bool IsInsideRegion(std::span<const TCood> Points, int Count) const override;
    bool MarkRegionCrossing(std::span<const TCood> Points, int Count) override;
    void RotateMove(const TCood& Centre, double DX, double DY, double Angle) override;
    void Mirror(const TCood& P1, const TCood& P2, double LineAngle) override;
    void Scale(double XFactor, double YFactor) override;
    void ClipInside(std::span<const TCood> Points, int Count, TWexDataList& Pieces) const override;
    // Without members the rectangle is left as it is.
    void ExtendBounds(TBoundsRect& Rect, bool First) const override;
    void MapPoints(const TPointMapFunc& Fn, double RadiusFactor, double Angle) override;
    void Assign(const TWexData& Source) override;
    bool WriteToStream(platform::vcl::TStream* Stream, std::uint8_t InitialFlags) const override;
    void Exchange(TWexData& Other) override;
    // 0 without members.
    double DivideAtPitch(std::vector<TCood>& Points, std::vector<TCood>* LeftPoints, double FirstPitch,
                         double Pitch, std::vector<TCood>* RightPoints, double Offset) override;

    TCood Point1;
    TCood Point2;
    TCood Point3;
    std::uint8_t PointCount = 1;
    std::string SfigName;
    TWexDataList Members;
    double SfigScale = 1.0;
    std::int32_t Number = -1;

protected:
    std::vector<TWexData*> MemberFigures() const override;

private:
    explicit TWexSfigloc(const TDataProps& Props);
    bool IsSurveyMark() const { return SfigName == kSurveyMarkName; }
    // Applies Fn to the points in use.
    template <typename Fn>
    void ForEachPoint(Fn&& Visit);
    void MoveMembers(const TCood& Before);
};

// The class part of a composite after its common record, its members included.
std::unique_ptr<TWexSfigloc> ReadSfiglocRecord(platform::vcl::TStream* Stream, const TCommonRecord& Common,
                                               int FormatVersion, std::int32_t& MaxAttributeNumber);

}  // namespace tallis
