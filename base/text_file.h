#pragma once

// Text files as the program reads and writes them: 8-bit bytes, no translation. A byte 26
// ends the data; a line ends at CR, CR LF or a lone LF; lines are written with CR LF.

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>

#include "base/short_text.h"
#include "platform/platform.h"

namespace quillet {

class TextReader {
  public:
    // 0 or the system's error code of the open.
    int open(const std::string& path);
    // Reads a file opened for an update (platform::FileUpdate) by the same rules; the update
    // stays its caller's.
    void open(platform::FileUpdate& update);
    void close();
    bool is_open() const { return file_.is_open() || update_ != nullptr; }

    // True when no further byte can be read or the next byte is 26. A read error also ends
    // the data; error() then tells.
    bool eof();

    // After a whole record: true when nothing but blanks and line ends is left before the end
    // of the data, for blank lines after the last record are no record. Otherwise what was
    // passed over while looking is read again by the next record, as far as it can matter.
    bool at_end_of_records();

    // Whether a zero byte was passed since the last call: no text holds one, so it tells a
    // file that is not a table (an icon, a UTF-16 text) from one that is.
    bool passed_zero_byte() { return std::exchange(zero_byte_, false); }

    // A text line: up to the line end, of which the first 250 characters are kept; the rest
    // of the line and the line end are skipped. Empty at the end of the data.
    std::string read_line();

    // The number of a factor line: bytes 0 to 32 (not 26) are skipped, across lines, then
    // the run of bytes above 32 is taken, at most 64 of them, and the rest of its line and
    // the line end are skipped. Empty when the data ends before any such byte.
    std::string read_number_text();

    // One raw byte; at the end of the data nothing is consumed and the value is 26.
    unsigned char read_byte();

    // The system's code of a read that failed since the open, or 0.
    int error() const { return error_; }

    // From right after open(): keeps a copy of the bytes read from the file, at most limit of
    // them, so that holds_exactly() can compare the file with what a save would write.
    void keep_bytes(std::size_t limit);

    // Whether the file, from its start to its physical end, holds exactly content. Reads on
    // to the end, no further than one byte past content's length; nothing else is read
    // afterwards. False when the file is longer than the kept limit or a read fails (which
    // error() does not report: it is the records read before that count).
    bool holds_exactly(std::string_view content);

  private:
    int peek();  // next byte, or -1 when none can be read
    // Reads the next bytes of the file into the buffer: the count, 0 at the end, -1 after an
    // error, whose code error_ then holds.
    std::ptrdiff_t fill(std::size_t size);
    void skip_line_end();
    void keep(std::size_t count);  // the count bytes just read into the buffer

    // The bytes passed over by at_end_of_records(), put back in front of the unread ones.
    void give_back(const std::string& bytes);

    // Bytes read from the file at a time. The buffer holds more, for what is given back.
    static constexpr std::size_t chunk_ = 4096;

    platform::InputFile file_;
    std::array<char, chunk_ + 1024> buffer_{};
    std::size_t position_ = 0;
    std::size_t length_ = 0;
    int error_ = 0;
    bool zero_byte_ = false;
    bool keeping_ = false;
    std::size_t keep_limit_ = 0;
    std::string kept_;
    platform::FileUpdate* update_ = nullptr;
};

// Appends the text and CR LF, as TextWriter::write_line writes them.
void append_line(std::string& content, std::string_view text);

class TextWriter {
  public:
    // 0 or the system's error code. The file's old content stays until commit().
    int open(const std::string& path);

    // After a failed open(): the path to name to the user (the file, or its directory).
    const std::string& failed_path() const { return file_.failed_path(); }

    // Writes the text and CR LF. A CR, LF or byte 26 inside the text would end the line or
    // the data early when read back, so each is written as a blank.
    void write_line(std::string_view text);

    // Writes bytes as they are, such as lines built with append_line.
    void write(std::string_view bytes);

    // Puts the new content in place; 0 or the system's error code of the first failure.
    int commit();
    void discard();

  private:
    platform::ReplacementFile file_;
    std::string pending_;
};

}  // namespace quillet
