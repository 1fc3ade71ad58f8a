#pragma once

#include "common/json.h"

#include <QList>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace tvr {

// A source category of the knowledge database, possibly with a chosen child.
// Its key ("0" charts, "2" announcements, "5" own sources, "6" interaction
// Q&A) drives the whole feature; `requestValue` is what list requests send.
struct KnowledgeSourceType
{
    QString label;
    Json value; // as the server sent it; null when absent
    QList<KnowledgeSourceType> children;
    std::shared_ptr<const KnowledgeSourceType> selectedChild;

    static inline const QString kDashboardKey = QStringLiteral("0");
    static inline const QString kMySourceKey = QStringLiteral("5");
    static inline const QString kHdyKey = QStringLiteral("6");

    QString key() const { return jsonText(value); }
    // The value keeping its JSON kind, or "value,childValue" when a child with
    // a non-blank value is chosen.
    Json requestValue() const;
    QString requestKey() const { return jsonText(requestValue()); }

    bool isDashboard() const { return key() == kDashboardKey; }
    bool isMySource() const { return key() == kMySourceKey; }
    bool isHdy() const { return key() == kHdyKey; }
    bool hasChildren() const { return !children.empty(); }
    // The label without a trailing "来源", for the search hint.
    QString searchLabel() const;

    KnowledgeSourceType withSelectedChild(const KnowledgeSourceType &child) const;
    KnowledgeSourceType withFirstChildSelected() const;

    // "超级图表" 0, "公告" 2, "我的来源" 5, "互动易" 6.
    static QList<KnowledgeSourceType> builtIns();
    static KnowledgeSourceType dashboard();
    static KnowledgeSourceType mySources();
};

// The AI reply suggestion of an interaction-platform question.
struct HdyReplySuggestion
{
    QString modelType;
    QString content;
    QString prompt;
    QString companyCode;

    // Shown and sent as the user's question.
    QString displayText() const
    {
        const QString shown = prompt.trimmed();
        return shown.isEmpty() ? content.trimmed() : shown;
    }
};

struct KnowledgeSource
{
    QString id;
    QString title;
    QString showTime;
    QString description;
    QString questionTime;
    QString questionUser;
    QString question;
    QString answer;
    QString stockName;
    bool hasChart = false;
    QString stockCode;
    QString url;
    Json rawTime; // unformatted; null when unknown
    QString sourceName;
    QString fileType;
    std::optional<HdyReplySuggestion> replySuggestion;
};

// A source ticked under the category it was shown in.
struct SelectedKnowledgeSource
{
    KnowledgeSource source;
    KnowledgeSourceType type;
};

struct KnowledgeSourceDetail
{
    QString title;
    QString url;
    QString content; // plain text
    QString html;    // as sent
    QString answer;  // interaction answer, plain text
    std::optional<HdyReplySuggestion> replySuggestion;
};

struct KnowledgeSourcePage
{
    QList<KnowledgeSource> items;
    qint64 total = 0;
};

// What the source search hands back after importing.
struct KnowledgeSourceImportResult
{
    QList<KnowledgeSource> sources;
    int failedCount = 0;
};

struct KnowledgeSourceCompany
{
    QString code;
    QString name;
};

} // namespace tvr

#include <QMetaType>
Q_DECLARE_METATYPE(tvr::KnowledgeSourceImportResult)
Q_DECLARE_METATYPE(tvr::HdyReplySuggestion)
