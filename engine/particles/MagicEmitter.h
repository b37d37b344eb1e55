#pragma once
// The engine's record of one emitter handle of the particle library: the handle, whether this record
// frees it, and the inner emitters the library reports, which drawing walks.

#include <memory>
#include <vector>

#include "Magic.h"

namespace Engine
{

class CMagicEmitter
{
public:
    // With iEnumerateInner the inner emitters are listed (they share their handles with this one and
    // have no inner list of their own).
    CMagicEmitter(HM_EMITTER iHandle, bool iOwnsHandle, bool iEnumerateInner);
    // Unloads the handle when it is this record's.
    ~CMagicEmitter();
    CMagicEmitter(const CMagicEmitter&) = delete;
    CMagicEmitter& operator=(const CMagicEmitter&) = delete;

    // A copy of the emitter with its whole state in a handle of its own, inner emitters listed; none
    // when the library refuses.
    std::unique_ptr<CMagicEmitter> Duplicate() const;

    HM_EMITTER GetHandle() const { return mHandle; }
    bool OwnsHandle() const { return mOwnsHandle; }
    const std::vector<std::unique_ptr<CMagicEmitter>>& GetInner() const { return mInner; }

private:
    HM_EMITTER mHandle;
    bool mOwnsHandle;
    std::vector<std::unique_ptr<CMagicEmitter>> mInner;
};

} // namespace Engine
