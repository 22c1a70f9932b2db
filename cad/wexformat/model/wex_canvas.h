// TWexCanvas: one drawing in memory, its figures filed by kind, group and layer, its
// paper, pens, group scales, survey settings, title attributes, attribute field
// definitions and the links to its survey and attribute databases. The data part only:
// conversions never show a drawing (the view over it lives in its own source set). Every
// reader fills an empty container; every writer walks one.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "cad/wexformat/model/wex_data.h"
#include "cad/wexformat/model/wex_lists.h"
#include "cad/wexformat/model/wex_types.h"

namespace platform::db {
class AdoConnection;
class AdoDataSet;
}  // namespace platform::db

namespace tallis {

class TWexSurvey;
class TWexKakuti;
class TWexImage;
struct TImageStruct;

// The size in pixels of the control the library makes and never shows; the paper length
// of one pixel follows from it.
inline constexpr int kCanvasControlSize = 105;

class TWexCanvas;
// Sender, the figure concerned, the figure it replaces (none here).
using TWexDataEvent = std::function<void(TWexCanvas* Sender, TWexData* AUpdateData, TWexData* AOldData)>;

class TWexCanvas {
public:
    TWexCanvas();
    ~TWexCanvas();
    TWexCanvas(const TWexCanvas&) = delete;
    TWexCanvas& operator=(const TWexCanvas&) = delete;

    // The index of PaperWidth in the paper table; A3 when the width is not there.
    TPaperSize GetPaperSize() const;
    void SetPaperSize(TPaperSize Value);
    std::int32_t PaperWidth() const { return paperWidth_; }
    // PaperWidth over the width of the hidden control (kCanvasControlSize).
    double GetPaperPerPixel() const;

    // Takes the figure (none is ignored): state 0, filed under its kind, group and layer;
    // an Id of -1 becomes LastId + 1. With NumberAttribute an attribute record gets the
    // next attribute number.
    void AddData(std::unique_ptr<TWexData> Figure, bool NumberAttribute);
    // The same filed under the given group and layer, without attribute numbering.
    void InsertData(std::uint8_t Group, std::uint8_t Layer, std::unique_ptr<TWexData> Figure);
    TWexData* GetLayerData(std::uint8_t Kind, std::uint8_t Group, int Index, std::uint8_t Layer) const;
    int GetLayerDataCount(std::uint8_t Kind, std::uint8_t Group, bool WithoutDeleted, std::uint8_t Layer) const;
    int GetGroupDataCount(std::uint8_t Kind, std::uint8_t Group, bool WithoutDeleted) const;
    int GetLayerCount(std::uint8_t Group, std::uint8_t Layer) const;
    int GetDataCount() const;
    // Image figures that are not deleted.
    int GetImageCount() const;
    // The first figure with the Id, searching the kinds in the given order, then group,
    // layer and list order; Kinds {ftAll} searches every kind but survey points and land
    // lots. Looked up in an index of the Ids the figures had when they were filed.
    TWexData* FindDataById(std::int32_t Id, const std::vector<std::uint8_t>& Kinds) const;
    // The survey point of the group (layer 0) with the number; none for a negative one.
    TWexSurvey* FindSurveyPoint(std::uint8_t Group, std::int32_t Number) const;
    // Names equal without regard to case get "(1)", "(2)", ... on their later
    // occurrences in sorted order, survey points first, then land lots; true when any
    // was renamed.
    bool RenameDuplicates(std::uint8_t Group);
    // Frees every survey point and land lot of the group.
    void ClearSurveyGroup(std::uint8_t Group);
    // An image figure of the picture file the record names ("Clipboard": the clipboard's
    // bitmap), coloured with pen 0. Raises the picture's load error. (wex_image.cpp)
    std::unique_ptr<TWexImage> CreateImageFigure(const TDataProps& Props, const TImageStruct& ImageRecord) const;

    std::int32_t GetPenColor(int N) const;
    double GetGroupScale(std::uint8_t Group) const { return GroupScales[Group & 15]; }
    double GetCurrentGroupScale() const { return GetGroupScale(CurrentGroup); }
    // A value not above 0 is stored as 1.0.
    void SetGroupScale(std::uint8_t Group, double Scale);
    std::uint8_t LineWidthMode() const { return lineWidthMode_; }
    // Modes above 3 are refused.
    void SetLineWidthMode(std::uint8_t Mode);
    bool ViewOption() const { return viewOption_; }
    void SetViewOption(bool Value) { viewOption_ = Value; }
    std::uint8_t DisplayLevel() const { return displayLevel_; }
    // Levels outside 1 .. 19 are refused.
    void SetDisplayLevel(std::uint8_t Level);
    std::uint8_t SurveyDigits() const { return surveyDigits_; }
    // Values other than 3 and 4 become 3; going from 4 to 3 rounds every survey point's
    // survey X and Y to three decimals first.
    void SetSurveyDigits(std::uint8_t Digits);
    std::uint8_t SurveyUnit() const { return surveyUnit_; }
    // 0 metre, 1 foot; a change converts every survey point's survey coordinates.
    void SetSurveyUnit(std::uint8_t Unit);
    TSurveySeting& GetSurveySetting(std::uint8_t Group) { return SurveySettings[Group & 15]; }
    const TSurveySeting& GetSurveySetting(std::uint8_t Group) const { return SurveySettings[Group & 15]; }
    void GetCharSetBases(std::uint8_t Group, TSurveyCharSet& Bases) const;

    // Lines "name=value".
    std::vector<std::string>& GetTitleAttrs() { return TitleAttributes; }
    const std::vector<std::string>& GetTitleAttrs() const { return TitleAttributes; }
    // A negative Index (or one beyond the end) appends.
    void AddAttFieldProp(const TAttFieldProp& Prop, int Index);
    const TAttFieldProp* GetAttFieldProp(int I) const;
    // -1 while the list was never created.
    int GetAttFieldPropCount() const;

    // Survey coordinates of group G: X is the paper's vertical axis. Digits 255 takes
    // SurveyDigits; halves round up.
    void PaperToSurvey(std::uint8_t G, const TCood& P, TCood& Q, std::uint8_t Digits) const;
    void SurveyToPaper(std::uint8_t G, const TCood& Q, TCood& P) const;
    // Moves the group's survey points so that their survey coordinates stay; OnShiftingData
    // hears of each.
    void SetPaperOrigin(std::uint8_t G, const TCood& P);
    double GetSurveyAngle(std::uint8_t G) const { return GetSurveySetting(G).Angle; }
    // Turns the group's survey points about the paper origin by the change.
    void SetSurveyAngle(std::uint8_t G, double A);

    // The linked databases (wex_canvas_db.cpp). Paths are empty without a link.
    std::string GetSurveyDatabasePath(std::uint8_t Group) const;
    // Links, relinks or (empty Path) unlinks the group's survey database, reading its
    // survey points and land lots into the group. A database that is not one, or one
    // with eight users, is reported and leaves the group unlinked. Errors of the engine
    // pass to the caller.
    void LinkSurveyDatabase(std::uint8_t Group, const std::string& Path);
    void UnlinkSurveyDatabase(std::uint8_t Group);
    std::string GetAttributeDatabasePath() const;
    void LinkAttributeDatabase(const std::string& Path);
    void UnlinkAttributeDatabase();
    bool HasAttributeDatabase() const;
    // The "TableName" of the "Figures" row of FigureName; empty without a link.
    std::string GetAttributeTableName(const std::string& FigureName) const;
    // The attribute database's connection and its "Figures" and "FIDs" data sets (the
    // latter ordered by "FID"), none without a link.
    platform::db::AdoConnection* AttributeConnection() const;
    platform::db::AdoDataSet* AttributeFigures() const;
    platform::db::AdoDataSet* AttributeFids() const;
    // True: databases open read-only and no usage row, no ALTER and no stale-row clean-up
    // touches them (conversions in silent link mode only read).
    bool DatabaseReadOnly = false;

    std::uint8_t CurrentGroup = 0;
    std::int32_t LastId = -1;
    std::int32_t AttributeCounter = 0;
    TWexData* LastAdded = nullptr;
    // Pen 0 answers with the control's colour.
    std::array<std::int32_t, 11> PenColors{};
    std::int32_t Color = 0xFFFFFF;
    double DrawingExtent = 297 * 6;
    std::array<std::uint8_t, 7> PenWidthIndex{1, 2, 3, 4, 5, 6, 1};
    TWexDataEvent OnAddData;
    // A figure about to be freed by the container (ClearSurveyGroup): (Sender, figure,
    // none), before it goes.
    TWexDataEvent OnDelData;
    // A survey point the container moved (SetPaperOrigin, SetSurveyAngle): (Sender, point,
    // none), after the move.
    TWexDataEvent OnShiftingData;

    // The views showing this drawing, each fitted to the paper again when its kind
    // changes; a view registers itself under its own address and leaves on destruction.
    void AddPaperView(const void* View, std::function<void()> FitToPaper);
    void RemovePaperView(const void* View);

private:
    struct TSurveyLink;
    struct TAttributeLink;

    TWexList& ListOf(std::uint8_t Kind) { return *lists_[Kind]; }
    const TWexList& ListOf(std::uint8_t Kind) const { return *lists_[Kind]; }
    void File(std::uint8_t Group, std::uint8_t Layer, std::unique_ptr<TWexData> Figure);
    void ForgetGroupInIndex(std::uint8_t Kind, std::uint8_t Group);
    std::vector<TWexSurvey*> SurveyPoints(int Group) const;
    void ReadSurveyTables(std::uint8_t Group, TSurveyLink& Link);

    std::int32_t paperWidth_ = 297;
    std::array<double, 16> GroupScales{};
    std::uint8_t lineWidthMode_ = 0;
    std::uint8_t surveyDigits_ = 3;
    std::uint8_t surveyUnit_ = 0;
    std::uint8_t displayLevel_ = 3;
    bool viewOption_ = true;
    std::array<TSurveySeting, 16> SurveySettings;
    std::array<std::unique_ptr<TWexList>, kStoredFeatureKinds> lists_;
    std::vector<std::string> TitleAttributes;
    std::unique_ptr<TAttFieldPropList> AttFieldProps;
    // Id -> figures filed with it; kept for FindDataById.
    std::unordered_map<std::int32_t, std::vector<TWexData*>> byId_;
    std::array<std::unique_ptr<TSurveyLink>, 16> SurveyDatabases;
    std::unique_ptr<TAttributeLink> AttributeDatabase;
    double lastSurveyLinkTime_ = 0;
    std::vector<std::pair<const void*, std::function<void()>>> paperViews_;
};

}  // namespace tallis
