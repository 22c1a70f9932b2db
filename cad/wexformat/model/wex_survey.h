// The survey content of a drawing: survey points with their texts, and land lots whose
// corners are survey points that the lots do not own, with their stream records.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "cad/wexformat/model/wex_data.h"
#include "cad/wexformat/model/wex_textbox.h"

namespace tallis {

struct TSurveyPtStruct {
    TCood Position;   // on the paper
    TCood SurveyPos;  // survey X, Y and the height in Z
    std::uint8_t MarkShape = 0;
    std::uint8_t MarkSize = 0;  // tenths of a millimetre
    std::uint8_t PointKind = 0;
    std::uint8_t Decimals = 0;  // of the height text
    std::int32_t Number = 0;
    std::string PointName;
    std::string HeightText;
    std::string Text3;
    std::string Text4;
    std::array<TCood, 4> TextPos{};
    std::array<double, 4> TextAngle{};
    std::int32_t AltNumber = 0;  // shown in place of the number when asked; 0 none
};

struct TKakutiStruct {
    std::string LotName;
    std::string Text1;
    std::string Text2;
    std::string AreaText;  // the area and its unit
    std::string GroupCode;
    std::array<TCood, 4> TextPos{};
    std::array<double, 4> TextAngle{};
    std::int32_t Value1 = 8421376;
    std::uint8_t Value2 = 5;
    std::uint8_t BaseAlign = 0;  // 0 none, else the alignment of text 0 at BasePoint
    TCood BasePoint;
    TArrowRecord BaseArrow{9, 1.0, 0.262};
};

class TWexKakuti;

// A row of the drawing's survey database as the survey figures read it: columns by
// position, a few by name, and the area text written back into a lot's row.
class TSurveyRow {
public:
    virtual ~TSurveyRow() = default;
    virtual bool IsNull(int Column) const = 0;
    virtual std::int64_t AsInteger(int Column) const = 0;
    virtual double AsFloat(int Column) const = 0;
    virtual bool AsBoolean(int Column) const = 0;
    virtual std::string AsString(int Column) const = 0;
    // -1 when the table has no such column.
    virtual int ColumnIndex(const std::string& Name) const = 0;
    // The row whose "Name" is LotName gets Text in column 3 and is posted; false when
    // that fails.
    virtual bool PostAreaText(const std::string& LotName, const std::string& Text) = 0;
};

// The paper position of survey coordinates of a group (the drawing's conversion).
using TSurveyConverter = std::function<TCood(std::uint8_t Group, const TCood& Survey)>;

class TWexSurvey : public TWexData {
public:
    // With Settings the texts get frames from its point-text settings; Recompute places
    // them anew first.
    static std::unique_ptr<TWexSurvey> Create(const TDataProps& Props, const TSurveyPtStruct& Record,
                                              const TSurveySeting* Settings, bool Recompute);
    static std::unique_ptr<TWexSurvey> CreateCopy(const TDataProps& Props, const TSurveyPtStruct& Record);
    // A point of the survey database (Id -999, never written to files), filled from Row
    // when there is one.
    static std::unique_ptr<TWexSurvey> CreateFromRow(std::uint8_t Group, const TSurveySeting& Settings,
                                                     TSurveyRow* Row, TSurveyConverter Converter);
    // Fills the point from Row by column position; the position on paper by Converter.
    void LoadFromRow(const TSurveySeting& Settings);
    // Every lot that uses the point forgets it.
    ~TWexSurvey() override;

    // "0." and Decimals zeros.
    void FormatHeightText();
    void SetDefaultTextPos(int Index, const TCharSetBase& CharSet);
    void UpdateTextBox(int Index, const TCharSetBase& CharSet);
    // 1 the paper position (the texts follow), otherwise the survey position (the lots'
    // areas follow).
    TCood GetPoint(int Which) const { return Which == 1 ? Record.Position : Record.SurveyPos; }
    void SetPoint(int Which, const TCood& P);
    int GetMarkParam(int N) const;
    std::int32_t GetIntParam(int N) const { return N == 1 ? Record.Number : Record.AltNumber; }
    const std::string& GetPointName() const { return Record.PointName; }
    void SetPointName(const std::string& Value) { Record.PointName = Value; }
    TCood GetTextPos(int Index) const { return Record.TextPos[Slot(Index)]; }
    double GetTextAngle(int Index) const { return Record.TextAngle[Slot(Index)]; }
    // 0 the number, 1 the name, 2 the height, 3 Text3, 4 AltNumber (empty for 0).
    std::string GetText(int Index) const;
    const TTextFrame& GetTextBox(int Index) const { return TextBox[Slot(Index)]; }
    const TSurveyPtStruct& GetRecord() const { return Record; }

    int GetLotCount() const { return static_cast<int>(Lots.size()); }
    TWexKakuti* GetLot(int Index) const;
    void AddLot(TWexKakuti* Lot);
    void RemoveLot(TWexKakuti* Lot);

    void Clone(std::unique_ptr<TWexData>& Copy, bool WithAttribute, bool WithId) const override;
    bool HitTest(const TCood& Point, double Tolerance) const override;
    bool IsInsideRegion(std::span<const TCood> Points, int Count) const override;
    void RotateMove(const TCood& Centre, double DX, double DY, double Angle) override;
    void Scale(double XFactor, double YFactor) override;
    void ExtendBounds(TBoundsRect& Rect, bool First) const override;
    bool SameAs(const TWexData& Other, int Mode, bool CheckWidth, bool CheckLineType) const override;
    bool WriteToStream(platform::vcl::TStream* Stream, std::uint8_t InitialFlags) const override;
    void Exchange(TWexData& Other) override;

    TSurveyPtStruct Record;
    std::array<TTextFrame, 4> TextBox{};
    std::vector<TWexKakuti*> Lots;
    TSurveyRow* Row = nullptr;  // not owned
    TSurveyConverter Converter;

private:
    explicit TWexSurvey(const TDataProps& Props);
    static std::size_t Slot(int Index) { return static_cast<std::size_t>(Index & 3); }
    void UpdateLotAreas();
};

class TWexKakuti : public TWexData {
public:
    // Settings given: the lot is linked to its vertices, registers with each and computes
    // its frames (placing its texts anew with Recompute). Without: an unlinked lot.
    static std::unique_ptr<TWexKakuti> Create(const TDataProps& Props, const TKakutiStruct& Record,
                                              std::span<TWexSurvey* const> Vertices, const TSurveySeting* Settings,
                                              bool Recompute);
    // A lot that holds the point numbers of its corners only.
    static std::unique_ptr<TWexKakuti> CreateUnlinked(const TDataProps& Props, const TKakutiStruct& Record,
                                                      std::span<const std::int32_t> Numbers);
    // Linked, without registration and frames.
    static std::unique_ptr<TWexKakuti> CreateCopy(const TDataProps& Props, const TKakutiStruct& Record,
                                                  std::span<TWexSurvey* const> Vertices);
    // A lot of the survey database (Id -999), filled from Row when there is one and
    // registered with its vertices.
    static std::unique_ptr<TWexKakuti> CreateFromRow(std::uint8_t Group, std::span<TWexSurvey* const> Vertices,
                                                     const TSurveySeting& Settings, TSurveyRow* Row);
    // Fills the lot from Row; with Vertices it leaves its old corners for those.
    void LoadFromRow(const TSurveySeting& Settings, const std::vector<TWexSurvey*>* NewVertices);
    // Leaves the Lots of every vertex.
    ~TWexKakuti() override;

    int GetVertexCount() const {
        return static_cast<int>(IsLinked ? Vertices.size() : VertexNumbers.size());
    }
    // The index wraps once in each direction; none for an unlinked lot.
    TWexSurvey* GetVertex(int Index) const;
    // The point's index, or negative. A database lot also takes a point of its group by
    // number. Update recomputes the area.
    int IndexOfVertex(const TWexSurvey* Point, bool Update);
    bool RemoveVertex(TWexSurvey* Point, bool Update);
    void UpdateOrientation();
    void GetLotCentre(TCood& Centre) const;
    void SetDefaultTextPos(const TSurveySeting& Settings, bool WithFrames);
    void UpdateTextBox(int Index, const TCharSetBase& CharSet);
    // The area "#,##0.00" truncated to two decimals with the unit in AreaText; empty, and
    // AreaText kept, for no area.
    void FormatArea(std::string& Text);
    bool UpdateArea(bool Reorient);
    // The vertices' paper positions in outline order, closed: count + 1 points.
    int GetOutline(std::vector<TCood>& Points) const;
    const TKakutiStruct& GetRecord() const { return Record; }
    // 0 LotName, 1 Text1, 2 Text2, 3 AreaText, any other GroupCode.
    const std::string& GetText(int Index) const;
    void SetText(int Index, const std::string& Value);
    TCood GetTextPos(int Index) const { return Record.TextPos[static_cast<std::size_t>(Index & 3)]; }
    double GetTextAngle(int Index) const { return Record.TextAngle[static_cast<std::size_t>(Index & 3)]; }
    const TTextFrame& GetTextBox(int Index) const { return TextBox[static_cast<std::size_t>(Index & 3)]; }

    void Clone(std::unique_ptr<TWexData>& Copy, bool WithAttribute, bool WithId) const override;
    bool HitTest(const TCood& Point, double Tolerance) const override;
    bool IsInsideRegion(std::span<const TCood> Points, int Count) const override;
    void RotateMove(const TCood& Centre, double DX, double DY, double Angle) override;
    void Scale(double XFactor, double YFactor) override;
    void ExtendBounds(TBoundsRect& Rect, bool First) const override;
    // Format version 6 stores no base point of the name.
    bool WriteToStream(platform::vcl::TStream* Stream, std::uint8_t InitialFlags) const override;
    bool WriteToStreamVersion(platform::vcl::TStream* Stream, std::uint8_t InitialFlags, int FormatVersion) const;
    void Exchange(TWexData& Other) override;

    std::uint8_t Visible = 1;
    std::vector<TWexSurvey*> Vertices;          // linked: the corners, not owned
    std::vector<std::int32_t> VertexNumbers;    // unlinked: the corners' point numbers
    std::uint8_t IsLinked = 0;
    std::uint8_t Orientation = 2;  // 2 the vertices run along the outline, 0 backwards
    TKakutiStruct Record;
    std::array<TTextFrame, 4> TextBox{};
    TSurveyRow* Row = nullptr;  // not owned

private:
    explicit TWexKakuti(const TDataProps& Props);
    void Register();
    std::vector<TCood> SurveyPositions() const;
};

// The survey point of a group by its number, or none.
using TSurveyPointLookup = std::function<TWexSurvey*(std::uint8_t Group, std::int32_t Number)>;

// The class part of a survey point; Settings (the group's) as for TWexSurvey::Create.
std::unique_ptr<TWexSurvey> ReadSurveyRecord(platform::vcl::TStream* Stream, const TCommonRecord& Common,
                                             const TSurveySeting* Settings);
// The class part of a land lot. With Lookup (and the group's Settings) the lot is linked
// and made only when every corner is found; without, it keeps the numbers.
std::unique_ptr<TWexKakuti> ReadKakutiRecord(platform::vcl::TStream* Stream, const TCommonRecord& Common,
                                             const TSurveyPointLookup& Lookup, const TSurveySeting* Settings);

// "#,##0.00".
std::string FormatThousands2(double Value);

}  // namespace tallis
