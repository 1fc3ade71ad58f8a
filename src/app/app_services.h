#pragma once

#include <QObject>

#include <memory>

namespace tvr {

class AuthRepository;
class StockContext;
class StockRepository;
class WorkbenchOutputRepository;

// The composition root of the data layer: the one place that creates the
// repositories and the shared stores. The root application owns it; view
// models receive what they need from it (tests hand in doubles) and never
// build a data layer of their own.
class AppServices final : public QObject
{
    Q_OBJECT
    Q_PROPERTY(tvr::StockContext *stockContext READ stockContext CONSTANT)
    Q_MOC_INCLUDE("views_models/market/stock_context.h")

public:
    struct Repositories
    {
        std::shared_ptr<StockRepository> stocks;
        std::shared_ptr<WorkbenchOutputRepository> workbenchOutputs;
        std::shared_ptr<AuthRepository> auth;
    };

    // The repositories over the platform API.
    static Repositories platformRepositories();

    // Missing repositories are taken from platformRepositories().
    explicit AppServices(Repositories repositories = {}, QObject *parent = nullptr);
    ~AppServices() override;

    const std::shared_ptr<StockRepository> &stockRepository() const { return m_repositories.stocks; }
    const std::shared_ptr<WorkbenchOutputRepository> &workbenchOutputRepository() const
    {
        return m_repositories.workbenchOutputs;
    }
    const std::shared_ptr<AuthRepository> &authRepository() const { return m_repositories.auth; }

    // The company bound to the signed-in user, shared by every page.
    StockContext *stockContext() const { return m_stockContext; }

private:
    Repositories m_repositories;
    StockContext *m_stockContext = nullptr;
};

} // namespace tvr
