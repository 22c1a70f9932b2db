// TfrmInsBooks: the list of installed guideline editions in the version box, name and
// revision date per line. The list only informs: no line stays selected.
#pragma once

#include <memory>

#include "platform/vcl/forms.h"

class QTreeWidget;
class TPovBooks;

class TfrmInsBooks : public platform::vcl::TForm {
public:
    explicit TfrmInsBooks(QWidget* Owner = nullptr);
    ~TfrmInsBooks() override;

    // Fills the list from the installed editions (on every show).
    void LoadBooks();

    QTreeWidget* lvwSelStandard = nullptr;

private:
    std::unique_ptr<TPovBooks> books_;
    bool shown_ = false;
    bool guarding_ = false;
};
