/*
 * Builds AppServices with and without given repositories and checks what its getters return.
 * Shared pointers are compared by identity, so an equal one means the very object that was passed
 * in, not a similar copy. The feed repository is checked apart because it comes from a factory
 * that can be replaced.
 */
#include "app/app_services.h"
#include "data/repositories/app_update_repository.h"
#include "data/repositories/feed_repository.h"
#include "data/repositories/roadshow_reservation_repository.h"
#include "data/repositories/stock_repository.h"
#include "data/repositories/subscription_settings_repository.h"
#include "data/repositories/workshop_preset_repository.h"
#include "data/services/stock_service.h"
#include "data/services/workshop_preset_service.h"
#include "support/test_main.h"

#include <QtTest>

using namespace tvr;

// The composition root hands out every repository kind: what a caller gives
// stays, everything else is the platform's own.
class TstAppServices : public QObject
{
    Q_OBJECT

private slots:
    void givenRepositoriesStayAndTheRestAreFilled()
    {
        // Two fields are set and the others left as they are, so one object shows both cases: the
        // given pointers must come back, and the getters checked after them must not be null.
        AppServices::Repositories given;
        given.stocks = std::make_shared<StockRepository>(std::make_shared<StockService>());
        given.workshopPresets = std::make_shared<WorkshopPresetRepository>(std::make_shared<WorkshopPresetService>());
        AppServices services(given);
        QCOMPARE(services.stockRepository(), given.stocks);
        QCOMPARE(services.workshopPresetRepository(), given.workshopPresets);
        QVERIFY(services.appUpdateRepository());
        QVERIFY(services.subscriptionSettingsRepository());
        QVERIFY(services.roadshowReservationRepository());
        QVERIFY(services.pushTargetRepository());
        QVERIFY(services.workbenchOutputRepository());
        QVERIFY(services.reportRepository());
        QVERIFY(services.chatRepository());
        QVERIFY(services.authRepository());
    }

    void feedRepositoryFactoryIsNeverEmpty()
    {
        AppServices services;
        // The factory is held in a variable and called twice; two different pointers show that it
        // builds a repository for each call.
        const AppServices::FeedRepositoryFactory platform = services.feedRepositoryFactory();
        QVERIFY(platform);
        const std::shared_ptr<FeedRepository> first = platform();
        QVERIFY(first);
        // Each caller takes a repository of its own.
        QVERIFY(platform() != first);

        const auto own = std::make_shared<FeedRepository>(std::make_shared<FeedService>());
        // This factory hands out the same object at each call, so both ways to a repository,
        // calling the factory and makeFeedRepository(), can be compared with it by pointer.
        services.setFeedRepositoryFactory([own] { return own; });
        QCOMPARE(services.feedRepositoryFactory()(), own);
        QCOMPARE(services.makeFeedRepository(), own);
    }
};

TVR_TEST_GUILESS_MAIN(TstAppServices)
#include "tst_app_services.moc"
