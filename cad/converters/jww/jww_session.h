// One load and one save of a JWW (or JWS) file on a kernel figure, in the order the
// converter's drivers run the document's operations. Each holds the process's JWW lock
// for its whole length (jww_archive_version.h).
#pragma once

#include "platform/mfc/mfc_string.h"

class CJwwData;
class CQoConverter;
class CQoFig;
class CQoSyncUI;
class CQoTranslateLayerGroup;

struct JwwLoadOptions {
    int ReadPenColor = 1;
    int RemoveControlCharOnRead = 0;
    CQoSyncUI* Sync = nullptr;  // may be null
    // The figure file loaded into the figure (by the converter's LoadTemplate) after the
    // file was read and before its elements are converted; none when either is null or
    // the path is empty. A template that does not load leaves the figure as it is.
    CQoConverter* TemplateLoader = nullptr;
    const char* ReadTemplate = nullptr;
    // The symbol converter's rule: the file's pen colours go into the palette exactly
    // when no template was loaded (ReadPenColor is not consulted).
    bool PenColorsWithoutTemplate = false;
};

// The result of JwwLoadFile for a JWS file without elements, or a cancel while its lists
// were read.
inline constexpr int kJwwNoElements = -3;

// The result of JwwLoadFile for a file whose head or lists fail to read.
inline constexpr int kJwwReadFailed = -1002;

// Reads the file into the document and, with a figure, converts it into the figure's
// "STANDARD DTB". 0 on success; -1 when the file cannot be opened; kJwwNoElements for a
// JWS file without elements or a cancel while reading one; kJwwBadVersion for a file that
// is neither JWW nor JWS or has a version outside 220..700, with the version message in
// *message (may be null); kJwwReadFailed for a head or list that the archive refuses,
// with where and why in *message ("要素 12 の読み込みに失敗しました（…）"); -2 without
// "STANDARD DTB". A figure that was read keeps the records made before a cancel. The
// temporary images of the file are deleted however the load ends, an exception included.
int JwwLoadFile(const char* path, CJwwData& doc, CQoFig* fig, const JwwLoadOptions& options,
                CString* message);

// The message of a refused file: its version as "%d.%02d" (0.00 without one).
CString JwwVersionMessage(int version);

struct JwwSaveOptions {
    int WritePenColor = 1;
    CQoSyncUI* Sync = nullptr;  // receives the lines about what could not be written
};

// Writes the figure as a JWW file with the head of the template: a working copy is
// prepared (the figure itself does not change), the template's head read, the copy's
// elements collected, and the file written through a temporary file beside the target
// so that a failed save leaves what was there. 1 written, 0 failed (no working copy, no
// "STANDARD DTB", the hatching, resolving or scale step failed, the template is not a
// JWW or JWS file or cannot be read, the file cannot be written). The layer map of the
// save goes to map when it is given. Archive exceptions pass through.
int JwwSaveFile(const char* path, CQoFig* fig, const char* templatePath, const JwwSaveOptions& options,
                CQoTranslateLayerGroup* map = nullptr);
