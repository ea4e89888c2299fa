// The user guide that Help > Help Topics shows: the program's README (a
// Markdown text) as one HTML page, with a list of its sections at the top.
#pragma once

#include <string>

namespace UserGuide {

// The page for a Markdown text: headings, paragraphs, lists, tables, code
// blocks and inline code and bold. Every text is escaped.
std::string ToHtml(const std::string& markdown);

// The page of the file at path; false with error telling why (the file and
// the system's reason) when it cannot be read.
bool ReadPage(const std::string& path, std::string& html, std::string& error);

} // namespace UserGuide
