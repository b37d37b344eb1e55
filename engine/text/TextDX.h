#pragma once
// The text object drawn through the renderer: its glyph quads are kept as one render operation per glyph
// page, so a text costs a draw call per page it uses, whatever its length.

#include <memory>
#include <vector>

#include "render/RenderOperation.h"
#include "text/Text.h"

namespace Engine
{

class CTextDX : public CText
{
public:
    CTextDX();
    ~CTextDX() override;

    // Loads the font if it went, then draws each page's quads with the current model-view matrix.
    void Draw() override;

    void SelectPage(int32_t iPage) override;
    void AddGlyph(int32_t iX, int32_t iY, const CCharImp& iGlyph) override;

    // How many operations hold quads (one per page used).
    size_t GetOperationCount() const;

protected:
    void ClearGeometry() override;

private:
    struct COperation
    {
        int32_t page = 0;
        CRenderOperation operation;
    };

    // Kept across layouts so that laying out again reuses their memory; the first mUsed are this layout's.
    std::vector<std::unique_ptr<COperation>> mOperations;
    size_t mUsed = 0;
    COperation* mCurrent = nullptr;
};

} // namespace Engine
