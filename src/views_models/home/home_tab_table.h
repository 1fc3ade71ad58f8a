#pragma once

#include <QList>
#include <QSet>
#include <QString>

#include <optional>

namespace tvr {

// One home tab as the navigation shows it. The tab index is the home tab of
// the section (0 feed, 1 AI, 2 knowledge database, 3 deliverables, 4 strategy,
// 5 factor dashboard).
struct HomeNavItem
{
    int tabIndex = 0;
    QString key;          // the section's path segment, "feed" ...
    QString label;
    QString icon;         // Material glyph when the tab is not current
    QString selectedIcon; // ... and when it is
    bool visible = true;
    std::optional<int> order;
};

// The tab table of one kind of user with the mapping between tab index, page
// index (position among the visible entries) and section.
class HomeTabTable
{
public:
    static HomeTabTable forUser(bool researchAssistant);

    const QList<HomeNavItem> &items() const { return m_items; }
    int size() const { return int(m_items.size()); }
    bool isResearchAssistant() const { return m_researchAssistant; }

    // Visible items sorted by their order, or by tab index when they have none.
    const QList<HomeNavItem> &visibleEntries() const { return m_visible; }
    int pageCount() const { return int(m_visible.size()); }

    // Clamped into the table; a hidden tab becomes the first visible one.
    int normalizedIndex(int tab) const;
    // 0 when the tab has no visible entry.
    int pageIndexForTab(int tab) const;
    // The page clamped to the visible entries.
    int tabIndexForPage(int page) const;
    // The tab and its page neighbours; empty when the tab has no visible entry.
    QSet<int> navRange(int tab) const;

private:
    HomeTabTable(QList<HomeNavItem> items, bool researchAssistant);

    QList<HomeNavItem> m_items;
    QList<HomeNavItem> m_visible;
    bool m_researchAssistant = false;
};

} // namespace tvr
