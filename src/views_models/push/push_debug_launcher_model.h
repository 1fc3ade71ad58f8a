#pragma once

#include "common/item_list_model.h"

#include <QString>

namespace tvr {

class DesktopPushSdk;

// The envelope files of the push debug folder (`--push-debug DIR`), sorted by
// name, and the live delivery of one of them as a notification open. Only
// regular files directly inside the folder are listed and delivered; links are
// left out, so nothing outside the folder can be reached through it.
class PushDebugLauncherModel : public ItemListModel<QString>
{
    Q_OBJECT
    Q_PROPERTY(QString folder READ folder WRITE setFolder NOTIFY folderChanged)
    // Why the folder or the last chosen file could not be read; empty otherwise.
    Q_PROPERTY(QString error READ error NOTIFY errorChanged)
    // The file delivered last.
    Q_PROPERTY(QString delivered READ delivered NOTIFY deliveredChanged)

public:
    enum Role { FileNameRole = Qt::UserRole + 1 };

    using ItemListModel::ItemListModel;

    QString folder() const { return m_folder; }
    void setFolder(const QString &folder);
    QString error() const { return m_error; }
    QString delivered() const { return m_delivered; }

    // The SDK that reports the opens; the process's push wrapper when unset.
    void setSdk(DesktopPushSdk *sdk) { m_sdk = sdk; }

    // Reads the folder again.
    Q_INVOKABLE void refresh();
    // Delivers the file of `row`; false, with `error` set, when it could not be read.
    Q_INVOKABLE bool deliver(int row);

    QHash<int, QByteArray> roleNames() const override;

signals:
    void folderChanged();
    void errorChanged();
    void deliveredChanged();

protected:
    QVariant itemData(const QString &item, int role) const override;

private:
    void setError(const QString &error);

    QString m_folder;
    QString m_error;
    QString m_delivered;
    DesktopPushSdk *m_sdk = nullptr;
};

} // namespace tvr
