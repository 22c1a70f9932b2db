// TDeliveryChecks: opening the chosen deliverable and running its checks in the fixed
// order data check, layer-name check, photo tamper check, with the one combined message
// afterwards. The three result lists come into being with the first finding of their
// check and are handed to the window through OnDock; the window side (docking, the
// caption, the status bar, enabling) goes through the callbacks, each of which may be
// empty, so that the whole sequence also runs without a main window. The checks read and
// check the deliverable they are given, which their owner keeps.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "desktop/inspector/app/result_rows.h"

class QObject;
class QWidget;
class TCustomElement;
class TCustomEntity;
class TDataCheckManager;
class TInspectData;
class TInspectDataView;
class TfrmErrorList;
class TfrmLayerErrorList;
class TfrmPhotoVerifyErrorList;
namespace platform::vcl {
class TForm;
}

// The check flags the setup wizard returns.
enum : std::uint16_t {
    kCheckData = 0x02,
    kCheckLayers = 0x04,
    kCheckPhotoVerify = 0x10,
    kOnlineDelivery = 0x100,
};

// The summaries of a result list's counts; empty for empty counts.
std::string DataCheckSummary(const TCheckCounts& Counts);
std::string LayerCheckSummary(const TCheckCounts& Counts);
std::string PhotoCheckSummary(const TCheckCounts& Counts);

class TDeliveryChecks {
public:
    // The result lists are created as children of Owner (may be null); without an
    // owner the reading shows no wait window. Deliverable is read and checked; it
    // outlives the checks, or is replaced through SetDeliverable before it goes.
    TDeliveryChecks(QWidget* Owner, TInspectData& Deliverable);
    ~TDeliveryChecks();
    TDeliveryChecks(const TDeliveryChecks&) = delete;
    TDeliveryChecks& operator=(const TDeliveryChecks&) = delete;

    // The deliverable read and checked from now on (the owner's fresh one after a
    // construction switch); the result lists of the one before are closed already.
    void SetDeliverable(TInspectData& Deliverable);
    // Reads the deliverable at Path into the deliverable and, when all its media were
    // read, runs the flagged checks and shows the combined message. False when not one
    // medium could be read (the reading told why, or the user cancelled it): nothing is
    // open then, and the caller offers the choice of deliverable again.
    bool OpenDelivery(const std::string& Path, std::uint16_t Flags);
    void RunDataCheck(bool ShowMessage);
    void RunLayerCheck(bool ShowMessage);
    void RunPhotoVerifyCheck(bool ShowMessage);
    // The data check's CORINS version; a change to a value above 0 makes the next data
    // check run again although its list exists.
    void SetCorinsVersion(std::int32_t Version);
    // The combined message of the last opening (empty when none was shown).
    const std::string& CombinedMessage() const { return combined_; }
    // "メディア番号：n / m" with its trailing blanks.
    std::string MediaStatusText() const;
    // The title + " 【 " + edition name + "[" + history + "] 】".
    std::string CaptionText(const std::string& Title) const;
    bool IsReadComplete() const;
    std::uint16_t Flags() const { return flags_; }

    // A result list to forget (it was closed and is being released by the window).
    void Forget(platform::vcl::TForm* Form);

    TDataCheckManager& Manager() { return *manager_; }
    TfrmErrorList* ErrorList = nullptr;
    TfrmLayerErrorList* LayerList = nullptr;
    TfrmPhotoVerifyErrorList* PhotoList = nullptr;

    // A new result list to dock as a tab page and bring to the front.
    std::function<void(platform::vcl::TForm* Form)> OnDock;
    // An existing result list to bring to the front.
    std::function<void(platform::vcl::TForm* Form)> OnFront;
    std::function<void(bool Enabled)> OnEnableWindow;
    // A medium of the deliverable was read, before any check runs: caption, status and
    // tree.
    std::function<void()> OnOpened;
    // Given to every result list created.
    std::function<void(platform::vcl::TForm* Form)> OnCloseForm;
    std::function<void(platform::vcl::TForm* Form, TCustomEntity* Entity, const TCustomElement* Element)> OnJump;
    std::function<void(QObject* Sender)> OnCorinsSetting;
    // Whether drawing-standard data exists for the edition; the program folder's by
    // default.
    std::function<bool(std::int32_t BookId)> ExistsDrawingStandard;

private:
    TInspectData& Data() const;
    const TInspectDataView& View();
    void Front(platform::vcl::TForm* Form);
    void EnableWindow(bool Enabled);
    void Dock(platform::vcl::TForm* Form);
    template <class List> List* Ensure(List*& Slot);
    // The data check manager's error callback: every finding goes unchanged to the
    // data-check result list.
    void AddCheckError(TCustomEntity* Entity, const TCustomElement* Node, int Code, int Level,
                       const std::string& Message, const TErrorRec& Record);

    QWidget* owner_;
    TInspectData* deliverable_;
    std::unique_ptr<TDataCheckManager> manager_;
    std::unique_ptr<TInspectDataView> view_;
    std::uint16_t flags_ = 0;
    std::string combined_;
};
