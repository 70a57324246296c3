#include "songkeyindex.h"

namespace
{

// Grows past 4/5 full; shrinks below 1/8 full, to 2/5 full.
constexpr size_t kFirstSlots = 16;

bool tooFull(size_t count, size_t slots)
{
    return count * 5 > slots * 4;
}

} // namespace

quint64 SongKeyIndex::hashOf(QStringView key)
{
    // FNV-1a over the UTF-16 units, then a finalizer that spreads every bit
    // into the low ones the table is indexed by.
    quint64 h = 14695981039346656037ull;
    for (const QChar c : key) {
        h ^= c.unicode();
        h *= 1099511628211ull;
    }
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdull;
    h ^= h >> 33;
    h *= 0xc4ceb9fe1a85ec53ull;
    h ^= h >> 33;
    return h ? h : 1; // 0 marks a free slot
}

void SongKeyIndex::insert(QStringView key)
{
    if (m_slots.empty() || tooFull(size_t(m_count) + 1, m_slots.size()))
        resize(m_slots.empty() ? kFirstSlots : m_slots.size() * 2);
    insertHash(hashOf(key));
    ++m_count;
}

void SongKeyIndex::insertHash(quint64 hash)
{
    const size_t mask = m_slots.size() - 1;
    size_t i = home(hash);
    while (m_slots[i] != 0)
        i = (i + 1) & mask;
    m_slots[i] = hash;
}

bool SongKeyIndex::contains(QStringView key) const
{
    if (m_count == 0)
        return false;
    const quint64 hash = hashOf(key);
    const size_t mask = m_slots.size() - 1;
    for (size_t i = home(hash); m_slots[i] != 0; i = (i + 1) & mask) {
        if (m_slots[i] == hash)
            return true;
    }
    return false;
}

void SongKeyIndex::remove(QStringView key)
{
    if (m_count == 0)
        return;
    const quint64 hash = hashOf(key);
    const size_t mask = m_slots.size() - 1;
    size_t i = home(hash);
    while (m_slots[i] != hash) {
        if (m_slots[i] == 0)
            return;
        i = (i + 1) & mask;
    }
    // Close the gap: a later slot of the run moves into it unless its own
    // home lies after the gap (cyclically in (gap, slot]).
    for (size_t j = (i + 1) & mask; m_slots[j] != 0; j = (j + 1) & mask) {
        const size_t k = home(m_slots[j]);
        const bool stays = i <= j ? (i < k && k <= j) : (i < k || k <= j);
        if (!stays) {
            m_slots[i] = m_slots[j];
            i = j;
        }
    }
    m_slots[i] = 0;
    --m_count;
    if (m_slots.size() > kFirstSlots && size_t(m_count) * 8 < m_slots.size()) {
        size_t slots = kFirstSlots;
        while (size_t(m_count) * 5 > slots * 2)
            slots *= 2;
        resize(slots);
    }
}

void SongKeyIndex::clear()
{
    std::vector<quint64>().swap(m_slots);
    m_count = 0;
}

void SongKeyIndex::resize(size_t slots)
{
    std::vector<quint64> previous(slots, 0);
    previous.swap(m_slots);
    for (const quint64 hash : previous) {
        if (hash != 0)
            insertHash(hash);
    }
}
