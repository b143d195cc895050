#pragma once
// A point where the program reaches outside its own code (its user through a prompt that is no
// dialog class of its own, the clock, an outside module, the kernel, the disk) and a scripted run
// or the test set-up may stand in for what is reached. The part that reaches out declares a type
// naming the point, with Value the stand-in's type (a function, or a value whose default means
// "none"), and asks Seam<Point>::Get() first: while it holds its default the real thing is used.
// Set before the work starts and put back after it; UI thread.
#include <utility>

template <class Point>
class Seam {
public:
    using Value = typename Point::Value;

    static void Set(Value value) { slot() = std::move(value); }
    static void Reset() { slot() = Value(); }
    static const Value& Get() { return slot(); }

private:
    static Value& slot()
    {
        static Value value{};
        return value;
    }
};
