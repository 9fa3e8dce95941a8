#include "qt/icon_file.h"

#include <QBuffer>
#include <QImageReader>

#include <cstdint>
#include <vector>

#include "base/error.h"

namespace quillet {
namespace {

std::uint32_t little_endian(std::string_view bytes, std::size_t at, std::size_t length) {
    std::uint32_t value = 0;
    for (std::size_t k = length; k-- > 0;) {
        value = value << 8 | static_cast<unsigned char>(bytes[at + k]);
    }
    return value;
}

// An image as the file's directory lists it: its bytes and its width.
struct Entry {
    std::string_view bytes;
    int width = 0;
};

// The file's directory; empty for a file whose directory does not hold together.
std::vector<Entry> directory(std::string_view file) {
    constexpr std::size_t header = 6;
    constexpr std::size_t entry_size = 16;
    if (file.size() < header || little_endian(file, 0, 2) != 0 || little_endian(file, 2, 2) != 1) {
        return {};
    }
    const std::size_t count = little_endian(file, 4, 2);
    if (file.size() < header + count * entry_size) {
        return {};
    }
    std::vector<Entry> entries;
    for (std::size_t k = 0; k < count; ++k) {
        const std::size_t at = header + k * entry_size;
        const std::size_t size = little_endian(file, at + 8, 4);
        const std::size_t offset = little_endian(file, at + 12, 4);
        if (offset > file.size() || size > file.size() - offset) {
            return {};
        }
        // A width of 0 stands for 256.
        const auto width = static_cast<int>(little_endian(file, at, 1));
        entries.push_back({file.substr(offset, size), width == 0 ? 256 : width});
    }
    return entries;
}

// A 32-bit bitmap with its own transparency, as the file holds its small images: a header of
// 40 bytes, the colour rows from the bottom up in blue, green, red and alpha, then a mask that
// the alpha makes needless. Null for any other form.
QImage bitmap(const Entry& entry) {
    constexpr std::size_t header = 40;
    const std::string_view bytes = entry.bytes;
    if (bytes.size() < header || little_endian(bytes, 0, 4) != header) {
        return {};
    }
    const auto width = static_cast<std::int32_t>(little_endian(bytes, 4, 4));
    const auto height = static_cast<std::int32_t>(little_endian(bytes, 8, 4));
    // The height counts the colour rows and the mask's; no compression, no colour table.
    if (width != entry.width || height != 2 * width || little_endian(bytes, 12, 2) != 1 ||
        little_endian(bytes, 14, 2) != 32 || little_endian(bytes, 16, 4) != 0 ||
        little_endian(bytes, 32, 4) != 0) {
        return {};
    }
    const auto side = static_cast<std::size_t>(width);
    const std::size_t mask_row = (side + 31) / 32 * 4;
    if (bytes.size() < header + side * side * 4 + side * mask_row) {
        return {};
    }
    QImage image(width, width, QImage::Format_ARGB32);
    bool transparency = false;
    for (std::size_t y = 0; y < side; ++y) {
        const std::size_t row = header + (side - 1 - y) * side * 4;
        auto* pixels = reinterpret_cast<QRgb*>(image.scanLine(static_cast<int>(y)));
        for (std::size_t x = 0; x < side; ++x) {
            const auto channel = [&](std::size_t k) {
                return static_cast<unsigned char>(bytes[row + x * 4 + k]);
            };
            pixels[x] = qRgba(channel(2), channel(1), channel(0), channel(3));
            transparency = transparency || channel(3) != 0;
        }
    }
    // Without alpha the mask says what is transparent: Qt's reader knows how. Premultiplied,
    // as Qt's reader gives it, for the window system to take the same pixels.
    return transparency ? image.convertToFormat(QImage::Format_ARGB32_Premultiplied) : QImage();
}

QImage read_with_qt(std::string_view file, int index) {
    QByteArray bytes(file.data(), static_cast<qsizetype>(file.size()));
    QBuffer device(&bytes);
    device.open(QIODevice::ReadOnly);
    QImageReader reader(&device, "ico");
    if (index > 0 && !reader.jumpToImage(index)) {
        return {};
    }
    return reader.read();
}

}  // namespace

QImage icon_bitmap(std::string_view icon_file, int index) {
    const std::vector<Entry> entries = directory(icon_file);
    if (index < 0 || static_cast<std::size_t>(index) >= entries.size()) {
        return {};
    }
    return bitmap(entries[static_cast<std::size_t>(index)]);
}

QPixmap icon_picture(std::string_view icon_file) {
    QImage image = icon_bitmap(icon_file, 0);
    if (image.isNull()) {
        image = read_with_qt(icon_file, 0);
    }
    if (image.isNull()) {
        raise_error("InvalidGraphicError", "Icon image is not valid");
    }
    return QPixmap::fromImage(image);
}

QIcon window_icon(std::string_view icon_file, int largest) {
    const std::vector<Entry> entries = directory(icon_file);
    QIcon icon;
    for (std::size_t k = 0; k < entries.size(); ++k) {
        if (entries[k].width > largest) {
            continue;
        }
        QImage image = bitmap(entries[k]);
        if (image.isNull()) {
            image = read_with_qt(icon_file, static_cast<int>(k));
        }
        if (!image.isNull()) {
            icon.addPixmap(QPixmap::fromImage(image));
        }
    }
    return icon;
}

}  // namespace quillet
