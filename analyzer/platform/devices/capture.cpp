// The SDL2 capture device of the board's audio feed.
//
// The device is opened at a rate it has, and its samples are converted to
// the board's rate by a Ratecv: made (and run through silence) outside
// the callback, at the open and at each change of the board's rate, and
// swapped in under the device's lock. The callback feeds every sample the
// device delivers through the converter, so that its filter never sees a
// gap, and keeps a converted sample only while a block converts and wants
// it, taking the ring's lock for the copy only.
#include <SDL.h>

#include <algorithm>
#include <cmath>

#include <fcntl.h>
#include <unistd.h>

#include "platform/devices/capture.h"
#include "platform/devices/rate_converter.h"

namespace tarvo {

namespace {

using Clock = std::chrono::steady_clock;

// Standard error onto /dev/null while it lives: the sound libraries under
// SDL write their own complaints there when no device is found, and the
// board says what failed in one line of its own.
class Hush {
public:
    Hush() {
        const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (null < 0) return;
        saved = ::fcntl(2, F_DUPFD_CLOEXEC, 3);
        if (saved >= 0) ::dup2(null, 2);
        ::close(null);
    }
    ~Hush() {
        if (saved < 0) return;
        ::dup2(saved, 2);
        ::close(saved);
    }
    Hush(const Hush&) = delete;
    Hush& operator=(const Hush&) = delete;

private:
    int saved = -1;
};

bool sdlaud(std::string& error) {
    if (SDL_WasInit(SDL_INIT_AUDIO) != 0) return true;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) return true;
    error = std::string("SDL_InitSubSystem(SDL_INIT_AUDIO) failed: ") + SDL_GetError();
    return false;
}

// The rate SDL says the device runs at; 0 where it does not say (the
// driver cannot tell, or the device is not in its list).
int ownhz(const std::string& name) {
    SDL_AudioSpec s{};
    if (name.empty()) {
        char* def = nullptr;
        if (SDL_GetDefaultAudioInfo(&def, &s, 1) != 0) return 0;
        SDL_free(def);
        return s.freq > 0 ? s.freq : 0;
    }
    const int n = SDL_GetNumAudioDevices(1);
    for (int i = 0; i < n; ++i) {
        const char* d = SDL_GetAudioDeviceName(i, 1);
        if (d == nullptr || name != d) continue;
        if (SDL_GetAudioDeviceSpec(i, 1, &s) != 0) return 0;
        return s.freq > 0 ? s.freq : 0;
    }
    return 0;
}

class Sdlcap final : public Capdev {
public:
    Sdlcap(Ring& r) : ring(r) {}
    ~Sdlcap() override;
    bool open(const std::string& name, double hz, std::string& error);
    bool rate(double hz, std::string& error) override;
    int devhz() override { return own; }
    bool alive() override;

private:
    static void SDLCALL feed(void* self, Uint8* data, int len);
    static void put(void* self, const int16_t* s, int n);
    void keep(const int16_t* s, int n);
    void lagset(const Ratecv& c);

    Ring& ring;
    SDL_AudioDeviceID dev = 0;
    int own = 0;      // the rate the device delivers at
    int chunk = 0;    // samples of one callback
    Ratecv cv[2];     // the converter the callback uses, cv[cur], and the spare
    int cur = 0;
};

Sdlcap::~Sdlcap() {
    if (dev == 0) return;
    // After the pause returns the callback has finished and is not called
    // again, so the ring and the converters may go.
    SDL_PauseAudioDevice(dev, 1);
    rcfree(cv[0]);
    rcfree(cv[1]);
}

bool Sdlcap::open(const std::string& name, double hz, std::string& error) {
    const Hush hush;
    if (!sdlaud(error)) return false;
    SDL_AudioSpec want{}, have{};
    const int asked = ownhz(name);
    want.freq = asked > 0 ? asked : static_cast<int>(std::lround(hz));
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    want.samples = static_cast<Uint16>(rcchunk(want.freq));
    want.callback = feed;
    want.userdata = this;
    // The device's rate as it is: SDL converts the format and the channels
    // only, the rate is converted here.
    dev = SDL_OpenAudioDevice(name.empty() ? nullptr : name.c_str(), 1, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (dev == 0) {
        error = std::string("SDL_OpenAudioDevice failed: ") + SDL_GetError();
        return false;
    }
    own = have.freq;
    chunk = have.samples;
    if (own <= 0 || chunk <= 0 || chunk > rcmaxin) {
        error = "SDL_OpenAudioDevice gave " + std::to_string(own) + " samples/s in buffers of " +
                std::to_string(chunk);
        SDL_CloseAudioDevice(dev);  // never started: nothing to wait for
        dev = 0;
        return false;
    }
    if (own != static_cast<int>(std::lround(hz))) {
        if (!rcopen(cv[0], own, hz, chunk, error)) {
            SDL_CloseAudioDevice(dev);
            dev = 0;
            return false;
        }
    }
    {
        std::lock_guard<std::mutex> lock(ring.mu);
        ring.last = Clock::now();
    }
    lagset(cv[0]);
    SDL_PauseAudioDevice(dev, 0);
    return true;
}

void Sdlcap::lagset(const Ratecv& c) {
    std::lock_guard<std::mutex> lock(ring.mu);
    ring.lag = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(rclag(c)));
}

bool Sdlcap::rate(double hz, std::string& error) {
    // The spare made outside the callback, then swapped in; the one it
    // replaces freed once the callback no longer uses it.
    Ratecv& spare = cv[1 - cur];
    rcfree(spare);
    if (own != static_cast<int>(std::lround(hz)) && !rcopen(spare, own, hz, chunk, error)) return false;
    SDL_LockAudioDevice(dev);
    cur = 1 - cur;
    SDL_UnlockAudioDevice(dev);
    rcfree(cv[1 - cur]);
    lagset(cv[cur]);
    return true;
}

bool Sdlcap::alive() { return SDL_GetAudioDeviceStatus(dev) != SDL_AUDIO_STOPPED; }

void Sdlcap::keep(const int16_t* s, int n) {
    std::lock_guard<std::mutex> lock(ring.mu);
    const Clock::time_point now = Clock::now();
    ring.last = now;
    int take = 0;
    if (ring.want > 0 && now < ring.until) take = std::min(n, ring.want - ring.got);
    if (take > 0) {
        if (ring.got == 0) ring.first = ring.fed;
        std::copy(s, s + take, ring.smp + ring.got);
        ring.got += take;
        if (ring.got == ring.want) {
            ring.filled = now;
            ring.full.notify_all();
        }
    }
    ring.fed += static_cast<uint64_t>(n);
}

void Sdlcap::put(void* self, const int16_t* s, int n) { static_cast<Sdlcap*>(self)->keep(s, n); }

void SDLCALL Sdlcap::feed(void* self, Uint8* data, int len) {
    auto& c = *static_cast<Sdlcap*>(self);
    const auto* s = reinterpret_cast<const int16_t*>(data);
    const int n = len / 2;
    Ratecv& cv = c.cv[c.cur];
    if (cv.sx == nullptr) {
        c.keep(s, n);
        return;
    }
    // A converter that fails hands on nothing more; the device then
    // counts as delivering nothing, and the board says so.
    if (!rcrun(cv, s, n, put, self)) return;
    // The device delivered, even while the converter's start hands on
    // nothing yet.
    c.keep(s, 0);
}

}  // namespace

std::unique_ptr<Capdev> capopen(const std::string& name, double hz, Ring& ring, std::string& error) {
    auto c = std::make_unique<Sdlcap>(ring);
    if (!c->open(name, hz, error)) return nullptr;
    return c;
}

bool capls(Caplist& list, std::string& error) {
    list = Caplist{};
    const Hush hush;
    if (!sdlaud(error)) return false;
    const char* drv = SDL_GetCurrentAudioDriver();
    list.driver = drv != nullptr ? drv : "";
    const int n = SDL_GetNumAudioDevices(1);
    if (n < 0) {
        error = "SDL audio driver " + list.driver + " cannot list its capture devices";
        return false;
    }
    for (int i = 0; i < n; ++i) {
        const char* d = SDL_GetAudioDeviceName(i, 1);
        if (d == nullptr) {
            error = "SDL_GetAudioDeviceName(" + std::to_string(i) + ") failed: " + SDL_GetError();
            return false;
        }
        list.names.emplace_back(d);
    }
    return true;
}

std::string captxt(const Caplist& list) {
    if (list.names.empty()) return "No capture devices (SDL audio driver " + list.driver + ")\n";
    std::string t;
    for (size_t i = 0; i < list.names.size(); ++i) t += std::to_string(i) + ": " + list.names[i] + "\n";
    return t;
}

int capwho(const Caplist& list, const std::string& which) {
    const int n = static_cast<int>(list.names.size());
    for (int i = 0; i < n; ++i)
        if (list.names[static_cast<size_t>(i)] == which) return i;
    if (which.empty() || which.size() > 9 || which.find_first_not_of("0123456789") != std::string::npos) return -1;
    const int k = std::stoi(which);
    return k < n ? k : -1;
}

}  // namespace tarvo
