// TMediaPlayer: the embedded media player control. It plays a video or sound file into a
// video area that it paints itself (so that a click on the picture reaches it, wherever
// the window system would put a video window), with its own controls below the picture
// in the "full" and "mini" user-interface modes: play/pause, stop, the position bar and
// the volume. The property names are the control's own. Shipped apart
// (libPlatformMedia.so), so that a program that plays nothing loads no multimedia library.
#pragma once

#include <QWidget>

#include <functional>
#include <memory>
#include <string>

namespace platform::vcl {

enum class TPlayState { Undefined, Stopped, Paused, Playing };

class TMediaPlayer : public QWidget {
public:
    struct TSettings {
        // Handing the control a URL starts playing it.
        bool autoStart = true;
    };

    explicit TMediaPlayer(QWidget* Parent);
    ~TMediaPlayer() override;

    // A local file (its path in UTF-8), or a URL with a scheme; empty for none. A new one
    // stops what played before.
    std::string URL() const;
    void SetURL(const std::string& Value);
    // "full" (the default) and "mini": the controls below the picture; "none": the
    // picture alone; "invisible": neither (sound still plays).
    std::string uiMode() const;
    void SetUiMode(const std::string& Value);
    // The right-click menu of the control (play/pause, stop); on by default.
    bool enableContextMenu() const;
    void SetEnableContextMenu(bool Value);
    // The picture over the whole screen; Escape there leaves it.
    bool fullScreen() const;
    void SetFullScreen(bool Value);
    // True: the picture fills the video area, keeping its shape; false (the default): it
    // keeps its own size where it fits, centred, and shrinks where it does not.
    bool stretchToFit() const;
    void SetStretchToFit(bool Value);
    TSettings& settings() { return settings_; }
    // 0 to 100.
    int Volume() const;
    void SetVolume(int Value);

    void play();
    void pause();
    void stop();
    // Stops and lets the media go.
    void close();
    TPlayState playState() const;
    // Milliseconds.
    long long currentPosition() const;
    long long duration() const;

    // A mouse press on the picture.
    std::function<void()> OnClick;
    std::function<void(TPlayState)> OnPlayStateChange;

protected:
    void resizeEvent(QResizeEvent* Event) override;

private:
    struct Parts;
    void Layout();
    void PlayStateChanged();

    std::unique_ptr<Parts> parts_;
    TSettings settings_;
    std::string url_;
    std::string uiMode_ = "full";
    bool fullScreen_ = false;
};

}  // namespace platform::vcl
