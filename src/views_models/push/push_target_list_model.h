#pragma once

#include "domain/models/push_target_content.h"
#include "views_models/item_list_model.h"

namespace tvr {

// The rows of a push landing list, with the question-and-answer texts an
// interaction row shows.
class PushTargetListModel : public ItemListModel<PushTargetContent>
{
    Q_OBJECT

public:
    enum Role {
        ContentIdRole = Qt::UserRole + 1,
        TitleRole,      // the title, or "未命名内容"
        SummaryRole,
        QuestionerRole,
        QuestionRole,
        AnswerRole,
        QuestionTimeRole,
    };

    static inline const QString kUntitled = QStringLiteral("未命名内容");

    using ItemListModel::ItemListModel;

    QHash<int, QByteArray> roleNames() const override;

protected:
    QVariant itemData(const PushTargetContent &item, int role) const override;
};

} // namespace tvr
