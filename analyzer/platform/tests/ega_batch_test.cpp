// Batches of frame-buffer read-modify-writes (egarmw, rmwb) against the
// same accesses one byte at a time through egabus, peekb and pokeb, on
// random register states and positions: the whole EGA (registers,
// latches, planes, write stamps) and memory must come out the same after
// every batch. Then egarender, which redraws only the rows written since,
// against a fresh render after such writes.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "platform/video/cga.h"
#include "platform/video/ega.h"
#include "platform/video/font.h"
#include "platform/machine/bus/machine.h"
#include "platform/presentation/presenter.h"
#include "testing/headless.h"

namespace tarvo {
namespace {

// Register values: half the time all in the state of trace drawing (the
// direct path), else each one in it or not by chance, so that batches
// also take egabus, some of them one register away from the direct path.
struct Regrand {
    std::mt19937 rng{20240611};
    bool usual = false;
    uint8_t byte() { return static_cast<uint8_t>(rng()); }
    bool half() { return rng() & 1; }
    uint8_t pick(uint8_t common, uint8_t any) { return usual || half() ? common : any; }

    void regs(Ega& e) {
        usual = half();
        auto gc = [&e](uint8_t reg, uint8_t v) {
            egaout(e, egagcidx, reg);
            egaout(e, egagcdat, v);
        };
        // Write modes 0-2 (3 as well: it is not one, and egabus takes it
        // for mode 0), read mode 0 or 1, other bits at random.
        gc(gcmode, pick(static_cast<uint8_t>(byte() & 0xF4), byte()));
        // Function and rotate count; the bits above them do nothing.
        gc(gcfunc, pick(static_cast<uint8_t>(byte() & 0xE0), byte()));
        gc(gcenable, pick(0, byte()));
        gc(gcsetreset, byte());
        gc(gcbitmask, pick(0xFF, byte()));
        gc(gccompare, byte());
        gc(gcdontcare, byte());
        gc(gcreadmap, byte());
        egaout(e, egaseqidx, seqmapmask);
        egaout(e, egaseqdat, pick(static_cast<uint8_t>(1 << (rng() % 4)), byte()));
    }
};

bool direct(const Ega& e) {
    return (e.gc[gcmode] & 0x0B) == 0 && (e.gc[gcfunc] & 0x1F) == 0 &&
           (e.gc[gcenable] & e.seq[seqmapmask] & 0x0F) == 0 && e.gc[gcbitmask] == 0xFF;
}

// A batch of up to 40 accesses within `span` bytes from base (a small
// span makes runs and repeats of one offset), clearing, setting or
// inverting bits, or any keep and flip.
struct Batch {
    uint16_t off[40] = {};
    uint8_t keep[40] = {}, flip[40] = {};
    int n = 0;
    Rmws rmws() const { return Rmws{off, keep, flip, n}; }

    void make(std::mt19937& rng, uint16_t base, int span) {
        n = 1 + static_cast<int>(rng() % 40);
        for (int i = 0; i < n; ++i) {
            off[i] = static_cast<uint16_t>(base + rng() % span);
            if (i > 0 && rng() % 3 == 0) off[i] = off[i - 1];
            const auto b = static_cast<uint8_t>(rng());
            switch (rng() % 4) {
            case 0: keep[i] = static_cast<uint8_t>(~b), flip[i] = 0; break;
            case 1: keep[i] = static_cast<uint8_t>(~b), flip[i] = b; break;
            case 2: keep[i] = 0xFF, flip[i] = b; break;
            default: keep[i] = static_cast<uint8_t>(rng()), flip[i] = static_cast<uint8_t>(rng()); break;
            }
        }
    }
    uint8_t value(int i, uint8_t read) const { return static_cast<uint8_t>((read & keep[i]) ^ flip[i]); }
};

TEST(Egarmw, MatchesEgabusAccessByAccess) {
    auto fast = std::make_unique<Ega>();
    auto ref = std::make_unique<Ega>();
    Regrand r;
    for (auto& pl : fast->plane)
        for (auto& b : pl) b = r.byte();
    std::memcpy(ref.get(), fast.get(), sizeof(Ega));
    Batch bt;
    int directs = 0;
    const int trials = 3000;
    for (int t = 0; t < trials; ++t) {
        r.regs(*fast);
        std::memcpy(ref->gc, fast->gc, sizeof ref->gc);
        std::memcpy(ref->seq, fast->seq, sizeof ref->seq);
        ref->gci = fast->gci;
        ref->seqi = fast->seqi;
        directs += direct(*fast);
        // Offsets anywhere, up to the top of the window.
        const int span = t % 2 ? 4 : 4096;
        const auto base = static_cast<uint16_t>(r.rng() % (65536 - span + 1));
        bt.make(r.rng, base, span);
        egarmw(*fast, bt.rmws());
        for (int i = 0; i < bt.n; ++i)
            egabus(*ref, bt.off[i], EgaOp::write, bt.value(i, egabus(*ref, bt.off[i], EgaOp::read, 0)));
        ASSERT_EQ(std::memcmp(fast.get(), ref.get(), sizeof(Ega)), 0)
            << "trial " << t << ", mode " << int{fast->gc[gcmode]} << ", func " << int{fast->gc[gcfunc]}
            << ", map mask " << int{fast->seq[seqmapmask]} << ", read map " << int{fast->gc[gcreadmap]};
    }
    EXPECT_GT(directs, trials / 8) << "too few batches took the direct path";
    EXPECT_LT(directs, trials - trials / 8) << "too few batches took egabus";
}

TEST(Egarmw, EmptyBatchTouchesNothing) {
    auto e = std::make_unique<Ega>();
    e->latch[2] = 0x5A;
    e->plane[1][0] = 0x33;
    auto before = std::make_unique<Ega>(*e);
    egarmw(*e, Rmws{});
    EXPECT_EQ(std::memcmp(e.get(), before.get(), sizeof(Ega)), 0);
}

// An image kept from frame to frame, redrawn where the writes went, shows
// what a fresh render shows: after batches and single writes anywhere in
// the planes (Map Mask 0 included), after another renderer drew into the
// image, and after an image of another EGA. Every row whose pixels changed
// has a new draw number.
TEST(EgaRender, RedrawnRowsMakeWhatAFreshRenderMakes) {
    auto e = std::make_unique<Ega>();
    auto other = std::make_unique<Ega>();
    auto img = std::make_unique<ScreenImage>();
    Regrand r;
    for (auto& pl : e->plane)
        for (auto& b : pl) b = r.byte();
    other->plane[3][5] = 0xFF;
    std::vector<uint8_t> cga(cgasize, 0x55), text(textsize, 0x1F);
    Font font;
    egarender(*e, *img);
    auto before = std::make_unique<ScreenImage>();
    Batch bt;
    for (int t = 0; t < 600; ++t) {
        *before = *img;
        r.regs(*e);
        const int span = t % 2 ? 4 : 4096;
        bt.make(r.rng, static_cast<uint16_t>(r.rng() % (65536 - span + 1)), span);
        egarmw(*e, bt.rmws());
        egabus(*e, static_cast<uint16_t>(r.rng()), EgaOp::write, r.byte());
        if (t % 100 == 30) cgarender(cga.data(), *img);
        if (t % 100 == 50) txtrender(text.data(), false, font, TextCursor{}, *img);
        if (t % 100 == 70) egarender(*other, *img);
        egarender(*e, *img);
        auto fresh = std::make_unique<ScreenImage>();
        egarender(*e, *fresh);
        ASSERT_EQ(std::memcmp(img->pixels, fresh->pixels, sizeof fresh->pixels), 0) << "trial " << t;
        ASSERT_EQ(std::memcmp(img->rgb, fresh->rgb, sizeof fresh->rgb), 0) << "trial " << t;
        for (int y = 0; y < 350; ++y) {
            if (std::memcmp(img->pixels + 640 * y, before->pixels + 640 * y, 640) != 0) {
                ASSERT_NE(img->drawn[y], before->drawn[y]) << "trial " << t << ", row " << y;
            }
        }
    }
    // Rows nothing wrote are left as they were.
    const uint8_t was = img->pixels[640 * 200];
    img->pixels[640 * 200] ^= 0x0F;
    egarender(*e, *img);
    EXPECT_EQ(img->pixels[640 * 200], was ^ 0x0F);
}

// rmwb on a whole machine: the EGA window, other segments of an EGA
// machine, and a CGA-only machine's mode 6 memory, each against peekb and
// pokeb one byte at a time.
TEST(Rmwb, MatchesPeekAndPokeByteByByte) {
    struct Case {
        const char* what;
        bool ega;
        uint16_t mode, seg;
    };
    const Case cases[] = {
        {"EGA mode 10h, A000h", true, 0x10, 0xA000},
        {"EGA mode 10h, B800h", true, 0x10, 0xB800},
        {"EGA machine, segment across its window's end", true, 0x10, 0xAFF0},
        {"CGA mode 6, B800h", false, 0x06, 0xB800},
        {"CGA machine, A000h (no memory there)", false, 0x06, 0xA000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PcConfig cfg = tst::quiet();
        cfg.ega = c.ega;
        std::string err;
        tst::PcPtr fast = tst::hlopen(cfg, err), ref = tst::hlopen(cfg, err);
        ASSERT_TRUE(fast && ref) << err;
        for (Pc* pc : {fast.get(), ref.get()}) {
            Regs rg;
            rg.ax = c.mode;
            int86(*pc, 0x10, rg);
        }
        std::mt19937 rng(7);
        Batch bt;
        for (int t = 0; t < 200; ++t) {
            // The trace planes as the frame selects them: live, then held.
            const uint16_t sel = t % 2 ? 0x0102 : 0x0001;
            for (Pc* pc : {fast.get(), ref.get()}) {
                outb(*pc, egagcidx, gcreadmap);
                outb(*pc, egagcdat, hib(sel));
                outb(*pc, egaseqidx, seqmapmask);
                outb(*pc, egaseqdat, lob(sel));
            }
            bt.make(rng, static_cast<uint16_t>(rng() % 28000), t % 3 ? 8 : 400);
            rmwb(*fast, c.seg, bt.rmws());
            for (int i = 0; i < bt.n; ++i)
                pokeb(*ref, c.seg, bt.off[i], bt.value(i, peekb(*ref, c.seg, bt.off[i])));
            ASSERT_EQ(std::memcmp(&fast->ega, &ref->ega, sizeof(Ega)), 0) << "trial " << t;
            ASSERT_EQ(std::memcmp(fast->mem, ref->mem, memsize), 0) << "trial " << t;
        }
    }
}

}  // namespace
}  // namespace tarvo
