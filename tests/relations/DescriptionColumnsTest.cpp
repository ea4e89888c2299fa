// The description tables are written, headed and read from one table of
// columns each: a sketch file's tables read and written again give its bytes
// back, and every value of a relation keeps its own column.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "platform/TextScan.h"
#include "relations/DescriptionTables.h"
#include "relations/RelDescription.h"

namespace {

std::string ReadWhole(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<std::string> Words(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> words;
    for (std::string w; in >> w;)
        words.push_back(w);
    return words;
}

// The first line of a table: the rule before its title.
size_t TableStart(const std::string& text, const char* title) {
    const size_t at = text.find(std::string("\n") + title);
    return at == std::string::npos ? at : text.rfind('\n', at - 1) + 1;
}

} // namespace

TEST(DescriptionColumnsTest, TheTablesOfASketchFileReadAndWrittenAgainAreItsOwnBytes) {
    const std::string text =
        ReadWhole(std::string(PENDRIX_SOURCE_DIR) + "/tests/data/processing/region-saved-reopened-as-line.dmp");
    ASSERT_FALSE(text.empty());
    CLineReader reader{std::string_view(text)};
    RecordDescriptions read;
    ASSERT_EQ(ReadDescriptionTables(reader, read), 1);
    ASSERT_EQ(read.Objects.size(), 2u);
    ASSERT_EQ(read.Relations.size(), 1u);

    std::string objects = DescriptionTables::ObjectTableHead(static_cast<int>(read.Objects.size()));
    for (const CObjDescription& d : read.Objects)
        objects += DescriptionTables::FormatObjectRow(d);
    std::string relations = DescriptionTables::RelationTableHead(static_cast<int>(read.Relations.size()));
    for (const CRelDescription& d : read.Relations)
        relations += DescriptionTables::FormatRelationRow(d);

    const size_t objectsAt = TableStart(text, DescriptionTables::ObjectTitle);
    const size_t relationsAt = TableStart(text, DescriptionTables::RelationTitle);
    ASSERT_NE(objectsAt, std::string::npos);
    ASSERT_NE(relationsAt, std::string::npos);
    EXPECT_EQ(text.substr(objectsAt, objects.size()), objects);
    // The relation table ends the file.
    EXPECT_EQ(text.substr(relationsAt), relations);
}

TEST(DescriptionColumnsTest, EveryValueOfARelationHasItsOwnColumn) {
    // Each value different and exact in its decimals, so that a value in
    // another's column shows.
    CRelDescription d;
    d.Topo = 1;
    d.SubTopo = 2;
    d.ID0 = 3;
    d.ID1 = 4;
    d.DirPos0 = 5;
    d.DirPos1 = 6;
    for (int i = 0; i < Metric::Count; ++i)
        d.MetricValues[i] = (i + 1) * 0.25;
    d.Weight = 7;
    d.TopoW = 8;
    d.MetrW = 9;
    d.DireW = 10;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            d.DMA[i][j] = (i * 3 + j + 1) * 0.125;
            d.DMB[i][j] = (i * 3 + j + 1) * 0.25;
        }
    const std::string row = DescriptionTables::FormatRelationRow(d);
    // The heading names as many columns as a row has values, after its "=".
    const size_t values = 10 + Metric::Count + 18;
    EXPECT_EQ(Words(row).size(), values);
    EXPECT_EQ(Words(DescriptionTables::RelationColumns).size(), 1 + values);

    const std::string table = DescriptionTables::RelationTableHead(1) + row;
    CLineReader reader{std::string_view(table)};
    std::vector<CRelDescription> rows;
    ASSERT_EQ(DescriptionTables::ReadRelationTable(reader, rows), 1);
    ASSERT_EQ(rows.size(), 1u);
    const CRelDescription& back = rows.front();
    EXPECT_EQ(back.Topo, 1);
    EXPECT_EQ(back.SubTopo, 2);
    EXPECT_EQ(back.ID0, 3);
    EXPECT_EQ(back.ID1, 4);
    EXPECT_EQ(back.DirPos0, 5);
    EXPECT_EQ(back.DirPos1, 6);
    for (int i = 0; i < Metric::Count; ++i)
        EXPECT_EQ(back.MetricValues[i], d.MetricValues[i]) << "metric value " << i;
    EXPECT_EQ(back.Weight, 7);
    EXPECT_EQ(back.TopoW, 8);
    EXPECT_EQ(back.MetrW, 9);
    EXPECT_EQ(back.DireW, 10);
    EXPECT_EQ(back.DMA, d.DMA);
    EXPECT_EQ(back.DMB, d.DMB);
    EXPECT_EQ(DescriptionTables::FormatRelationRow(back), row);
}
