#pragma once
// Told when the current locale changed, after the texts were reloaded, so shown texts can be refreshed.

namespace Engine
{

class ILocaleManListener
{
public:
    virtual ~ILocaleManListener() = default;
    virtual void OnLocaleChanged() = 0;
};

} // namespace Engine
