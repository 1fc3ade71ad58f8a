/*
 * Hands out timers that record an interval and a callback and then wait for the test. An entry is
 * shared between the list kept here and the handle given to the code under test, so a handle can
 * outlive this object. Destroying the handle cancels the timer, while fireAll marks it fired and
 * runs its callback. Either one ends the entry for good.
 */
#pragma once

#include "common/one_shot_timer.h"

#include <QList>

#include <memory>
#include <vector>

namespace tvr::testing {

// One-shot timers that fire only when the test says so.
class ManualTimers
{
public:
    OneShotTimerFactory factory()
    {
        // The returned factory keeps a plain pointer to this object, so it must not be called
        // after the object is gone.
        return [this](std::chrono::milliseconds interval, std::function<void()> fire) {
            auto entry = std::make_shared<Entry>(Entry{interval, std::move(fire)});
            m_entries.push_back(entry);
            ++m_started;
            return std::unique_ptr<OneShotTimerHandle>(new Handle(entry));
        };
    }

    // Timers started and neither fired nor cancelled.
    int pending() const
    {
        int count = 0;
        for (const auto &entry : m_entries)
            count += entry->live() ? 1 : 0;
        return count;
    }
    QList<std::chrono::milliseconds> pendingIntervals() const
    {
        QList<std::chrono::milliseconds> intervals;
        for (const auto &entry : m_entries) {
            if (entry->live())
                intervals.append(entry->interval);
        }
        return intervals;
    }

    // Timers ever started.
    int started() const { return m_started; }

    // Fires every timer pending now (not the ones their callbacks start).
    int fireAll()
    {
        // The list is emptied before callbacks run: a timer started inside one joins the new list
        // and waits for the next call, and this loop's vector cannot grow under it.
        const std::vector<std::shared_ptr<Entry>> due = std::exchange(m_entries, {});
        int fired = 0;
        for (const auto &entry : due) {
            // An earlier callback may have destroyed this timer's handle. With two timers due and
            // the first dropping the second, the result is 1.
            if (!entry->live())
                continue;
            // Set before the call, so a callback that destroys its own handle or starts a
            // successor finds this timer already spent.
            entry->fired = true;
            entry->fire();
            ++fired;
        }
        // Drops timers that callbacks both started and cancelled.
        std::erase_if(m_entries, [](const auto &e) { return !e->live(); });
        return fired;
    }

private:
    struct Entry
    {
        std::chrono::milliseconds interval;
        std::function<void()> fire;
        bool cancelled = false;
        bool fired = false;
        bool live() const { return !cancelled && !fired; }
    };
    class Handle final : public OneShotTimerHandle
    {
    public:
        explicit Handle(std::shared_ptr<Entry> entry)
            : m_entry(std::move(entry))
        {
        }
        ~Handle() override { m_entry->cancelled = true; }

    private:
        std::shared_ptr<Entry> m_entry;
    };

    std::vector<std::shared_ptr<Entry>> m_entries;
    int m_started = 0;
};

} // namespace tvr::testing
