/*
 * Records, per XML element, the names that readers ask for. The newest living trace of a thread is
 * the current one, and the static Note methods write to it or do nothing when there is none.
 * Entries are keyed by the address of pugixml's internal node, so the document must outlive the
 * questions put to the trace.
 */
#include "core/XmlReadTrace.h"

#include <algorithm>

namespace Engine
{

namespace
{

thread_local CXmlReadTrace* sCurrent = nullptr;

// Gives the getters something lasting to refer to when an element has no entry.
const std::vector<std::string>& NoNames()
{
    static const std::vector<std::string> none;
    return none;
}

void AddOnce(std::vector<std::string>& ioNames, const char* iName)
{
    if (std::find(ioNames.begin(), ioNames.end(), iName) == ioNames.end())
        ioNames.emplace_back(iName);
}

} // namespace

CXmlReadTrace::CXmlReadTrace() : mPrevious(sCurrent)
{
    sCurrent = this;
}

// Traces nest like a stack: they must end in reverse order of their making, on the same thread.
CXmlReadTrace::~CXmlReadTrace()
{
    sCurrent = mPrevious;
}

// Makes the entry on first use. Its mere presence is what WasRead tests.
CXmlReadTrace::CEntry& CXmlReadTrace::Entry(const pugi::xml_node& iElement)
{
    return mEntries[iElement.internal_object()];
}

bool CXmlReadTrace::WasRead(const pugi::xml_node& iElement) const
{
    return mEntries.count(iElement.internal_object()) != 0;
}

const std::vector<std::string>& CXmlReadTrace::GetAttributeNames(const pugi::xml_node& iElement) const
{
    auto found = mEntries.find(iElement.internal_object());
    return found != mEntries.end() ? found->second.attributes : NoNames();
}

const std::vector<std::string>& CXmlReadTrace::GetChildNames(const pugi::xml_node& iElement) const
{
    auto found = mEntries.find(iElement.internal_object());
    return found != mEntries.end() ? found->second.children : NoNames();
}

void CXmlReadTrace::NoteAttribute(const pugi::xml_node& iElement, const char* iName)
{
    if (sCurrent && iElement && iName)
        AddOnce(sCurrent->Entry(iElement).attributes, iName);
}

void CXmlReadTrace::NoteChild(const pugi::xml_node& iElement, const char* iName, const pugi::xml_node& iChild)
{
    if (!sCurrent || !iElement || !iName)
        return;
    // The name is kept even if no such child exists; a child that was found also gets an entry,
    // empty at first.
    AddOnce(sCurrent->Entry(iElement).children, iName);
    if (iChild)
        sCurrent->Entry(iChild);
}

void CXmlReadTrace::NoteElement(const pugi::xml_node& iElement)
{
    if (sCurrent && iElement)
        sCurrent->Entry(iElement);
}

} // namespace Engine
