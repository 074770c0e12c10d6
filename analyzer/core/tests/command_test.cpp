// The command stage in process: keys and right-button clicks from the
// machine's input script, the settings they change, and the screen they
// leave, compared with a screen drawn from scratch for the new settings.
#include "core/command.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include "config/help.h"
#include "core/panel.h"
#include "platform/machine/bus/bios_data.h"
#include "core/input/input.h"
#include "platform/pc.h"
#include "testing/headless.h"
#include "testing/pixel.h"
#include "testing/png.h"
#include "testing/scratch.h"

namespace tarvo {
namespace {

// Every setting a command may change, for comparisons.
std::array<int32_t, 8> fields(const AnalyzerSettings& s) {
    return {s.jfun, s.jres, s.jwdw, s.javg, s.jhld, s.jgrat, s.jsrc, s.srate};
}

// The script line of a right-button click on panel row `row`.
std::string click(int frame, int row) {
    return std::to_string(frame) + " press right 20 " + std::to_string(row * 14 + 7) + "\n";
}
std::string key(int frame, const std::string& k) { return std::to_string(frame) + " key " + k + "\n"; }

// Standard input of this process read from the file `path` holding
// `text` while it lives (the source dialogue answers from it), then from
// an empty one.
class Stdin {
public:
    Stdin(const std::filesystem::path& path, const std::string& text) {
        std::ofstream(path) << text;
        EXPECT_NE(std::freopen(path.c_str(), "r", stdin), nullptr);
    }
    ~Stdin() { (void)std::freopen("/dev/null", "r", stdin); }
    Stdin(const Stdin&) = delete;
    Stdin& operator=(const Stdin&) = delete;
};

class Cmds : public ::testing::Test {
protected:
    // The analyzer after its display restart, on a headless EGA machine
    // with a mouse driver (or none) and `script` as its input.
    // frames: the machine quits after that many frames (0: never);
    // restart false leaves the screen in text mode, for run().
    void open(const std::string& script, bool mouse = true, long frames = 0, bool restart = true) {
        PcConfig cfg = tst::quiet();
        cfg.mouse = mouse;
        cfg.frames = frames;
        if (!script.empty()) {
            cfg.script = (dir / "command.script").string();
            std::ofstream(cfg.script) << script;
        }
        std::string err;
        pc = tst::hlopen(cfg, err);
        ASSERT_NE(pc, nullptr) << err;
        a = std::make_unique<Analyzer>();
        anlnew(*a, *pc, "");
        if (restart) restrt(*a);
    }
    void TearDown() override { pc.reset(); }
    // One command stage, then the end of the frame so that the next
    // frame's script lines come due.
    Next stage() {
        const Next n = cmdstg(*a);
        pcframe(*pc);
        return n;
    }
    // A command stage that may run the source dialogue, whose console
    // lines go to a file rather than among the test's own output.
    Next dialog() {
        std::fflush(stdout);
        const int out = dup(1);
        const std::string f = (dir / "console.txt").string();
        const int fd = ::open(f.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        EXPECT_GE(fd, 0);
        dup2(fd, 1);
        close(fd);
        const Next n = cmdstg(*a);
        std::fflush(stdout);
        dup2(out, 1);
        close(out);
        return n;
    }
    // Two frames' traces of the demo signal on the screen.
    void traces() {
        funstg(*a);
        funstg(*a);
        ASSERT_TRUE(std::any_of(std::begin(a->tr.shown), std::end(a->tr.shown), [](int16_t h) { return h > 0; }));
    }
    bool notrace() const {
        const auto zero = [](int16_t h) { return h == 0; };
        return std::all_of(std::begin(a->tr.shown), std::end(a->tr.shown), zero) &&
               std::all_of(std::begin(a->tr.held), std::end(a->tr.held), zero);
    }
    std::vector<uint8_t> screen() { return tst::fbytes(a->v); }
    // Pixels in which the dump's picture "tarvo001.png" differs from the
    // screen as it stands; -1 without a picture.
    int dumped() {
        tst::Png shot;
        if (!tst::readpng("tarvo001.png", shot)) return -1;
        int differ = 0;
        for (int y = 0; y < 350; ++y)
            for (int x = 0; x < 640; ++x) differ += shot.at(x, y) != tst::pixel(a->v, x, y);
        return differ;
    }
    // The screen the display restart draws for s, before any trace.
    static std::vector<uint8_t> fresh(const AnalyzerSettings& s) {
        tst::Screen b;
        std::string err;
        EXPECT_TRUE(tst::scropen(b, tst::quiet(), err)) << err;
        tst::scrini(b, 0);
        gratic(b.v, s.jgrat);
        frqlbl(b.v, s.jfun, 4, 0, s.srate / 2);
        drwpnl(b.v, s);
        return tst::fbytes(b.v);
    }

    tst::Scratch dir{"tarvo_cmd", tst::Cwd::enter};  // the demo keeps tarvo.dat here
    tst::PcPtr pc;
    std::unique_ptr<Analyzer> a;
};

// Keys outside the table, left-button presses, clicks outside the command
// rows or the panel, and clicks without a mouse driver: the settings, the
// screen and the traces stay; recalc is cleared as in every frame.
TEST_F(Cmds, InputThatMatchesNoCommand) {
    struct Case {
        std::string step;
        bool mouse;
    };
    std::vector<Case> cases = {
        {key(1, "S"), true},     {key(1, "A"), true},     {key(1, "E"), true},     {key(1, "x"), true},
        {key(1, "F1"), true},    {key(1, "F9"), true},    {key(1, "Enter"), true}, {key(1, "Up"), true},
        {"1 press left 20 175\n", true},   // row 12, left button
        {"1 press left 20 327\n", true},   // " EXIT ", left button
        {"1 press left 20 7\n", true},     // source rows, left button
        {"1 press right 70 175\n", true},  // column 8 of row 12
        {"1 press right 328 175\n", true}, // in the plot
        {"1 press right 20 343\n", true},  // row 24
        {click(1, 12), false},             // no mouse driver
        {click(1, 23), false},
    };
    for (int row : {2, 5, 9, 10, 14, 16, 17, 18, 19, 20, 22}) cases.push_back({click(1, row), true});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.step + (c.mouse ? "" : " without a mouse"));
        open(c.step, c.mouse);
        traces();
        a->w.recalc = true;
        const auto before = fields(a->s);
        const std::vector<uint8_t> scr = screen();
        EXPECT_EQ(stage(), Next::frame);
        EXPECT_EQ(fields(a->s), before);
        EXPECT_FALSE(a->w.recalc);
        EXPECT_TRUE(screen() == scr) << "the screen changed";
        EXPECT_EQ(kbpeek(*pc), 0) << "the input was taken";
    }
}

// Each command by its key and by a click on each of its rows, several
// times round: the setting, the transform's state, recalc, and the
// screen, which must be the display restart's for the new settings with
// the traces gone.
TEST_F(Cmds, CyclesByKeyAndClick) {
    struct Cycle {
        const char* key;
        std::vector<int> rows;  // clicked in turn
        int16_t AnalyzerSettings::*field;
        std::vector<int16_t> seq;  // from the defaults on
    };
    const Cycle cycles[] = {
        {"a", {12}, &AnalyzerSettings::javg, {1, 2, 1}},
        {"h", {13}, &AnalyzerSettings::jhld, {2, 1, 2}},
        {"w", {11}, &AnalyzerSettings::jwdw, {1, 2, 3, 1}},
        {"r", {6, 7, 8}, &AnalyzerSettings::jres, {2, 3, 4, 5, 1, 2}},
        {"f", {3, 4}, &AnalyzerSettings::jfun, {2, 3, 1, 2}},
        {"g", {15}, &AnalyzerSettings::jgrat, {0, 1, 2, 3, 0}},
    };
    for (const Cycle& c : cycles) {
        for (bool bykey : {true, false}) {
            SCOPED_TRACE(std::string(c.key) + (bykey ? " by key" : " by click"));
            std::string script;
            for (size_t i = 0; i < c.seq.size(); ++i)
                script += bykey ? key(static_cast<int>(i + 1), c.key)
                                : click(static_cast<int>(i + 1), c.rows[i % c.rows.size()]);
            open(script);
            AnalyzerSettings want;
            const bool grat = c.field == &AnalyzerSettings::jgrat;
            for (int16_t v : c.seq) {
                SCOPED_TRACE("to " + std::to_string(v));
                if (!grat) traces();
                a->w.nframe = 30;
                EXPECT_EQ(stage(), Next::frame);
                want.*c.field = v;
                EXPECT_EQ(fields(a->s), fields(want));
                EXPECT_EQ(a->w.recalc, !grat);
                EXPECT_EQ(a->w.nframe, grat ? 1 : 30);
                EXPECT_TRUE(notrace());
                EXPECT_EQ(a->dsp.kind, a->s.jwdw - 1);
                EXPECT_EQ(a->dsp.n, npts(a->s.jres));
                EXPECT_EQ(a->dsp.avg, a->s.javg);
                EXPECT_TRUE(screen() == fresh(want)) << "the screen differs from a fresh one";
            }
        }
    }
}

// The graticule command leaves the traces on the screen and in the plot's
// memory, and the real file is not recomputed.
TEST_F(Cmds, GraticuleKeepsTheTraces) {
    open(key(1, "g"));
    a->s.jhld = 2;
    traces();
    const Trace tr = a->tr;
    const std::vector<uint8_t> before = screen();
    EXPECT_EQ(stage(), Next::frame);
    EXPECT_FALSE(a->w.recalc);
    EXPECT_TRUE(std::equal(std::begin(tr.shown), std::end(tr.shown), std::begin(a->tr.shown)));
    EXPECT_TRUE(std::equal(std::begin(tr.held), std::end(tr.held), std::begin(a->tr.held)));
    // Planes 0 and 1 (held and live trace) of the plot's bytes 9..72.
    const std::vector<uint8_t> after = screen();
    for (int plane = 0; plane < 2; ++plane)
        for (int y = 0; y < 336; ++y)
            for (int b = 9; b <= 72; ++b) {
                const size_t at = static_cast<size_t>(plane * 28000 + y * 80 + b);
                ASSERT_EQ(after[at], before[at]) << "plane " << plane << " row " << y << " byte " << b;
            }
}

// Averaging on, then into the cepstrum: averaging is forced off there and
// row 12 shows "off"; "a" switches it on again in the cepstrum.
TEST_F(Cmds, CepstrumForcesAveragingOff) {
    open(key(1, "a") + key(2, "f") + key(3, "f") + key(4, "a") + key(5, "f"));
    AnalyzerSettings want;
    struct Step {
        int16_t jfun, javg;
    };
    const Step steps[] = {{1, 1}, {2, 1}, {3, 2}, {3, 1}, {1, 1}};
    for (const Step& st : steps) {
        SCOPED_TRACE("jfun " + std::to_string(st.jfun) + " javg " + std::to_string(st.javg));
        traces();
        EXPECT_EQ(stage(), Next::frame);
        want.jfun = st.jfun;
        want.javg = st.javg;
        EXPECT_EQ(fields(a->s), fields(want));
        EXPECT_EQ(a->dsp.avg, st.javg);
        EXPECT_TRUE(screen() == fresh(want));
    }
}

// With the real-file source the function cycle skips the cepstrum, and
// averaging stays as it is.
TEST_F(Cmds, RealFileSkipsTheCepstrum) {
    open(key(1, "f") + key(2, "f") + click(3, 3) + click(4, 4) + key(5, "f"));
    a->s.jsrc = 4;
    a->s.javg = 1;
    fftavg(a->dsp, a->s.javg);
    drwpnl(a->v, a->s);
    AnalyzerSettings want = a->s;
    for (int16_t jfun : {2, 1, 2, 1, 2}) {
        SCOPED_TRACE("to " + std::to_string(jfun));
        EXPECT_EQ(stage(), Next::frame);
        want.jfun = jfun;
        EXPECT_EQ(fields(a->s), fields(want));
        EXPECT_TRUE(a->w.recalc);
        EXPECT_TRUE(screen() == fresh(want));
    }
}

// One command by key and another by click in the same frame, in the
// table's order; the same command by both runs once; the source and exit
// commands end the stage.
TEST_F(Cmds, TwoInputsInOneFrame) {
    struct Case {
        std::string script;
        Next next;
        std::array<int16_t, 4> want;  // jfun, javg, jhld, jwdw after the stage
    };
    const Case cases[] = {
        {key(1, "a") + click(1, 13), Next::frame, {1, 1, 2, 3}},
        {key(1, "h") + click(1, 12), Next::frame, {1, 1, 2, 3}},
        {key(1, "a") + click(1, 12), Next::frame, {1, 1, 1, 3}},  // once, not twice
        {key(1, "w") + click(1, 4), Next::frame, {2, 2, 1, 1}},
        {key(1, "e") + click(1, 12), Next::quit, {1, 1, 1, 3}},   // averaging comes before exit
        {key(1, "f") + click(1, 23), Next::quit, {1, 2, 1, 3}},   // exit comes before function
        {key(1, "s") + click(1, 13), Next::restart, {1, 2, 1, 3}},
        {key(1, "h") + click(1, 0), Next::restart, {1, 2, 1, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        Stdin in(dir / "stdin.txt", "1\n");
        open(c.script);
        EXPECT_EQ(dialog(), c.next);
        const AnalyzerSettings& s = a->s;
        EXPECT_EQ((std::array<int16_t, 4>{s.jfun, s.javg, s.jhld, s.jwdw}), c.want);
        if (c.next == Next::frame) {
            AnalyzerSettings want;
            want.jfun = c.want[0];
            want.javg = c.want[1];
            want.jhld = c.want[2];
            want.jwdw = c.want[3];
            EXPECT_TRUE(screen() == fresh(want));
        }
    }
}

// Two commands in one frame starting from the waveform: averaging on by
// key, then the function by click into the cepstrum forces it off again.
TEST_F(Cmds, OrderAveragingBeforeFunction) {
    open(key(1, "f") + key(2, "a") + click(2, 3));
    EXPECT_EQ(stage(), Next::frame);
    EXPECT_EQ(stage(), Next::frame);
    AnalyzerSettings want;
    want.jfun = 3;
    EXPECT_EQ(fields(a->s), fields(want));
    EXPECT_EQ(a->dsp.avg, 2);
    EXPECT_TRUE(screen() == fresh(want));
}

// The source command's own steps: traces cleared, the text mode back for
// the dialogue, recalc set, and the display restart next; the cepstrum
// gives way to the spectrum when the real-file source is chosen.
TEST_F(Cmds, SourceCommand) {
    const std::string rdat = (dir / "r.dat").string();
    std::ofstream(rdat) << "1.0\n0.5\n0.25\n";
    struct Case {
        int16_t jfun, jsrc;  // before; the dialogue chooses jsrc again
        std::string answer;
        std::string step;
        int16_t jfunto;
    };
    const Case cases[] = {
        {1, 1, "1\n", key(1, "s"), 1},
        {3, 1, "1\n", click(1, 0), 3},
        {2, 1, "1\n", click(1, 1), 2},
        {3, 4, "4\n" + rdat + "\n", key(1, "s"), 1},
        {2, 4, "4\n" + rdat + "\n", key(1, "s"), 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.step + " jfun " + std::to_string(c.jfun) + " jsrc " + std::to_string(c.jsrc));
        Stdin in(dir / "stdin.txt", c.answer);
        open(c.step);
        if (c.jsrc == 1) traces();
        a->s.jfun = c.jfun;
        a->s.jsrc = c.jsrc;
        a->w.recalc = false;
        EXPECT_EQ(dialog(), Next::restart);
        EXPECT_EQ(a->s.jsrc, c.jsrc);
        EXPECT_EQ(a->s.jfun, c.jfunto);
        EXPECT_TRUE(a->w.recalc);
        EXPECT_TRUE(notrace());
        EXPECT_EQ(peekb(*pc, bdaseg, bdamode), 3) << "the text mode for the dialogue";
        restrt(*a);
        EXPECT_TRUE(screen() == fresh(a->s)) << "the restart rebuilds the whole screen";
    }
}

// The exit command in every function, by "e", F10 and " EXIT ": the run
// ends in the frame of the command with status 0 and the text mode back.
TEST_F(Cmds, ExitInEveryFunction) {
    for (int fun = 1; fun <= 3; ++fun) {
        for (const std::string how : {"e", "F10", ""}) {
            SCOPED_TRACE("function " + std::to_string(fun) + " exit " + (how.empty() ? "click" : how));
            std::string script;
            for (int f = 1; f < fun; ++f) script += key(f, "f");
            script += how.empty() ? click(4, 23) : key(4, how);
            script += key(5, "a");
            open(script, true, 20, false);
            EXPECT_EQ(run(*a), 0);
            EXPECT_EQ(a->s.jfun, fun);
            EXPECT_EQ(a->w.nframe, 4) << "three whole frames, then the exit";
            EXPECT_EQ(a->s.javg, 2) << "frame 5 never ran";
            EXPECT_EQ(peekb(*pc, bdaseg, bdamode), 3);
        }
    }
}

// When the machine has quit by the end of the function stage (a source's
// error box returns then), the frame ends there: no command stage, no
// banner, no end of frame.
TEST_F(Cmds, QuitInTheFunctionStageEndsTheFrame) {
    open(key(2, "a") + key(2, "a"), true, 1);
    pcframe(*pc);
    ASSERT_TRUE(pcquit(*pc));
    a->w.nframe = 40;
    EXPECT_EQ(frame(*a), Next::quit);
    EXPECT_EQ(a->s.javg, 2) << "no command stage";
    EXPECT_EQ(a->w.nframe, 40) << "no banner";
    EXPECT_NE(kbpeek(*pc), 0) << "the keys wait";
}

// Help ("?" or a click on row 21) shows its pages over the screen and
// leaves it, once the frame has drawn its title, exactly as the screen
// with the title drawn: the graticule and the axis labels it took away
// are back. "*" inside help dumps the screen with the page on it.
TEST_F(Cmds, HelpLeavesTheScreenAsAfterTheTitle) {
    // Help polls the script a few times a pass: moves let each key act
    // before the next one comes.
    const std::string wait = "1 move 0 0\n1 move 0 0\n1 move 0 0\n";
    for (const std::string& open_help : {key(1, "?"), click(1, 21)}) {
        SCOPED_TRACE(open_help);
        std::filesystem::remove("tarvo001.png");
        std::filesystem::remove("tarvo001.csv");
        open(open_help + wait + key(1, "*") + wait + key(1, "?") + wait);
        traces();
        const AnalyzerSettings before = a->s;
        banner(a->v, 1);
        const std::vector<uint8_t> titled = screen();
        EXPECT_EQ(stage(), Next::frame);
        // The title is drawn again by this frame's banner stage: graticule
        // lines that pass under it were inverted by the graticule's return.
        EXPECT_EQ(a->w.nframe, 1);
        banner(a->v, a->w.nframe);
        EXPECT_EQ(screen(), titled);
        EXPECT_EQ(fields(a->s), fields(before));
        EXPECT_FALSE(notrace());
        // The dump in help saw the help page over the screen.
        EXPECT_GT(dumped(), 1000);
    }
}

TEST_F(Cmds, HelpEndsTheFrameWhenTheMachineQuits) {
    open(key(1, "?"));
    EXPECT_EQ(cmdstg(*a), Next::quit);
}

// "*" prints the screen with the title rather than the maker's notice,
// and saves its picture and the live trace's table; nothing else changes.
TEST_F(Cmds, DumpCommand) {
    open(key(1, "*"));
    traces();
    banner(a->v, 35);  // the notice line in place of the title
    const AnalyzerSettings before = a->s;
    EXPECT_EQ(stage(), Next::frame);
    EXPECT_EQ(fields(a->s), fields(before));
    EXPECT_FALSE(notrace());
    banner(a->v, 1);
    EXPECT_EQ(dumped(), 0);
    EXPECT_FALSE(tst::slurp("tarvo001.csv").empty());
    EXPECT_FALSE(tst::slurp("tarvo.prn").empty());
}

}  // namespace
}  // namespace tarvo
