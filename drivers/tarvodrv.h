/* The interface between the tarvo analyzer and a user-supplied driver.

   A driver is a shared object named by TARVO_DRIVER. The analyzer loads
   it before it starts, puts its seven entry bytes where the driver's
   interrupt vector of the emulated PC points, and reaches it through
   that software interrupt: before every call the analyzer checks that
   bytes 3 to 6 of the entry are 0xFA each, and calls tarvo_driver only
   when they are. Plain C, so that a driver may be written in C or C++.

   A driver defines tarvo_entry and tarvo_driver; tarvo_load and
   tarvo_unload are optional. */
#ifndef TARVODRV_H
#define TARVODRV_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Value of AX in the set-up call. */
#define TARVO_SETUP 0xFFFFu

/* The first seven bytes of the handler: bytes 0 to 2 are free (on a PC,
   a three-byte jump over what follows), bytes 3 to 6 carry the signature
   0xFA 0xFA 0xFA 0xFA. A driver without the whole signature is taken as
   absent and never called. Read once, after tarvo_load. */
extern const unsigned char tarvo_entry[7];

/* The software interrupt, called on the analyzer's thread.
     ax == TARVO_SETUP: the set-up call; esbx points at the sample rate, a
       signed 32-bit little-endian integer in samples per second.
     ax == n, 1 to 1024: an acquisition; the driver writes n signed 16-bit
       little-endian samples, the first at esbx, before it returns. The
       analyzer uses them as soon as the call returns.
   esbx points into the emulated PC's memory (the ES:BX of the call) and
   is valid only during the call. The value returned is ignored: there is
   no way to report an error, and a driver that has no samples delivers
   zeros. */
int tarvo_driver(uint16_t ax, unsigned char* esbx);
typedef int tarvo_driver_fn(uint16_t ax, unsigned char* esbx);

/* Optional: called once, right after the shared object is loaded and
   before anything else. A non-zero result declines the load: the driver
   is then unloaded and taken as absent, and the analyzer reports the
   NUL-terminated one-line reason left in why (size bytes). */
int tarvo_load(char* why, size_t size);
typedef int tarvo_load_fn(char* why, size_t size);

/* Optional: called once when the analyzer ends, if the load succeeded. */
void tarvo_unload(void);
typedef void tarvo_unload_fn(void);

#ifdef __cplusplus
}
#endif

/* A sample of the full signed 16-bit scale (a recording, an audio input)
   in the transform's range: shifted right by one, rounding towards minus
   infinity, and -16384 raised to -16383, so that the range is -16383 ..
   16383 in both signs. The analyzer scales its A/D board's feeds and WAVE
   files with it; a driver delivering such samples may use it too. */
#ifdef __cplusplus
constexpr int16_t tarvo_scale(int16_t s) {
    const int v = s >> 1;
    return static_cast<int16_t>(v < -16383 ? -16383 : v);
}
#else
static inline int16_t tarvo_scale(int16_t s) {
    const int v = s >> 1; /* gcc and clang shift signed values arithmetically */
    return (int16_t)(v < -16383 ? -16383 : v);
}
#endif

#endif
