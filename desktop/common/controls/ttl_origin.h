// TTtlOrigin (unit OFTtlOrigin): the base of the programs' title window. Shown by
// ShowTitle it is a borderless stay-on-top splash with one or two pictures of the
// application resources, the version text laid over them and a progress bar, and it
// closes itself after its steps (the timer moves the bar one step each 100 ms). ShowVersionInfo
// shows the same window as the modal version box. A program passes its own derived class to either
// call. One title window exists at a time; user-interface thread only.
//
// The pictures and their places come from the resources' "Images" section ("BG" the
// left picture, "LG" an optional right one; "LGAlign" and "VerAlign" six numbers each,
// "VerFont" colour, size and style). A picture that cannot be read is left out and the
// window keeps its designed layout for it: the program goes on.
#pragma once

#include <QFont>
#include <QWidget>
#include <functional>
#include <string>

#include "platform/vcl/comctrls.h"
#include "platform/vcl/forms.h"
#include "platform/vcl/stdctrls.h"

// The version text drawn centred, over whatever lies below it.
class TVersionPaintBox : public QWidget {
public:
    explicit TVersionPaintBox(QWidget* Parent);
    std::string Text;
    QColor Color = Qt::black;

protected:
    void paintEvent(QPaintEvent* Event) override;
};

class TTtlOrigin : public vcl::TForm {
public:
    explicit TTtlOrigin(QWidget* Owner = nullptr);
    ~TTtlOrigin() override;

    // Places the pictures, the version text and the bar from the resources, and sizes
    // the window to them; only when the title pictures are used.
    void LayoutTitle();
    // One step of the timer (public so that the steps can be driven one by one).
    void TimerTick();
    int Counter() const { return counter_; }
    const std::string& VersionText() const { return pbxVersion->Text; }

    vcl::TPanel* pnlImg;
    vcl::TImage* imgLeft;
    vcl::TImage* imgRight;
    TVersionPaintBox* pbxVersion;
    vcl::TProgressBar* ProgressBar;
    vcl::TPanel* pnlBtn;
    vcl::TLabel* lblVersion;
    vcl::TLabel* lblVersion2;
    vcl::TBitBtn* bbtOk;
    vcl::TTimer* Timer;

private:
    void AlignToImage(const std::string& Key, const std::string& Default, const QWidget* Image,
                      QWidget* Control);
    int counter_ = 0;
};

// Makes a title window of the class; the class of a program derived from TTtlOrigin.
using TTtlOriginClass = std::function<TTtlOrigin*()>;
template <class T>
TTtlOriginClass TitleClassOf() {
    return [] { return new T(); };
}

// Loads the application resources of the program file (the running program when empty),
// remembers whether they loaded and whether the pictures are used (UsePictures and the
// resources loaded), and sets the application's title to the resources' "Title".
void InitAppResources(const std::string& ExeName, bool UsePictures);
// Shows the splash (of FormClass when given, which also becomes the title class).
void ShowTitle(const TTtlOriginClass& FormClass, bool TimerEnabled);
// Frees the splash, when there is one, and gives the cursor back.
void CloseTitle();
// The current title window; null when none is shown.
TTtlOrigin* CurrentTitle();
// The modal version box: with Text and Path, Text and the version of the file Path;
// without, the resources' version date. Waits for the splash to close first.
void ShowVersionInfo(const TTtlOriginClass& FormClass, const std::string& Text,
                     const std::string& Path);
void ShowVersionDialog(const TTtlOriginClass& FormClass);
