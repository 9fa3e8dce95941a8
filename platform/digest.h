#pragma once

// SHA-256, for telling whether a file still holds the bytes it held, without holding them: a
// table may have lines of any length, and is compared in the memory a few records take.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace quillet::platform {

class Sha256 {
  public:
    Sha256();
    void add(std::string_view bytes);
    // The digest of everything added; the object is done with afterwards.
    std::array<std::uint8_t, 32> finish();

  private:
    void block(const std::uint8_t* data);

    std::array<std::uint32_t, 8> state_;
    std::array<std::uint8_t, 64> pending_{};
    std::size_t pending_size_ = 0;
    std::uint64_t length_ = 0;
};

// The digest as 64 lower-case hexadecimal digits.
std::string hex(const std::array<std::uint8_t, 32>& digest);

}  // namespace quillet::platform
