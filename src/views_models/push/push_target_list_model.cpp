/*
 * Serves push landing rows to a view by role, computing the question-and-answer texts from the
 * item on each request. Whether a row opens is asked of a replaceable rule, so a change in what
 * that rule reads needs refreshOpens.
 */
#include "views_models/push/push_target_list_model.h"

#include "domain/models/push_hdy_fields.h"

namespace tvr {

QHash<int, QByteArray> PushTargetListModel::roleNames() const
{
    return {
        {ContentIdRole, "contentId"}, {TitleRole, "title"},       {SummaryRole, "summary"},
        {QuestionerRole, "questioner"}, {QuestionRole, "question"}, {AnswerRole, "answer"},
        {QuestionTimeRole, "questionTime"}, {OpensRole, "opens"},
    };
}

void PushTargetListModel::setOpensRow(std::function<bool(const PushTargetContent &)> opens)
{
    m_opens = std::move(opens);
    refreshOpens();
}

void PushTargetListModel::refreshOpens()
{
    // An empty model has no last row: index(count() - 1) would be index(-1), an invalid index.
    if (count() > 0)
        emit dataChanged(index(0), index(count() - 1), {OpensRole});
}

QVariant PushTargetListModel::itemData(const PushTargetContent &item, int role) const
{
    switch (role) {
    case ContentIdRole:
        return item.id;
    case TitleRole:
        return item.title.isEmpty() ? kUntitled : item.title;
    case SummaryRole:
        return item.summary;
    case QuestionerRole:
        return PushHdyFields::from(item).questioner;
    case QuestionRole:
        return PushHdyFields::from(item).question;
    case AnswerRole:
        return PushHdyFields::from(item).answer;
    case QuestionTimeRole:
        return PushHdyFields::from(item).questionTime;
    case OpensRole:
        // With no rule set, the && stops before calling the empty function and the answer is
        // false.
        return m_opens && m_opens(item);
    default:
        return {};
    }
}

} // namespace tvr
