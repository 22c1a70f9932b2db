// The single-line text figures: a plain text, a label with its leader line and a balloon
// whose text sits in a circle or an ellipse. All three are of kind ftText; SubKind tells
// them apart. The text box follows every change of what it depends on.
#pragma once

#include <vector>

#include "cad/wexformat/model/wex_data.h"
#include "cad/wexformat/model/wex_textbox.h"

namespace tallis {

inline constexpr std::uint8_t kTextPlain = 1;
inline constexpr std::uint8_t kTextLabel = 2;
inline constexpr std::uint8_t kTextBalloon = 3;
inline constexpr std::size_t kMaxTextBytes = 256;
inline constexpr std::size_t kMaxLeaderPoints = 255;

// Whether texts, multi-line texts and cell tables scale their characters with the
// figure. It belongs to the conversion in progress: a conversion that wants it holds a
// TScaleTextWithFigure for its run, on its own thread; elsewhere it is off.
bool ScaleTextWithFigure();
class TScaleTextWithFigure {
public:
    explicit TScaleTextWithFigure(bool On);
    ~TScaleTextWithFigure();
    TScaleTextWithFigure(const TScaleTextWithFigure&) = delete;
    TScaleTextWithFigure& operator=(const TScaleTextWithFigure&) = delete;

private:
    bool previous_;
};

// A size in tenths times a factor, rounded and kept within the 16 bits of a text
// setting's record; a factor that is not finite gives 0 rather than an undefined
// conversion.
std::int32_t ScaledTenths(std::int32_t Tenths, double Factor);

// The text cut to at most kMaxTextBytes bytes, never inside a double-byte character.
std::string CutText(std::string_view Text);

class TWexText : public TWexData {
public:
    TWexText(const TDataProps& Props, const TCood& Position, std::string_view Text, const TTextSeting& Setting,
             double Angle, double FitLength);

    void GetPosition(TCood& P) const { P = Position; }
    // Tenths of a millimetre: 1 the height, 2 the width (each falling back to the other,
    // then 1), any other the spacing.
    int GetCharSize(int Which) const;
    void SetCharSize(int Which, int Tenths);
    void SetAngle(double A);
    // 0 and codes above 9 become 1.
    void SetAlignment(std::uint8_t Code);
    void GetTextSetting(TTextSeting& Setting) const;
    // The alignment is stored as given.
    void SetTextSetting(const TTextSeting& Setting);
    void UpdateTextBox();
    virtual void SetPlacement(const TCood& Position, const TTextSeting& Setting, double Angle);

    void Clone(std::unique_ptr<TWexData>& Copy, bool WithAttribute, bool WithId) const override;
    bool HitTest(const TCood& Point, double Tolerance) const override;
    bool IsInsideRegion(std::span<const TCood> Points, int Count) const override;
    bool MarkRegionCrossing(std::span<const TCood> Points, int Count) override;
    void RotateMove(const TCood& Centre, double DX, double DY, double Angle) override;
    void Mirror(const TCood& P1, const TCood& P2, double LineAngle) override;
    void Scale(double XFactor, double YFactor) override;
    void ClipInside(std::span<const TCood> Points, int Count, TWexDataList& Pieces) const override;
    void ExtendBounds(TBoundsRect& Rect, bool First) const override;
    void MapPoints(const TPointMapFunc& Fn, double RadiusFactor, double Angle) override;

    void Assign(const TWexData& Source) override;
    bool WriteToStream(platform::vcl::TStream* Stream, std::uint8_t InitialFlags) const override;
    void Exchange(TWexData& Other) override;

    std::uint8_t SubKind = kTextPlain;
    TCood Position;
    double Angle = 0;
    float CharHeight = 0;
    float CharWidth = 0;
    float CharSpacing = 0;
    std::string FontName;
    std::uint8_t FrameFlags = 0;
    std::uint8_t ExtraByte = 0;
    std::int32_t ExtraValue = 0;
    std::int32_t BackColor = 0;
    std::uint8_t Alignment = 1;
    std::uint8_t Vertical = 0;
    std::string Text;
    TTextFrame Box{};

protected:
    // The class part after the common part; written to memory first, so that a size the
    // record cannot hold is refused before any byte of the record reaches the stream.
    virtual void WriteClassPart(platform::vcl::TStream* Stream) const;
};

class TWexLabel : public TWexText {
public:
    // The leader takes LineWidth and Color from Props, the text from the setting.
    TWexLabel(const TDataProps& Props, const TCood& Position, std::string_view Text, const TTextSeting& Setting,
              std::span<const TCood> LeaderPoints, const TArrowRecord& EndMark, double Angle);

    int GetLeaderPointCount() const { return static_cast<int>(LeaderPoints.size()); }
    // One wrap for an index at or beyond the count.
    void GetLeaderPoint(int I, TCood& P) const;
    // Raises the list's index error for an index outside the points.
    void SetLeaderPoint(int I, const TCood& P);
    void GetLastLeaderPoint(TCood& P) const { GetLeaderPoint(GetLeaderPointCount() - 1, P); }
    void SetLastLeaderPoint(const TCood& P) { SetLeaderPoint(GetLeaderPointCount() - 1, P); }
    // Appends (Index outside the points) or inserts; the new point's index, or -1 when
    // the label holds kMaxLeaderPoints already.
    int InsertLeaderPoint(const TCood& P, int Index);
    TArrowRecord& EndMarkRef() { return EndMark; }
    void SetPlacement(const TCood& Position, const TTextSeting& Setting, double Angle) override;

    void Clone(std::unique_ptr<TWexData>& Copy, bool WithAttribute, bool WithId) const override;
    void RotateMove(const TCood& Centre, double DX, double DY, double Angle) override;
    void Mirror(const TCood& P1, const TCood& P2, double LineAngle) override;
    void Scale(double XFactor, double YFactor) override;
    void ExtendBounds(TBoundsRect& Rect, bool First) const override;
    void MapPoints(const TPointMapFunc& Fn, double RadiusFactor, double Angle) override;
    void Assign(const TWexData& Source) override;
    void Exchange(TWexData& Other) override;

    std::vector<TCood> LeaderPoints;
    TArrowRecord EndMark;
    std::uint8_t LeaderWidth = 1;
    std::int32_t LeaderColor = 0;

protected:
    void WriteClassPart(platform::vcl::TStream* Stream) const override;
    TDataProps LeaderProps() const;
};

class TWexBalloon : public TWexLabel {
public:
    TWexBalloon(const TDataProps& Props, const TCood& Position, std::string_view Text, const TTextSeting& Setting,
                std::span<const TCood> LeaderPoints, const TArrowRecord& EndMark, const TCood& Centre,
                double Radius, double Flatness, double Angle);
    void SetPlacement(const TCood& Position, const TTextSeting& Setting, double Angle) override;

    void Clone(std::unique_ptr<TWexData>& Copy, bool WithAttribute, bool WithId) const override;
    void RotateMove(const TCood& Centre, double DX, double DY, double Angle) override;
    void Mirror(const TCood& P1, const TCood& P2, double LineAngle) override;
    void Scale(double XFactor, double YFactor) override;
    void ExtendBounds(TBoundsRect& Rect, bool First) const override;
    void MapPoints(const TPointMapFunc& Fn, double RadiusFactor, double Angle) override;
    void Assign(const TWexData& Source) override;
    void Exchange(TWexData& Other) override;

    TCood BalloonCentre;
    double BalloonRadius = 0;
    double BalloonFlatness = 1;

protected:
    void WriteClassPart(platform::vcl::TStream* Stream) const override;
};

// The class part after the common part: a text, label or balloon by its SubKind.
std::unique_ptr<TWexText> ReadTextRecord(platform::vcl::TStream* Stream, const TDataProps& Props);

}  // namespace tallis
