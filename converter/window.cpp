#include "converter/window.h"

#include "converter/form1.h"

namespace quillet {

bool ConverterWindow::report(const WindowEvent& event) {
    // A window whose logic is gone (the program is ending) may close, and does nothing else.
    if (logic_ == nullptr) {
        return event.kind == WindowEvent::Kind::close;
    }
    return logic_->handle(event);
}

}  // namespace quillet
