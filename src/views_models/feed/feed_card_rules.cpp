/*
 * Turns the fields of a feed item into what its card shows and what its buttons and tap do,
 * without keeping state between calls. Metrics pass through one chain: the number is read first,
 * its sign gives the tone, and the tone picks the colour. The tap handler likewise builds on the
 * choice of report action, falling back to the detail page when there is none.
 */
#include "views_models/feed/feed_card_rules.h"

#include "common/iso_date_time.h"
#include "common/json_readers.h"
#include "design/tvr_palette.h"
#include "views_models/feed/special_card_action_label.h"

#include <QRegularExpression>

#include <cmath>

namespace tvr {

namespace {

// The whole text must be a number: "12.5" is read, "12%" is not. "nan" is accepted too, so callers
// can receive a value that is not a number.
std::optional<double> parseRuleNumber(const QString &text)
{
    bool ok = false;
    const double value = text.toDouble(&ok);
    return ok ? std::optional<double>(value) : std::nullopt;
}

} // namespace

QString feedCardDisplayTime(const QString &sortTime, const QDateTime &now)
{
    const QString text = sortTime.trimmed();
    if (text.isEmpty())
        return {};
    const QDateTime parsed = parseIsoDateTime(text);
    if (!parsed.isValid())
        return text.size() < 16 ? text : text.mid(11, 5);

    // Both times are made local before their days are compared: 23:30 UTC already belongs to the
    // next day in a zone east of it.
    const QDateTime local = parsed.toLocalTime();
    const QDate day = local.date();
    const QDate today = now.toLocalTime().date();
    const QString clock = local.toString(QStringLiteral("HH:mm"));
    if (day == today)
        return clock;
    // Month and day are not padded: 1 March at 09:05 reads "3-1 09:05", or "2023-3-1 09:05" when
    // seen in a later year.
    const QString monthDay = QStringLiteral("%1-%2 %3").arg(day.month()).arg(day.day()).arg(clock);
    if (day.year() == today.year())
        return monthDay;
    return QString::number(day.year()) + QLatin1Char('-') + monthDay;
}

QString feedLevelLabel(const QString &level)
{
    if (level == u"urgent")
        return QStringLiteral("紧急");
    if (level == u"important")
        return QStringLiteral("重要");
    if (level == u"normal")
        return QStringLiteral("普通");
    if (level.isEmpty())
        return QStringLiteral("提示");
    return level;
}

QColor feedPillBackgroundColor(const QColor &color)
{
    QColor fill = color;
    // Replaces the alpha the colour came with instead of scaling it.
    fill.setAlphaF(0.72f);
    return fill;
}

std::optional<double> feedMetricNumericValue(const FeedItemMetric &metric)
{
    if (metric.value.is_number())
        return metric.value.get<double>();
    if (!metric.value.is_null()) {
        QString text = json::asString(metric.value).trimmed();
        text.remove(QLatin1Char(','));
        // "1,234.5" ends here as 1234.5, while a text such as "12%" falls through to the display
        // value.
        if (const std::optional<double> value = parseRuleNumber(text))
            return value;
    }
    QString display = metric.displayValue.trimmed();
    display.remove(QLatin1Char(','));
    // The pattern below knows only the ASCII signs. Without this step a display value of -3.2%
    // written with the typographic minus would match as 3.2 and count as a rise.
    display.replace(QChar(0xFF0B), QLatin1Char('+'));
    display.replace(QChar(0x2212), QLatin1Char('-'));
    static const QRegularExpression number(QStringLiteral("[+-]?\\d+(?:\\.\\d+)?"));
    const QRegularExpressionMatch match = number.match(display);
    if (!match.hasMatch())
        return std::nullopt;
    return parseRuleNumber(match.captured());
}

int feedMetricValueTone(const FeedItemMetric &metric)
{
    const std::optional<double> value = feedMetricNumericValue(metric);
    if (!value)
        return 0;
    if (*value > 0)
        return 1;
    if (*value == 0)
        return 0;
    return -1; // below zero, or not a number
}

QColor feedMetricValueColor(const FeedItemMetric &metric, const TvrPalette &palette)
{
    switch (feedMetricValueTone(metric)) {
    case 1: return palette.accentText;
    case -1: return palette.successText;
    default: return palette.textPrimary;
    }
}

bool isPrimaryFeedAction(const FeedItemAction &action, qsizetype index)
{
    return action.style == u"primary" || (action.style.isEmpty() && index == 0);
}

int feedPrimaryActionIndex(const QList<FeedItemAction> &actions)
{
    // The result can be -1 for a non-empty list: with the styles "secondary" and "" the first
    // button is not primary, and an empty style counts only at index 0.
    for (qsizetype i = 0; i < actions.size(); ++i) {
        if (isPrimaryFeedAction(actions.at(i), i))
            return int(i);
    }
    return -1;
}

QString feedActionIconGlyph(const FeedItemAction &action)
{
    char16_t glyph = 0xe873; // description (a document)
    if (action.key == u"confirm")
        glyph = 0xe5ca; // check
    else if (action.key == u"escalate")
        glyph = 0xe9e0; // shield
    else if (action.key == u"ask_ai" || action.key == u"interpret")
        glyph = 0xe65f; // auto_awesome
    else if (action.key == u"share")
        glyph = 0xe80d; // share
    else if (action.key == u"favorite")
        glyph = 0xe83a; // star_border
    else if (action.key == u"publish")
        glyph = 0xe2c6; // file_upload
    else if (action.key == u"feedback")
        glyph = 0xe0cb; // chat_bubble_outline
    return QString(QChar(glyph));
}

bool usesFixedPushLogActionWidth(const FeedItemAction &action)
{
    const QString label = action.label.trimmed();
    return isViewReportActionLabel(label) || label == u"问AI";
}

std::optional<FeedItemAction> preferredFeedReportAction(const FeedItem &item)
{
    // Two passes, so a "view_report" button wins even when another button that opens a report
    // stands before it.
    for (const FeedItemAction &action : item.actionDescriptors) {
        if (action.key.trimmed().toLower() == u"view_report")
            return action;
    }
    for (const FeedItemAction &action : item.actionDescriptors) {
        if (action.opensReport())
            return action;
    }
    return std::nullopt;
}

std::function<void()> feedItemTapHandler(const FeedItem &item,
                                         std::function<void(const FeedItemActionContext &)> onAction,
                                         std::function<void(const FeedItem &)> onOpenDetail)
{
    if (const std::optional<FeedItemAction> action = preferredFeedReportAction(item)) {
        // The handler owns copies of the item and action and can outlive the caller's. Without
        // `onAction` the tap does nothing; it does not fall back to the detail page.
        return [context = FeedItemActionContext{item, *action}, onAction = std::move(onAction)] {
            if (onAction)
                onAction(context);
        };
    }
    return [item, onOpenDetail = std::move(onOpenDetail)] {
        if (onOpenDetail)
            onOpenDetail(item);
    };
}

} // namespace tvr
