#pragma once
// Base of every object that owns properties and is told when one of them changes through SetValue.

namespace Engine
{

class IPropertyEventHandler
{
public:
    virtual ~IPropertyEventHandler() = default;
};

} // namespace Engine
