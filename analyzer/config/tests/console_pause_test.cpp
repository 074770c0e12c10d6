// The console pause in a window: its prompt, a command's output on the
// window's text screen, and the prompt again until Enter.
#include "config/report/console_pause.h"

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <string>

#include "platform/machine/bus/machine.h"
#include "platform/presentation/presenter.h"
#include "testing/headless.h"

namespace tarvo {
namespace {

// A window whose keyboard types the given text, one key a drain of its
// events (so that the keyboard buffer never overflows), then closes.
struct Typist : Presenter {
    std::deque<InputEvent> events;
    bool gave = false;
    void present(const ScreenImage&) override {}
    bool poll(InputEvent& ev) override {
        gave = !gave && !events.empty();
        if (!gave) return false;
        ev = events.front();
        events.pop_front();
        return true;
    }
};

// Row `row` of the 80 x 25 text screen, trailing blanks dropped.
std::string textrow(Pc& pc, int row) {
    std::string s;
    for (int c = 0; c < 80; ++c) s += static_cast<char>(peekb(pc, 0xB800, static_cast<uint16_t>((row * 80 + c) * 2)));
    return s.substr(0, s.find_last_not_of(" \0", std::string::npos, 2) + 1);
}

TEST(WindowPause, PromptCommandOutputOnTheScreenAndEnter) {
    const std::string prompt = "(Enter to continue, or a command) ";
    struct Case {
        const char* name;
        const char* typed;  // \r for Enter; the window closes after it
        std::vector<std::string> rows;
    };
    const std::vector<Case> cases = {
        {"Enter", "\r", {"?a message", prompt.substr(0, prompt.size() - 1), ""}},
        {"a command, then Enter", "echo hi; echo err >&2\r\r",
         {"?a message", prompt + "echo hi; echo err >&2", "hi", "err", prompt.substr(0, prompt.size() - 1), ""}},
        {"the window closed at the prompt", "", {"?a message", prompt.substr(0, prompt.size() - 1), ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string err;
        tst::PcPtr pc = tst::hlopen(tst::quiet(), err);
        ASSERT_NE(pc, nullptr) << err;
        auto w = std::make_unique<Typist>();
        for (const char* p = c.typed; *p != '\0'; ++p) {
            InputEvent ev;
            ev.kind = InputEvent::key;
            ev.scan = *p == '\r' ? 0x1C : 0x10;
            ev.chr = static_cast<uint8_t>(*p);
            w->events.push_back(ev);
        }
        InputEvent quit;
        quit.kind = InputEvent::quit;
        w->events.push_back(quit);
        pc->win = std::move(w);
        ::testing::internal::CaptureStdout();
        conpau(*pc, "?a message");
        EXPECT_EQ(::testing::internal::GetCapturedStdout(), "") << "nothing on the terminal";
        for (size_t r = 0; r < c.rows.size(); ++r) EXPECT_EQ(textrow(*pc, static_cast<int>(r)), c.rows[r]) << "row " << r;
        pc->win.reset();
    }
}

}  // namespace
}  // namespace tarvo
