/*
 * Tests CVtxPolygonSet's outlines and the colour helpers in ShapeHelpers. BuildShape takes a
 * client rectangle and a shape code, 0 rectangle, 1 diamond and 2 circle as the tests use them. It
 * fills several outlines, each closed by repeating its first point, with higher outline numbers
 * drawn further inside. The edit calls are shown ignoring out-of-range outlines and indexes.
 */
#include <gtest/gtest.h>

#include "widgets/CVtxPolygonSet.h"
#include "widgets/ShapeHelpers.h"

namespace {

TEST(VtxPolygonSet, RectangleOutlinesAreInsetAndClosed) {
    CVtxPolygonSet set;
    set.BuildShape(WinRect{0, 0, 10, 10}, 0);
    ASSERT_EQ(set.GetPointCount(0), 5);
    // Corners use right - 1 and bottom - 1, so a 10-wide rectangle ends at 9; the fifth point
    // closes the outline.
    const CVtxPoint expected[] = {{0, 0}, {9, 0}, {9, 9}, {0, 9}, {0, 0}};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(set.GetPoint(0, i), expected[i]) << i;
    // Outline 3 has shrunk to the square from (4, 4) to (5, 5).
    EXPECT_EQ(set.GetPoint(3, 0), CVtxPoint(4, 4));
    EXPECT_EQ(set.GetPoint(3, 2), CVtxPoint(5, 5));
    EXPECT_EQ(set.HasEqualOutlines(), 1);
}

TEST(VtxPolygonSet, CircleOnAWideClientRectangle) {
    CVtxPolygonSet set;
    set.BuildShape(WinRect{0, 0, 101, 61}, 2);
    ASSERT_EQ(set.GetPointCount(0), 31);              // 30 points and the closing one
    // For 101x61 the radius is the smaller half-size, 30, about (50, 30), so the first point, at
    // angle 0, is (80, 30).
    EXPECT_EQ(set.GetPoint(0, 0), CVtxPoint(80, 30)); // centre (50, 30), R 30
    EXPECT_EQ(set.GetPoint(3, 0), CVtxPoint(76, 30)); // outline 3 has radius 26
    EXPECT_EQ(set.GetPoint(0, 30), set.GetPoint(0, 0));
}

TEST(VtxPolygonSet, DiamondIsMadeSquareAboutTheCentre) {
    CVtxPolygonSet set;
    set.BuildShape(WinRect{0, 0, 21, 11}, 1);
    // right 20 > bottom 10: left = 5, right = 15.
    EXPECT_EQ(set.GetPoint(0, 0), CVtxPoint(5, 5));
    EXPECT_EQ(set.GetPoint(0, 1), CVtxPoint(10, 0));
    EXPECT_EQ(set.GetPoint(0, 2), CVtxPoint(15, 5));
    EXPECT_EQ(set.GetPoint(0, 3), CVtxPoint(10, 10));
}

TEST(VtxPolygonSet, UnknownShapeAndEditsOutOfRangeDoNothing) {
    CVtxPolygonSet set;
    set.BuildShape(WinRect{0, 0, 10, 10}, 9);
    // Shape code 9 builds no points.
    EXPECT_EQ(set.GetPointCount(0), 0);
    set.AddPoint(7, {1, 1});
    set.RemovePoint(0, 3);
    // An out-of-range point reads as a default CVtxPoint.
    EXPECT_EQ(set.GetPoint(0, 5), CVtxPoint());
    EXPECT_EQ(set.HasEqualOutlines(), 0);
    set.AddPoint(0, {1, 2});
    // After these steps outline 0 holds (3, 4) then (1, 2), and SetPoint replaces index 1 with (5,
    // 6); the copy must show both points.
    set.InsertPoint(0, 0, {3, 4});
    EXPECT_EQ(set.SetPoint(0, 1, {5, 6}), CVtxPoint(5, 6));
    CVtxPolygonSet copy;
    copy.CopyFrom(set);
    EXPECT_EQ(copy.GetPointCount(0), 2);
    EXPECT_EQ(copy.GetPoint(0, 0), CVtxPoint(3, 4));
}

TEST(VtxPolygonSet, HugeCircleRegionStaysWithinThePointBuffer) {
    CVtxPolygonSet set;
    set.BuildCircle(WinRect{0, 0, 4001, 4001}, 0); // 2000 points per outline
    QRegion region;
    // The region must cover the centre but not the corner at (5, 5), which lies outside the
    // circle.
    set.CreatePolygonRegion(region, 0);
    EXPECT_FALSE(region.isEmpty());
    EXPECT_TRUE(region.contains(QPoint(2000, 2000)));
    EXPECT_FALSE(region.contains(QPoint(5, 5)));
}

TEST(ShapeHelpers, AngleBlendAndEdgeShade) {
    const double one = 1.0, minusOne = -1.0;
    // The vector (-1, 1) gives 7π/4.
    EXPECT_NEAR(ComputeAngle(&minusOne, &one), 7.0 * 3.14159265 / 4.0, 1e-6);
    const COLORREF white = MakeRgb(255, 255, 255), black = MakeRgb(0, 0, 0);
    const double half = 0.5;
    // Half of 255 is truncated to 127.
    EXPECT_EQ(BlendColor(&white, &black, &half), MakeRgb(127, 127, 127));
    // An edge whose angle puts e at 3*pi/4 takes c2 alone; the opposite one c1.
    const QPoint a(0, 0), b(1, -1);
    const COLORREF light = MakeRgb(200, 200, 200), dark = MakeRgb(10, 20, 30);
    // Swapping the edge's end points swaps which colour the shade takes.
    EXPECT_EQ(ComputeEdgeShade(&a, &b, &light, &dark), dark);
    EXPECT_EQ(ComputeEdgeShade(&b, &a, &light, &dark), light);
}

} // namespace
