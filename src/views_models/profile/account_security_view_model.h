#pragma once

#include "common/json.h"

#include <QObject>
#include <QString>

namespace tvr {

// The account security page's phone row, read from the stored profile when
// the page is made (the page does not follow later profile changes).
class AccountSecurityViewModel : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString maskedPhone READ maskedPhone CONSTANT)

public:
    static inline const QString kUnbound = QStringLiteral("未绑定");

    explicit AccountSecurityViewModel(QObject *parent = nullptr);

    QString maskedPhone() const { return m_maskedPhone; }

    // The first top-level phone field holding a mainland mobile number (blanks
    // inside ignored), as "138****8000"; kUnbound when there is none. Nested
    // maps are not read: this page shows only a number the account itself holds.
    static QString maskedPhoneNumber(const Json &profile);

private:
    QString m_maskedPhone;
};

} // namespace tvr
