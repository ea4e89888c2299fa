// Readable names for the rows of a parameterised test, made from the rows'
// own descriptions: letters and digits kept, every other run of characters
// one underscore, so that a failing row reports as
// Table/CommandStateRow.Rule/print_formal_view.
//
//   INSTANTIATE_TEST_SUITE_P(Table, CommandStateRow, ::testing::ValuesIn(Rows()), RowNames(Rows()));
//
// A description that an earlier row has already gets _2, _3 ... after it;
// one without letters or digits is named by its position.
#pragma once

#include <cctype>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

inline std::string CaseName(const std::string& text) {
    std::string name;
    bool gap = false;
    for (const char c : text) {
        if (std::isalnum(static_cast<unsigned char>(c))) {
            if (gap && !name.empty()) name += '_';
            name += c;
            gap = false;
        } else {
            gap = true;
        }
    }
    return name;
}

inline std::vector<std::string> CaseNames(const std::vector<std::string>& texts) {
    std::vector<std::string> names;
    std::map<std::string, int> seen;
    for (size_t i = 0; i < texts.size(); ++i) {
        std::string name = CaseName(texts[i]);
        if (name.empty()) name = "row_" + std::to_string(i);
        const int n = ++seen[name];
        names.push_back(n == 1 ? name : name + "_" + std::to_string(n));
    }
    return names;
}

// The name generator for a table's rows: each row described by describe
// (a string of the row), or by its `name` member.
template <class Row, class Describe> auto RowNames(const std::vector<Row>& rows, Describe describe) {
    std::vector<std::string> texts;
    for (const Row& row : rows)
        texts.emplace_back(describe(row));
    return [names = CaseNames(texts)](const ::testing::TestParamInfo<Row>& info) {
        return names.at(info.index);
    };
}

template <class Row> auto RowNames(const std::vector<Row>& rows) {
    return RowNames(rows, [](const Row& row) { return std::string(row.name); });
}
