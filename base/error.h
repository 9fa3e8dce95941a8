#pragma once

// Errors the program does not handle where they happen. During start-up they end the program
// through the "Application Error" box; later they are reported and the event goes no further.

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace quillet {

class Error : public std::runtime_error {
  public:
    Error(std::string class_name, const std::string& message, const void* address)
        : std::runtime_error(message), class_name_(std::move(class_name)), address_(address) {}

    const std::string& class_name() const { return class_name_; }
    // Where in the program the error was raised.
    const void* address() const { return address_; }

  private:
    std::string class_name_;
    const void* address_;
};

// Throws an Error that records the address of its caller.
[[noreturn]] void raise_error(std::string class_name, const std::string& message);

// "Exception <class> in module <module> at <offset>." and a line break, then the message,
// with a full stop added when it has none. The offset is 8 upper-case hex digits.
std::string application_error_text(const Error& error, std::string_view module_name);

}  // namespace quillet
