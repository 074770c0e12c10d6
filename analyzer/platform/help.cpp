/*
 * Holds the help text on the environment variables, the screen dump and the window as one constant
 * string.
 */
#include "platform/pc.h"

namespace tarvo {

// Neighbouring literals join into a single string with static lifetime, so the caller gets a
// pointer that stays valid and must not be freed. Nothing is put between the pieces: each line
// needs its own \n, or it runs into the next one, and a lone \n makes the blank line between
// sections. The last line ends in \n too. Variables are indented by two spaces and their
// descriptions start at column 22, kept by hand with spaces. Values set elsewhere are repeated
// here as plain text, such as tarvo.prn, the initial path in Printer, so a change there must be
// made here as well.
const char* pchelp() {
    return "Environment:\n"
           "  TARVO_VIDEO=none    no window: run headless (for tests and scripts, and\n"
           "                      where there is no display); the keyboard and mouse\n"
           "                      are the input script alone, standard input and output\n"
           "                      the text console (source dialogue, console pauses)\n"
           "  TARVO_SCRIPT=FILE   input script, one event a line: FRAME ACTION ARGS\n"
           "                      (key K, press B X Y, down B X Y, up B, move X Y, snap FILE.png);\n"
           "                      key names in any case; a snap in frame N shows frame N-1\n"
           "                      done and frame N's new trace; a file or a pipe such as\n"
           "                      <(generator), at most 16 MB\n"
           "  TARVO_FRAMES=N      end after N frames of the main loop; 0 or empty: never\n"
           "                      (headless, the run then goes on until the script's\n"
           "                      exit key, or until it is killed)\n"
           "  TARVO_MOUSE=0       run without a mouse driver (1, the default: with one)\n"
           "  TARVO_FONTDIR=DIR   folder of Uni2-VGA14.psf.gz and Uni2-VGA8.psf.gz\n"
           "                      (default /usr/share/consolefonts)\n"
           "  TARVO_PRINTER=PATH  the printer of the screen dump (\"*\"): a file or a\n"
           "                      device, dumps appended (default tarvo.prn here)\n"
           "  A snapshot that cannot be written is reported at once and makes the\n"
           "  run end with status 1.\n"
           "\n"
           "Screen dump (\"*\" or PrtSc): besides the printer, each dump saves\n"
           "  tarvoNNN.png (the screen) and tarvoNNN.csv (the live trace: column,\n"
           "  frequency in Hz, level in dB below the top or waveform height) in\n"
           "  the current folder, NNN the lowest free number from 001.\n"
           "\n"
           "Window:\n"
           "  Without a display the program stops at start-up (SDL_VIDEODRIVER may\n"
           "  still name one of SDL's drivers that show nothing, such as dummy).\n"
           "  The picture keeps the screen's 4:3 shape; resize the window freely.\n"
           "  Closing the window ends the program, as the exit command does.\n"
           "  Keys are the PC's: characters in the desktop layout, Enter, Esc,\n"
           "  Backspace, Tab, F1..F10, cursor keys, PgUp, PgDn, Home, End, Ins, Del;\n"
           "  \"*\" comes from PrtSc, keypad * or Shift+8. F11, F12 are ignored.\n"
           "  Mouse: the right button clicks panel commands; holding a button in\n"
           "  the plot shows the marker readout.\n";
}

}  // namespace tarvo
