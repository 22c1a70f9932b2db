// The setup wizard "新規検査" through which every inspection starts: the folder of the
// deliverable and whether all media are merged onto the disk, the guideline edition and
// ordering organisation, the online setting, the checks to run and a confirmation page.
// It returns the folder to open and the check flags; the choices are kept in the
// registry section "frmSetupMedia2".
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "desktop/common/controls/wizard_origin.h"

class QFont;
class QGroupBox;
class TCDSConnector;
class TInspectData;
class TOwnerOrganFacade;
class TPovBook;
class TfrmStandardListContainer;
namespace platform::xml {
class Document;
}

// "index_ec.xml" when the folder holds it, else "index_c.xml" (names matched without
// regard to case); empty when the folder holds neither.
std::string IndexXmlName(const std::string& Folder);

// The index of the folder has "基礎情報" with "メディア番号" and "メディア総枚数" both 0;
// false when it cannot be loaded or a value is missing or no number.
bool BothMediaNumbersZero(const std::string& Folder);

// The loaded index XML has its "基礎情報", without which no medium is read.
bool HasBasicInformation(const platform::xml::Document& Index);
// The warning on an index XML that cannot be read or has no "基礎情報".
inline constexpr char kFaultyIndexMessage[] =
    "INDEX_C.XML または INDEX_EC.XML に異常があるため、\r\n読み込むことができません。";

// The flags of the chosen checks; the layer check only with drawing-standard data, the
// online flag only for an edition with a delivery type.
std::uint16_t WizardCheckFlags(bool Data, bool Layer, bool Photo, bool HasDrawingStandard, bool Online = false,
                               bool HasDeliveryType = false);
// "CheckState": bit 0 data, bit 1 layer, bit 2 photo, bit 3 online.
int CheckStateBits(bool Data, bool Layer, bool Photo, bool Online);

// The message on media numbers that contradict the delivery kind (online 0 or 1).
std::string MediaNumberMessage(int Online);

// The choices the confirmation page shows.
struct TWizardChoices {
    std::string Source;
    bool Merge = false;
    std::string MergeFolder;
    bool HasDeliveryType = false;
    bool Online = false;
    bool Data = false;
    bool Layer = false;
    bool Photo = false;
    bool HasDrawingStandard = false;
};

// The lines of the confirmation page.
std::vector<std::string> ConfirmationMemo(const TWizardChoices& Choices, const TPovBook& Book);

// The first page's red note on a folder named on the command line that cannot be read
// (it does not exist, or it is a file): the folder named, why, and the folder opened
// instead (the last one read, else the program's own), or that this cannot be read
// either. Paths are shortened to Width pixels of Font.
std::string StartFolderNote(const std::string& Argument, bool IsFile, const std::string& Opened, bool OpenedWasLast,
                            bool OpenedHasIndex, const QFont& Font, int Width);

// The merge folder's name for the day: Folder + "yyyy_mm_dd検査データ", made unique.
std::string MergeFolderName(const std::string& Folder, const std::string& Date);

class TfrmSetupMedia2 : public TfrmWizard {
public:
    // Argument: the program's first command-line argument. Facade: the organisation data
    // of the edition page (the process's when null). Deliverable: the opened deliverable
    // the wizard is shown with, which the finished wizard marks merged or not (none:
    // nothing is marked).
    TfrmSetupMedia2(TPovBook& Book, bool SingleEdition, const std::string& Argument,
                    TOwnerOrganFacade* Facade = nullptr, TInspectData* Deliverable = nullptr);
    ~TfrmSetupMedia2() override;

    void SetSourceFolder(const std::string& Folder);
    const std::string& SourceFolder() const { return source_; }
    void SetMergeFolder(const std::string& Folder);
    const std::string& MergeFolder() const { return merge_; }
    // The folder to open: the merged copy when merging was chosen.
    std::string ResultPath() const;
    std::uint16_t Flags() const;
    bool HasDrawingStandard() const { return drawingStandard_; }
    TPovBook* ChosenBook() const { return chosen_; }
    bool Merged() const { return merged_; }
    bool MergeChosen() const;
    bool PreviousEditionTaken() const { return previousTaken_; }
    TPovBook* PreviousBook() const { return previous_.get(); }
    // The page is offered: the edition page outside single-edition mode, the online page
    // for an edition with a delivery type.
    bool PageShown(const vcl::TTabSheet* Page) const;

    vcl::TTabSheet* NextPage(bool Forward) override;
    // 次へ is enabled as the page allows; on the first page the reason beside it tells why
    // it is not.
    void UpdateNextButton() override;
    // The edition chooser's selection (also none).
    void BookSelected(TPovBook* Book);
    // The layer box with its lines shown (for editions with drawing-standard data) and the
    // photo block below them, or both hidden and the photo block in their place.
    void ShowLayerCheck(bool Shown);

    vcl::TTabSheet* tsSource = nullptr;
    vcl::TTabSheet* tsStandard = nullptr;
    vcl::TTabSheet* tsOnline = nullptr;
    vcl::TTabSheet* tsCheck = nullptr;
    vcl::TTabSheet* tsConfirm = nullptr;
    vcl::TLabel* lblSource = nullptr;
    vcl::TPanel* pnlSource = nullptr;
    vcl::TButton* btnSource = nullptr;
    vcl::TCheckBox* chkMerge = nullptr;
    vcl::TLabel* lblMerge = nullptr;
    vcl::TPanel* pnlMerge = nullptr;
    vcl::TButton* btnMerge = nullptr;
    vcl::TPanel* pnlStandard = nullptr;
    TfrmStandardListContainer* StandardList = nullptr;
    vcl::TCheckBox* chkNextStd = nullptr;
    QGroupBox* grpOnline = nullptr;
    vcl::TCheckBox* chkOnline = nullptr;
    QGroupBox* grpCheck = nullptr;
    vcl::TCheckBox* chkDataCheck = nullptr;
    vcl::TCheckBox* chkLayerCheck = nullptr;
    vcl::TCheckBox* chkPhotoCheck = nullptr;
    vcl::TLabel* lblBoring = nullptr;
    std::vector<vcl::TLabel*> lblLayer;
    std::vector<vcl::TLabel*> lblPhoto;
    vcl::TMemo* memConfirm = nullptr;
    // Beside the buttons: why 次へ is disabled on the first page; empty otherwise.
    vcl::TLabel* lblNextRefused = nullptr;
    // On the first page, in red: the command line's folder that cannot be read and the
    // folder opened instead (StartFolderNote); hidden otherwise.
    vcl::TLabel* lblStartFolder = nullptr;

private:
    void NextClick(QWidget* Sender);
    // Outside single-edition mode, on leaving page 1: whether the deliverable fits the
    // previous edition or one to be chosen; false to stay.
    bool VerifyEdition();
    bool PreviousEditionFits() const;
    bool MediumReady();
    void FillConfirmation();
    void Finish();
    void FormCloseQuery(bool& CanClose);
    void RefreshStandardLink();
    void UpdateMergeControls();
    void ChooseSourceFolder();
    void ChooseMergeFolder();
    void ShowFolder(vcl::TPanel* Panel, const std::string& Folder);

    TPovBook& book_;
    bool single_;
    TOwnerOrganFacade* facade_;
    TInspectData* deliverable_;
    std::string source_;
    // The folder offered at the start (the argument, else the last one) that holds no
    // index; empty when there was none or another folder was chosen since.
    std::string withoutIndex_;
    std::string merge_;
    std::string mergeResult_;
    TPovBook* chosen_ = nullptr;
    std::unique_ptr<TPovBook> previous_;
    std::unique_ptr<TCDSConnector> connector_;
    bool previousTaken_ = false;
    int organId_ = -1;
    int areaId_ = -1;
    int fieldId_ = -1;
    bool drawingStandard_ = false;
    bool finished_ = false;
    bool merged_ = false;
};

// Runs the wizard over the opened deliverable, which it marks merged or not; false when
// it was cancelled or the merge failed. On OK the chosen edition is copied into Book
// (outside single-edition mode).
bool ShowSetupWizard(const std::string& Argument, std::string& Path, std::uint16_t& Flags,
                     TPovBook& Book, bool SingleEdition, TInspectData& Deliverable);
