// The window presenter with SDL's display-less video driver and software
// renderer: what it draws (read back from the window surface) and the
// input events it makes of synthetic SDL events.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <sys/stat.h>

#include "platform/presentation/presenter.h"

namespace tarvo {
namespace {

// 16 cells of 160 pixels by a quarter of the rows, pixel value = cell
// number, each value its own colour.
void cells(ScreenImage& img, int rows)
{
    img.width = 640;
    img.height = rows;
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < 640; ++x)
            img.pixels[y * 640 + x] = static_cast<uint8_t>(x / 160 + 4 * (y * 4 / rows));
    for (int v = 0; v < 16; ++v)
        img.rgb[v] = (0x0F1F2Fu * static_cast<uint32_t>(v + 1) ^ (v & 1 ? 0x800000u : 0x000080u)) & 0xFFFFFFu;
    img.cursor = false;
}

class WindowTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_RENDER_DRIVER", "software", 1);
    }

    void SetUp() override
    {
        std::string error;
        win = openwin(error);
        ASSERT_TRUE(win) << error;
        // The presenter's window: the only one titled so.
        for (Uint32 id = 1; id < 1000 && !sdlwin; ++id) {
            SDL_Window* w = SDL_GetWindowFromID(id);
            if (w && std::strcmp(SDL_GetWindowTitle(w), "tarvo") == 0)
                sdlwin = w;
        }
        ASSERT_NE(sdlwin, nullptr);
        drain();
    }

    void TearDown() override { win.reset(); }

    // Events of the opening (shown, exposed, ...) and of a resize.
    void drain()
    {
        InputEvent ev;
        while (win->poll(ev)) {
        }
    }

    void resize(int w, int h)
    {
        SDL_SetWindowSize(sdlwin, w, h);
        drain();
    }

    // The colour of window pixel (x, y) of the frame last presented.
    uint32_t at(int x, int y)
    {
        SDL_Renderer* ren = SDL_GetRenderer(sdlwin);
        uint32_t px = 0;
        const SDL_Rect r = {x, y, 1, 1};
        EXPECT_EQ(SDL_RenderReadPixels(ren, &r, SDL_PIXELFORMAT_ARGB8888, &px, 4), 0) << SDL_GetError();
        return px & 0xFFFFFFu;
    }

    static InputEvent next(Presenter& p)
    {
        InputEvent ev;
        ev.kind = InputEvent::key;
        ev.scan = 0xEE;
        EXPECT_TRUE(p.poll(ev));
        return ev;
    }

    std::unique_ptr<Presenter> win;
    SDL_Window* sdlwin = nullptr;
};

void push(const SDL_Event& e) { ASSERT_EQ(SDL_PushEvent(const_cast<SDL_Event*>(&e)), 1) << SDL_GetError(); }

void motion(int x, int y)
{
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = x;
    e.motion.y = y;
    push(e);
}

void button(Uint32 type, Uint8 which, int x, int y)
{
    SDL_Event e{};
    e.type = type;
    e.button.button = which;
    e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.button.x = x;
    e.button.y = y;
    push(e);
}

void keypress(SDL_Scancode sc, SDL_Keycode sym, uint16_t mod, const char* text)
{
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.state = SDL_PRESSED;
    e.key.keysym.scancode = sc;
    e.key.keysym.sym = sym;
    e.key.keysym.mod = mod;
    push(e);
    if (text) {
        SDL_Event t{};
        t.type = SDL_TEXTINPUT;
        std::strncpy(t.text.text, text, sizeof t.text.text - 1);
        push(t);
    }
}

TEST(WindowOpen, FailureSaysWhatFailed)
{
    const char* old = std::getenv("SDL_VIDEODRIVER");
    const std::string keep = old ? old : "";
    setenv("SDL_VIDEODRIVER", "no-such-driver", 1);
    std::string error;
    auto w = openwin(error);
    if (old)
        setenv("SDL_VIDEODRIVER", keep.c_str(), 1);
    else
        unsetenv("SDL_VIDEODRIVER");
    EXPECT_EQ(w, nullptr);
    EXPECT_NE(error.find("SDL_InitSubSystem"), std::string::npos) << error;
    EXPECT_NE(error.find("failed: "), std::string::npos) << error;
    EXPECT_GT(error.size(), std::strlen("SDL_InitSubSystem(SDL_INIT_VIDEO) failed: ")) << "SDL's reason is missing";
}

// An environment variable set (or, with nullptr, unset) while it lives.
class Env {
public:
    Env(const char* name, const char* value) : name(name)
    {
        const char* o = std::getenv(name);
        had = o != nullptr;
        if (had)
            old = o;
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~Env()
    {
        if (had)
            setenv(name, old.c_str(), 1);
        else
            unsetenv(name);
    }
    Env(const Env&) = delete;
    Env& operator=(const Env&) = delete;

private:
    const char* name;
    std::string old;
    bool had = false;
};

// With no X or Wayland display, SDL of itself would fall back to a
// driver that shows nothing: refused, with a message that says so and
// names the headless mode. Asked for by name, such a driver is taken.
TEST(WindowOpen, NoDisplayUnlessADisplaylessDriverIsAsked)
{
    const std::string rt = ::testing::TempDir() + "window_runtime";
    mkdir(rt.c_str(), 0700);
    Env display("DISPLAY", nullptr), wayland("WAYLAND_DISPLAY", nullptr), runtime("XDG_RUNTIME_DIR", rt.c_str());
    const struct {
        const char* driver;  // SDL_VIDEODRIVER; nullptr: unset
        bool opens;
    } cases[] = {{nullptr, false}, {"", false}, {"dummy", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.driver ? c.driver : "(unset)");
        Env driver("SDL_VIDEODRIVER", c.driver);
        std::string error;
        auto w = openwin(error);
        EXPECT_EQ(w != nullptr, c.opens) << error;
        if (c.opens)
            continue;
        EXPECT_NE(error.find("no display could be opened"), std::string::npos) << error;
        EXPECT_NE(error.find("TARVO_VIDEO=none runs without one"), std::string::npos) << error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    }
}

// Both image heights fill the 4:3 window: the centre of each cell of the
// image lies at the centre of the matching sixteenth of the window.
TEST_F(WindowTest, BothHeightsFillTheWindowAtFourByThree)
{
    const struct {
        int winw, winh;
        int x0, y0, w, h;  // the picture's rectangle in the window
    } sizes[] = {
        {640, 480, 0, 0, 640, 480},
        {800, 480, 80, 0, 640, 480},    // bars left and right
        {640, 600, 0, 60, 640, 480},    // bars above and below
        {1000, 750, 0, 0, 1000, 750},   // larger than the screen
        {400, 300, 0, 0, 400, 300},     // smaller than the screen
    };
    auto img = std::make_unique<ScreenImage>();
    for (const auto& s : sizes)
        for (int rows : {350, 200}) {
            SCOPED_TRACE(std::to_string(s.winw) + " x " + std::to_string(s.winh) + ", " + std::to_string(rows) + " rows");
            resize(s.winw, s.winh);
            cells(*img, rows);
            win->present(*img);
            for (int v = 0; v < 16; ++v) {
                const int cx = s.x0 + (v % 4 * 2 + 1) * s.w / 8;
                const int cy = s.y0 + (v / 4 * 2 + 1) * s.h / 8;
                EXPECT_EQ(at(cx, cy), img->rgb[v]) << "cell " << v;
            }
            if (s.x0 > 0) {
                EXPECT_EQ(at(s.x0 / 2, s.winh / 2), 0u) << "left bar";
                EXPECT_EQ(at(s.winw - 1 - s.x0 / 2, s.winh / 2), 0u) << "right bar";
            }
            if (s.y0 > 0) {
                EXPECT_EQ(at(s.winw / 2, s.y0 / 2), 0u) << "top bar";
                EXPECT_EQ(at(s.winw / 2, s.winh - 1 - s.y0 / 2), 0u) << "bottom bar";
            }
        }
}

// Sharp scaling at non-integer ratios: a one-row white line on black
// blurs into at most one window row at each of its edges, and its
// brightness summed down a window column equals its height in window
// rows to within half a row (nearest-neighbour would give lines of
// unequal heights, linear magnification would smear them over several
// rows).
TEST_F(WindowTest, ThinLinesStaySharp)
{
    auto img = std::make_unique<ScreenImage>();
    img->height = 350;
    img->rgb[0] = 0x000000;
    img->rgb[1] = 0xFFFFFF;
    for (int y = 100; y < 350; y += 25)
        std::memset(img->pixels + y * 640, 1, 640);
    for (int size : {480, 720, 1000}) {
        resize(size * 4 / 3, size);
        win->present(*img);
        const double rowh = size / 350.0;  // window rows per screen row
        for (int y = 100; y < 350; y += 25) {
            SCOPED_TRACE(std::to_string(size) + " rows, line " + std::to_string(y));
            const int top = static_cast<int>(y * rowh) - 2;
            const int bottom = static_cast<int>((y + 1) * rowh) + 2;
            int blurred = 0;
            double mass = 0;
            for (int wy = top; wy <= bottom; ++wy) {
                const uint32_t c = at(size / 2, wy);
                const uint32_t b = c & 0xFF;
                EXPECT_EQ(c, b * 0x010101u) << "a grey at window row " << wy;
                blurred += b != 0 && b != 0xFF;
                mass += b / 255.0;
            }
            EXPECT_LE(blurred, 2);
            EXPECT_NEAR(mass, rowh, 0.5);
            EXPECT_EQ(at(size / 2, top), 0u);
            EXPECT_EQ(at(size / 2, bottom), 0u);
        }
    }
}

// The cursor is drawn over the picture at the cursor position, tip at the
// hot spot, and only while its flag is set; the image itself is unchanged.
TEST_F(WindowTest, CursorIsAnOverlay)
{
    auto img = std::make_unique<ScreenImage>();
    for (int size : {480, 750})
        for (int rows : {350, 200}) {
            SCOPED_TRACE(std::to_string(size) + " window rows, " + std::to_string(rows) + " screen rows");
            resize(size * 4 / 3, size);
            cells(*img, rows);
            const ScreenImage before = *img;
            img->cursor = true;
            img->cursorx = 200;
            img->cursory = rows / 2;
            win->present(*img);
            // The window point at the centre of screen pixel (x, y).
            auto wx = [&](double x) { return static_cast<int>((x + 0.5) * size * 4 / 3 / 640); };
            auto wy = [&](double y) { return static_cast<int>((y + 0.5) * size / rows); };
            const uint32_t under = img->rgb[img->pixels[img->cursory * 640 + img->cursorx]];
            const double row5 = img->cursory + 5 * rows / 350.0;  // row 5 of the arrow
            EXPECT_EQ(at(wx(201), wy(row5)), 0xFFFFFFu) << "inside the arrow";
            EXPECT_EQ(at(wx(199), wy(img->cursory + 3)), under) << "left of the tip";
            EXPECT_EQ(at(wx(215), wy(img->cursory + 2)), under) << "right of the arrow";
            EXPECT_EQ(std::memcmp(img->pixels, before.pixels, sizeof img->pixels), 0);

            img->cursor = false;
            win->present(*img);
            EXPECT_EQ(at(wx(201), wy(row5)), under) << "cursor off";
        }
}

// A frame redoes only what changed since the last one: the picture must
// still show every change, whether of some rows, of the palette alone,
// of the cursor alone, or of nothing at all.
TEST_F(WindowTest, EachFrameShowsWhatChanged)
{
    auto img = std::make_unique<ScreenImage>();
    for (int rows : {350, 200}) {
        SCOPED_TRACE(std::to_string(rows) + " rows");
        resize(640, 480);
        cells(*img, rows);
        win->present(*img);
        auto wy = [&](double y) { return static_cast<int>((y + 0.5) * 480 / rows); };

        // One row changes: it shows, its neighbours keep their colours.
        const int y = rows / 8;
        std::memset(img->pixels + y * 640, 15, 640);
        win->present(*img);
        EXPECT_EQ(at(100, wy(y)), img->rgb[15]);
        EXPECT_EQ(at(100, wy(y - 2)), img->rgb[0]);
        EXPECT_EQ(at(100, wy(y + 2)), img->rgb[0]);

        // The same image again: the picture stays.
        win->present(*img);
        EXPECT_EQ(at(100, wy(y)), img->rgb[15]);
        EXPECT_EQ(at(500, wy(rows - 3)), img->rgb[15]);

        // Only the palette changes: every pixel of the value shows it.
        img->rgb[15] = 0x123456;
        win->present(*img);
        EXPECT_EQ(at(100, wy(y)), 0x123456u);
        EXPECT_EQ(at(500, wy(rows - 3)), 0x123456u);
        EXPECT_EQ(at(100, wy(y + 2)), img->rgb[0]);

        // Only the cursor moves: its old place shows the picture again.
        img->cursor = true;
        img->cursorx = 200;
        img->cursory = rows / 2;
        win->present(*img);
        const double row5 = rows / 2 + 5 * rows / 350.0;  // row 5 of the arrow
        const uint32_t under = img->rgb[img->pixels[(rows / 2) * 640 + 201]];
        EXPECT_EQ(at(202, wy(row5)), 0xFFFFFFu);
        img->cursorx = 400;
        img->cursory = rows / 5;
        win->present(*img);
        EXPECT_EQ(at(202, wy(row5)), under) << "the old place";
        const uint32_t under2 = img->rgb[img->pixels[(rows / 5) * 640 + 401]];
        EXPECT_EQ(at(402, wy(rows / 5 + 5 * rows / 350.0)), 0xFFFFFFu) << "the new place";
        EXPECT_EQ(at(398, wy(rows / 5 + 3)), under2) << "left of the new tip";
        img->cursor = false;
    }
}

// A frame redoes only the columns that changed in each row, and sends
// the display only rectangles around them: after every change the whole
// window (picture and bars) is what a frame drawn afresh shows. The
// changes are few pixels wide, at the screen's edges and between, in
// single and adjacent rows, and the cursor moves partly over its old place.
// Once with images made by hand (no draw numbers), once numbered as a
// renderer numbers them: new numbers for the rows changed, the old ones
// for the rest.
TEST_F(WindowTest, SmallChangesShowAsAFreshFrameWould)
{
    struct Change {
        struct {
            int x, y, w, h;   // screen rectangle set to value v; w == 0: none
        } r[2];
        uint8_t v;
        bool cursor;          // the cursor at (cx, cy) after the change
        int cx, cy;
    };
    const Change changes[] = {
        {{{0, 0, 1, 1}, {}}, 15, false, 0, 0},                  // top left pixel
        {{{639, 10, 1, 1}, {}}, 14, false, 0, 0},               // right edge
        {{{300, 20, 3, 1}, {}}, 13, false, 0, 0},               // a few pixels mid row
        {{{100, 30, 1, 4}, {}}, 12, false, 0, 0},               // one column over adjacent rows
        {{{50, 40, 2, 2}, {600, 41, 2, 2}}, 11, false, 0, 0},   // the same rows far apart
        {{{130, 45, 3, 1}, {121, 46, 3, 1}}, 10, false, 0, 0},  // a row's change left of the last's
        {{{121, 47, 3, 1}, {130, 48, 3, 1}}, 10, false, 0, 0},  // right of it
        {{}, 0, true, 200, 60},                                 // the cursor appears
        {{}, 0, true, 205, 64},                                 // moves over its old place
        {{{207, 66, 2, 1}, {}}, 9, true, 205, 64},              // a change under the cursor
        {{}, 0, false, 0, 0},                                   // the cursor goes
        {{{319, 150, 2, 40}, {}}, 8, false, 0, 0},              // a tall thin strip
        {{{0, 199, 640, 1}, {}}, 7, false, 0, 0},               // a whole row, the last of mode 6
    };
    const struct {
        int winw, winh, rows;
    } sizes[] = {{640, 480, 350}, {640, 480, 200}, {800, 480, 350}, {640, 600, 200}, {400, 300, 350}, {1000, 750, 200}};
    auto img = std::make_unique<ScreenImage>();
    std::vector<uint32_t> shown(1000 * 750), fresh(1000 * 750);
    // Every window pixel of the frame last presented.
    auto readall = [&](int w, int h, std::vector<uint32_t>& px) {
        const SDL_Rect r = {0, 0, w, h};
        ASSERT_EQ(SDL_RenderReadPixels(SDL_GetRenderer(sdlwin), &r, SDL_PIXELFORMAT_ARGB8888, px.data(), w * 4), 0)
            << SDL_GetError();
    };
    uint64_t serial = 0;  // draw numbers, as nextdraw hands them out
    for (const bool numbered : {false, true})
    for (const auto& s : sizes) {
        resize(s.winw, s.winh);
        cells(*img, s.rows);
        for (uint64_t& d : img->drawn) d = numbered ? ++serial : 0;
        win->present(*img);
        for (const Change& c : changes) {
            SCOPED_TRACE(std::string(numbered ? "numbered, " : "") + std::to_string(s.winw) + " x " +
                         std::to_string(s.winh) + ", " + std::to_string(s.rows) + " rows, change " +
                         std::to_string(&c - changes));
            const uint64_t draw = numbered ? ++serial : 0;
            for (const auto& r : c.r)
                for (int y = r.y; y < r.y + r.h; ++y) {
                    std::memset(img->pixels + y * 640 + r.x, c.v, static_cast<size_t>(r.w));
                    img->drawn[y] = draw;
                }
            img->cursor = c.cursor;
            img->cursorx = c.cx;
            img->cursory = c.cy;
            win->present(*img);
            readall(s.winw, s.winh, shown);
            // A palette change redraws everything; changed back, it
            // gives the fresh frame of the same image.
            img->rgb[0] ^= 1;
            win->present(*img);
            img->rgb[0] ^= 1;
            win->present(*img);
            readall(s.winw, s.winh, fresh);
            const size_t n = static_cast<size_t>(s.winw * s.winh);
            size_t bad = 0;
            while (bad < n && shown[bad] == fresh[bad])
                ++bad;
            EXPECT_EQ(bad, n) << "first difference at window " << bad % s.winw << ", " << bad / s.winw;
        }
    }
}

// Mouse positions in window coordinates become pixels of the current
// screen; positions in the bars go to the nearest edge of the screen.
TEST_F(WindowTest, MousePositionsInScreenPixels)
{
    const struct {
        int winw, winh, rows;
        int wx, wy;      // window point
        int x, y;        // screen pixel
    } cases[] = {
        {640, 480, 350, 0, 0, 0, 0},
        {640, 480, 350, 639, 479, 639, 349},
        {640, 480, 350, 320, 240, 320, 175},
        {640, 480, 200, 320, 240, 320, 100},
        {640, 480, 200, 639, 479, 639, 199},
        {640, 480, 350, 700, 500, 639, 349},    // outside the window while dragging
        {640, 480, 350, -5, -9, 0, 0},
        {800, 480, 350, 10, 240, 0, 175},       // left bar
        {800, 480, 350, 80, 240, 0, 175},
        {800, 480, 350, 719, 240, 639, 175},
        {800, 480, 350, 790, 240, 639, 175},    // right bar
        {640, 600, 200, 320, 30, 320, 0},       // top bar
        {640, 600, 200, 320, 60 + 240, 320, 100},
        {640, 600, 200, 320, 590, 320, 199},    // bottom bar
        {1280, 960, 350, 641, 961, 320, 349},
    };
    auto img = std::make_unique<ScreenImage>();
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.winw) + " x " + std::to_string(c.winh) + " at " + std::to_string(c.wx) + ", " +
                     std::to_string(c.wy) + ", " + std::to_string(c.rows) + " rows");
        resize(c.winw, c.winh);
        cells(*img, c.rows);
        win->present(*img);
        motion(c.wx, c.wy);
        button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, c.wx, c.wy);
        button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, c.wx, c.wy);
        const InputEvent m = next(*win), d = next(*win), u = next(*win);
        EXPECT_EQ(m.kind, InputEvent::motion);
        EXPECT_EQ(d.kind, InputEvent::down);
        EXPECT_EQ(d.button, 1);
        EXPECT_EQ(u.kind, InputEvent::up);
        EXPECT_EQ(u.button, 0);
        for (const InputEvent& ev : {m, d, u}) {
            EXPECT_EQ(ev.x, c.x);
            EXPECT_EQ(ev.y, c.y);
        }
        InputEvent ev;
        EXPECT_FALSE(win->poll(ev));
    }
}

TEST_F(WindowTest, OtherButtonsGiveNothing)
{
    button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_MIDDLE, 10, 10);
    button(SDL_MOUSEBUTTONUP, SDL_BUTTON_X1, 10, 10);
    InputEvent ev;
    EXPECT_FALSE(win->poll(ev));
}

TEST_F(WindowTest, KeysAndTextBecomePcKeys)
{
    keypress(SDL_SCANCODE_S, SDLK_s, KMOD_NONE, "s");
    keypress(SDL_SCANCODE_S, SDLK_s, KMOD_LALT, "s");
    keypress(SDL_SCANCODE_KP_MULTIPLY, SDLK_KP_MULTIPLY, KMOD_NONE, "*");
    keypress(SDL_SCANCODE_LSHIFT, SDLK_LSHIFT, KMOD_LSHIFT, nullptr);
    keypress(SDL_SCANCODE_F10, SDLK_F10, KMOD_NONE, nullptr);
    keypress(SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_NONE, nullptr);
    const struct {
        uint8_t scan, chr;
    } expected[] = {{0x1F, 's'}, {0x1F, 0}, {0x37, '*'}, {0x44, 0}, {0x1C, 0x0D}};
    for (const auto& k : expected) {
        const InputEvent ev = next(*win);
        EXPECT_EQ(ev.kind, InputEvent::key);
        EXPECT_EQ(ev.scan, k.scan);
        EXPECT_EQ(ev.chr, k.chr);
    }
    InputEvent ev;
    EXPECT_FALSE(win->poll(ev));
}

// Closing the window, and SDL's quit (which also comes from Ctrl+C on
// the terminal), each give a quit event.
TEST_F(WindowTest, ClosingTheWindowQuits)
{
    SDL_Event close{};
    close.type = SDL_WINDOWEVENT;
    close.window.event = SDL_WINDOWEVENT_CLOSE;
    close.window.windowID = SDL_GetWindowID(sdlwin);
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    for (const SDL_Event& e : {close, quit}) {
        SCOPED_TRACE(e.type == SDL_QUIT ? "quit" : "window closed");
        // A fresh window each time: SDL passes on one quit per session.
        win.reset();
        std::string error;
        win = openwin(error);
        ASSERT_TRUE(win) << error;
        drain();
        push(e);
        EXPECT_EQ(next(*win).kind, InputEvent::quit);
    }
}

// A presenter can be closed and opened again in one process (the machine
// is made afresh in tests and after the source dialogue's restart).
TEST_F(WindowTest, OpensAgainAfterClosing)
{
    win.reset();
    std::string error;
    win = openwin(error);
    ASSERT_TRUE(win) << error;
    auto img = std::make_unique<ScreenImage>();
    cells(*img, 350);
    win->present(*img);
}

}  // namespace
}  // namespace tarvo
