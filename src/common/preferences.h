#pragma once

#include <QSettings>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <optional>

namespace tvr {

// The one key-value preferences store of the process. Values are plain texts
// and integers under fixed keys; nothing secret is ever written here in clear.
class Preferences final
{
public:
    static Preferences &instance();

    // Rebinds the store to an INI file (tests and tools use a temporary one).
    static void useFile(const QString &path);

    std::optional<QString> string(const QString &key) const;
    std::optional<qint64> integer(const QString &key) const;
    bool contains(const QString &key) const;
    QStringList keys() const;

    void setString(const QString &key, const QString &value);
    void setInteger(const QString &key, qint64 value);
    void remove(const QString &key);
    void sync();

private:
    Preferences();
    explicit Preferences(const QString &path);

    std::unique_ptr<QSettings> m_settings;
};

} // namespace tvr
