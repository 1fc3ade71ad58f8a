/*
 * Turns a chart's loose JSON options into a fixed form ready for drawing, and keeps the results
 * per card. Small readers replace a wrong type by an empty map, list or null; categories, axes and
 * values are then worked out in that order, because the labels of an axis decide how its series'
 * values are read. Pie, radar and heat map data have branches of their own, and a chart beyond the
 * size limits comes back flagged. The cache methods share one static table keyed by card address,
 * so calls to them must not overlap across threads.
 */
#include "domain/models/prepared_chart_options.h"

#include "common/json_readers.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <mutex>
#include <unordered_map>

namespace tvr {

namespace chart_json {

namespace {
std::optional<double> parseReal(const QString &text)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    if (ok)
        return value;
    const QString lower = text.trimmed().toLower();
    if (lower == QLatin1String("nan") || lower == QLatin1String("inf") || lower == QLatin1String("-inf")
        || lower == QLatin1String("infinity") || lower == QLatin1String("-infinity"))
        return std::nan("");
    return std::nullopt;
}
} // namespace

bool parsesAsNumber(const QString &text)
{
    return parseReal(text).has_value();
}

// Whatever is neither a number nor a numeric text, booleans included, counts as 0, and so does a
// non-finite result. The axis extents are built with min and max over these values, which a NaN
// would upset.
double toDouble(const Json &value)
{
    double result = 0;
    if (value.is_number())
        result = value.get<double>();
    else if (value.is_string())
        result = parseReal(jsonText(value)).value_or(0);
    return std::isfinite(result) ? result : 0;
}

// A number counts when it differs from 0, a text only when it is one of three words. So the number
// 2 is true while the text "2" is false.
bool isTruthy(const Json &value)
{
    if (value.is_boolean())
        return value.get<bool>();
    if (value.is_number())
        return value.get<double>() != 0;
    const QString text = jsonText(value).trimmed().toLower();
    return text == QLatin1String("true") || text == QLatin1String("1") || text == QLatin1String("yes");
}

// Six digits are a plain colour and get full alpha; eight digits are taken as they stand, alpha
// first as QRgb orders them. "#80FF0000" is thus a half-transparent red and "#FF0000" an opaque
// one.
std::optional<QRgb> colorFromOption(const Json &value)
{
    const QString text = jsonText(value).trimmed();
    if (!text.startsWith(QLatin1Char('#')) || (text.size() != 7 && text.size() != 9))
        return std::nullopt;
    bool ok = false;
    const uint digits = text.mid(1).toUInt(&ok, 16);
    if (!ok)
        return std::nullopt;
    // Number parsing tolerates more than hex digits, such as a leading plus sign, so each
    // character is checked as well.
    for (qsizetype i = 1; i < text.size(); ++i) {
        if (!std::isxdigit(text.at(i).toLatin1()))
            return std::nullopt;
    }
    return text.size() == 7 ? (0xFF000000u | digits) : digits;
}

} // namespace chart_json

using namespace chart_json;

namespace {

// This and the other static fallbacks live as long as the program, which lets the readers return
// references in the fallback case too. A temporary would leave the caller with a dangling
// reference.
const Json &emptyMap()
{
    static const Json map = Json::object();
    return map;
}

// The result refers into the given value or to the shared empty map, so the options must outlive
// whatever keeps a reference or pointer from here.
const Json &optionMap(const Json &value)
{
    return value.is_object() ? value : emptyMap();
}

const Json &emptyList()
{
    static const Json list = Json::array();
    return list;
}

const Json &optionList(const Json &value)
{
    return value.is_array() ? value : emptyList();
}

// The value under the first key the map holds (a null there ends the search).
const Json &firstOptionField(const Json &map, std::initializer_list<const char *> keys)
{
    static const Json null;
    if (!map.is_object())
        return null;
    for (const char *key : keys) {
        const auto it = map.find(key);
        if (it != map.end())
            return *it;
    }
    return null;
}

QString lowerType(const Json &map)
{
    return jsonText(json::valueAt(map, "type")).toLower();
}

bool isNumeric(const Json &value)
{
    return value.is_number() || (value.is_string() && parsesAsNumber(jsonText(value)));
}

// Options may give an axis as one map or as a list of them; the first entry stands for the list,
// and an empty list reads like an axis without settings.
const Json &firstAxisMap(const Json &axis)
{
    if (axis.is_array())
        return axis.empty() ? emptyMap() : optionMap(axis.front());
    return optionMap(axis);
}

QString axisLabelText(const Json &item)
{
    if (item.is_object()) {
        if (item.empty())
            return {};
        return jsonText(firstOptionField(item, {"value", "name", "label"}));
    }
    return jsonText(item);
}

// Empty labels are kept, because a label's position in the list pairs it with the series value at
// the same position.
QStringList extractAxisCategories(const Json &axis)
{
    QStringList labels;
    for (const Json &item : optionList(json::valueAt(firstAxisMap(axis), "data")))
        labels << axisLabelText(item);
    return labels;
}

// A pair such as ["Q1", 5] gives 5, and a list of one gives its sole entry. In an object the grade
// keys are tried before "value", so {"value": 3, "grade": "A"} is plotted as "A". A list found
// under a key needs two entries, otherwise the value is null.
const Json &rawSeriesValue(const Json &item)
{
    static const Json null;
    if (item.is_array())
        return item.size() >= 2 ? item[1] : (item.empty() ? null : item[0]);
    if (item.is_object()) {
        const Json &value = firstOptionField(item, {"grade", "rating", "level", "rank_level", "value", "score", "y"});
        if (value.is_array())
            return value.size() >= 2 ? value[1] : null;
        return value;
    }
    return item;
}

// The counterpart of rawSeriesValue: for {"value": ["Q1", 7]} it gives "Q1" where the other gives
// 7. An explicit name wins over the first entry of the list, and a bare number has no category at
// all.
const Json &rawSeriesCategory(const Json &item)
{
    static const Json null;
    if (item.is_object()) {
        const Json &named = firstOptionField(item, {"name", "company", "company_name", "stock_name", "label"});
        if (!named.is_null())
            return named;
        const Json &value = json::valueAt(item, "value");
        if (value.is_array() && !value.empty())
            return value.front();
        return null;
    }
    if (item.is_array() && !item.empty())
        return item.front();
    return null;
}

// Recognises labels that merely count, such as "3", "第3名" or "Rank 4", as well as empty ones.
// extractCategories gives them up when real names are at hand.
bool looksLikeRankingLabel(const QString &raw)
{
    static const QRegularExpression ordinal(QStringLiteral("^(第)?\\d+(名|位)?$"));
    static const QRegularExpression rank(QStringLiteral("^(rank|ranking)\\s*\\d+$"),
                                         QRegularExpression::CaseInsensitiveOption);
    const QString text = raw.trimmed();
    return text.isEmpty() || parsesAsNumber(text) || ordinal.match(text).hasMatch() || rank.match(text).hasMatch();
}

// True for an empty list, so callers test for emptiness themselves.
bool allRanking(const QStringList &labels)
{
    return std::all_of(labels.begin(), labels.end(), looksLikeRankingLabel);
}

// Grades pass at once. Another text passes when it has at most four characters, is not a number
// and holds none of the company words: "优秀" passes, "12" and "银行A" do not.
bool looksLikeSemanticOrdinalLabel(const QString &raw)
{
    static const QRegularExpression grade(QStringLiteral("^(AAA|AA|A|B|C|D)[+-]?$"));
    const QString text = raw.trimmed().toUpper();
    if (grade.match(text).hasMatch())
        return true;
    if (text.size() > 4 || parsesAsNumber(text))
        return false;
    static const QStringList corporate = {QStringLiteral("公司"), QStringLiteral("股份"), QStringLiteral("集团"),
                                          QStringLiteral("科技"), QStringLiteral("银行"), QStringLiteral("证券"),
                                          QStringLiteral("控股"), QStringLiteral("有限")};
    return std::none_of(corporate.begin(), corporate.end(), [&](const QString &w) { return text.contains(w); });
}

bool looksLikeSemanticOrdinalLabels(const QStringList &labels)
{
    return !labels.isEmpty() && std::all_of(labels.begin(), labels.end(), looksLikeSemanticOrdinalLabel);
}

// Orders grades from worst to best, so that a better grade gets a higher position on the axis: A,
// C, B+ becomes C, B+, A. Equal labels collapse into one. A single label outside the table has no
// known rank, and the list then comes back in the order received.
QStringList sortSemanticLabels(const QStringList &labels)
{
    static const QStringList grades = {QStringLiteral("D"),  QStringLiteral("C-"), QStringLiteral("C"),
                                       QStringLiteral("C+"), QStringLiteral("B-"), QStringLiteral("B"),
                                       QStringLiteral("B+"), QStringLiteral("A-"), QStringLiteral("A"),
                                       QStringLiteral("A+"), QStringLiteral("AA"), QStringLiteral("AAA")};
    for (const QString &label : labels) {
        if (!grades.contains(label))
            return labels;
    }
    QStringList sorted;
    for (const QString &grade : grades) {
        if (labels.contains(grade))
            sorted << grade;
    }
    return sorted;
}

// Trimmed non-empty raw values that are not numbers, first seen first.
QStringList nonNumericRawValues(const QList<const Json *> &series)
{
    QStringList labels;
    QSet<QString> seen;
    for (const Json *map : series) {
        for (const Json &item : optionList(json::valueAt(*map, "data"))) {
            const QString text = jsonText(rawSeriesValue(item)).trimmed();
            if (text.isEmpty() || parsesAsNumber(text) || seen.contains(text))
                continue;
            seen.insert(text);
            labels << text;
        }
    }
    return labels;
}

// Nulls are gaps and say nothing either way. One value that is not numeric settles the answer as
// false, and so does a chart without values.
bool seriesValuesAreNumeric(const Json &seriesList)
{
    bool any = false;
    for (const Json &series : optionList(seriesList)) {
        for (const Json &item : optionList(json::valueAt(optionMap(series), "data"))) {
            const Json &raw = rawSeriesValue(item);
            if (raw.is_null())
                continue;
            if (!isNumeric(raw))
                return false;
            any = true;
        }
    }
    return any;
}

// Tells whether the y axis carries names while the series carry plain numbers. Rankings and grades
// on the y axis are ruled out, since those are positions or a scale rather than names. A missing x
// type is treated like "value".
bool looksLikeHorizontalCategoryAxis(const QStringList &yCategories, const Json &seriesList, const QString &xType)
{
    if (yCategories.isEmpty() || allRanking(yCategories) || looksLikeSemanticOrdinalLabels(yCategories))
        return false;
    if (!xType.isEmpty() && xType != QLatin1String("value"))
        return false;
    return seriesValuesAreNumeric(seriesList);
}

// The type has to be exactly "bar" for the whole list: a single line series among the bars makes
// the chart vertical. The axis types come from the first x and y axis.
bool isHorizontalBarChart(const Json &options, const Json &seriesList, const QStringList &yCategories)
{
    const Json &list = optionList(seriesList);
    if (list.empty())
        return false;
    for (const Json &series : list) {
        if (lowerType(optionMap(series)) != QLatin1String("bar"))
            return false;
    }
    return lowerType(firstAxisMap(json::valueAt(options, "xAxis"))) == QLatin1String("value")
        && lowerType(firstAxisMap(json::valueAt(options, "yAxis"))) == QLatin1String("category") && !yCategories.isEmpty();
}

// Reads the first series alone, which stands for the others. An item without a usable name is
// called by its position counted from 1, so a second item named "" becomes "2" and the list keeps
// one label per item.
QStringList extractDataCategories(const Json &seriesList)
{
    QStringList labels;
    const Json &list = optionList(seriesList);
    if (list.empty())
        return labels;
    int position = 0;
    for (const Json &item : optionList(json::valueAt(optionMap(list.front()), "data"))) {
        ++position;
        const QString text = jsonText(rawSeriesCategory(item)).trimmed().isEmpty() ? QString()
                                                                                    : jsonText(rawSeriesCategory(item));
        labels << (text.isEmpty() ? QString::number(position) : text);
    }
    return labels;
}

// Picks the labels in order of trust: the y axis for horizontal bars, then the x axis, then names
// on the y axis, and last the names inside the first series' data.
QStringList extractCategories(const Json &options, const Json &seriesList, bool horizontal)
{
    const QStringList yCategories = extractAxisCategories(json::valueAt(options, "yAxis"));
    if (horizontal)
        return yCategories;
    const Json &xAxis = json::valueAt(options, "xAxis");
    const QStringList xCategories = extractAxisCategories(xAxis);
    const QStringList dataCategories = extractDataCategories(seriesList);
    if (!xCategories.isEmpty()) {
        const bool xRanking = allRanking(xCategories);
        // An x axis of "1", "2", "3" yields to three company names on the y axis or, failing that,
        // in the data. The counts have to match because category i is later paired with value i.
        if (xCategories.size() == yCategories.size() && !yCategories.isEmpty() && xRanking
            && looksLikeHorizontalCategoryAxis(yCategories, seriesList, QStringLiteral("value")))
            return yCategories;
        if (xCategories.size() == dataCategories.size() && !dataCategories.isEmpty() && !allRanking(dataCategories)
            && xRanking)
            return dataCategories;
        return xCategories;
    }
    if (looksLikeHorizontalCategoryAxis(yCategories, seriesList, lowerType(firstAxisMap(xAxis))))
        return yCategories;
    return dataCategories;
}

// The values of a semantic axis are the positions of their labels (the first of equal
// labels); other values read as numbers. Looked up by hash: an axis may carry thousands.
class AxisLabelIndex
{
public:
    AxisLabelIndex() = default;
    explicit AxisLabelIndex(const QStringList &labels)
    {
        m_positions.reserve(labels.size());
        for (qsizetype i = 0; i < labels.size(); ++i) {
            // QHash::insert replaces an existing entry, so without this test the last of equal
            // labels would win instead of the first.
            if (!m_positions.contains(labels.at(i)))
                m_positions.insert(labels.at(i), double(i));
        }
    }

    double value(const Json &raw) const
    {
        // With the labels C, B, A the raw text "A" gives 2. A raw "3.5" matches no label and falls
        // through to the plain number 3.5. An empty index skips the text conversion.
        if (!m_positions.isEmpty()) {
            const auto it = m_positions.constFind(jsonText(raw).trimmed());
            if (it != m_positions.constEnd())
                return *it;
        }
        return toDouble(raw);
    }

private:
    QHash<QString, double> m_positions;
};

// One value per category: missing ones are 0.
QList<double> extractNumericSeries(const Json &data, qsizetype count, const AxisLabelIndex &labels)
{
    QList<double> values(count, 0.0);
    const Json &list = optionList(data);
    // Items beyond the categories are ignored, and a series that is too short keeps the zeros it
    // was filled with. The result has exactly count entries, which the point loop in from() relies
    // on.
    const qsizetype available = std::min<qsizetype>(count, qsizetype(list.size()));
    for (qsizetype i = 0; i < available; ++i)
        values[i] = labels.value(rawSeriesValue(list[size_t(i)]));
    return values;
}

// The lowest and highest value, 0 included: value axes start at 0 unless values cross it.
struct ValueExtent
{
    double lower = 0;
    double upper = 0;

    void add(double value)
    {
        lower = std::min(lower, value);
        upper = std::max(upper, value);
    }
    void add(const ValueExtent &other)
    {
        add(other.lower);
        add(other.upper);
    }
};

// The extent of a series' values as plain numbers, without building them.
ValueExtent plainSeriesExtent(const Json &data, qsizetype count)
{
    ValueExtent extent;
    const Json &list = optionList(data);
    // The same cut as in extractNumericSeries: an item that gets no point must not stretch the
    // axis either.
    const qsizetype available = std::min<qsizetype>(count, qsizetype(list.size()));
    for (qsizetype i = 0; i < available; ++i)
        extent.add(toDouble(rawSeriesValue(list[size_t(i)])));
    return extent;
}

// Gives the index as the options state it, possibly negative or beyond the last axis. Fitting it
// to real axes is left to from(), which knows how many there are.
int rawSeriesYAxisIndex(const Json &series)
{
    const Json &raw = firstOptionField(series, {"yAxisIndex", "y_axis_index"});
    if (raw.is_number()) {
        const double value = raw.get<double>();
        // The clamp comes before the cast because converting a double outside the range of int is
        // undefined behaviour. A fraction is cut off, so 1.9 means axis 1.
        return std::isfinite(value) ? int(std::clamp(std::trunc(value), -1e6, 1e6)) : 0;
    }
    if (raw.is_string()) {
        bool ok = false;
        const int value = jsonText(raw).trimmed().toInt(&ok);
        return ok ? std::clamp(value, -1000000, 1000000) : 0;
    }
    return 0;
}

// A word such as "auto" is no bound and gives nothing, which leaves axisBounds to derive that end
// from the values.
std::optional<double> explicitAxisBound(const Json &value)
{
    if (!isNumeric(value))
        return std::nullopt;
    const double number = value.is_number() ? value.get<double>() : jsonText(value).trimmed().toDouble();
    return std::isfinite(number) ? std::optional<double>(number) : std::nullopt;
}

struct AxisBounds
{
    double minimum = 0;
    double maximum = 1;
    double interval = 1;
};

// The most steps an interval given in the options may cut an axis into. A finer one is ignored in
// favour of a computed interval, which keeps a tiny value from producing a flood of ticks.
constexpr double kMaxAxisTicks = 100;

// A semantic axis spans its labels; a value axis its values' extent.
AxisBounds axisBounds(const Json &axis, const ValueExtent &extent, const QStringList &labels)
{
    // Label positions are the values here, so four labels span 0 to 3 in steps of 1. A single
    // label still gets 0 to 1, because an axis without length cannot be scaled.
    if (!labels.isEmpty())
        return {0, std::max(double(labels.size() - 1), 1.0), 1};
    double lower = extent.lower;
    double upper = extent.upper;
    const std::optional<double> explicitMin = explicitAxisBound(json::valueAt(axis, "min"));
    const std::optional<double> explicitMax = explicitAxisBound(json::valueAt(axis, "max"));
    if (explicitMin)
        lower = *explicitMin;
    if (explicitMax)
        upper = *explicitMax;
    if (lower > upper)
        std::swap(lower, upper);
    // Equal ends are moved apart to give the axis a length: 0 and 0 become -1 and 1, while 50 and
    // 50 become 40 and 60.
    if (lower == upper) {
        const double pad = lower == 0 ? 1 : 0.2 * std::abs(lower);
        lower -= pad;
        upper += pad;
    } else {
        // Headroom of a tenth of the span goes to ends the options leave open. The lower end gets
        // it only below 0, so a chart without negative values keeps its baseline at 0.
        const double pad = 0.1 * std::abs(upper - lower);
        if (!explicitMin && lower < 0)
            lower -= pad;
        if (!explicitMax)
            upper += pad;
    }
    // Bounds near the largest double can overflow to infinity while being padded. The negated
    // comparison also catches NaN, for which a plain upper <= lower would be false.
    if (!std::isfinite(lower) || !std::isfinite(upper) || !(upper > lower))
        return {0, 1, 0.25};
    // With a usable interval from the options the ends are returned as they are, not rounded to
    // multiples of it.
    if (const std::optional<double> interval = explicitAxisBound(json::valueAt(axis, "interval"));
        interval && *interval > 0 && (upper - lower) / *interval <= kMaxAxisTicks)
        return {lower, upper, *interval};
    // Aims at about four steps and widens both ends to whole multiples. Values from 0 to 80 are
    // padded to 88; 88 / 4 = 22 gives the interval 50, and the axis runs from 0 to 100.
    const double interval = PreparedChartOptions::niceAxisInterval(std::abs(upper - lower) / 4);
    return {std::floor(lower / interval) * interval, std::ceil(upper / interval) * interval, interval};
}

// Returns labels only for an axis whose values are names or grades. An empty list tells the caller
// to treat it as a plain value axis and to work out an extent.
QStringList yAxisLabels(const Json &axis, const QList<const Json *> &axisSeries, const QStringList &categories)
{
    QStringList axisLabels;
    for (const Json &item : optionList(json::valueAt(axis, "data"))) {
        const QString text = axisLabelText(item);
        if (!text.isEmpty())
            axisLabels << text;
    }
    // When the y axis repeats the categories, its texts name the points and are no scale for the
    // values, so they must not become value labels.
    if (!axisLabels.isEmpty() && axisLabels.size() == categories.size()) {
        bool same = true;
        for (qsizetype i = 0; i < axisLabels.size() && same; ++i)
            same = axisLabels.at(i).trimmed() == categories.at(i).trimmed();
        if (same)
            return {};
    }
    const bool someText = std::any_of(axisLabels.begin(), axisLabels.end(),
                                      [](const QString &label) { return !parsesAsNumber(label); });
    if (someText) {
        bool semantic = looksLikeSemanticOrdinalLabels(axisLabels);
        // Texts that do not look like grades still count as a scale once a series value equals one
        // of them, since that value can then be placed at the label's position. One match is
        // enough, which is why both loops stop.
        if (!semantic) {
            QSet<QString> trimmed;
            for (const QString &label : axisLabels)
                trimmed.insert(label.trimmed());
            for (const Json *map : axisSeries) {
                for (const Json &item : optionList(json::valueAt(*map, "data"))) {
                    if (trimmed.contains(jsonText(rawSeriesValue(item)).trimmed())) {
                        semantic = true;
                        break;
                    }
                }
                if (semantic)
                    break;
            }
        }
        if (semantic)
            return axisLabels;
    }
    // The axis itself offers no scale, so the series' own texts form one: the values "A" and "C"
    // on an unlabelled axis give the labels C, A. Purely numeric series leave this list empty.
    const QStringList raw = nonNumericRawValues(axisSeries);
    return raw.isEmpty() ? QStringList() : sortSemanticLabels(raw);
}

QStringList horizontalBarAxisLabels(const Json &xAxis, const Json &seriesList)
{
    for (const Json &series : optionList(seriesList)) {
        // A series named after a rating gets the full fixed scale, whichever grades occur in its
        // data. This comes before the axis texts, so the name overrides them.
        const QString name = jsonText(json::valueAt(optionMap(series), "name")).trimmed().toLower();
        if (name.contains(QStringLiteral("评级")) || name.contains(QStringLiteral("信息披露"))
            || name.contains(QLatin1String("rating")))
            return {QStringLiteral("D"), QStringLiteral("C"), QStringLiteral("B"), QStringLiteral("A"),
                    QStringLiteral("AA"), QStringLiteral("AAA")};
    }
    QStringList axisLabels;
    for (const Json &item : optionList(json::valueAt(xAxis, "data"))) {
        const QString text = axisLabelText(item);
        if (!text.trimmed().isEmpty())
            axisLabels << text;
    }
    if (looksLikeSemanticOrdinalLabels(axisLabels))
        return sortSemanticLabels(axisLabels);
    // The pointers refer into the options or to the shared empty map, and both outlast this call.
    QList<const Json *> all;
    for (const Json &series : optionList(seriesList))
        all << &optionMap(series);
    const QStringList raw = nonNumericRawValues(all);
    // Without grade-like texts the list is empty, and the x axis is then scaled by numbers.
    return looksLikeSemanticOrdinalLabels(raw) ? sortSemanticLabels(raw) : QStringList();
}

// --- heat map ---

QString heatMapValueLabel(const Json &raw)
{
    if (raw.is_null())
        return {};
    if (raw.is_number()) {
        const double value = raw.get<double>();
        // Whole numbers are printed without decimals or exponent, 3.0 as "3". Below 1e15 a double
        // holds whole numbers exactly and fits qint64, so the cast loses nothing.
        if (std::isfinite(value) && value == std::trunc(value) && std::abs(value) < 1e15)
            return QString::number(qint64(value));
    }
    return jsonText(raw);
}

// Finds the column or row of a coordinate and opens a new one when it is unknown. The label list
// and the hash describe the same positions and have to grow together; appending to one alone would
// send later lookups to the wrong place.
int heatMapAxisIndex(const Json &raw, QStringList &labels, QHash<QString, int> &positions)
{
    const auto indexOrAppend = [&](const QString &text) {
        const auto it = positions.constFind(text);
        if (it != positions.constEnd())
            return *it;
        labels << text;
        positions.insert(text, int(labels.size() - 1));
        return int(labels.size() - 1);
    };
    if (raw.is_number()) {
        const double value = raw.get<double>();
        if (std::isfinite(value)) {
            // A number within the labels is a position, not a name. With the two labels Mon and
            // Tue, 1 means Tue, whereas 5 lies outside and opens a third column called "5".
            const double rounded = std::round(value);
            if (rounded >= 0 && rounded < double(labels.size()))
                return int(rounded);
        }
        // Outside the labels: an equal label is reused rather than a duplicate column added.
        return indexOrAppend(heatMapValueLabel(raw));
    }
    QString text = jsonText(raw);
    // A coordinate without text is named after the position it would take, counted from 1: with
    // two labels present it becomes "3".
    if (text.isEmpty())
        text = QString::number(labels.size() + 1);
    return indexOrAppend(text);
}

// Borrowed pointers into the options or to the shared null value. They are never null themselves
// and stay valid as long as the options do.
struct RawHeatMapDatum
{
    const Json *x;
    const Json *y;
    const Json *value;
};

// Accepts [x, y, value], an object holding such a list under "value", and an object with named
// fields. A list with fewer than three entries gives nothing, and the caller skips the row.
std::optional<RawHeatMapDatum> parseHeatMapRow(const Json &item)
{
    const auto fromList = [](const Json &list) -> std::optional<RawHeatMapDatum> {
        if (list.is_array() && list.size() >= 3)
            return RawHeatMapDatum{&list[0], &list[1], &list[2]};
        return std::nullopt;
    };
    if (item.is_array())
        return fromList(item);
    if (!item.is_object() || item.empty())
        return std::nullopt;
    if (auto listed = fromList(json::valueAt(item, "value")))
        return listed;
    return RawHeatMapDatum{&firstOptionField(item, {"x", "xAxis", "x_axis", "column", "name"}),
                           &firstOptionField(item, {"y", "yAxis", "y_axis", "row", "category"}),
                           &firstOptionField(item, {"value", "v", "count", "score"})};
}

double heatMapBound(const Json &option, double fallback)
{
    // Any numeric option counts, 0 and 0.0 alike.
    if (const std::optional<double> bound = explicitAxisBound(option))
        return *bound;
    return fallback;
}

double heatMapCellValue(const Json &raw)
{
    if (raw.is_number())
        return raw.get<double>();
    if (raw.is_string()) {
        const QString text = jsonText(raw).trimmed();
        const QString lower = text.toLower();
        if (lower == QLatin1String("nan"))
            return std::nan("");
        return toDouble(raw);
    }
    return 0;
}

// The label lists are taken by value because rows may add to them; the grown copies end up in the
// result. Each cell refers to them by position, so labels are appended and never reordered.
HeatMapChartData buildHeatMapData(const Json &data, const Json &visualMap, QStringList xLabels, QStringList yLabels)
{
    QHash<QString, int> xPositions;
    QHash<QString, int> yPositions;
    for (int i = 0; i < xLabels.size(); ++i)
        xPositions.insert(xLabels.at(i), i);
    for (int i = 0; i < yLabels.size(); ++i)
        yPositions.insert(yLabels.at(i), i);
    QList<HeatMapChartCell> cells;
    // A later cell for a taken position would be painted over the first, which the
    // tooltip shows: only the first is kept. Every row's value still spans the scale.
    QSet<std::pair<int, int>> taken;
    double smallest = 0;
    double largest = 0;
    bool any = false;
    for (const Json &item : optionList(data)) {
        const std::optional<RawHeatMapDatum> row = parseHeatMapRow(item);
        if (!row)
            continue;
        HeatMapChartCell cell;
        cell.xIndex = heatMapAxisIndex(*row->x, xLabels, xPositions);
        cell.yIndex = heatMapAxisIndex(*row->y, yLabels, yPositions);
        cell.value = heatMapCellValue(*row->value);
        if (std::isfinite(cell.value)) {
            // The first finite value sets both ends. Starting from 0 would pin the scale there
            // even when the cells run from 50 to 90.
            smallest = any ? std::min(smallest, cell.value) : cell.value;
            largest = any ? std::max(largest, cell.value) : cell.value;
            any = true;
        }
        if (taken.contains({cell.xIndex, cell.yIndex}))
            continue;
        taken.insert({cell.xIndex, cell.yIndex});
        cell.label = heatMapValueLabel(*row->value);
        cells << cell;
    }
    HeatMapChartData grid;
    // Without cells or without labels on one side there is no grid, and the default result is
    // returned with its bounds and palette untouched.
    if (cells.isEmpty() || xLabels.isEmpty() || yLabels.isEmpty())
        return grid;
    grid.xLabels = xLabels;
    grid.yLabels = yLabels;
    grid.cells = cells;
    // A bound in the visual map wins over the one found in the cells, each end on its own.
    grid.min = heatMapBound(json::valueAt(visualMap, "min"), smallest);
    grid.max = heatMapBound(json::valueAt(visualMap, "max"), largest);
    for (const Json &entry : optionList(json::valueAt(optionMap(json::valueAt(visualMap, "inRange")), "color"))) {
        if (const std::optional<QRgb> color = colorFromOption(entry))
            grid.palette << *color;
    }
    // A gradient needs two ends. Entries that are not hex colours were dropped above, so one
    // readable colour is replaced by the default palette as well.
    if (grid.palette.size() < 2)
        grid.palette = {0xFFEAF4FF, 0xFFD97706, 0xFFD97706, 0xFF6E6E7A};
    return grid;
}

// `maxValues`: a radar reads no more values than it has spokes.
PreparedChartDataItem dataItemFrom(const Json &entry, qsizetype maxValues = 0)
{
    PreparedChartDataItem item;
    item.name = jsonText(json::valueAt(entry, "name"));
    item.color = colorFromOption(json::valueAt(optionMap(json::valueAt(entry, "itemStyle")), "color"));
    // The item style takes precedence; the plain "color" is read only when the style gives no
    // readable colour.
    if (!item.color)
        item.color = colorFromOption(json::valueAt(entry, "color"));
    const Json &value = json::valueAt(entry, "value");
    item.value = toDouble(value);
    if (value.is_array()) {
        const qsizetype count = std::min(qsizetype(value.size()), maxValues);
        QList<double> values;
        values.reserve(count);
        for (qsizetype i = 0; i < count; ++i)
            values << toDouble(value[size_t(i)]);
        item.values = values;
    }
    return item;
}

// The type is stored in lower case, which the later searches for "bar", "line" or "pie" depend on.
// The axis index stays as given, since the number of axes is not settled yet.
PreparedChartSeries seriesFrom(const Json &map)
{
    PreparedChartSeries series;
    series.type = lowerType(map);
    series.name = jsonText(json::valueAt(map, "name"));
    series.lineStyleColor = colorFromOption(json::valueAt(optionMap(json::valueAt(map, "lineStyle")), "color"));
    series.itemStyleColor = colorFromOption(json::valueAt(optionMap(json::valueAt(map, "itemStyle")), "color"));
    series.color = colorFromOption(json::valueAt(map, "color"));
    series.showLabels = isTruthy(json::valueAt(optionMap(json::valueAt(map, "label")), "show"));
    series.rawYAxisIndex = rawSeriesYAxisIndex(map);
    return series;
}

} // namespace

// Rounds a step up to 1, 2, 5 or 10 times a power of ten. For 22 the magnitude is 10 and the ratio
// 2.2, which gives 50. Zero, negative and non-finite input gives 1, so callers can divide by the
// result.
double PreparedChartOptions::niceAxisInterval(double x)
{
    if (!std::isfinite(x) || x <= 0)
        return 1;
    const double e = std::floor(std::log(x) / 2.302585092994046);
    const double magnitude = std::pow(10.0, e);
    const double r = x / magnitude;
    // The step of 10 also covers a logarithm that lands just under a whole number: 1000 read with
    // magnitude 100 has the ratio 10 and still gives 1000.
    const double step = r <= 1 ? 1 : r <= 2 ? 2 : r <= 5 ? 5 : 10;
    const double result = step * magnitude;
    // Multiplying by a magnitude such as 0.1 can leave binary residue in the last places. Two
    // significant digits are enough for these steps, so the detour through text removes it.
    if (result < 1)
        return QString::number(result, 'g', 2).toDouble();
    return result;
}

PreparedChartOptions PreparedChartOptions::from(const Json &raw)
{
    const Json &options = optionMap(raw);
    PreparedChartOptions prepared;
    const Json &seriesList = optionList(json::valueAt(options, "series"));
    for (const Json &entry : seriesList)
        prepared.series << seriesFrom(optionMap(entry));
    // The first series decides whether this is a pie, radar or heat map, while one bar or line
    // series anywhere makes the chart cartesian. Both can hold at once, so the branches below are
    // not exclusive.
    prepared.type = prepared.series.isEmpty() ? QString() : prepared.series.front().type;
    prepared.isHeatMap = prepared.type.contains(QLatin1String("heatmap"));
    prepared.isCartesian = std::any_of(prepared.series.begin(), prepared.series.end(), [](const auto &s) {
        return s.type.contains(QLatin1String("bar")) || s.type.contains(QLatin1String("line"));
    });

    for (const Json &entry : optionList(json::valueAt(options, "color"))) {
        if (const std::optional<QRgb> color = colorFromOption(entry))
            prepared.optionColors << *color;
    }
    if (const Json &legendData = json::valueAt(optionMap(json::valueAt(options, "legend")), "data"); legendData.is_array()) {
        QStringList names;
        for (const Json &entry : legendData) {
            const QString name = entry.is_object() && !entry.empty() ? jsonText(json::valueAt(entry, "name")) : jsonText(entry);
            if (!name.isEmpty())
                names << name;
        }
        prepared.legendNames = names;
    }

    if (prepared.isCartesian) {
        const QStringList yCategories = extractAxisCategories(json::valueAt(options, "yAxis"));
        prepared.isHorizontalBar = isHorizontalBarChart(options, seriesList, yCategories);
        prepared.categories = extractCategories(options, seriesList, prepared.isHorizontalBar);
        // Checked before any point is made: every series gets a point per category.
        const qsizetype seriesCount = prepared.series.size();
        const Json &yAxis = json::valueAt(options, "yAxis");
        const qsizetype valueAxes = !prepared.isHorizontalBar && yAxis.is_array() ? qsizetype(yAxis.size()) : 1;
        // Dividing the limit avoids the overflow that multiplying categories by series could
        // cause. The divisor is at least 1, because a cartesian chart has a series.
        if (seriesCount > kMaxSeries || prepared.categories.size() > kMaxSeriesPoints / seriesCount
            || valueAxes > kMaxValueAxes) {
            prepared.exceedsLimits = true;
            // Clearing the categories makes the count below 0, which skips the building of axes
            // and points.
            prepared.categories.clear();
        }
    }
    const qsizetype count = prepared.categories.size();
    if (prepared.isCartesian && count > 0) {
        // The explicit reference return type matters: a deduced one would copy the whole data list
        // on every call.
        const auto seriesData = [&](qsizetype s) -> const Json & {
            return json::valueAt(optionMap(seriesList[size_t(s)]), "data");
        };
        // Plain-number extents per series, read once whatever the number of axes.
        QList<std::optional<ValueExtent>> plainExtents(prepared.series.size());
        // Fills the slot on first use. An axis with labels never asks for it, so its series are
        // not scanned in vain unless an axis without series needs them.
        const auto plainExtent = [&](qsizetype s) {
            if (!plainExtents.at(s))
                plainExtents[s] = plainSeriesExtent(seriesData(s), count);
            return *plainExtents.at(s);
        };
        if (prepared.isHorizontalBar) {
            const Json &xAxis = firstAxisMap(json::valueAt(options, "xAxis"));
            SuperChartYAxisSpec spec;
            spec.labels = horizontalBarAxisLabels(xAxis, seriesList);
            spec.id = QStringLiteral("super-chart-value-axis");
            ValueExtent extent;
            // With labels present, axisBounds returns before it looks at the extent, so reading
            // the values would be wasted work.
            if (spec.labels.isEmpty()) {
                for (qsizetype s = 0; s < prepared.series.size(); ++s)
                    extent.add(plainExtent(s));
            }
            const AxisBounds bounds = axisBounds(xAxis, extent, spec.labels);
            spec.minimum = bounds.minimum;
            spec.maximum = bounds.maximum;
            spec.interval = bounds.interval;
            // The horizontal value axis is the x axis of the options, yet it is stored in the same
            // list. Its position 0 is what the point loop below expects.
            prepared.yAxisSpecs << spec;
        } else {
            const Json &yAxis = json::valueAt(options, "yAxis");
            QList<const Json *> axes;
            if (yAxis.is_array()) {
                for (const Json &entry : yAxis)
                    axes << &optionMap(entry);
            } else if (yAxis.is_object() && !yAxis.empty()) {
                axes << &yAxis;
            }
            int axisCount = std::max<int>(int(axes.size()), 1);
            // A series may point past the declared axes: one axis and an index of 2 make three.
            // The cap of 63 keeps a wild index from creating more than 64 axes by itself, and a
            // negative index adds none.
            for (const PreparedChartSeries &s : std::as_const(prepared.series))
                axisCount = std::max(axisCount, std::min(s.rawYAxisIndex, 63) + 1);
            QList<QList<qsizetype>> axisMembers(axisCount);
            // Negative indexes land on axis 0 and those beyond the cap on the last axis, so a
            // series is never lost.
            for (qsizetype s = 0; s < prepared.series.size(); ++s)
                axisMembers[std::clamp(prepared.series.at(s).rawYAxisIndex, 0, axisCount - 1)] << s;
            for (int i = 0; i < axisCount; ++i) {
                // An axis that exists only because a series points to it has no settings and gets
                // automatic bounds.
                const Json &axis = i < axes.size() ? *axes.at(i) : emptyMap();
                QList<const Json *> axisSeries;
                for (const qsizetype s : std::as_const(axisMembers.at(i)))
                    axisSeries << &optionMap(seriesList[size_t(s)]);
                SuperChartYAxisSpec spec;
                spec.index = i;
                spec.id = QStringLiteral("super-chart-y-axis-%1").arg(i);
                // Odd axes go to the other side, so two axes face each other instead of sharing
                // one edge.
                spec.opposite = i % 2 == 1;
                // Labels have to be known before the bounds, since they replace the numeric
                // extent.
                spec.labels = yAxisLabels(axis, axisSeries, prepared.categories);
                // An axis without series of its own spans all of them.
                ValueExtent extent;
                if (spec.labels.isEmpty()) {
                    if (axisMembers.at(i).isEmpty()) {
                        for (qsizetype s = 0; s < prepared.series.size(); ++s)
                            extent.add(plainExtent(s));
                    } else {
                        for (const qsizetype s : std::as_const(axisMembers.at(i)))
                            extent.add(plainExtent(s));
                    }
                }
                const AxisBounds bounds = axisBounds(axis, extent, spec.labels);
                spec.minimum = bounds.minimum;
                spec.maximum = bounds.maximum;
                spec.interval = bounds.interval;
                prepared.yAxisSpecs << spec;
            }
        }
        const int specCount = int(prepared.yAxisSpecs.size());
        // One index per axis, built before the loop, so that series sharing an axis do not hash
        // its labels again.
        QList<AxisLabelIndex> labelIndexes;
        for (const SuperChartYAxisSpec &spec : std::as_const(prepared.yAxisSpecs))
            labelIndexes << AxisLabelIndex(spec.labels);
        for (qsizetype s = 0; s < prepared.series.size(); ++s) {
            // Has to match the clamping used for axisMembers. Otherwise a series would be read
            // with the labels of one axis and scaled by the bounds of another. Both branches above
            // add at least one spec, so the upper limit is not negative.
            const int spec =
                prepared.isHorizontalBar ? 0 : std::clamp(prepared.series.at(s).rawYAxisIndex, 0, specCount - 1);
            const QList<double> values = extractNumericSeries(seriesData(s), count, labelIndexes.at(spec));
            QList<ChartSeriesDatum> points;
            points.reserve(count);
            for (qsizetype i = 0; i < count; ++i)
                points << ChartSeriesDatum{prepared.categories.at(i), values.at(i)};
            prepared.pointCount += count;
            prepared.seriesData << points;
        }
    }

    // Pie, radar and heat map take their data from the first series; further series do not
    // contribute to them.
    const Json &firstSeries = seriesList.empty() ? emptyMap() : optionMap(seriesList.front());
    const Json &firstData = optionList(json::valueAt(firstSeries, "data"));
    if (prepared.type.contains(QLatin1String("pie"))) {
        // Tested on the raw list before any slice is made, so an oversized pie stays empty rather
        // than cut short.
        if (qsizetype(firstData.size()) > kMaxPieSlices) {
            prepared.exceedsLimits = true;
        } else {
            for (const Json &entry : firstData)
                prepared.pieData << dataItemFrom(optionMap(entry));
        }
    }
    if (prepared.type.contains(QLatin1String("radar"))) {
        PreparedRadarOptions radar;
        const Json &indicators = optionList(json::valueAt(optionMap(json::valueAt(options, "radar")), "indicator"));
        // Both lists are checked first, and exceeding either limit leaves the radar without spokes
        // and items.
        if (qsizetype(indicators.size()) > kMaxRadarIndicators || qsizetype(firstData.size()) > kMaxRadarItems) {
            prepared.exceedsLimits = true;
        } else {
            for (const Json &entry : indicators) {
                const Json &map = optionMap(entry);
                radar.indicators << PreparedRadarIndicator{jsonText(json::valueAt(map, "name")),
                                                           toDouble(json::valueAt(map, "max"))};
            }
            // The spokes must be complete by now, because their number limits how many values an
            // item may bring: with five spokes, a sixth value is not read.
            for (const Json &entry : firstData)
                radar.data << dataItemFrom(optionMap(entry), radar.indicators.size());
        }
        prepared.radar = radar;
    }
    if (prepared.isHeatMap) {
        PreparedHeatMapOptions heat;
        const Json &visualMap = optionMap(json::valueAt(options, "visualMap"));
        heat.data = buildHeatMapData(json::valueAt(firstSeries, "data"), visualMap,
                                     extractAxisCategories(json::valueAt(options, "xAxis")),
                                     extractAxisCategories(json::valueAt(options, "yAxis")));
        heat.seriesName = jsonText(json::valueAt(firstSeries, "name"));
        if (heat.seriesName.isEmpty())
            heat.seriesName = QStringLiteral("系列1");
        const Json &label = optionMap(json::valueAt(firstSeries, "label"));
        // Labels are on when the series has no label settings. Once there are settings, "show" has
        // to be truthy, so a label map that sets just a font hides them.
        heat.showLabels = label.empty() || isTruthy(json::valueAt(label, "show"));
        heat.showSplitArea =
            isTruthy(json::valueAt(optionMap(json::valueAt(firstAxisMap(json::valueAt(options, "xAxis")), "splitArea")), "show"))
            || isTruthy(json::valueAt(optionMap(json::valueAt(firstAxisMap(json::valueAt(options, "yAxis")), "splitArea")), "show"));
        heat.hasVisualMap = !visualMap.empty();
        // Distinct x and y values each open a column or row: the grid is their product.
        const qsizetype columns = heat.data.xLabels.size();
        const qsizetype rows = heat.data.yLabels.size();
        // The sides are compared first, so the product is formed from numbers already within
        // bounds. Forty distinct x values and thirty y values make a grid of 1200 positions,
        // however few cells are filled.
        if (columns > kMaxHeatMapSide || rows > kMaxHeatMapSide || columns * rows > kMaxHeatMapGrid) {
            prepared.exceedsLimits = true;
            // Dropping the data also makes the cell count added below 0, while the name and
            // display flags remain.
            heat.data = {};
        }
        prepared.pointCount += heat.data.cells.size();
        prepared.heatMap = heat;
    }
    return prepared;
}

// An item's own colour wins; otherwise the palette repeats, so index 7 in a palette of five takes
// colour 2. The index must not be negative. An empty palette is handled first, since the modulo
// would divide by zero.
QRgb dataItemColor(const PreparedChartDataItem &item, qsizetype index, const QList<QRgb> &palette)
{
    if (item.color)
        return *item.color;
    return palette.isEmpty() ? 0xFFD97757 : palette.at(index % palette.size());
}

namespace {
// The weak pointer lets a card be freed although it has an entry. The options are shared, so
// someone still drawing them keeps them alive after the entry is gone.
struct CacheEntry
{
    std::weak_ptr<const KnowledgeChartCard> card;
    std::shared_ptr<const PreparedChartOptions> prepared;
};

std::unordered_map<const KnowledgeChartCard *, CacheEntry> &cacheEntries()
{
    static std::unordered_map<const KnowledgeChartCard *, CacheEntry> entries;
    return entries;
}

void dropExpired()
{
    auto &entries = cacheEntries();
    // erase returns the next valid iterator, so the loop advances by itself only when nothing was
    // removed.
    for (auto it = entries.begin(); it != entries.end();) {
        if (it->second.card.expired())
            it = entries.erase(it);
        else
            ++it;
    }
}
} // namespace

std::shared_ptr<const PreparedChartOptions>
PreparedChartOptionsCache::forCard(const std::shared_ptr<const KnowledgeChartCard> &card)
{
    // A null card gives fresh default options and leaves the table alone, so the result can be
    // used without a null check.
    if (!card)
        return std::make_shared<const PreparedChartOptions>();
    auto &entries = cacheEntries();
    dropExpired();
    // A freed card's address can come back for a new card: the weak pointer tells them apart.
    const auto it = entries.find(card.get());
    if (it != entries.end() && it->second.card.lock() == card)
        return it->second.prepared;
    // Runs the full preparation in the calling thread. Later calls for the same living card return
    // the same object.
    auto prepared = std::make_shared<const PreparedChartOptions>(PreparedChartOptions::from(card->chartOptions));
    entries[card.get()] = CacheEntry{card, prepared};
    return prepared;
}

// A pure lookup: it neither prepares nor clears anything. A null result means that forCard would
// have to do the work now.
std::shared_ptr<const PreparedChartOptions>
PreparedChartOptionsCache::cached(const std::shared_ptr<const KnowledgeChartCard> &card)
{
    if (!card)
        return nullptr;
    const auto &entries = cacheEntries();
    const auto it = entries.find(card.get());
    return it != entries.end() && it->second.card.lock() == card ? it->second.prepared : nullptr;
}

// Takes options prepared elsewhere and replaces an entry already held for that card. A missing
// card or result is ignored, so a null never gets into the table for cached to return as if it
// were a hit.
void PreparedChartOptionsCache::store(const std::shared_ptr<const KnowledgeChartCard> &card,
                                      std::shared_ptr<const PreparedChartOptions> prepared)
{
    if (!card || !prepared)
        return;
    dropExpired();
    cacheEntries()[card.get()] = CacheEntry{card, std::move(prepared)};
}

// Estimates the work of from() by counting list sizes, without converting a value. Two series of
// ten items each cost 20 for reading and 20 for the points, 40 together.
qsizetype PreparedChartOptionsCache::preparationCost(const Json &options)
{
    const Json &seriesList = optionList(json::valueAt(options, "series"));
    qsizetype items = 0;
    for (const Json &series : seriesList)
        items += qsizetype(optionList(json::valueAt(optionMap(series), "data")).size());
    // The categories come from an axis or from the first series' items.
    qsizetype categories =
        seriesList.empty() ? 0 : qsizetype(optionList(json::valueAt(optionMap(seriesList.front()), "data")).size());
    // Takes the longest candidate for the categories, since choosing among them as
    // extractCategories does would require reading the labels.
    for (const char *axis : {"xAxis", "yAxis"})
        categories =
            std::max(categories, qsizetype(optionList(json::valueAt(firstAxisMap(json::valueAt(options, axis)), "data")).size()));
    const qsizetype seriesCount = qsizetype(seriesList.size());
    // The same division as in from() guards against overflow. The points are capped at the limit
    // because a chart beyond it gets none built, so a larger estimate would mean nothing.
    const qsizetype points = seriesCount == 0 ? 0
        : categories > PreparedChartOptions::kMaxSeriesPoints / seriesCount ? PreparedChartOptions::kMaxSeriesPoints
                                                                             : categories * seriesCount;
    return items + points;
}

int PreparedChartOptionsCache::size()
{
    // Freed cards are removed first, so the number covers cards that are still alive.
    dropExpired();
    return int(cacheEntries().size());
}

} // namespace tvr
