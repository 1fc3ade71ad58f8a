#pragma once

#include "views_models/database/database_view_model.h"
#include "views_models/database/knowledge_source_tile_data.h"
#include "views_models/filter_category_list_model.h"
#include "views_models/home/home_view_model.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QVariant>

#include <optional>

namespace tvr {

class AppNavigation;

// The view state of the knowledge database tab: it loads and follows the bound
// company only while the tab is current, debounces the search field (never
// while an input method composes), pages near the end of the list, keeps each
// category's scroll position and opens one source detail at a time. The
// knowledge data is the home screen's DatabaseViewModel's.
class DatabasePageViewModel : public QObject
{
    Q_OBJECT
    Q_PROPERTY(tvr::DatabaseViewModel *viewModel READ viewModel WRITE setViewModel NOTIFY viewModelChanged)
    Q_PROPERTY(tvr::HomeViewModel *home READ home WRITE setHome NOTIFY homeChanged)
    Q_PROPERTY(bool active READ active WRITE setActive NOTIFY activeChanged)
    // The bound company's code as the page sees it.
    Q_PROPERTY(QString stockCode READ stockCode WRITE setStockCode NOTIFY stockCodeChanged)
    Q_PROPERTY(int debounceInterval READ debounceInterval WRITE setDebounceInterval NOTIFY debounceIntervalChanged)
    Q_PROPERTY(bool searchPending READ searchPending NOTIFY searchPendingChanged)
    Q_PROPERTY(int listState READ listState NOTIFY stateChanged)
    Q_PROPERTY(QString emptyText READ emptyText NOTIFY stateChanged)
    Q_PROPERTY(QString footerText READ footerText NOTIFY stateChanged)
    Q_PROPERTY(bool searchLoading READ searchLoading NOTIFY stateChanged)
    Q_PROPERTY(bool dashboard READ dashboard NOTIFY stateChanged)
    Q_PROPERTY(bool hdy READ hdy NOTIFY stateChanged)
    Q_PROPERTY(QString searchHint READ searchHint NOTIFY stateChanged)
    Q_PROPERTY(bool openingDetail READ openingDetail NOTIFY openingDetailChanged)
    // What the search field shows, as far as the page knows.
    Q_PROPERTY(QString fieldText READ fieldText NOTIFY fieldTextRequested)
    // The category tabs: key, label and request key per displayed category;
    // taken only when a key or a label changed, so pages are not rebuilt.
    Q_PROPERTY(tvr::FilterCategoryListModel *categories READ categories CONSTANT)
    Q_PROPERTY(QString selectedCategoryKey READ selectedCategoryKey NOTIFY categoriesChanged)
    Q_PROPERTY(QString selectedRequestKey READ selectedRequestKey NOTIFY categoriesChanged)
    Q_PROPERTY(bool hasChildren READ hasChildren NOTIFY categoriesChanged)
    Q_PROPERTY(tvr::KnowledgeSourceChildrenData childrenData READ childrenData NOTIFY categoriesChanged)

public:
    enum ListState { Loading, Error, Empty, List };
    Q_ENUM(ListState)

    static constexpr int kDefaultDebounceMs = 350;
    // Paging starts this close to the end of the list.
    static constexpr qreal kPagingDistance = 160;

    explicit DatabasePageViewModel(QObject *parent = nullptr);
    ~DatabasePageViewModel() override;

    DatabaseViewModel *viewModel() const { return m_viewModel; }
    void setViewModel(DatabaseViewModel *viewModel);
    HomeViewModel *home() const { return m_home; }
    void setHome(HomeViewModel *home);
    bool active() const { return m_active; }
    void setActive(bool active);
    QString stockCode() const { return m_stockCode; }
    void setStockCode(const QString &code);
    int debounceInterval() const { return m_debounce.interval(); }
    void setDebounceInterval(int ms);
    bool searchPending() const { return m_debounce.isActive(); }
    bool openingDetail() const { return m_openingDetail; }
    // Without a home screen (tests, previews): pushes through this one.
    void setNavigation(AppNavigation *navigation) { m_navigation = navigation; }

    int listState() const;
    QString emptyText() const;
    QString footerText() const;
    bool searchLoading() const;
    bool dashboard() const;
    bool hdy() const;
    QString searchHint() const;

    static QString emptyTextFor(const QString &query);
    QString fieldText() const { return m_fieldText; }
    FilterCategoryListModel *categories() const { return m_categories; }
    QString selectedCategoryKey() const { return m_selectedCategoryKey; }
    QString selectedRequestKey() const { return m_selectedRequestKey; }
    bool hasChildren() const;
    KnowledgeSourceChildrenData childrenData() const;

    // A category tab or page, by its key; a child of the current category by its key.
    Q_INVOKABLE void selectCategory(const QString &key);
    Q_INVOKABLE void selectChild(const QString &childKey);

    // The field's text changed; `composing` while an input method composes.
    Q_INVOKABLE void searchTextEdited(const QString &text, bool composing);
    Q_INVOKABLE void searchSubmitted(const QString &text, bool composing);
    Q_INVOKABLE void clearSearch(const QString &fieldText);
    // A list of `requestKey` scrolled; pages when it is the current one and near its end.
    Q_INVOKABLE void handleScroll(const QString &requestKey, qreal contentY, qreal maxContentY);
    Q_INVOKABLE void savePosition(const QString &requestKey, qreal contentY);
    Q_INVOKABLE qreal positionFor(const QString &requestKey) const { return m_positions.value(requestKey, 0); }
    // A tile's tick: the guard, the tick, the hand-over to the AI.
    Q_INVOKABLE bool changeSelectionAt(int row, bool selected);
    Q_INVOKABLE void openReplySuggestionAt(int row);
    Q_INVOKABLE void openDetailAt(int row);

signals:
    void viewModelChanged();
    void homeChanged();
    void activeChanged();
    void stockCodeChanged();
    void debounceIntervalChanged();
    void searchPendingChanged();
    void stateChanged();
    void openingDetailChanged();
    void categoriesChanged();
    // The field should show this text (the view model's query changed).
    void fieldTextRequested(const QString &text);

private:
    void handleViewModelChanged();
    void updateCategories();
    void scheduleStockCodeUpdate();
    void maybeLoadInitial();
    void cancelDebounce();
    void runSearch(const QString &text);
    AppNavigation *navigation() const;
    void setOpeningDetail(bool opening);

    QPointer<DatabaseViewModel> m_viewModel;
    QPointer<HomeViewModel> m_home;
    AppNavigation *m_navigation = nullptr;
    bool m_active = false;
    QString m_stockCode;
    std::optional<QString> m_pendingStockCode;
    bool m_loadScheduled = false;
    QTimer m_debounce;
    QString m_pendingText;
    // What the field shows, as far as the page knows.
    QString m_fieldText;
    // The query last seen on the view model.
    QString m_seenQuery;
    QHash<QString, qreal> m_positions;
    bool m_openingDetail = false;
    FilterCategoryListModel *m_categories = nullptr;
    QString m_selectedCategoryKey;
    QString m_selectedRequestKey;
};

} // namespace tvr
