/*
 * Adjusts the standard print dialog once its window exists and reads the collate box when it
 * closes. On show it lists the dialog's controls, finds eight of them by role and then either cuts
 * out the print range or relabels its options; a control that is not found is skipped. The label
 * it adds and the collate box are held by guarded pointers, which turn null if the form destroys
 * them first.
 */
#include "desktop/common/dialogs/ext_print_dialog.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>

#include "platform/text/text.h"

namespace {

QString Q(const std::string& cp932) {
    return QString::fromStdU16String(platform::text::ToUtf16(cp932));
}

// A control that is neither button, label nor group box gives an empty caption, so the keyword
// search can't pick it.
std::string CaptionOf(QWidget* w) {
    QString text;
    if (auto* b = qobject_cast<QAbstractButton*>(w)) text = b->text();
    else if (auto* l = qobject_cast<QLabel*>(w)) text = l->text();
    else if (auto* g = qobject_cast<QGroupBox*>(w)) text = g->title();
    return platform::text::Utf16ToCp932(text.left(255).toStdU16String());
}

void SetCaption(QWidget* w, const std::string& cp932) {
    if (auto* b = qobject_cast<QAbstractButton*>(w)) b->setText(Q(cp932));
}

struct Role {
    const char* id;
    const char* keyword;
};
// By role, or by a caption keyword when no control has the role.
constexpr Role kRoles[] = {{"allPages", "(&A)"}, {"pages", "(&G)"},   {"selection", "(&S)"}, {"toLabel", "(&T)"},
                           {"rangeGroup", "印刷範囲"}, {"collate", "(&O)"}, {"ok", "OK"}, {"cancel", "ｷｬﾝｾﾙ"}};
// These values index kRoles and found, so they must stay in the order of that table.
enum { kAll, kPages, kSelection, kToLabel, kGroup, kCollate, kOk, kCancel };

}  // namespace

TExtPrintDialog::TExtPrintDialog() = default;

TExtPrintDialog::~TExtPrintDialog() {
    // The label is a child of the form; if the form went first the pointer is null and the delete
    // does nothing.
    delete extraLabel_.data();
}

void TExtPrintDialog::DoDialogShow() {
    platform::vcl::TForm* form = Form();
    if (!form) return;
    children_.clear();
    for (QWidget* w : form->findChildren<QWidget*>())
        children_.push_back({w, w->objectName().toStdString(), CaptionOf(w)});
    QWidget* found[8] = {};
    for (int r = 0; r < 8; ++r) {
        // With no break, the last match wins. The caption is tried only when no object name fits:
        // an unnamed button with "(&G)" in its caption is taken as pages.
        for (const THWNDItem& c : children_)
            if (c.Id == kRoles[r].id) found[r] = c.Handle;
        if (!found[r])
            for (const THWNDItem& c : children_)
                if (c.Text.find(kRoles[r].keyword) != std::string::npos) found[r] = c.Handle;
    }
    if (NoPageSetting) {
        // All three are needed, or the layout stays as it was. With a group at y 100 and 80 high,
        // buttons at y 200 move to 120, a dialog 240 high becomes 160, and the other controls at y
        // 100 or more are hidden.
        if (found[kGroup] && found[kOk] && found[kCancel]) {
            const int h = found[kGroup]->height(), top = found[kGroup]->y();
            for (int b : {kOk, kCancel}) found[b]->move(found[b]->x(), found[b]->y() - h);
            form->setFixedHeight(form->height() - h);
            for (const THWNDItem& c : children_)
                if (c.Handle != found[kOk] && c.Handle != found[kCancel] && c.Handle->y() >= top) c.Handle->hide();
            form->update();
        }
    } else {
        int x = 0;
        if (QWidget* pages = found[kPages]) {
            if (!TextPageNums1.empty()) SetCaption(pages, TextPageNums1);
            if (QWidget* to = found[kToLabel]) {
                // QRect::right() is the last pixel inside, hence the + 1. x stays 0 without this
                // label, and relabel then leaves widths alone.
                x = to->geometry().right() + 1;
                if (!TextPageNums2.empty()) {
                    extraLabel_ = new QLabel(Q(TextPageNums2), form);
                    extraLabel_->setEnabled(pages->isEnabled());
                    extraLabel_->setGeometry(pages->x(), to->y(), extraLabel_->sizeHint().width(), to->height());
                    extraLabel_->show();
                    extraLabel_->raise();
                }
            }
        }
        auto relabel = [&](QWidget* w, const std::string& text) {
            if (!w || text.empty()) return;
            SetCaption(w, text);
            // Stretches the option up to x: with x at 300, one that starts at 20 becomes 280 wide,
            // giving a longer caption room.
            if (x > 0) w->resize(x - w->x(), w->height());
        };
        relabel(found[kAll], TextAllPages);
        relabel(found[kSelection], TextSelection);
        if (QWidget* collate = found[kCollate]) {
            collate->show();
            if (AlwaysEnableCollate) collate->setEnabled(true);
            collateBox_ = collate;
        }
    }
    if (found[kOk] && !TextOKButton.empty()) SetCaption(found[kOk], TextOKButton);
    if (found[kCancel] && !TextCNButton.empty()) SetCaption(found[kCancel], TextCNButton);
    if (OnShow) OnShow();
}

void TExtPrintDialog::DoDialogClose() {
    delete extraLabel_.data();
    auto* box = qobject_cast<QCheckBox*>(collateBox_.data());
    // Read before OnClose runs, so that a handler asking Collate() gets this dialog's tick. With
    // no box recorded, as after NoPageSetting, the state is false.
    collateState_ = box && box->isChecked();
    collateBox_ = nullptr;
    if (OnClose) OnClose();
}
