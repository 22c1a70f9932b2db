// The screen's cursor table: the program's cursors by number, as the class library's
// screen object keeps them, and cursors made from the bytes of .cur files. The table and
// its numbers live once per process, in libPlatformQt.so. User-interface thread only
// (cursors hold pixmaps).
#pragma once

#include <QCursor>
#include <optional>
#include <span>

namespace platform::qt {

// The first number of the program's own cursors; those below it are the screen's.
inline constexpr int kFirstCustomCursor = 256;

// Puts the cursor under the number, in place of the one there.
void SetScreenCursor(int index, const QCursor& cursor);
// Puts the cursor under the lowest number from kFirstCustomCursor on that holds none and
// returns that number. The numbers are the process's: every program and library that
// adds a cursor gets a number of its own.
int AddScreenCursor(const QCursor& cursor);
// The cursor under the number; the arrow cursor for a number that holds none, as the
// screen answers with its default cursor.
QCursor ScreenCursor(int index);

// The cursor of the bytes of a .cur file: the image of the directory whose size is
// nearest the system's cursor size (32 x 32; the first of equals), decoded by Qt's "cur"
// reader, with the hot spot of its directory entry, which Qt's reader drops. Nothing when
// the bytes are no cursor file, its directory or the chosen image lies beyond the bytes,
// or the image does not decode.
std::optional<QCursor> CursorFromCurFile(std::span<const unsigned char> bytes);

}  // namespace platform::qt
