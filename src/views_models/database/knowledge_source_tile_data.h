#pragma once

#include "domain/models/knowledge_source.h"

#include <QObject>
#include <QString>
#include <QStringList>

namespace tvr {

// What a knowledge source tile draws, computed once from its source so the
// delegate only lays it out. The interaction-platform fields are filled for
// every source; only the question-and-answer face reads them.
struct KnowledgeSourceTileData
{
    Q_GADGET
    Q_PROPERTY(QString sourceId MEMBER sourceId)
    Q_PROPERTY(QString title MEMBER title)
    // The company, source and time joined by " · ", else the description; "" for none.
    Q_PROPERTY(QString metaText MEMBER metaText)
    // "<asker> 问:"
    Q_PROPERTY(QString askerText MEMBER askerText)
    Q_PROPERTY(QString questionTimeText MEMBER questionTimeText)
    Q_PROPERTY(QString questionText MEMBER questionText)
    Q_PROPERTY(QString answerText MEMBER answerText)
    Q_PROPERTY(bool hasAnswer READ hasAnswer)
    Q_PROPERTY(bool hasReplySuggestion MEMBER hasReplySuggestion)
    Q_PROPERTY(QString replySuggestionText MEMBER replySuggestionText)

public:
    QString sourceId;
    QString title;
    QString metaText;
    QString askerText;
    QString questionTimeText;
    QString questionText;
    QString answerText;
    bool hasReplySuggestion = false;
    QString replySuggestionText;

    bool hasAnswer() const { return !answerText.isEmpty(); }

    static KnowledgeSourceTileData from(const KnowledgeSource &source);

    // The meta line of the ordinary tile.
    static QString defaultMetaText(const KnowledgeSource &source);

    bool operator==(const KnowledgeSourceTileData &) const = default;
};

// What the AI context banner shows for a count of ticked items.
struct DatabaseAiContextBannerText
{
    static bool enabled(int selectedCount, bool importing) { return selectedCount >= 1 && !importing; }
    static QString message(int selectedCount, bool importing);
    static QString buttonLabel(bool importing);
};

// The children selector's width limits for a window width.
struct KnowledgeSourceChildrenSelectorWidth
{
    static constexpr qreal kMinimum = 84;
    static qreal maximum(qreal windowWidth);
};

// A category's child categories as the children selector draws them.
struct KnowledgeSourceChildrenData
{
    Q_GADGET
    Q_PROPERTY(QString accessibleName MEMBER accessibleName)
    Q_PROPERTY(QStringList keys MEMBER keys)
    Q_PROPERTY(QStringList labels MEMBER labels)
    // The chosen child's key, "" for none.
    Q_PROPERTY(QString selectedKey MEMBER selectedKey)

public:
    QString accessibleName;
    QStringList keys;
    QStringList labels;
    QString selectedKey;

    static KnowledgeSourceChildrenData from(const KnowledgeSourceType &type);
    bool operator==(const KnowledgeSourceChildrenData &) const = default;
};

} // namespace tvr
