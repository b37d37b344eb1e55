// The batch: operations of equal parameters are drawn together; a change of parameters or a full batch
// draws what was collected first; what the batch cannot hold is drawn on its own, in order.
#include <gtest/gtest.h>

#include "FakeRenderDevice.h"

namespace Engine::Test
{
namespace
{

using Calls = std::vector<std::string>;

// The fixture gives each test its own renderer over the recording device; a test draws, then
// compares the text of the calls made since the previous Take.
class Batch : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(mRenderer.Initialised());
        // Drops whatever initialisation recorded, so the first Take in a test returns only the
        // calls that the test caused.
        mRenderer.Device().Take();
    }
    Calls Take() { return mRenderer.Device().Take(); }
    // An operation of iCount textured quads.
    static void Quads(CRenderOperation& oOperation, int iCount)
    {
        // A quad counts as 4 vertices and 6 indices, which is where the totals in the expected
        // draw calls come from.
        for (int i = 0; i < iCount; ++i)
            oOperation.AddQuad(float(i), 0, float(i) + 1, 1, 0, 0, 1, 1, CRGBA::White());
    }

    CFakeRenderer mRenderer{1024, 768, {{1024, 768}}};
};

TEST_F(Batch, EqualOperationsAreDrawnTogetherWithIndicesMoved)
{
    CRenderer& r = mRenderer.Get();
    CRenderOperation a, b;
    Quads(a, 1);
    Quads(b, 2);
    r.RenderBatched(a);
    r.RenderBatched(b);
    EXPECT_TRUE(Take().empty());
    r.FlushBatch();
    // One quad and two quads make 12 vertices and 18 indices in a single draw, with the shared
    // format set once.
    EXPECT_EQ(Take(), (Calls{"SetVertexFormat 3", "Render batch 12 18"}));
    // Both operations number their vertices from 0. The second follows 4 vertices already in the
    // batch, so its 0 1 2 becomes 4 5 6; without the shift its quads would reuse the first
    // operation's corners.
    EXPECT_EQ(mRenderer.Device().batchIndices.back(),
              (std::vector<uint16_t>{0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7, 8, 9, 10, 8, 10, 11}));
    r.FlushBatch(); // nothing begun: nothing drawn
    EXPECT_TRUE(Take().empty());
}

TEST_F(Batch, DifferentVertexFormatsFlushBetween)
{
    CRenderer& r = mRenderer.Get();
    CRenderOperation textured, plain;
    Quads(textured, 1);
    plain.AddRect(0, 0, 5, 5, CRGBA::White());
    r.RenderBatched(textured);
    r.RenderBatched(plain);
    // The plain quad's arrival draws the textured one, but its own format is not set until its
    // batch is drawn, so format 2 first appears after FlushBatch.
    EXPECT_EQ(Take(), (Calls{"SetVertexFormat 3", "Render batch 4 6"}));
    r.FlushBatch();
    EXPECT_EQ(Take(), (Calls{"SetVertexFormat 2", "Render batch 4 6"}));
}

TEST_F(Batch, FullBatchIsDrawnAndStartedAgain)
{
    // 8192 index bytes hold 682 quads of six 16-bit indices.
    CRenderer& r = mRenderer.Get();
    CRenderOperation quad;
    Quads(quad, 1);
    for (int i = 0; i < 700; ++i)
        r.RenderBatched(quad);
    r.FlushBatch();
    // 682 quads give 2728 vertices and 4092 indices, or 8184 bytes; one more quad would need 8196.
    // The other 18 quads give 72 and 108. The format is unchanged, so it is not set again.
    EXPECT_EQ(Take(), (Calls{"SetVertexFormat 3", "Render batch 2728 4092", "Render batch 72 108"}));
    // The batch restarts its numbering after each draw.
    EXPECT_EQ(mRenderer.Device().batchIndices.back()[6], 4);
}

TEST_F(Batch, WhatTheBatchCannotHoldIsDrawnDirectlyInOrder)
{
    CRenderer& r = mRenderer.Get();
    CRenderOperation small;
    Quads(small, 1);

    CRenderOperation manyVertices; // 820 quads: 65600 vertex bytes
    Quads(manyVertices, 820);
    // Its 2732 vertices take 54640 bytes at 20 each, fewer than manyVertices needs, so here it is
    // the index size that decides.
    CRenderOperation manyIndices; // 683 quads: 8196 index bytes
    Quads(manyIndices, 683);
    CRenderOperation wideIndices;
    wideIndices.SetVertexFormat(r.GetVertexFormat(2));
    wideIndices.SetIndexElementType(Index32);
    wideIndices.SetIndexed(true);
    const CVertexPC vertices[3] = {{0, 0, CRGBA::White()}, {1, 0, CRGBA::White()}, {1, 1, CRGBA::White()}};
    const uint32_t indices[3] = {0, 1, 2};
    wideIndices.AddVertices(vertices, 3);
    wideIndices.AddIndices(indices, 3);
    CRenderOperation strip;
    strip.SetVertexFormat(r.GetVertexFormat(2));
    strip.SetOperationType(OperationTriangleStrip);
    strip.AddVertices(vertices, 3);

    struct CCase
    {
        const char* name;
        const CRenderOperation* operation;
        Calls calls;
    };
    // In each case the small quad must come out first, or drawing order would change. An operation
    // that shares its format sets only the repeat mode; the others switch to format 2.
    const CCase cases[] = {
        {"more vertex bytes than the batch",
         &manyVertices,
         {"SetVertexFormat 3", "Render batch 4 6", "SetTextureRepeatMode 0 0", "Render operation 3280"}},
        {"more index bytes than the batch",
         &manyIndices,
         {"SetVertexFormat 3", "Render batch 4 6", "SetTextureRepeatMode 0 0", "Render operation 2732"}},
        {"32-bit indices",
         &wideIndices,
         {"SetVertexFormat 3", "Render batch 4 6", "SetVertexFormat 2", "Render operation 3"}},
        {"a strip",
         &strip,
         {"SetVertexFormat 3", "Render batch 4 6", "SetVertexFormat 2", "Render operation 3"}},
    };
    for (const CCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Puts the renderer back into one known state. Otherwise format 3, still set from the
        // previous case, would not be recorded again and the lists would differ by position in the
        // table.
        r.SetVertexFormat(nullptr);
        r.SetTextureRepeatMode(0, true);
        Take();
        r.RenderBatched(small);
        r.RenderBatched(*c.operation);
        EXPECT_EQ(Take(), c.calls);
        // A direct draw must leave no batch open behind it.
        EXPECT_FALSE(r.GetBatch()->IsBegun());
    }
}

} // namespace
} // namespace Engine::Test
