// The SDL2 capture device of the board's audio feed.
//
// The callback runs on SDL's audio thread. It takes the ring's lock for
// the copy only, and keeps a sample only while a block converts and
// wants it; a rate changed after the device opened is converted through
// an SDL_AudioStream made at the change, never in the callback.
#include <SDL.h>

#include <algorithm>

#include <fcntl.h>
#include <unistd.h>

#include "platform/devices/capture.h"

namespace tarvo {

namespace {

using Clock = std::chrono::steady_clock;

constexpr int cvtlen = 2048;  // samples converted at a time in the callback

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

class Sdlcap final : public Capdev {
public:
    Sdlcap(Ring& r) : ring(r) {}
    ~Sdlcap() override;
    bool open(const std::string& name, double hz, std::string& error);
    void rate(double hz) override;
    bool alive() override;

private:
    static void SDLCALL feed(void* self, Uint8* data, int len);
    void keep(const int16_t* s, int n);

    Ring& ring;
    SDL_AudioDeviceID dev = 0;
    int devhz = 0;                  // the rate the device delivers
    SDL_AudioStream* cvt = nullptr; // devhz to the board's rate; null: none needed
    int16_t out[cvtlen] = {};
};

Sdlcap::~Sdlcap() {
    if (dev == 0) return;
    // After the pause returns the callback has finished and is not called
    // again, so the ring may go. The stream stays with the device.
    SDL_PauseAudioDevice(dev, 1);
}

bool Sdlcap::open(const std::string& name, double hz, std::string& error) {
    const Hush hush;
    if (SDL_WasInit(SDL_INIT_AUDIO) == 0 && SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = std::string("SDL_InitSubSystem(SDL_INIT_AUDIO) failed: ") + SDL_GetError();
        return false;
    }
    SDL_AudioSpec want{}, have{};
    devhz = static_cast<int>(hz + 0.5);
    want.freq = devhz;
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    // A buffer of about 10 ms: the board sees a sample soon after it was
    // taken.
    int buf = 16;
    while (buf < 4096 && buf * 100 < devhz) buf *= 2;
    want.samples = static_cast<Uint16>(buf);
    want.callback = feed;
    want.userdata = this;
    // allowed_changes 0: SDL converts to exactly this format and rate.
    dev = SDL_OpenAudioDevice(name.empty() ? nullptr : name.c_str(), 1, &want, &have, 0);
    if (dev == 0) {
        error = std::string("SDL_OpenAudioDevice failed: ") + SDL_GetError();
        return false;
    }
    {
        std::lock_guard<std::mutex> lock(ring.mu);
        ring.last = Clock::now();
    }
    SDL_PauseAudioDevice(dev, 0);
    return true;
}

void Sdlcap::rate(double hz) {
    const int to = static_cast<int>(hz + 0.5);
    SDL_AudioStream* s = nullptr;
    if (to != devhz) {
        s = SDL_NewAudioStream(AUDIO_S16SYS, 1, devhz, AUDIO_S16SYS, 1, to);
        // Without a converter the samples stay at the device's rate.
        if (s == nullptr) return;
    }
    SDL_LockAudioDevice(dev);
    std::swap(s, cvt);
    SDL_UnlockAudioDevice(dev);
    if (s != nullptr) SDL_FreeAudioStream(s);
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

void SDLCALL Sdlcap::feed(void* self, Uint8* data, int len) {
    auto& c = *static_cast<Sdlcap*>(self);
    const auto* s = reinterpret_cast<const int16_t*>(data);
    const int n = len / 2;
    if (c.cvt == nullptr) {
        c.keep(s, n);
        return;
    }
    // Only while a block converts, so that a converter never holds audio
    // from before the block started.
    bool wanted;
    {
        std::lock_guard<std::mutex> lock(c.ring.mu);
        wanted = c.ring.want > c.ring.got;
        if (!wanted) c.ring.fed += static_cast<uint64_t>(n);
    }
    if (!wanted) {
        SDL_AudioStreamClear(c.cvt);
        return;
    }
    if (SDL_AudioStreamPut(c.cvt, data, len) != 0) return;
    for (;;) {
        const int got = SDL_AudioStreamGet(c.cvt, c.out, sizeof c.out);
        if (got <= 0) break;
        c.keep(c.out, got / 2);
    }
}

}  // namespace

std::unique_ptr<Capdev> capopen(const std::string& name, double hz, Ring& ring, std::string& error) {
    auto c = std::make_unique<Sdlcap>(ring);
    if (!c->open(name, hz, error)) return nullptr;
    return c;
}

}  // namespace tarvo
