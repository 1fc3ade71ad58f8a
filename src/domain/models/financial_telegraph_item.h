#pragma once

#include "common/json.h"

#include <QDateTime>
#include <QMetaType>
#include <QObject>
#include <QString>

#include <optional>

namespace tvr {

// One news flash item. Reading never fails: every field has a default.
struct FinancialTelegraphItem
{
    Q_GADGET
    Q_PROPERTY(QString id MEMBER id)
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(QString summary MEMBER summary)
    Q_PROPERTY(QString content MEMBER content)
    Q_PROPERTY(bool important MEMBER important)
    Q_PROPERTY(bool fresh MEMBER fresh)

public:
    QString id;
    QString title;
    QString summary;
    QString content;
    // Local time; none when the item carries no readable time.
    std::optional<QDateTime> time;
    bool important = false;
    bool fresh = false;

    static FinancialTelegraphItem fromJson(const Json &map);

    // The row's title: the trimmed title, else "财经电报".
    QString displayTitle() const;
    // The collapsed item's title: the first of title, summary and content that is not blank.
    QString collapsedTitle() const;
    // What the hover card describes: the summary, else the content (trimmed).
    QString hoverDescription() const;

    bool operator==(const FinancialTelegraphItem &) const = default;
};

namespace telegraph {

// Null and blank give nothing; an integer text is Unix time in seconds below
// 100,000,000,000 and in milliseconds from there; otherwise ISO 8601.
std::optional<QDateTime> readDateTime(const Json &value);
// A boolean as itself, a number unless 0, text "1", "true" or "yes" (any case,
// trimmed); null and anything else false.
bool readBool(const Json &value);
// Nothing for null (or absent), readBool otherwise.
std::optional<bool> readNullableBool(const Json *value);
// "1", "200", "true" or "success" as text, trimmed and in any case.
bool isSuccessValue(const Json &value);

} // namespace telegraph

} // namespace tvr

Q_DECLARE_METATYPE(tvr::FinancialTelegraphItem)
