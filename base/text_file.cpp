#include "base/text_file.h"

#include <algorithm>
#include <cstring>

namespace quillet {
namespace {

constexpr int cr = 13;
constexpr int lf = 10;
constexpr int end_of_data = 26;
constexpr std::size_t number_text_limit = 64;

}  // namespace

int TextReader::open(const std::string& path) {
    close();
    return file_.open(path);
}

void TextReader::open(platform::FileUpdate& update) {
    close();
    update_ = &update;
}

std::ptrdiff_t TextReader::fill(std::size_t size) {
    const auto count =
        update_ != nullptr ? update_->read(buffer_.data(), size) : file_.read(buffer_.data(), size);
    if (count < 0) {
        error_ = update_ != nullptr ? update_->error() : file_.error();
    }
    return count;
}

void TextReader::close() {
    file_.close();
    update_ = nullptr;
    position_ = 0;
    length_ = 0;
    error_ = 0;
    zero_byte_ = false;
    keeping_ = false;
    kept_.clear();
}

void TextReader::keep_bytes(std::size_t limit) {
    keeping_ = true;
    keep_limit_ = limit;
    kept_.clear();
}

void TextReader::keep(std::size_t count) {
    if (!keeping_) {
        return;
    }
    if (count > keep_limit_ - kept_.size()) {
        // Longer than anything it will be compared with: holding it would only cost memory.
        keeping_ = false;
        kept_.clear();
        return;
    }
    kept_.append(buffer_.data(), count);
}

bool TextReader::holds_exactly(std::string_view content) {
    if (!keeping_ || error_ != 0 || content.size() > keep_limit_) {
        return false;
    }
    while (keeping_ && kept_.size() <= content.size()) {
        const auto count = fill(chunk_);
        if (count < 0) {
            return false;
        }
        if (count == 0) {
            break;
        }
        keep(static_cast<std::size_t>(count));
    }
    // The buffer now holds bytes past the parsed ones: nothing more may be read from it.
    position_ = 0;
    length_ = 0;
    return keeping_ && kept_ == content;
}

int TextReader::peek() {
    if (position_ == length_) {
        if (!is_open() || error_ != 0) {
            return -1;
        }
        const auto count = fill(chunk_);
        if (count <= 0) {
            return -1;
        }
        position_ = 0;
        length_ = static_cast<std::size_t>(count);
        keep(length_);
    }
    return static_cast<unsigned char>(buffer_[position_]);
}

bool TextReader::eof() {
    const int next = peek();
    return next < 0 || next == end_of_data;
}

void TextReader::skip_line_end() {
    const int next = peek();
    if (next == cr) {
        ++position_;
        if (peek() == lf) {
            ++position_;
        }
    } else if (next == lf) {
        ++position_;
    }
}

std::string TextReader::read_line() {
    std::string line;
    // Whole runs of the buffer at a time: filling the list reads the file once per record.
    while (peek() >= 0) {
        const char* const begin = buffer_.data() + position_;
        const char* const end = buffer_.data() + length_;
        const char* stop = begin;
        while (stop != end && *stop != cr && *stop != lf && *stop != end_of_data) {
            ++stop;
        }
        const auto run = static_cast<std::size_t>(stop - begin);
        line.append(begin, std::min(run, short_text_limit - line.size()));
        if (!zero_byte_ && std::memchr(begin, 0, run) != nullptr) {
            zero_byte_ = true;
        }
        position_ += run;
        if (stop != end) {
            break;
        }
    }
    skip_line_end();
    return line;
}

std::string TextReader::read_number_text() {
    for (int next = peek(); next >= 0 && next <= ' ' && next != end_of_data; next = peek()) {
        zero_byte_ = zero_byte_ || next == 0;
        ++position_;
    }
    std::string number;
    while (number.size() < number_text_limit && peek() > ' ') {
        const char* const begin = buffer_.data() + position_;
        const char* const end = buffer_.data() + length_;
        const char* stop = begin;
        while (stop != end && static_cast<unsigned char>(*stop) > ' ') {
            ++stop;
        }
        const auto run = static_cast<std::size_t>(stop - begin);
        const auto taken = std::min(run, number_text_limit - number.size());
        number.append(begin, taken);
        position_ += taken;
    }
    // Whatever follows on the line, a longer run included, is not part of the number.
    read_line();
    return number;
}

bool TextReader::at_end_of_records() {
    // Of the blanks and line ends passed over, only the next record's first three lines can
    // matter, each to the 250 characters a text line keeps: its factor's reading passes over
    // any blanks and line ends that follow them. So no more than that is kept to give back,
    // however long the blank stretch is.
    constexpr int lines_kept = 3;
    static_assert(lines_kept * (short_text_limit + 2) <= sizeof(buffer_) - chunk_);
    std::string passed;
    int lines = 0;
    std::size_t blanks = 0;  // kept on the line being passed
    bool after_cr = false;
    bool cr_kept = false;
    for (int next = peek();; next = peek()) {
        if (next < 0 || next == end_of_data) {
            return true;
        }
        if (next == ' ') {
            if (lines < lines_kept && blanks < short_text_limit) {
                passed.push_back(' ');
                ++blanks;
            }
            after_cr = false;
        } else if (next == lf && after_cr) {
            // The second half of a CR LF line end.
            if (cr_kept) {
                passed.push_back('\n');
            }
            after_cr = false;
        } else if (next == cr || next == lf) {
            cr_kept = lines < lines_kept;
            if (cr_kept) {
                passed.push_back(static_cast<char>(next));
                ++lines;
                blanks = 0;
            }
            after_cr = next == cr;
        } else {
            give_back(passed);
            return false;
        }
        ++position_;
    }
}

void TextReader::give_back(const std::string& bytes) {
    // At most three lines of 250 blanks and their line ends, in front of at most one chunk:
    // the buffer has room for both.
    const std::size_t unread = length_ - position_;
    std::memmove(buffer_.data() + bytes.size(), buffer_.data() + position_, unread);
    std::memcpy(buffer_.data(), bytes.data(), bytes.size());
    position_ = 0;
    length_ = bytes.size() + unread;
}

unsigned char TextReader::read_byte() {
    if (eof()) {
        return end_of_data;
    }
    return static_cast<unsigned char>(buffer_[position_++]);
}

int TextWriter::open(const std::string& path) {
    pending_.clear();
    return file_.open(path);
}

void append_line(std::string& content, std::string_view text) {
    for (const char c : text) {
        const bool breaks_structure = c == cr || c == lf || c == end_of_data;
        content.push_back(breaks_structure ? ' ' : c);
    }
    content.push_back(static_cast<char>(cr));
    content.push_back(static_cast<char>(lf));
}

void TextWriter::write_line(std::string_view text) {
    append_line(pending_, text);
}

void TextWriter::write(std::string_view bytes) {
    pending_.append(bytes);
}

int TextWriter::commit() {
    // The whole table is at most a few hundred kilobytes, so it goes out in one write.
    int code = file_.write(pending_.data(), pending_.size());
    if (code == 0) {
        code = file_.commit();
    } else {
        file_.discard();
    }
    pending_.clear();
    return code;
}

void TextWriter::discard() {
    file_.discard();
    pending_.clear();
}

}  // namespace quillet
