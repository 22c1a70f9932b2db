// TfrmCloseMessage: the question before closing (or switching construction) while
// flagged documents exist: save their inspection results as CSV, print them, or go on
// without either. The caller's suffix ends the third choice.
#pragma once

#include <string>

#include "platform/vcl/forms.h"

class QRadioButton;

class TfrmCloseMessage : public platform::vcl::TForm {
public:
    TfrmCloseMessage(QWidget* Owner, const std::string& Suffix);

    // The tag of the checked choice (0 CSV, 1 print, 2 neither); 0 when none is checked.
    int CheckedTag() const;

    QRadioButton* Choices[3] = {};
};

// Shows the dialog; the modal result, and in Tag the checked choice.
platform::vcl::TModalResult ShowCloseMessage(QWidget* Owner, const std::string& Suffix, int& Tag);
