#pragma once

// The converter's logic on a real table file, as the core, Qt and Win32 suites all drive it: a
// table written into a fresh temporary directory, the shared state as start-up leaves it, the
// check dialog's messages and the error reports recorded instead of shown, and the saves that
// reach the disk counted. Each suite brings its window (the core's FakeWindow, a Qt or a Win32
// Form1Window) and starts the logic on it.

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "base/error_report.h"
#include "converter/form1.h"
#include "platform/system_calls.h"
#include "test_support.h"

namespace quillet::test {

class SessionBase {
  public:
    // Writes the table as quillet.cfg and makes it the program's table.
    explicit SessionBase(const std::string& table);
    virtual ~SessionBase();
    SessionBase(const SessionBase&) = delete;
    SessionBase& operator=(const SessionBase&) = delete;

    std::string table() const;
    void write_table(const std::string& bytes) const;
    // The saves that reached the disk: each puts its new content in place with one rename, or
    // with one overwrite in place.
    int saves() const { return saves_; }

    TempDir dir;
    CheckRecorder check_dialog;
    std::vector<std::string> error_reports;
    // Called while an error report is up.
    std::function<void()> while_error_report;

  protected:
    // Takes the window over with the converter's logic and shows the table in it, as start-up
    // does.
    std::unique_ptr<TForm1> start_logic(ConverterWindow& window) const;

  private:
    ErrorPresenter previous_presenter_;
    platform::FailureInjector previous_injector_;
    int saves_ = 0;
};

template <class Window>
class Session : public SessionBase {
  public:
    // The window is made with the arguments; the logic waits for start().
    template <class... Arguments>
    explicit Session(const std::string& table, Arguments&&... arguments)
        : SessionBase(table), window(std::forward<Arguments>(arguments)...) {}
    ~Session() override { form.reset(); }

    void start() { form = start_logic(window); }

    Window window;
    std::unique_ptr<TForm1> form;
};

}  // namespace quillet::test
