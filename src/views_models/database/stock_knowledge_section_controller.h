#pragma once

#include "views_models/database/knowledge_source_tile_data.h"
#include "views_models/filter_category_list_model.h"
#include "app/app_services.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <chrono>
#include <memory>

namespace tvr {

class AppNavigation;
class AppServices;
class DatabaseViewModel;
class KnowledgeSourceRepository;

// The stock page's knowledge section: it owns the page's database view model
// (over its own repository, own sources hidden) and follows the shown stock;
// the search field's debounce (none while an input-method composition is
// open), the one detail page it may have open, and the texts the section
// shows. Nothing is selectable here.
class StockKnowledgeSectionController : public QObject
{
    Q_OBJECT
    Q_PROPERTY(tvr::DatabaseViewModel *viewModel READ viewModel NOTIFY viewModelChanged)
    Q_PROPERTY(tvr::AppServices *services READ services WRITE setServices NOTIFY servicesChanged)
    Q_PROPERTY(QString stockCode READ stockCode WRITE setStockCode NOTIFY stockCodeChanged)
    Q_PROPERTY(QString searchHint READ searchHint NOTIFY textsChanged)
    Q_PROPERTY(QString emptyText READ emptyText NOTIFY textsChanged)
    Q_PROPERTY(int sourceCount READ sourceCount NOTIFY textsChanged)
    Q_PROPERTY(bool openingDetail READ openingDetail NOTIFY openingDetailChanged)
    // The category tabs. Their labels are their keys too: object names and
    // tests address the tabs by label.
    Q_PROPERTY(tvr::FilterCategoryListModel *categories READ categories CONSTANT)
    Q_PROPERTY(QString selectedCategoryKey READ selectedCategoryKey NOTIFY textsChanged)
    // How every tile of the chosen category is drawn.
    Q_PROPERTY(TileKind tileKind READ tileKind NOTIFY textsChanged)

public:
    enum TileKind { Card, QuestionAnswer, Dashboard };
    Q_ENUM(TileKind)

    static constexpr std::chrono::milliseconds kSearchDebounce{350};
    // The tile kind of a category by the key its list is requested with.
    static TileKind tileKindFor(const QString &requestKey);

    explicit StockKnowledgeSectionController(QObject *parent = nullptr);
    ~StockKnowledgeSectionController() override;

    DatabaseViewModel *viewModel() const { return m_viewModel; }
    AppServices *services() const { return m_services; }
    // The first services make the repository and the view model.
    void setServices(AppServices *services);
    // For tests: the repository to build the view model over (once).
    void bind(std::shared_ptr<KnowledgeSourceRepository> repository);
    QString stockCode() const { return m_stockCode; }
    void setStockCode(const QString &code);
    void setNavigation(AppNavigation *navigation) { m_navigation = navigation; }
    void setSearchDebounce(std::chrono::milliseconds interval) { m_debounce.setInterval(interval); }

    QString searchHint() const;
    QString emptyText() const;
    bool openingDetail() const { return m_openingDetail; }
    FilterCategoryListModel *categories() const { return m_categories; }
    QString selectedCategoryKey() const;
    int sourceCount() const;
    TileKind tileKind() const;

    // After the section's first frame: loads unless loading was ever asked for.
    Q_INVOKABLE void loadIfNeeded();
    Q_INVOKABLE void searchTextEdited(const QString &text, bool composing);
    Q_INVOKABLE void searchSubmitted(const QString &text, bool composing);
    // The clear button: false (nothing to do) when the field and the query are empty.
    Q_INVOKABLE bool clearSearch(const QString &fieldText);
    Q_INVOKABLE void selectTypeAt(int index);
    // The footer's "重试加载": the failed page again.
    Q_INVOKABLE void retryLoad();
    Q_INVOKABLE void loadMore();
    Q_INVOKABLE void refresh();
    Q_INVOKABLE tvr::KnowledgeSourceTileData tileAt(int row) const;
    // Opens the row's detail; ignored for chart tiles and while one is open.
    Q_INVOKABLE void openDetailAt(int row);
    // An interaction tile's "回复建议".
    Q_INVOKABLE void openReplySuggestionAt(int row);

signals:
    void viewModelChanged();
    void servicesChanged();
    void stockCodeChanged();
    void textsChanged();
    void openingDetailChanged();
    // The view model's query was reset elsewhere (a new company): the field empties.
    void fieldClearRequested();
    // A reply suggestion (HdyReplySuggestion) for the page's host: from a
    // tile, or from the detail page's "AI回复建议" after that page closed.
    void replySuggestionRequested(const QVariant &suggestion);

private:
    void handleViewModelChanged();
    void setOpeningDetail(bool value);
    void updateCategories();

    std::shared_ptr<KnowledgeSourceRepository> m_repository;
    QPointer<DatabaseViewModel> m_viewModel;
    FilterCategoryListModel *m_categories = nullptr;
    QString m_stockCode;
    QPointer<AppServices> m_services;
    AppNavigation *m_navigation = nullptr;
    QTimer m_debounce;
    QString m_pendingText;
    QString m_lastQuery;
    bool m_openingDetail = false;
};

} // namespace tvr
