// The folders from which the photo checker loads its support libraries and starts the
// outside image converter. Process-wide settings of the checker, not locked: the checker
// runs in one thread.
#pragma once

#include <string>

// The folder (with a trailing separator) of the support libraries: the one set, else the
// folder of the module that holds this code (the checker library, or the program).
std::string GetToolFolder();
void SetToolFolder(const std::string& Folder);

// The folder of the outside image converter: the one set, else GetToolFolder's default.
std::string GetConverterFolder();
void SetConverterFolder(const std::string& Folder);

// The folder of the outside video tool: the one set, else the folder of the module that
// holds this code.
std::string GetVideoToolFolder();
void SetVideoToolFolder(const std::string& Folder);
