// TWexCanvas: one drawing in memory, its figures filed by kind, group and layer, its
// paper, pens, group scales, survey settings, title attributes, attribute field
// definitions and the paths of its linked databases. The data part only: conversions
// never show a drawing. Every reader fills an empty container; every writer walks one.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "cad/vendor/model/wex_data.h"
#include "cad/vendor/model/wex_lists.h"
#include "cad/vendor/model/wex_types.h"

namespace tallis {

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
    // The first figure with the Id, searching the kinds in the given order; Kinds {ftAll}
    // searches every kind but survey points and land lots. Looked up in an index of the
    // figures added.
    TWexData* FindDataById(std::int32_t Id, const std::vector<std::uint8_t>& Kinds) const;
    // The survey point of the group (layer 0) with the number; none for a negative one.
    TWexData* FindSurveyPoint(std::uint8_t Group, std::int32_t Number) const;
    // Names equal without regard to case get "(1)", "(2)", ... on their later
    // occurrences, survey points first, then land lots; true when any was renamed.
    bool RenameDuplicates(std::uint8_t Group);

    std::int32_t GetPenColor(int N) const;
    double GetGroupScale(std::uint8_t Group) const { return groupScales_[Group & 15]; }
    double GetCurrentGroupScale() const { return GetGroupScale(CurrentGroup); }
    // A value not above 0 is stored as 1.0.
    void SetGroupScale(std::uint8_t Group, double Scale);
    std::uint8_t LineWidthMode() const { return lineWidthMode_; }
    void SetLineWidthMode(std::uint8_t Mode);
    bool ViewOption() const { return viewOption_; }
    void SetViewOption(bool Value) { viewOption_ = Value; }
    std::uint8_t DisplayLevel() const { return displayLevel_; }
    void SetDisplayLevel(std::uint8_t Level);
    std::uint8_t SurveyDigits() const { return surveyDigits_; }
    // Values other than 3 and 4 become 3.
    void SetSurveyDigits(std::uint8_t Digits);
    std::uint8_t SurveyUnit() const { return surveyUnit_; }
    void SetSurveyUnit(std::uint8_t Unit);
    TSurveySeting& GetSurveySetting(std::uint8_t Group) { return surveySettings_[Group & 15]; }
    const TSurveySeting& GetSurveySetting(std::uint8_t Group) const { return surveySettings_[Group & 15]; }
    void GetCharSetBases(std::uint8_t Group, TSurveyCharSet& Bases) const;

    // Lines "name=value".
    std::vector<std::string>& GetTitleAttrs() { return titleAttrs_; }
    const std::vector<std::string>& GetTitleAttrs() const { return titleAttrs_; }
    // A negative Index appends.
    void AddAttFieldProp(const TAttFieldProp& Prop, int Index);
    const TAttFieldProp* GetAttFieldProp(int I) const;
    // -1 while the list was never created.
    int GetAttFieldPropCount() const;

    // Survey coordinates of group G: X is the paper's vertical axis. Digits 255 takes
    // SurveyDigits.
    void PaperToSurvey(std::uint8_t G, const TCood& P, TCood& Q, std::uint8_t Digits) const;
    void SurveyToPaper(std::uint8_t G, const TCood& Q, TCood& P) const;
    double GetSurveyAngle(std::uint8_t G) const { return GetSurveySetting(G).Angle; }

    // The linked databases as paths: empty when none is linked.
    const std::string& SurveyDatabasePath(std::uint8_t Group) const { return surveyDatabases_[Group & 15]; }
    void LinkSurveyDatabase(std::uint8_t Group, const std::string& Path) { surveyDatabases_[Group & 15] = Path; }
    const std::string& AttributeDatabasePath() const { return attributeDatabase_; }
    void LinkAttributeDatabase(const std::string& Path) { attributeDatabase_ = Path; }
    bool HasAttributeDatabase() const { return !attributeDatabase_.empty(); }

    std::uint8_t CurrentGroup = 0;
    std::int32_t LastId = -1;
    std::int32_t AttributeCounter = 0;
    TWexData* LastAdded = nullptr;
    // Pen 0 answers with the control's colour, white.
    std::array<std::int32_t, 11> PenColors{};

private:
    TWexList& ListOf(std::uint8_t Kind) { return *lists_[Kind]; }
    const TWexList& ListOf(std::uint8_t Kind) const { return *lists_[Kind]; }

    std::int32_t paperWidth_ = 297;
    std::array<double, 16> groupScales_{};
    std::uint8_t lineWidthMode_ = 0;
    std::uint8_t surveyDigits_ = 3;
    std::uint8_t surveyUnit_ = 0;
    std::uint8_t displayLevel_ = 3;
    bool viewOption_ = true;
    std::array<TSurveySeting, 16> surveySettings_;
    std::array<std::unique_ptr<TWexList>, kStoredFeatureKinds> lists_;
    std::vector<std::string> titleAttrs_;
    std::unique_ptr<TAttFieldPropList> attFieldProps_;
    std::array<std::string, 16> surveyDatabases_;
    std::string attributeDatabase_;
    // Id -> figures with it, in adding order; kept for FindDataById.
    std::unordered_map<std::int32_t, std::vector<TWexData*>> byId_;
};

}  // namespace tallis
