// The shared cache of decoded pictures: entries stay put while any source uses them, the last
// user of an entry frees it, and the last source frees the whole cache.
#include "pictures/PictureSourceCache.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

struct Entry {
    explicit Entry(std::string name, std::vector<std::string>* pFreed) : m_name(std::move(name)), m_pFreed(pFreed) {}
    ~Entry() { m_pFreed->push_back(m_name); }
    std::string m_name;
    std::vector<std::string>* m_pFreed;
    int m_nUseCount = 0;
};

auto Named(const std::string& name)
{
    return [name](const Entry& entry) { return entry.m_name == name; };
}

} // namespace

TEST(PictureSourceCache, EntriesLiveWhileUsedAndTheLastSourceTakesTheRest)
{
    std::vector<std::string> freed;
    PictureSourceCache<Entry> cache;
    EXPECT_FALSE(cache.Exists());

    // Three sources: two share "a", one holds "b".
    for (int i = 0; i < 3; ++i)
        cache.CountUp();
    Entry* pA = cache.Add(std::make_unique<Entry>("a", &freed));
    cache.Add(std::make_unique<Entry>("b", &freed));
    EXPECT_EQ(cache.Share(Named("a")), pA);
    EXPECT_EQ(cache.Share(Named("missing")), nullptr);
    EXPECT_TRUE(cache.Exists());
    EXPECT_EQ(cache.EntryCount(), 2);
    EXPECT_EQ(cache.InstanceCount(), 3);
    EXPECT_EQ(cache.UseCount(Named("a")), 2);
    EXPECT_EQ(cache.UseCount(Named("b")), 1);

    // One sharer of "a" goes: "a" stays where it is for the other.
    cache.CountDown(Named("a"));
    EXPECT_TRUE(freed.empty());
    EXPECT_EQ(cache.Share(Named("a")), pA);
    cache.Release(Named("a"));
    EXPECT_EQ(cache.UseCount(Named("a")), 1);

    // "b"'s only user lets go of it: freed at once, the cache stays for the last source.
    cache.Release(Named("b"));
    EXPECT_EQ(freed, std::vector<std::string>{"b"});
    EXPECT_EQ(cache.EntryCount(), 1);
    cache.CountDown(Named("b"));
    EXPECT_EQ(cache.InstanceCount(), 1);

    // The last source goes: every entry and the cache itself with it.
    cache.CountDown(Named("nothing"));
    EXPECT_EQ(freed, (std::vector<std::string>{"b", "a"}));
    EXPECT_FALSE(cache.Exists());
    EXPECT_EQ(cache.EntryCount(), 0);
    EXPECT_EQ(cache.InstanceCount(), 0);
}

TEST(PictureSourceCache, TheNewestOfTwoMatchingEntriesIsShared)
{
    std::vector<std::string> freed;
    PictureSourceCache<Entry> cache;
    cache.CountUp();
    Entry* pOld = cache.Add(std::make_unique<Entry>("same", &freed));
    Entry* pNew = cache.Add(std::make_unique<Entry>("same", &freed));
    EXPECT_NE(pOld, pNew);
    EXPECT_EQ(cache.Share(Named("same")), pNew);
    EXPECT_EQ(pNew->m_nUseCount, 2);
    EXPECT_EQ(pOld->m_nUseCount, 1);
    cache.CountDown(Named("same"));
    EXPECT_EQ(freed.size(), 2u);
}
