// Where the files that the packing names in the Windows form lie in this system's
// installation. The installation root R is the folder of the inspection program; the
// program is the file "vettore" beside its data folder "Vettore/" (one folder cannot hold
// a file and a folder of the same name), libraries are shared objects named as the
// dynamic-loading layer finds them, and ImageMagick is the system's own program:
//
//   VETTORE.EXE, Vettore.exe                        vettore
//   Common Files\Bin\Fennard.dll                    Common Files/Bin/libFennard.so
//   Common Files\RoroderaRud\Cressel.dll            Common Files/RoroderaRud/libCressel.so
//   Common Files\RoroderaRud\imagemagick\*          (none: ImageMagick is installed apart)
//   anything else (Vettore\BIN, Vettore\OrderOrgan, Common Files\Pov\*.amf, CDS2\Draw,
//   Menu\Res\Dat, ZuCvView.sys, ...)                the same names with "/"
#pragma once

#include <string>
#include <string_view>

// The path below R of a file named in the Windows form below R; empty when this
// installation has no such file.
std::string InstalledPath(std::string_view WindowsName);
