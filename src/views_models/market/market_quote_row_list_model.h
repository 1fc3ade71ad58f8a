#pragma once

#include "domain/models/feed_market_quote.h"
#include "common/item_list_model.h"

#include <QMetaType>

namespace tvr {

// One drawn quote: the texts come formatted, the colour from its direction.
struct MarketQuoteRowData
{
    Q_GADGET
    Q_PROPERTY(QString name MEMBER name CONSTANT)
    Q_PROPERTY(QString priceText MEMBER priceText CONSTANT)
    Q_PROPERTY(QString rateText MEMBER rateText CONSTANT)
    Q_PROPERTY(double changeRate MEMBER changeRate CONSTANT)
    Q_PROPERTY(int direction MEMBER direction CONSTANT)

public:
    // The name, or the code when the name is empty.
    QString name;
    QString priceText;
    QString rateText;
    double changeRate = 0;
    // 1 rise, 0 none, -1 fall.
    int direction = 0;

    static MarketQuoteRowData from(const FeedMarketQuote &quote);
    bool operator==(const MarketQuoteRowData &) const = default;
};

class MarketQuoteRowListModel : public ItemListModel<MarketQuoteRowData>
{
    Q_OBJECT

public:
    enum Role { NameRole = Qt::UserRole + 1, PriceTextRole, RateTextRole, ChangeRateRole, DirectionRole };

    using ItemListModel::ItemListModel;
    QHash<int, QByteArray> roleNames() const override;

protected:
    QVariant itemData(const MarketQuoteRowData &row, int role) const override;
};

} // namespace tvr

Q_DECLARE_METATYPE(tvr::MarketQuoteRowData)
