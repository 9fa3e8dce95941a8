/*
 * Puts a converter session on a real table file and undoes it afterwards. The constructor swaps in
 * a recording error presenter and a counting injector, and the destructor restores the previous
 * ones.
 */
#include "session.h"

#include "base/locations.h"
#include "converter/display.h"

namespace quillet::test {

SessionBase::SessionBase(const std::string& table) {
    // Comes before the table path is set, since the reset clears config_file_name.
    reset_shared_state();
    config_file_name = dir.write("quillet.cfg", table);
    previous_presenter_ = set_error_presenter([this](const ErrorReport& report) {
        error_reports.push_back(report.text);
        if (while_error_report) {
            while_error_report();
        }
    });
    previous_injector_ = platform::set_failure_injector([this](platform::SystemCall call) {
        saves_ +=
            call == platform::SystemCall::rename || call == platform::SystemCall::overwrite ? 1 : 0;
        // The injector only counts here, so it returns 0 for each call.
        return 0;
    });
}

SessionBase::~SessionBase() {
    platform::set_failure_injector(previous_injector_);
    set_error_presenter(previous_presenter_);
    reset_shared_state();
}

std::string SessionBase::table() const {
    return read_file(config_file_name);
}

void SessionBase::write_table(const std::string& bytes) const {
    dir.write("quillet.cfg", bytes);
}

std::unique_ptr<TForm1> SessionBase::start_logic(ConverterWindow& window) const {
    auto form = std::make_unique<TForm1>(window);
    show_currency_table();
    return form;
}

}  // namespace quillet::test
