// The online help: the pages its keys and clicks choose, the paging ring,
// the menu clicks that count only on the menu page, the screen exactly as
// before on leaving (also when the machine quits), the console pause of
// an impossible page, and the layout of the page tables.
#include "config/help.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "core/input/input.h"
#include "display/plot.h"
#include "display/video.h"
#include "platform/pc.h"
#include "testing/headless.h"
#include "testing/pixel.h"
#include "testing/png.h"
#include "testing/scratch.h"

namespace tarvo {
namespace {

namespace fs = std::filesystem;

using Fb = std::vector<uint8_t>;

// The screen as the dump found it, each time "*" was typed in help.
struct Dumps {
    Video* v = nullptr;
    std::vector<Fb> shots;
    std::vector<int16_t> jdsp;
};

void grab(void* ctx, int16_t jdsp) {
    auto& d = *static_cast<Dumps*>(ctx);
    d.shots.push_back(tst::fbytes(*d.v));
    d.jdsp.push_back(jdsp);
}

// Input script lines for the help loop, all in frame 1 (help runs inside
// one frame). The machine hands out one event per poll and one pass of
// the loop polls up to three times, so each event but the last is
// followed by three pointer moves: no pass then sees two events, and
// keys never pile up in the keyboard buffer.
std::string paced(const std::vector<std::string>& events) {
    std::string s;
    for (const std::string& e : events) {
        if (!s.empty())
            for (int i = 0; i < 3; ++i) s += "1 move 600 340\n";
        s += "1 " + e + "\n";
    }
    return s;
}

// A right-button click in the middle of text cell (col, row).
std::string click(int col, int row, int cellh, const char* button = "right") {
    return std::string("press ") + button + " " + std::to_string(col * 8 + 4) + " " +
           std::to_string(row * cellh + cellh / 2);
}

// A headless screen in the given adapter with the things help is drawn
// over: panel text, a trace and a graticule (the help command removes
// the graticule first, but whatever lies under help must survive it).
struct Helped : tst::Screen {
    Dumps dumps;
    Trace tr;
    int16_t mouse = 0;

    Helped(int16_t request, const std::string& script, bool withmouse = true) {
        PcConfig cfg = tst::quiet();
        cfg.mouse = withmouse;
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        cfg.script = tst::tempfile(std::string("help_") + info->name() + ".script", script);
        std::string err;
        if (!tst::scropen(*this, cfg, err)) {
            ADD_FAILURE() << err;
            return;
        }
        tst::scrini(*this, request);
        mouse = msinit(*pc);
        gratic(v, 3);
        gtext(v, 0, 0, uicolr[10], "Sig Src");
        gtext(v, 0, 1, uicolr[2], "DemoData");
        gtext(v, 0, 21, uicolr[10], " HELP ");
        gtext(v, 20, 0, uicolr[12], "title line over the frame");
        gtext(v, 30, 11, uicolr[14], "text under a page");
        int16_t h[512];
        for (int i = 0; i < 512; ++i) h[i] = static_cast<int16_t>((i * 37) % 401);
        planes(v, 0x0102);
        plotrc(v, tr, h, 512);
        planes(v, 0x000F);
        dumps.v = &v;
    }

    void run() { hlpmod(v, mouse, adapter, cellw, cellh, Hlpdmp{grab, &dumps}); }

    // The screen with the frame and `page` drawn over the present one.
    Fb with(int16_t page) {
        hlpscn(v, 0);
        hlpscn(v, page);
        Fb fb = tst::fbytes(v);
        hlpscn(v, page);
        hlpscn(v, 0);
        return fb;
    }
};

// Checks that the screens the dumps saw are the frame with pages[i].
void expect_pages(Helped& h, const std::vector<int16_t>& pages) {
    ASSERT_EQ(h.dumps.shots.size(), pages.size());
    for (size_t i = 0; i < pages.size(); ++i) {
        EXPECT_TRUE(h.dumps.shots[i] == h.with(pages[i])) << "dump " << i << ": not page " << pages[i];
        EXPECT_EQ(h.dumps.jdsp[i], h.adapter);
    }
}

TEST(Help, PgDnAndPgUpRunTheRing) {
    const std::vector<int16_t> ring = {1, 10, 2, 3, 4, 5, 6, 7, 17, 8, 12, 15, 16, 9, 13, 14, 18, 19, 1};
    std::vector<std::string> ev = {"key *"};
    std::vector<int16_t> want = {1};
    for (size_t i = 1; i < ring.size(); ++i) {
        ev.insert(ev.end(), {"key PgDn", "key *"});
        want.push_back(ring[i]);
    }
    for (size_t i = ring.size() - 1; i-- > 0;) {
        ev.insert(ev.end(), {"key PgUp", "key *"});
        want.push_back(ring[i]);
    }
    // The menu page is off the ring: forward to 12, back to 1.
    ev.insert(ev.end(), {"key o", "key PgDn", "key *", "key o", "key PgUp", "key *", "key ?"});
    want.insert(want.end(), {12, 1});
    Helped h(0, paced(ev));
    if (h.pc == nullptr) return;
    const Fb before = tst::fbytes(h.v);
    h.run();
    EXPECT_FALSE(pcquit(*h.pc));
    EXPECT_TRUE(tst::fbytes(h.v) == before);
    expect_pages(h, want);
}

// Each event from the page the one before it left, and the page it shows.
struct Step {
    std::string event;
    int16_t page;
};

void keysandclicks(int16_t request) {
    const int ch = request == 1 ? 8 : 14;
    const Step steps[] = {
        {"key s", 10},  {"key f", 2},      {"key r", 3},   {"key w", 4},  {"key a", 5},
        {"key h", 6},   {"key l", 7},      {"key g", 17},  {"key F10", 8}, {"key 1", 12},
        {"key e", 8},   {"key o", 11},     {"key 2", 15},  {"key 0", 11}, {"key 3", 16},
        {"key 4", 9},   {"key 5", 13},     {"key 6", 14},  {"key 7", 18}, {"key 8", 19},
        // Upper case and keys help does not know change nothing.
        {"key S", 19},  {"key E", 19},     {"key x", 19},  {"key F1", 19}, {"key Home", 19},
        // The panel's places, first and last rows and columns.
        {click(0, 0, ch), 10},  {click(7, 4, ch), 2},   {click(3, 6, ch), 3},
        {click(3, 8, ch), 3},   {click(0, 11, ch), 4},  {click(7, 12, ch), 5},
        {click(1, 13, ch), 6},  {click(1, 14, ch), 7},  {click(2, 15, ch), 17},
        {click(0, 23, ch), 8},
        // Beside them, and on rows that are no command: nothing.
        {click(8, 23, ch), 8},  {click(3, 2, ch), 8},   {click(3, 5, ch), 8},
        {click(3, 21, ch), 8},  {click(3, 22, ch), 8},  {click(3, 9, ch), 8},
        // The left button is no click.
        {click(0, 0, ch, "left"), 8},
        // A menu line's place does nothing off the menu page...
        {click(12, 11, ch), 8}, {click(12, 18, ch), 8},
        // ...the frame's "other subjects" line opens it, across its width...
        {click(70, 4, ch), 11}, {click(71, 4, ch), 11}, {click(10, 4, ch), 11},
        // ...and there the subjects' lines count, columns 10..30.
        {click(12, 11, ch), 12}, {"key o", 11}, {click(10, 12, ch), 15}, {"key o", 11},
        {click(30, 13, ch), 16}, {"key o", 11}, {click(20, 14, ch), 9},  {"key o", 11},
        {click(20, 15, ch), 13}, {"key o", 11}, {click(20, 16, ch), 14}, {"key o", 11},
        {click(20, 17, ch), 18}, {"key o", 11}, {click(20, 18, ch), 19}, {"key o", 11},
        {click(31, 11, ch), 11}, {click(31, 13, ch), 11}, {click(9, 11, ch), 11}, {click(20, 19, ch), 11},
        {click(20, 10, ch), 11},
    };
    std::vector<std::string> ev;
    std::vector<int16_t> want;
    for (const Step& s : steps) {
        ev.insert(ev.end(), {s.event, "key *"});
        want.push_back(s.page);
    }
    ev.push_back("key ?");
    Helped h(request, paced(ev));
    if (h.pc == nullptr) return;
    const Fb before = tst::fbytes(h.v);
    h.run();
    EXPECT_FALSE(pcquit(*h.pc));
    EXPECT_TRUE(tst::fbytes(h.v) == before);
    ASSERT_EQ(h.dumps.shots.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
        SCOPED_TRACE(steps[i].event);
        EXPECT_TRUE(h.dumps.shots[i] == h.with(want[i])) << "not page " << want[i];
        EXPECT_EQ(h.dumps.jdsp[i], h.adapter);
    }
}

TEST(Help, KeysAndClicksChoosePagesOnEga) { keysandclicks(0); }
TEST(Help, KeysAndClicksChoosePagesOnCga) { keysandclicks(1); }

TEST(Help, LeavingRestoresTheScreen) {
    struct Case {
        const char* name;
        int16_t request;
        bool mouse;
        std::vector<std::string> events;
    };
    const Case cases[] = {
        {"? at once, EGA", 0, true, {"key ?"}},
        {"? at once, CGA", 1, true, {"key ?"}},
        {"? on page 16 without a mouse", 0, false, {"key 3", "key ?"}},
        {"exit line clicked at column 10", 0, true, {"key g", click(10, 5, 14)}},
        {"exit line clicked at column 70, CGA", 1, true, {"key 8", click(70, 5, 8)}},
        {"menu, then ?", 1, true, {"key o", "key ?"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Helped h(c.request, paced(c.events), c.mouse);
        if (h.pc == nullptr) return;
        const Fb before = tst::fbytes(h.v);
        h.run();
        EXPECT_FALSE(pcquit(*h.pc));
        EXPECT_TRUE(tst::fbytes(h.v) == before);
    }
}

TEST(Help, ClickBesideTheExitLineStays) {
    // Column 71 of row 5 and column 9 are outside the exit line; the
    // dump after them still shows page 1.
    Helped h(0, paced({click(71, 5, 14), click(9, 5, 14), "key *", "key ?"}));
    if (h.pc == nullptr) return;
    h.run();
    expect_pages(h, {1});
}

TEST(Help, DumpThenTheMenuTestsGoOn) {
    // "*" and a click on a subject's line in the same pass: the dump shows
    // the menu, and the click still opens its page.
    Helped h(0, paced({"key o", "key *"}) + "1 " + click(12, 11, 14) + "\n" + paced({"key *", "key ?"}));
    if (h.pc == nullptr) return;
    h.run();
    expect_pages(h, {11, 12});
}

TEST(Help, ReturnsWhenTheMachineQuits) {
    // No "?" ever comes: the headless machine gives up waiting and quits,
    // and help returns with the screen as it was.
    Helped h(0, paced({"key f", "key *"}));
    if (h.pc == nullptr) return;
    const Fb before = tst::fbytes(h.v);
    h.run();
    EXPECT_TRUE(pcquit(*h.pc));
    EXPECT_TRUE(tst::fbytes(h.v) == before);
    expect_pages(h, {2});
}

TEST(Help, SnapshotWhileWaitingShowsTheFrame) {
    // The snapshot taken while help waits differs from the screen under
    // help on the frame's rows 1..6 and on the page's title row 8, and not
    // on row 7, which help leaves alone.
    tst::Scratch dir("help");
    const std::string png = (dir / "help.png").string();
    Helped h(0, "1 snap " + png + "\n" + paced({"key ?"}));
    if (h.pc == nullptr) return;
    h.run();
    tst::Png shot;
    ASSERT_TRUE(tst::readpng(png, shot));
    int frame = 0, row7 = 0, title = 0;
    for (int x = 0; x < 640; ++x) {
        for (int y = 14; y < 7 * 14; ++y) frame += shot.at(x, y) != tst::pixel(h.v, x, y);
        for (int y = 7 * 14; y < 8 * 14; ++y) row7 += shot.at(x, y) != tst::pixel(h.v, x, y);
        for (int y = 8 * 14; y < 9 * 14; ++y) title += shot.at(x, y) != tst::pixel(h.v, x, y);
    }
    EXPECT_GT(frame, 2000);
    EXPECT_GT(title, 100);
    EXPECT_EQ(row7, 0);
}

// An impossible page in a child process whose console is in.txt (the
// harness's stream, which stands for a terminal) and out.txt: the pause,
// a shell line run, the screen untouched.
class BadPage : public ::testing::Test {
protected:
    void child(int16_t page, const std::string& input) {
        std::ofstream("in.txt") << input;
        const int ifd = ::open("in.txt", O_RDONLY);
        const int ofd = ::open("out.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (ifd < 0 || ofd < 0 || ::dup2(ifd, 0) < 0 || ::dup2(ofd, 1) < 0) std::_Exit(3);
        PcConfig cfg = tst::quiet();
        cfg.conin = ::fdopen(ifd, "r");
        tst::Screen s;
        std::string err;
        if (!tst::scropen(s, cfg, err)) std::_Exit(4);
        tst::scrini(s, 0);
        gratic(s.v, 3);
        const Fb before = tst::fbytes(s.v);
        hlpscn(s.v, page);
        if (tst::fbytes(s.v) != before) std::_Exit(5);
        std::fflush(stdout);
        std::_Exit(0);
    }

    tst::Scratch dir{"help_bad", tst::Cwd::enter};
};

TEST_F(BadPage, ConsolePause) {
    struct Case {
        int16_t page;
        const char* input;
        bool ran;
    };
    const Case cases[] = {
        {20, "\n", false}, {-1, "touch ran.txt\n", true}, {32767, "", false}, {-32768, "\n", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page);
        fs::remove("ran.txt");
        EXPECT_EXIT(child(c.page, c.input), ::testing::ExitedWithCode(0), "");
        EXPECT_EQ(tst::slurp("out.txt"), "hlpscn: bad arg\n");
        EXPECT_EQ(fs::exists("ran.txt"), c.ran);
    }
}

// The page tables: every piece inside the 80 x 25 screen, the frame on
// rows 1..6 from column 10, each content page with its title at column
// 10, row 8, and within rows 8..22 and columns 10..79; a piece that
// continues stays on its row; no two pieces of a page, nor a page and
// the frame, share a cell; only the help's five colours.
TEST(HlpPages, LayoutOfTheTables) {
    bool frame[25][80] = {};
    for (int16_t p = 0; p < hlpnpg; ++p) {
        SCOPED_TRACE("page " + std::to_string(p));
        const Hlppg& pg = hlppag[p];
        ASSERT_GT(pg.n, 0);
        EXPECT_EQ(pg.pcs[0].col, 10);
        EXPECT_EQ(pg.pcs[0].row, p == 0 ? 1 : 8);
        bool used[25][80] = {};
        int col = 0, row = 0;
        for (int16_t i = 0; i < pg.n; ++i) {
            const Hlppc& pc = pg.pcs[i];
            SCOPED_TRACE(pc.text);
            if (pc.col == -1) {
                ASSERT_GT(i, 0);
                EXPECT_EQ(pc.row, row);
            } else {
                col = pc.col;
                row = pc.row;
            }
            const int len = static_cast<int>(std::string(pc.text).size());
            EXPECT_GT(len, 0);
            EXPECT_GE(col, 10);
            EXPECT_LE(col + len, 80);
            if (p == 0) {
                EXPECT_TRUE(row >= 1 && row <= 6);
            } else {
                EXPECT_TRUE(row >= 8 && row <= 22);
            }
            const int c = pc.color;
            EXPECT_TRUE(c == 1 || c == 2 || c == 3 || c == 10 || c == 12);
            for (int k = col; k < col + len && k < 80; ++k) {
                EXPECT_FALSE(used[row][k]) << "column " << k;
                EXPECT_FALSE(frame[row][k]);
                used[row][k] = true;
                if (p == 0) frame[row][k] = true;
            }
            col += len;
        }
    }
}

}  // namespace
}  // namespace tarvo
