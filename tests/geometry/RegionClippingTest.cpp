// The clipping of regions and lines, to the last bit, on a seeded table of
// the pairs the relations clip (support/ClipShapes.h): tiles over blobs laid
// on and about their vertices, blocks sharing edges and corners, blobs with
// their crossings in both outlines, and lines through, along and about tiles.
// Each seed's fingerprint holds every part's and piece's points, flags and
// measure, in order; the numbers were taken from the list-based clipping, so
// a faster clipping must give them unchanged (since then, where the parts of
// a with b lie off the outlines' own measure and those of b with a nearer,
// the latter are taken; and since then an outline that crosses itself is
// clipped as the rings of the points a crossing count finds inside it,
// which changed the parts of the pairs with such an outline, and only
// those). The table reaches the retries:
// "retried" counts the pairs whose exact clipping gives nothing both ways.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <algorithm>
#include <list>
#include <span>
#include <string>

#include "geometry/Line.h"
#include "geometry/Region.h"
#include "platform/Messages.h"
#include "support/ClipShapes.h"
#include "support/RelationFingerprint.h"

namespace {

struct ClipCase {
    uint32_t seed;
    int retried;
    uint64_t regions;
    uint64_t lines;
};

std::string Hex(uint64_t v) {
    char text[32];
    std::snprintf(text, sizeof text, "0x%016llx", static_cast<unsigned long long>(v));
    return text;
}

class RegionClipping : public testing::TestWithParam<ClipCase> {
protected:
    ScopedMessageCapture m_Messages;
};

TEST_P(RegionClipping, GivesTheKnownPartsAndPieces) {
    const ClipCase& c = GetParam();
    int retried = 0;
    const uint64_t regions = clip_shapes::RegionClipFingerprint<RelationFingerprint>(c.seed, 250, &retried);
    EXPECT_EQ(retried, c.retried);
    EXPECT_EQ(Hex(regions), Hex(c.regions));
    EXPECT_EQ(Hex(clip_shapes::LineClipFingerprint<RelationFingerprint>(c.seed, 1000)), Hex(c.lines));
}

INSTANTIATE_TEST_SUITE_P(Seeds, RegionClipping,
                         testing::Values(ClipCase{1u, 78, 0x9fb9f75fdbec8696ull, 0x66201cda896303fcull},
                                         ClipCase{2u, 65, 0x13ca615a7338bd22ull, 0x1a3cc7c94c1ec41dull},
                                         ClipCase{3u, 75, 0xeea94aa794daa8e0ull, 0x343e626f00bc046eull}));

// The parts of a kept clipper against those IntersectRegion appends.
void ExpectSameParts(const CRegionClipper& clipper, std::list<CSRegion>& want, int& parts) {
    ASSERT_EQ(clipper.GetPartCount(), want.size());
    size_t i = 0;
    for (CSRegion& part : want) {
        EXPECT_EQ(std::vector<CPoint>(clipper.GetPart(i).begin(), clipper.GetPart(i).end()),
                  clip_shapes::PositionsOf(part.m_PointList));
        EXPECT_EQ(clipper.GetPartArea(i), part.GetArea());
        ++i;
        ++parts;
    }
}

// The pieces of a kept line clipper against those IntersectLine appends.
void ExpectSamePieces(const CLineClipper& lines, std::list<CSLine>& want, int& pieces) {
    ASSERT_EQ(lines.GetPieceCount(), want.size());
    size_t i = 0;
    for (CSLine& piece : want) {
        EXPECT_EQ(std::vector<CPoint>(lines.GetPiece(i).begin(), lines.GetPiece(i).end()),
                  clip_shapes::PositionsOf(piece.m_PointList));
        EXPECT_EQ(lines.GetPieceLength(i), piece.GetLength());
        ++i;
        ++pieces;
    }
}

TEST(RegionClipper, KeptClippersGiveWhatEachClippingAppends) {
    // One clipper for every pair, as the direction matrices keep one: its
    // parts and areas are the regions IntersectRegion appends and their
    // areas; one line clipper likewise for the pieces and their lengths.
    ScopedMessageCapture messages;
    CRegionClipper clipper;
    int parts = 0;
    for (auto& [a, b] : clip_shapes::RegionPairs(4, 120)) {
        std::list<CSRegion> want;
        a.IntersectRegion(b, &want);
        clipper.Intersect(a, b);
        ExpectSameParts(clipper, want, parts);
    }
    EXPECT_GT(parts, 200);
    CLineClipper lines;
    int pieces = 0;
    for (auto& [region, line] : clip_shapes::LinePairs(4, 400)) {
        std::list<CSLine> want;
        region.IntersectLine(line, &want);
        lines.Intersect(region, line);
        ExpectSamePieces(lines, want, pieces);
    }
    EXPECT_GT(pieces, 500);
}

TEST(RegionClipper, OneRegionAgainstTheNineTilesOfManyRectangles) {
    // As a direction matrix clips: one region against tile after tile, the
    // tiles given by their points, the region now and then changed in place
    // or its orientation turned; each clipping as a fresh IntersectRegion.
    ScopedMessageCapture messages;
    clip_shapes::Draw d(11);
    CRegionClipper clipper;
    int parts = 0, retried = 0;
    CSRegion blob;
    for (int round = 0; round < 60; ++round) {
        if (round % 3 == 0) {
            // One draw a statement: the order of a call's arguments is the compiler's.
            const int32_t r = d.Between(20, 900);
            const int32_t corners = d.Between(4, 70);
            const int32_t y = -d.Between(1000, 9000);
            const int32_t x = d.Between(1000, 9000);
            blob = clip_shapes::RegionOf(clip_shapes::Blob(d, x, y, r, corners));
        } else if (round % 3 == 1) {
            blob.SetOrientation(-blob.GetOrientation());
        }
        const std::vector<CPoint> points = clip_shapes::PositionsOf(blob.m_PointList);
        int32_t x0, y0, x1, y1;
        clip_shapes::BoxAbout(d, points, x0, y0, x1, y1);
        const int32_t xs[4] = {0, std::min(x0, x1), std::max(x0, x1), 32767};
        const int32_t ys[4] = {0, std::max(y0, y1), std::min(y0, y1), -32767};
        for (int j = 0; j < 3; ++j) {
            for (int i = 0; i < 3; ++i) {
                const std::vector<CPoint> tile = clip_shapes::Tile(xs[i], ys[j], xs[i + 1], ys[j + 1]);
                CSRegion tileRegion = clip_shapes::RegionOf(tile);
                std::list<CSRegion> want;
                tileRegion.IntersectRegion(blob, &want);
                clipper.Intersect(std::span<const CPoint>(tile), blob);
                ExpectSameParts(clipper, want, parts);
                CSRegion again = clip_shapes::RegionOf(tile);
                clipper.Intersect(again, blob);
                ExpectSameParts(clipper, want, parts);
                // The exact clipping both ways round.
                if (!want.empty() && clip_shapes::ExactClippingIsEmpty(tileRegion, blob)) ++retried;
            }
        }
    }
    EXPECT_GT(parts, 400);
    EXPECT_GT(retried, 0);
}

TEST(LineClipper, AnOutlineGivenByItsPointsClipsAsItsRegion) {
    // Tiles, flat tiles and blobs, each line clipped with the outline given
    // by its points and as the region holding them.
    ScopedMessageCapture messages;
    CLineClipper lines;
    int pieces = 0;
    auto expectSame = [&](const CSRegion& region, const CSLine& line) {
        std::list<CSLine> want;
        CSRegion copy = region;
        copy.IntersectLine(line, &want);
        const std::vector<CPoint> outline = clip_shapes::PositionsOf(region.m_PointList);
        lines.Intersect(std::span<const CPoint>(outline), line);
        ExpectSamePieces(lines, want, pieces);
    };
    for (auto& [region, line] : clip_shapes::LinePairs(6, 600)) {
        expectSame(region, line);
        // The same tile without its width: no rectangle.
        std::vector<CPoint> flat = clip_shapes::PositionsOf(region.m_PointList);
        for (CPoint& p : flat)
            p.x = flat.front().x;
        expectSame(clip_shapes::RegionOf(flat), line);
    }
    EXPECT_GT(pieces, 500);
}

} // namespace

TEST(RegionClipper, AnOutlineThatCrossesItselfGivesTheAreaInsideIt) {
    // A bowtie crossing itself at (1100, -1100): two triangles of 10000
    // each, the one run clockwise, the other counterclockwise, which its
    // own area (by the sum over its edges) takes as 0. Clipped, each tile
    // holds what a crossing count finds inside the outline, whichever way
    // round the tile runs and whichever of the two is clipped with the
    // other; a square round it holds both triangles.
    ScopedMessageCapture messages;
    const std::vector<CPoint> bowtie{{1000, -1000}, {1200, -1200}, {1200, -1000}, {1000, -1200}, {1000, -1000}};
    struct TileCase {
        int32_t left, right;
        double area;
    };
    const TileCase cases[] = {{900, 1300, 20000}, {900, 1100, 10000}, {1100, 1300, 10000}, {900, 1050, 7500}};
    for (const TileCase& c : cases) {
        for (bool reversed : {false, true}) {
            std::vector<CPoint> tile = clip_shapes::Tile(c.left, -900, c.right, -1300);
            if (reversed) std::reverse(tile.begin(), tile.end());
            CSRegion tileRegion = clip_shapes::RegionOf(tile);
            CSRegion region = clip_shapes::RegionOf(bowtie);
            for (bool tileFirst : {true, false}) {
                std::list<CSRegion> parts;
                if (tileFirst)
                    tileRegion.IntersectRegion(region, &parts);
                else
                    region.IntersectRegion(tileRegion, &parts);
                double area = 0;
                for (CSRegion& part : parts)
                    area += part.GetArea();
                EXPECT_NEAR(area, c.area, 1.0)
                    << c.left << " to " << c.right << (reversed ? " reversed" : "") << (tileFirst ? "" : " swapped");
            }
        }
    }
    EXPECT_TRUE(messages.Texts().empty());
}
