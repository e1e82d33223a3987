// PNG output for screenshots (the headless host's `shot`, the window host's Ctrl+F5) and for
// test sheets. Called by the hosts and by tests.
#include "hosts/hosts.h"

#include <cmath>
#include <cstdio>
#include <png.h>

namespace hosts {

bool SavePng(const std::string& path, int width, int height, const uint8_t* rgb, double aspect) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    if (png == nullptr || info == nullptr || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(file);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    if (std::fabs(aspect - 1.0) > 1e-6) {
        // pHYs with no unit gives the pixel aspect: x and y pixels a unit length.
        png_set_pHYs(png, info, 10000, static_cast<png_uint_32>(std::lround(10000 * aspect)),
                     PNG_RESOLUTION_UNKNOWN);
    }
    png_write_info(png, info);
    for (int y = 0; y < height; ++y) {
        png_write_row(png, const_cast<png_bytep>(rgb + static_cast<size_t>(y) * static_cast<size_t>(width) * 3));
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return std::fclose(file) == 0;
}

}  // namespace hosts
