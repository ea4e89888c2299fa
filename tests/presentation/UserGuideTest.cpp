// The README as the help window's page.
#include <gtest/gtest.h>

#include <string>

#include "presentation/UserGuide.h"
#include "support/TempFolder.h"

namespace {

// Cuts the page down to what lies between the body tags, so a case can give a block's HTML without
// the head that ToHtml puts around it. The 7 skips the opening tag and its newline.
std::string Body(const std::string& markdown) {
    const std::string page = UserGuide::ToHtml(markdown);
    const size_t start = page.find("<body>\n") + 7;
    return page.substr(start, page.rfind("</body>") - start);
}

TEST(UserGuideTest, EachKindOfBlockBecomesItsHtml) {
    struct Case {
        const char* markdown;
        const char* html;
    };
    // Rules the cases hold: a line break inside a paragraph or a list item becomes a space, a
    // blank line inside an indented block stays, and a bar inside a code mark does not split a
    // table cell. A backtick without a partner is kept as text.
    const Case cases[] = {
        {"### Keys\n", "<h3>Keys</h3>\n"},
        {"Two lines\nof one paragraph.\n\nAnother.\n", "<p>Two lines of one paragraph.</p>\n<p>Another.</p>\n"},
        {"Run `bash scripts/run.sh` **now** & <see>\n",
         "<p>Run <code>bash scripts/run.sh</code> <b>now</b> &amp; &lt;see&gt;</p>\n"},
        {"- one\n  more\n- two\n", "<ul>\n<li>one more</li>\n<li>two</li>\n</ul>\n"},
        {"1. first\n2. second\n", "<ol>\n<li>first</li>\n<li>second</li>\n</ol>\n"},
        {"    cd a\n\n    b <c>\n", "<pre>cd a\n\nb &lt;c&gt;\n</pre>\n"},
        {"| Key | What |\n|---|---|\n| `a|b` | x |\n",
         "<table border=\"1\" cellpadding=\"3\" cellspacing=\"0\">\n<tr><th align=\"left\">Key</th><th "
         "align=\"left\">What</th></tr>\n<tr><td align=\"left\"><code>a|b</code></td><td "
         "align=\"left\">x</td></tr>\n</table>\n"},
        {"a `lone mark\n", "<p>a `lone mark</p>\n"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Body(c.markdown), c.html) << c.markdown;
}

TEST(UserGuideTest, SectionsAreListedAtTheTopAndTheTitleIsTheFirstHeading) {
    const std::string page = UserGuide::ToHtml("# Pendrix\n\n## Starting\n\ntext\n\n## Ending\n");
    // Searching backwards from position 0 can match at 0 alone, so this tests that the page starts
    // with the text.
    EXPECT_EQ(page.rfind("<html><head><title>Pendrix</title></head>", 0), 0u);
    EXPECT_NE(page.find("<li><a href=\"#section1\">Starting</a></li>\n<li><a href=\"#section2\">Ending</a></li>"),
              std::string::npos);
    EXPECT_NE(page.find("<a name=\"section2\"></a><h2>Ending</h2>"), std::string::npos);
}

TEST(UserGuideTest, TheLeadForDevelopersComesLast) {
    struct Case {
        const char* markdown;
        const char* ordered;
    };
    // The lead is what stands between the title and the first section. It moves to the end under a
    // heading of its own; with no lead, no section or no title the text comes back unchanged.
    const Case cases[] = {
        {"# Pendrix\nBuild:\n\n    make\n\n## Using\n\ntext\n\n## Ending\nend\n",
         "# Pendrix\n\n## Using\n\ntext\n\n## Ending\nend\n\n## Building and testing Pendrix\nBuild:\n\n    make\n\n"},
        {"# Pendrix\n\n## Using\ntext\n", "# Pendrix\n\n## Using\ntext\n"},
        {"# Pendrix\nonly a lead\n", "# Pendrix\nonly a lead\n"},
        {"## Using\ntext\n", "## Using\ntext\n"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(UserGuide::GuideOrder(c.markdown), c.ordered) << c.markdown;
}

TEST(UserGuideTest, TheProgramsReadmeReadsAndAMissingFileSaysWhy) {
    std::string html, error;
    ASSERT_TRUE(UserGuide::ReadPage(std::string(PENDRIX_SOURCE_DIR) + "/README.md", html, error)) << error;
    EXPECT_NE(html.find("<h2>Starting Pendrix</h2>"), std::string::npos);
    // The page opens on the guide; the build and test commands come last.
    const size_t body = html.find("<hr>");
    const size_t guide = html.find("<h2>What Pendrix is</h2>");
    const size_t build = html.find("bash scripts/test.sh");
    // A text that is not found gives npos, the largest size_t, which would satisfy the comparison
    // of guide with build below.
    ASSERT_NE(build, std::string::npos);
    EXPECT_LT(body, guide);
    EXPECT_LT(guide, build);
    EXPECT_EQ(html.find("<h2>", body), guide) << "the first section is the guide's";
    // The last heading of this name must stand before the command. If it were missing, npos would
    // make the comparison fail.
    EXPECT_LT(html.rfind("<h2>Building and testing Pendrix</h2>"), build);
    EXPECT_TRUE(error.empty());
    TempFolder folder("pendrix-guide");
    const std::string missing = (folder.Path() / "README.md").string();
    EXPECT_FALSE(UserGuide::ReadPage(missing, html, error));
    EXPECT_EQ(error, missing + "\nNo such file or directory");
}

} // namespace
