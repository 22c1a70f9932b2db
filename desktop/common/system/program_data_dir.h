// The program's data folder: the folder "Vettore/" beside the program (editions, help,
// images). The shared controls and windows find their glyphs and clips below it.
#pragma once

#include <string>

// GetExeDir + "Vettore/".
std::string GetProgramDataDir();
