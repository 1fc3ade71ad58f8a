#pragma once

#include "domain/models/push_target_content.h"
#include "common/item_list_model.h"

#include <functional>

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
        OpensRole, // a tap on the row opens a page (its chevron shows)
    };

    static inline const QString kUntitled = QStringLiteral("未命名内容");

    using ItemListModel::ItemListModel;

    QHash<int, QByteArray> roleNames() const override;

    // Which rows open; none until the owner says.
    void setOpensRow(std::function<bool(const PushTargetContent &)> opens);
    // The rule's answers changed (it reads its owner's state): rows draw anew.
    void refreshOpens();

protected:
    QVariant itemData(const PushTargetContent &item, int role) const override;

private:
    std::function<bool(const PushTargetContent &)> m_opens;
};

} // namespace tvr
