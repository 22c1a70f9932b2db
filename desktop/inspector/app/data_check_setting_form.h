// TfrmDataCheckSetting "CORINSバージョン設定": the choice of the CORINS master version the
// data check verifies codes against.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/vcl/forms.h"

class QRadioButton;
class TFormControl;

// The versions of the six choices, in their order.
const std::vector<std::int32_t>& CorinsVersionChoices();

class TfrmDataCheckSetting : public platform::vcl::TForm {
public:
    explicit TfrmDataCheckSetting(QWidget* Owner = nullptr);
    ~TfrmDataCheckSetting() override;

    // Selects the choice of the version; a version not offered leaves none selected.
    void SetVersion(std::int32_t Version);
    // The selected choice's version; Current when none is selected.
    std::int32_t Version(std::int32_t Current) const;

    std::vector<QRadioButton*> rgpVersion;

private:
    TFormControl* formControl_ = nullptr;
};

// Shows the dialog with the assistant hidden; on OK the chosen version (the current one
// when none was chosen), else the current one.
std::int32_t ChooseCorinsVersion(std::int32_t Current);
