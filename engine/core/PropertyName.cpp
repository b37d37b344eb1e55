#include "core/PropertyName.h"

#include <mutex>
#include <unordered_set>

namespace Engine
{

namespace
{
struct CNameHash
{
    using is_transparent = void;
    size_t operator()(std::string_view iName) const { return std::hash<std::string_view>()(iName); }
};

struct CNameTable
{
    std::mutex lock;
    // Nodes never move, so the references handed out stay valid while the table grows.
    std::unordered_set<std::string, CNameHash, std::equal_to<>> names;
};

CNameTable& Table()
{
    // Never destroyed: properties of static objects may still ask for their names at exit.
    static CNameTable* table = new CNameTable;
    return *table;
}
} // namespace

const std::string& CPropertyName::Intern(std::string_view iName)
{
    CNameTable& table = Table();
    // Properties may be made on any thread.
    std::lock_guard<std::mutex> hold(table.lock);
    auto found = table.names.find(iName);
    if (found == table.names.end())
        found = table.names.emplace(iName).first;
    return *found;
}

} // namespace Engine
