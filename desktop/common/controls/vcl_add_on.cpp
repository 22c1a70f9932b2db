#include "desktop/common/controls/vcl_add_on.h"

#include "desktop/common/controls/form_control.h"
#include "desktop/common/files/file_tools.h"
#include "desktop/common/system/win_sys.h"

void FilterKey(char& Key, TKeyMask Mask) {
    if (Key == '\b' || Key == '\r' || Mask == TKeyMask::mkDefault) return;
    const bool digit = Key >= '0' && Key <= '9';
    bool pass = false;
    switch (Mask) {
        case TKeyMask::mkNumeric:
        case TKeyMask::mkIntegerPlus:
            pass = digit;
            break;
        case TKeyMask::mkExtNumeric:
            pass = digit || Key == '+' || Key == '-' || Key == '.';
            break;
        case TKeyMask::mkCharcter:
            pass = (Key >= 'A' && Key <= 'Z') || (Key >= 'a' && Key <= 'z');
            break;
        case TKeyMask::mkDate:
            pass = digit || Key == '/';
            break;
        case TKeyMask::mkInteger:
            pass = digit || Key == '-';
            break;
        case TKeyMask::mkReal:
            pass = digit || Key == '-' || Key == '.';
            break;
        case TKeyMask::mkRealPlus:
            pass = digit || Key == '.';
            break;
        case TKeyMask::mkDefault:
            pass = true;
            break;
    }
    if (!pass) Key = 0;
}

void FocusNext(int Direction) {
    if (Direction != 0 && Direction != 1) return;
    if (vcl::TForm* form = vcl::Screen()->ActiveForm())
        vcl::PostMessage(form, vcl::WM_NEXTDLGCTL, static_cast<vcl::WPARAM>(Direction), 0);
}

void FocusControlOrNext(QWidget* Control, int Direction) {
    if (Control && vcl::CanFocus(Control))
        Control->setFocus(Qt::OtherFocusReason);
    else
        FocusNext(Direction);
}

void CentreButtons(QWidget* Panel, const std::vector<QWidget*>& Buttons) {
    if (!Panel || Buttons.empty()) return;
    const QWidget* first = Buttons.front();
    const QWidget* last = Buttons.back();
    const int offset = (first->x() + Panel->width() - last->x() - last->width()) / 2 - first->x();
    for (QWidget* b : Buttons) b->move(b->x() + offset, b->y());
}

bool IsShowingEnabled(const QWidget* Control) {
    if (!Control || !vcl::GetParentForm(Control)) return false;
    for (const QWidget* w = Control; w; w = w->parentWidget())
        if (w->isHidden() || !w->isEnabled()) return false;
    return true;
}

int GetVScrollBarWidth(const vcl::TForm* Form) {
    return ReadWindowMetric("ScrollWidth", Form ? Form->PixelsPerInch() : 96);
}

std::string CommonAVIFileName(vcl::TCommonAVI Clip, const std::string& Folder) {
    using vcl::TCommonAVI;
    const char* file = nullptr;
    switch (Clip) {
        case TCommonAVI::aviFindFolder:
            file = "SEARCH.AVI";
            break;
        case TCommonAVI::aviFindFile:
            file = "fSEARCH.AVI";
            break;
        case TCommonAVI::aviFindComputer:
            file = "Csearch.AVI";
            break;
        case TCommonAVI::aviCopyFiles:
            file = "FILEMOVE.AVI";
            break;
        case TCommonAVI::aviCopyFile:
            file = "FILECOPY_16.AVI";
            break;
        case TCommonAVI::aviRecycleFile:
            file = "FILEDEL_16.AVI";
            break;
        case TCommonAVI::aviEmptyRecycle:
            file = "FILENUKE.AVI";
            break;
        case TCommonAVI::aviDeleteFile:
            file = "FILEDELR.AVI";
            break;
        case TCommonAVI::aviNone:
            return {};
    }
    const std::string folder = Folder.empty() ? GetExeDir() : IncludeTrailingDelimiter(Folder);
    return folder + "Common Files/CommonAVI/" + file;
}

void SetCommonAVIFile(vcl::TAnimate* Animate, const std::string& Folder) {
    // The system's version test of the original holds on every system this runs on.
    if (!Animate || Animate->CommonAVI() == vcl::TCommonAVI::aviNone || !IsWindowsVistaOrLater()) return;
    const vcl::TCommonAVI clip = Animate->CommonAVI();
    Animate->SetFileName(CommonAVIFileName(clip, Folder));
}
