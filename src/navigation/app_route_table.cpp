/*
 * Turns a set of path patterns into rows and picks the row that fits a decoded location.
 * Registration functions fill the table through add, which cuts a pattern into segments and stores
 * an empty string for each variable; find then compares those lists and hands back a pointer into
 * the table. The free functions at the end pair a page file with the properties it starts from.
 */
#include "navigation/app_route_table.h"

#include <QDebug>

namespace tvr {

QString AppRouteRequest::queryValue(const char *key) const
{
    // A missing key and a key with an empty value both give an empty string.
    return query.queryItemValue(QLatin1String(key), QUrl::FullyDecoded);
}

AppRouteTable::AppRouteTable(const QList<AppRouteRegistration> &registrations)
{
    for (AppRouteRegistration registration : registrations)
        registration(*this);
}

void AppRouteTable::add(const QString &pattern, AppRouteBuilder build)
{
    // Variable names are dropped here, so "/a/:id" and "/a/:code" both become {"a", ""} and the
    // second one is refused; the row added first stays.
    QStringList segments;
    for (const QString &segment : pattern.split(QLatin1Char('/'), Qt::SkipEmptyParts))
        segments << (segment.startsWith(QLatin1Char(':')) ? QString() : segment);
    for (const Row &row : std::as_const(m_rows)) {
        if (row.segments == segments) {
            qWarning().noquote() << "[Routes] refused a second row for" << pattern << "(first:" << row.pattern << ")";
            return;
        }
    }
    m_rows.append(Row{pattern, std::move(segments), std::move(build)});
}

const AppRouteTable::Row *AppRouteTable::find(const QStringList &segments) const
{
    // Sizes must agree first, which also keeps the index below within both lists; "/" has no
    // segments and so matches only an empty list.
    const auto matches = [&segments](const Row &row) {
        if (row.segments.size() != segments.size())
            return false;
        for (qsizetype i = 0; i < segments.size(); ++i) {
            if (!row.segments[i].isEmpty() && row.segments[i] != segments[i])
                return false;
        }
        return true;
    };
    // True when `a` is narrower than `b` (both match the same segments).
    const auto narrower = [](const Row &a, const Row &b) {
        for (qsizetype i = 0; i < a.segments.size(); ++i) {
            const bool aFixed = !a.segments[i].isEmpty();
            const bool bFixed = !b.segments[i].isEmpty();
            if (aFixed != bFixed)
                return aFixed;
        }
        return false;
    };
    // No tie can remain: two matching rows with fixed text in the same places would have equal
    // segments, and add refuses those. The pointer is into m_rows, so a later add may invalidate
    // it.
    const Row *best = nullptr;
    for (const Row &row : m_rows) {
        if (matches(row) && (!best || narrower(row, *best)))
            best = &row;
    }
    return best;
}

AppPage appPage(const QString &file, const QString &location, QVariantMap properties)
{
    // Inserted last, so it replaces a "location" the caller put in the properties.
    properties.insert(QStringLiteral("location"), location);
    return {QUrl(kAppPagesRoot + file), std::move(properties)};
}

AppPage placeholderPage(const QString &location, const QString &pageName, const QString &title,
                        QVariantMap arguments)
{
    return appPage(QStringLiteral("app/PlaceholderPage.qml"), location,
                   {{QStringLiteral("pageName"), pageName},
                    {QStringLiteral("title"), title},
                    {QStringLiteral("arguments"), std::move(arguments)}});
}

AppPage routeErrorPage(const QString &location, const QString &message)
{
    return appPage(QStringLiteral("app/AppRouteErrorPage.qml"), location, {{QStringLiteral("message"), message}});
}

} // namespace tvr
