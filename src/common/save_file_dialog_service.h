#pragma once

#include "domain/services/save_file_dialog.h"

#include <QObject>
#include <QStringList>
#include <QUrl>

namespace tvr {

// The application's save dialog: asks the window's dialog host (QML's
// FileDialog) for a place and waits for its answer. One request at a time; a
// newer request cancels the one still open.
class SaveFileDialogService : public QObject, public SaveFileDialog
{
    Q_OBJECT

public:
    using QObject::QObject;

    QCoro::Task<std::optional<QString>> chooseSavePath(QString title, QString suggestedName,
                                                       QString extension) override;

    // Where the dialog opens: the user's download folder (made when missing), else home.
    static QString downloadFolder();
    // The name filters of the dialog: the one extension, or any file.
    static QStringList nameFiltersFor(const QString &extension);

    // The host's answers.
    Q_INVOKABLE void answer(int requestId, const QUrl &file);
    Q_INVOKABLE void cancel(int requestId);

signals:
    // For the host: open the dialog in `folder` with the suggested name.
    void dialogRequested(int requestId, const QString &title, const QString &suggestedName, const QUrl &folder,
                         const QStringList &nameFilters);
    // The host closed the dialog: a local path, or empty when cancelled.
    void answered(int requestId, const QString &path);

private:
    int m_lastRequest = 0;
};

} // namespace tvr
