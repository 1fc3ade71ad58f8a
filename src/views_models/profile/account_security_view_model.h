#pragma once

#include "common/json.h"

#include <QObject>
#include <QPointer>
#include <QString>

namespace tvr {

class AppServices;

// The account security page's phone row, read from the session's profile
// once the services are set (the page does not follow later profile changes).
class AccountSecurityViewModel : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString maskedPhone READ maskedPhone NOTIFY maskedPhoneChanged)
    // Where a page made by QML takes the session's profile from.
    Q_PROPERTY(tvr::AppServices *services READ services WRITE setServices NOTIFY servicesChanged)
    Q_MOC_INCLUDE("app/app_services.h")

public:
    static inline const QString kUnbound = QStringLiteral("未绑定");

    explicit AccountSecurityViewModel(QObject *parent = nullptr);

    QString maskedPhone() const { return m_maskedPhone; }
    AppServices *services() const;
    void setServices(AppServices *services);

    // The first top-level phone field holding a mainland mobile number (blanks
    // inside ignored), as "138****8000"; kUnbound when there is none. Nested
    // maps are not read: this page shows only a number the account itself holds.
    static QString maskedPhoneNumber(const Json &profile);

signals:
    void maskedPhoneChanged();
    void servicesChanged();

private:
    QString m_maskedPhone = kUnbound;
    QPointer<AppServices> m_services;
};

} // namespace tvr
