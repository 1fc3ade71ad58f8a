/*
 * Finds a mobile number in the session's profile and exposes it masked. setServices reads the
 * profile, maskedPhoneNumber picks and masks the number, and scalarText lets a field hold either
 * text or a number.
 */
#include "views_models/profile/account_security_view_model.h"

#include "app/app_services.h"
#include "state/session_profile.h"

#include <QRegularExpression>

namespace tvr {

namespace {

QString scalarText(const Json &value)
{
    if (value.is_string())
        return QString::fromStdString(value.get<std::string>());
    // The number 13800138000 dumps to the same digits as its text form. Null, arrays and objects
    // give an empty string, which the mobile pattern rejects.
    if (value.is_number_integer() || value.is_number_unsigned() || value.is_number_float() || value.is_boolean())
        return QString::fromStdString(value.dump());
    return {};
}

} // namespace

AccountSecurityViewModel::AccountSecurityViewModel(QObject *parent)
    : QObject(parent)
{
}

AppServices *AccountSecurityViewModel::services() const
{
    return m_services;
}

void AccountSecurityViewModel::setServices(AppServices *services)
{
    if (m_services == services)
        return;
    m_services = services;
    const QString phone = maskedPhoneNumber(services ? services->sessionProfile()->userProfile() : Json());
    if (phone != m_maskedPhone) {
        m_maskedPhone = phone;
        emit maskedPhoneChanged();
    }
    emit servicesChanged();
}

QString AccountSecurityViewModel::maskedPhoneNumber(const Json &profile)
{
    static const QRegularExpression mobile(QStringLiteral("^1[3-9]\\d{9}$"));
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    if (!profile.is_object())
        return kUnbound;
    // The key order is the priority. A field that is present but holds no valid mobile number does
    // not end the search.
    for (const char *key : {"phone", "mobile", "tel", "user_phone", "mobile_phone", "phone_num"}) {
        const auto found = profile.find(key);
        if (found == profile.end())
            continue;
        QString digits = scalarText(*found).trimmed();
        digits.remove(blanks);
        // The anchored pattern admits exactly 11 digits, so keeping 3 and 4 hides the middle four;
        // a number with a "+86" prefix does not match.
        if (mobile.match(digits).hasMatch())
            return digits.left(3) + QStringLiteral("****") + digits.right(4);
    }
    return kUnbound;
}

} // namespace tvr
