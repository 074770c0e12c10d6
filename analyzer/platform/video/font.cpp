/*
 * Turns PSF1 console fonts into bitmaps indexed by PC character code. fontload and fontsload both
 * go through fontrd, which has gzreadall bring the file into memory, checks header and length,
 * inverts the font's Unicode table into a character-to-glyph map, then looks up the cp437
 * character of each code and copies that glyph's rows. Errors travel back as a message, with a
 * separate missing flag that lets fontsload add its package hint only when a file is not there.
 */
#include "platform/video/font.h"

#include <zlib.h>

#include <cerrno>
#include <cstring>
#include <iterator>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tarvo {

const char* const fontdir = "/usr/share/consolefonts";
const char* const font14file = "Uni2-VGA14.psf.gz";
const char* const font8file = "Uni2-VGA8.psf.gz";

namespace {

// Code page 437, codes 1..31 and 127..255 (32..126 are ASCII).
constexpr char32_t cplow[] = U" ☺☻♥♦♣♠•◘○◙♂♀♪♫☼►◄↕‼¶§▬↨↑↓→←∟↔▲▼";
constexpr char32_t cphigh[] =
    U"⌂"
    U"ÇüéâäàåçêëèïîìÄÅ"
    U"ÉæÆôöòûùÿÖÜ¢£¥₧ƒ"
    U"áíóúñÑªº¿⌐¬½¼¡«»"
    U"░▒▓│┤╡╢╖╕╣║╗╝╜╛┐"
    U"└┴┬├─┼╞╟╚╔╩╦╠═╬╧"
    U"╨╤╥╙╘╒╓╫╪┘┌█▄▌▐▀"
    U"αßΓπΣσµτΦΘΩδ∞φε∩"
    U"≡±≥≤⌠⌡÷≈°∙·√ⁿ²■\u00A0";
// The extra 1 is the terminating NUL. The 32 count the leading space that holds the place of code
// 0, so a code below 32 is its own index.
static_assert(std::size(cplow) == 32 + 1 && std::size(cphigh) == 129 + 1);

// PSF1 header: magic 36h 04h, mode, character height.
constexpr uint8_t psf1magic0 = 0x36, psf1magic1 = 0x04;
enum : uint8_t {
    psf1mode512 = 0x01,  // 512 glyphs instead of 256
    psf1table = 0x02,    // a Unicode table follows the glyphs
};
constexpr uint16_t psf1seq = 0xFFFE;  // starts a sequence of characters
constexpr uint16_t psf1end = 0xFFFF;  // ends the list of one glyph
constexpr size_t fontmax = 64 * 1024;  // bytes of a font once decompressed, at most

// Reads a regular file through zlib (gzipped or plain), at most fontmax
// bytes once decompressed. missing: the file is not there.
bool gzreadall(const std::string& path, std::vector<uint8_t>& data, bool& missing, std::string& error) {
    missing = false;
    // Not blocking at the open: a FIFO is refused below, not waited for.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        missing = errno == ENOENT;
        error = "cannot open " + path + ": " + std::strerror(errno);
        return false;
    }
    struct stat st;
    if (::fstat(fd, &st) != 0) {
        error = "cannot read " + path + ": " + std::strerror(errno);
        ::close(fd);
        return false;
    }
    if (!S_ISREG(st.st_mode)) {
        error = path + ": not a regular file";
        ::close(fd);
        return false;
    }
    // On success the gzFile owns fd and gzclose closes it; on failure fd is still ours to close.
    gzFile f = gzdopen(fd, "rb");
    if (f == nullptr) {
        error = "cannot read " + path + ": " + std::strerror(errno != 0 ? errno : ENOMEM);
        ::close(fd);
        return false;
    }
    uint8_t buf[8192];
    for (;;) {
        // Cleared so that a value left by an earlier call is not reported as the reason of this
        // read.
        errno = 0;
        const int n = gzread(f, buf, sizeof buf);
        if (n < 0) {
            const int err = errno;
            int code = 0;
            const char* why = gzerror(f, &code);
            // zlib's own text serves for bad compressed data; for Z_ERRNO the system's reason says
            // more.
            error = "cannot read " + path + ": " + (code == Z_ERRNO && err != 0 ? std::strerror(err) : why);
            gzclose(f);
            return false;
        }
        if (n == 0) break;
        // Tested before the insert, so data never grows past fontmax; exactly 65536 bytes still
        // pass.
        if (data.size() + static_cast<size_t>(n) > fontmax) {
            error = path + ": more than " + std::to_string(fontmax >> 10) + " KB once decompressed; not a console font";
            gzclose(f);
            return false;
        }
        data.insert(data.end(), buf, buf + n);
    }
    gzclose(f);
    return true;
}

// fontload, and whether the file is missing.
bool fontrd(const std::string& path, int height, Font& font, bool& missing, std::string& error) {
    std::vector<uint8_t> d;
    if (!gzreadall(path, d, missing, error)) return false;
    if (d.size() < 4 || d[0] != psf1magic0 || d[1] != psf1magic1) {
        error = path + ": not a PSF1 font";
        return false;
    }
    const uint8_t mode = d[2];
    if (d[3] != height) {
        error = path + ": characters are " + std::to_string(d[3]) + " lines high, not " +
                std::to_string(height);
        return false;
    }
    if (!(mode & psf1table)) {
        error = path + ": the font has no Unicode table";
        return false;
    }
    const size_t glyphs = mode & psf1mode512 ? 512 : 256;
    // The glyphs follow the 4 header bytes, one byte per line: 256 glyphs of 14 lines put the
    // table at 4 + 3584 = 3588.
    const size_t table = 4 + glyphs * height;
    if (d.size() < table) {
        error = path + ": the font is cut short";
        return false;
    }

    // First glyph of each Unicode character of the Basic Multilingual Plane.
    std::vector<int> glyphof(0x10000, -1);
    size_t pos = table;
    for (size_t g = 0; g < glyphs; ++g) {
        bool inseq = false;
        for (;;) {
            if (pos + 2 > d.size()) {
                error = path + ": the Unicode table is cut short";
                return false;
            }
            // Entries are little-endian: bytes 41h 00h give 0041h.
            const uint16_t u = static_cast<uint16_t>(d[pos] | d[pos + 1] << 8);
            pos += 2;
            if (u == psf1end) break;
            // Stays set until the glyph's end mark, so combining sequences, which no single
            // character code can name, are skipped whole.
            if (u == psf1seq) inseq = true;
            // The first glyph to claim a character keeps it; later duplicates are ignored.
            if (!inseq && glyphof[u] < 0) glyphof[u] = static_cast<int>(g);
        }
    }

    // Reached only after the whole table has parsed, so a failed load leaves the caller's font as
    // it was. Codes without a glyph stay blank.
    font = Font{};
    font.height = height;
    for (int c = 0; c < 256; ++c) {
        const char32_t u = cp437(static_cast<uint8_t>(c));
        if (u == 0 || u > 0xFFFF || glyphof[u] < 0) continue;
        const uint8_t* src = d.data() + 4 + static_cast<size_t>(glyphof[u]) * height;
        // Code 65 at height 14 starts at bits[910]. The array has room for 256 * 14 bytes, so
        // height must not exceed 14.
        for (int line = 0; line < height; ++line) font.bits[height * c + line] = src[line];
    }
    return true;
}

}  // namespace

char32_t cp437(uint8_t c) {
    if (c == 0) return 0;
    if (c < 32) return cplow[c];
    if (c < 127) return c;
    // Code 127 maps to index 0 and code 255 to index 128, the no-break space.
    return cphigh[c - 127];
}

bool fontload(const std::string& path, int height, Font& font, std::string& error) {
    bool missing = false;
    return fontrd(path, height, font, missing, error);
}

bool fontsload(const std::string& dir, Font& font14, Font& font8, std::string& error) {
    const std::string base = dir.empty() ? std::string(fontdir) : dir;
    bool missing = false;
    // The second file is not tried once the first fails, so missing and error both describe the
    // file that failed. font14 may already be replaced when font8 fails.
    if (fontrd(base + "/" + font14file, 14, font14, missing, error) &&
        fontrd(base + "/" + font8file, 8, font8, missing, error))
        return true;
    if (missing)
        error += " (the console fonts come with the Debian package console-setup-linux;"
                 " TARVO_FONTDIR names another folder)";
    return false;
}

}  // namespace tarvo
