// A bound callback of two words: the object a call is made on and the function that makes it.
#pragma once

template <typename... Args> struct Delegate {
    using Invoker = void (*)(void* object, Args... args);

    void* object = nullptr;
    Invoker invoker = nullptr;

    bool IsEmpty() const { return !object && !invoker; }
    bool operator==(const Delegate& other) const
    {
        return object == other.object && invoker == other.invoker;
    }

    template <class T, void (T::*Method)(Args...)> static Delegate FromMethod(T* target)
    {
        return {target, &CallMethod<T, Method>};
    }

    // A free function travels in the object word; the invoker forwards to it.
    static Delegate FromFunction(void (*function)(Args...))
    {
        return {reinterpret_cast<void*>(function), &CallFunction};
    }

private:
    template <class T, void (T::*Method)(Args...)>
    static void CallMethod(void* target, Args... args)
    {
        (static_cast<T*>(target)->*Method)(args...);
    }
    static void CallFunction(void* function, Args... args)
    {
        reinterpret_cast<void (*)(Args...)>(function)(args...);
    }
};
