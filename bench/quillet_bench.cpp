// What the converter does per keystroke, per pick and per save, measured on a table of the
// largest size it accepts. Run with -platform offscreen (bench/run.sh does).

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "base/locations.h"
#include "checkproc/check_message.h"
#include "converter/display.h"
#include "converter/form1.h"
#include "converter/number_format.h"
// bench/compare-save.sh builds this file against older trees too, which kept the saves in
// display.h.
#if __has_include("converter/saving.h")
#include "converter/saving.h"
#endif
#include "platform/platform.h"
#include "qt/form1_window.h"
#include "table/currency_table.h"
#include "table/factor_text.h"
#include "table/number_syntax.h"

namespace {

using namespace quillet;

// A table of 100 records with realistic names and factors, in a directory of its own.
class Table {
  public:
    Table() {
        dir_ = std::filesystem::temp_directory_path() /
               ("quillet-bench-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir_);
        path_ = (dir_ / "quillet.cfg").string();
        std::string content;
        for (int i = 1; i <= table_limit; ++i) {
            content += "------------\r\nCUR" + std::to_string(i) + "\r\nEUR\r\n" +
                       factor_text(1.0 + i / 7.0) + "\r\n";
        }
        bytes_ = content;
        restore();
        config_file_name = path_;
        record_count = table_limit;
    }
    ~Table() { std::filesystem::remove_all(dir_); }

    void restore() const { std::ofstream(path_, std::ios::binary | std::ios::trunc) << bytes_; }
    const std::string& path() const { return path_; }
    const std::string& bytes() const { return bytes_; }

  private:
    std::filesystem::path dir_;
    std::string path_;
    std::string bytes_;
};

Table& table() {
    static Table instance;
    return instance;
}

// The converter window, set up as start-up leaves it. main() drops it before the application
// object goes.
struct Converter {
    Form1Window window;
    TForm1 logic{window};
};

std::unique_ptr<Converter>& window_holder() {
    static std::unique_ptr<Converter> converter;
    return converter;
}

Form1Window& window() {
    std::unique_ptr<Converter>& form = window_holder();
    if (form) {
        return form->window;
    }
    form = [] {
        table();
        set_check_presenter([](const CheckMessage& message) {
            std::fprintf(stderr, "unexpected message: %s\n", message.message.c_str());
            std::abort();
        });
        auto created = std::make_unique<Converter>();
        load_currency_table();
        fill_currency_list();
        select_currency_record(1);
        created->window.show();
        QApplication::processEvents();
        return created;
    }();
    return form->window;
}

void BM_fill_currency_list(benchmark::State& state) {
    window();
    for (auto _ : state) {
        fill_currency_list();
    }
}
BENCHMARK(BM_fill_currency_list)->Unit(benchmark::kMillisecond);

void BM_select_currency_record_100(benchmark::State& state) {
    window();
    for (auto _ : state) {
        select_currency_record(100);
    }
}
BENCHMARK(BM_select_currency_record_100)->Unit(benchmark::kMicrosecond);

void BM_save_currency_table(benchmark::State& state) {
    window();
    platform::set_sync_to_disk(state.range(0) != 0);
    // Each save writes: the factor on show changes between two values.
    bool other = false;
    for (auto _ : state) {
        conversie_factor = (other = !other) ? 2.5 : 1.25;
        save_pair_on_show(*Form1);
    }
    platform::set_sync_to_disk(true);
}
BENCHMARK(BM_save_currency_table)->ArgName("sync")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The floor a save is measured against: the same bytes written, synced and renamed into place
// with plain system calls, nothing read and nothing checked beyond the calls' results.
void BM_plain_write_sync_rename(benchmark::State& state) {
    const std::string& bytes = table().bytes();
    const std::string temporary = table().path() + ".plain";
    const bool sync = state.range(0) != 0;
    for (auto _ : state) {
        const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd < 0 ||
            ::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()) ||
            (sync && ::fsync(fd) != 0) || ::close(fd) != 0 ||
            ::rename(temporary.c_str(), table().path().c_str()) != 0) {
            state.SkipWithError("plain save failed");
            break;
        }
    }
}
BENCHMARK(BM_plain_write_sync_rename)
    ->ArgName("sync")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMicrosecond);

void send_key(QWidget* target, int key, const QString& text) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(target, &release);
}

// One keystroke in the left amount: the key events, the handler, the conversion and the
// redisplay of the right amount. Digits and backspaces by turns keep the text short.
void BM_keystroke_left_amount(benchmark::State& state) {
    Form1Window& form = window();
    auto* field = form.findChild<QLineEdit*>("E_left_currency_value");
    field->setFocus();
    QApplication::processEvents();
    field->selectAll();
    send_key(field, Qt::Key_1, "1");
    bool digit = true;
    for (auto _ : state) {
        if (digit) {
            send_key(field, Qt::Key_7, "7");
        } else {
            send_key(field, Qt::Key_Backspace, QString());
        }
        digit = !digit;
    }
    if (form.findChild<QLineEdit*>("E_right_currency_value")->text().isEmpty()) {
        state.SkipWithError("no conversion shown");
    }
}
BENCHMARK(BM_keystroke_left_amount)->Unit(benchmark::kMicrosecond);

void BM_parse_number(benchmark::State& state) {
    const std::string texts[] = {"1,5", " 1.95583000000000E+0000", "123456.789", "abc"};
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(parse_number(texts[i++ % 4]));
    }
}
BENCHMARK(BM_parse_number);

void BM_format_fixed(benchmark::State& state) {
    const double values[] = {0.0045, 1234.5, 1.0 / 3, 2e36};
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(format_fixed(values[i++ % 4], 3));
    }
}
BENCHMARK(BM_format_fixed);

}  // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    window_holder().reset();
    return 0;
}
