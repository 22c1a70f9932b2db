// The layer-name check: the layer names saved for every SXF drawing of the opened
// deliverable against the standard layers of the edition's drawing standard for the
// drawing's work type and drawing kind. Per drawing it reports either a state of the
// whole drawing or the list of the layers that do not conform, each with its state.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "desktop/inspector/checks/check_types.h"

class TCDSConnector;
class TCDSLayerEntities;
class TPovBook;

// Layer states of the result list: 0 no standard layer matches, 1 a layer that
// guidelines define, 2 a numbered standard layer, 3 a layer submittable unchanged.
using TLayerResults = std::vector<std::pair<std::string, std::uint8_t>>;

class TLayerChecker {
public:
    virtual ~TLayerChecker() = default;
    virtual void LoadLayerNames(const std::string& Path, std::vector<std::string>& Names) const;
    virtual std::uint8_t NumberedLayerState() const { return 2; }
    virtual bool IsAcceptedOrderLayer(const std::string& Name, bool OrderFlag) const;

    // Empties the results, loads the names and checks them.
    void CheckFile(const std::string& Path, const TCDSLayerEntities* Standard, bool Partial,
                   bool OrderFlag, const std::vector<std::string>* NewLayerNames);
    void CheckLayers(const std::vector<std::string>& Names, const TCDSLayerEntities* Standard,
                     bool Partial, bool OrderFlag, const std::vector<std::string>* NewLayerNames);
    const TLayerResults& Results() const { return results; }

private:
    TLayerResults results;
};

// Reads the saved file, one layer name a line.
class TTextLayerChecker : public TLayerChecker {
public:
    void LoadLayerNames(const std::string& Path, std::vector<std::string>& Names) const override;
};

// Numbered layers are accepted.
class TTextLayerChecker_TokyoSuido : public TTextLayerChecker {
public:
    std::uint8_t NumberedLayerState() const override { return 4; }
};

// "ORD" and "ORD--…" layers of drawings of kind 2 are accepted.
class TTextLayerChecker_AcceptOrderLayer : public TTextLayerChecker {
public:
    bool IsAcceptedOrderLayer(const std::string& Name, bool OrderFlag) const override;
};

// A pattern matches a layer name without its life-cycle prefix.
bool LayerMatches(const std::string& Name, const std::string& Pattern, bool Partial);

class TInspLayerCheckManager {
public:
    // (drawing, layer results or null, state); the results are valid during the call.
    using TResultEvent =
        std::function<void(TDrawing* Drawing, const TLayerResults* Results, std::uint8_t State)>;
    // The standard layers of a work-type number and drawing-kind code.
    using TStandardLayers =
        std::function<const TCDSLayerEntities*(const std::string& Number, const std::string& Kind)>;

    // Binds the drawing standard of the deliverable's edition (the program folder's).
    explicit TInspLayerCheckManager(const TCheckedDeliverable& Deliverable);
    // With the standard layers given by the caller.
    TInspLayerCheckManager(const TCheckedDeliverable& Deliverable, TStandardLayers Layers);
    ~TInspLayerCheckManager();

    void CheckAll();
    void CheckDrawing(const TLayerInformation& Layer);

    TResultEvent OnResult;
    // Called after each drawing so that the user interface can process its messages.
    std::function<void()> ProcessMessages;

private:
    const TCheckedDeliverable& Deliverable;
    std::unique_ptr<TCDSConnector> Connector;
    TStandardLayers StandardLayers;
    std::vector<std::string> NewLayerNames;
};
