#pragma once
// The process-wide cache of decoded pictures that copies of a picture source share: its
// entries, newest first, each with the number of sources using it, and the number of sources
// of the kind alive. The entry list exists exactly while a source does: the first source
// brings it, the last one takes it with every entry left. Each call holds the cache's own lock,
// so sources may come and go on the thumbnail loader thread as well as the user-interface one.
//
// Entry is the kind's entry class with an int m_nUseCount; the cache owns its entries.
#include <list>
#include <memory>
#include <mutex>
#include <optional>

template <class Entry>
class PictureSourceCache {
public:
    // A source is made.
    void CountUp()
    {
        std::lock_guard lock(m_lock);
        if (!m_entries)
            m_entries.emplace();
        ++m_nInstances;
    }

    // A source goes. The last one frees every entry and the list; any other drops its hold on
    // the entry match accepts, if any.
    template <class Match>
    void CountDown(const Match& match)
    {
        std::lock_guard lock(m_lock);
        if (--m_nInstances <= 0) {
            m_nInstances = 0;
            m_entries.reset();
            return;
        }
        ReleaseLocked(match);
    }

    // Adds an entry (newest first) used by one source; the entry, which stays where it is until
    // its last user releases it.
    Entry* Add(std::unique_ptr<Entry> pEntry)
    {
        pEntry->m_nUseCount = 1;
        std::lock_guard lock(m_lock);
        if (!m_entries)
            m_entries.emplace();
        m_entries->push_front(std::move(pEntry));
        return m_entries->front().get();
    }

    // The newest entry match accepts with one more user, or null.
    template <class Match>
    Entry* Share(const Match& match)
    {
        std::lock_guard lock(m_lock);
        Entry* pEntry = FindLocked(match);
        if (pEntry)
            ++pEntry->m_nUseCount;
        return pEntry;
    }

    // The entry match accepts loses a user, and is freed with its last.
    template <class Match>
    void Release(const Match& match)
    {
        std::lock_guard lock(m_lock);
        ReleaseLocked(match);
    }

    bool Exists() const
    {
        std::lock_guard lock(m_lock);
        return m_entries.has_value();
    }

    int EntryCount() const
    {
        std::lock_guard lock(m_lock);
        return m_entries ? int(m_entries->size()) : 0;
    }

    int InstanceCount() const
    {
        std::lock_guard lock(m_lock);
        return m_nInstances;
    }

    // The users of the entry match accepts; 0 without one.
    template <class Match>
    int UseCount(const Match& match) const
    {
        std::lock_guard lock(m_lock);
        const Entry* pEntry = FindLocked(match);
        return pEntry ? pEntry->m_nUseCount : 0;
    }

private:
    using EntryList = std::list<std::unique_ptr<Entry>>;

    // The list must exist.
    template <class Match>
    typename EntryList::const_iterator FindAtLocked(const Match& match) const
    {
        for (auto it = m_entries->cbegin(); it != m_entries->cend(); ++it)
            if (match(**it))
                return it;
        return m_entries->cend();
    }

    template <class Match>
    Entry* FindLocked(const Match& match) const
    {
        if (!m_entries)
            return nullptr;
        const auto it = FindAtLocked(match);
        return it == m_entries->cend() ? nullptr : it->get();
    }

    template <class Match>
    void ReleaseLocked(const Match& match)
    {
        if (!m_entries)
            return;
        const auto it = FindAtLocked(match);
        if (it != m_entries->cend() && --(*it)->m_nUseCount <= 0)
            m_entries->erase(it);
    }

    mutable std::mutex m_lock;
    std::optional<EntryList> m_entries;
    int m_nInstances = 0;
};
