// User drivers on the machine: TARVO_DRIVER's words and the start-up's
// refusals, plug-ins loaded onto their vectors (or reported and absent),
// the one without a vector at the ini file's number, and the software
// interrupt that calls a plug-in with its ES:BX.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/machine/bus/machine.h"
#include "testing/envvar.h"
#include "testing/headless.h"
#include "testing/scratch.h"
#include "testing/tstdrv.h"

namespace tarvo {
namespace {

const std::string tstdrv = TSTDRV_SO;
const std::string tstnodrv = TSTNODRV_SO;

using Env = tst::Envvar;

std::vector<DrvOpt> drvcfgof(const char* value, bool& ok, std::string& err) {
    Env d("TARVO_DRIVER", value);
    PcConfig cfg;
    ok = pccfg(cfg, err);
    return cfg.drivers;
}

TEST(DriverConfig, Words) {
    struct Case {
        const char* value;
        std::vector<std::pair<std::string, int>> want;
    };
    const Case cases[] = {
        {nullptr, {}},
        {"", {}},
        {" \t ", {}},
        {"a.so", {{"a.so", 0}}},
        {"a.so@100 b/c.so", {{"a.so", 100}, {"b/c.so", 0}}},
        {" \ta.so@34\tb.so@255  c.so@52 ", {{"a.so", 34}, {"b.so", 255}, {"c.so", 52}}},
        {"x@y.so@200", {{"x@y.so", 200}}},
        {"a.so@050", {{"a.so", 50}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value ? c.value : "(unset)");
        bool ok = false;
        std::string err;
        const auto got = drvcfgof(c.value, ok, err);
        ASSERT_TRUE(ok) << err;
        ASSERT_EQ(got.size(), c.want.size());
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].path, c.want[i].first);
            EXPECT_EQ(got[i].vec, c.want[i].second);
        }
    }
}

// Every refusal names the variable, the word at fault and what is wrong.
TEST(DriverConfig, BadValuesStopTheStartUp) {
    struct Case {
        const char* value;
        const char* word;
        const char* why;
    };
    const Case cases[] = {
        {"a.so@33", "a.so@33", "vector 33 is outside 34..255"},
        {"a.so@0", "a.so@0", "vector 0 is outside 34..255"},
        {"a.so@256", "a.so@256", "vector 256 is outside 34..255"},
        {"a.so@51", "a.so@51", "vector 51 is the mouse driver's"},
        {"a.so@", "a.so@", "the vector after the @ is a number from 34 to 255"},
        {"a.so@x", "a.so@x", "the vector after the @ is a number from 34 to 255"},
        {"a.so@-100", "a.so@-100", "the vector after the @ is a number from 34 to 255"},
        {"a.so@1000", "a.so@1000", "the vector after the @ is a number from 34 to 255"},
        {"a.so@ 100", "a.so@", "the vector after the @ is a number from 34 to 255"},
        {"@100", "@100", "a plug-in's path comes before the @"},
        {"good.so@99 a.so@0x64", "a.so@0x64", "the vector after the @ is a number from 34 to 255"},
        {"a.so@100 b.so@100", "b.so@100", "two plug-ins at vector 100"},
        {"a.so b.so", "b.so", "two plug-ins at user_supplied_driver_interrupt_number"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        bool ok = true;
        std::string err;
        (void)drvcfgof(c.value, ok, err);
        EXPECT_FALSE(ok);
        EXPECT_EQ(err.rfind("TARVO_DRIVER: ", 0), 0u) << err;
        EXPECT_NE(err.find(std::string("\"") + c.word + "\""), std::string::npos) << err;
        EXPECT_NE(err.find(c.why), std::string::npos) << err;
    }
}

// A machine with the plug-ins of `drivers`; what it said while loading.
struct Loaded {
    tst::PcPtr pc;
    std::string said;
    explicit Loaded(std::vector<DrvOpt> drivers) {
        PcConfig cfg = tst::quiet();
        cfg.drivers = std::move(drivers);
        std::string err;
        ::testing::internal::CaptureStderr();
        pc = tst::hlopen(cfg, err);
        said = ::testing::internal::GetCapturedStderr();
        if (pc == nullptr) ADD_FAILURE() << err;
    }
    uint16_t vecoff(uint8_t v) { return peekw(*pc, 0, static_cast<uint16_t>(4 * v)); }
    uint16_t vecseg(uint8_t v) { return peekw(*pc, 0, static_cast<uint16_t>(4 * v + 2)); }
    // The vector still points at the BIOS's lone IRET.
    bool unset(uint8_t v) { return vecseg(v) == biosseg && vecoff(v) == biosiret; }
    // A call on vector v with AX and ES:BX.
    void call(uint8_t v, uint16_t ax, uint16_t es, uint16_t bx) {
        Regs r;
        r.ax = ax;
        r.es = es;
        r.bx = bx;
        int86(*pc, v, r);
    }
};

TEST(DriverLoad, EntryBytesWhereTheVectorPoints) {
    Loaded m({{tstdrv, 100}});
    EXPECT_EQ(m.said, "");
    const uint16_t seg = m.vecseg(100), off = m.vecoff(100);
    const uint8_t want[8] = {0xE9, 0x04, 0x00, 0xFA, 0xFA, 0xFA, 0xFA, 0xCF};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(peekb(*m.pc, seg, static_cast<uint16_t>(off + i)), want[i]) << i;
    // No other vector moved.
    EXPECT_TRUE(m.unset(99));
    EXPECT_TRUE(m.unset(241));
    TstDrv* rec = tst::tstrec(tstdrv);
    ASSERT_NE(rec, nullptr);
    EXPECT_EQ(rec->loads, 1);
    EXPECT_EQ(rec->calls, 0);
}

TEST(DriverLoad, CallsSeeAxAndTheBytesAtEsBx) {
    Loaded m({{tstdrv, 200}});
    TstDrv* rec = tst::tstrec(tstdrv);
    ASSERT_NE(rec, nullptr);
    pokew(*m.pc, pcbuf, 0x10, 0x3880);  // 80000 samples/s
    pokew(*m.pc, pcbuf, 0x12, 0x0001);
    m.call(200, 0xFFFF, pcbuf, 0x10);
    EXPECT_EQ(rec->calls, 1);
    EXPECT_EQ(rec->rate, 80000);
    rec->base = 500;
    m.call(200, 3, 0x3000, 0x0004);
    EXPECT_EQ(rec->calls, 2);
    EXPECT_EQ(rec->ax[1], 3);
    for (uint16_t i = 0; i < 3; ++i) EXPECT_EQ(peekw(*m.pc, 0x3000, static_cast<uint16_t>(4 + 2 * i)), 500 + i);
    // Another vector, a vector the program pointed elsewhere, and bytes
    // that would reach the frame buffers: no call.
    m.call(201, 3, 0x3000, 0);
    m.call(200, 64, 0x9FFF, 0x0000);     // 9FFF0h + 128 bytes passes A0000h
    m.call(200, 0xFFFF, 0x9FFF, 0x000D); // the rate's last byte at A0000h
    pokew(*m.pc, 0, 4 * 200, 0x1234);
    m.call(200, 3, 0x3000, 0);
    EXPECT_EQ(rec->calls, 2);
}

// A plug-in that cannot be loaded, is no driver or declines: one line
// naming it on standard error, and its vector stays as it was.
TEST(DriverLoad, FailuresAreReportedAndAbsent) {
    tst::Scratch dir("drvload", tst::Cwd::enter);
    struct Case {
        std::string path;
        const char* decline;
        std::string says;
    };
    const Case cases[] = {
        {"nothere.so", nullptr, "tarvo: driver nothere.so cannot be loaded: "},
        {(dir / "nodir/x.so").string(), nullptr, "tarvo: driver " + (dir / "nodir/x.so").string() + " cannot be loaded: "},
        {tstnodrv, nullptr, "tarvo: driver " + tstnodrv + " is no driver: it has no tarvo_driver"},
        {tstdrv, "1", "tarvo: driver " + tstdrv + " declined to load: told to by TSTDRV_DECLINE"},
        // Never handed to the loader: what is not a regular file.
        {"/dev/null", nullptr, "tarvo: driver /dev/null is not a regular file (a character device)"},
        {"folder.so", nullptr, "tarvo: driver folder.so is not a regular file (a folder)"},
    };
    std::filesystem::create_directory("folder.so");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        Env e("TSTDRV_DECLINE", c.decline);
        Loaded m({{c.path, 120}});
        EXPECT_EQ(m.said.rfind(c.says, 0), 0u) << m.said;
        EXPECT_NE(m.said.find("; it is taken as absent\n"), std::string::npos) << m.said;
        EXPECT_EQ(std::count(m.said.begin(), m.said.end(), '\n'), 1) << m.said;
        EXPECT_TRUE(m.unset(120));
        EXPECT_EQ(tst::tstrec(c.path), nullptr) << "left loaded";
    }
}

// The same plug-in at two vectors is one shared object: loaded and
// unloaded once, called through either vector.
TEST(DriverLoad, OnePluginAtTwoVectors) {
    tst::Scratch dir("drvtwice");
    const std::string log = (dir / "log").string();
    Env e("TSTDRV_LOG", log.c_str());
    {
        Loaded m({{tstdrv, 100}, {tstdrv, 101}});
        TstDrv* rec = tst::tstrec(tstdrv);
        ASSERT_NE(rec, nullptr);
        m.call(100, 1, pcbuf, 0);
        m.call(101, 2, pcbuf, 0);
        EXPECT_EQ(rec->calls, 2);
        EXPECT_EQ(rec->loads, 1);
    }
    EXPECT_EQ(tst::slurp(log), "load\nacquire 1\nacquire 2\nunload\n");
    EXPECT_EQ(tst::tstrec(tstdrv), nullptr);
}

// A plug-in given without a vector waits for the ini file's number.
TEST(DriverAtIni, InstalledByPcdrv) {
    Loaded m({{tstdrv, 0}});
    EXPECT_TRUE(m.unset(241));
    std::string err;
    ASSERT_TRUE(pcdrv(*m.pc, 241, err)) << err;
    EXPECT_EQ(peekb(*m.pc, m.vecseg(241), static_cast<uint16_t>(m.vecoff(241) + 3)), 0xFA);
    TstDrv* rec = tst::tstrec(tstdrv);
    ASSERT_NE(rec, nullptr);
    m.call(241, 16, pcbuf, 0);
    EXPECT_EQ(rec->calls, 1);
}

TEST(DriverAtIni, NumbersThatCannotTakeIt) {
    struct Case {
        std::vector<DrvOpt> drivers;
        int16_t intno;
        const char* why;  // empty: accepted
    };
    const Case cases[] = {
        {{{tstdrv, 0}}, 0, "which is 0 (no driver) in tarvo.ini; set it there to a vector from 34 to 255"},
        {{{tstdrv, 0}}, 51, "which is 51, the mouse driver's vector"},
        {{{tstdrv, 0}}, 20, "which is 20, outside 34..255"},
        {{{tstdrv, 0}}, 300, "which is 300, outside 34..255"},
        {{{tstdrv, 241}, {"other.so", 0}}, 241, "which is 241, where \"" TSTDRV_SO "@241\" goes"},
        {{{tstdrv, 100}, {"other.so", 0}}, 241, ""},
        {{{tstdrv, 100}}, 0, ""},  // nothing waits for the number
        {{}, 51, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.intno);
        Loaded m(c.drivers);
        std::string err;
        const bool ok = pcdrv(*m.pc, c.intno, err);
        if (*c.why == '\0') {
            EXPECT_TRUE(ok) << err;
            continue;
        }
        EXPECT_FALSE(ok);
        const std::string path = c.drivers.back().path;
        EXPECT_EQ(err.rfind("TARVO_DRIVER: \"" + path + "\" goes at user_supplied_driver_interrupt_number, ", 0), 0u)
            << err;
        EXPECT_NE(err.find(c.why), std::string::npos) << err;
    }
}

}  // namespace
}  // namespace tarvo
