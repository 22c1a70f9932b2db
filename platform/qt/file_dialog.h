// The file-save and file-open dialogs of the libraries (GetSaveFileName,
// GetOpenFileName), on QFileDialog. Tests answer it
// through a handler, as they answer message boxes; without a handler on the offscreen
// platform nobody can answer, and the dialog counts as cancelled.
#pragma once

#include <functional>
#include <string>

namespace platform::qt {

struct SaveFileRequest {
    std::string initialFolder;     // CP932; empty: the dialog's own choice
    std::string fileName;          // CP932; the name proposed
    // Windows' filter text: pairs of a description and ";"-joined patterns, each part
    // closed by "|" ("CSV (*.csv)|*.CSV||").
    std::string filter;
    std::string defaultExtension;  // with or without its ".": added to a name without one
};

// The chosen path (CP932), empty when the dialog was cancelled. The file need not exist.
std::string GetSaveFileName(const SaveFileRequest& request);

// The Qt form of a Windows filter: "description (patterns)" per pair, joined by ";;"; a
// description that ends with its own "(...)" stands as it is.
std::string QtFileFilter(const std::string& windowsFilter);

using SaveFileHandler = std::function<std::string(const SaveFileRequest&)>;
// Replaces the dialog (null: the real one again); returns the handler before.
SaveFileHandler SetSaveFileHandler(SaveFileHandler handler);

// The file-open dialog: an existing file only, no read-only box.
struct OpenFileRequest {
    std::string title;             // CP932; empty: the dialog's own
    std::string initialFolder;     // CP932; empty: the dialog's own choice
    std::string fileName;          // CP932; the name proposed
    std::string filter;            // as SaveFileRequest's
    std::string defaultExtension;  // with or without its "."
};

// The chosen path (CP932) of an existing file, empty when the dialog was cancelled.
std::string GetOpenFileName(const OpenFileRequest& request);

using OpenFileHandler = std::function<std::string(const OpenFileRequest&)>;
OpenFileHandler SetOpenFileHandler(OpenFileHandler handler);

}  // namespace platform::qt
