#include <QtTest>
class TstAuthManager : public QObject { Q_OBJECT private slots: void placeholder() { QVERIFY(true); } };
QTEST_GUILESS_MAIN(TstAuthManager)
#include "tst_auth_manager.moc"
