/*
 * Checks exception texts, type names and the two kinds of counted objects. The lifetime tests let
 * each object report its end through a pointer to a variable of the test, which can still be read
 * when the object is gone.
 */
#include <zurtl/core/exception.h>
#include <zurtl/core/referenced.h>
#include <zurtl/core/resource.h>

#include <gtest/gtest.h>

#include <map>

namespace outer {
struct Inner {
    struct Nested {};
};
template <typename T>
struct Box {};
class Failure : public ZuException {};
} // namespace outer

namespace {

TEST(Exception, WhatNamesTheThrownClass) {
    try {
        // Caught by its base, so what() has to find the class of the object actually thrown;
        // Failure below adds no code of its own for this.
        throw ZuMemoryException();
    } catch (const ZuException& e) { EXPECT_STREQ(e.what(), "ZuMemoryException"); }
    try {
        throw outer::Failure();
    } catch (const std::exception& e) { EXPECT_STREQ(e.what(), "outer::Failure"); }
    const xti::exception owned("bad type");
    const xti::exception copy = owned;
    EXPECT_STREQ(copy.what(), "bad type");
}

TEST(Exception, TypeNameKeepsOrDropsNamespaces) {
    EXPECT_STREQ(com::TypeName(typeid(outer::Inner::Nested), true), "outer::Inner::Nested");
    // Dropping namespaces drops enclosing classes as well, but only in front of the name: the
    // template argument in the next check keeps its "outer::".
    EXPECT_STREQ(com::TypeName(typeid(outer::Inner::Nested), false), "Nested");
    EXPECT_STREQ(com::TypeName(typeid(outer::Box<outer::Inner>), false), "Box<outer::Inner>");
}

class Counted : public ZuReferenced {
public:
    explicit Counted(bool* destroyed) : destroyed_(destroyed) {}
    ~Counted() override { *destroyed_ = true; }

private:
    bool* destroyed_;
};

TEST(Referenced, HeapObjectsDieAtTheLastReleaseAndOthersNever) {
    bool destroyed = false;
    {
        Counted local(&destroyed);
        EXPECT_EQ(local.GetRefCount(), 0);
        Counted* holder = &local;
        // Three releases without a matching AddRef must not delete an object on the stack. The
        // pointer is set again each time because Release clears it, as the check on first shows.
        for (int i = 0; i < 3; ++i) {
            ZuReferenced::Release(holder);
            holder = &local;
        }
        EXPECT_FALSE(destroyed);
    }
    // The end of local has just set the flag.
    destroyed = false;
    auto* shared = ZuReferenced::New<Counted>(&destroyed);
    EXPECT_TRUE(shared->IsOnHeap());
    // New hands out one reference and this adds a second, so the first Release leaves the object
    // alive and the second deletes it.
    ZuReferenced::AddRef(shared);
    Counted* first = shared;
    ZuReferenced::Release(first);
    EXPECT_EQ(first, nullptr);
    EXPECT_FALSE(destroyed);
    ZuReferenced::Release(shared);
    EXPECT_TRUE(destroyed);

    Counted* none = nullptr;
    // Releasing a null pointer does nothing.
    ZuReferenced::Release(none);
}

class Thing : public Resource {
public:
    explicit Thing(int* alive) : alive_(alive) { ++*alive_; }
    ~Thing() override { --*alive_; }

private:
    int* alive_;
};

TEST(Resource, CountedPointersShareAndNeverHoldNull) {
    const int nilCount = nil.GetRefCount();
    {
        fpp<Thing> empty;
        fpp<Thing> copy = empty;
        EXPECT_TRUE(copy.empty());
        EXPECT_EQ(copy.get(), nullptr);
    }
    // Whatever empty pointers count on nil must be given back when they end.
    EXPECT_EQ(nil.GetRefCount(), nilCount);

    int alive = 0;
    {
        fpp<Thing> a(new Thing(&alive));
        fpp<Thing> b = a;
        // The detour through a reference makes the next line a self-assignment, which must not let
        // go of the object.
        const fpp<Thing>& same = a;
        a = same;
        a = fpp<Thing>();
        // Now b alone holds the object; later the map does, and clearing it brings the count to
        // zero.
        EXPECT_EQ(alive, 1);
        std::map<int, fpp<Thing>> list{{1, b}};
        b = fpp<Thing>();
        EXPECT_EQ(alive, 1);
        list.clear();
        EXPECT_EQ(alive, 0);
    }
}

} // namespace
