// Any bytes as a table file: reading never crashes, a save with nothing edited writes nothing,
// a save of an edit writes it and every other record as read, and the written form is stable.

#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "base/error.h"
#include "base/locations.h"
#include "platform/platform.h"
#include "table/currency_table.h"
#include "table/factor_text.h"

namespace {

using quillet::CurrencyRecord;

// A directory of its own for the table, removed when the run ends.
class ScratchDir {
  public:
    ScratchDir() {
        path_ = (getenv("TMPDIR") ? getenv("TMPDIR") : "/tmp") + std::string("/qfuzzXXXXXX");
        if (mkdtemp(path_.data()) == nullptr) {
            abort();
        }
    }
    ~ScratchDir() { std::filesystem::remove_all(path_); }
    std::string file() const { return path_ + "/quillet.cfg"; }

  private:
    std::string path_;
};

std::string contents(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// Reads records as start-up counts them (blank lines after the last one are none); false when
// there are more than the limit.
bool read_all(const std::string& path, std::vector<CurrencyRecord>& records) {
    quillet::TextReader file;
    if (file.open(path) != 0) {
        abort();
    }
    records.clear();
    do {
        const auto number = static_cast<std::int32_t>(records.size() + 1);
        records.push_back(quillet::read_record(file, path, number));
    } while (!file.at_end_of_records() && records.size() <= quillet::table_limit);
    return records.size() <= quillet::table_limit;
}

void require(bool condition) {
    if (!condition) {
        abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const ScratchDir scratch;
    static const std::string path = scratch.file();
    // Syncing to disk changes nothing the harness checks, and would slow it a hundredfold.
    quillet::platform::set_sync_to_disk(false);
    const std::string input(reinterpret_cast<const char*>(data), size);
    std::ofstream(path, std::ios::binary | std::ios::trunc) << input;
    quillet::config_file_name = path;

    std::vector<CurrencyRecord> original;
    quillet::TableReading shown;
    try {
        if (!read_all(path, original)) {
            return 0;
        }
        quillet::record_count = static_cast<std::int32_t>(original.size());
        shown = quillet::read_currency_table();
        // Nothing edited: nothing written, in whatever form the bytes are.
        quillet::read_currency_record(1);
        quillet::save_currency_table(shown, 1);
        require(contents(path) == input);
        quillet::conversie_factor = original[0].factor == 1.5 ? 2.5 : 1.5;
        quillet::save_currency_table(shown, 1);
    } catch (const quillet::RecordError&) {
        // A factor that is not a number or lies beyond a double, a record cut short, or a zero
        // byte, is refused before anything is written: no other value is ever saved in the
        // user's place.
        require(contents(path) == input);
        return 0;
    }
    const std::string first_save = contents(path);

    // The edit written over pair 1, every other record as it was read.
    std::vector<CurrencyRecord> again;
    require(read_all(path, again));
    require(again.size() == original.size());
    for (std::size_t i = 0; i < original.size(); ++i) {
        require(again[i].first_line == original[i].first_line);
        require(again[i].left_name == original[i].left_name);
        require(again[i].right_name == original[i].right_name);
        require(quillet::factor_text(again[i].factor) ==
                quillet::factor_text(i == 0 ? quillet::conversie_factor : original[i].factor));
    }

    // The written form is stable: read back and saved with nothing edited, the same bytes.
    quillet::read_currency_record(1);
    quillet::save_currency_table(quillet::read_currency_table(), 1);
    require(contents(path) == first_save);
    return 0;
}
