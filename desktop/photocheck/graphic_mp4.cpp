/*
 * Shows an MP4 file in two ways: as a still picture and as a playing video. Loading runs the
 * outside tool, which writes the first frame to a temporary JPEG; the image read from it then
 * serves the sizes, drawing and the clipboard. The media player is made only when the graphic is
 * first shown in a window, and it reads the video file itself, so it does not depend on the frame.
 * Its events call back into the graphic and fit the control to the last rectangle kept in FBounds.
 */
#include "desktop/photocheck/graphic_mp4.h"

#include <QPointer>
#include <QTimer>

#include "desktop/common/files/file_tools.h"
#include "desktop/common/system/win_sys.h"
#include "desktop/photocheck/auth/tool_folders.h"
#include "platform/files/files.h"
#include "platform/vcl/media/media_player.h"
#include "platform/win/process/process.h"

namespace {

// A tool that has not ended by then is ended: the preview then has no frame.
constexpr std::uint32_t kVideoToolTimeout = 120000;

}  // namespace

// The control is a child of the window it is shown in, so Qt may delete it together with that
// window. The QPointer then turns null, which is why each use tests it first.
struct TGraphicMP4::Player {
    QPointer<platform::vcl::TMediaPlayer> control;
    QTimer timer;  // one tick after each change of the play state
};

const vcl::TGraphicClassInfo TGraphicMP4::ClassInfo{"TGraphicMP4", &TCustomGraphic::ClassInfo,
                                                    &vcl::MakeGraphic<TGraphicMP4>};

// The first element is the program itself. -y overwrites the output without asking, which a hidden
// process could not be answered. Options before -i apply to the video, here the seek to second 0,
// and those after it to the JPEG.
std::vector<std::string> FirstFrameArguments(const std::string& Tool, const std::string& Video,
                                             const std::string& Jpeg) {
    return {Tool, "-y", "-ss", "0", "-i", Video, "-vframes", "1", "-f", "image2", Jpeg};
}

std::string FindVideoTool() {
    return FindToolProgram(GetVideoToolFolder(), "ffmpeg",
                           platform::win::process::FindProgram("ffmpeg"));
}

TGraphicMP4::TGraphicMP4() {
    FRaster = true;
}

TGraphicMP4::~TGraphicMP4() {
    if (!FPlayer) return;
    // The timer's handler captures this graphic, so it is cut off before anything is taken down.
    QObject::disconnect(&FPlayer->timer, nullptr, nullptr, nullptr);
    FPlayer->timer.stop();
    if (FPlayer->control) {
        // Its events reach back into this graphic: cut them before it goes.
        FPlayer->control->OnClick = nullptr;
        FPlayer->control->OnPlayStateChange = nullptr;
        FPlayer->control->hide();
        FPlayer->control->close();
        delete FPlayer->control.data();
    }
    FPlayer.reset();
}

void TGraphicMP4::RegisterFormats() {
    RegisterFormat("MP4", "MP4 ファイル", true, &ClassInfo);
}

int TGraphicMP4::GetWidth() const {
    return FFrame ? FFrame->GetWidth() : 0;
}
int TGraphicMP4::GetHeight() const {
    return FFrame ? FFrame->GetHeight() : 0;
}

void TGraphicMP4::Assign(vcl::TPersistent* Source) {
    if (auto* other = dynamic_cast<TGraphicMP4*>(Source)) {
        // The frame is not copied: the tool runs again for the other file, unless this graphic
        // already has the same path.
        LoadFromFile(other->FFileName);
        return;
    }
    FFileName.clear();
    FFrame.reset();
}

void TGraphicMP4::LoadFromFile(const std::string& FileName) {
    if (FileName == FFileName) return;
    // The name is kept even when no frame comes out. The graphic is then not empty but has the
    // size 0 x 0, and loading the same path again does not retry.
    FFileName = FileName;
    FFrame.reset();
    const std::string jpeg = CreateTempFileName("Fen", ".jpg");
    if (jpeg.empty()) return;
    const std::string tool = FindVideoTool();
    const bool ran = FileExistsEx(FileName) && !tool.empty() &&
                     RunProgramHidden(FirstFrameArguments(tool, FileName, jpeg), kVideoToolTimeout);
    // A frame the tool left broken gives none: the preview has no frame.
    if (ran && FileExistsEx(jpeg) && platform::files::GetFileSize(jpeg).value_or(0) > 0)
        FFrame = LoadJpegFile(jpeg);
    // Reached with or without a frame, so the temporary file does not stay behind.
    DeleteFileWait(jpeg, 10);
}

void TGraphicMP4::Draw(vcl::TCanvas* ACanvas, const RECT& Rect) {
    if (FFrame) {
        if (ACanvas) ACanvas->StretchDraw(Rect, FFrame.get());
        return;
    }
    TCustomGraphic::Draw(ACanvas, Rect);
}

void TGraphicMP4::SaveToClipboardFormat(WORD* Format, std::uintptr_t* Data) {
    // Without a frame both outputs are left as the caller set them.
    if (FFrame) FFrame->SaveToClipboardFormat(Format, Data);
}

platform::vcl::TMediaPlayer* TGraphicMP4::PlayerControl() const {
    return FPlayer ? FPlayer->control.data() : nullptr;
}

void TGraphicMP4::ShowInWindow(QWidget* Parent, const RECT& Rect) {
    if (!FPlayer) {
        if (!Parent) return;
        auto player = std::make_unique<Player>();
        player->control = new platform::vcl::TMediaPlayer(Parent);
        player->control->OnClick = [this] { FitPlayer(FBounds); };
        // The fit waits for the timer, and a further change within its 5 milliseconds restarts it,
        // so a burst of changes ends in one fit. FPlayer is filled only at the end of this block,
        // so nothing before that may change the play state.
        player->control->OnPlayStateChange = [this](platform::vcl::TPlayState) { FPlayer->timer.start(); };
        player->control->SetEnableContextMenu(false);
        player->control->SetFullScreen(false);
        player->control->SetUiMode("full");
        // Not started by itself: the user starts the video.
        player->control->settings().autoStart = false;
        player->timer.setSingleShot(true);
        player->timer.setInterval(5);
        QObject::connect(&player->timer, &QTimer::timeout, [this] { FitPlayer(FBounds); });
        FPlayer = std::move(player);
    }
    if (!FPlayer->control) return;
    FPlayer->control->hide();
    FitPlayer(Rect);
    const std::string source = platform::files::NativePath(FFileName);
    // Setting the file only when it differs leaves a video that is already loaded as it is when
    // the preview is shown again.
    if (source != FPlayer->control->URL()) FPlayer->control->SetURL(source);
    FPlayer->control->show();
}

void TGraphicMP4::SetWindowBounds(const RECT& Rect) {
    TCustomGraphic::SetWindowBounds(Rect);
    FitPlayer(Rect);
}

void TGraphicMP4::FitPlayer(const RECT& Rect) {
    FBounds = Rect;
    if (!FPlayer || !FPlayer->control) return;
    FPlayer->control->SetStretchToFit(true);
    // The right and bottom edges are exclusive: a rectangle of 10, 20, 110, 70 gives a control at
    // 10, 20 of 100 x 50 pixels.
    FPlayer->control->setGeometry(Rect.left, Rect.top, Rect.right - Rect.left, Rect.bottom - Rect.top);
}
