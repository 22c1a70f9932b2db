// TPrintDialog: the standard print dialog of the desktop programs, a form of ours with
// the printer (the system's printers, then the PDF file printer), the output file of the
// PDF file printer (a free numbered name in the user's documents folder is proposed, "..."
// chooses another, an existing file is replaced only when the user agrees), the copies,
// the collate box (for the system's printers), the print range (all pages, pages from-to,
// selection) and OK and Cancel. On OK the chosen printer is the process's printer, with
// the copies and collation in its device mode and, on the PDF file printer, the chosen
// file as its OutputFile. Each control carries its role as its object name ("printer",
// "outputFile", "copies", "allPages", "pages", "selection", "toLabel", "rangeGroup",
// "collate", "ok", "cancel") so that a derived dialog can find and adjust it.
#pragma once

#include <functional>
#include <memory>

#include "platform/vcl/forms.h"

namespace platform::vcl {

enum class TPrintRange { prAllPages, prSelection, prPageNums };

class TPrintDialog {
public:
    TPrintDialog();
    virtual ~TPrintDialog();

    // Shows the dialog modally; true when the user pressed OK.
    bool Execute();

    int Copies = 1;
    int FromPage = 1, ToPage = 1, MinPage = 1, MaxPage = 9999;
    TPrintRange PrintRange = TPrintRange::prAllPages;
    // The dialog's own collate result (the driver's when it collates).
    bool DialogCollate = false;

protected:
    // The dialog window while Execute runs, null otherwise.
    TForm* Form() const { return form_; }
    // Called when the window has been built and shown, and when it closes.
    virtual void DoDialogShow() {}
    virtual void DoDialogClose() {}

private:
    TForm* form_ = nullptr;
};

}  // namespace platform::vcl
