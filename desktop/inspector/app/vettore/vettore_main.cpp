// The inspection program: the title window while it starts, then the main window on
// the deliverable named by the first command-line argument.
#include "desktop/inspector/app/vettore_program.h"

int main(int argc, char** argv) {
    return RunVettore(argc, argv);
}
