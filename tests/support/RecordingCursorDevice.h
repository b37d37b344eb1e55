#pragma once
// A pointer device that only notes what the engine asked of it: the cursors made (with their pictures'
// sizes and hotspots), which one is in place, whether the pointer is shown, and what was destroyed.

#include <memory>
#include <vector>

#include "platform/CursorDevice.h"
#include "resources/Bitmap.h"

namespace Engine::Test
{

class CRecordingCursorDevice : public CCursorDevice
{
public:
    struct CMade
    {
        int32_t width = 0;
        int32_t height = 0;
        int32_t hotspotX = 0;
        int32_t hotspotY = 0;
        bool destroyed = false;
    };

    // What the test sees after the device went to the engine.
    struct CLog
    {
        std::vector<std::unique_ptr<CMade>> made;
        CMade arrow;
        Handle current = nullptr;
        int showCalls = 0;
        bool shown = true;
        int destroyedArrow = 0;
        bool refuseAll = false;
        // Which made cursor is in place: its index, -1 for the arrow, -2 for none.
        int CurrentIndex() const
        {
            if (current == &arrow)
                return -1;
            for (size_t i = 0; i < made.size(); ++i)
                if (current == made[i].get())
                    return int(i);
            return -2;
        }
    };

    explicit CRecordingCursorDevice(std::shared_ptr<CLog> iLog) : mLog(std::move(iLog)) {}

    Handle CreateColorCursor(const CBitmap& iPicture, int32_t iHotspotX, int32_t iHotspotY) override
    {
        if (mLog->refuseAll)
            return nullptr;
        auto made = std::make_unique<CMade>();
        *made = CMade{iPicture.GetWidth(), iPicture.GetHeight(), iHotspotX, iHotspotY, false};
        mLog->made.push_back(std::move(made));
        return mLog->made.back().get();
    }
    Handle GetArrowCursor() override { return &mLog->arrow; }
    void DestroyCursor(Handle iCursor) override
    {
        if (iCursor == &mLog->arrow)
            ++mLog->destroyedArrow;
        else if (iCursor)
            static_cast<CMade*>(iCursor)->destroyed = true;
    }
    void SetCursor(Handle iCursor) override { mLog->current = iCursor; }
    void ShowCursor(bool iShow) override
    {
        ++mLog->showCalls;
        mLog->shown = iShow;
    }

private:
    std::shared_ptr<CLog> mLog;
};

} // namespace Engine::Test
