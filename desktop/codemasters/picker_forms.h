// The dialogs of the code pickers on the form layer, with the class and control names,
// captions, client sizes and fonts of the library's forms. Each dialog is a thin shell:
// its list controls are bound to a picker class (code_pickers.h, ordered_organ_picker.h)
// that holds the behaviour, and its event handlers forward to it.
//
// Every dialog is single-bordered with only the system menu, of fixed size, with "OK"
// (enabled by the picker's rule) and "ｷｬﾝｾﾙ" (also Esc). A double-click on a lower list
// presses OK when OK is enabled. Making a dialog raises what its picker raises (no
// selected version).
#pragma once

#include <QComboBox>
#include <QListWidget>
#include <functional>
#include <memory>
#include <string>

#include "desktop/codemasters/code_pickers.h"
#include "desktop/codemasters/ordered_organ_picker.h"
#include "desktop/common/controls/mov_combo.h"
#include "platform/vcl/forms.h"
#include "platform/vcl/stdctrls.h"

// The items of a list box.
class TListBoxItems : public TListControlItems {
public:
    explicit TListBoxItems(QListWidget& List) : List(List) {}
    void Clear() override;
    void Add(const std::string& Text) override;
    int Count() const override { return List.count(); }
    std::string Get(int Index) const override;
    // The selected item; -1 when none is selected.
    int ItemIndex() const override;
    void SetItemIndex(int Index) override;
    int TextWidth(const std::string& Text) const override;
    void SetScrollWidth(int Pixels) override;

private:
    QListWidget& List;
};

// The items of a drop-down list.
class TComboBoxItems : public TListControlItems {
public:
    explicit TComboBoxItems(QComboBox& Combo) : Combo(Combo) {}
    void Clear() override;
    void Add(const std::string& Text) override;
    int Count() const override { return Combo.count(); }
    std::string Get(int Index) const override;
    int ItemIndex() const override { return Combo.currentIndex(); }
    void SetItemIndex(int Index) override;
    int TextWidth(const std::string& Text) const override;
    void SetScrollWidth(int) override {}

private:
    QComboBox& Combo;
};

// What the four dialogs share: the fixed frame, the font, the bottom panel with OK and
// cancel, and event handlers that never let an exception into Qt's event loop.
class TCodePickerForm : public vcl::TForm {
public:
    // The client size, and the left edges and the top of OK and cancel in the bottom
    // panel.
    TCodePickerForm(QWidget* Parent, int ClientWidth, int ClientHeight, int OkLeft, int CancelLeft,
                    int ButtonTop = 8);

    vcl::TButton* btnOK;
    vcl::TButton* btnCancel;

protected:
    // A new list box at (left, top, width, height) with items 12 pixels high.
    QListWidget* NewListBox(const char* Name, int Left, int Top, int Width, int Height);
    // Runs an event handler; a failure is shown in an error message box.
    void Handle(const std::function<void()>& Handler);
    // Sets OK from the picker's rule.
    void UpdateOk(bool Enabled) { btnOK->setEnabled(Enabled); }
    // Presses OK when it is enabled.
    void PressOkIfEnabled();
    // The handler of the form being shown.
    virtual void FormShow() {}
    void showEvent(QShowEvent* Event) override;
};

class TfrmSelConstructionItem : public TCodePickerForm {
public:
    // Kind 1: construction types ("工事業種"); 0: construction fields ("工事分野").
    TfrmSelConstructionItem(TCORINSDataFacade& Data, int Kind, QWidget* Parent = nullptr);
    ~TfrmSelConstructionItem() override;

    void SetInitialName(const std::string& Name);
    std::string GetName();

    QListWidget* lbxConstructionItem;

private:
    void FormCreate(TCORINSDataFacade& Data, int Kind);
    void FormShow() override;
    void FormDestroy();
    void lbxConstructionItemClick();
    void lbxConstructionItemDblClick();

    std::unique_ptr<TListBoxItems> Items;
    std::unique_ptr<TConstructionItemPicker> Picker;
};

class TfrmSelWorkItemMethod : public TCodePickerForm {
public:
    explicit TfrmSelWorkItemMethod(TCORINSDataFacade& Data, QWidget* Parent = nullptr);
    ~TfrmSelWorkItemMethod() override;

    void SetInitialItemName(const std::string& Name);
    void SetInitialMethodName(const std::string& Name);
    std::string GetItemName();
    std::string GetMethodName();

    QListWidget* lbxWorkItem;
    QListWidget* lbxWorkMethod;

private:
    void FormCreate(TCORINSDataFacade& Data);
    void FormShow() override;
    void FormDestroy();
    void lbxWorkItemClick();
    void lbxWorkMethodClick();
    void lbxWorkMethodDblClick();

    std::unique_ptr<TListBoxItems> ItemItems;
    std::unique_ptr<TListBoxItems> MethodItems;
    std::unique_ptr<TWorkItemMethodPicker> Picker;
};

class TfrmAutonomy : public TCodePickerForm {
public:
    explicit TfrmAutonomy(TCORINSDataFacade& Data, QWidget* Parent = nullptr);
    ~TfrmAutonomy() override;

    void SetInitialCode(const std::string& Code);
    std::string GetCode();
    std::string GetPrefectureName();
    // Empty when no city is selected.
    std::string GetCityName();

    QListWidget* lbxPrefecture;
    QListWidget* lbxCityWard;

protected:
    // The city list keeps its right edge 4 pixels inside the form.
    void resizeEvent(QResizeEvent* Event) override;

private:
    void FormCreate(TCORINSDataFacade& Data);
    void FormShow() override;
    void FormDestroy();
    void lbxPrefectureClick();
    void lbxCityWardClick();
    void lbxCityWardDblClick();

    std::unique_ptr<TListBoxItems> PrefectureItems;
    std::unique_ptr<TListBoxItems> CityItems;
    std::unique_ptr<TAutonomyPicker> Picker;
};

class TfrmOrderedOrgan : public TCodePickerForm {
public:
    explicit TfrmOrderedOrgan(TCORINSDataFacade& Data, QWidget* Parent = nullptr);
    ~TfrmOrderedOrgan() override;

    void SetInitialCode(const std::string& Code);
    std::string GetCode();
    std::string GetLargeName();
    std::string GetMiddleName();
    std::string GetSmallName();
    std::string GetSubName();

    TMovComboBox* cbxLargeClass;
    QListWidget* lbxMiddleClass;
    QListWidget* lbxSmallClass;
    QListWidget* lbxDetailClass;

private:
    void FormCreate(TCORINSDataFacade& Data);
    void FormShow() override;
    void FormDestroy();
    void cbxLargeClassChange();
    void lbxMiddleClassClick();
    void lbxMiddleClassDblClick();
    void lbxSmallClassClick();
    void lbxSmallClassDblClick();
    void lbxDetailClassClick();
    void lbxDetailClassDblClick();

    std::unique_ptr<TComboBoxItems> LargeItems;
    std::unique_ptr<TListBoxItems> MiddleItems;
    std::unique_ptr<TListBoxItems> SmallItems;
    std::unique_ptr<TListBoxItems> DetailItems;
    std::unique_ptr<TOrderedOrganPicker> Picker;
};
