// The audio input that feeds the board in TARVO_BOARD=capture: an SDL2
// capture device whose callback hands its samples to the board through a
// Ring. Private to analyzer/platform; only capture.cpp knows SDL.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace tarvo {

constexpr int ringlen = 1024;  // the most samples a block takes

// The hand-over from the audio thread to the board. Bounded to one block:
// the callback keeps samples only while a block converts and still wants
// them, and before that block's deadline; all others are dropped, so
// that audio that came while the analyzer did something else (help, the
// dialogue, the error box) is never shown late.
struct Ring {
    std::mutex mu;
    std::condition_variable full;  // notified when the block has all its samples
    int16_t smp[ringlen] = {};     // the block's samples as the device gave them
    int want = 0;                  // samples of the converting block; 0: none converts
    int got = 0;                   // of which arrived
    std::chrono::steady_clock::time_point until;       // samples after this are not the block's
    std::chrono::steady_clock::time_point last;        // when the device last delivered
    std::chrono::steady_clock::time_point filled;      // when the block's last sample came
    uint64_t fed = 0;              // samples delivered since the device opened, kept or dropped
    uint64_t first = 0;            // the number (from 0, as fed counts) of the block's first sample
    // How much longer than its own time a block may wait for its samples:
    // the rate converter's delay (and its start, after a change of rate).
    std::chrono::steady_clock::duration lag{};
};

// The open device. Destroying it pauses it, after which its callback no
// longer runs; it is never closed (closing can hang on a sound server's
// source that stopped delivering), so that nothing waits on it at exit.
class Capdev {
public:
    virtual ~Capdev() = default;
    // The board's rate changed: the device's samples are converted to hz
    // from now on (none when it equals the device's own rate). False with
    // what failed, and then they go on as before.
    virtual bool rate(double hz, std::string& error) = 0;
    // The rate the device delivers at.
    virtual int devhz() = 0;
    // False once the device has stopped (unplugged, its server gone).
    virtual bool alive() = 0;
};

// Opens the capture device `name` (empty: the default input) for mono
// signed 16-bit samples at a rate it has (its own, where SDL tells it;
// otherwise hz, or what the device gives instead) and starts it,
// delivering into ring at hz; nullptr with the reason on failure.
std::unique_ptr<Capdev> capopen(const std::string& name, double hz, Ring& ring, std::string& error);

// The capture devices SDL sees, by number, and its audio driver.
struct Caplist {
    std::vector<std::string> names;
    std::string driver;
};

// Starts SDL's audio and lists its capture devices; false with what
// failed.
bool capls(Caplist& list, std::string& error);

// The list as tarvo --list-devices prints it: a line "N: NAME" for each
// device, or one line saying there are none and naming the driver.
std::string captxt(const Caplist& list);

// The device that `which` names, by its name or else by its number; -1
// when none does.
int capwho(const Caplist& list, const std::string& which);

}  // namespace tarvo
