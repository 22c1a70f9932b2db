// The setup wizard "新規検査" through which every inspection starts: the folder of the
// deliverable, the checks to run and a confirmation page. It returns the folder to open
// and the check flags; the choices are kept in the registry section "frmSetupMedia2".
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "desktop/common/controls/wizard_origin.h"

class TPovBook;

// "index_ec.xml" when the folder holds it, else "index_c.xml" (names matched without
// regard to case); empty when the folder holds neither.
std::string IndexXmlName(const std::string& Folder);

// The flags of the chosen checks; the layer check only with drawing-standard data.
std::uint16_t WizardCheckFlags(bool Data, bool Layer, bool Photo, bool HasDrawingStandard);
// "CheckState": bit 0 data, bit 1 layer, bit 2 photo, bit 3 online.
int CheckStateBits(bool Data, bool Layer, bool Photo, bool Online);

// The message on media numbers that contradict the delivery kind (online 0 or 1).
std::string MediaNumberMessage(int Online);

// The lines of the confirmation page.
std::vector<std::string> ConfirmationMemo(const std::string& Source, const TPovBook& Book, bool Data,
                                          bool Layer, bool Photo, bool HasDrawingStandard);

class TfrmSetupMedia2 : public TfrmWizard {
public:
    // Argument: the program's first command-line argument.
    TfrmSetupMedia2(TPovBook& Book, const std::string& Argument);
    ~TfrmSetupMedia2() override;

    void SetSourceFolder(const std::string& Folder);
    const std::string& SourceFolder() const { return source_; }
    std::uint16_t Flags() const;
    bool HasDrawingStandard() const { return drawingStandard_; }

    void UpdateNextButton() override;

    vcl::TTabSheet* tsSource = nullptr;
    vcl::TTabSheet* tsCheck = nullptr;
    vcl::TTabSheet* tsConfirm = nullptr;
    vcl::TPanel* pnlSource = nullptr;
    vcl::TCheckBox* chkDataCheck = nullptr;
    vcl::TCheckBox* chkLayerCheck = nullptr;
    vcl::TCheckBox* chkPhotoCheck = nullptr;
    vcl::TMemo* memConfirm = nullptr;

private:
    void NextClick(QWidget* Sender);
    void Finish();
    void FormCloseQuery(bool& CanClose);

    TPovBook& book_;
    std::string source_;
    bool drawingStandard_ = false;
    bool finished_ = false;
};

// Runs the wizard; false when it was cancelled.
bool ShowSetupWizard(const std::string& Argument, std::string& Path, std::uint16_t& Flags, TPovBook& Book);
