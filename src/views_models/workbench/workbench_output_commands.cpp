/*
 * Decides which menu actions an output offers and carries a chosen one from click to outcome. A
 * run passes through fixed stages: refuse a repeat, an unknown or a disabled action, mark it in
 * flight, ask for confirmation where one is defined, then download or send a repository request.
 * The set of in-flight keys is the shared state: it blocks a second run and disables the entry,
 * and loadingChanged tells listeners to read it again.
 */
#include "views_models/workbench/workbench_output_commands.h"

#include "common/app_exception.h"
#include "common/latest_request.h"
#include "common/user_safe_error_message.h"
#include "domain/services/workbench_output_repository.h"

#include <QPointer>

namespace tvr {

namespace {

// The position in this list is both the sort key and the test for a known action: an unknown one
// gives -1. A new action needs an entry here, or it is dropped from the menu and refused by run().
int menuRank(const QString &action)
{
    static const QStringList order{WorkbenchOutputCommands::kSetPublic, WorkbenchOutputCommands::kDownload,
                                   WorkbenchOutputCommands::kConvertToSource, WorkbenchOutputCommands::kPublish,
                                   WorkbenchOutputCommands::kDelete};
    return int(order.indexOf(action));
}

} // namespace

WorkbenchOutputCommands::WorkbenchOutputCommands(std::shared_ptr<WorkbenchOutputRepository> repository,
                                                 ConfirmFunction confirm, DownloadFunction download, QObject *parent)
    : QObject(parent)
    , m_repository(std::move(repository))
    , m_confirm(std::move(confirm))
    , m_download(std::move(download))
{
}

QStringList WorkbenchOutputCommands::menuActionsOf(const WorkbenchOutputItem &output)
{
    QStringList actions;
    if (output.isGenerating)
        return actions;
    for (const QString &key : output.btns) {
        if (menuRank(key) >= 0 && !actions.contains(key))
            actions.append(key);
    }
    // Ranks decide the order, not the order received: delete, foo, download, delete becomes
    // download, delete.
    std::stable_sort(actions.begin(), actions.end(),
                     [](const QString &a, const QString &b) { return menuRank(a) < menuRank(b); });
    return actions;
}

std::optional<WorkbenchOutputCommands::Confirmation>
WorkbenchOutputCommands::confirmationFor(const WorkbenchOutputItem &output, const QString &action)
{
    const QString title = output.displayTitle();
    if (action == kDelete)
        return Confirmation{QStringLiteral("删除产出"), QStringLiteral("确定要删除“%1”吗？").arg(title), true};
    if (action == kPublish)
        return Confirmation{QStringLiteral("发布产出"), QStringLiteral("确定要发布“%1”吗？").arg(title), false};
    // Making an output public changes who can read it: asked first.
    if (action == kSetPublic)
        return Confirmation{QStringLiteral("设为公开产出"), QStringLiteral("确定要将“%1”设为公开吗？").arg(title), false};
    // Download and convertToSource land here and start without a question.
    return std::nullopt;
}

QString WorkbenchOutputCommands::loadingKey(const WorkbenchOutputItem &output, const QString &action)
{
    // Output and action together form the key, so a running download leaves the same output's
    // other actions enabled.
    return workbenchSelectionKey(output) + QStringLiteral("::") + action;
}

bool WorkbenchOutputCommands::isActionLoading(const WorkbenchOutputItem &output, const QString &action) const
{
    return m_loading.contains(loadingKey(output, action));
}

bool WorkbenchOutputCommands::isActionEnabled(const WorkbenchOutputItem &output, const QString &action) const
{
    if (isActionLoading(output, action))
        return false;
    // Publishing is sent with ytddHtmlId rather than id, so that is the field that must be filled.
    if (action == kPublish)
        return !output.ytddHtmlId.isEmpty() && output.pubStatus == 0;
    if (action == kConvertToSource || action == kSetPublic || action == kDownload || action == kDelete)
        return !output.id.isEmpty();
    return false;
}

QCoro::Task<QString> WorkbenchOutputCommands::request(const WorkbenchOutputItem &output, const QString &action,
                                                      const QString &stockCode)
{
    // The local shared_ptr keeps the repository alive while the reply is awaited, even if this
    // object goes meanwhile.
    const std::shared_ptr<WorkbenchOutputRepository> repository = m_repository;
    const QString id = output.id;
    const QString reportId = output.ytddHtmlId;
    const QString code = stockCode;
    // The last branch takes whatever is not named above it, so only setPublic may reach it; run()
    // handles download and turns away unknown actions beforehand.
    QCoro::Task<QString> sending = action == kDelete ? repository->deleteOutput(id)
        : action == kConvertToSource                 ? repository->convertToSource(id, code)
        : action == kPublish                         ? repository->publishOutput(reportId)
                                                     : repository->setOutputPublic(id, code);
    const QString message = co_await std::move(sending);
    co_return message;
}

QCoro::Task<WorkbenchOutputCommands::Outcome> WorkbenchOutputCommands::run(WorkbenchOutputItem output, QString action,
                                                                           QString stockCode)
{
    using Kind = Outcome::Kind;
    // Must come before the enabled check, which is also false for a running action and would
    // answer a double click with a warning.
    if (isActionLoading(output, action))
        co_return Outcome{Kind::alreadyRunning, {}};
    if (menuRank(action) < 0)
        co_return Outcome{Kind::unavailable, QStringLiteral("暂不支持该操作")};
    if (!isActionEnabled(output, action))
        co_return Outcome{Kind::unavailable, action == kPublish ? QStringLiteral("该产出当前不可发布")
                                                                  : QStringLiteral("当前操作不可用")};
    if (!output.stockCode.isEmpty())
        stockCode = output.stockCode;

    const auto self = LatestRequest::ownerGuard(this);
    const QString key = loadingKey(output, action);
    // Marked before the confirmation, so a second click while the question is open ends as
    // alreadyRunning.
    m_loading.insert(key);
    emit loadingChanged();
    // Each co_return below goes through here. The object may be destroyed during an await, so its
    // members are touched only while the guard holds; the outcome is returned either way.
    const auto finish = [&](Outcome outcome) {
        if (self) {
            m_loading.remove(key);
            emit loadingChanged();
        }
        return outcome;
    };

    if (const auto confirmation = confirmationFor(output, action)) {
        // Stays false when no confirm function was given, so an action that needs confirmation is
        // then declined.
        bool accepted = false;
        if (m_confirm) {
            QCoro::Task<bool> asked = m_confirm(*confirmation);
            accepted = co_await std::move(asked);
        }
        if (!accepted)
            co_return finish(Outcome{Kind::declined, {}});
    }

    try {
        if (action == kDownload) {
            if (m_download) {
                QCoro::Task<void> downloading = m_download(output);
                co_await std::move(downloading);
            }
            co_return finish(Outcome{Kind::downloaded, {}});
        }
        QCoro::Task<QString> sending = request(output, action, stockCode);
        const QString message = co_await std::move(sending);
        co_return finish(Outcome{Kind::succeeded, message});
    } catch (const AppException &error) {
        co_return finish(Outcome{Kind::failed, userSafeErrorMessage(error.message(), kCommandFailure)});
    } catch (const std::exception &error) {
        co_return finish(Outcome{Kind::failed, userSafeErrorMessage(error, kCommandFailure)});
    }
}

} // namespace tvr
