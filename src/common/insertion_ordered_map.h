#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

namespace tvr {

// A text-keyed map that keeps the order in which keys were first inserted;
// replacing a value keeps its place. Small by nature (a handful of staged
// items), so lookups scan.
template <typename T>
class InsertionOrderedMap
{
public:
    using Entry = QPair<QString, T>;

    bool isEmpty() const { return m_entries.isEmpty(); }
    qsizetype size() const { return m_entries.size(); }
    bool contains(const QString &key) const { return indexOf(key) >= 0; }

    const T *find(const QString &key) const
    {
        const qsizetype i = indexOf(key);
        return i < 0 ? nullptr : &m_entries.at(i).second;
    }

    void insert(const QString &key, T value)
    {
        if (const qsizetype i = indexOf(key); i >= 0)
            m_entries[i].second = std::move(value);
        else
            m_entries.append({key, std::move(value)});
    }

    bool remove(const QString &key)
    {
        const qsizetype i = indexOf(key);
        if (i < 0)
            return false;
        m_entries.removeAt(i);
        return true;
    }

    void clear() { m_entries.clear(); }

    const QList<Entry> &entries() const { return m_entries; }

    QStringList keys() const
    {
        QStringList keys;
        keys.reserve(m_entries.size());
        for (const Entry &entry : m_entries)
            keys << entry.first;
        return keys;
    }

    QList<T> values() const
    {
        QList<T> values;
        values.reserve(m_entries.size());
        for (const Entry &entry : m_entries)
            values << entry.second;
        return values;
    }

    // These entries, then those of `other` whose keys are not among them.
    InsertionOrderedMap merged(const InsertionOrderedMap &other) const
    {
        InsertionOrderedMap result = *this;
        for (const Entry &entry : other.m_entries)
            if (!result.contains(entry.first))
                result.m_entries.append(entry);
        return result;
    }

private:
    qsizetype indexOf(const QString &key) const
    {
        for (qsizetype i = 0; i < m_entries.size(); ++i)
            if (m_entries.at(i).first == key)
                return i;
        return -1;
    }

    QList<Entry> m_entries;
};

} // namespace tvr
