#pragma once

#include "domain/models/knowledge_chart_card.h"

#include <QObject>
#include <QStringList>

#include <memory>

namespace tvr {

// One chart card as QML passes it around: the shared card object itself, so
// every view over it reuses one option preparation.
struct SuperChartCardValue
{
    Q_GADGET
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString category READ category CONSTANT)
    Q_PROPERTY(QString time READ time CONSTANT)
    Q_PROPERTY(bool hasChart READ hasChart CONSTANT)
    Q_PROPERTY(bool hasTable READ hasTable CONSTANT)
    Q_PROPERTY(QString preferredMode READ preferredMode CONSTANT)
    Q_PROPERTY(QStringList availableModes READ availableModes CONSTANT)

public:
    std::shared_ptr<const KnowledgeChartCard> card;

    QString title() const { return card ? card->title : QString(); }
    QString category() const { return card ? card->category : QString(); }
    QString time() const { return card ? card->time : QString(); }
    bool hasChart() const { return card && card->hasChart(); }
    bool hasTable() const { return card && card->hasTable(); }
    QString preferredMode() const;
    QStringList availableModes() const;

    static QString modeName(KnowledgeChartDisplayMode mode);
    // The meta line: the card's time (else the source's), then its category.
    static QString metaLabel(const KnowledgeChartCard &card, const QString &sourceShowTime = {},
                             bool withSource = false);

    bool operator==(const SuperChartCardValue &other) const { return card == other.card; }
};

} // namespace tvr
