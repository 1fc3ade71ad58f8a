#pragma once

#include "domain/models/workbench_output_item.h"

#include <QCoroTask>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

namespace tvr {

class WorkbenchOutputRepository;

// The commands of an output card's menu: which actions an output offers,
// whether each may run, the confirmations, and the run itself. Every command
// is marked in flight from the click until it ends, so a double click runs once.
class WorkbenchOutputCommands : public QObject
{
    Q_OBJECT

public:
    static inline const QString kSetPublic = QStringLiteral("setPublic");
    static inline const QString kDownload = QStringLiteral("download");
    static inline const QString kConvertToSource = QStringLiteral("convertToSource");
    static inline const QString kPublish = QStringLiteral("publish");
    static inline const QString kDelete = QStringLiteral("delete");
    static inline const QString kCommandFailure = QStringLiteral("当前操作失败，请稍后重试");

    struct Confirmation
    {
        QString title;
        QString message;
        // Destructive: the confirm button takes the accent colour.
        bool danger = false;
    };

    struct Outcome
    {
        enum class Kind {
            alreadyRunning, // the same command of the same output is in flight: nothing happened
            unavailable, // disabled or unknown action: `message` is the warning toast
            declined, // the user said no: nothing was sent
            succeeded, // `message` is the success toast; the list wants a refresh
            downloaded, // the download ran (it shows its own messages)
            failed, // `message` is the error toast
        };
        Kind kind = Kind::alreadyRunning;
        QString message;
        bool refresh() const { return kind == Kind::succeeded; }
    };

    using ConfirmFunction = std::function<QCoro::Task<bool>(Confirmation)>;
    using DownloadFunction = std::function<QCoro::Task<void>(WorkbenchOutputItem)>;

    WorkbenchOutputCommands(std::shared_ptr<WorkbenchOutputRepository> repository, ConfirmFunction confirm,
                            DownloadFunction download, QObject *parent = nullptr);

    // The output's offered actions that the menu knows, without repeats, in
    // menu order; none while the output is generating.
    static QStringList menuActionsOf(const WorkbenchOutputItem &output);
    static std::optional<Confirmation> confirmationFor(const WorkbenchOutputItem &output, const QString &action);
    bool isActionLoading(const WorkbenchOutputItem &output, const QString &action) const;
    bool isActionEnabled(const WorkbenchOutputItem &output, const QString &action) const;

    // Runs one command; `stockCode` stands in for an output without its own.
    QCoro::Task<Outcome> run(WorkbenchOutputItem output, QString action, QString stockCode);

signals:
    void loadingChanged();

private:
    static QString loadingKey(const WorkbenchOutputItem &output, const QString &action);
    QCoro::Task<QString> request(const WorkbenchOutputItem &output, const QString &action, const QString &stockCode);

    std::shared_ptr<WorkbenchOutputRepository> m_repository;
    ConfirmFunction m_confirm;
    DownloadFunction m_download;
    QSet<QString> m_loading;
};

} // namespace tvr
