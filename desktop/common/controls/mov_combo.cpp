#include "desktop/common/controls/mov_combo.h"

#include <QKeyEvent>

#include "desktop/common/files/file_tools.h"
#include "platform/vcl/rtl/text_functions.h"

void TMovComboBox::KeyPress(char& Key) {
    vcl::TComboBox::KeyPress(Key);
    if (DroppedDown()) return;
    if (Key == '\t' || Key == '\r') {
        Key = 0;
        return;
    }
    if (Key == ' ' && Items().Count() > 0) {
        // A typed space steps to the next item (after the last one, the first) and is
        // then typed as usual.
        const int next = ItemIndex() + 1 >= Items().Count() ? 0 : ItemIndex() + 1;
        SetItemIndex(next);
        Click();
        Change();
    }
}

void TMovComboBox::KeyDown(vcl::WORD& Key, vcl::TShiftState Shift) {
    vcl::TComboBox::KeyDown(Key, Shift);
    if (DroppedDown()) return;
    const bool plainOrCtrl = Shift == 0 || Shift == vcl::ssCtrl;
    switch (Key) {
        case vcl::VK_RETURN:
            MoveFocus(ExitByEnter, 0, DefaultMove);
            break;
        case vcl::VK_UP:
            if (plainOrCtrl) {
                MoveFocus(ExitByUp, 1, DefaultMove);
                Key = 0;  // the arrows never change the selected item
            }
            break;
        case vcl::VK_DOWN:
            if (plainOrCtrl) {
                MoveFocus(ExitByDown, 0, DefaultMove);
                Key = 0;
            }
            break;
        case vcl::VK_LEFT:
        case vcl::VK_RIGHT:
            MoveOnCtrlArrow(Key, Shift, {SelStart(), SelLength(), TextLength()}, ExitByLeft, ExitByRight, DefaultMove);
            break;
        default:
            break;
    }
}

bool TMovComboBox::event(QEvent* Event) {
    if (IsKeptTab(Event, KillTab)) {
        keyPressEvent(static_cast<QKeyEvent*>(Event));
        return true;
    }
    return vcl::TComboBox::event(Event);
}

void TMovCheckBox::KeyPress(char& Key) {
    vcl::TCheckBox::KeyPress(Key);
    if (Key == '\r') Key = 0;
}

void TMovCheckBox::KeyDown(vcl::WORD& Key, vcl::TShiftState Shift) {
    vcl::TCheckBox::KeyDown(Key, Shift);
    QWidget* target = nullptr;
    if (Key == vcl::VK_RETURN) target = ExitByEnter;
    if (Key == vcl::VK_UP) target = ExitByUp;
    if (Key == vcl::VK_DOWN) target = ExitByDown;
    if (target) target->setFocus(Qt::OtherFocusReason);
}

std::string TMovComboAddHist::HistoryPath() const {
    // Without a folder the file is taken as named: never the root of the file system.
    return historyDir_.empty() ? historyFile_ : historyDir_ + "/" + historyFile_;
}

void TMovComboAddHist::SetHistoryDir(const std::string& Value) {
    historyDir_ = Value;
    if (!Value.empty() && !DirectoryExistsEx(Value)) ForceDirectoriesEx(Value);  // a failure is not reported
    LoadHistory();
}

void TMovComboAddHist::SetHistoryFile(const std::string& Value) {
    historyFile_ = Value;
    LoadHistory();
}

void TMovComboAddHist::LoadHistory() {
    if (historyFile_.empty() || !FileExistsEx(HistoryPath())) return;
    const std::string text = Text();
    Items().LoadFromFile(HistoryPath());
    SetText(text);
}

void TMovComboAddHist::AddHistory() {
    // Only a text is added and written; leaving the control blank changes nothing.
    const std::string text = vcl::Trim(Text());
    if (text.empty()) return;
    const int old = Items().IndexOf(text);
    if (old >= 0) Items().Delete(old);
    Items().Insert(0, text);
    SetItemIndex(0);
    if (MaxData > 0 && Items().Count() > MaxData) Items().Delete(MaxData);
    if (!historyFile_.empty() && (historyDir_.empty() || DirectoryExistsEx(historyDir_))) {
        try {
            Items().SaveToFile(HistoryPath());
        } catch (const vcl::Exception&) {
            // A history that cannot be written is not reported.
        }
    }
}

void TMovComboAddHist::DoExit() {
    TMovComboBox::DoExit();
    AddHistory();
}
