// The system image list of small icons that the views show beside files and folders.
// As the shell's list does, it holds one icon per kind of entry, a folder or the files of
// one extension (compared without ASCII letter case), so every entry of a kind shares one
// index. Indexes are handed out in the order the kinds are first asked for and stay for
// the life of the process. User-interface thread only.
#pragma once

#include <string>

// The index of the small icon for the entry at the path; -1 when nothing exists there.
int GetSystemSmallIconIndex(const std::string& Path);
// The kind an index stands for, for the view that draws the icon: "\" for a folder,
// else the extension with its dot in upper case ("." for a file without one); empty for
// an index that was never handed out.
std::string GetSystemIconKind(int Index);
