#pragma once

#include "domain/services/save_file_dialog.h"

namespace tvr::test {

// Answers the save dialog with a fixed path (or a cancel) and records what it was asked.
class AnsweringSaveDialog final : public SaveFileDialog
{
public:
    std::optional<QString> answer;
    int asked = 0;
    QString title;
    QString suggestedName;
    QString extension;

    QCoro::Task<std::optional<QString>> chooseSavePath(QString t, QString name, QString ext) override
    {
        ++asked;
        title = std::move(t);
        suggestedName = std::move(name);
        extension = std::move(ext);
        // A copy: QCoro 0.8 moves from an lvalue given to co_return.
        std::optional<QString> chosen = answer;
        co_return chosen;
    }
};

} // namespace tvr::test
