// The ordering-body page of the setup wizard: TfrmSelectOrgan (the three top
// organisations as radio buttons, the area and construction-field lists),
// TfrmStandardList (the editions the chosen node offers, with a guiding message, drawn
// by TSelStandardListViewDrawer) and TfrmStandardListContainer holding both side by
// side. Both pickers work on one TOwnerOrganFacade and listen to it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "desktop/inspector/model/observers.h"
#include "desktop/inspector/app/organisations/list_view_report_drawer.h"
#include "platform/vcl/forms.h"
#include "platform/vcl/listview.h"
#include "platform/vcl/radiobutton.h"
#include "platform/vcl/stdctrls.h"

class TMovComboBox;
class TOwnerOrganFacade;
class TOwnerOrganization;
class TPovBook;

// Rows of general editions (no series) under an area are drawn on this colour.
inline const QColor kGeneralEditionColor{0xB0, 0xB0, 0xFF};

class TSelStandardListViewDrawer : public TCustomListViewReportDrawer {
public:
    using TCustomListViewReportDrawer::TCustomListViewReportDrawer;
    void Draw(vcl::TListItem* Row) override;
    void DrawBackground(const QRect& Rect, unsigned Flags) override;
};

class TfrmSelectOrgan : public vcl::TForm, public TDestructibleInterfacedObject, public IObserver {
public:
    // Placed in Owner when given. Works on the facade given, else on the process's one.
    explicit TfrmSelectOrgan(QWidget* Owner, TOwnerOrganFacade* AFacade = nullptr);
    ~TfrmSelectOrgan() override;

    std::int32_t GetOrganId() const;
    // 1, 2 or 3 checks that button (running its click handler); others uncheck all.
    void SetOrganType(int Value);
    std::int32_t GetAreaId() const;
    std::int32_t GetConstFieldId() const;
    void SelectAreaById(std::int32_t Id);
    void SelectConstFieldById(std::int32_t Id);

    void UpdateAreaEnabling();
    void AreaChanged();
    void ConstFieldChanged();
    void UpdateByMedia();

    void Update(vcl::TObject* Sender, std::int32_t Code) override;

    vcl::TRadioButton* rbtNationalOrgan;
    vcl::TRadioButton* rbtNCorporate;
    vcl::TRadioButton* rbtLocalAutonomous;
    vcl::TLabel* lblArea;
    TMovComboBox* cbxArea;
    vcl::TLabel* lblConstField;
    TMovComboBox* cbxConstField;

    TOwnerOrganFacade* Facade;

protected:
    void showEvent(QShowEvent* Event) override;
    void* GetInterface(const TGUID& IID) override;

private:
    void rbtLocalAutonomousClick(QWidget* Sender);
    void cbxAreaChange(QWidget* Sender);
    void cbxConstFieldChange(QWidget* Sender);
    TOwnerOrganization* CheckedTop() const;
    TOwnerOrganization* ChosenArea() const;
    TOwnerOrganization* ChosenField() const;
    // Choices made from code run no change handler, as in the class library.
    void SetIndexQuietly(TMovComboBox* Box, int Index);
    void FillQuietly(TMovComboBox* Box, const TOwnerOrganization* Parent);

    bool quiet_ = false;
};

class TfrmStandardList : public vcl::TForm, public TDestructibleInterfacedObject, public IObserver {
public:
    explicit TfrmStandardList(QWidget* Owner, TOwnerOrganFacade* AFacade = nullptr);
    ~TfrmStandardList() override;

    // Selects, focuses and shows the row of the offered edition with that ID; nothing
    // when the facade offers none.
    void SelectBookById(std::int32_t Id);
    void Refill();
    void UpdateMessage();
    void NotifySelection();

    void Update(vcl::TObject* Sender, std::int32_t Code) override;

    vcl::TPanel* pnlMsg;
    vcl::TPanel* pnlMsgContainer;
    vcl::TImage* ImgHint;
    vcl::TLabel* lblMsg;
    vcl::TPanel* pnlColor;
    vcl::TListView* lvwSelStandard;
    std::unique_ptr<vcl::TImageList> imlStandard;

    std::function<void(TPovBook* Book)> OnSelectBook;
    std::int32_t SelectedBookId = 0;
    std::unique_ptr<TSelStandardListViewDrawer> Drawer;
    TOwnerOrganFacade* Facade;

protected:
    void showEvent(QShowEvent* Event) override;
    void* GetInterface(const TGUID& IID) override;

private:
    void lvwSelStandardCustomDrawItem(vcl::TListItem* Item, bool& DefaultDraw);
    void lvwSelStandardGetImageIndex(vcl::TListItem* Item);
    void lvwSelStandardMouseDown(int X, int Y);
    void lvwSelStandardSelectItem(vcl::TListItem* Item, bool Selected);
    void SelectRow(vcl::TListItem* Item);
};

class TfrmStandardListContainer : public vcl::TForm {
public:
    explicit TfrmStandardListContainer(QWidget* Owner = nullptr, TOwnerOrganFacade* AFacade = nullptr);

    void SetSelection(int OrganType, std::int32_t AreaId, std::int32_t BookId, std::int32_t ConstFieldId);
    std::int32_t GetOrganId() const;
    std::int32_t GetAreaId() const;
    std::int32_t GetConstFieldId() const;
    void SetSelectHandler(std::function<void(TPovBook* Book)> Handler);

    vcl::TPanel* pnlSelectOrgan;
    vcl::TPanel* pnlStandardList;
    TfrmSelectOrgan* SelectOrgan;
    TfrmStandardList* StandardList;
};
