/*
 * Turns a small dialect of Markdown into one HTML page and builds such a page from a file.
 * ReadPage loads the text, GuideOrder moves the introduction behind the sections, and ToHtml then
 * walks the lines once, so the contents list follows the new order. ToHtml picks a block kind by
 * how a line begins and lets that block consume its own lines; the text inside passes through
 * Inline, which escapes it, while code blocks are only escaped. The functions share no state and
 * hand strings on.
 */
#include "presentation/UserGuide.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>
#include <vector>

namespace UserGuide {
namespace {

// Reads the input and writes to a separate string, so the ampersand of an entity just written is
// not escaped again.
std::string Escaped(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

// `code` and **bold**; an unpaired mark stays as it is.
std::string Inline(const std::string& text) {
    std::string out;
    size_t at = 0;
    while (at < text.size()) {
        if (text[at] == '`') {
            const size_t end = text.find('`', at + 1);
            if (end != std::string::npos) {
                // Code text is escaped but not parsed further, so asterisks between backticks stay
                // literal.
                out += "<code>" + Escaped(text.substr(at + 1, end - at - 1)) + "</code>";
                at = end + 1;
                continue;
            }
        } else if (text.compare(at, 2, "**") == 0) {
            const size_t end = text.find("**", at + 2);
            if (end != std::string::npos) {
                // The recursion lets code stand inside bold text; it ends because the inner text
                // is shorter by at least the four asterisks.
                out += "<b>" + Inline(text.substr(at + 2, end - at - 2)) + "</b>";
                at = end + 2;
                continue;
            }
        }
        // Reached for plain characters and for a mark without a partner, which is thus printed
        // literally.
        out += Escaped(std::string(1, text[at]));
        ++at;
    }
    return out;
}

std::string Trimmed(const std::string& s) {
    const size_t a = s.find_first_not_of(" \t");
    if (a == std::string::npos) return "";
    return s.substr(a, s.find_last_not_of(" \t") - a + 1);
}

bool IsBlank(const std::string& s) {
    return Trimmed(s).empty();
}

// The cells of a table row "| a | b |".
std::vector<std::string> Cells(const std::string& row) {
    std::string inner = Trimmed(row);
    // The outer bars go first; otherwise each would yield an empty cell at the row's edge.
    if (!inner.empty() && inner.front() == '|') inner.erase(0, 1);
    if (!inner.empty() && inner.back() == '|') inner.pop_back();
    std::vector<std::string> cells;
    std::string cell;
    bool code = false;
    for (char c : inner) {
        // A bar between backticks belongs to the cell: "| a | `b|c` |" gives two cells, a and
        // `b|c`. The backticks are kept for Inline.
        if (c == '`') code = !code;
        if (c == '|' && !code) {
            cells.push_back(Trimmed(cell));
            cell.clear();
        } else {
            cell += c;
        }
    }
    cells.push_back(Trimmed(cell));
    return cells;
}

// True for the line under a table's header, such as "|---|:--|", and also for a row whose cells
// are all empty.
bool IsRuleRow(const std::string& row) {
    for (char c : row)
        if (c != '|' && c != '-' && c != ':' && c != ' ') return false;
    return true;
}

// A numbered item's text after "12. ", or npos.
size_t NumberedItemStart(const std::string& line) {
    size_t k = 0;
    while (k < line.size() && line[k] >= '0' && line[k] <= '9')
        ++k;
    // Needs a digit, a dot and a space: "12. x" stops at k = 2 and returns 4, while "12.x" gives
    // npos. A result is never below 3, so 0 is free to mean "no item" in the list loop.
    if (k == 0 || k + 1 >= line.size() || line[k] != '.' || line[k + 1] != ' ') return std::string::npos;
    return k + 2;
}

std::string Anchor(int section) {
    return "section" + std::to_string(section);
}

} // namespace

std::string ToHtml(const std::string& markdown) {
    std::vector<std::string> lines;
    {
        std::istringstream in(markdown);
        std::string line;
        while (std::getline(in, line)) {
            // Trimmed strips only spaces and tabs, so a carriage return left here would keep an
            // empty line from counting as blank.
            if (!line.empty() && line.back() == '\r') line.pop_back();
            lines.push_back(line);
        }
    }
    std::string body;
    std::string contents;
    std::string title = "Pendrix";
    int sections = 0;
    size_t i = 0;
    // The order of the tests matters: blank lines go first, so the later looks at the first
    // trimmed character have one. Every branch must move i past at least one line, or the loop
    // would not end.
    while (i < lines.size()) {
        const std::string& line = lines[i];
        if (IsBlank(line)) {
            ++i;
            continue;
        }
        if (line[0] == '#') {
            size_t level = line.find_first_not_of('#');
            if (level == std::string::npos) level = line.size();
            const std::string text = Trimmed(line.substr(level));
            // Deeper headings are capped, so six marks still give h4.
            const std::string tag = "h" + std::to_string(std::min<size_t>(level, 4));
            if (level == 1) title = text;
            // Only second-level headings enter the contents; the number is raised before use, so
            // link and anchor agree, starting at section1.
            if (level == 2) {
                ++sections;
                contents += "<li><a href=\"#" + Anchor(sections) + "\">" + Inline(text) + "</a></li>\n";
                body += "<a name=\"" + Anchor(sections) + "\"></a>";
            }
            body += "<" + tag + ">" + Inline(text) + "</" + tag + ">\n";
            ++i;
        } else if (line.compare(0, 4, "    ") == 0) {
            // A code block: indented lines, blank lines inside it kept.
            std::string code;
            while (i < lines.size() && (lines[i].compare(0, 4, "    ") == 0 || IsBlank(lines[i]))) {
                size_t next = i;
                // Looks past blank lines before taking them: they join the block only if another
                // indented line follows, otherwise i stays on them and the block ends.
                while (next < lines.size() && IsBlank(lines[next]))
                    ++next;
                if (next >= lines.size() || lines[next].compare(0, 4, "    ") != 0) break;
                for (; i < next; ++i)
                    code += "\n";
                code += Escaped(lines[i].substr(4)) + "\n";
                ++i;
            }
            body += "<pre>" + code + "</pre>\n";
        } else if (Trimmed(line)[0] == '|') {
            body += "<table border=\"1\" cellpadding=\"3\" cellspacing=\"0\">\n";
            bool header = true;
            for (; i < lines.size() && !IsBlank(lines[i]) && Trimmed(lines[i])[0] == '|'; ++i) {
                // Skipped without clearing header, so the first row with content becomes the
                // heading row.
                if (IsRuleRow(lines[i])) continue;
                const char* cell = header ? "th" : "td";
                body += "<tr>";
                for (const std::string& c : Cells(lines[i]))
                    body += std::string("<") + cell + " align=\"left\">" + Inline(c) + "</" + cell + ">";
                body += "</tr>\n";
                header = false;
            }
            body += "</table>\n";
        } else if (line.compare(0, 2, "- ") == 0 || NumberedItemStart(line) != std::string::npos) {
            const bool numbered = line.compare(0, 2, "- ") != 0;
            body += numbered ? "<ol>\n" : "<ul>\n";
            while (i < lines.size()) {
                const std::string& item = lines[i];
                const size_t start = numbered ? NumberedItemStart(item) : (item.compare(0, 2, "- ") == 0 ? 2 : 0);
                // Ends the list at a blank line, a line of another kind or an item of the other
                // list type.
                if (start == 0 || start == std::string::npos) break;
                std::string text = item.substr(start);
                // The item's own further lines, indented.
                for (++i; i < lines.size() && !IsBlank(lines[i]) && (lines[i][0] == ' ' || lines[i][0] == '\t') &&
                          lines[i].compare(0, 4, "    ") != 0;
                     ++i) {
                    text += ' ';
                    text += Trimmed(lines[i]);
                }
                body += "<li>" + Inline(text) + "</li>\n";
            }
            body += numbered ? "</ol>\n" : "</ul>\n";
        } else {
            std::string text;
            // A numbered line does not end a paragraph, so a numbered list needs a blank line or
            // another block before it.
            for (; i < lines.size() && !IsBlank(lines[i]) && lines[i][0] != '#' &&
                   lines[i].compare(0, 4, "    ") != 0 && Trimmed(lines[i])[0] != '|' &&
                   lines[i].compare(0, 2, "- ") != 0;
                 ++i) {
                if (!text.empty()) text += ' ';
                text += Trimmed(lines[i]);
            }
            body += "<p>" + Inline(text) + "</p>\n";
        }
    }
    // Put together last, because title and contents are known only after the whole walk; the last
    // first-level heading wins.
    std::string page = "<html><head><title>" + Escaped(title) + "</title></head><body>\n";
    if (!contents.empty()) page += "<p><b>Contents</b></p>\n<ul>\n" + contents + "</ul>\n<hr>\n";
    return page + body + "</body></html>\n";
}

// Moves the text between the title and the first second-level heading to the end, under a heading
// of its own. Lines "# T", "intro", "## A" come out as T, A, then the developer section with
// intro.
std::string GuideOrder(const std::string& markdown) {
    std::string title, lead, rest;
    std::istringstream in(markdown);
    std::string line;
    // 0: before the title, 1: the lead, 2: the sections.
    int part = 0;
    while (std::getline(in, line)) {
        // The test uses the line without its carriage return, while the line itself is kept as
        // read.
        const std::string plain = !line.empty() && line.back() == '\r' ? line.substr(0, line.size() - 1) : line;
        if (part < 2 && plain.compare(0, 3, "## ") == 0) part = 2;
        if (part == 0 && plain.compare(0, 2, "# ") == 0) {
            title += line + "\n";
            part = 1;
            continue;
        }
        (part == 2 ? rest : part == 1 ? lead : title) += line + "\n";
    }
    // Without sections or with a blank lead there is nothing to move, and the text goes back
    // unchanged.
    if (part < 2 || lead.find_first_not_of(" \t\r\n") == std::string::npos) return markdown;
    return title + "\n" + rest + "\n## " + DeveloperSection + "\n" + lead;
}

bool ReadPage(const std::string& path, std::string& html, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        // The stream need not set errno, so zero falls back to "no such file"; html is left
        // untouched on failure.
        error = path + "\n" + std::strerror(errno ? errno : ENOENT);
        return false;
    }
    std::ostringstream text;
    // An empty file sets the fail state of text only; str() is then empty and the result is a page
    // without content, still reported as success.
    text << in.rdbuf();
    html = ToHtml(GuideOrder(text.str()));
    error.clear();
    return true;
}

} // namespace UserGuide
