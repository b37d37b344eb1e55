// The shape libraries on a location of shapes: `polygon`, `polyline`, `texturedPolyline` and `spline`
// (colours, points relative to the pivot, the band's width and texture, the curve's points and
// tangents), `gui`'s polyline functions, and the reasons each library gives for a missing target.

#include <gtest/gtest.h>

#include <string>

#include "render/Material.h"
#include "scene/BezierSplineObject.h"
#include "scene/Polygon.h"
#include "scene/Polyline.h"
#include "scene/TexturedPolyline.h"
#include "script/SceneScriptKit.h"

using namespace Engine;

namespace
{

// Uses a location of its own that holds one object for each shape library. Tests find the objects
// by name and compare what scripts see with the C++ objects.
class ShapeLibTest : public Engine::Test::CSceneScriptTest
{
protected:
    // The base has to set up the kit first, and the location's file has to be in place before the
    // pack is loaded from it.
    void SetUp() override
    {
        CSceneScriptTest::SetUp();
        // Colours in the XML start with alpha: '200;10;20;30' is alpha 200 with red 10, green 20
        // and blue 30. The fence has its pivot away from the origin, so stored and relative points
        // differ.
        mKit.Put("Locations/yard/location.xml",
                 Engine::Test::LocationXml(
                     "yard", "",
                     "<POLYGON name='area' back_color='255;1;2;3'><INTERNAL><P position='0;0'/>"
                     "<P position='10;0'/><P position='0;10'/></INTERNAL></POLYGON>"
                     "<POLYLINE name='fence' pivot='5;5' color='200;10;20;30'><INTERNAL><P position='5;5'/>"
                     "<P position='15;5'/></INTERNAL></POLYLINE>"
                     "<TEXTURED_POLYLINE name='rope' width='8' texture='stone' color='255;255;255;255'>"
                     "<INTERNAL><P position='0;0'/><P position='100;0'/></INTERNAL></TEXTURED_POLYLINE>"
                     "<BEZIER_SPLINE_OBJECT name='path' spline_segments='10'><INTERNAL><BEZIER_SPLINE>"
                     "<P pos='0;0' left_pos='0;0' right_pos='0;0'/><P pos='100;0' left_pos='0;0' "
                     "right_pos='0;0'/><P pos='100;100' left_pos='0;-50' right_pos='0;0'/></BEZIER_SPLINE>"
                     "</INTERNAL></BEZIER_SPLINE_OBJECT>"));
        ASSERT_TRUE(mKit.Level().LoadLocationPack("yard"));
    }

    // Objects are registered under their location, layer and own name, so "fence" is looked up as
    // "yard/layer/fence".
    CGameObject* Yard(const std::string& iName)
    {
        return mKit.Level().GetObjectRegistry().FindByName<CGameObject>("yard/layer/" + iName);
    }
    // A missing object gives the script text 'missing object', quotes included, which the colour
    // test checks for before it runs any code.
    std::string IdOf(const std::string& iName) { return Id(Yard(iName)); }
};

TEST_F(ShapeLibTest, EachShapeKeepsItsColourWhereItIsDrawnFrom)
{
    struct CCase
    {
        const char* library;
        const char* object;
        const char* before;
    };
    // The expected text is red, green, blue and then alpha, because getColor gives the first three
    // and getAlpha is appended to them.
    const CCase cases[] = {
        {"polygon", "area", "1,2,3,255"},
        {"polyline", "fence", "10,20,30,200"},
        {"texturedPolyline", "rope", "255,255,255,255"},
        {"spline", "path", "255,255,255,255"},
    };
    for (const CCase& c : cases)
    {
        SCOPED_TRACE(c.library);
        const std::string L = c.library, id = IdOf(c.object);
        // Stops at once if the shape was not loaded, since the calls below would otherwise fail
        // for a less obvious reason.
        ASSERT_NE(id, "'missing object'");
        EXPECT_EQ(Values(L + ".getColor(" + id + ")") + "," + Values(L + ".getAlpha(" + id + ")"), c.before);
        // Red 300 is above the range of a colour channel and must come back as 255. Setting alpha
        // afterwards must leave the colour as it is.
        Run(L + ".setColor(" + id + ", 300, 40, 50) " + L + ".setAlpha(" + id + ", 60)");
        EXPECT_EQ(Values(L + ".getColor(" + id + ")") + "," + Values(L + ".getAlpha(" + id + ")"),
                  "255,40,50,60");
    }
    // The getters alone could agree with the setters on a wrong field. These checks read the C++
    // side, where the polygon has a back colour and the textured polyline keeps its colour in the
    // material.
    EXPECT_EQ(dynamic_cast<CPolygon&>(*Yard("area")).mBackColor.GetValue(), CRGBA(255, 40, 50, 60));
    EXPECT_EQ(dynamic_cast<CPolyline&>(*Yard("fence")).mColor.GetValue(), CRGBA(255, 40, 50, 60));
    EXPECT_EQ(dynamic_cast<CTexturedPolyline&>(*Yard("rope")).GetMaterial().GetColor(),
              CRGBA(255, 40, 50, 60));
    EXPECT_EQ(dynamic_cast<CBezierSplineObject&>(*Yard("path")).mColor.GetValue(), CRGBA(255, 40, 50, 60));
}

TEST_F(ShapeLibTest, PolylinePointsAreGivenRelativeToThePivot)
{
    auto& fence = dynamic_cast<CPolyline&>(*Yard("fence"));
    const std::string id = IdOf("fence");
    // As read: stored at 5;5 and 15;5 with the pivot at 5;5.
    EXPECT_EQ(Values("polyline.getVertexCount(" + id + ")"), "2");
    // The stored point 15;5 less the pivot 5;5 gives 10,0.
    EXPECT_EQ(Values("polyline.getVertex(" + id + ", 1)"), "10,0");
    struct CStep
    {
        const char* code;
        const char* points; // every point as scripts see them
    };
    // The steps build on each other: each starts from the points the one before left. Index 99
    // inserts at the end, while setting or deleting outside the list changes nothing.
    const CStep steps[] = {
        {"polyline.addVertex(@, 20, 30)", "0,0 10,0 20,30"},
        {"polyline.insertVertex(@, 0, -1, -2)", "-1,-2 0,0 10,0 20,30"},
        {"polyline.insertVertex(@, 2, 7, 7)", "-1,-2 0,0 7,7 10,0 20,30"},
        {"polyline.insertVertex(@, 99, 8, 8)", "-1,-2 0,0 7,7 10,0 20,30 8,8"},
        {"polyline.setVertex(@, 5, 9, 9)", "-1,-2 0,0 7,7 10,0 20,30 9,9"},
        {"polyline.setVertex(@, 6, 1, 1) polyline.setVertex(@, -1, 1, 1)", "-1,-2 0,0 7,7 10,0 20,30 9,9"},
        {"assert(polyline.deleteVertex(@, 0))", "0,0 7,7 10,0 20,30 9,9"},
        {"assert(not polyline.deleteVertex(@, 5)) assert(not polyline.deleteVertex(@, 'x'))",
         "0,0 7,7 10,0 20,30 9,9"},
    };
    for (const CStep& step : steps)
    {
        std::string code = step.code;
        // Searches from the start each time, which ends because the ID that replaces the mark
        // contains no "@".
        for (size_t at = code.find('@'); at != std::string::npos; at = code.find('@'))
            code.replace(at, 1, id);
        Run(code);
        std::string seen;
        // Takes the pivot off the stored points by hand, so polyline.getVertex is not used to
        // check itself. Passing the numbers through Values prints them as Lua does: a stored x of
        // 15 becomes "10.000000" and comes back as "10".
        for (const CVector2& vertex : fence.GetVertices())
            seen += (seen.empty() ? "" : " ") +
                    Values(std::to_string(vertex.x - 5) + ", " + std::to_string(vertex.y - 5));
        EXPECT_EQ(seen, step.points) << step.code;
    }
    // The box follows the points.
    EXPECT_EQ(fence.GetLocalBounds(), CRectF(0.0f, 0.0f, 20.0f, 30.0f));
    // Reading past the end gives 0,0 and raises no error.
    EXPECT_EQ(Values("polyline.getVertex(" + id + ", 99)"), "0,0");
    // Clearing must leave an object that can still be asked for its count.
    Run("polyline.clearVertices(" + id + ")");
    EXPECT_TRUE(fence.GetVertices().empty());
    EXPECT_EQ(Values("polyline.getVertexCount(" + id + ")"), "0");
}

TEST_F(ShapeLibTest, TexturedPolylinesHaveWidthTextureAndRectangle)
{
    auto& rope = dynamic_cast<CTexturedPolyline&>(*Yard("rope"));
    const std::string id = IdOf("rope");
    EXPECT_EQ(Values("texturedPolyline.getWidth(" + id + ")"), "8");
    // The points run from 0;0 to 100;0, so a width of 20 adds 10 on each side: x from -10 to 110
    // and y from -10 to 10.
    Run("texturedPolyline.setWidth(" + id + ", 20)");
    EXPECT_EQ(rope.mWidth.GetValue(), 20.0f);
    // The band's box grows by half the width on each side.
    EXPECT_EQ(rope.GetLocalBounds(), CRectF(-10.0f, -10.0f, 110.0f, 10.0f));
    EXPECT_EQ(Values("texturedPolyline.getTexture(" + id + ")"), "stone");
    Run("texturedPolyline.setTexture(" + id + ", 'moss')");
    EXPECT_EQ(Values("texturedPolyline.getTexture(" + id + ")"), "moss");
    // Scripts give a corner and a size, while the material keeps two corners: 0.25 + 0.25 = 0.5
    // and 0.5 + 0.5 = 1.
    Run("texturedPolyline.setTextureRect(" + id + ", 0.25, 0.5, 0.25, 0.5)");
    EXPECT_EQ(rope.GetMaterial().GetTexRect(), CRectF(0.25f, 0.5f, 0.5f, 1.0f));
    // The getter turns the corners back into a size, so the script reads the four numbers it
    // passed in.
    EXPECT_EQ(Values("texturedPolyline.getTextureRect(" + id + ")"), "0.25,0.5,0.25,0.5");
    // The points too, through the same functions as polylines.
    Run("texturedPolyline.addVertex(" + id + ", 100, 50)");
    // Indexes start at zero, so the point just added to the first two is number 2.
    EXPECT_EQ(
        Values("texturedPolyline.getVertexCount(" + id + "), texturedPolyline.getVertex(" + id + ", 2)"),
        "3,100,50");
}

TEST_F(ShapeLibTest, SplinesAnswerPointsValuesAndDirections)
{
    auto& path = dynamic_cast<CBezierSplineObject&>(*Yard("path"));
    const std::string id = IdOf("path");
    // Three points make two curves, numbered 0 and 1. A position of 2 along a curve is held at its
    // end, and a point or curve that does not exist gives 0,0.
    const struct
    {
        const char* expression;
        const char* expected;
    } cases[] = {
        {"spline.getVertexCount(@)", "3"},
        {"spline.getSegmentCount(@)", "2"},
        {"spline.getVertex(@, 1)", "100,0"},
        {"spline.getVertex(@, 3)", "0,0"},
        // The first curve is a straight line with no handles: its middle is halfway.
        {"spline.getValue(@, 0, 0.5)", "50,0"},
        {"spline.getValue(@, 0, 2)", "100,0"},
        {"spline.getValue(@, 1, 1)", "100,100"},
        {"spline.getDirection(@, 0, 0.5)", "1,0"},
        // The second curve arrives from below through the handle: straight up at its end.
        {"spline.getDirection(@, 1, 1)", "0,1"},
        {"spline.getDirection(@, 5, 0.5)", "0,0"},
    };
    for (const auto& c : cases)
    {
        std::string expression = c.expression;
        // Replaces one mark, which is enough because each expression above names its target once.
        expression.replace(expression.find('@'), 1, id);
        EXPECT_EQ(Values(expression), c.expected) << c.expression;
    }
    // The handle is an offset from its point: at 100;100 the offset 0;-50 lies at 100;50, and
    // after the move it lies at 200;50. The curve therefore has to end at the new point.
    Run("spline.setVertex(" + id + ", 2, 200, 100)");
    EXPECT_EQ(path.GetSpline().GetPoints()[2].pos, CVector2(200.0f, 100.0f));
    // Its handle moved with it.
    EXPECT_EQ(Values("spline.getValue(" + id + ", 1, 1)"), "200,100");
}

TEST_F(ShapeLibTest, MissingShapesAndArgumentCounts)
{
    const std::string area = IdOf("area"), fence = IdOf("fence"), rope = IdOf("rope"), path = IdOf("path"),
                      pic = Id(GUI("menu/pic"));
    // The kinds are strict: a textured polyline is no polyline for `polyline`, nor the reverse.
    // The message names the C++ class that holds the function, so gui.getPolylineColor reports
    // getColor.
    const struct
    {
        std::string code;
        std::string error;
    } cases[] = {
        {"polygon.getColor(" + fence + ")", "polygon.CShapeLibImpl::getColor failed: Polygon not found"},
        {"polyline.addVertex(" + rope + ", 1, 1)",
         "polyline.CShapeLibImpl::addVertex failed: Polyline not found"},
        {"polyline.setAlpha(" + area + ", 1)", "polyline.CShapeLibImpl::setAlpha failed: Polyline not found"},
        {"texturedPolyline.getVertex(" + fence + ", 0)",
         "texturedPolyline.CShapeLibImpl::getVertex failed: texturedPolyline not found"},
        {"texturedPolyline.getWidth(" + path + ")",
         "texturedPolyline.CTexturedPolylineLib::getWidth failed: texturedPolyline not found"},
        {"spline.getValue(" + area + ", 0, 0)", "spline.CSplineLib::getValue failed: Spline not found"},
        {"spline.setColor(999, 1, 2, 3)", "spline.CShapeLibImpl::setColor failed: Spline not found"},
        {"gui.getPolylineColor(" + pic + ")", "gui.CShapeLibImpl::getColor failed: Polyline not found"},
        {"gui.getVertexCount(" + pic + ")", "gui.CShapeLibImpl::getVertexCount failed: Polyline not found"},
    };
    // The prefix "test:1: " is the chunk's name and line, which Lua puts before the library's own
    // reason.
    for (const auto& c : cases)
        EXPECT_EQ(ErrorOf(c.code), "test:1: " + c.error) << c.code;
    // The first element is made a std::string so that the list has one element type; a plain
    // literal beside the joined strings would not compile. Each call is one argument short, and
    // the targets given are of the right kind, so the count alone is at fault.
    for (const std::string& code :
         {std::string("polygon.getColor()"), "polygon.setColor(" + area + ", 1, 2)",
          "polyline.addVertex(" + fence + ", 1)", "polyline.insertVertex(" + fence + ", 0, 1)",
          "texturedPolyline.setTextureRect(" + rope + ", 1, 2, 3)", "spline.getValue(" + path + ", 0)",
          "spline.setVertex(" + path + ", 0, 1)"})
        EXPECT_EQ(ErrorOf(code), "test:1: Invalid number of arguments") << code;
}

} // namespace
