/*
 * Reads and writes typed values through one process-wide QSettings. instance() opens the default
 * store on first use unless useFile() has already put an INI-backed one in the shared slot. A
 * missing key reads as nullopt.
 */
#include "common/preferences.h"

namespace tvr {

namespace {
std::unique_ptr<Preferences> &slot()
{
    static std::unique_ptr<Preferences> instance;
    return instance;
}
} // namespace

Preferences::Preferences()
    : m_settings(std::make_unique<QSettings>())
{
}

Preferences::Preferences(const QString &path)
    : m_settings(std::make_unique<QSettings>(path, QSettings::IniFormat))
{
}

Preferences &Preferences::instance()
{
    auto &p = slot();
    if (!p)
        p.reset(new Preferences());
    return *p;
}

void Preferences::useFile(const QString &path)
{
    // Destroys the previous object, so a reference kept from an earlier instance() call dangles.
    slot().reset(new Preferences(path));
}

std::optional<QString> Preferences::string(const QString &key) const
{
    const QVariant v = m_settings->value(key);
    if (!v.isValid())
        return std::nullopt;
    return v.toString();
}

std::optional<qint64> Preferences::integer(const QString &key) const
{
    const QVariant v = m_settings->value(key);
    if (!v.isValid())
        return std::nullopt;
    bool ok = false;
    // An INI file gives numbers back as text: "42" parses to 42, while "abc" clears ok and reads
    // like a missing key.
    const qint64 n = v.toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    return n;
}

bool Preferences::contains(const QString &key) const
{
    return m_settings->contains(key);
}

QStringList Preferences::keys() const
{
    return m_settings->allKeys();
}

void Preferences::setString(const QString &key, const QString &value)
{
    m_settings->setValue(key, value);
}

void Preferences::setInteger(const QString &key, qint64 value)
{
    m_settings->setValue(key, value);
}

void Preferences::remove(const QString &key)
{
    m_settings->remove(key);
}

void Preferences::sync()
{
    m_settings->sync();
}

} // namespace tvr
