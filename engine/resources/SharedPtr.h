#pragma once
// The counted reference through which resources are shared: the registry, the loaded list and every
// user each hold one, so a count of exactly 2 on a loaded resource means nobody outside uses it.

#include <type_traits>
#include <utility>

namespace Engine
{

template <class T> class CSharedPtr
{
public:
    CSharedPtr() = default;
    // Takes ownership of iObject; the count starts at 1.
    explicit CSharedPtr(T* iObject) : mObject(iObject), mCount(iObject ? new int(1) : nullptr) {}
    CSharedPtr(const CSharedPtr& iOther) : mObject(iOther.mObject), mCount(iOther.mCount) { Acquire(); }
    CSharedPtr(CSharedPtr&& iOther) noexcept
        : mObject(std::exchange(iOther.mObject, nullptr)), mCount(std::exchange(iOther.mCount, nullptr))
    {
    }
    template <class U>
    requires std::is_convertible_v<U*, T*> CSharedPtr(const CSharedPtr<U>& iOther)
        : mObject(iOther.mObject), mCount(iOther.mCount)
    {
        Acquire();
    }
    ~CSharedPtr() { Reset(); }

    CSharedPtr& operator=(const CSharedPtr& iOther)
    {
        CSharedPtr copy(iOther);
        Swap(copy);
        return *this;
    }
    CSharedPtr& operator=(CSharedPtr&& iOther) noexcept
    {
        CSharedPtr taken(std::move(iOther));
        Swap(taken);
        return *this;
    }

    // Drops this reference; the last one destroys the object and its counter.
    void Reset()
    {
        // Cleared first: the object's destructor may reach this very reference again.
        T* object = std::exchange(mObject, nullptr);
        int* count = std::exchange(mCount, nullptr);
        if (count && --*count == 0)
            Free(object, count);
    }
    void Swap(CSharedPtr& iOther) noexcept
    {
        std::swap(mObject, iOther.mObject);
        std::swap(mCount, iOther.mCount);
    }

    T* Get() const { return mObject; }
    T* operator->() const { return mObject; }
    T& operator*() const { return *mObject; }
    explicit operator bool() const { return mObject != nullptr; }
    int GetUseCount() const { return mCount ? *mCount : 0; }

    // The same object seen as another class of its hierarchy, sharing this count.
    template <class U> CSharedPtr<U> StaticCast() const
    {
        return CSharedPtr<U>(static_cast<U*>(mObject), mCount);
    }
    // Empty when the object is not a U.
    template <class U> CSharedPtr<U> DynamicCast() const
    {
        U* object = dynamic_cast<U*>(mObject);
        return object ? CSharedPtr<U>(object, mCount) : CSharedPtr<U>();
    }

    friend bool operator==(const CSharedPtr& iLeft, const CSharedPtr& iRight)
    {
        return iLeft.mObject == iRight.mObject;
    }

private:
    template <class U> friend class CSharedPtr;

    CSharedPtr(T* iObject, int* iCount) : mObject(iObject), mCount(iCount) { Acquire(); }
    // Out of line: inlined, the compiler cannot tell that other references only reach a counter that is
    // still above zero and warns about a use after free.
    [[gnu::noinline]] static void Free(T* iObject, int* iCount)
    {
        delete iCount;
        delete iObject;
    }
    void Acquire()
    {
        if (mCount)
            ++*mCount;
    }

    T* mObject = nullptr;
    int* mCount = nullptr;
};

} // namespace Engine
