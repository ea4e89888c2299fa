// Started where no display can be opened, the program says so in one line
// on standard error and ends with a failure status.
#include <string>
#include <sys/wait.h>

#include <gtest/gtest.h>

#include "app/Startup.h"
#include "gui/GuiTestSupport.h"

namespace {

struct NoDisplayCase {
    const char* name;
    const char* environment; // prefix for env(1)
};

TEST(NoDisplayTest, PendrixReportsOneLineAndFails) {
    const NoDisplayCase cases[] = {
        {"no display variables", "env -u DISPLAY -u WAYLAND_DISPLAY"},
        {"empty DISPLAY", "env -u WAYLAND_DISPLAY DISPLAY="},
        {"unreachable display", "env -u WAYLAND_DISPLAY DISPLAY=:987"},
        {"unreachable Wayland display", "env -u DISPLAY WAYLAND_DISPLAY=pendrix-no-such-display"},
    };
    const std::string folder = MakeTestFolder("no-display");
    for (const NoDisplayCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string errPath = folder + "stderr.txt";
        // timeout(1) only guards against a display that does exist after all.
        const std::string command = "cd '" + folder + "' && " + c.environment +
                                    " timeout 60 '" PENDRIX_BINARY "' >/dev/null 2>'" + errPath + "'";
        const int raw = std::system(command.c_str());
        ASSERT_TRUE(WIFEXITED(raw));
        EXPECT_NE(WEXITSTATUS(raw), 0);
        EXPECT_NE(WEXITSTATUS(raw), 124) << "the program did not end";
        EXPECT_EQ(ReadWholeFile(errPath), std::string(NoDisplayMessage) + "\n");
    }
}

} // namespace
