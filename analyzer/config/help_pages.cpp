// The help pages as fixed tables of text pieces, and hlpscn, which draws
// one of them by exclusive-or.
#include "config/report/error_box.h"
#include "config/help.h"
#include "display/video.h"
#include "config/report/console_pause.h"
#include "tarvover.h"

namespace tarvo {

namespace {

// Keeps the text of online help as constant tables and draws one page of it per call. Each table
// lists the pieces of one page in drawing order, page() pairs a table with its length, hlppag
// orders the pairs by page number, and hlpscn walks the chosen pair and hands each piece to xtext.
// Since the tables cannot change at run time, a second call repeats exactly the same drawing,
// which is what lets exclusive-or take the page off again. A piece whose column is cn depends on
// the piece drawn just before it, so the order inside a table is part of the layout.
constexpr int8_t cn = -1;  // the piece continues where the previous one ended

// Colours: 1 frame dashes, 3 ordinary text, 10 command names and menu
// keywords, 2 option names and page titles, 12 the emphasised phrase.

// Page 0, the frame: rows 1..6 from column 10.
constexpr Hlppc pg0[] = {
    {10, 1, 1, "-------------------"},
    {cn, 1, 3, " O N L I N E   H E L P "},
    {cn, 1, 1, "-------------------"},
    {10, 2, 3, "To view help text for any command, click mouse on the command "},
    {10, 3, 3, "or type the corresponding keyboard character. "},
    {10, 4, 3, "For "},
    {cn, 4, 10, "other subjects"},
    {cn, 4, 3, ", type o, or click mouse on this line.  "},
    {10, 5, 3, "To "},
    {cn, 5, 10, "exit help mode"},
    {cn, 5, 3, ", type ?, or click mouse on this line. "},
    {10, 6, 3, "Type "},
    {cn, 6, 10, "PgUp "},
    {cn, 6, 3, "or "},
    {cn, 6, 10, "PgDn "},
    {cn, 6, 3, "keys to move thru help screens in sequence."},
};

// Page 1, the credit.
constexpr Hlppc pg1[] = {
    {10, 8, 2, "TARVO was written by.."},
    {10, 10, 3, "the tarvo developers, as free software for Linux: a real-time"},
    {10, 11, 3, "audio spectrum analyzer on an emulated PC graphics screen,"},
    {10, 12, 3, "with its companions firdesign (FIR filter design) and byte2int."},
    {10, 13, 3, "Its manual is the file README.md that comes with the source."},
    {10, 15, 3, "Thank you for using TARVO.  Type PgDn to read on."},
};

// Page 2: Function.
constexpr Hlppc pg2[] = {
    {10, 8, 10, "Function "},
    {cn, 8, 3, "determines what computation we perform on the input  "},
    {10, 9, 3, "signal.  Choices are.. "},
    {10, 10, 2, "  Spectrum "},
    {cn, 10, 3, "-- computes and displays the Power Spectrum of the "},
    {24, 11, 3, "input signal.  Frq Res, Wdw, Avg and Hld control"},
    {24, 12, 3, "how it is computed and shown."},
    {10, 13, 2, "  Waveform "},
    {cn, 13, 3, "-- displays the raw input waveform.  There are"},
    {24, 14, 3, "no controls for this function."},
    {10, 15, 2, "  Cepstrum "},
    {cn, 15, 3, "-- displays the Real Cepstrum of the input signal. "},
    {10, 16, 3, "Cepstrum calculation not fully implemented in this version.   "},
};

// Page 3: Frq Res.
constexpr Hlppc pg3[] = {
    {10, 8, 10, "Frq Res "},
    {cn, 8, 3, " determines frequency resolution of the spectrum"},
    {10, 9, 3, "display.  The finest resolution is the sample rate divided by"},
    {10, 10, 3, "1024 (1024 points per block), the coarsest the sample rate"},
    {10, 11, 3, "divided by 64 (64 points).  This control corresponds to the"},
    {10, 12, 3, "resolution bandwidth control of an analog spectrum analyzer."},
    {10, 13, 3, "Fine settings need a longer observation of the signal for each"},
    {10, 14, 3, "spectrum, and so suit signals that change slowly."},
};

// Page 4: Wdw.
constexpr Hlppc pg4[] = {
    {10, 8, 10, "Wdw: "},
    {cn, 8, 3, " determines which window function is applied to the"},
    {10, 9, 3, "input data before the FFT.  The window trades the ability to"},
    {10, 10, 3, "detect weak signals against leakage, the spreading of a strong"},
    {10, 11, 3, "signal's power into neighbouring frequencies.  Three standard"},
    {10, 12, 3, "windows are available:"},
    {10, 13, 2, "Rectangular"},
    {cn, 13, 3, " -- Maximum detectability.  -13 db first sidelobe  "},
    {10, 14, 2, "Hamming    "},
    {cn, 14, 3, " -- Compromise.             -43 db first sidelobe  "},
    {10, 15, 2, "Blackman   "},
    {cn, 15, 3, " -- Lowest leakage.         -68 db first sidelobe  "},
};

// Page 5: Avg.
constexpr Hlppc pg5[] = {
    {10, 8, 10, "Avg: "},
    {cn, 8, 3, "Controls averaging of spectral estimates.  Options are   "},
    {10, 9, 2, "off "},
    {cn, 9, 3, "and "},
    {cn, 9, 2, "x3"},
    {cn, 9, 3, ".  When averaging is enabled, we display the "},
    {10, 10, 3, "average of the three most recent spectra, each computed from"},
    {10, 11, 3, "its own block of samples.  Averaging steadies the estimate of"},
    {10, 12, 3, "a noisy signal at the cost of blurring fast changes, as the"},
    {10, 13, 3, "video averaging control of an analog spectrum analyzer does."},
    {10, 14, 3, "Averaging the spectra of successive blocks of a signal is"},
    {10, 15, 3, "sometimes called the Welch method."},
};

// Page 6: Hld.
constexpr Hlppc pg6[] = {
    {10, 8, 10, "Hld: "},
    {cn, 8, 3, "Controls the max-hold feature.  When this switch is on"},
    {10, 9, 3, "the largest value of the spectrum at each frequency is kept"},
    {10, 10, 3, "and shown as a second trace, in a different colour."},
    {10, 11, 3, "This option at present only works on EGA or VGA displays."},
};

// Page 7: scL.
constexpr Hlppc pg7[] = {
    {10, 8, 10, "scL:"},
    {cn, 8, 3, " controls the vertical display scale."},
    {10, 9, 3, "The display is logarithmic, 10 dB per division; this is the"},
    {10, 10, 3, "only option in this version."},
};

// Page 8: EXIT.
constexpr Hlppc pg8[] = {
    {10, 8, 3, "The "},
    {cn, 8, 10, "EXIT "},
    {cn, 8, 3, "command terminates this program."},
};

// Page 9: the screen dump.
constexpr Hlppc pg9[] = {
    {10, 8, 10, "PrtSc: "},
    {cn, 8, 3, "Type the PrtSc key to obtain a graphics screen dump at "},
    {10, 9, 3, "any time, help screens included; the \"*\" key does the same."},
    {10, 10, 3, "Shift-PrtSc and Ctrl-PrtSc are left to the desktop.  The"},
    {10, 11, 3, "screen goes to the printer as dot-matrix bit-image lines, one"},
    {10, 12, 3, "page a dump, appended to TARVO_PRINTER (default tarvo.prn)."},
    {10, 13, 3, "Each dump also saves a picture of the screen, tarvoNNN.png,"},
    {10, 14, 3, "and the trace as a table, tarvoNNN.csv, in the current folder."},
    {10, 15, 3, "A printer that cannot be written gets an error box."},
};

// Page 10: Sig Src.
constexpr Hlppc pg10[] = {
    {10, 8, 10, "Sig Src "},
    {cn, 8, 3, " specifies the source of the signal to be analyzed."},
    {10, 9, 3, "Options are... "},
    {10, 10, 2, "    Demo     "},
    {cn, 10, 3, "-- Dummy signal for use as a demo when an A/D "},
    {26, 11, 3, "converter is not available (kept in tarvo.dat)"},
    {10, 12, 2, "    Dal/Spry "},
    {cn, 12, 3, "-- A/D converter on Dalanco/Spry Model 10 board "},
    {10, 13, 2, "    File     "},
    {cn, 13, 3, "-- Data points contained in a disk file"},
    {10, 14, 2, "    Usr Drvr "},
    {cn, 14, 3, "-- A user supplied driver for any A/D converter"},
    {26, 15, 3, "that you write and load as a plug-in"},
    {10, 17, 3, "More info on some sources under the other subjects menu."},
};

// Page 11: the other subjects menu.
constexpr Hlppc pg11[] = {
    {10, 8, 10, "Other subject menu: "},
    {cn, 8, 3, "Click mouse on any of these keywords or  "},
    {10, 9, 3, "type the associated digit."},
    {12, 11, 10, "1. Command Line Options"},
    {12, 12, 10, "2. Integer Files"},
    {12, 13, 10, "3. Real Files"},
    {12, 14, 10, "4. Screen Dump to Printer"},
    {12, 15, 10, "5. Mouse Drivers"},
    {12, 16, 10, "6. User-Written A/D Drivers"},
    {12, 17, 10, "7. Copyright and Licence"},
    {12, 18, 10, "8. Further Reading"},
};

// Page 12: command line options.
constexpr Hlppc pg12[] = {
    {10, 8, 3, "The following "},
    {cn, 8, 10, "command line options "},
    {cn, 8, 3, "may be specified when you "},
    {10, 9, 3, "fire up the program: "},
    {12, 10, 3, "-sd    Set signal source to \"demo\" "},
    {12, 11, 3, "-s3    Set signal source to Dalanco-Spry board "},
    {12, 12, 3, "-sf{f} Set signal source to binary 16-bit integer file {f} "},
    {12, 13, 3, "-sg{f} Set signal source to formatted real file {g} "},
    {12, 14, 3, "-su    Set signal source to user-supplied driver "},
    {12, 15, 3, "-wr    Set window to rectangular"},
    {12, 16, 3, "-wh    Set window to Hamming"},
    {12, 17, 3, "-wb    Set window to Blackman"},
    {12, 18, 3, "-srn   Set sample rate to n samples / second,  n = any integer"},
    {12, 19, 3, "-dc    Force display into CGA mode (used for debugging)"},
};

// Page 13: mice.
constexpr Hlppc pg13[] = {
    {10, 8, 10, "Mice: "},
    {cn, 8, 3, "This program can accept commands from a mouse.  To use "},
    {10, 9, 3, "it, a compatible mouse driver must be loaded (the emulated PC"},
    {10, 10, 3, "has one unless TARVO_MOUSE=0); click with the right button."},
    {10, 12, 3, "Microsoft mouse with MOUSE.COM version 6.11 driver"},
    {10, 13, 3, "Mouse Systems mouse with MSMOUSE.COM ver 5.03 driver"},
};

// Page 14: user-written A/D drivers.
constexpr Hlppc pg14[] = {
    {10, 8, 3, "To allow you to use whatever A/D converter hardware you may"},
    {10, 9, 3, "have, this program provides an interface for a "},
    {cn, 9, 10, "user-written"},
    {10, 10, 10, "A/D converter driver. "},
    {cn, 10, 3, " The following files may be helpful."},
    {12, 11, 3, "drivers/README.md     -- how to write a driver"},
    {12, 12, 3, "drivers/sampledrv.cpp -- the source of a sample driver"},
    {12, 13, 3, "sampledrv.so          -- the built driver, beside the tarvo program"},
    {10, 15, 3, "Installed, the first two are in"},
    {12, 16, 2, TARVO_HLPDOC},
    {10, 17, 3, "and the driver, which TARVO_DRIVER=sampledrv.so finds by name, in"},
    {12, 18, 2, TARVO_HLPDRV},
};

// Page 15: integer files.
constexpr Hlppc pg15[] = {
    {10, 8, 3, "TARVO can read "},
    {cn, 8, 10, "files of 16-bit integer values"},
    {cn, 8, 3, ", and process"},
    {10, 9, 3, "them as if they had been read from an A/D converter.  The file"},
    {10, 10, 3, "is read in blocks whose size follows the Frq Res setting (1024"},
    {10, 11, 3, "values in the Waveform function), and reading starts again at"},
    {10, 12, 3, "its beginning at the end of the file.  It holds nothing but the"},
    {10, 13, 3, "values, signed 16-bit binary, low byte first (a WAVE file of"},
    {10, 14, 3, "16-bit samples is played from its data).  Your own programs can"},
    {10, 15, 3, "write such files in binary form; byte2int converts 8-bit ones."},
};

// Page 16: real files.
constexpr Hlppc pg16[] = {
    {10, 8, 3, "TARVO can read "},
    {cn, 8, 10, "files of formatted real values"},
    {cn, 8, 3, ".  This feature "},
    {10, 9, 3, "works differently from all other functions of the program: it"},
    {10, 10, 3, "is meant for examining the frequency response of FIR filters,"},
    {10, 11, 3, "such as the file r.dat that firdesign writes.  It computes in"},
    {10, 12, 3, "floating point, which is much slower, and scales its results"},
    {10, 13, 3, "automatically.  The file is assumed to be short (one impulse"},
    {10, 14, 3, "response) and is padded with zeros to the Frq Res size.  It is"},
    {10, 15, 3, "read once, not rolled through; at most 1024 values are used."},
    {10, 16, 3, "Averaging is turned off, and the spectrum is computed again"},
    {10, 17, 3, "only when a setting changes."},
    {10, 19, 3, "TARVO expects a normal ascii file, with one real number per "},
    {10, 20, 3, "line, in any reasonable \"e\" \"f\" or \"g\" format."},
};

// Page 17: Grat.
constexpr Hlppc pg17[] = {
    {10, 8, 10, "Grat: "},
    {cn, 8, 3, "controls which graticule appears behind the spectrum"},
    {10, 9, 3, "display.  Choices are \"none\", \"dot\", \"line\", and \"box\". "},
    {10, 10, 3, "On CGA displays, there is no graticule."},
};

// Page 18: the notice and the licence terms.
constexpr Hlppc pg18[] = {
    {10, 8, 2, "Copyright and Licence"},
    {10, 10, 3, "TARVO  Copyright (c) 2026 the tarvo developers"},
    {10, 12, 3, "TARVO is free software under the MIT licence.  You may use,"},
    {10, 13, 3, "copy, modify, merge, publish, distribute, sublicense and sell"},
    {10, 14, 3, "copies of it, and let others do so, provided that the copyright"},
    {10, 15, 3, "notice and the permission notice are kept in all copies.  It"},
    {10, 16, 3, "is provided \"as is\", "},
    {cn, 16, 12, "without warranty of any kind"},
    {cn, 16, 3, ", express or implied."},
    {10, 17, 3, "The full terms are in the file LICENSE that comes with it."},
};

// Page 19: further reading.
constexpr Hlppc pg19[] = {
    {10, 8, 2, "Further Reading..."},
    {10, 10, 3, "J. W. Cooley and J. W. Tukey, An Algorithm for the Machine"},
    {10, 11, 3, "Calculation of Complex Fourier Series.  Mathematics of"},
    {10, 12, 3, "Computation, vol. 19, pp. 297-301, American Math. Society, 1965."},
    {10, 14, 3, "A. V. Oppenheim and R. W. Schafer, Digital Signal Processing."},
    {10, 15, 3, "Prentice-Hall, Englewood Cliffs, New Jersey, 1975."},
    {10, 17, 3, "F. J. Harris, On the Use of Windows for Harmonic Analysis with"},
    {10, 18, 3, "the Discrete Fourier Transform.  Proc. IEEE, vol. 66, pp. 51-83, 1978."},
    {10, 20, 3, "P. D. Welch, The Use of Fast Fourier Transform for the Estimation"},
    {10, 21, 3, "of Power Spectra: A Method Based on Time Averaging Over Short,"},
    {10, 22, 3, "Modified Periodograms.  IEEE Trans. Audio Electroacoust. AU-15, 1967."},
};

// Takes the table by reference to an array, not as a pointer, so that n is deduced from the table
// itself and the count cannot drift when a piece is added or removed. For example, pg8 has three
// pieces and gives n = 3, while pg0 gives n = 16. A plain pointer argument would have lost the
// length and forced a count to be written by hand beside each table.
template <size_t n>
constexpr Hlppg page(const Hlppc (&pcs)[n]) {
    // The array decays to a pointer to its first piece; no piece is copied. The result is
    // therefore valid only as long as the table, which holds here because the tables are
    // namespace-scope constants that live for the whole run. A table local to a function would
    // leave the pointer dangling. The cast narrows the deduced size_t to the 16-bit count that
    // Hlppg stores.
    return {pcs, static_cast<int16_t>(n)};
}

}  // namespace

// The position in this list is the page number, and help mode relies on it: its PgUp and PgDn
// tables and its key and click tables hold bare numbers. The key f asks for page 2 and so must
// find pg2, Function; digit 2 on the menu asks for page 15, the integer files. Inserting or
// swapping entries means renumbering those tables too. The bound hlpnpg rejects a surplus entry at
// compile time, but a missing one would compile and leave a null table with n = 0, a page that
// draws nothing.
const Hlppg hlppag[hlpnpg] = {
    page(pg0),  page(pg1),  page(pg2),  page(pg3),  page(pg4),  page(pg5),  page(pg6),
    page(pg7),  page(pg8),  page(pg9),  page(pg10), page(pg11), page(pg12), page(pg13),
    page(pg14), page(pg15), page(pg16), page(pg17), page(pg18), page(pg19),
};

// Works as a toggle and keeps no record of which pages are up; that is the caller's task. hlpmod
// draws 0 and 1 on entry, calls this for the old page and then the new one on a change, and calls
// it for the current page and 0 on leaving, so each page is drawn an even number of times. One
// call too many or too few would leave text on the analyzer screen. After the first drawing hlpmod
// also hides the mouse pointer around these calls.
void hlpscn(Video& v, int16_t page) {
    // The valid range is 0 to hlpnpg - 1, so 19 is the last page accepted, and 20 and -1 are both
    // refused. The parameter is signed, hence the separate test below zero. Both tests must come
    // before hlppag is indexed, or a bad number would read outside the array. The page numbers in
    // help mode's own tables lie within 1..19 and pass.
    if (page < 0 || page >= hlpnpg) {
        conpau(*v.pc, "hlpscn: bad arg");
        // The console pause comes back once it has been answered, so this return is what keeps the
        // bad number away from the table. Nothing has been drawn at this point, and a repeated
        // call with the same number is refused as well, so the pairing of drawing and removal is
        // not upset.
        return;
    }
    // A reference into the constant table; neither the page record nor its pieces are copied.
    const Hlppg& pg = hlppag[page];
    // The pieces must go out in table order, since a continued piece starts where the one before
    // it ended. Drawing them sorted by colour, say, or from the last to the first would put the
    // continued ones in the wrong place. Other text drawn through xtext between two pieces could
    // shift them in the same way.
    for (int16_t i = 0; i < pg.n; ++i) {
        const Hlppc& p = pg.pcs[i];
        // For a continued piece the row is replaced by cn as well, so xtext gets -1 for both
        // coordinates. The row written in such an entry therefore has no effect on the drawing and
        // serves the reader of the table only. In pg0 the piece "For " is sent with column 10 and
        // row 4, while "other subjects" after it is sent with -1 and -1, not with its row 4. To
        // move a line, change the entry that has a real column; the pieces continued from it
        // follow. Help mode's click areas are fixed separately: the menu lines of pg11 must stay
        // on rows 11 to 18 and the two clickable frame lines on rows 4 and 5.
        xtext(v, p.col, p.col == cn ? cn : p.row, p.color, p.text);
    }
}

}  // namespace tarvo
