#pragma once

#include "navigation/app_navigation.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrlQuery>
#include <QVariant>
#include <QVariantMap>

#include <functional>

namespace tvr {

// Where the page files live: a row names its page relative to this.
inline const QString kAppPagesRoot = QStringLiteral("qrc:/qt/qml/TvrTerminal/views/");

// What a row builds its page from: the location and its parts.
struct AppRouteRequest
{
    QString location;      // as opened; every page receives it as `location`
    QStringList segments;  // the path's segments, percent-decoded
    QStringList variables; // the segments in the pattern's variable places, in order
    QUrlQuery query;
    QVariant extra;        // a route payload (app_route_payloads.h) or empty
    bool loggedIn = false;

    QString variable(qsizetype index) const { return variables.value(index); }
    QString queryValue(const char *key) const;
    // The payload when it is of type T.
    template <typename T>
    bool hasExtra() const
    {
        return extra.metaType() == QMetaType::fromType<T>();
    }
};

using AppRouteBuilder = std::function<AppPage(const AppRouteRequest &)>;

// Routes by path pattern. A pattern is a list of segments, each fixed text or a
// variable (":name"); "/" is the pattern without segments. A location matches
// a row of as many segments whose fixed segments equal its own; of several
// matching rows the narrowest wins: at the first place where they differ,
// a fixed segment beats a variable one ("/stocks/current/:code" over
// "/stocks/:code/interactions").
class AppRouteTable
{
public:
    struct Row
    {
        QString pattern;
        QStringList segments; // an empty string marks a variable segment
        AppRouteBuilder build;
    };

    AppRouteTable() = default;
    // A table with the rows that each registration function adds.
    explicit AppRouteTable(const QList<void (*)(AppRouteTable &)> &registrations);

    // Adds a row; a pattern already present is refused with a diagnostic line.
    void add(const QString &pattern, AppRouteBuilder build);
    // The narrowest row matching the decoded segments, or nullptr.
    const Row *find(const QStringList &segments) const;
    const QList<Row> &rows() const { return m_rows; }

private:
    QList<Row> m_rows;
};

// One feature's rows, added to the table it is handed.
using AppRouteRegistration = void (*)(AppRouteTable &);

// The pages the rows build.
AppPage appPage(const QString &file, const QString &location, QVariantMap properties = {});
// A page whose feature is built later: a plain placeholder with its title;
// `arguments` holds what the real page will be built from.
AppPage placeholderPage(const QString &location, const QString &pageName, const QString &title,
                        QVariantMap arguments = {});
// The route error page with its message.
AppPage routeErrorPage(const QString &location, const QString &message);

} // namespace tvr
