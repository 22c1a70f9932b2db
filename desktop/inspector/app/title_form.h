// TfrmTitle: the inspection program's title window. Borderless it is the splash shown
// while the program starts; with a single border it is the version box, with the
// program's name and version, the release date and the installed guideline editions.
#pragma once

#include "desktop/common/controls/ttl_origin.h"

class QGroupBox;
class TfrmInsBooks;

class TfrmTitle : public TTtlOrigin {
public:
    explicit TfrmTitle(QWidget* Owner = nullptr);
    ~TfrmTitle() override;

    vcl::TPanel* pnlRight = nullptr;
    vcl::TLabel* lblSysName = nullptr;
    vcl::TLabel* lblDate = nullptr;
    QGroupBox* gbxBooks = nullptr;
    vcl::TPanel* pnlStdList = nullptr;
    vcl::TBitBtn* bbtOkOk = nullptr;
    // The edition list, made on the first showing as version box.
    TfrmInsBooks* InsBooks = nullptr;

protected:
    void showEvent(QShowEvent* Event) override;
};
