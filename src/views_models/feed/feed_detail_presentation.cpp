/*
 * Decides the texts, button rules and sizes of a feed detail page from the data passed in, without
 * keeping state. Most texts come from a chain of fallbacks in which blank fields are skipped, so
 * the order of the checks is the order of preference. The list models of the page's metrics and
 * buttons take their texts, icons and runnability from here.
 */
#include "views_models/feed/feed_detail_presentation.h"

#include "common/iso_date_time.h"
#include "common/json_readers.h"

#include <QTimeZone>

#include <algorithm>
#include <cmath>

namespace tvr {

namespace {

// The null string equals an empty kind, so an action without a kind can run. A kind missing from
// this list is not runnable even when enabled.
const QStringList kRunnableKinds{QString(),
                                 QStringLiteral("navigate"),
                                 QStringLiteral("ai"),
                                 QStringLiteral("download"),
                                 QStringLiteral("export"),
                                 QStringLiteral("command"),
                                 QStringLiteral("copy")};

// A string as it stands (not trimmed), anything else as JSON.
QString textOfValue(const Json &value)
{
    if (value.is_string())
        return QString::fromStdString(value.get<std::string>());
    return QString::fromStdString(value.dump());
}

} // namespace

QString FeedDetailPresentation::appBarTitle(const std::optional<FeedDetail> &detail)
{
    if (!detail)
        return kDefaultTitle;
    // Each candidate is trimmed first, so a title of spaces gives way to the card type, then the
    // category.
    const QString title =
        json::firstNonEmptyText({detail->title.trimmed(), detail->cardType.trimmed(), detail->category.trimmed()});
    return title.isEmpty() ? kDefaultTitle : title;
}

bool FeedDetailPresentation::hasOverview(const std::optional<FeedDetail> &detail)
{
    if (!detail)
        return false;
    return !detail->title.trimmed().isEmpty() || !detail->summary.trimmed().isEmpty()
        || !detail->cardType.trimmed().isEmpty() || !detail->category.trimmed().isEmpty() || !detail->metrics.isEmpty();
}

QString FeedDetailPresentation::pillText(const FeedDetail &detail)
{
    const QString type = detail.cardType.trimmed();
    return type.isEmpty() ? detail.category.trimmed() : type;
}

QString FeedDetailPresentation::cardTimeOrPeriod(const std::optional<FeedDetail> &detail)
{
    if (!detail)
        return {};
    const QString sortTime = detail->sortTime.trimmed();
    if (!sortTime.isEmpty())
        return displayDateTime(sortTime);
    // The first of these keys with a non-blank text wins, and only when the card has no sort time.
    for (const char *key : {"time_period", "display_period", "period", "cycle"}) {
        const QString period = json::asString(detail->ext, key).trimmed();
        if (!period.isEmpty())
            return period;
    }
    return {};
}

std::optional<QDateTime> FeedDetailPresentation::tryParseDetailTime(const QString &text)
{
    const QDateTime parsed = parseIsoDateTime(text);
    if (!parsed.isValid())
        return std::nullopt;
    return parsed;
}

QString FeedDetailPresentation::displayDateTime(const QString &text)
{
    const std::optional<QDateTime> parsed = tryParseDetailTime(text);
    // Unparsed text is cut to the length of "yyyy-MM-dd HH:mm", which drops seconds and whatever
    // follows.
    if (!parsed)
        return text.size() < 16 ? text : text.left(16);
    return parsed->toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm"));
}

bool FeedDetailPresentation::isMetricVisible(const FeedItemMetric &metric)
{
    return !metric.label.isEmpty() || !metric.displayValue.isEmpty() || !metric.value.is_null();
}

QString FeedDetailPresentation::metricValueText(const FeedItemMetric &metric)
{
    if (!metric.displayValue.isEmpty())
        return metric.displayValue;
    // Only null counts as missing: a value of 0 shows as "0", not "--".
    if (!metric.value.is_null())
        return textOfValue(metric.value);
    return QStringLiteral("--");
}

int FeedDetailPresentation::metricColumns(int visibleCount)
{
    return visibleCount == 1 ? 1 : 2;
}

bool FeedDetailPresentation::isRunnable(const FeedItemAction &action)
{
    return action.enabled && kRunnableKinds.contains(action.kind);
}

QString FeedDetailPresentation::copyText(const FeedItemAction &action)
{
    const Json &ext = action.ext;
    for (const char *key : {"content", "text"}) {
        // A null "content" passes on to "text", but an empty string is a value and is returned as
        // it is.
        const Json &value = json::valueAt(ext, key);
        if (!value.is_null())
            return textOfValue(value);
    }
    // With neither key the whole ext is copied as JSON, "{}" when it is null.
    return textOfValue(ext.is_null() ? Json::object() : ext);
}

QString FeedDetailPresentation::iconGlyph(const QString &kind)
{
    if (kind == QLatin1String("ai"))
        return QStringLiteral("\ue65f"); // auto_awesome
    if (kind == QLatin1String("download"))
        return QStringLiteral("\ue2c4"); // file_download
    if (kind == QLatin1String("export"))
        return QStringLiteral("\ue80d"); // share
    if (kind == QLatin1String("copy"))
        return QStringLiteral("\ue14d"); // content_copy
    if (kind == QLatin1String("command"))
        return QStringLiteral("\ue5ca"); // check
    return QStringLiteral("\ue873"); // description
}

int FeedDetailPresentation::actionBarMaxWidth(const QList<FeedItemAction> &actions)
{
    // The size test comes first because first() needs a non-empty list.
    return actions.size() == 1 && actions.first().opensAiConversation() ? kNarrowBarWidth : kWideBarWidth;
}

bool FeedDetailPresentation::actionBarScrolls(int actionCount)
{
    return actionCount > kMaxEqualButtons;
}

std::optional<double> FeedDetailPresentation::nextWebViewHeight(double current, double reported)
{
    // NaN or infinity must stop here: NaN would pass through the clamp and every comparison below
    // and be returned as a height.
    if (!std::isfinite(reported))
        return std::nullopt;
    // Rounded up so a fractional last pixel is not cut off.
    const double next = std::ceil(std::clamp(reported, 120.0, 100000.0));
    const double difference = next - current;
    // Small growth is ignored, larger growth and shrinking are not. At a current height of 600, a
    // report of 610.2 becomes 611 and is dropped, while 640 and 590 are both taken.
    if (difference > 0 && difference <= 24)
        return std::nullopt;
    // Catches an unchanged height and a shrink of less than one pixel, such as 600.5 to 600.
    if (std::abs(difference) < 1)
        return std::nullopt;
    return next;
}

} // namespace tvr
