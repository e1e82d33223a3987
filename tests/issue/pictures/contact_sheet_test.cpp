// Draws every built picture and icon, decoded as the viewer decodes them, onto one contact
// sheet PNG in the build folder, so that the whole set can be looked at and judged by eye.
#include <gtest/gtest.h>
#include <png.h>

#include <cstdio>

#include "picture_files.h"

namespace {

using namespace picturetest;

// Lays the pictures out in a grid with one row of enlarged icons below, and saves the result as a
// PNG. The test sizes the sheet from the number of pictures, fills it with the background, and
// copies decoded pixels in through Sheet::Put. WritePng then writes the finished buffer row by
// row, so all drawing has to come first.
constexpr int Columns = 6, Gap = 4, IconScale = 2;
constexpr int CellW = 320 + Gap, CellH = 200 + Gap;

struct Sheet {
    int W = 0, H = 0;
    std::vector<uint8_t> Rgb;
    // Takes a colour packed as 0xRRGGBB. Rgb must already be sized to W * H * 3 and the position
    // must be on the sheet, as nothing is checked here.
    void Put(int x, int y, uint32_t c) {
        uint8_t* p = &Rgb[(static_cast<size_t>(y) * W + x) * 3];
        p[0] = static_cast<uint8_t>(c >> 16);
        p[1] = static_cast<uint8_t>(c >> 8);
        p[2] = static_cast<uint8_t>(c);
    }
};

bool WritePng(const Sheet& sheet, const char* path) {
    FILE* file = std::fopen(path, "wb");
    if (!file) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // On an error libpng jumps back to this setjmp, so a failure in any later png call also ends
    // in the cleanup below.
    if (!png || !info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(file);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, static_cast<png_uint_32>(sheet.W), static_cast<png_uint_32>(sheet.H), 8, PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < sheet.H; ++y)
        png_write_row(png, const_cast<png_bytep>(&sheet.Rgb[static_cast<size_t>(y) * sheet.W * 3]));
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    // Buffered bytes may reach the disk only on closing, so a failed close counts as a failed
    // write.
    return std::fclose(file) == 0;
}

TEST(ContactSheet, ShowsEveryPictureAndIcon) {
    const std::vector<std::string>& pictures = PictureNames();
    std::vector<std::string> icons = IconNames();
    // Rounds up, so that 7 pictures take 2 rows.
    int rows = (static_cast<int>(pictures.size()) + Columns - 1) / Columns;
    Sheet sheet;
    sheet.W = Columns * CellW + Gap;
    sheet.H = rows * CellH + Gap + 32 * IconScale + 2 * Gap;
    sheet.Rgb.assign(static_cast<size_t>(sheet.W) * sheet.H * 3, 0);
    // Grey like the viewer's screen, so that the icons are seen on the background they get.
    for (int y = 0; y < sheet.H; ++y)
        for (int x = 0; x < sheet.W; ++x) sheet.Put(x, y, EgaColours[7]);

    for (size_t n = 0; n < pictures.size(); ++n) {
        std::vector<uint8_t> file = ReadBytes(ContentPath(pictures[n]));
        ASSERT_GT(file.size(), 897u) << pictures[n];
        DecodedPcx d = DecodePcx(file);
        // Picture 7 falls in column 1 of row 1, so its corner is at 328, 208.
        int ox = Gap + static_cast<int>(n % Columns) * CellW, oy = Gap + static_cast<int>(n / Columns) * CellH;
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 320; ++x) {
                const uint8_t* p = &d.Palette[d.Pixels[y * 320 + x] * 3u];
                // The colour registers times four, as the viewer's screenshots show them.
                sheet.Put(ox + x, oy + y, (p[0] * 4u << 16) | (p[1] * 4u << 8) | (p[2] * 4u));
            }
    }
    int iconY = Gap + rows * CellH + Gap;
    for (size_t n = 0; n < icons.size(); ++n) {
        std::vector<uint8_t> file = ReadBytes(ContentPath(icons[n]));
        ASSERT_EQ(file.size(), 766u) << icons[n];
        auto grid = DecodeIcon(file);
        int ox = Gap + static_cast<int>(n) * (32 * IconScale + Gap);
        // Dividing by IconScale makes each icon pixel a 2 by 2 block. The grid already holds
        // screen colours, so they index EgaColours directly.
        for (int y = 0; y < 32 * IconScale; ++y)
            for (int x = 0; x < 32 * IconScale; ++x)
                sheet.Put(ox + x, iconY + y, EgaColours[grid[y / IconScale][x / IconScale]]);
    }
    ASSERT_TRUE(WritePng(sheet, PICTURES_SHEET));
}

}  // namespace
