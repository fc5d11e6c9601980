// docs/controls.md is the catalogue that --list-controls prints; it must not fall behind
// the panels.
#include <gtest/gtest.h>

#include "app/command_line.h"
#include "tests/support/files.h"

namespace {

TEST(ControlCatalogue, DocumentMatchesThePanels) {
    std::string document = support::readFile(QUELVANE_SOURCE_DIR "/docs/controls.md");
    EXPECT_EQ(document, controlCatalogue())
        << "regenerate it: build/default/quelvane --list-controls > docs/controls.md";
}

TEST(ControlCatalogue, ListsEveryPanelWithItsControls) {
    std::string text = controlCatalogue();
    for (const char *name : {"`main.connect`", "`zoom.", "`focus.", "`inquiry.", "`runin.", "`iris."})
        EXPECT_NE(text.find(name), std::string::npos) << name;
}

}  // namespace
