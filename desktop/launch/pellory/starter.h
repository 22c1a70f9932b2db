// Pellory, the starter: the last link of a start from a medium. From the top of the
// unpack folder it runs the inspection program with the medium's folder, waits for it to
// end and then empties its own folder, so that the unpacked copy does not stay behind.
#pragma once

#include <string>

// Starts OwnFolder + "Vettore.exe" with Argument as its one argument and waits for it,
// pumping messages.
void RunInspectorAndWait(const std::string& OwnFolder, const std::string& Argument);
// Deletes every entry of the folder (folders with everything below them, links as links);
// entries that cannot be deleted stay, as does the folder. Nothing is deleted unless the
// folder is the unpack folder below the private temporary folder.
void ClearOwnFolder(const std::string& OwnFolder);
// The whole run: OwnFolder is the starter's folder, Argument its first command-line
// argument (empty without one).
void StarterMain(const std::string& OwnFolder, const std::string& Argument);
