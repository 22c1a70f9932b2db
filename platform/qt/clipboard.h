// The Qt face of the clipboard: the system's clipboard through QClipboard, and the data of
// drags and drops as QMimeData.
#pragma once

#include <string>
#include <vector>

#include "platform/ui/clipboard.h"

class QMimeData;

namespace platform::qt {

// Makes Qt's clipboard the process's platform::ui clipboard. It works while a
// QGuiApplication exists and finds nothing (puts nothing) otherwise.
void InstallClipboard();

// The data of a drag or a drop read as a clipboard, by MIME type; it puts nothing. The
// data stays the caller's and must outlive the reader.
class MimeDataReader : public platform::ui::Clipboard {
public:
    explicit MimeDataReader(const QMimeData* data) : data_(data) {}
    bool GetImage(platform::ui::ClipboardImage* out) const override;
    bool GetData(const std::string& format, std::string* out) const override;
    bool SetImage(const platform::ui::ClipboardImage&, bool) override { return false; }
    bool SetData(const std::string&, const std::string&, bool) override { return false; }

private:
    const QMimeData* data_;
};

// A new QMimeData (the caller's, or a drag's once handed to it) with the bytes the source
// gives under each of the MIME types that it holds.
QMimeData* ToMimeData(const platform::ui::Clipboard& source, const std::vector<std::string>& formats);

}  // namespace platform::qt
