#pragma once

#include "views_models/profile/subscription_section_list_model.h"
#include "views_models/profile/subscription_settings_view_model.h"
#include "views_models/filter_category_list_model.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QStringList>

#include <memory>

namespace tvr {

class AppServices;
class SubscriptionSettingsRepository;

// The subscription page's state: its own view model over its own repository,
// made and loaded when the page is complete and disposed with it; the tab
// selection; one card model per tab; the save toasts while the page lives.
class NotificationSubscriptionSettingsViewModel : public QObject, public QQmlParserStatus
{
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(State state READ state NOTIFY changed)
    Q_PROPERTY(tvr::FilterCategoryListModel *tabs READ tabs CONSTANT)
    Q_PROPERTY(QString selectedTabKey READ selectedTabKey NOTIFY selectedTabKeyChanged)
    // Where a page made by QML takes its repository from.
    Q_PROPERTY(tvr::AppServices *services READ services WRITE setServices NOTIFY servicesChanged REQUIRED)
    Q_MOC_INCLUDE("app/app_services.h")

public:
    enum State { Loading, Error, Loaded };
    Q_ENUM(State)

    static inline const QString kLoadFailedText = QStringLiteral("订阅设置加载失败，请稍后重试");
    static inline const QString kSaveFailedToast = QStringLiteral("保存失败，已恢复原设置，请稍后重试");
    static inline const QString kBatchSaveFailedToast = QStringLiteral("批量保存失败，已恢复原设置，请稍后重试");

    explicit NotificationSubscriptionSettingsViewModel(QObject *parent = nullptr);
    ~NotificationSubscriptionSettingsViewModel() override;

    // Tests hand in a repository before the component completes; otherwise
    // the services' one is taken.
    void setRepository(std::shared_ptr<SubscriptionSettingsRepository> repository);
    AppServices *services() const;
    void setServices(AppServices *services);
    SubscriptionSettingsViewModel *viewModel() const { return m_viewModel; }

    void classBegin() override {}
    void componentComplete() override { start(); }
    void start();

    State state() const;
    FilterCategoryListModel *tabs() const { return m_tabs; }
    QString selectedTabKey() const { return m_selectedTabKey; }

    Q_INVOKABLE QString tabLabel(const QString &key) const;
    Q_INVOKABLE tvr::SubscriptionSectionListModel *sectionsForTab(const QString &key);
    Q_INVOKABLE void selectTab(const QString &key);
    Q_INVOKABLE void reload();
    Q_INVOKABLE void setItemEnabled(const QString &itemId, bool enabled);
    Q_INVOKABLE void setSectionEnabled(const QString &sectionKey, bool enabled);

signals:
    void servicesChanged();
    void changed();
    void selectedTabKeyChanged();

private:
    QCoro::Task<void> runItemSave(QString itemId, bool enabled);
    QCoro::Task<void> runSectionSave(QString sectionKey, bool enabled);
    void refresh();
    QList<SubscriptionSectionCard> cardsForTab(const QString &key) const;

    std::shared_ptr<SubscriptionSettingsRepository> m_repository;
    QPointer<AppServices> m_services;
    SubscriptionSettingsViewModel *m_viewModel = nullptr;
    bool m_started = false;
    FilterCategoryListModel *m_tabs = new FilterCategoryListModel(this);
    QString m_selectedTabKey = QStringLiteral("all");
    QHash<QString, SubscriptionSectionListModel *> m_sectionModels;
};

} // namespace tvr
