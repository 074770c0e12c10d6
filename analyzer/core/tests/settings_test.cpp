// Settings defaults, the point-count and label tables, and the palette.
#include "core/settings.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace tarvo {
namespace {

TEST(Settings, BuiltInDefaults) {
    AnalyzerSettings s;
    // These fields start away from their defaults, so the checks below pass only if `setdef`
    // writes them.
    s.jfun = 2;
    s.srate = 1;
    s.graticule_color = 9;
    s.jtrc = 1;
    Work w;
    // Cleared first, so that the check sees `setdef` request the recalculation itself.
    w.recalc = false;
    setdef(s, w);
    EXPECT_TRUE(w.recalc);
    EXPECT_STREQ(srclbl(s.jsrc), "DemoData");
    EXPECT_STREQ(funlbl(s.jfun), "Spectrum");
    EXPECT_EQ(npts(s.jres), 1024);
    EXPECT_STREQ(wdwlbl(s.jwdw), "Blck");
    EXPECT_STREQ(avglbl(s.javg), "off");
    EXPECT_STREQ(hldlbl(s.jhld), "off");
    EXPECT_STREQ(grtlbl(s.jgrat), "grid");
    EXPECT_EQ(s.srate, 6000);
    EXPECT_EQ(s.background_color, 56);
    EXPECT_EQ(s.waveform_a_color, 57);
    EXPECT_EQ(s.waveform_b_color, 58);
    EXPECT_EQ(s.graticule_color, 4);
    EXPECT_EQ(s.marker_color, 62);
    EXPECT_EQ(s.intno, 241);
    EXPECT_EQ(s.jdsp, 0);
    EXPECT_EQ(s.jtrc, 0);  // the classic trace
}

TEST(Settings, PointCounts) {
    const int16_t n[] = {1024, 512, 256, 128, 64};
    for (int16_t jres = 1; jres <= 5; ++jres) {
        EXPECT_EQ(npts(jres), n[jres - 1]);
        // `lgpts` must stay the base-2 logarithm of `npts`: code 3 gives 256 points and 1 << 8. A
        // new resolution has to be added to both.
        EXPECT_EQ(1 << lgpts(jres), npts(jres));
    }
}

// Every label of one setting has one width, so a new one covers the old.
TEST(Settings, LabelsShareTheirWidth) {
    struct Table {
        const char* (*label)(int16_t);
        int16_t first, last;
        size_t width;
    };
    const Table tables[] = {{srclbl, 1, 5, 8}, {funlbl, 1, 3, 8}, {wdwlbl, 1, 3, 4},
                            {avglbl, 1, 2, 3}, {hldlbl, 1, 2, 3}, {grtlbl, 0, 3, 4}};
    for (const Table& t : tables) {
        // The loop goes one code beyond each end, so an unknown code must also yield a label of
        // full width. For `avglbl` that means codes 0 to 3, for `grtlbl` -1 to 4.
        for (int16_t c = static_cast<int16_t>(t.first - 1); c <= t.last + 1; ++c)
            EXPECT_EQ(std::strlen(t.label(c)), t.width) << t.label(t.first) << " code " << c;
    }
    EXPECT_STREQ(srclbl(3), "DiskFile");
    EXPECT_STREQ(srclbl(5), "UserDrvr");
    // Short labels are padded with blanks to reach the width, in front here and behind in "dot ".
    EXPECT_STREQ(avglbl(1), " x3");
    EXPECT_STREQ(grtlbl(1), "dot ");
}

TEST(Settings, PaletteFromColours) {
    AnalyzerSettings s;
    uint8_t pal[17];
    mkpal(s, pal);
    // Entries 0, 1, 2, 4 and 8 match the default background, two waveform, graticule and marker
    // colours. The seventeenth value repeats the background.
    const uint8_t want[17] = {56, 57, 58, 1, 4, 2, 3, 4, 62, 57, 58, 59, 60, 61, 62, 63, 56};
    for (int i = 0; i < 17; ++i) EXPECT_EQ(pal[i], want[i]) << "entry " << i;

    // The graticule colour reaches entry 4 and nothing else.
    s.graticule_color = 9;
    uint8_t other[17];
    mkpal(s, other);
    // Entry 7 also holds 4 by default, but it must stay 4 when the graticule changes to 9.
    for (int i = 0; i < 17; ++i) EXPECT_EQ(other[i], i == 4 ? 9 : want[i]) << "entry " << i;
}

}  // namespace
}  // namespace tarvo
