// The user guide that Help > Help Topics shows: the program's README (a
// Markdown text) as one HTML page, with a list of its sections at the top.
#pragma once

#include <string>

namespace UserGuide {

// The page for a Markdown text: headings, paragraphs, lists, tables, code
// blocks and inline code and bold. Every text is escaped.
std::string ToHtml(const std::string& markdown);

// The text in the order a user reads it: the lead between the title and the
// first section (how to build and test the program, for its developers)
// moves to the end as a section of its own, DeveloperSection.
std::string GuideOrder(const std::string& markdown);
inline constexpr const char* DeveloperSection = "Building and testing Pendrix";

// The page of the file at path, in the guide's order; false with error
// telling why (the file and the system's reason) when it cannot be read.
bool ReadPage(const std::string& path, std::string& html, std::string& error);

} // namespace UserGuide
