// MovCombo, MovCheckBox, MovComboAddHist: a combo box and a check box that move the
// focus to named controls on Enter and the arrow keys, and a combo box that keeps a
// history of its entries in a file.
#pragma once

#include <QPointer>

#include "desktop/common/controls/mov_edit.h"

class TMovComboBox : public vcl::TComboBox {
public:
    explicit TMovComboBox(QWidget* Parent, vcl::TComboBoxStyle Style = vcl::TComboBoxStyle::csDropDown)
        : vcl::TComboBox(Parent, Style) {}
    QPointer<QWidget> ExitByEnter, ExitByUp, ExitByDown, ExitByLeft, ExitByRight;
    bool DefaultMove = false;
    bool KillTab = false;

protected:
    void KeyPress(char& Key) override;
    void KeyDown(vcl::WORD& Key, vcl::TShiftState Shift) override;
    bool event(QEvent* Event) override;
};

class TMovCheckBox : public vcl::TCheckBox {
public:
    explicit TMovCheckBox(QWidget* Parent) : vcl::TCheckBox(Parent) {}
    QPointer<QWidget> ExitByEnter, ExitByUp, ExitByDown;

protected:
    void KeyPress(char& Key) override;
    void KeyDown(vcl::WORD& Key, vcl::TShiftState Shift) override;
};

class TMovComboAddHist : public TMovComboBox {
public:
    explicit TMovComboAddHist(QWidget* Parent) : TMovComboBox(Parent) {}
    int MaxData = 10;
    const std::string& HistoryDir() const { return historyDir_; }
    const std::string& HistoryFile() const { return historyFile_; }
    // Creates a missing folder; then both setters load the items from the history file
    // when it is named and exists.
    void SetHistoryDir(const std::string& Value);
    void SetHistoryFile(const std::string& Value);
    // Puts the trimmed text first (once) and saves the history: what leaving does.
    void AddHistory();

protected:
    void DoExit() override;

private:
    void LoadHistory();
    std::string HistoryPath() const;
    std::string historyDir_;
    std::string historyFile_;
};
