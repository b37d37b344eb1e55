#pragma once
// The one shared copy of every property name. Objects carry dozens of properties with the same few
// hundred names, so each property keeps a pointer to its name instead of a string of its own.

#include <string>
#include <string_view>

namespace Engine
{

class CPropertyName
{
public:
    // The shared copy of iName; it lives as long as the process, so the reference never dangles.
    static const std::string& Intern(std::string_view iName);
};

} // namespace Engine
