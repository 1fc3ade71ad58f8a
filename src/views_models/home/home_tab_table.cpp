/*
 * Defines the home tabs of the two kinds of user and converts between tab index and page index. A
 * tab index names the same section in both tables, while the page index depends on which entries
 * are visible and how they are ordered. The lookups clamp or fall back instead of failing, so
 * callers can pass an index that came from another table.
 */
#include "views_models/home/home_tab_table.h"


#include <algorithm>

namespace tvr {

namespace {
// Material glyphs: outlined form for idle tabs, filled form for the current one.
const QString kHome = QStringLiteral("\ue88a");
const QString kSparkle = QStringLiteral("\ue65f");
const QString kFolderOpen = QStringLiteral("\ue2c8");
const QString kFolder = QStringLiteral("\ue2c7");
const QString kWorkOutline = QStringLiteral("\ue943");
const QString kWork = QStringLiteral("\ue8f9");
const QString kChartOutlined = QStringLiteral("\ue26a");
const QString kChart = QStringLiteral("\ue24b");
const QString kDashboard = QStringLiteral("\ue871");

HomeNavItem navItem(int tab, const char *key, const char *label, const QString &icon, const QString &selected,
                    bool visible, std::optional<int> order)
{
    // Labels hold Chinese text and are decoded as UTF-8; the keys are plain ASCII.
    return HomeNavItem{tab, QString::fromLatin1(key), QString::fromUtf8(label), icon, selected, visible, order};
}
} // namespace

HomeTabTable::HomeTabTable(QList<HomeNavItem> items, bool researchAssistant)
    : m_items(std::move(items))
    , m_researchAssistant(researchAssistant)
{
    // m_items keeps its given order, because an item's position there is used as its tab index;
    // only the copy in m_visible is sorted.
    for (const HomeNavItem &it : m_items) {
        if (it.visible)
            m_visible.append(it);
    }
    // The research table has orders 0, 1, 2 and 3 on tabs 4, 5, 3 and 1, so its pages show the
    // tabs in that sequence.
    std::stable_sort(m_visible.begin(), m_visible.end(), [](const HomeNavItem &a, const HomeNavItem &b) {
        return a.order.value_or(a.tabIndex) < b.order.value_or(b.tabIndex);
    });
}

HomeTabTable HomeTabTable::forUser(bool researchAssistant)
{
    if (!researchAssistant) {
        return HomeTabTable({navItem(0, "feed", "工作台", kHome, kHome, true, std::nullopt),
                             navItem(1, "ai", "AI", kSparkle, kSparkle, true, std::nullopt),
                             navItem(2, "database", "知识库", kFolderOpen, kFolder, true, std::nullopt),
                             navItem(3, "workbench", "交付物", kWorkOutline, kWork, true, std::nullopt)},
                            false);
    }
    return HomeTabTable({navItem(0, "feed", "工作台", kHome, kHome, false, std::nullopt),
                         navItem(1, "ai", "AI", kSparkle, kSparkle, true, 3),
                         navItem(2, "database", "知识库", kFolderOpen, kFolder, false, std::nullopt),
                         navItem(3, "workbench", "交付物", kWorkOutline, kWork, true, 2),
                         navItem(4, "strategy", "策略", kChartOutlined, kChart, true, 0),
                         navItem(5, "factor-dashboard", "因子看板", kDashboard, kDashboard, true, 1)},
                        true);
}

int HomeTabTable::normalizedIndex(int tab) const
{
    if (m_items.isEmpty())
        return 0;
    // In the ordinary table tab 5 becomes 3. In the research table tab 2 is in range but hidden,
    // so the result is tab 4.
    const int clamped = std::clamp(tab, 0, size() - 1);
    if (m_items.at(clamped).visible)
        return clamped;
    return m_visible.isEmpty() ? clamped : m_visible.first().tabIndex;
}

int HomeTabTable::pageIndexForTab(int tab) const
{
    for (int i = 0; i < m_visible.size(); ++i) {
        if (m_visible.at(i).tabIndex == tab)
            return i;
    }
    // The same value as for the first page, so a caller cannot tell a hidden tab from it.
    return 0;
}

int HomeTabTable::tabIndexForPage(int page) const
{
    if (m_visible.isEmpty())
        return 0;
    return m_visible.at(std::clamp(page, 0, pageCount() - 1)).tabIndex;
}

QSet<int> HomeTabTable::navRange(int tab) const
{
    QSet<int> range;
    for (int i = 0; i < m_visible.size(); ++i) {
        if (m_visible.at(i).tabIndex != tab)
            continue;
        // Neighbours are taken by page: for tab 5 in the research table the range is tabs 4, 5 and
        // 3.
        for (int p = i - 1; p <= i + 1; ++p) {
            if (p >= 0 && p < m_visible.size())
                range.insert(m_visible.at(p).tabIndex);
        }
        break;
    }
    return range;
}

} // namespace tvr
