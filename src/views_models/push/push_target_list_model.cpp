#include "views_models/push/push_target_list_model.h"

#include "domain/models/push_hdy_fields.h"

namespace tvr {

QHash<int, QByteArray> PushTargetListModel::roleNames() const
{
    return {
        {ContentIdRole, "contentId"}, {TitleRole, "title"},       {SummaryRole, "summary"},
        {QuestionerRole, "questioner"}, {QuestionRole, "question"}, {AnswerRole, "answer"},
        {QuestionTimeRole, "questionTime"},
    };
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
    default:
        return {};
    }
}

} // namespace tvr
