/*
 * Builds and runs the title window in its two roles: a splash closed by a timer, and a modal
 * version box. InitAppResources comes first, because the constructor and LayoutTitle depend on the
 * flags it sets. MakeTitle creates the window, LayoutTitle rearranges it around the pictures from
 * the resources, and the state in Unit() records the one current window. A splash is released
 * through deleteLater, while the version box belongs to ShowVersionInfo, so CloseTitle treats the
 * two differently.
 */
#include "desktop/common/controls/ttl_origin.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPainter>
#include <array>
#include <vector>

#include "desktop/common/files/file_tools.h"
#include "desktop/common/settings/app_res_manager.h"
#include "platform/qt/qt_text.h"
#include "platform/vcl/picture_graphics.h"
#include "platform/vcl/rtl/convert.h"
#include "platform/vcl/rtl/date_time.h"
#include "platform/vcl/rtl/text_functions.h"
#include "platform/win/process/process.h"

namespace {

// The defaults of "VerAlign" and "VerFont" by product line.
constexpr std::array<const char*, 2> kVerAlign = {"2, 2, -10, 2, 2, -8", "2, 2, -30, 2, 2, -13"};
// Colour (blue, green, red from the high byte down), size in points, style bits. "$FF0000, 12, 5"
// is blue, 12 points, bold (1) plus underlined (4).
constexpr std::array<const char*, 2> kVerFont = {"$FF0000, 12, 5", "$FFFFFF, 12, 5"};

// State shared by the calls of this unit. The current pointer does not own the window: the
// destructor or CloseTitle clears it.
struct TitleUnit {
    TTtlOriginClass titleClass;
    TTtlOrigin* current = nullptr;
    bool resourcesLoaded = false;
    bool usePictures = false;
};

TitleUnit& Unit() {
    static TitleUnit unit;
    return unit;
}

TTtlOrigin* MakeTitle(const TTtlOriginClass& FormClass) {
    // A class given once is remembered, so later calls may pass an empty one; if none was ever
    // given, the plain TTtlOrigin is made.
    if (FormClass) Unit().titleClass = FormClass;
    return Unit().titleClass ? Unit().titleClass() : new TTtlOrigin();
}

std::string ProgramFile() {
    return platform::win::process::ExecutablePath();
}

std::string FileDateText(const std::string& File, const char* Format) {
    vcl::TDateTime written = 0;
    if (!GetFileTimes(File, nullptr, nullptr, &written)) return {};
    return vcl::FormatDateTime(Format, written);
}

// The comma-separated numbers of a resource value; a missing or malformed one is 0.
std::vector<int> Numbers(const std::string& Value, size_t Count) {
    // The result has Count entries whatever the text holds, so callers index it unchecked: "2, 2,
    // -10" read for 6 gives 2, 2, -10, 0, 0, 0.
    std::vector<int> numbers(Count, 0);
    size_t at = 0;
    for (size_t i = 0; i < Count && at <= Value.size(); ++i) {
        const size_t comma = Value.find(',', at);
        const std::string item = vcl::Trim(
            Value.substr(at, comma == std::string::npos ? std::string::npos : comma - at));
        numbers[i] = vcl::StrToIntDef(item, 0);
        if (comma == std::string::npos) break;
        // After a trailing comma this equals the text's length; the loop still accepts that, and
        // the empty item reads as 0.
        at = comma + 1;
    }
    return numbers;
}

// The picture file into the image; false (the image left empty) when the file cannot
// be read as a picture.
bool LoadPicture(vcl::TImage* Image, const std::string& File) {
    if (File.empty()) return false;
    try {
        Image->Picture()->LoadFromFile(File);
        return true;
    } catch (...) {
        Image->Picture()->SetGraphic(nullptr);
        return false;
    }
}

bool HasPicture(const vcl::TImage* Image) {
    const vcl::TGraphic* graphic = Image->Picture()->Graphic();
    return graphic && !graphic->Empty();
}

QSize PictureSize(const vcl::TImage* Image) {
    return QSize(Image->Picture()->Width(), Image->Picture()->Height());
}

// The low byte is red and the third one blue, so $FF0000 gives pure blue; higher bits are ignored.
QColor ColorOf(int BgrValue) {
    return QColor(BgrValue & 0xFF, (BgrValue >> 8) & 0xFF, (BgrValue >> 16) & 0xFF);
}

}  // namespace

// ---- TVersionPaintBox ----

TVersionPaintBox::TVersionPaintBox(QWidget* Parent) : QWidget(Parent) {
    setAttribute(Qt::WA_TranslucentBackground);
}

void TVersionPaintBox::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setFont(font());
    painter.setPen(Color);
    painter.drawText(rect(), Qt::AlignCenter, platform::qt::ToQString(Text));
}

// ---- TTtlOrigin ----

TTtlOrigin::TTtlOrigin(QWidget* Owner) : vcl::TForm(Owner) {
    SetName("TtlOrigin");
    SetBorderStyle(vcl::TBorderStyle::bsNone);
    SetBorderIcons(vcl::biSystemMenu);
    SetFormStyle(vcl::TFormStyle::fsStayOnTop);
    Position = vcl::TPosition::poScreenCenter;
    // These sizes are the designed layout. They remain in force when no pictures are used, and
    // LayoutTitle starts from them otherwise.
    SetClientSize(308, 119);

    pnlImg = new vcl::TPanel(this);
    pnlImg->setObjectName("pnlImg");
    vcl::SetBounds(pnlImg, 0, 0, 308, 119);
    pnlImg->SetBevelOuter(vcl::TBevelCut::bvNone);
    imgLeft = new vcl::TImage(pnlImg);
    vcl::SetBounds(imgLeft, 4, 4, 150, 100);
    imgRight = new vcl::TImage(pnlImg);
    vcl::SetBounds(imgRight, 154, 4, 150, 100);
    pbxVersion = new TVersionPaintBox(pnlImg);
    vcl::SetBounds(pbxVersion, 156, 80, 146, 20);
    QFont font = pbxVersion->font();
    font.setPixelSize(16);
    font.setBold(true);
    font.setUnderline(true);
    pbxVersion->setFont(font);
    ProgressBar = new vcl::TProgressBar(pnlImg);
    vcl::SetBounds(ProgressBar, 4, 107, 300, 8);
    ProgressBar->SetMin(0);
    ProgressBar->SetMax(5);
    ProgressBar->Step = 1;
    ProgressBar->setTextVisible(false);

    pnlBtn = new vcl::TPanel(this);
    pnlBtn->setObjectName("pnlBtn");
    vcl::SetBounds(pnlBtn, 0, 119, 308, 32);
    pnlBtn->SetBevelOuter(vcl::TBevelCut::bvNone);
    lblVersion = new vcl::TLabel(pnlBtn);
    vcl::SetBounds(lblVersion, 6, 2, 200, 13);
    lblVersion2 = new vcl::TLabel(pnlBtn);
    vcl::SetBounds(lblVersion2, 6, 17, 200, 13);
    lblVersion2->SetCaption("Program Version : ");
    lblVersion2->hide();
    bbtOk = new vcl::TBitBtn(pnlBtn);
    bbtOk->SetCaption("OK");
    bbtOk->ModalResult = vcl::mrOk;
    bbtOk->SetDefault(true);
    bbtOk->Cancel = true;
    vcl::SetBounds(bbtOk, 229, 4, 75, 25);

    // The timer starts disabled; ShowTitle decides whether it runs. As a child of the form it
    // cannot outlive the object its handler captures.
    Timer = new vcl::TTimer(this);
    Timer->SetInterval(100);
    Timer->SetEnabled(false);
    Timer->OnTimer = [this](QObject*) { TimerTick(); };

    // The version texts; a failure leaves them empty.
    try {
        // Read once, at construction: a window made before the resources are loaded takes its
        // version from the executable instead.
        std::string version = Unit().resourcesLoaded
                                  ? GetAppResManager().GetDisplayVersion()
                                  : GetVersionInfoString(ProgramFile(), "ProductVersion");
        pbxVersion->Text = version.empty() ? std::string() : "Version " + version;
        const std::string fileVersion = GetVersionInfoString(ProgramFile(), "FileVersion");
        lblVersion->SetCaption(fileVersion.empty() ? std::string()
                                                   : "Program Version " + fileVersion);
    } catch (...) {
        pbxVersion->Text.clear();
        lblVersion->SetCaption("");
    }
}

TTtlOrigin::~TTtlOrigin() {
    // A closed splash is destroyed later, when a new window may already be current; that one must
    // not be forgotten.
    if (Unit().current == this) Unit().current = nullptr;
}

// Moves the bar on and closes the window one tick after the bar is full, so the full bar is seen.
// With a maximum of 5, a step of 1 and the counter at 0, ticks 1 to 5 set positions 1 to 5 and
// tick 6 closes.
void TTtlOrigin::TimerTick() {
    const int max = ProgressBar->Max();
    if (counter_ < max) counter_ += ProgressBar->Step;
    if (counter_ >= max) {
        if (ProgressBar->Position() >= max)
            CloseTitle();
        else
            ProgressBar->SetPosition(max);
    } else {
        ProgressBar->SetPosition(counter_);
    }
}

// Places Control relative to Image from six numbers, three across and three down: the point on the
// image in halves of its size, the point on the control likewise, and a shift in pixels. With "2,
// 2, -10", an image at x = 2 that is 150 wide and a control 100 wide, left is 2 + 150 - 100 - 10 =
// 42, so the right edges lie 10 pixels apart. Both widgets need the same parent, since geometry
// and move use the parent's coordinates.
void TTtlOrigin::AlignToImage(const std::string& Key, const std::string& Default,
                              const QWidget* Image, QWidget* Control) {
    const std::vector<int> n = Numbers(GetAppResManager().ReadString("Images", Key, Default), 6);
    const QRect image = Image->geometry();
    const int left =
        image.left() + (n[0] * image.width()) / 2 - (n[1] * Control->width()) / 2 + n[2];
    const int top =
        image.top() + (n[3] * image.height()) / 2 - (n[4] * Control->height()) / 2 + n[5];
    Control->move(left, top);
}

void TTtlOrigin::LayoutTitle() {
    if (!Unit().usePictures) return;
    // A picture that cannot be read is left out, and so is any step that fails: the
    // splash must never end the program.
    try {
        TAppResManager& res = GetAppResManager();
        // Index into the two default tables; every product line other than 1 uses the first entry.
        const int line = res.ProductLine == 1 ? 1 : 0;
        LoadPicture(imgLeft, res.GetImageFile("BG"));
        const std::string logo = res.GetImageFile("LG");
        if (!logo.empty()) LoadPicture(imgRight, logo);

        // The bar's present maximum and visibility serve as defaults, so a section that names only
        // one of them leaves the other alone.
        if (res.GetSection("TtlProperties")->GetCount() > 0) {
            ProgressBar->SetMax(res.ReadInteger("TtlProperties", "PBMax", ProgressBar->Max()));
            // isHidden is asked rather than isVisible, because before the form is shown its
            // children count as not visible even if nobody hid them.
            ProgressBar->setVisible(
                res.ReadBool("TtlProperties", "PBVisible", !ProgressBar->isHidden()));
        }

        imgLeft->move(2, 2);
        for (vcl::TImage* image : {imgLeft, imgRight})
            if (HasPicture(image)) image->resize(PictureSize(image));

        const std::vector<int> verFont = Numbers(kVerFont[line], 3);
        std::vector<int> font = Numbers(res.ReadString("Images", "VerFont", kVerFont[line]), 3);
        // A missing or malformed size reads as 0, which is no usable font size, so the product
        // line's default replaces it.
        if (font[1] <= 0) font[1] = verFont[1];
        pbxVersion->Color = ColorOf(font[0]);
        QFont f = pbxVersion->font();
        // Points to pixels at 96 per inch, in whole numbers: 12 becomes 16, 10 becomes 13.
        f.setPixelSize(font[1] * 96 / 72);
        f.setBold(font[2] & 1);
        f.setItalic(font[2] & 2);
        f.setUnderline(font[2] & 4);
        f.setStrikeOut(font[2] & 8);
        pbxVersion->setFont(f);
        const QFontMetrics metrics(f);
        // The box must have its final size before AlignToImage, which computes with the control's
        // width and height.
        pbxVersion->resize(metrics.horizontalAdvance(platform::qt::ToQString(pbxVersion->Text)),
                           metrics.height());

        if (HasPicture(imgRight)) {
            // The logo goes first, because the version text is then aligned to the logo's new
            // place.
            AlignToImage("LGAlign", "2, 2, 0, 2, 2, 0", imgLeft, imgRight);
            AlignToImage("VerAlign", kVerAlign[line], imgRight, pbxVersion);
        } else {
            imgRight->hide();
            AlignToImage("VerAlign", kVerAlign[line], imgLeft, pbxVersion);
        }

        const QRect left = imgLeft->geometry();
        int barWidth = left.width();
        // A logo reaching past the background widens the bar and the panel. QRect::right() is the
        // last pixel inside, hence the + 1: from 2 to 301 makes 300.
        if (HasPicture(imgRight) && imgRight->geometry().right() > left.right())
            barWidth = imgRight->geometry().right() - left.left() + 1;
        // With visual themes the bar of 8 pixels or less is drawn 6 high.
        const int barHeight = ProgressBar->height() <= 8 ? 6 : ProgressBar->height();
        vcl::SetBounds(ProgressBar, 2, left.bottom() + 1 + 2, barWidth, barHeight);

        // Two pixels of margin above and below the picture, and for a splash with a bar its height
        // plus 2 more: a picture 100 high gives 104, or 112 with a bar of 6.
        int panelHeight = left.height() + 4;
        const bool bordered = BorderStyle() != vcl::TBorderStyle::bsNone;
        if (!bordered && !ProgressBar->isHidden()) panelHeight += barHeight + 2;
        vcl::SetBounds(pnlImg, 0, 0, barWidth + 4, panelHeight);
        vcl::SetBounds(pnlBtn, 0, panelHeight, pnlImg->width(), pnlBtn->height());
        bbtOk->move(pnlBtn->width() - 4 - bbtOk->width(), bbtOk->y());
        // Without a border the client area ends at the picture panel, so the button panel below it
        // is cut off; the version box makes room for it.
        SetClientSize(pnlImg->width(), bordered ? panelHeight + pnlBtn->height() : panelHeight);
    } catch (...) {
        // What was laid out stays; the rest keeps the designed places.
    }
}

// ---- The unit's calls ----

void InitAppResources(const std::string& ExeName, bool UsePictures) {
    TitleUnit& unit = Unit();
    unit.resourcesLoaded =
        GetAppResManager().LoadFromExePath(ExeName.empty() ? ProgramFile() : ExeName);
    // Pictures need loaded resources, so a failed load also switches LayoutTitle off.
    unit.usePictures = UsePictures && unit.resourcesLoaded;
    vcl::Application()->SetTitle(GetAppResManager().GetTitle());
}

TTtlOrigin* CurrentTitle() {
    return Unit().current;
}

void ShowTitle(const TTtlOriginClass& FormClass, bool TimerEnabled) {
    // Closing comes first, as it also resets the cursor to the default and would undo the
    // hourglass set below.
    CloseTitle();
    TTtlOrigin* title = MakeTitle(FormClass);
    Unit().current = title;
    vcl::Screen()->SetCursor(vcl::crHourGlass);
    title->Timer->SetEnabled(TimerEnabled);
    title->LayoutTitle();
    title->Show();
    // Paints at once instead of waiting for the event loop, so the splash appears even while the
    // caller goes on working.
    title->repaint();
    title->ProgressBar->StepIt();
}

void CloseTitle() {
    TTtlOrigin* title = Unit().current;
    if (title && title->IsModal()) {
        // The version box is freed by its own call once its modal loop ends.
        title->SetModalResult(vcl::mrCancel);
    } else if (title) {
        Unit().current = nullptr;
        // The object lives on until its deferred deletion. A late tick would call CloseTitle
        // again, which acts on the current window, possibly a newer one.
        title->Timer->SetEnabled(false);
        title->hide();
        // Freed once the current event is done: the timer tick that closes it runs in it.
        title->deleteLater();
    }
    vcl::Screen()->SetCursor(vcl::crDefault);
}

void ShowVersionInfo(const TTtlOriginClass& FormClass, const std::string& Text,
                     const std::string& Path) {
    // Waits for the splash to go. Handling messages lets its timer tick and close it, and the
    // posted deletions are then carried out explicitly.
    while (Unit().current) {
        vcl::Application()->ProcessMessages();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    std::unique_ptr<TTtlOrigin> box(MakeTitle(FormClass));
    Unit().current = box.get();
    // The border is set before LayoutTitle, which reads it to tell the version box from the
    // splash.
    box->SetBorderStyle(vcl::TBorderStyle::bsSingle);
    box->SetFormStyle(vcl::TFormStyle::fsNormal);
    box->Timer->SetEnabled(false);
    box->ProgressBar->hide();
    box->pnlImg->SetBevelOuter(vcl::TBevelCut::bvLowered);
    // Ends the panel 2 pixels below the top of the hidden bar: in the designed layout 107 + 2 =
    // 109, and 141 with the button panel. LayoutTitle replaces these sizes when pictures are used.
    box->pnlImg->resize(box->pnlImg->width(), box->ProgressBar->y() + 2);
    box->pnlBtn->move(0, box->pnlImg->height());
    box->SetClientSize(box->pnlImg->width(), box->pnlImg->height() + box->pnlBtn->height());
    box->LayoutTitle();
    box->SetCaption("バージョン情報");

    // Both a text and a path are needed to describe another file; if either is empty, the box
    // shows the program's own date.
    if (!Text.empty() && !Path.empty()) {
        const std::string version = GetFileProductVersion(Path);
        // A file without a product version shows its date and time instead ("nn" stands for
        // minutes); if that cannot be read either, both labels are hidden.
        const std::string second =
            version.empty() ? FileDateText(Path, "yyyy/mm/dd hh:nn") : "Version " + version;
        box->lblVersion->setVisible(!second.empty());
        box->lblVersion2->setVisible(!second.empty());
        box->lblVersion2->SetCaption(second + "  (" + FileDateText(Path, "yyyy/mm/dd") + ")");
        box->lblVersion->SetCaption(Text);
    } else {
        box->lblVersion->SetCaption(Unit().resourcesLoaded
                                        ? GetAppResManager().GetVersionDate()
                                        : FileDateText(ProgramFile(), "yyyy/mm/dd"));
        box->lblVersion2->SetCaption("");
        box->lblVersion2->hide();
    }
    box->ShowModal();
    box.reset();  // forgets itself as the current window
}

void ShowVersionDialog(const TTtlOriginClass& FormClass) {
    ShowVersionInfo(FormClass, {}, {});
}
