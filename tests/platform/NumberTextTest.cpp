/*
 * Checks that formatting, scanning and parsing numbers as text use a decimal point whatever the C
 * locale says. One helper holds the shared expectations; it runs once under the starting locale
 * and once while a scoped object has switched LC_NUMERIC to a decimal comma. The tests between
 * them cover texts without a number and long results. The locale belongs to the whole process, so
 * the switch must be undone before another test runs.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <string>

#include "platform/NumberText.h"

namespace {

void ExpectCLocaleNumbers() {
    EXPECT_EQ(NumberText::Format("%12.3f", 0.5), "       0.500");
    EXPECT_EQ(NumberText::Format("%.14e", -1234.5), "-1.23450000000000e+03");
    EXPECT_EQ(NumberText::Format("%d;%s", 42, "x"), "42;x");

    double d = 0;
    int i = 0;
    EXPECT_EQ(NumberText::Scan("  0.500 17", "%lf %d", &d, &i), 2);
    EXPECT_EQ(d, 0.5);
    EXPECT_EQ(i, 17);

    bool ok = false;
    EXPECT_EQ(NumberText::ParseDouble("2.25", &ok), 2.25);
    EXPECT_TRUE(ok);
    // Reading stops at the first character that cannot continue the number: -1.5 times 10^3 gives
    // -1500, and the "xyz" left over is no failure.
    EXPECT_EQ(NumberText::ParseDouble("  -1.5e3xyz", &ok), -1500.0);
    EXPECT_TRUE(ok);
    EXPECT_EQ(NumberText::ParseInt(" -42 units", &ok), -42);
    EXPECT_TRUE(ok);
}

TEST(NumberText, CLocaleByDefault) {
    ExpectCLocaleNumbers();
}

TEST(NumberText, NoDigitsReported) {
    struct Case {
        const char* text;
    };
    const Case cases[] = {{""}, {"   "}, {"abc"}, {"-"}, {",5"}};
    for (const Case& c : cases) {
        // Starts as true, so the later check for false proves that the call wrote the flag.
        bool ok = true;
        EXPECT_EQ(NumberText::ParseDouble(c.text, &ok), 0.0) << c.text;
        EXPECT_FALSE(ok) << c.text;
        ok = true;
        EXPECT_EQ(NumberText::ParseInt(c.text, &ok), 0) << c.text;
        EXPECT_FALSE(ok) << c.text;
    }
    EXPECT_EQ(NumberText::ParseInt("7"), 7);
    EXPECT_EQ(NumberText::ParseInt("010"), 10) << "decimal, never octal";
    int n = 0;
    EXPECT_EQ(NumberText::Scan("", "%d", &n), EOF);
}

TEST(NumberText, LongTextsAreNotCut) {
    const std::string word(1000, 'w');
    std::string text = NumberText::Format("%s|%.3f|%s", word.c_str(), 1.25, word.c_str());
    EXPECT_EQ(text, word + "|1.250|" + word);
}

// Sets LC_NUMERIC to a locale with a decimal comma for its lifetime.
class CommaLocale {
public:
    // A null name only asks for the current locale. The answer is copied into a string because a
    // later setlocale call may overwrite the returned text.
    CommaLocale() : m_Saved(std::setlocale(LC_NUMERIC, nullptr)) {
        // setlocale returns null and changes nothing for a locale that is not installed, so the
        // first installed name wins.
        for (const char* name :
             {"de_DE.UTF-8", "de_DE.utf8", "de_DE", "fr_FR.UTF-8", "fr_FR.utf8", "nl_NL.UTF-8"}) {
            if (std::setlocale(LC_NUMERIC, name)) {
                m_Active = true;
                return;
            }
        }
    }
    ~CommaLocale() { std::setlocale(LC_NUMERIC, m_Saved.c_str()); }
    CommaLocale(const CommaLocale&) = delete;
    CommaLocale& operator=(const CommaLocale&) = delete;
    bool Active() const { return m_Active; }

private:
    std::string m_Saved;
    bool m_Active = false;
};

TEST(NumberText, CLocaleUnderACommaLocale) {
    CommaLocale comma;
    if (!comma.Active()) GTEST_SKIP() << "no locale with a decimal comma is installed";
    char buf[32];
    // The C library itself must print a comma here, or the shared expectations would pass without
    // testing anything.
    std::snprintf(buf, sizeof buf, "%.3f", 0.5);
    ASSERT_STREQ(buf, "0,500") << "the locale does not use a decimal comma";
    ExpectCLocaleNumbers();
}

} // namespace
