// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/bundle/PlainPng.h"

#include <QtGlobal>
#include <csetjmp>
#include <cstring>
#include <vector>

#include <png.h>

namespace {

// Qt's reader refuses images above its allocation limit (QImageReader::allocationLimit, 256 MB
// by default); so does this, leaving the answer to it.
constexpr qint64 largestImageBytes = 256LL * 1024 * 1024;

// The chunks that make Qt's image differ from bare pixels: a colour space, a transparent colour
// key, an offset. Text chunks are checked apart.
constexpr png_uint_32 chunksLeftToQt =
    PNG_INFO_gAMA | PNG_INFO_cHRM | PNG_INFO_iCCP | PNG_INFO_sRGB | PNG_INFO_tRNS | PNG_INFO_oFFs;

struct Source {
    const png_byte *data;
    size_t size;
    size_t at;
};

void readFromSource(png_structp png, png_bytep into, size_t length) {
    auto *source = static_cast<Source *>(png_get_io_ptr(png));
    if (length > source->size - source->at)
        png_error(png, "truncated");
    std::memcpy(into, source->data + source->at, length);
    source->at += length;
}

// Quiet: a file this cannot read goes to Qt's reader, which says what is wrong with it.
void stopOnError(png_structp png, png_const_charp) {
    png_longjmp(png, 1);
}
void ignoreWarning(png_structp, png_const_charp) {}

bool hasText(png_structp png, png_infop info) {
    png_textp text = nullptr;
    int count = 0;
    return info && png_get_text(png, info, &text, &count) > 0;
}

// Fills `image` from `source`; false for anything but a plain image, and on any error. Every
// object with a destructor lives in the caller or outside the jump: libpng leaves by longjmp.
bool decodeInto(Source &source, QImage &image, std::vector<png_bytep> &rows) {
    png_structp png =
        png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, stopOnError, ignoreWarning);
    if (!png)
        return false;
    png_infop info = png_create_info_struct(png);
    png_infop endInfo = info ? png_create_info_struct(png) : nullptr;
    if (!endInfo) {
        png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
        return false;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, &endInfo);
        return false;
    }
    png_set_read_fn(png, &source, readFromSource);
    png_read_info(png, info);

    png_uint_32 width = 0, height = 0;
    int depth = 0, colour = 0, interlace = 0;
    png_get_IHDR(png, info, &width, &height, &depth, &colour, &interlace, nullptr, nullptr);
    const bool plain = depth == 8 &&
                       (colour == PNG_COLOR_TYPE_RGB || colour == PNG_COLOR_TYPE_RGB_ALPHA) &&
                       !png_get_valid(png, info, chunksLeftToQt) && !hasText(png, info) &&
                       qint64(width) * height * 4 <= largestImageBytes;
    if (!plain) {
        png_destroy_read_struct(&png, &info, &endInfo);
        return false;
    }

    // In memory an ARGB32 pixel is blue, green, red, alpha on a little-endian machine.
    png_set_bgr(png);
    if (colour == PNG_COLOR_TYPE_RGB)
        png_set_filler(png, 0xff, PNG_FILLER_AFTER);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);

    image = QImage(int(width), int(height),
                   colour == PNG_COLOR_TYPE_RGB ? QImage::Format_RGB32 : QImage::Format_ARGB32);
    if (image.isNull()) {
        png_destroy_read_struct(&png, &info, &endInfo);
        return false;
    }
    rows.resize(height);
    for (png_uint_32 y = 0; y < height; ++y)
        rows[y] = image.scanLine(int(y));
    png_read_image(png, rows.data());
    png_read_end(png, endInfo);

    png_uint_32 xDensity = 0, yDensity = 0;
    int unit = 0;
    if (png_get_pHYs(png, info, &xDensity, &yDensity, &unit) && unit == PNG_RESOLUTION_METER) {
        image.setDotsPerMeterX(int(xDensity));
        image.setDotsPerMeterY(int(yDensity));
    }
    const bool textAfter = hasText(png, endInfo);
    png_destroy_read_struct(&png, &info, &endInfo);
    return !textAfter;
}

}  // namespace

std::optional<QImage> PlainPng::decode(const QByteArray &file) {
    if (Q_BYTE_ORDER != Q_LITTLE_ENDIAN || file.size() < 8 ||
        png_sig_cmp(reinterpret_cast<png_const_bytep>(file.constData()), 0, 8) != 0)
        return std::nullopt;
    Source source{reinterpret_cast<const png_byte *>(file.constData()), size_t(file.size()), 0};
    QImage image;
    std::vector<png_bytep> rows;
    if (!decodeInto(source, image, rows))
        return std::nullopt;
    return image;
}
