// The window host's scaler gives, pixel for pixel, what blending every window pixel from its
// four source pixels gives, for whole frames and for a changed rectangle scaled alone, over
// the layouts that matter: up and down, letterboxed and pillarboxed, each scaling kind.
#include "hosts/shared.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

using namespace pc;
using namespace hosts;

uint32_t Blend(uint32_t a, uint32_t b, int w) {
    if (w == 0 || a == b) return a;
    uint32_t rb = ((a & 0xFF00FF) * static_cast<uint32_t>(256 - w) + (b & 0xFF00FF) * static_cast<uint32_t>(w)) >> 8;
    uint32_t g = ((a & 0x00FF00) * static_cast<uint32_t>(256 - w) + (b & 0x00FF00) * static_cast<uint32_t>(w)) >> 8;
    return (rb & 0xFF00FF) | (g & 0x00FF00);
}

// Every window pixel of the picture worked out on its own from its row and column taps.
std::vector<uint32_t> Reference(const Scaler& scaler, const Frame& frame, int width, int height) {
    std::vector<uint32_t> out(static_cast<size_t>(width * height), 0xDEAD00);
    const PictureRect& p = scaler.Picture;
    for (int y = 0; y < p.H; ++y) {
        const ScaleTap& r = scaler.Rows[static_cast<size_t>(y)];
        const uint8_t* ra = &frame.Pixels[static_cast<size_t>(r.A * frame.Width)];
        const uint8_t* rb = &frame.Pixels[static_cast<size_t>(r.B * frame.Width)];
        for (int x = 0; x < p.W; ++x) {
            const ScaleTap& c = scaler.Columns[static_cast<size_t>(x)];
            uint32_t top = Blend(frame.Colours[ra[c.A]], frame.Colours[ra[c.B]], c.Weight);
            uint32_t bottom = r.Weight == 0 ? top : Blend(frame.Colours[rb[c.A]], frame.Colours[rb[c.B]], c.Weight);
            out[static_cast<size_t>((p.Y + y) * width + p.X + x)] = Blend(top, bottom, r.Weight);
        }
    }
    return out;
}

// Rows of runs and edges, as the screens have, and every third row with noise, as pictures
// have: the scaler takes either kind of row its own way.
void Paint(Frame& frame, std::mt19937& random, int x1, int y1, int x2, int y2) {
    for (int y = y1; y <= y2; ++y)
        for (int x = x1; x <= x2; ++x)
            frame.Pixels[static_cast<size_t>(y * frame.Width + x)] = y % 3 == 0 && random() % 2 == 0
                                                                         ? static_cast<uint8_t>(random())
                                                                         : static_cast<uint8_t>((x / 7 + y / 5) % 256);
}

struct Layout {
    int SourceWidth, SourceHeight, Width, Height;
    ScaleKind Kind;
};

TEST(Scaler, SameAsBlendingEachPixelFromItsFourSources) {
    const Layout layouts[] = {
        {640, 350, 1024, 768, ScaleKind::Sharp},   // the first window
        {640, 350, 1366, 768, ScaleKind::Sharp},   // bars left and right
        {320, 200, 1280, 1024, ScaleKind::Sharp},  // bars above and below
        {640, 200, 800, 600, ScaleKind::Linear},   {640, 350, 1000, 700, ScaleKind::Nearest},
        {640, 350, 320, 240, ScaleKind::Sharp},  // smaller than the picture
        {640, 350, 1280, 1024, ScaleKind::Square},
    };
    std::mt19937 random(30);
    for (const Layout& l : layouts) {
        SCOPED_TRACE(std::to_string(l.SourceWidth) + "x" + std::to_string(l.SourceHeight) + " in " +
                     std::to_string(l.Width) + "x" + std::to_string(l.Height) + " kind " +
                     std::to_string(static_cast<int>(l.Kind)));
        Frame frame;
        frame.Width = l.SourceWidth;
        frame.Height = l.SourceHeight;
        frame.Pixels.assign(static_cast<size_t>(l.SourceWidth * l.SourceHeight), 0);
        for (uint32_t& c : frame.Colours) c = random() & 0xFFFFFF;
        Paint(frame, random, 0, 0, l.SourceWidth - 1, l.SourceHeight - 1);
        Scaler scaler;
        LayOutScaler(scaler, l.SourceWidth, l.SourceHeight, l.Width, l.Height, l.Kind);
        std::vector<uint32_t> surface(static_cast<size_t>(l.Width * l.Height), 0xDEAD00);

        PictureRect all =
            ScaleRect(scaler, frame, ScreenRect{0, 0, l.SourceWidth - 1, l.SourceHeight - 1}, surface.data(), l.Width);
        EXPECT_EQ(all.W, scaler.Picture.W);
        EXPECT_EQ(all.H, scaler.Picture.H);
        ASSERT_EQ(surface, Reference(scaler, frame, l.Width, l.Height));

        // A meter-sized change and a box, each scaled alone over the picture as it was.
        for (ScreenRect r : {ScreenRect{10, 80, 25, 193}, ScreenRect{101, 57, 300, 190}}) {
            Paint(frame, random, r.X1, r.Y1, r.X2, r.Y2);
            PictureRect written = ScaleRect(scaler, frame, r, surface.data(), l.Width);
            EXPECT_GT(written.W, 0);
            ASSERT_EQ(surface, Reference(scaler, frame, l.Width, l.Height)) << "rectangle " << r.X1 << "," << r.Y1;
        }
    }
}

}  // namespace
