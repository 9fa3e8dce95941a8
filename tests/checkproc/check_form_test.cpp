// Every message takes the same steps through the check dialog, in the order the callers rely
// on: its texts first, then the second button hidden, the focus on OK, and the modal showing.
// (That CheckControl names the controls in the definition's order is checked where the
// definition is compiled.)

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "checkproc/check_form.h"
#include "checkproc/check_message.h"

namespace quillet {
namespace {

class RecordingWindow : public CheckWindow {
  public:
    void set_caption(std::string_view text) override {
        steps.push_back("caption=" + std::string(text));
    }
    void set_text(CheckControl control, std::string_view text) override {
        steps.push_back(std::string(name_of(control)) + "=" + std::string(text));
    }
    void hide(CheckControl control) override {
        steps.push_back("hide " + std::string(name_of(control)));
    }
    void show(CheckControl control) override {
        steps.push_back("show " + std::string(name_of(control)));
    }
    void make_active(CheckControl control) override {
        steps.push_back("active " + std::string(name_of(control)));
    }
    int show_modal() override {
        steps.emplace_back("modal");
        return result;
    }
    int result = 1;  // the button the user closes the dialog with
    std::vector<std::string> steps;
};

TEST(CheckFormTest, AMessageFillsInTheTextsHidesCancelAndShowsOneButton) {
    RecordingWindow window;
    present(window, {"  Check while file open procedure", "Error 2: gone", "C:\\t.cfg"});
    EXPECT_EQ(window.steps, (std::vector<std::string>{
                                "caption=  Check while file open procedure",
                                "L_vraag1=Error 2: gone", "L_vraag2=C:\\t.cfg", "OKButton=OK",
                                "Cbutton=Cancel", "hide Cbutton", "active OKButton", "modal"}));
}

TEST(CheckFormTest, AQuestionShowsBothButtonsWithTheFocusOnCancel) {
    for (const int button : {1, 2}) {
        RecordingWindow window;
        window.result = button;
        const bool answer = ask(window, {"  Remove pair", "Remove pair 2?", "rates.cfg"});
        EXPECT_EQ(answer, button == 1);
        EXPECT_EQ(window.steps,
                  (std::vector<std::string>{"caption=  Remove pair", "L_vraag1=Remove pair 2?",
                                            "L_vraag2=rates.cfg", "OKButton=OK", "Cbutton=Cancel",
                                            "show Cbutton", "active Cbutton", "modal"}));
    }
    // With nobody to answer, the answer is no.
    EXPECT_FALSE(ask_check({"  Remove pair", "Remove pair 2?", "rates.cfg"}));
}

}  // namespace
}  // namespace quillet
