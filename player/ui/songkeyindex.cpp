#include "songkeyindex.h"

#include "playlistitem.h"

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
    return h;
}

QStringView SongKeyIndex::keyOf(const PlayListItem* row)
{
    return row->textView(PlayListItem::MusicKey);
}

void SongKeyIndex::insert(const PlayListItem* row)
{
    if (m_slots.empty() || tooFull(size_t(m_count) + 1, m_slots.size()))
        resize(m_slots.empty() ? kFirstSlots : m_slots.size() * 2);
    insertSlot(Slot{hashOf(keyOf(row)), row});
    ++m_count;
}

void SongKeyIndex::insertSlot(const Slot& slot)
{
    const size_t mask = m_slots.size() - 1;
    size_t i = home(slot.hash);
    while (m_slots[i].row)
        i = (i + 1) & mask;
    m_slots[i] = slot;
}

bool SongKeyIndex::contains(QStringView key) const
{
    if (m_count == 0)
        return false;
    const quint64 hash = hashOf(key);
    const size_t mask = m_slots.size() - 1;
    for (size_t i = home(hash); m_slots[i].row; i = (i + 1) & mask) {
        if (m_slots[i].hash == hash && keyOf(m_slots[i].row) == key)
            return true;
    }
    return false;
}

void SongKeyIndex::remove(const PlayListItem* row)
{
    if (m_count == 0)
        return;
    const size_t mask = m_slots.size() - 1;
    const quint64 hash = hashOf(keyOf(row));
    for (size_t i = home(hash); m_slots[i].row; i = (i + 1) & mask) {
        if (m_slots[i].row == row) {
            removeAt(i);
            return;
        }
    }
    // Not under its key's hash: its key changed while it was in the list.
    // It is looked for everywhere, so that no slot keeps a row that is gone.
    for (size_t i = 0; i < m_slots.size(); ++i) {
        if (m_slots[i].row == row) {
            removeAt(i);
            return;
        }
    }
}

void SongKeyIndex::removeAt(size_t i)
{
    const size_t mask = m_slots.size() - 1;
    // Close the gap: a later slot of the run moves into it unless its own
    // home lies after the gap (cyclically in (gap, slot]).
    for (size_t j = (i + 1) & mask; m_slots[j].row; j = (j + 1) & mask) {
        const size_t k = home(m_slots[j].hash);
        const bool stays = i <= j ? (i < k && k <= j) : (i < k || k <= j);
        if (!stays) {
            m_slots[i] = m_slots[j];
            i = j;
        }
    }
    m_slots[i] = Slot();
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
    std::vector<Slot>().swap(m_slots);
    m_count = 0;
}

void SongKeyIndex::resize(size_t slots)
{
    std::vector<Slot> previous(slots);
    previous.swap(m_slots);
    for (const Slot& slot : previous) {
        if (slot.row)
            insertSlot(slot);
    }
}
